// The machinery the pick searches share: the process-wide pick state
// (multi mode, aperture box, hole switch, selection-list mode, candidates),
// the walks of one kind or group over the aperture box, the tests every
// walk applies and the distance routine of each kind.
#pragma once

#include <cstdint>

#include "RkHandles.h"
#include "RkRecords.h"
#include "RkTypes.h"

struct DrawWindowRecord;

namespace rkpick {

constexpr int kCandidates = 5;
constexpr double kFar = 1e200;

struct PickState {
  uint16_t multiMode = 0;
  Vector apMin{-kFar, -kFar};
  Vector apMax{kFar, kFar};
  uint8_t holeSwitch = 0;
  uint16_t selListMode = 0;
  uint16_t attrFilterSwitch = 0;
  double d[kCandidates]{kFar, kFar, kFar, kFar, kFar};
  EntityHndl c[kCandidates]{};
  Vector nearest{0, 0};
};

PickState& state();

// Distances to 1e200, candidates and mark slots 1, 3, 4, 5 emptied.
void reset();
// The aperture box about the point; false when a pixel conversion fails
// (the search then finds nothing).
bool aperture(DrawWindowRecord* window, DrawingId id, uint16_t apertureMode, Vector p);
// Copies the candidates into the mark slots after a search; with `found`
// slots 1 and 2 take C1 and C2.
void publishMarks(bool found);
// Writes C1 and its nearest point and publishes the marks; 1, or 0 without C1.
int finish(Vector* out, EntityHndl* h);

bool constPasses(const EntRecord* e, uint16_t constMode);
// The multi mode; `strict` also skips the temporary mark 0x2000.
bool multiPasses(const EntRecord* e, bool strict);

// Entity parameters, from the selection node in selection-list mode.
bool readParam(const EntityHndl& h, EntParam* out);

// The distance routines by kind; each adds the entity to the candidates.
void routineLine(const EntityHndl& h, Vector p);
void routineCircle(const EntityHndl& h, Vector p);
void routineArc(const EntityHndl& h, Vector p);
void routineHole(const EntityHndl& h, Vector p);
void routineOval(const EntityHndl& h, Vector p);
void routineEarc(const EntityHndl& h, Vector p);
void routinePointList(const EntityHndl& h, Vector p);
void routineFirstPoint(const EntityHndl& h, Vector p);
void routineDimension(const EntityHndl& h, Vector p);
void routineParamDimn(const EntityHndl& h, Vector p);
void routineNoOverlapLine(const EntityHndl& h, Vector p);
// The two-candidate insertion of one point at distance d; `arcRule` keeps
// a point at d == D2 (an arc's end beyond its range).
void insert2(double d, Vector q, const EntityHndl& h, bool arcRule = false);

// The routine by kind for the group walks (1, 3, 4, 5, 6); others nothing.
void routineCurve(const EntityHndl& h, Vector p);

using Routine = void (*)(const EntityHndl& h, Vector p);
// A walk of one kind or group over the aperture box: const mode (unless
// kinds 27..29), switch judge and multi mode, then the routine. `pointer`
// takes leader texts only when the point lies in their box. 0 when a box
// cannot be computed (the walk ends), else 1.
int walk(DrawWindowRecord* window, DrawingId id, uint32_t kind, uint16_t constMode, Vector p, Routine routine,
         bool pointer = false);

// The region walkers of fills (25) and paints (26): the first entity whose
// region holds the point becomes C1; 1 on a hit.
struct RegionArgs {
  DrawingId id;
  uint16_t constMode;
  Vector point;
  bool constSwitch;
  int selArg;
  bool attrFilter;
  DrawWindowRecord* window;
  bool strict;
};
int regionWalk(uint8_t kind, const RegionArgs& a);

}  // namespace rkpick
