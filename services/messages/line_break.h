// Line breaking of a message box's text: segments up to each line feed, cut
// at 66 bytes (65 where a double-byte character would be split), each
// followed by a line feed in the broken text and measured in the box's
// device context.
#pragma once

#include <cstddef>

#include "RkWin.h"

namespace msg {

constexpr size_t kBoxLineBytes = 66;  // the longest segment of a broken line

struct BrokenText {
  int width;   // the widest segment's width plus 4 pixels
  int height;  // a segment's height times (segments + 1)
  int segments;
};

// Breaks `text` (not empty) into `out` of `outSize` bytes (its zero
// included). A text whose segments and line feeds do not fit is cut at a
// character boundary; nothing is written past `out`.
BrokenText breakLines(const char* text, HDC dc, char* out, size_t outSize);

}  // namespace msg
