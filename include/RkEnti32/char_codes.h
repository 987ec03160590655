// Exports of the geometry kernel's character code conversion: half-width
// characters to full-width Shift-JIS (plain, and with the text control
// pairs of dimension texts), Shift-JIS and ASCII to JIS X 0208, and the
// symbol text numbers. Pure functions; no state.
#pragma once

#include <cstdint>

#include "RkExport.h"

// The highest symbol text number (85 rows of 94 cells from JIS row 10).
constexpr uint32_t kRkSymbolTextMax = 94 * 85;

// Writes two bytes per source byte and a zero; `destination` holds twice
// the source length plus one.
RK_API void tvsStrCharToSjis(const char* source, char* destination);
// Writes the full-width form of `source` with the text control pairs of
// dimension texts into `destination`, which holds six bytes per source
// character plus three. Double-byte characters pass through.
RK_API void sysStrCharToSjis(const char* source, char* destination);
RK_API uint16_t tvsStrSJisToJis(uint16_t code);
// The JIS X 0208 code of the full-width form of a byte; 0 when none.
RK_API uint16_t tvsStrAsciiToJis(uint8_t c);
// Writes the character of symbol text number n (1..kRkSymbolTextMax) and a
// zero into `destination` (3 bytes) and answers 3; any other n writes an
// empty text and answers 1.
RK_API uint32_t sysStrSyTextNoToSjis(uint32_t n, char* destination);
// The 0-based symbol index of the text's first character.
RK_API int32_t sysStrSyTSjisToTextNo(const char* text);
