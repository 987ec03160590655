// Numbers of DXF values: reading the text of an ASCII value (blanks around
// it allowed) and writing reals in their shortest exact form and integers
// in decimal, as the work file and the down-converted file carry them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rk::dxf {

// Room for any formatted number.
constexpr size_t kNumberTextSize = 32;

// A finite real; false for anything else (no digits, trailing text, inf, nan).
bool parseReal(std::string_view text, double& value);
// An integer; a finite real is taken truncated toward zero. False for
// anything that is no number or lies outside 64 bits.
bool parseInteger(std::string_view text, int64_t& value);

// The shortest text that reads back as exactly `value` ("0" for either zero).
// Returns the length written to `out` (kNumberTextSize bytes).
size_t formatReal(double value, char* out);
size_t formatInteger(int64_t value, char* out);

// The written form of the number an ASCII value holds: false when it holds
// none. `out` is set to the form, either a part of `text` (when the value
// already stands in its written form) or text in `buffer` (kNumberTextSize).
bool realText(std::string_view text, std::string_view& out, char* buffer);
bool integerText(std::string_view text, std::string_view& out, char* buffer);

// Whether an ASCII value reads, as C's strtod and strtol read it (and so the
// import), the same double and the same integer as its written form: then
// the value may stand in that form's place. A value not in the written form
// stands only as a plain decimal of the same digits (zeros and blanks aside,
// not a negative zero).
bool realStandsAsWritten(std::string_view text);
bool integerStandsAsWritten(std::string_view text);
// realStandsAsWritten for a text that has at least 16 readable bytes from
// its start on (past its end too): its common forms decided off one load.
bool realStandsReadable16(std::string_view text);

// `text` without leading and trailing blanks and tabs.
inline std::string_view trimBlanks(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (text.empty() || (!blank(text.front()) && !blank(text.back()))) return text;
  size_t first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace rk::dxf
