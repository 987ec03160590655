// The attribute blocks of a dimension entity that several libraries
// exchange: plain records passed by pointer, fields aligned to their size.
// Each block maps to the dimension's stored values by kind.
#pragma once

#include <cstddef>
#include <cstdint>

// Broken-dimension block: a length added to the measured value.
struct DimnBreakAttr {
  double value;  // broken value, added to the measured value when on
  uint8_t on;    // broken flag: 1 adds the value
};

// The five bytes of the text-format block, by position.
constexpr size_t kRkDimnFormatBytes = 5;
constexpr size_t kRkFormatDecimals = 0;      // number of decimals
constexpr size_t kRkFormatZeroOmit = 1;      // nonzero: trailing zeros cut
constexpr size_t kRkFormatGrouping = 2;      // 0 none, 1 comma, other values a blank
constexpr size_t kRkFormatMoldDigits = 3;    // mold digits
constexpr size_t kRkFormatValueChanged = 4;  // nonzero: the entity's text is a template

static_assert(sizeof(DimnBreakAttr) == 16);
