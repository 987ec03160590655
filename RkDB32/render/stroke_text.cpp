// One text drawn with a stroke font: its sizes in drawing units (from
// pixels, or under the drawing's paper scale and text ratios), its block
// measured, drawn as its box outline when too small or while dragging, else
// laid out glyph by glyph. Relies on the measurement and the layout.
#include <cmath>
#include <cstring>

#include "RkDB32/calc.h"
#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkDB32/stroke_fonts.h"
#include "RkDB32/text_draw.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "RkSettings.h"
#include "calc/stroke_volume.h"
#include "render/entity_draw.h"
#include "render/font_table.h"
#include "render/stroke_layout.h"
#include "render/text_settings.h"

namespace rktext {
namespace {
DrawingId g_entityDrawing = 0;
}  // namespace

TextDrawingScope::TextDrawingScope(DrawingId id) : saved_(g_entityDrawing) { g_entityDrawing = id; }
TextDrawingScope::~TextDrawingScope() { g_entityDrawing = saved_; }

DrawingId textDrawingOf(HWND window) {
  DrawingId id = tvsDbGetIdFromWnd(window);
  return id ? id : g_entityDrawing;
}

// The drawing's settings are found once for the three a text reads.
TextEnvironment readTextEnvironment(HWND window, int environment, int exact, bool* found) {
  TextEnvironment env;
  *found = true;
  if (!environment) return env;
  env.id = textDrawingOf(window);
  const DbCtrl* db = env.id ? sysDbGetCtrlPtr(env.id) : nullptr;
  const DbEnvironment* e = db ? &db->environment : nullptr;
  if (!exact) {
    if (!env.id) {
      *found = false;
      return env;
    }
    if (e) {
      env.scale = std::fabs(e->pScale.factor);
      env.smallRatio = e->textRatio[0] / 100.0;
      env.partRatio = e->textRatio[1] / 100.0;
    } else {
      env.smallRatio = env.partRatio = kUnreadRatio;
    }
  }
  if (env.id) env.boxMode = e ? e->textBoxMode : 0;
  return env;
}

// Sizes given in device pixels become drawing units.
void pixelsToDrawing(StrAttr* a) {
  a->height = sysVgdiConvLogLength(static_cast<int>(std::lround(a->height)), LOGPIXELSY);
  a->lineSpacing = sysVgdiConvLogLength(static_cast<int>(std::lround(a->lineSpacing)), LOGPIXELSY);
  a->width = sysVgdiConvLogLength(static_cast<int>(std::lround(a->width)), LOGPIXELSX);
  a->charSpacing = sysVgdiConvLogLength(static_cast<int>(std::lround(a->charSpacing)), LOGPIXELSX);
}

bool drawnAsBox(const TextEnvironment& env, double scaledHeight, int environment) {
  if (dbDragOn()) return true;
  if (!environment || dbOnOutputDevice()) return false;
  if (env.boxMode == kTextBoxAlways) return true;
  int32_t pixels = sysVgdiConvDevLength(scaledHeight, LOGPIXELSY);
  return env.boxMode == kTextBoxAuto && pixels >= 0 && pixels < kSmallestGlyphPixels;
}

size_t textBytes(const StrAttr& a) { return a.text && a.textLength ? strnlen(a.text, a.textLength) : 0; }

// A Windows font has no strokes: its text is stroked in the default font.
uint8_t strokeFontOf(uint8_t font) {
  uint8_t type = kRkFontStroke;
  int found = rkfont::fontTypeOf(font, &type);
  return type == kRkFontWindows && found == font ? 0 : font;
}

int drawInStrokeFont(HWND window, Vector position, const StrAttr& attr, int font, int mode, int environment,
                     int exact) {
  bool found = false;
  TextEnvironment env = readTextEnvironment(window, environment, exact, &found);
  if (!found) return 0;
  StrAttr a = attr;
  if (!environment) pixelsToDrawing(&a);
  a.font = font == kItsStrokeFont ? strokeFontOf(a.font) : static_cast<uint8_t>(font);
  double s = env.scale;
  double blockH = 0.0, blockW = 0.0, headroom = 0.0;
  // The font is one strokeFontOf gives or a caller's that is no Windows
  // font of the table (font 0 never counts as one): the measurement would
  // take its stroke road, asked straight.
  rkcalc::strokeTextVolume(env.id, &blockH, &blockW, &headroom, a, static_cast<uint8_t>(mode),
                           environment && !exact ? 1 : 0, exact ? 0 : 1);
  double angle = sysVclcCalcAtan(&a.direction);
  position.x += s * a.hOffset;
  position.y += s * a.vOffset;
  if (environment && drawnAsBox(env, s * a.height, environment)) {
    dbDrawTextBoxOutline(&position, blockH, blockW, angle, a.refPosition, a.height, a.slant, s);
    return 1;
  }
  StrokeSizes sizes{s * a.height, s * a.width, s * a.lineSpacing, s * a.charSpacing,
                    env.smallRatio, env.partRatio, mode == kRkTextNumber};
  StrokePlacement place;
  place.position = position;
  place.angle = angle;
  place.slant = a.slant;
  place.blockHeight = blockH;
  place.blockWidth = blockW;
  place.reference = a.refPosition;
  place.blockShift = sysCalcTextShiftLength(a.height, a.slant, a.refPosition, s, 1);
  place.upperShift = sysCalcTextShiftLength(a.height, a.slant, a.refPosition, s, 6);
  double firstBaseline = std::fmax(0.0, blockH - sizes.height - headroom);
  return drawStrokeLayout(reinterpret_cast<const uint8_t*>(a.text), textBytes(a), a.font, sizes, place,
                          firstBaseline);
}

}  // namespace rktext

RK_API int dbDrawStrokeText(HWND window, Vector position, StrAttr* attr, int mode, int environment, int exact) {
  if (!attr) return 0;
  return rktext::drawInStrokeFont(window, position, *attr, rktext::kItsStrokeFont, mode, environment, exact);
}
