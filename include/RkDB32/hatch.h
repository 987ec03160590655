// Exports of the hatch pattern engine: the line families of the thirteen
// pattern kinds, the drawing of a fill's pattern into the open drawing call,
// the drawing of a fill given as a structure, and the engine's core, which
// hands every stroke a pattern consists of to a caller's painter (so that
// writers other than the screen produce exactly the strokes a redraw draws).
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkEnti32/region.h"
#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"

// The settings of one line family (process-wide, reset before every family).
struct HatchLine {
  double phase;          // shift of the dash sequence along the line
  double lineOffset;     // shift of the line lattice across the lines
  double angle;          // direction of the lines, radians
  double dash;           // dash length
  double dashJitter;     // random addition to each dash
  double gap;            // gap length
  double gapJitter;      // random addition to each gap
  int8_t markMode;       // 0 none; its sign flips from one scan line to the next
  double markSize;       // radius of a mark's triangle
  double wave;           // height of the zigzag of dash starts
  double spacing;        // distance of the lines
  double spacingJitter;  // random addition to each step
  double growth;         // factor the spacing takes after every line
  double dotLength;      // length a dash of length 0 is drawn with
  int8_t direction;      // +1, or -1 for a dash sequence running backwards
  uint8_t kind;          // pattern kind
  Vector base;           // base point of the lattice
};
static_assert(sizeof(HatchLine) == 136);

// A fill given as a structure: its boundary items are those of the region
// engine's table builder.
struct StructFill {
  Vector base;           // base point of the pattern
  uint8_t kind;          // pattern kind
  const double* reals;   // pattern reals (see the kinds), or null
  uint16_t count;        // number of boundary items
  const TeItem* items;   // the boundary
};

// Where the core hands the strokes of a pattern, in drawing coordinates.
// Every callback returns 1 to go on, 0 to end the fill (a failure).
struct HatchPainter {
  void* context;
  int (*segment)(void* context, const Vector* start, const Vector* end);
  int (*mark)(void* context, const Vector* corners);  // a triangle: 3 corners
  int (*cancelled)(void* context);                    // non-zero ends the fill (not a failure); may be null
};

// One fill for the core. Lengths of the fixed patterns (kinds 4 to 7, 9,
// 11) are multiplied by fixedScale, those taken from the reals by
// valueScale, the dot length by dotScale; fixedTurn is added to the fixed
// angles of 45 and 135 degrees. With drag set, family angles and edge
// records follow the drag-cursor transform. The boundary is either a chain
// of sub-entity nodes (first) or structure items (items).
struct HatchJob {
  uint8_t kind;
  Vector base;
  const SubEntNode* first;
  const TeItem* items;
  uint16_t count;
  const double* reals;
  double fixedScale;
  double valueScale;
  double dotScale;
  double fixedTurn;
  uint8_t drag;
};

// Resets the process-wide family settings, stores kind and base and applies
// family `family` of the kind; the next family number, 0 when there is none.
RK_API int dbSetHatchPattern(uint8_t kind, const Vector* base, const double* reals, int family);
// The process-wide family settings as the last dbSetHatchPattern left them.
RK_API const HatchLine* dbGetHatchLine(void);
// Draws the pattern of a fill into the open drawing call with the current
// pen; 1 (also when cancelled), 0 when the edge table cannot be made.
RK_API int dbHatchFill(DrawingId id, uint8_t kind, const Vector* base, const SubEntNode* first, uint16_t count,
                       const double* reals);
// Draws the boundary (pen 0, colour 1, line type 1) and then the pattern
// of a fill structure, without the paper scale; 1.
RK_API int sysDbDrawStructFill(void* unused, const StructFill* fill);
// The core: every stroke of the fill's pattern to the painter. 1 done (also
// when cancelled), 0 when the edge table cannot be made or a painter failed.
RK_API int rkDbHatchRun(const HatchJob* job, const HatchPainter* painter);
