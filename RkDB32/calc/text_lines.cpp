// Cutting a plain text into display lines (see text_lines.h).
#include "calc/text_lines.h"

#include "RkWin.h"

namespace rkcalc {

namespace {
// Walks the text byte by byte, with the read position and any unplaced tab blanks kept between
// calls to next. The text is not copied, so it must outlive the TextLines object. The zero byte
// still delivers a last line, possibly empty: "a\n" gives "a", then "", then false.
constexpr unsigned char kEofMark = 0x1A;
constexpr unsigned char kWideBlank1 = 0x81, kWideBlank2 = 0x40;
}  // namespace

TextLines::TextLines(const char* text, unsigned tabWidth, unsigned lineLength, EofMark mark)
    : p_(reinterpret_cast<const unsigned char*>(text ? text : "")),
      tab_(tabWidth),
      length_(lineLength ? lineLength : 1),  // a line always takes at least one character
      mark_(mark) {}

bool TextLines::next(std::string& line) {
  line.clear();
  if (done_) return false;
  unsigned columns = 0;
  for (;;) {
    if (pendingBlanks_ > 0) {
      // Blanks left over open the next line: with tab 4 and length 10, a tab after 8 characters
      // puts 2 blanks on each line.
      if (columns == length_) return true;
      line.push_back(' ');
      --pendingBlanks_;
      ++columns;
      continue;
    }
    unsigned char b = *p_;
    if (b == 0) {
      done_ = true;
      return true;
    }
    // Tested before the column limit, so a line end right after a full line adds no empty line.
    if (b == '\n' || (b == '\r' && p_[1] == '\n')) {
      p_ += b == '\n' ? 1 : 2;
      return true;
    }
    if (b == kEofMark) {
      ++p_;
      if (mark_ == EofMark::kEndsLine) return true;
      continue;
    }
    if (b == '\t') {
      ++p_;
      pendingBlanks_ = tab_;
      continue;
    }
    // A lead byte just before the terminator counts as single, so the zero byte is not skipped.
    size_t bytes = IsDBCSLeadByte(b) && p_[1] != 0 ? 2 : 1;
    if (columns == length_) return true;  // the character begins the next line
    line.append(reinterpret_cast<const char*>(p_), bytes);
    p_ += bytes;
    ++columns;
  }
}

bool isBlankLine(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    auto b = static_cast<unsigned char>(line[i]);
    if (b == ' ') continue;
    if (b == kWideBlank1 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) == kWideBlank2) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace rkcalc
