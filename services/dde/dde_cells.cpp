// Cell and range names in the two cell styles of the spreadsheets: R1C1
// ("R3C2", "R3C2:R5C4") and A1 ("B3", "B3..D5"), the A1 column in letters
// of base 26 as the spreadsheets count them (26 is Z, 27 is AA).
#include <cstdio>
#include <string>

#include "RkPlatform.h"
#include "dde_state.h"

namespace dde {

namespace {

constexpr int kLetters = 26;

// Column 1 is A, 26 is Z, 27 is AA; column 0 (no column) keeps the one
// character before A, as a single letter would show it.
std::string columnLetters(int column) {
  if (column <= 0) return "@";
  std::string letters;
  for (int c = column; c > 0; c = (c - 1) / kLetters) {
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % kLetters));
  }
  return letters;
}

std::string cellText(uint32_t style, int row, int column) {
  if (style == kStyleA1) return columnLetters(column) + std::to_string(row);
  return "R" + std::to_string(row) + "C" + std::to_string(column);
}

}  // namespace

void ddeCellName(uint32_t style, int row, int column, char* out, size_t size) {
  rkSjisCopy(out, size, cellText(style, row, column).c_str());
}

void ddeRangeName(uint32_t style, int row, int column, int rows, int columns, char* out, size_t size) {
  std::string name = cellText(style, row, column);
  if (rows > 1 || columns > 1) {
    name += style == kStyleA1 ? ".." : ":";
    name += cellText(style, row + rows - 1, column + columns - 1);
  }
  rkSjisCopy(out, size, name.c_str());
}

}  // namespace dde

using namespace dde;

RK_API char* tvsDdeCellItem(uint16_t row, uint16_t column, char* buffer) {
  if (!buffer) return nullptr;
  ddeCellName(state().defaults.cellStyle, row, column, buffer, kDdeCellNameSize);
  return buffer;
}

RK_API char* tvsDdeCellRangeItem(uint16_t row, uint16_t column, uint16_t rows, uint16_t columns, char* buffer) {
  if (!buffer) return nullptr;
  ddeRangeName(state().defaults.cellStyle, row, column, rows, columns, buffer, kDdeRangeNameSize);
  return buffer;
}
