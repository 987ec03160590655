// A tiny TrueType font that the tests build byte by byte (head, hhea, maxp,
// hmtx, cmap, loca, glyf, name, post) and install for the run, so TrueType
// text is tested on glyphs whose every point the test knows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rktest {

struct TinyPoint {
  int x;
  int y;
  bool on;  // on the curve (else a quadratic control point)
};

struct TinyGlyph {
  std::vector<uint32_t> codes;  // Unicode characters mapped to it
  int advance;
  std::vector<std::vector<TinyPoint>> contours;
};

// The bytes of a font of glyph outlines (glyph 0, .notdef, comes first).
std::vector<uint8_t> buildTinyTrueType(const std::string& family, int unitsPerEm, int ascender, int descender,
                                       const std::vector<TinyGlyph>& glyphs);

// The family of the standard tiny font, installed once per test program.
// Units per em 1000, ascender 800, descender -200:
//   'a', 'c', 'd', 'e', U+3042: the square (100,0)-(500,400), advance 600;
//   'b': a curve (100,0) on, (300,700) off, (500,0) on, closed; advance 600;
//   'o': a rounded shape with two pairs of consecutive controls; advance 600;
//   ' ', 'n': no contours, advance 250; .notdef: no contours, advance 500.
const char* tinyFontFamily();

}  // namespace rktest
