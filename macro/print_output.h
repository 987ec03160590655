// The print buffer of the output statements and the texts of values as
// they print.
#pragma once

#include <cstdint>
#include <string>

#include "macro_values.h"

namespace mac {

// Characters the print buffer holds at most.
constexpr size_t kPrintBufferChars = 256;

// A real as the print statements write it: ten significant digits, e.g.
// 2.5 -> "2.500000000", 0.05 -> "0.05000000000".
std::string realText(double value);
// The printed text of a value: reals, integers, texts and characters;
// false for the other tags (they print nothing).
bool valueText(const MacroValueSlot& s, std::string* out);
// Appends what fits of the text to the print buffer.
void appendPrintText(const std::string& text);
// The buffer as it stands.
const std::string& printBufferText();

}  // namespace mac
