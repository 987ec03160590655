// The state of one line envelope run and the steps it is made of. A run
// takes the candidate lines of a drawing into a hidden work drawing, edits
// them there step by step and copies the result back; every step that
// walks entities pumps the abort dialog once per entity and ends with 0 at
// a cancel. Lines are read and written through their first two point nodes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "RkEnti32/envelope.h"
#include "RkHandles.h"
#include "RkLimits.h"
#include "RkRecords.h"
#include "RkStore.h"

namespace rkenv {

constexpr uint16_t kMaxEdges = kRkEnvelopeMaxPoints;  // edges of the outline and of a loop chain
constexpr double kSameTol = 1e-6;                     // two points are the same per coordinate
constexpr uint8_t kCopyAtEnd = 4;                     // tvsEnthDupHndl: appended at the end of the list
constexpr uint8_t kCopyBeforeSource = 0;              // tvsEnthDupHndl: just before its source

// The four end flags of a line, made once after the cut-or-merge step.
struct EndFlags {
  uint8_t freeStart;  // [0] the start is a free end inside the region
  uint8_t freeEnd;    // [1] the end is a free end inside the region
  uint8_t handled;    // [2] a trimming step took the line
  uint8_t removed;    // [3] a trimming step removed it
};

// What the drawing's undo state was before the run, so that a run that
// leaves the drawing as it was also takes back the undo marks it set.
struct SavedUndo {
  uint32_t step;
  uint8_t ring;
  uint8_t modified;
  uint32_t corrections;
};

struct Run {
  DrawingId id = 0;
  DbCtrl* db = nullptr;
  DrawingId workId = 0;
  DbCtrl* work = nullptr;
  std::vector<SubEnt> outline;  // the region's edges (line sub-entities)
  ExtBox regionBox{};
  std::vector<ExtBox> edgeBoxes;
  uint16_t lineTypes = 0;  // bit t - 1 selects line type t
  bool cancelled = false;
  bool failed = false;    // a step after collecting failed: the drawing is restored
  bool keptBack = false;  // no memory for the end flags: the lines went back as they were
  std::unordered_map<uint32_t, EndFlags> flags;  // by entity ID of the work drawing
  std::vector<uint32_t> copiedBack;               // entity IDs of the copies made in the drawing
  SavedUndo undo{};

  uint16_t edges() const { return static_cast<uint16_t>(outline.size()); }
  // One pump of the abort dialog; false (and the cancel flag set) at a cancel.
  bool pump();
};

// ---------------------------------------------------------------- shared tests and helpers
inline double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y; }
inline Vector sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
double dist(const Vector& a, const Vector& b);
// An edge of an outline or a loop: a line sub-entity with both flag bytes 1.
SubEnt edge(const Vector& a, const Vector& b);
// Two boxes overlap, each side widened by the margin.
bool boxesMeet(const ExtBox& a, const ExtBox& b, double margin);
bool samePoint(const Vector& a, const Vector& b);
bool lineEnds(const EntRecord* e, Vector* start, Vector* end);
bool setLineEnds(const EntityHndl& h, const Vector& start, const Vector& end);
// The entity's cached box is marked invalid and computed again.
bool refreshBox(const EntityHndl& h);
bool isLine(const EntRecord* e);
// The span test of the region around p.
bool inRegionSpan(const Run& r, const Vector& p);
// p lies in the region's box (bounds included); false for fewer than 2 edges.
bool envInRegionBox(const Run& r, const Vector& p);
// Another live entity of the work drawing meets p with an end (or, with
// alongToo, passes through it).
bool envTouches(const Run& r, const EntRecord* line, const Vector& p, bool alongToo);
// Sets the envelope mark on every live entity of the work drawing.
void markAllInWork(const Run& r);
EndFlags* flagsOf(Run& r, const EntRecord* e);

// Walks the live entities of a drawing: first(), then next() until false.
class Walk {
 public:
  explicit Walk(DrawingId id) : id_(id) {}
  bool first(EntityHndl* h);
  bool next(EntityHndl* h);

 private:
  DrawingId id_;
  FindHndl find_{};
};

// ---------------------------------------------------------------- steps
bool envBuildOutline(Run& r, const Vector* points, uint16_t n);
int envCollect(Run& r);
int envCutByLoops(Run& r);
int envCutByRegion(Run& r, const std::vector<SubEnt>& loop);
int envMergeAll(Run& r);
// Merges B = p q into A = a1 a2 when it lies on A's line: 1, or -1 across a
// gap; 0 when it does not lie on A's line.
int envMergeSegments(Vector* a1, Vector* a2, const Vector& p, const Vector& q);
int envMakeEndFlags(Run& r);
int envMarkFreeEnds(Run& r);
int envRespanFree(Run& r);
int envExtendFreeEnd(Run& r);
int envTrimAtCrossings(Run& r);
int envCopyBack(Run& r);

}  // namespace rkenv
