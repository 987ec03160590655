// The value text of a rebuilt dimension: the number drawn in the block's
// text (or the measured value the DIMENSION's own text asks for with "<>")
// becomes the placeholder 0x1C "v" of a native value text template, with
// the decimals and the digit grouping it was drawn with; the rest of the
// drawn text (prefix, suffix, signs) stays around it.
#include <cmath>
#include <cstring>
#include <string>

#include "RkDB32/drawings.h"
#include "RkDXF32/import_dims.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "../import_internal.h"

namespace {

using namespace rk::dxfimport;
const char kPlaceholder[] = "\x1Cv";

bool isLead(const char* p) { return rkIsSjisLead(static_cast<unsigned char>(*p)) && p[1] != 0; }

// Bytes of the character at p; a control pair 0x1C and its letter counts as one.
size_t charBytes(const char* p) { return isLead(p) || (p[0] == '\x1C' && p[1] != 0) ? 2 : 1; }

// Whether the comma at p separates the decimals: it is followed by a digit
// run of another length than three and no decimal point follows in the
// number. "46,72" and "R11,4" are decimal commas; "1,234" and "1,234.5"
// group thousands.
bool decimalComma(const char* p) {
  uint8_t extra = 0;
  const char* q = p + 1;
  int digits = 0;
  while (*q && dxfNumberCharClass(q, &extra) == 1) {
    digits++;
    q += 1 + extra;
  }
  if (digits == 0 || digits == 3) return false;
  for (; *q; q += 1 + extra) {
    int c = dxfNumberCharClass(q, &extra);
    if (c == 0 || c == -5) break;
    if (c == -1) return false;
  }
  return true;
}

// A text cut to at most max bytes on a character boundary, never inside a
// control pair. Control bytes and lead bytes left without their second byte
// at the end are dropped too: a reader of the pair would take the
// terminating zero for it and read on past the end. A lead byte followed by
// a byte that cannot end a character stands alone.
std::string cutText(const std::string& s, size_t max) {
  size_t n = 0, loneRun = std::string::npos;
  while (n < s.size()) {
    const char* p = s.c_str() + n;
    size_t step = charBytes(p);
    if (step == 2 && isLead(p) && !rkIsSjisTrail(static_cast<unsigned char>(p[1]))) step = 1;
    if (n + step > max) break;
    bool lone = step == 1 && (p[0] == '\x1C' || rkIsSjisLead(static_cast<unsigned char>(p[0])));
    if (!lone) loneRun = std::string::npos;
    else if (loneRun == std::string::npos) loneRun = n;
    n += step;
  }
  return s.substr(0, loneRun == std::string::npos ? n : loneRun);
}

std::string percentConverted(std::string s) {
  char buf[kDxfMtextResultMax + 1];
  copyCut(buf, sizeof buf, s.c_str());
  uint16_t single = 0, dbl = 0;
  dxfConvertPercentCodes(buf, &single, &dbl);
  return buf;
}

// The number of `text` replaced by the placeholder; the found decimals and
// grouping out. Only when block texts go into the dimension.
void markValueNumber(std::string& text, const DxfCvPrm* prm, int* decimals, uint8_t* grouping) {
  if (prm && prm->inDimTextMode == 0) return;
  char buf[kDxfComposedTextSize + 8];
  copyCut(buf, sizeof buf, text.c_str());
  int found = -1;
  if (dxfMarkNumber(buf, sizeof buf, &found, grouping)) {
    *decimals = found;
    text = buf;
  }
}

// The DIMENSION's own text applied to the one main block text (or, without
// one, standing alone); false when it is not looked at.
bool applyOverrideText(const DxfDimension* dim, const DxfCvPrm* prm, std::string* main, int* decimals,
                       uint8_t* grouping) {
  if ((prm && prm->inUserTextMode == 1) || !dim->text[0]) {
    if (main) markValueNumber(*main, prm, decimals, grouping);
    return false;
  }
  std::string own = dim->text;
  size_t at = own.find("<>");
  bool placeholder = at != std::string::npos;
  std::string prefix = percentConverted(placeholder ? own.substr(0, at) : own);
  std::string suffix = placeholder ? percentConverted(own.substr(at + 2)) : std::string();
  if (!main) return true;
  std::string buf = *main;
  if (!prefix.empty()) {
    if (buf.compare(0, prefix.size(), prefix) != 0) {
      prefix.clear();
      suffix.clear();
    } else {
      buf.erase(0, prefix.size());
      if (!buf.empty()) *main = buf;
    }
  }
  if (!suffix.empty()) {
    size_t s = buf.find(suffix);
    if (s != std::string::npos) {
      suffix = buf.substr(s);
      buf.erase(s);
      if (!buf.empty()) *main = buf;
    }
  }
  if (placeholder && !main->empty()) markValueNumber(*main, prm, decimals, grouping);
  if (placeholder) *main = cutText(prefix + *main + suffix, kDxfComposedTextSize - 1);
  return true;
}

// The text of a dimension without block texts: its own text with "<>" (or
// an empty text) standing for the measured value.
std::string ownTemplate(const DxfDimension* dim, const DxfCvPrm* prm) {
  if (!dim->text[0] || (prm && prm->inUserTextMode == 1)) return kPlaceholder;
  std::string own = dim->text;
  size_t at = own.find("<>");
  if (at == std::string::npos) return percentConverted(own);
  return cutText(percentConverted(own.substr(0, at)) + kPlaceholder + percentConverted(own.substr(at + 2)),
                 kDxfComposedTextSize - 1);
}

bool framedStyle(const DxfDimension* dim) {
  const DxfDimStyle* s = dim->styleName[0] ? dxfFindDimStyle(dim->styleName) : nullptr;
  return (s && s->textGap < 0) || dim->textGapNegative == 255;
}

}  // namespace

RK_API int dxfNumberCharClass(const char* p, uint8_t* extra) {
  uint8_t dummy = 0;
  uint8_t* x = extra ? extra : &dummy;
  *x = 0;
  if (!p || !*p) return 0;
  auto b = static_cast<unsigned char>(p[0]);
  if (isLead(p)) {
    *x = 1;
    unsigned code = b << 8 | static_cast<unsigned char>(p[1]);
    if (code >= 0x824F && code <= 0x8258) return 1;
    switch (code) {
      case 0x8144: return -1;
      case 0x814B: case 0x818B: return -2;
      case 0x8166: case 0x818C: return -3;
      case 0x8168: case 0x818D: return -4;
      case 0x8271: return -5;
      default: return 0;
    }
  }
  if (b >= '0' && b <= '9') return 1;
  switch (b) {
    case '.': return -1;
    case 0xDF: return -2;
    case '\'': return -3;
    case '"': return -4;
    case 'R': return -5;
    case ',': return -11;
    case ' ': return -12;
    default: return 0;
  }
}

RK_API int dxfMarkNumber(char* text, size_t size, int* decimals, uint8_t* grouping) {
  if (!text || size < 3) return 0;
  uint8_t extra = 0;
  char* p = text;
  while (*p && dxfNumberCharClass(p, &extra) != 1) p += 1 + extra;
  if (!*p) return 0;
  char* start = p;
  int found = -1;
  bool angleSeen = false;
  while (*p) {
    int c = dxfNumberCharClass(p, &extra);
    if (c == 0 || c == -5) break;
    if (c == -11 && decimalComma(p)) c = -1;
    if (c == -12) *grouping = 2;
    else if (c == -11) *grouping = 1;
    else if (c == 1) {
      if (found != -1 && !angleSeen) found++;
    } else if (c == -1) {
      found = 0;
    } else {
      angleSeen = true;
    }
    p += 1 + extra;
  }
  std::string before(text, start), after(p);
  size_t room = size - 1;
  if (before.size() + 2 > room) {
    before = cutText(before, room - 2);
    after.clear();
  } else {
    after = cutText(after, room - before.size() - 2);
  }
  std::string out = before + kPlaceholder + after;
  *decimals = found == -1 ? 0 : found;
  std::memcpy(text, out.c_str(), out.size() + 1);
  return 1;
}

RK_API int dxfMoveTextOrigin(Vector point, Vector* out, double height, double width, const double* direction,
                             uint8_t from, uint8_t to, uint8_t vertical) {
  if (!out || from < 1 || from > 9 || to < 1 || to > 9) return 0;
  if (vertical && (to == 3 || to == 5 || to == 6 || to == 9)) return 0;
  int colTo = (to - 1) / 3, colFrom = (from - 1) / 3;
  int rowTo = (to - 1) % 3, rowFrom = (from - 1) % 3;
  double dx = (colTo - colFrom) * width / 2, dy = (rowTo - rowFrom) * height / 2;
  double c = direction ? direction[0] : 1, s = direction ? direction[1] : 0;
  *out = {point.x + dx * c - dy * s, point.y + dx * s + dy * c};
  return 1;
}

RK_API int dxfBuildDimensionText(DrawingId, StrAttr* dimText, uint8_t* decimals, uint8_t* grouping,
                                 DxfDimTextItem* items, int count, const DxfDimension* dim, const DxfCvPrm* prm,
                                 Vector textPoint) {
  if (!dimText || !decimals || !grouping || !dim) return 0;
  *grouping = 0;
  bool framed = framedStyle(dim);
  dimText->slant = dimText->slant * kPi / 180;
  std::string text;
  int found = -1;
  if (count <= 0 || !items) {
    text = ownTemplate(dim, prm);
  } else {
    DxfDimTextItem& first = items[0];
    std::string main = first.attr.text ? first.attr.text : "";
    bool valueMode = !prm || prm->inDimValueMode == 1;
    if (valueMode) applyOverrideText(dim, prm, &main, &found, grouping);
    // Further texts (tolerances, a second line) follow as lines of their own.
    for (int i = 1; i < count && i < kDxfDimTextsMax; i++) {
      if (!items[i].attr.text || !items[i].attr.text[0]) continue;
      if (main.size() + 2 >= kDxfComposedTextSize - 1) break;
      main = cutText(main + "\x1C" "n" + items[i].attr.text, kDxfComposedTextSize - 1);
    }
    text = main;
    dimText->direction = first.attr.direction;
    dimText->height = first.attr.height;
    dimText->width = first.attr.width;
    dimText->lineSpacing = first.attr.lineSpacing;
    dimText->charSpacing = first.attr.charSpacing;
    dimText->font = first.attr.font;
    dimText->bold = first.attr.bold;
    dimText->italic = first.attr.italic;
    dimText->slant = first.attr.slant;
    double divisor = dxfContext()->scaleDivisor > 0 ? dxfContext()->scaleDivisor : 1;
    Vector d{first.position.x - textPoint.x, first.position.y - textPoint.y};
    dimText->hOffset = std::fabs(d.x / divisor) < 1e-6 ? 0 : d.x / divisor;
    dimText->vOffset = std::fabs(d.y / divisor) < 1e-6 ? 0 : d.y / divisor;
  }
  if (found >= 0) *decimals = static_cast<uint8_t>(found > 6 ? 6 : found);
  text = cutText(text, kDxfComposedTextSize - 1);
  if (framed) text = cutText(std::string("\x1C" "a") + text, kDxfComposedTextSize - 3) + "\x1C" "e";
  return dxfSetTextString(dimText, text.c_str()) ? 1 : 0;
}
