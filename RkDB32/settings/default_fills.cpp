// The seven hatch-pattern defaults of a drawing. Single and cross hatches
// keep one slot per hatch type (0 or 1); a type outside those two would
// address past the slots and is refused. The other patterns have one slot.
// No hatch value is range-checked.
#include <cstring>

#include "RkDB32/default_styles.h"
#include "RkDB32/settings.h"
#include "settings_access.h"

namespace {

constexpr uint8_t kHatchTypes = 2;

// The slot of a pattern in the defaults, by hatch type; null for a type
// the pattern has no slot for.
using SlotOf = double* (*)(DefFill&, uint8_t type);

// This check keeps the index inside the two slots: type 1 gives single[1], type 2 gives null,
// which the callers turn into a 0 result.
double* singleSlot(DefFill& f, uint8_t t) { return t < kHatchTypes ? f.single[t] : nullptr; }
double* crossSlot(DefFill& f, uint8_t t) { return t < kHatchTypes ? f.cross[t] : nullptr; }
// From here on the type is ignored, so the setters and getters of these patterns accept any type.
double* doubleSlot(DefFill& f, uint8_t) { return f.dbl; }
double* earthSlot(DefFill& f, uint8_t) { return f.earth; }
double* cylinderSlot(DefFill& f, uint8_t) { return f.cylinder; }
double* stackSlot(DefFill& f, uint8_t) { return f.stackBrick; }
double* runSlot(DefFill& f, uint8_t) { return f.runBrick; }

// The defaults and the values are checked before slotOf runs, because it needs a real fill record.
// n counts reals, not bytes, and must match the slot that slotOf returns, since nothing else
// bounds the copy.
int storeSlot(DrawingId id, uint8_t type, const double* values, SlotOf slotOf, size_t n) {
  DbDefaults* d = rkset::changeableDefaultsOf(id);
  double* slot = d && values ? slotOf(d->fill, type) : nullptr;
  if (!slot) return 0;
  std::memcpy(slot, values, n * sizeof(double));
  return 1;
}

// The same path as storeSlot with the copy reversed, but the defaults come from defaultsOf, as
// nothing in the drawing changes.
int fetchSlot(DrawingId id, uint8_t type, double* values, SlotOf slotOf, size_t n) {
  DbDefaults* d = rkset::defaultsOf(id);
  double* slot = d && values ? slotOf(d->fill, type) : nullptr;
  if (!slot) return 0;
  std::memcpy(values, slot, n * sizeof(double));
  return 1;
}

// The seven patterns in the order of the record, each with its reals.
struct Pattern {
  SlotOf slotOf;
  size_t reals;
};
// The counts repeat those that the single setters and getters pass, so a pattern whose size
// changes must be changed in both places.
constexpr Pattern kPatterns[] = {{singleSlot, 2}, {crossSlot, 4},  {doubleSlot, 3}, {earthSlot, 2},
                                 {cylinderSlot, 3}, {stackSlot, 5}, {runSlot, 5}};

}  // namespace

RK_API int tvsDbSetDefFillSingle(DrawingId id, uint8_t type, const double* values) {
  return storeSlot(id, type, values, singleSlot, 2);
}
RK_API int tvsDbSetDefFillCross(DrawingId id, uint8_t type, const double* values) {
  return storeSlot(id, type, values, crossSlot, 4);
}
RK_API int tvsDbSetDefFillDouble(DrawingId id, uint8_t type, const double* values) {
  return storeSlot(id, type, values, doubleSlot, 3);
}
RK_API int tvsDbSetDefFillEarth(DrawingId id, uint8_t type, const double* values) {
  return storeSlot(id, type, values, earthSlot, 2);
}
RK_API int tvsDbSetDefFillCylinder(DrawingId id, uint8_t type, const double* values) {
  return storeSlot(id, type, values, cylinderSlot, 3);
}
RK_API int tvsDbSetDefFillStkBrick(DrawingId id, uint8_t type, const double* values) {
  return storeSlot(id, type, values, stackSlot, 5);
}
RK_API int tvsDbSetDefFillRunBrick(DrawingId id, uint8_t type, const double* values) {
  return storeSlot(id, type, values, runSlot, 5);
}

RK_API int tvsDbGetDefFillSingle(DrawingId id, uint8_t type, double values[2]) {
  return fetchSlot(id, type, values, singleSlot, 2);
}
RK_API int tvsDbGetDefFillCross(DrawingId id, uint8_t type, double values[4]) {
  return fetchSlot(id, type, values, crossSlot, 4);
}
RK_API int tvsDbGetDefFillDouble(DrawingId id, uint8_t type, double values[3]) {
  return fetchSlot(id, type, values, doubleSlot, 3);
}
RK_API int tvsDbGetDefFillEarth(DrawingId id, uint8_t type, double values[2]) {
  return fetchSlot(id, type, values, earthSlot, 2);
}
RK_API int tvsDbGetDefFillCylinder(DrawingId id, uint8_t type, double values[3]) {
  return fetchSlot(id, type, values, cylinderSlot, 3);
}
RK_API int tvsDbGetDefFillStkBrick(DrawingId id, uint8_t type, double values[5]) {
  return fetchSlot(id, type, values, stackSlot, 5);
}
RK_API int tvsDbGetDefFillRunBrick(DrawingId id, uint8_t type, double values[5]) {
  return fetchSlot(id, type, values, runSlot, 5);
}

// Single and cross hatches are stored for the given type only. With type 1, single[1] and cross[1]
// of the record are used and the drawing keeps its slots for type 0; storing both types takes two
// calls.
RK_API int tvsDbSetDefFill(DrawingId id, uint8_t type, const DefFill* in) {
  if (!in || type >= kHatchTypes) return 0;
  // The slot functions take a record that is not const, so they work on a copy and the caller's
  // record stays const.
  DefFill record = *in;
  for (const Pattern& p : kPatterns) {
    // The same slot function finds the source in the record and the target in the drawing, so both
    // sides use the same place.
    if (!storeSlot(id, type, p.slotOf(record, type), p.slotOf, p.reals)) return 0;
  }
  return 1;
}

// Of the single and cross slots in out, only those of the given type are written; the others keep
// what the caller had there. The type is checked up front, although five of the patterns would
// ignore it.
RK_API int tvsDbGetDefFill(DrawingId id, uint8_t type, DefFill* out) {
  if (!out || type >= kHatchTypes) return 0;
  for (const Pattern& p : kPatterns) {
    if (!fetchSlot(id, type, p.slotOf(*out, type), p.slotOf, p.reals)) return 0;
  }
  return 1;
}
