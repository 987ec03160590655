// Cutting a plain text into display lines: tabs become blanks, a line holds
// at most a given number of columns (a double-byte character is one), CR LF
// or LF ends a line, the zero byte ends the text. Used to measure and to
// place the lines of a text file.
#pragma once

#include <cstddef>
#include <string>

namespace rkcalc {

// What the end-of-file mark 0x1A does inside a text.
enum class EofMark { kSkipped, kEndsLine };

class TextLines {
 public:
  TextLines(const char* text, unsigned tabWidth, unsigned lineLength, EofMark mark);
  // The next line (without its end); false when the text is used up.
  bool next(std::string& line);

 private:
  const unsigned char* p_;
  unsigned tab_;
  unsigned length_;
  EofMark mark_;
  unsigned pendingBlanks_ = 0;
  bool done_ = false;
};

// True when the line holds nothing but blanks (ASCII or the double-byte blank).
bool isBlankLine(const std::string& line);

}  // namespace rkcalc
