// Attribute readers and writers of fills (pattern values by pattern kind),
// paint, the two parametric dimensions (derived points follow), the parts
// list (its table of format bytes, switches and reals) and embedded objects.
#include <cmath>

#include "ENTH/attr_code.h"
#include "RkDB32/entity.h"
#include "RkDB32/fill_reset.h"
#include "RkEnti32/vector.h"

using namespace rkattr;

namespace {

constexpr bool kBox = true;
constexpr uint8_t kPatternKindMax = 13;
// Directions closer to zero than this, in radians, are reported as exactly 0.
constexpr double kAngleZero = 1e-6;
constexpr double kTwoPi = 6.283185307179586;

// ---------------------------------------------------------------- fill pattern values
struct PatternCode {
  // An attribute code and the index of the fill's real that holds its value.
  uint16_t code;
  uint16_t real;
};

struct PatternLayout {
  // Two pattern kinds may share one layout; a layout for a single kind repeats it.
  uint8_t kinds[2];
  PatternCode codes[10];
};

// Each value is named twice: by its meaning and by 556 on.
constexpr PatternLayout kPatternLayouts[] = {
    {{1, 8}, {{513, 0}, {556, 0}, {515, 1}, {557, 1}}},
    {{2, 2}, {{513, 0}, {556, 0}, {514, 1}, {558, 1}, {515, 2}, {557, 2}, {516, 3}, {559, 3}}},
    {{3, 3}, {{513, 0}, {556, 0}, {515, 1}, {557, 1}, {553, 2}, {558, 2}}},
    {{10, 10}, {{513, 0}, {556, 0}, {515, 1}, {557, 1}, {551, 2}, {558, 2}}},
    {{12, 13},
     {{513, 0}, {556, 0}, {554, 1}, {557, 1}, {555, 2}, {558, 2}, {552, 3}, {559, 3}, {553, 4}, {560, 4}}},
};

// The pattern real the code names for the fill's pattern kind.
bool patternReal(EntRecord* e, uint16_t code, uint16_t* real) {
  // Byte 0 of integer 0 is the pattern kind, the same byte that code 131 reads.
  IntNode* i = sysDbGetEntInt(e, 0);
  if (!i) return false;
  uint8_t kind = rkIntByte(i, 0);
  for (const PatternLayout& l : kPatternLayouts) {
    // The kind must be matched first because one code can name different reals: 515 is real 1 for
    // kind 1 but real 2 for kind 2.
    if (kind != l.kinds[0] && kind != l.kinds[1]) continue;
    for (const PatternCode& c : l.codes) {
      if (c.code == code) {
        *real = c.real;
        return true;
      }
    }
  }
  // Kinds without a layout, such as 4 or 11, end here too. The output index is left unset, so
  // callers may use it only after a true result.
  return false;
}

AttrResult setPatternKind(DbCtrl* db, EntRecord* e, const void* in) {
  uint8_t v = take<uint8_t>(in);
  if (v < 1 || v > kPatternKindMax) return kAttrFailed;
  // The kind is changed through a reset of the fill data rather than by writing its byte. The
  // reals are laid out by kind, so the old values would otherwise be read under the new kind's
  // meanings.
  return sysDbResetFillData(db, e, v) ? kAttrDone : kAttrFailed;
}

// ---------------------------------------------------------------- parametric dimensions
Vector midpoint(EntRecord* e, uint16_t a, uint16_t b) {
  // Both points must exist; the callers check this before any write.
  PointNode* p = sysDbGetEntVect(e, a);
  PointNode* q = sysDbGetEntVect(e, b);
  Vector u{p->x, p->y}, v{q->x, q->y};
  // Equal weights divide the segment in half: (0, 0) and (4, 2) give (2, 1).
  return tvsVclcDivVec(&u, &v, 1.0, 1.0);
}

// Points 2..5 are written; point 6 is the midpoint of points 4 and 5.
AttrResult enthParamlSetPoints(EntRecord* e, uint16_t code, const void* in) {
  // All points are checked before the first write, so a missing node refuses the call with the
  // entity unchanged.
  for (uint16_t k = 2; k <= 6; ++k) {
    if (!sysDbGetEntVect(e, k)) return kAttrFailed;
  }
  // 607 to 610 become points 2 to 5. The box is not marked yet, because the write of point 6 below
  // does it for both.
  setPoint(e, static_cast<uint16_t>(code - 605), in, false);
  // Must follow the write above to see the new position. With point 4 at (0, 0), writing (10, 4)
  // to point 5 puts point 6 at (5, 2).
  Vector m = midpoint(e, 4, 5);
  return setPoint(e, 6, &m, kBox);
}

// Points 1 and 2 are written with point 3 their midpoint; 609 writes point 3.
AttrResult setParamrPoint(EntRecord* e, uint16_t code, const void* in) {
  // A directly written point 3 lasts only until the next write of 607 or 608, which computes it
  // again.
  if (code == 609) return setPoint(e, 3, in, kBox);
  for (uint16_t k = 1; k <= 3; ++k) {
    if (!sysDbGetEntVect(e, k)) return kAttrFailed;
  }
  // 607 is point 1 and 608 is point 2; the midpoint is taken afterwards from the updated pair.
  setPoint(e, static_cast<uint16_t>(code - 606), in, false);
  Vector m = midpoint(e, 1, 2);
  return setPoint(e, 3, &m, kBox);
}

// Codes that both parametric kinds read alike: 206 and 208 are the low and high words of integer
// 2. The rest pass through the text-style step before the common one.
AttrResult getParamCommon(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  switch (code) {
    case 206: return getIntWord(e, 2, false, out);
    case 208: return getIntWord(e, 2, true, out);
    case 302: return getInt32(e, 1, out);
    default: return getRest(db, e, code, out, true);
  }
}

// None of the three integer writes marks the box stale.
AttrResult setParamCommon(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  switch (code) {
    case 206: return setIntWord(e, 2, false, in, false);
    case 208: return setIntWord(e, 2, true, in, false);
    case 302: return setInt32(e, 1, in, false);
    default: return setRest(db, e, code, in, true);
  }
}

// ---------------------------------------------------------------- parts list
enum class PlstPlace : uint8_t { kByte, kFlag, kSwitch, kReal };

// Locates one attribute inside the parts list's integers, so that reader and writer work from the
// same description.
struct PlstCode {
  uint16_t code;
  PlstPlace place;
  uint8_t index;  // integer or real
  uint8_t byte;   // byte of the integer
  // Used by flags and switches only; byte rows carry 0.
  uint8_t bit;    // bit of the byte
  // Whether a write marks the box stale. The switch writer takes no such argument, so the value
  // has no effect in switch rows.
  bool box;
};

// Some places have two codes: 108 and 135 name the same byte, as do 104 and 146. Codes 154 to 158
// are single bits of the byte that 143 reads and writes whole, so a write of 143 changes all those
// switches.
constexpr PlstCode kPlstCodes[] = {
    {104, PlstPlace::kByte, 3, 2, 0, false},   {108, PlstPlace::kByte, 1, 0, 0, false},
    {135, PlstPlace::kByte, 1, 0, 0, false},   {126, PlstPlace::kFlag, 1, 1, 0, false},
    {136, PlstPlace::kFlag, 1, 1, 0, false},   {127, PlstPlace::kFlag, 1, 1, 1, false},
    {137, PlstPlace::kFlag, 1, 1, 1, false},   {138, PlstPlace::kByte, 1, 2, 0, false},
    {139, PlstPlace::kFlag, 1, 3, 0, false},   {140, PlstPlace::kFlag, 1, 3, 1, false},
    {141, PlstPlace::kByte, 2, 0, 0, true},    {142, PlstPlace::kByte, 2, 1, 0, false},
    {143, PlstPlace::kByte, 2, 2, 0, false},   {144, PlstPlace::kByte, 3, 0, 0, false},
    {145, PlstPlace::kByte, 3, 1, 0, false},   {146, PlstPlace::kByte, 3, 2, 0, false},
    {147, PlstPlace::kByte, 4, 0, 0, false},   {148, PlstPlace::kByte, 4, 1, 0, false},
    {149, PlstPlace::kByte, 4, 2, 0, false},   {150, PlstPlace::kByte, 5, 0, 0, false},
    {151, PlstPlace::kByte, 5, 1, 0, false},   {152, PlstPlace::kByte, 5, 2, 0, false},
    {157, PlstPlace::kSwitch, 2, 2, 0, false}, {158, PlstPlace::kSwitch, 2, 2, 1, false},
    {154, PlstPlace::kSwitch, 2, 2, 2, false}, {155, PlstPlace::kSwitch, 2, 2, 3, false},
    {156, PlstPlace::kSwitch, 2, 2, 4, false},
};

// Null tells the caller to try the reals and then its own switch.
const PlstCode* plstCode(uint16_t code) {
  for (const PlstCode& c : kPlstCodes) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

// The real a code names: 501..507 reals 0..6, 533..548 reals 0..15.
bool plstReal(uint16_t code, uint16_t* real, bool* box) {
  *box = code == 547 || code == 548;
  // The two ranges overlap on reals 0 to 6, so 503 and 535 both name real 2. Of all of them only
  // 547 and 548, reals 14 and 15, mark the box on a write.
  if (code >= 501 && code <= 507) *real = static_cast<uint16_t>(code - 501);
  else if (code >= 533 && code <= 548) *real = static_cast<uint16_t>(code - 533);
  else return false;
  return true;
}

// Point 0 of a parts list holds a direction vector, not a position; the angle is derived from it.
AttrResult getPlstDirection(EntRecord* e, void* out) {
  PointNode* p = sysDbGetEntVect(e, 0);
  if (!p) return kAttrFailed;
  Vector v{p->x, p->y};
  double a = sysVclcCalcAtan(&v);
  // Rounding noise such as -1e-9 is reported as a plain 0.
  if (std::fabs(a) < kAngleZero) a = 0.0;
  // Takes off at most one turn on either side. A negative angle within one turn stays negative.
  if (a > kTwoPi) a -= kTwoPi;
  if (a < -kTwoPi) a += kTwoPi;
  put(out, a);
  return kAttrDone;
}

AttrResult setPlstDirection(EntRecord* e, const void* in) {
  Vector east{1.0, 0.0};
  // Stores the unit vector (1, 0) turned by the angle: pi gives (-1, 0). Any length the vector had
  // before is lost.
  Vector v = tvsVclcRotVec(take<double>(in), &east);
  return setPoint(e, 0, &v, false);
}

}  // namespace

// ---------------------------------------------------------------- fill, paint
AttrResult enthGetAttrFill(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  uint16_t real;
  if (code == 131) return getIntByte(e, 0, 0, out);
  if (code == 202) return putWord(out, e->pointCount);
  if (code == 607) return getPoint(e, 0, out);
  // Tried after the fixed codes and before the common step, because its answer depends on the
  // fill's current pattern kind.
  if (patternReal(e, code, &real)) return getReal(e, real, out);
  return getRest(db, e, code, out, false);
}

AttrResult enthSetAttrFill(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  uint16_t real;
  if (code == 131) return setPatternKind(db, e, in);
  if (code == 202) return kAttrFailed;
  if (code == 607) return setPoint(e, 0, in, false);
  // The same lookup as in the reader, so a code belonging to another pattern kind is not written
  // here but passed on.
  if (patternReal(e, code, &real)) return setReal(e, real, in, false);
  return setRest(db, e, code, in, false);
}

AttrResult enthGetAttrPaint(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  // Paint answers a count of 0 without consulting the entity's pointCount.
  if (code == 202) return putWord(out, 0);
  return getRest(db, e, code, out, false);
}

AttrResult enthSetAttrPaint(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (code == 202) return kAttrFailed;
  return setRest(db, e, code, in, false);
}

// ---------------------------------------------------------------- parametric dimensions
AttrResult enthGetAttrParaml(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (code == 603) return getPoint(e, 1, out);
  // 607 to 611 are points 2 to 6; point 1 is reached through 603 alone.
  if (code >= 607 && code <= 611) return getPoint(e, static_cast<uint16_t>(code - 605), out);
  return getParamCommon(db, e, code, out);
}

AttrResult enthSetAttrParaml(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (code == 603) return setPoint(e, 1, in, false);
  // The range stops one short of the reader's, since point 6 is computed from points 4 and 5.
  if (code >= 607 && code <= 610) return enthParamlSetPoints(e, code, in);
  if (code == 611) return kAttrNotHere;  // point 6 is derived
  return setParamCommon(db, e, code, in);
}

AttrResult enthGetAttrParamr(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (code >= 607 && code <= 609) return getPoint(e, static_cast<uint16_t>(code - 606), out);
  return getParamCommon(db, e, code, out);
}

AttrResult enthSetAttrParamr(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (code >= 607 && code <= 609) return setParamrPoint(e, code, in);
  return setParamCommon(db, e, code, in);
}

// ---------------------------------------------------------------- parts list
AttrResult enthGetAttrPlst(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  uint16_t real;
  bool box;
  // The table is searched first, so its codes hide common ones: 104 reads a byte of integer 3
  // here, not the entity's line type.
  if (const PlstCode* c = plstCode(code)) {
    switch (c->place) {
      case PlstPlace::kFlag: return getIntFlag(e, c->index, c->byte, c->bit, out);
      case PlstPlace::kSwitch: return getIntSwitch(e, c->index, c->byte, c->bit, out);
      default: return getIntByte(e, c->index, c->byte, out);
    }
  }
  // 512 lies outside both ranges of reals and so reaches the direction case below.
  if (plstReal(code, &real, &box)) return getReal(e, real, out);
  switch (code) {
    case 205: return putWord(out, e->textLength);
    case 211: return getIntWord(e, 0, false, out);
    case 212: return getIntWord(e, 0, true, out);
    // Only 401 uses the text-style step. Other codes go straight to the common step, unlike the
    // kinds that call getRest with text style on.
    case 401: return enthGetTextStyleAttr(db, e, code, out);
    case 512: return getPlstDirection(e, out);
    case 601: return getPoint(e, 0, out);
    case 607: return getPoint(e, 1, out);
    default: return enthGetCommonAttr(db, e, code, out);
  }
}

AttrResult enthSetAttrPlst(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  uint16_t real;
  bool box;
  if (const PlstCode* c = plstCode(code)) {
    switch (c->place) {
      case PlstPlace::kFlag: return setIntFlag(e, c->index, c->byte, c->bit, in, c->box);
      case PlstPlace::kSwitch: return setIntSwitch(e, c->index, c->byte, c->bit, in);
      default: return setIntByte(e, c->index, c->byte, in, c->box);
    }
  }
  if (plstReal(code, &real, &box)) return setReal(e, real, in, box);
  switch (code) {
    case 202: return kAttrFailed;
    case 205: return kAttrNotHere;
    // 211 and 212 are the low and high halves of integer 0; each write marks the box stale.
    case 211: return setIntWord(e, 0, false, in, kBox);
    case 212: return setIntWord(e, 0, true, in, kBox);
    // The input is the text itself, passed on as a character pointer, not a fixed-size value to be
    // copied out.
    case 401: return sysDbSetEntString(db, e, static_cast<const char*>(in)) ? kAttrDone : kAttrFailed;
    case 512: return setPlstDirection(e, in);
    // The same point that 512 writes, but stored as given, without being made a unit vector.
    case 601: return setPoint(e, 0, in, false);
    case 607: return setPoint(e, 1, in, kBox);
    default: return enthSetCommonAttr(db, e, code, in);
  }
}

// ---------------------------------------------------------------- embedded object
AttrResult enthGetAttrWinObj(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  switch (code) {
    case 160: return getIntByte(e, 1, 0, out);
    case 303: return getInt32(e, 0, out);
    case 561:
    // 561 and 562 become reals 0 and 1.
    case 562: return getReal(e, static_cast<uint16_t>(code - 561), out);
    case 607: return getPoint(e, 0, out);
    default: return getRest(db, e, code, out, false);
  }
}

AttrResult enthSetAttrWinObj(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  switch (code) {
    case 160: return setIntByte(e, 1, 0, in, false);
    case 303: return setInt32(e, 0, in, false);
    case 561:
    case 562: return setReal(e, static_cast<uint16_t>(code - 561), in, false);
    // Moving the point is the only write of this kind's own codes that marks the box stale; the
    // reals above leave it as it is.
    case 607: return setPoint(e, 0, in, kBox);
    default: return setRest(db, e, code, in, false);
  }
}
