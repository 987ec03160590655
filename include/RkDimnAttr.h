// The attribute blocks of a dimension entity that several libraries
// exchange: plain records passed by pointer, fields aligned to their size.
// Each block maps to the dimension's stored values by kind.
#pragma once

#include <cstddef>
#include <cstdint>

// Broken-dimension block: a length added to the measured value.
struct DimnBreakAttr {
  double value;  // broken value, added to the measured value when on
  uint8_t on;    // broken flag: 1 adds the value
};

// The five bytes of the text-format block, by position.
constexpr size_t kRkDimnFormatBytes = 5;
constexpr size_t kRkFormatDecimals = 0;      // number of decimals
constexpr size_t kRkFormatZeroOmit = 1;      // nonzero: trailing zeros cut
constexpr size_t kRkFormatGrouping = 2;      // 0 none, 1 comma, other values a blank
constexpr size_t kRkFormatMoldDigits = 3;    // mold digits
constexpr size_t kRkFormatValueChanged = 4;  // nonzero: the entity's text is a template

static_assert(sizeof(DimnBreakAttr) == 16);

// Text-format block: the five format bytes by position (kRkFormat...).
struct DimnTextAttr {
  uint8_t format[kRkDimnFormatBytes];
};

// Spacing block.
struct DimnPointAttr {
  double figureDistance;   // gap between the figure and the extension lines
  double interval;         // spacing of the dimension line
  double overshoot;        // extension lines pass the dimension line by this
  double obliqueAngle;     // radians (linear dimensions)
  double shiftLength;      // shift line length (mould dimensions)
  double shiftHeight;      // shift line height (mould dimensions)
  uint8_t level;           // stack level
  uint8_t arcAuxiliary;    // arc-length auxiliary line: 1 on, 0 off
};

// Terminal block.
struct DimnTermAttr {
  double length1;  // terminal length 1
  double length2;  // terminal length 2
  uint8_t mark1;   // 0 none, 1 and 2 arrows, 3 open circle, 4 filled circle
  uint8_t mark2;
};

static_assert(sizeof(DimnTextAttr) == 5 && sizeof(DimnPointAttr) == 56 && sizeof(DimnTermAttr) == 24);

// Leader block.
struct DimnLlinAttr {
  uint8_t mode;       // leader mode 0..5
  double termLength;  // leader terminal length
  uint8_t termMark;   // leader terminal mark
};

// Form block.
struct DimnFormAttr {
  double shaftLength1;
  double shaftLength2;
  uint8_t extLine1;   // extension line 1: 1 on
  uint8_t extLine2;   // extension line 2: 1 on
  uint8_t direction;  // dimension direction: 1 on
};

// All blocks of one dimension together.
struct DimnAttr {
  uint8_t font;  // font of the value text
  DimnPointAttr point;
  DimnTermAttr term;
  DimnLlinAttr llin;
  DimnBreakAttr broken;
  DimnFormAttr form;
  DimnTextAttr text;
  uint8_t leaderMode;  // the leader mode once more (linear, mould and one-sided dimensions)
};

static_assert(sizeof(DimnLlinAttr) == 24 && sizeof(DimnFormAttr) == 24 && sizeof(DimnAttr) == 160);
