// What the files of text masking share: the switches of the plotting pass,
// the plot's frame list (four line edges per masked text) and the tests
// and geometry of frames. Relies on the region engine for crossings.
#pragma once

#include <cstdint>

#include "RkRecords.h"
#include "RkStore.h"

namespace rkmask {

constexpr uint16_t kFirstCapacity = 100;  // records of a new frame list
constexpr uint16_t kGrowth = 100;         // records added when it runs full
constexpr uint16_t kMaxCapacity = 600;
constexpr uint16_t kEdgesPerFrame = 4;
constexpr double kBoxTolerance = 1e-6;    // boxes that come this close touch

// The plot's frame list.
struct ClipPlot {
  SubEnt* records = nullptr;  // kernel memory
  uint16_t capacity = 0;
  uint16_t count = 0;
  bool on = false;
};
ClipPlot& clipPlot();

// Makes an empty list of the first capacity (an old one freed); false when
// it cannot be allocated.
bool startList();
void freeList();
// Appends the four edges of a frame, growing the list first when at most
// four places are free; false when it finds no room.
bool appendFrame(const Vector corners[4]);
// The frame of a masked text entity (kinds 10 to 20), when the entity takes
// part in the plot's masking: 1 written, 0 the entity is skipped, -1 its
// text cannot be read.
int frameOfEntity(DbCtrl* db, EntRecord* ent, Vector corners[4]);

// Boxes of points and their touching.
ExtBox boxOf(const Vector* points, int n);
bool touches(const ExtBox& a, const ExtBox& b);
// A point inside a closed polygon (even-odd).
bool insidePolygon(const Vector* polygon, int n, const Vector& p);

}  // namespace rkmask

// The switches of the plotting pass: while the first is on, masked texts
// are only flagged (their glyphs are not cut); while the second is on, the
// readers of referenced drawings add the masked texts they load.
void dbSetClipTextPlotQuery(int on);
void dbSetClipTextRefCollect(int on);
