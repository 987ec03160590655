// A dimension's extension points (its defining points less those its value
// kind does not extend, with the kind's adjustments) and the record-level
// readers of its text-format, spacing, terminal and broken-dimension blocks
// from the stored reals and integers.
#include <cmath>
#include <cstring>

#include "RkDB32/access.h"
#include "RkDB32/attributes.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"

namespace {

// Turns a dimension's stored points, reals and integers into the point list and attribute blocks
// that callers work with. The point export reads the defining points into the caller's array,
// overwrites some when the dimension flag is set, then closes the gaps left by points the rule
// table drops. The block readers answer 0 when a real or integer they test for is missing, and the
// positions they read depend on the entity kind. The text, point and terminal readers first reset
// the output to its starting values; the break reader does not.
constexpr uint8_t kFlagsByte = 3;  // int 0 byte 3 holds the dimension flag bits

struct ExPointRule {
  uint8_t kinds[3];   // value kinds of the row
  int8_t always[1];   // dropped always (-1 none)
  int8_t reduced[4];  // dropped when reduced (-1 none)
};

// A row with fewer than three value kinds repeats its kind to fill the array, so the lookup needs
// no count. Kinds 10, 12, 13 and 14 have no row and keep all their points.
constexpr ExPointRule kExPointRules[] = {
    {{0, 1, 2}, {11}, {6, 7, -1, -1}}, {{6, 6, 6}, {11}, {6, 7, -1, -1}}, {{3, 3, 3}, {12}, {6, 7, -1, -1}},
    {{4, 4, 4}, {12}, {4, 6, 7, 8}},   {{5, 5, 5}, {7}, {5, -1, -1, -1}},  {{7, 7, 7}, {7}, {0, 5, -1, -1}},
    {{8, 9, 15}, {-1}, {5, 6, -1, -1}}, {{16, 16, 16}, {0}, {-1, -1, -1, -1}},
};

const ExPointRule* exPointRule(uint8_t v) {
  for (const ExPointRule& r : kExPointRules) {
    if (r.kinds[0] == v || r.kinds[1] == v || r.kinds[2] == v) return &r;
  }
  return nullptr;
}

bool dropped(const ExPointRule& r, int i, bool reduced) {
  if (r.always[0] == i) return true;
  for (int8_t k : r.reduced) {
    if (reduced && k == i) return true;
  }
  return false;
}

// The adjustment a set dimension flag asks for, on the points as read.
void adjust(uint8_t v, Vector* p, uint16_t n) {
  // Each test on n keeps the highest index used within the points actually read, so a list that is
  // too short stays as it is.
  if ((v <= 2 || v == 6) && n > 10) p[10] = tvsVclcDivVec(&p[4], &p[5], 1.0, 1.0);
  if ((v == 8 || v == 9 || v == 15) && n > 9) {
    double half = tvsVclcAngle3P(&p[0], &p[3], &p[4]) / 2.0;
    p[9] = tvsVclcTransVec(&p[3], &p[0], &p[0], 0.0, half);
  }
  if ((v == 10 || v == 12 || v == 13 || v == 16) && n > 3) p[2] = p[3];
  if (v == 14 && n > 4) p[3] = p[4];
}

bool isDimension(const EntRecord* e) { return e->kind >= kEntFirstDimension && e->kind <= kEntLastDimension; }
bool hasReal(EntRecord* e, uint16_t n) { return sysDbGetEntReal(e, n) != nullptr; }
// Dereferences without a test, so hasReal must first have succeeded for this position or a later
// one.
double real(EntRecord* e, uint16_t n) { return sysDbGetEntReal(e, n)->value; }
uint8_t flagBit(const IntNode* i, int bit) { return (rkIntByte(i, kFlagsByte) >> bit) & 1; }

}  // namespace

RK_API uint16_t tvsEnthGetDimnEnumExPoints(const EntityHndl* h, Vector* out, uint16_t, uint8_t reduced) {
  if (!out) return 0;
  // The third argument is not used: kRkDimnExPointMax is asked for whatever the caller passes, so
  // out must have that much room.
  uint16_t n = tvsEnthGetEnumPoints(h, out, kRkDimnExPointMax);
  uint8_t v = tvsEnthGetByte(h, 112);
  // Value kind 11 just loses its last point; the test on n keeps an empty list from wrapping round
  // to 65535.
  if (v == 11) return n ? n - 1 : 0;
  if (v == 16 && n < 2) return 0;
  uint8_t flag = tvsEnthGetByte(h, 161);
  // Adjusting has to come before dropping, because both go by the indexes of the points as read.
  if (flag != 0 && flag != kRkAttrByteFailed) adjust(v, out, n);
  const ExPointRule* rule = exPointRule(v);
  if (!rule) return n;
  uint16_t kept = 0;
  for (uint16_t i = 0; i < n; ++i) {
    // Compacting in place works because kept never passes i. With value kind 0, 12 points and
    // reduced set, indexes 6, 7 and 11 go, point 8 moves to slot 6 and 9 points remain.
    if (!dropped(*rule, i, reduced != 0)) out[kept++] = out[i];
  }
  return kept;
}

// ---------------------------------------------------------------- starting values
RK_API void enthClearDimnTextAttr(DimnTextAttr* out) {
  if (out) *out = DimnTextAttr{};
}

RK_API void enthClearDimnPointAttr(DimnPointAttr* out) {
  if (!out) return;
  *out = DimnPointAttr{};
  out->arcAuxiliary = 1;
}

RK_API void enthClearDimnTermAttr(DimnTermAttr* out) {
  if (out) *out = DimnTermAttr{};
}

// ---------------------------------------------------------------- readers
RK_API int enthReadDimnTextAttr(EntRecord* ent, DimnTextAttr* out) {
  if (!ent || !out) return 0;
  enthClearDimnTextAttr(out);
  IntNode* i0 = sysDbGetEntInt(ent, 0);
  if (!i0) return 0;
  out->format[kRkFormatZeroOmit] = flagBit(i0, 0);
  out->format[kRkFormatValueChanged] = flagBit(i0, 6);
  IntNode* i1 = sysDbGetEntInt(ent, 1);
  if (!i1) return 0;
  out->format[kRkFormatDecimals] = rkIntByte(i1, 1);
  IntNode* i2 = sysDbGetEntInt(ent, 2);
  if (!i2) return 0;
  out->format[kRkFormatMoldDigits] = rkIntByte(i2, 0);
  IntNode* i3 = sysDbGetEntInt(ent, 3);
  if (!i3) return 0;
  out->format[kRkFormatGrouping] = rkIntByte(i3, 0);
  return 1;
}

RK_API int enthReadDimnPointAttr(EntRecord* ent, DimnPointAttr* out) {
  if (!ent || !out) return 0;
  enthClearDimnPointAttr(out);
  IntNode* i0 = sysDbGetEntInt(ent, 0);
  if (!hasReal(ent, 7) || !i0) return 0;
  uint8_t k = ent->kind;
  // The radius family has no such block here and succeeds with the starting values.
  if (k == kEntDimr || k == kEntDimb || k == kEntDimd || k == kEntDimc) return 1;
  uint16_t needed = k == kEntDiml ? 14 : k == kEntDimo ? 12 : 10;
  bool known = k == kEntDiml || k == kEntDima || k == kEntDims || k == kEntDimo || k == kEntDimk;
  // One test on a high position stands for the lower ones: real 14 of a kEntDiml covers reals 7,
  // 8, 9 and 13 read below.
  if (!known || !hasReal(ent, needed)) return 0;
  out->figureDistance = real(ent, 7);
  out->interval = real(ent, 8);
  out->overshoot = real(ent, 9);
  if (k == kEntDiml) out->obliqueAngle = real(ent, 13);
  if (k == kEntDimo) {
    out->shiftLength = real(ent, 10);
    out->shiftHeight = real(ent, 11);
  }
  if (k == kEntDimk) {
    // This kind returns before integer 1 is read, so its level keeps the starting value.
    out->arcAuxiliary = flagBit(i0, 4);
    return 1;
  }
  IntNode* i1 = sysDbGetEntInt(ent, 1);
  if (!i1) return 0;
  out->level = rkIntByte(i1, 2);
  return 1;
}

RK_API int enthReadDimnTermAttr(EntRecord* ent, DimnTermAttr* out) {
  if (!ent || !out) return 0;
  enthClearDimnTermAttr(out);
  IntNode* i2 = sysDbGetEntInt(ent, 2);
  if (!i2 || !isDimension(ent)) return 0;
  uint8_t k = ent->kind;
  if (k == kEntDimo) return 1;
  if (k == kEntDimr || k == kEntDimb || k == kEntDimd || k == kEntDimc) {
    if (!hasReal(ent, 7)) return 0;
    // The radius family stores one length and one mark, which serve for both ends.
    out->length1 = out->length2 = real(ent, 7);
    out->mark1 = out->mark2 = rkIntByte(i2, 0);
    return 1;
  }
  if (!hasReal(ent, 11)) return 0;
  out->length1 = real(ent, 10);
  out->length2 = real(ent, 11);
  out->mark1 = rkIntByte(i2, 0);
  out->mark2 = rkIntByte(i2, 1);
  return 1;
}

RK_API int enthReadDimnBreakAttr(EntRecord* ent, DimnBreakAttr* out) {
  if (!ent || !out) return 0;
  IntNode* i0 = sysDbGetEntInt(ent, 0);
  if (!i0 || !isDimension(ent)) return 0;
  uint16_t n = ent->kind == kEntDiml ? 14 : ent->kind == kEntDimo ? 12 : ent->kind == kEntDims ? 11 : 0;
  // Kinds without a break block succeed with out untouched, so the caller must give it values
  // beforehand.
  if (n == 0) return 1;
  if (!hasReal(ent, n)) return 0;
  out->value = real(ent, n);
  out->on = flagBit(i0, 5);
  return 1;
}
