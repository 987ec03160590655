// A dialog template as read from its binary form (plain or extended):
// the dialog's own fields and one entry per control, texts in code page 932.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RkWin.h"

namespace rk::win {

struct DialogItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::string className;  // control class name ("#n" for an unknown ordinal)
  std::string text;       // empty when the title is an ordinal
  uint16_t textOrdinal = 0;
};

struct ParsedDialog {
  DWORD style = 0;
  DWORD exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string menu;
  std::string className;  // empty: the dialog class
  std::string caption;
  bool hasFont = false;
  uint16_t pointSize = 0;
  std::string face;
  std::vector<DialogItem> items;
};

// False when the bytes end before the template does.
bool parseDialogTemplate(const uint8_t* data, size_t size, ParsedDialog* out);

}  // namespace rk::win
