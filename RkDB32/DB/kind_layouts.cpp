// The field tables of the flat records: per dimension kind the real,
// integer byte or flag bit each body field lives in, the chain counts every
// flattener checks, and the parts list's line-format bytes.
#include "DB/kind_layouts.h"

#include "RkKinds.h"
#include "RkRecords.h"

namespace rkdb {

namespace {

#define RK_REAL(T, f, i) {FieldKind::kReal, static_cast<uint16_t>(offsetof(T, f)), i, 0}
#define RK_BYTE(T, f, i, b) {FieldKind::kByte, static_cast<uint16_t>(offsetof(T, f)), i, b}
// The index stays 0 because a flag is read from the flags byte of integer 0; b goes into the
// member that holds a byte number for RK_BYTE, here as a bit number from 0 to 7.
#define RK_BIT(T, f, b) {FieldKind::kBit, static_cast<uint16_t>(offsetof(T, f)), 0, b}

// Each entry carries its own offset, so the order here does not matter, but each index has to stay
// below the counts in kCounts. The fields use reals 7 to 16, which fits the 17 required.
constexpr DimField kDimlFields[] = {
    RK_BYTE(DimlParam, valueKind, 1, 0),   RK_REAL(DimlParam, figureDistance, 7),
    RK_REAL(DimlParam, dimInterval, 8),    RK_BYTE(DimlParam, decimals, 1, 1),
    RK_BIT(DimlParam, zeroOmit, 0),        RK_BYTE(DimlParam, digitGrouping, 3, 0),
    RK_BYTE(DimlParam, leaderMode, 1, 3),  RK_BYTE(DimlParam, level, 1, 2),
    RK_REAL(DimlParam, overshoot, 9),      RK_REAL(DimlParam, termLength1, 10),
    RK_REAL(DimlParam, termLength2, 11),   RK_REAL(DimlParam, leaderTermLength, 12),
    RK_BIT(DimlParam, extLine1, 1),        RK_BIT(DimlParam, extLine2, 2),
    RK_BIT(DimlParam, dimDirection, 3),    RK_BYTE(DimlParam, termMark1, 2, 0),
    RK_BYTE(DimlParam, termMark2, 2, 1),   RK_BYTE(DimlParam, leaderTermMark, 2, 2),
    RK_REAL(DimlParam, obliqueAngle, 13),  RK_BIT(DimlParam, broken, 5),
    RK_REAL(DimlParam, brokenValue, 14),   RK_BYTE(DimlParam, chainCode, 2, 3),
    RK_REAL(DimlParam, shaftLength1, 15),  RK_REAL(DimlParam, shaftLength2, 16),
    RK_BIT(DimlParam, valueChanged, 6),
};

// Angular (13) and arc-length (19) dimensions differ only in the level field.
#define RK_DIMA_FIELDS(levelField)                                                                        \
  RK_BYTE(DimaParam, valueKind, 1, 0), RK_REAL(DimaParam, figureDistance, 7),                             \
      RK_REAL(DimaParam, dimInterval, 8), RK_BYTE(DimaParam, decimals, 1, 1), RK_BIT(DimaParam, zeroOmit, 0), \
      RK_BYTE(DimaParam, digitGrouping, 3, 0), RK_BYTE(DimaParam, leaderMode, 1, 3), levelField,          \
      RK_REAL(DimaParam, overshoot, 9), RK_REAL(DimaParam, termLength1, 10),                              \
      RK_REAL(DimaParam, termLength2, 11), RK_REAL(DimaParam, leaderTermLength, 12),                      \
      RK_BIT(DimaParam, extLine1, 1), RK_BIT(DimaParam, extLine2, 2), RK_BIT(DimaParam, dimDirection, 3), \
      RK_BYTE(DimaParam, termMark1, 2, 0), RK_BYTE(DimaParam, termMark2, 2, 1),                           \
      RK_BYTE(DimaParam, leaderTermMark, 2, 2), RK_REAL(DimaParam, shaftLength1, 13),                     \
      RK_REAL(DimaParam, shaftLength2, 14), RK_BIT(DimaParam, valueChanged, 6)

constexpr DimField kDimaFields[] = {RK_DIMA_FIELDS(RK_BYTE(DimaParam, level, 1, 2))};
// Here level is bit 4 of the flags and so reads as 0 or 1, where kDimaFields takes a whole byte.
constexpr DimField kDimkFields[] = {RK_DIMA_FIELDS(RK_BIT(DimaParam, level, 4))};

constexpr DimField kDimoFields[] = {
    RK_BYTE(DimoParam, valueKind, 1, 0),     RK_REAL(DimoParam, figureDistance, 7),
    RK_REAL(DimoParam, dimInterval, 8),      RK_BYTE(DimoParam, decimals, 1, 1),
    RK_BIT(DimoParam, zeroOmit, 0),          RK_BYTE(DimoParam, digitGrouping, 3, 0),
    RK_BYTE(DimoParam, leaderMode, 1, 3),    RK_BYTE(DimoParam, level, 1, 2),
    RK_REAL(DimoParam, overshoot, 9),        RK_REAL(DimoParam, shiftLineLength, 10),
    RK_REAL(DimoParam, shiftLineHeight, 11), RK_BYTE(DimoParam, mouldDigits, 2, 0),
    RK_BIT(DimoParam, broken, 5),            RK_REAL(DimoParam, brokenValue, 12),
    RK_BYTE(DimoParam, chainCode, 2, 3),     RK_BIT(DimoParam, valueChanged, 6),
};

// Reals 7 to 12 are used, matching the 13 that kCounts asks for; a new real needs a higher count
// there, or flattenDimension fails on it. The same field can sit elsewhere in another kind:
// brokenValue is real 11 here and 14 in kDimlFields.
constexpr DimField kDimsFields[] = {
    RK_BYTE(DimsParam, valueKind, 1, 0),  RK_REAL(DimsParam, figureDistance, 7),
    RK_REAL(DimsParam, dimInterval, 8),   RK_BYTE(DimsParam, decimals, 1, 1),
    RK_BIT(DimsParam, zeroOmit, 0),       RK_BYTE(DimsParam, digitGrouping, 3, 0),
    RK_BYTE(DimsParam, leaderMode, 1, 3), RK_BYTE(DimsParam, level, 1, 2),
    RK_REAL(DimsParam, overshoot, 9),     RK_REAL(DimsParam, termLength, 10),
    RK_BIT(DimsParam, extLine, 1),        RK_BIT(DimsParam, dimDirection, 3),
    RK_BYTE(DimsParam, termMark, 2, 0),   RK_BIT(DimsParam, broken, 5),
    RK_REAL(DimsParam, brokenValue, 11),  RK_REAL(DimsParam, shaftLength, 12),
    RK_BYTE(DimsParam, chainCode, 2, 3),  RK_BIT(DimsParam, valueChanged, 6),
};

// Radius (15, 16) and diameter (17) dimensions share one field order.
#define RK_DIMR_FIELDS(T)                                                                             \
  RK_BYTE(T, valueKind, 1, 0), RK_BYTE(T, decimals, 1, 1), RK_BIT(T, zeroOmit, 0),                    \
      RK_BYTE(T, digitGrouping, 3, 0), RK_BYTE(T, leaderMode, 1, 3), RK_BIT(T, dimDirection, 3),       \
      RK_BYTE(T, termMark, 2, 0), RK_REAL(T, termLength, 7), RK_REAL(T, shaftLength, 8),              \
      RK_BIT(T, valueChanged, 6)

constexpr DimField kDimrFields[] = {RK_DIMR_FIELDS(DimrParam)};
// The storage places equal those of kDimrFields, but the offsets are taken from DimbParam, so the
// two tables must not be swapped.
constexpr DimField kDimbFields[] = {RK_DIMR_FIELDS(DimbParam)};

constexpr DimField kDimcFields[] = {
    RK_BYTE(DimcParam, valueKind, 1, 0),  RK_BYTE(DimcParam, decimals, 1, 1),
    RK_BIT(DimcParam, zeroOmit, 0),       RK_BYTE(DimcParam, digitGrouping, 3, 0),
    RK_BYTE(DimcParam, leaderMode, 1, 3), RK_BIT(DimcParam, dimDirection, 3),
    RK_BYTE(DimcParam, termMark, 2, 0),   RK_REAL(DimcParam, termLength, 7),
    RK_BIT(DimcParam, valueChanged, 6),
};

#undef RK_REAL
#undef RK_BYTE
#undef RK_BIT
#undef RK_DIMA_FIELDS
#undef RK_DIMR_FIELDS

// Takes N from the array's type, so a table can grow without a count kept by hand. The result is a
// byte: 255 entries is the limit, and 256 would come out as 0.
template <size_t N>
constexpr uint8_t countOf(const DimField (&)[N]) {
  return static_cast<uint8_t>(N);
}

// The second column counts the points copied to the body, one fewer than kCounts requires, since
// flattenDimension skips stored point 0: 13 against 14 for kEntDiml. kEntDimk reuses the DimaParam
// record, and kEntDimd takes the fields and record of kEntDimr.
constexpr DimLayout kDimLayouts[] = {
    {kEntDiml, 13, kDimlFields, countOf(kDimlFields), offsetof(DimlParam, text)},
    {kEntDima, 11, kDimaFields, countOf(kDimaFields), offsetof(DimaParam, text)},
    {kEntDimk, 11, kDimkFields, countOf(kDimkFields), offsetof(DimaParam, text)},
    {kEntDimo, 9, kDimoFields, countOf(kDimoFields), offsetof(DimoParam, text)},
    {kEntDims, 9, kDimsFields, countOf(kDimsFields), offsetof(DimsParam, text)},
    {kEntDimr, 4, kDimrFields, countOf(kDimrFields), offsetof(DimrParam, text)},
    {kEntDimd, 4, kDimrFields, countOf(kDimrFields), offsetof(DimrParam, text)},
    {kEntDimb, 5, kDimbFields, countOf(kDimbFields), offsetof(DimbParam, text)},
    {kEntDimc, 5, kDimcFields, countOf(kDimcFields), offsetof(DimcParam, text)},
};

struct KindCounts {
  uint8_t kind;
  ChainCounts counts;
};

constexpr int kAny = -1;

// The columns are points, reals, integers and whether text is required. For kEntLtex the flattener
// reads up to point 3, real 7 and integer 1, hence {4, 8, 2}. With kAny the flattener's reader has
// to find a missing node itself.
constexpr KindCounts kCounts[] = {
    {kEntLine, {2, 0, 0, false}},     {kEntPont, {1, 0, 1, false}},     {kEntCirc, {1, 1, 0, false}},
    {kEntArc, {3, 1, 1, false}},      {kEntOval, {1, 3, 0, false}},     {kEntEarc, {3, 3, 1, false}},
    {kEntHole, {1, 2, 0, false}},     {kEntSpln, {kAny, 0, 1, false}},  {kEntAtex, {2, 7, 1, true}},
    {kEntSytx, {2, 7, 1, true}},      {kEntDiml, {14, 17, 4, true}},    {kEntDima, {12, 15, 4, true}},
    {kEntDimk, {12, 15, 4, true}},    {kEntDimo, {10, 13, 4, true}},    {kEntDims, {10, 13, 4, true}},
    {kEntDimr, {5, 9, 4, true}},      {kEntDimd, {5, 9, 4, true}},      {kEntDimb, {6, 9, 4, true}},
    {kEntDimc, {6, 8, 4, true}},      {kEntLlin, {kAny, 1, 1, false}},  {kEntLtex, {4, 8, 2, true}},
    {kEntBaln, {3, 9, 2, true}},      {kEntMakr, {2, 8, 1, true}},      {kEntFill, {1, kAny, 1, false}},
    {kEntPaint, {0, 0, 0, false}},    {kEntSymb, {1, 2, 1, true}},      {kEntRsym, {5, 2, 1, true}},
    {kEntRpict, {5, 2, 1, true}},     {kEntShet, {4, 2, 1, false}},     {kEntPlst, {kAny, kAny, kAny, false}},
};

}  // namespace

// Entry k says which integer and byte lineFormats[k] comes from; entry 5, for example, is byte 0
// of integer 3. The twelve use bytes 0 to 2 of integers 2 to 5, and the column integers begin
// right after, at 6.
const IntByte kPlstLineFormats[12] = {{2, 0}, {2, 1}, {2, 2}, {4, 0}, {5, 0}, {3, 0},
                                      {4, 1}, {5, 1}, {3, 1}, {3, 2}, {4, 2}, {5, 2}};

// These counts must agree with defaultsOf in fill_reset.cpp, which supplies the reals that
// flattenFill reads back: kind 2 stores four there and gives 4 here. A larger number here would
// make the reader miss a node and the flattening fail.
uint16_t patternReals(uint8_t patternKind) {
  switch (patternKind) {
    case 1:
    case 8: return 2;
    case 2: return 4;
    case 3:
    case 10: return 3;
    case 12:
    case 13: return 5;
    default: return 0;
  }
}

// Null is the normal answer for a kind that is not a dimension, and textOf and flattenBody rely on
// it. The result points into the constant table and stays valid for the whole run.
const DimLayout* dimLayout(uint8_t kind) {
  for (const DimLayout& l : kDimLayouts) {
    if (l.kind == kind) return &l;
  }
  return nullptr;
}

// A kind not listed leaves out untouched and gives false, and sysDbGetEntParam then refuses the
// entity; a new kind therefore needs a row in kCounts first.
bool requiredCounts(uint8_t kind, ChainCounts* out) {
  for (const KindCounts& k : kCounts) {
    if (k.kind == kind) {
      *out = k.counts;
      return true;
    }
  }
  return false;
}

}  // namespace rkdb
