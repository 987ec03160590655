// The value kinds of DXF group codes, in one table of code ranges (the
// ranges every DXF version since R13 defines; R12 uses a subset of them).
#include "group_codes.h"

#include <cstddef>

namespace rk::dxf {

namespace {

// Both bounds are inclusive.
struct CodeRange {
  int first;
  int last;
  ValueKind kind;
};

// Codes between the ranges, such as 80 to 89 or 103, stay kUnknown. A range must not reach past
// kLastDefinedCode, the last index of the table.
constexpr CodeRange kRanges[] = {
    {0, 9, ValueKind::kText},        {10, 59, ValueKind::kReal},      {60, 79, ValueKind::kInt16},
    {90, 99, ValueKind::kInt32},     {100, 102, ValueKind::kText},    {105, 105, ValueKind::kText},
    {110, 149, ValueKind::kReal},    {160, 169, ValueKind::kInt64},   {170, 179, ValueKind::kInt16},
    {210, 239, ValueKind::kReal},    {270, 289, ValueKind::kInt16},   {290, 299, ValueKind::kBool},
    {300, 309, ValueKind::kText},    {310, 319, ValueKind::kChunk},   {320, 369, ValueKind::kText},
    {370, 389, ValueKind::kInt16},   {390, 399, ValueKind::kText},    {400, 409, ValueKind::kInt16},
    {410, 419, ValueKind::kText},    {420, 429, ValueKind::kInt32},   {430, 439, ValueKind::kText},
    {440, 459, ValueKind::kInt32},   {460, 469, ValueKind::kReal},    {470, 481, ValueKind::kText},
    {999, 1003, ValueKind::kText},   {1004, 1004, ValueKind::kChunk}, {1005, 1009, ValueKind::kText},
    {1010, 1059, ValueKind::kReal},  {1060, 1070, ValueKind::kInt16}, {1071, 1071, ValueKind::kInt32},
};

// Value-initialisation fills the array with kUnknown, which must therefore remain the enumerator
// with value 0; the ranges then overwrite their codes.
constexpr std::array<ValueKind, kLastDefinedCode + 1> kindTable() {
  std::array<ValueKind, kLastDefinedCode + 1> kinds = {};
  for (const CodeRange& r : kRanges)
    for (int c = r.first; c <= r.last; ++c) kinds[static_cast<size_t>(c)] = r.kind;
  return kinds;
}

}  // namespace

// Computed at compile time, so lookups work even during static initialisation. The extern
// declaration in the header gives this constexpr object external linkage.
constexpr std::array<ValueKind, kLastDefinedCode + 1> kValueKinds = kindTable();

// Narrower than kText: 105 and 330 carry text but may not be empty, while 1005 may. Negative codes
// match no range and give false.
bool emptyValueAllowed(int code) {
  return (code >= 0 && code <= 9) || (code >= 100 && code <= 102) || (code >= 300 && code <= 309) ||
         (code >= 999 && code <= 1003) || code == 1005;
}

}  // namespace rk::dxf
