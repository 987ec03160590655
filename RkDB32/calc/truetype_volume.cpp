// The Windows-font road of text measurement: the text is measured by the
// device font on a window of its drawing, with the paper-scaled height and
// line spacing, through the drawing call of the virtual graphics device.
#include <cmath>
#include <cstring>
#include <string>

#include "RkDB32/calc.h"
#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkDB32/truetype.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "RkPlatform.h"
#include "RkSys32/windows.h"

namespace {

constexpr double kTenthsPerRadian = 57.29577951308232 * 10;
constexpr uint8_t kStyleOn = 2;
constexpr uint8_t kFontFields = kTtfFace | kTtfHeight | kTtfEscapement | kTtfBold | kTtfItalic;

// The window to measure on: the active drawing window when it shows the
// drawing, else the last of the drawing's windows; null for none.
DrawWindowRecord* measuringWindow(DrawingId id) {
  DrawWindowRecord* active = tvsWndGetActiveWindow();
  if (active && active->drawingId == id) return active;
  HWND last = nullptr;
  for (HWND key = tvsDbGetFirstWindow(id); key; key = tvsDbGetNextWindow(id, key)) last = key;
  return reinterpret_cast<DrawWindowRecord*>(last);
}

void clear(double* height, double* width, double* headroom) {
  if (height) *height = 0.0;
  if (width) *width = 0.0;
  if (headroom) *headroom = 0.0;
}

}  // namespace

RK_API double calcTrueTypeTextVolume(DrawingId id, double* height, double* width, double* headroom,
                                     const StrAttr* text, const char* fontName, uint8_t useEnvironment) {
  clear(height, width, headroom);
  if (!height || !width || !text || !fontName) return 0.0;
  double scale = 1.0;
  EnvPScale ps{};
  if (useEnvironment && tvsDbGetEnvPScale(id, &ps)) scale = std::fabs(ps.factor);
  DrawWindowRecord* window = measuringWindow(id);
  if (!window) return 0.0;
  int opened = sysVgdiStartGdiCall(kVgdiView, window, nullptr, nullptr, nullptr) & 0xFFFF;
  if (opened == kVgdiFailed) return 0.0;
  double result = 0.0;
  double lineHeight = scale * text->height;
  if (sysVgdiConvDevLength(lineHeight, LOGPIXELSY) > 0) {
    TtfTextAttr attr{};
    rkSjisCopy(attr.face, sizeof attr.face, fontName);
    attr.height = lineHeight;
    attr.escapement = static_cast<int16_t>(sysVclcCalcAtan(&text->direction) * kTenthsPerRadian);
    attr.italic = text->italic == kStyleOn ? 1 : 0;
    attr.bold = text->bold == kStyleOn ? 1 : 0;
    std::string copy = text->text ? std::string(text->text, strnlen(text->text, text->textLength)) : std::string();
    double h = lineHeight, w = 0.0;
    uint16_t longest = 0;
    if (sysVgdiSetTrueType(&attr, kFontFields)) {
      longest = sysVgdiGetTextVolume(copy.c_str(), scale * text->lineSpacing, &h, &w);
      *height = h;
      *width = w;
    }
    if (opened == kVgdiOpened) result = longest;
  }
  if (opened == kVgdiOpened) sysVgdiEndGdiCall();
  return result;
}
