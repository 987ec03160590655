// TrueType text on a raster: each glyph's outline, placed on the baseline
// by the font's transform, is rendered by FreeType's one-colour rasterizer
// into a bitmap that covers only its part of the surface (so a huge glyph
// costs no more than the surface), then its pixels are set in the text
// colour through the DC's clip; underline and strike-out follow the run.

#include <algorithm>
#include <cmath>

#include "truetype.h"

namespace rk::gdi {

namespace {

struct Area {
  long left, bottom, right, top;  // whole pixels, y upwards (FreeType's)
};

// The part of the surface a glyph outline covers, y upwards; empty when none.
Area coveredArea(const FT_Outline& outline, const Raster& raster) {
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  Area a{std::max<long>(box.xMin >> 6, 0), std::max<long>(box.yMin >> 6, -raster.height()),
         std::min<long>((box.xMax + 63) >> 6, raster.width()), std::min<long>((box.yMax + 63) >> 6, 0)};
  return a;
}

bool inside(const RECT* limit, int x, int y) {
  return !limit || (x >= limit->left && x < limit->right && y >= limit->top && y < limit->bottom);
}

// Renders the outline now in the glyph slot and sets its pixels.
void paintOutline(Dc& dc, FT_Outline& outline, COLORREF colour, const RECT* limit) {
  Area a = coveredArea(outline, *dc.target);
  if (a.right <= a.left || a.top <= a.bottom) return;
  FT_Bitmap bitmap;
  FT_Bitmap_Init(&bitmap);
  bitmap.rows = static_cast<unsigned>(a.top - a.bottom);
  bitmap.width = static_cast<unsigned>(a.right - a.left);
  bitmap.pitch = static_cast<int>((bitmap.width + 7) / 8);
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  bitmap.num_grays = 2;
  std::vector<unsigned char> bits(static_cast<size_t>(bitmap.pitch) * bitmap.rows, 0);
  bitmap.buffer = bits.data();
  FT_Outline_Translate(&outline, -a.left * 64, -a.bottom * 64);
  if (FT_Outline_Get_Bitmap(freeType(), &outline, &bitmap) != 0) return;
  long topRow = -a.top;  // device row of the bitmap's first row
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    const unsigned char* row = bits.data() + static_cast<size_t>(r) * bitmap.pitch;
    for (unsigned col = 0; col < bitmap.width; ++col) {
      if (!(row[col >> 3] & (0x80 >> (col & 7)))) continue;
      int x = static_cast<int>(a.left + col), y = static_cast<int>(topRow + r);
      if (writable(dc, x, y) && inside(limit, x, y)) dc.target->set(x, y, colour);
    }
  }
}

// A band along the baseline from the origin over `length` pixels, `offset`
// pixels below it and `thickness` thick (underline, strike-out).
void paintBand(Dc& dc, double x, double y, double angle, int length, int offset, int thickness, COLORREF colour,
               const RECT* limit) {
  double ux = std::cos(angle), uy = -std::sin(angle);  // along the baseline, device y downwards
  double dx = -uy, dy = ux;                             // downwards across it
  for (int t = 0; t < length; ++t) {
    for (int k = 0; k < thickness; ++k) {
      int px = static_cast<int>(std::floor(x + (t + 0.5) * ux + (offset + k + 0.5) * dx));
      int py = static_cast<int>(std::floor(y + (t + 0.5) * uy + (offset + k + 0.5) * dy));
      if (writable(dc, px, py) && inside(limit, px, py)) dc.target->set(px, py, colour);
    }
  }
}

}  // namespace

void drawTrueTypeText(Dc& dc, const TrueTypeFont& font, const std::vector<TextChar>& chars, double x, double y,
                      const RECT* limit, const int* dx) {
  if (!dc.target || !freeType()) return;
  COLORREF colour = dc.state.textColor;
  double ux = std::cos(font.escapement), uy = -std::sin(font.escapement);
  double penX = x, penY = y;
  int run = 0;
  for (const TextChar& c : chars) {
    int advance = advanceOf(font, c.glyph);
    if (dx) {
      advance = 0;
      for (int b = 0; b < c.bytes; ++b) advance += dx[c.offset + b];
    }
    FT_Vector pen{std::lround(penX * 64), std::lround(-penY * 64)};
    useFont(font, true, pen);
    if (loadGlyph(font, c.glyph)) paintOutline(dc, font.face->glyph->outline, colour, limit);
    penX += advance * ux;
    penY += advance * uy;
    run += advance;
  }
  FT_Set_Transform(font.face, nullptr, nullptr);
  if (font.metrics.tmUnderlined) {
    paintBand(dc, x, y, font.escapement, run, font.underlinePosition, font.underlineThickness, colour, limit);
  }
  if (font.metrics.tmStruckOut) {
    paintBand(dc, x, y, font.escapement, run, -font.strikeoutPosition, font.underlineThickness, colour, limit);
  }
}

}  // namespace rk::gdi
