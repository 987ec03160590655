// Text on device contexts: measuring, the current face and text output.
// A TrueType font measures and draws its glyphs (truetype.h); a font of
// fixed metrics counts every byte of code page 932 text as one average
// width and paints only the opaque box. Text is recorded on recording and
// metafile DCs; metafile DCs measure nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi_internal.h"
#include "truetype.h"

using namespace rk::gdi;

namespace {

int textLength(const char* text, int length) {
  if (!text) return 0;
  return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

// Width of the longest line and the number of lines of a text.
void measureLines(const char* text, int length, bool singleLine, int* widest, int* lines) {
  *widest = 0;
  *lines = 1;
  int current = 0;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    if (!singleLine && (c == '\n' || c == '\r')) {
      if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
      *widest = std::max(*widest, current);
      current = 0;
      ++*lines;
      continue;
    }
    ++current;
  }
  *widest = std::max(*widest, current);
}

// A DC that can answer text queries.
std::shared_ptr<Dc> measuringDc(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  return d && d->type != DcType::kMetafile ? d : nullptr;
}

std::shared_ptr<const TrueTypeFont> trueTypeOf(const Dc& d) { return fontTrueType(static_cast<HFONT>(d.state.font)); }

// Width of the bytes of a text in the DC's font.
int bytesWidth(const Dc& d, const char* text, int length) {
  if (auto t = trueTypeOf(d)) return textWidth(*t, splitText(*t, text, length));
  return length * fontMetrics(static_cast<HFONT>(d.state.font)).tmAveCharWidth;
}

// Width of the widest line of a text in a TrueType font.
int trueTypeWidest(const Dc& d, const char* text, int length, bool singleLine) {
  int widest = 0, start = 0;
  for (int i = 0; i <= length; ++i) {
    bool end = i == length || (!singleLine && (text[i] == '\n' || text[i] == '\r'));
    if (!end) continue;
    widest = std::max(widest, bytesWidth(d, text + start, i - start));
    if (i < length && text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return widest;
}

// The ABC widths of one character of a TrueType font: the left bearing, the
// inked width and the rest of the advance (so that they add up to it).
ABC trueTypeAbc(const TrueTypeFont& t, UINT code) {
  FT_UInt glyph = glyphOf(t, code);
  int advance = advanceOf(t, glyph);
  useFont(t, false, FT_Vector{0, 0});
  ABC abc{0, static_cast<UINT>(std::max(advance, 0)), 0};
  if (loadGlyph(t, glyph) && t.face->glyph->outline.n_points > 0) {
    FT_BBox box;
    FT_Outline_Get_CBox(&t.face->glyph->outline, &box);
    int left = static_cast<int>(box.xMin >> 6), right = static_cast<int>((box.xMax + 63) >> 6);
    abc = {left, static_cast<UINT>(std::max(right - left, 1)), advance - std::max(right - left, 1) - left};
  }
  FT_Set_Transform(t.face, nullptr, nullptr);
  return abc;
}

// The baseline origin of a TrueType text drawn at a reference point under
// the DC's alignment.
void baselineOrigin(const Dc& d, const TrueTypeFont& t, int width, int x, int y, double* ox, double* oy) {
  POINT p = toDevice(d, x, y);
  double ux = std::cos(t.escapement), uy = -std::sin(t.escapement);  // along the baseline
  double dx = -uy, dy = ux;                                          // downwards across it
  UINT align = d.state.align;
  double down = (align & TA_BASELINE) == TA_BASELINE ? 0.0
                : (align & TA_BOTTOM)                ? -t.metrics.tmDescent
                                                     : t.metrics.tmAscent;
  double along = (align & TA_CENTER) == TA_CENTER ? -width / 2.0 : (align & TA_RIGHT) ? -width : 0.0;
  *ox = p.x + along * ux + down * dx;
  *oy = p.y + along * uy + down * dy;
}

void drawTrueType(Dc& d, const TrueTypeFont& t, int x, int y, const char* text, int length, const RECT* limit,
                  const int* dx) {
  std::vector<TextChar> chars = splitText(t, text, length);
  int width = textWidth(t, chars);
  double ox = 0, oy = 0;
  baselineOrigin(d, t, width, x, y, &ox, &oy);
  if (d.state.bkMode == OPAQUE && t.escapement == 0.0) {
    RECT box{static_cast<LONG>(std::floor(ox)), static_cast<LONG>(std::floor(oy)) - t.metrics.tmAscent,
             static_cast<LONG>(std::floor(ox)) + width, static_cast<LONG>(std::floor(oy)) + t.metrics.tmDescent};
    fillClipped(d, box, d.state.bkColor);
  }
  drawTrueTypeText(d, t, chars, ox, oy, limit, dx);
}

}  // namespace

RK_PLAT_API BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* out) {
  std::shared_ptr<Dc> d = measuringDc(dc);
  if (!d || !out) return FALSE;
  *out = fontMetrics(static_cast<HFONT>(d->state.font));
  return TRUE;
}

RK_PLAT_API BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* out) {
  std::shared_ptr<Dc> d = measuringDc(dc);
  if (!d || !out || length < 0 || (!text && length > 0)) return FALSE;
  TEXTMETRICA tm = fontMetrics(static_cast<HFONT>(d->state.font));
  out->cx = bytesWidth(*d, text, length);
  out->cy = tm.tmHeight;
  return TRUE;
}

RK_PLAT_API int GetTextFaceA(HDC dc, int size, char* out) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return 0;
  LOGFONTA log = fontLog(static_cast<HFONT>(d->state.font));
  int length = static_cast<int>(std::strlen(log.lfFaceName));
  if (!out) return length + 1;
  if (size < 1) return 0;
  lstrcpynA(out, log.lfFaceName, size);
  return static_cast<int>(std::strlen(out));
}

RK_PLAT_API BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* out) {
  std::shared_ptr<Dc> d = measuringDc(dc);
  if (!d || !out || last < first) return FALSE;
  TEXTMETRICA tm = fontMetrics(static_cast<HFONT>(d->state.font));
  if (auto t = trueTypeOf(*d)) {
    for (UINT c = first; c <= last; ++c) out[c - first] = trueTypeAbc(*t, c);
    return TRUE;
  }
  for (UINT c = first; c <= last; ++c) {
    UINT bytes = c > 0xFF ? 2 : 1;
    out[c - first] = {0, bytes * static_cast<UINT>(tm.tmAveCharWidth), 0};
  }
  return TRUE;
}

namespace {

BOOL textOut(HDC dc, int x, int y, const char* text, int length, const RECT* limit, const int* dx) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || length < 0 || (!text && length > 0)) return FALSE;
  if (d->record) {
    recordOp(*d, {.kind = rk::wintest::GdiOp::Kind::kText, .points = {{x, y}},
                  .data = std::string(text ? text : "", static_cast<size_t>(length))});
  }
  if (auto t = trueTypeOf(*d); t && d->target && length > 0) drawTrueType(*d, *t, x, y, text, length, limit, dx);
  return TRUE;
}

}  // namespace

RK_PLAT_API BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  return textOut(dc, x, y, text, length, nullptr, nullptr);
}

RK_PLAT_API BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                             const int* dx) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || length > 0x7FFFFFFFu) return FALSE;
  RECT limit{};
  if (rect) {
    POINT a = toDevice(*d, rect->left, rect->top), b = toDevice(*d, rect->right, rect->bottom);
    limit = {a.x, a.y, b.x, b.y};
  }
  if ((options & ETO_OPAQUE) && rect && d->target) fillClipped(*d, limit, d->state.bkColor);
  bool clipped = (options & ETO_CLIPPED) && rect;
  return textOut(dc, x, y, text, static_cast<int>(length), clipped ? &limit : nullptr, dx);
}

RK_PLAT_API int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !rect) return 0;
  length = textLength(text, length);
  TEXTMETRICA tm = fontMetrics(static_cast<HFONT>(d->state.font));
  int widest = 0, lines = 1;
  measureLines(text ? text : "", length, (format & DT_SINGLELINE) != 0, &widest, &lines);
  int height = lines * tm.tmHeight;
  if (trueTypeOf(*d)) widest = trueTypeWidest(*d, text ? text : "", length, (format & DT_SINGLELINE) != 0);
  else widest *= tm.tmAveCharWidth;
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
  }
  return height;
}
