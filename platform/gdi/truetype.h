// The TrueType side of the GDI stand-in: installed faces found through
// fontconfig (with the alias table of the engine's two Japanese faces),
// FreeType faces at a size, their metrics and advances, glyph rasters in
// one colour and native glyph outlines. Only platform/gdi sees FreeType.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_GLYPH_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi_internal.h"

namespace rk::gdi {

// An installed face at the size and style of one LOGFONT. The face belongs
// to the process-wide cache; the font only names it.
struct TrueTypeFont {
  FT_Face face = nullptr;
  FT_F26Dot6 sizeX = 0;        // character size, 26.6 pixels
  FT_F26Dot6 sizeY = 0;
  double escapement = 0.0;     // baseline angle, radians counter-clockwise
  bool obliqued = false;       // italic asked of an upright face
  FT_Pos emboldening = 0;      // bold asked of a light face: outline growth, 26.6
  TEXTMETRICA metrics{};
  int underlinePosition = 0;   // pixels below the baseline (positive: below)
  int underlineThickness = 1;
  int strikeoutPosition = 0;   // pixels above the baseline
};

// ---------------------------------------------------------------- faces (truetype_faces.cpp)
FT_Library freeType();  // null when FreeType cannot start
// The UTF-8 family a code page 932 face name asks for (the alias table
// first, the name converted otherwise); empty when it does not convert.
std::string familyFor(const char* face);
// The installed face for a LOGFONT of TrueType precision; null when none
// is installed under that family or the size cannot be made.
std::shared_ptr<const TrueTypeFont> openTrueType(const LOGFONTA& log);
// Installed scalable families as code page 932 names of at most 31 bytes:
// the aliases first, then fontconfig's, sorted, each once.
std::vector<std::string> installedFamilies();

// ---------------------------------------------------------------- glyphs (truetype_glyphs.cpp)
// One character of a code page 932 text: its bytes and its glyph index
// (0: the face has none).
struct TextChar {
  int offset = 0;
  int bytes = 1;
  UINT code = 0;       // lead * 256 + trail for a double-byte character
  FT_UInt glyph = 0;
};
std::vector<TextChar> splitText(const TrueTypeFont& font, const char* text, int length);
FT_UInt glyphOf(const TrueTypeFont& font, UINT code);
// Makes the face current at the font's size with the font's transform and
// the given pen position (26.6, y upwards).
void useFont(const TrueTypeFont& font, bool withEscapement, FT_Vector pen);
// Loads a glyph into the face's slot (outline, obliqued and emboldened as
// the font asks); false when it has no outline.
bool loadGlyph(const TrueTypeFont& font, FT_UInt glyph);
// Advance of a glyph in whole pixels along the baseline.
int advanceOf(const TrueTypeFont& font, FT_UInt glyph);
int textWidth(const TrueTypeFont& font, const std::vector<TextChar>& chars);

// ---------------------------------------------------------------- drawing and outlines
// Draws a text with its baseline origin at a device point (y downwards),
// in the DC's text colour, through its clip, limited to `limit` when given.
void drawTrueTypeText(Dc& dc, const TrueTypeFont& font, const std::vector<TextChar>& chars, double x, double y,
                      const RECT* limit, const int* dx);
// The GGO_NATIVE outline of a glyph (empty for a glyph without contours).
std::vector<uint8_t> nativeOutline(const TrueTypeFont& font, FT_UInt glyph);

}  // namespace rk::gdi
