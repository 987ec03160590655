// The character-by-character layout of a stroke-font text: pen, baseline,
// reduced parts, number-text points and the two rules, each glyph drawn as
// polylines in the open drawing call as soon as it is placed. The block's
// size comes from the measurement, which follows the same rules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkRecords.h"

namespace rktext {

// Where and how one text block is placed on the drawing.
struct StrokePlacement {
  Vector position;     // the text's reference point
  double angle = 0.0;  // direction angle, radians
  double slant = 0.0;  // slant, radians (pi/2 upright)
  double blockHeight = 0.0, blockWidth = 0.0;
  uint8_t reference = 1;     // 1..9
  double blockShift = 0.0;   // slant shift of the block
  double upperShift = 0.0;   // extra slant shift of an upper part's first characters
};

// The sizes of one text (already scaled) and its ratios.
struct StrokeSizes {
  double height, width, lineSpacing, charSpacing;  // width of a double-byte character
  double smallRatio = 1.0;                          // small characters and number-text digits
  double partRatio = 1.0;                           // upper and lower parts
  bool number = false;                              // the half-width decimal point rules
};

// Lays out and draws `length` bytes (never read past) in the stroke font
// `font`, the first line's baseline `firstBaseline` above the block's
// bottom; 1, 0 when a polyline could not be drawn.
int drawStrokeLayout(const uint8_t* text, size_t length, uint8_t font, const StrokeSizes& sizes,
                     const StrokePlacement& place, double firstBaseline);

}  // namespace rktext
