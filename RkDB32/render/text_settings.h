// What text drawing reads of the drawing for one text: the paper scale, the
// text ratios and the text-box mode, with the fallbacks when a setting
// cannot be read; shared by the stroke and the TrueType drawers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkRecords.h"
#include "RkTypes.h"
#include "RkWin.h"

namespace rktext {

constexpr double kUnreadRatio = 0.5;      // ratios when the drawing's cannot be read
constexpr int kSmallestGlyphPixels = 6;   // smaller texts are boxes on screens
constexpr uint8_t kTextBoxAuto = 0;       // glyphs, boxes below kSmallestGlyphPixels
constexpr uint8_t kTextBoxAlways = 2;     // always boxes (on screens)

struct TextEnvironment {
  DrawingId id = 0;
  double scale = 1.0;                       // |paper scale|
  double smallRatio = 1.0, partRatio = 1.0;  // small characters, upper and lower parts
  uint8_t boxMode = kTextBoxAuto;
};

// While an entity drawer draws its text, the drawing the entity belongs to:
// a call without a view window (the preview of a save) finds the drawing
// through it.
class TextDrawingScope {
 public:
  explicit TextDrawingScope(DrawingId id);
  ~TextDrawingScope();
  TextDrawingScope(const TextDrawingScope&) = delete;
  TextDrawingScope& operator=(const TextDrawingScope&) = delete;

 private:
  DrawingId saved_;
};

// The drawing of a view window, else the drawing whose entity is drawn; 0 for none.
DrawingId textDrawingOf(HWND window);
// The environment of one text; *found false when it needs the drawing
// (environment 1, exact 0) and the window has none.
TextEnvironment readTextEnvironment(HWND window, int environment, int exact, bool* found);
// Height and line spacing by the vertical resolution, width and spacing by the horizontal one.
void pixelsToDrawing(StrAttr* attr);
// Dragging, text-box mode 2 on screens, or below 6 pixels in mode 0.
bool drawnAsBox(const TextEnvironment& env, double scaledHeight, int environment);
// The bytes of the text before its end (never past its length).
size_t textBytes(const StrAttr& attr);
// The font a text is stroked in: its own, or the default (0) for a Windows font.
uint8_t strokeFontOf(uint8_t font);
// dbDrawStrokeText in `font`, or in the font strokeFontOf gives for the
// text's own with kItsStrokeFont: a caller that looked the font's kind up
// already passes the font and spares the second look-up.
constexpr int kItsStrokeFont = -1;
int drawInStrokeFont(HWND window, Vector position, const StrAttr& attr, int font, int mode, int environment,
                     int exact);

}  // namespace rktext
