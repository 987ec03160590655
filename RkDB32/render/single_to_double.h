// The Shift-JIS double-byte form of a single-byte character, as the stroke
// fonts need it: printable ASCII and the half-width katakana.
#pragma once

#include <cstdint>

namespace rkfont {

// The double-byte code (lead byte high), 0 when the byte has none.
uint16_t widenSingleByte(uint8_t c);

}  // namespace rkfont
