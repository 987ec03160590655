// TrueType text on the open drawing call: the current font set from a
// record (an unchanged underline alone makes no new font), the remembered
// height and underline, text drawn at a logical point in the pen's text
// colour, and the block of a text measured line by line in logical units.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/colours.h"
#include "RkDB32/truetype.h"
#include "RkPlatform.h"
#include "render/vgdi_context.h"

namespace {

using rkvgdi::vgdi;

constexpr unsigned char kControl = 0x1C;

struct CallFont {
  double height = 0.0;     // of the last record set
  int32_t underline = 0;   // of the last record set
};

CallFont& callFont() {
  static CallFont f;
  return f;
}

// The lines of a text split at the 0x1C 'n' pairs, other pairs dropped.
std::vector<std::string> linesOf(const char* text) {
  std::vector<std::string> lines(1);
  size_t n = std::strlen(text);
  for (size_t i = 0; i < n; ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b == kControl) {
      if (i + 1 < n && text[i + 1] == 'n') lines.emplace_back();
      ++i;  // the pair's letter (nothing after a trailing 0x1C)
      continue;
    }
    lines.back() += text[i];
    if (rkIsSjisLead(b) && i + 1 < n && rkIsSjisTrail(static_cast<unsigned char>(text[i + 1]))) {
      lines.back() += text[++i];
    }
  }
  return lines;
}

}  // namespace

RK_API int sysVgdiSetTrueType(const TtfTextAttr* attr, uint8_t mask) {
  if (!attr || !vgdi().open) return 0;
  CallFont& f = callFont();
  if (mask == kTtfUnderline && attr->underline == f.underline) return 1;
  f.underline = attr->underline;
  f.height = attr->height;
  return sysTtfCreateFont(vgdi().dc, attr, mask) ? 1 : 0;
}

RK_API int sysVgdiResetTrueType(void) {
  HFONT font = vgdi().trueTypeFont;
  if (!font) return 0;
  HDC dc = vgdi().dc;
  if (dc && GetCurrentObject(dc, OBJ_FONT) == font) SelectObject(dc, GetStockObject(SYSTEM_FONT));
  vgdi().trueTypeFont = nullptr;
  return DeleteObject(font) ? 1 : 0;
}

RK_API int sysVgdiDrawTrueType(const Vector* at, const char* text) {
  if (!at || !text || !vgdi().open) return 0;
  CallFont& f = callFont();
  if (sysVgdiConvDevLength(f.height, LOGPIXELSY) < 1) return 0;
  TtfTextAttr attr{};
  attr.height = f.height;
  if (!sysTtfCreateFont(vgdi().dc, &attr, kTtfHeight)) return 0;
  POINT device{};
  if (!sysVgdiConvCoord(at, &device)) return 0;
  sysGdiSetTextColor(vgdi().dc);
  return sysTtfDrawText(vgdi().dc, &device, text);
}

RK_API uint16_t sysVgdiGetTextVolume(const char* text, double lineGap, double* height, double* width) {
  if (!text || !height || !width) return 0;
  try {
    std::vector<std::string> lines = linesOf(text);
    double widest = 0.0;
    size_t longest = 0;
    for (const std::string& line : lines) {
      SIZE size{};
      if (!sysTtfGetTextVolume(vgdi().dc, line.c_str(), &size)) return 0;
      widest = std::max(widest, sysVgdiConvLogLength(size.cx, LOGPIXELSX));
      longest = std::max(longest, line.size());
    }
    size_t n = lines.size();
    if (n > 1) *height = (*height + lineGap) * static_cast<double>(n) - lineGap;
    *width = widest;
    return static_cast<uint16_t>(std::min<size_t>(longest, 0xFFFF));
  } catch (...) {
    return 0;
  }
}
