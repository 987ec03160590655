// Text on device contexts: measuring, the current face and text output,
// plain and laid out in a rectangle (DrawTextA). A TrueType font measures
// and draws its glyphs (truetype.h); a font of fixed metrics counts every
// byte of code page 932 text as one average width and paints only the
// opaque box. Text is recorded on recording and metafile DCs; metafile DCs
// measure nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gdi_internal.h"
#include "truetype.h"

using namespace rk::gdi;

namespace {

int textLength(const char* text, int length) {
  if (!text) return 0;
  return length < 0 ? static_cast<int>(std::strlen(text)) : length;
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

namespace {

// A piece of a line of DrawTextA between tabs: its bytes and where it
// begins across the line.
struct TextPiece {
  int offset;
  int length;
  int x;
};
struct TextLine {
  std::vector<TextPiece> pieces;
  int width = 0;
};

// The lines of a text (one with DT_SINGLELINE; a line ends at CR LF, CR or
// LF) and, with DT_EXPANDTABS, their pieces at tab stops of eight average
// character widths.
std::vector<TextLine> layoutLines(const Dc& d, const char* text, int length, UINT format) {
  int tab = 8 * fontMetrics(static_cast<HFONT>(d.state.font)).tmAveCharWidth;
  bool singleLine = (format & DT_SINGLELINE) != 0, expandTabs = (format & DT_EXPANDTABS) != 0;
  std::vector<TextLine> lines(1);
  int start = 0, x = 0;
  for (int i = 0; i <= length; ++i) {
    bool end = i == length;
    bool lineEnd = !end && !singleLine && (text[i] == '\n' || text[i] == '\r');
    bool tabStop = !end && expandTabs && text[i] == '\t';  // never a trail byte: those are 0x40 and above
    if (!end && !lineEnd && !tabStop) continue;
    if (i > start) {
      lines.back().pieces.push_back({start, i - start, x});
      x += bytesWidth(d, text + start, i - start);
    }
    if (tabStop && tab > 0) x = (x / tab + 1) * tab;
    lines.back().width = x;
    if (lineEnd) {
      if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
      lines.emplace_back();
      x = 0;
    }
    start = i + 1;
  }
  return lines;
}

}  // namespace

// The text's lines in the rectangle as its format places them (left, centred
// or right; a single line also at the top, centre or bottom), cut at the
// rectangle unless DT_NOCLIP; with DT_CALCRECT only measured.
RK_PLAT_API int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !rect) return 0;
  length = textLength(text, length);
  if (!text) text = "";
  TEXTMETRICA tm = fontMetrics(static_cast<HFONT>(d->state.font));
  std::vector<TextLine> lines = layoutLines(*d, text, length, format);
  int widest = 0;
  for (const TextLine& l : lines) widest = std::max(widest, l.width);
  int height = static_cast<int>(lines.size()) * tm.tmHeight;
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - tm.tmHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - tm.tmHeight;
  }
  POINT a = toDevice(*d, rect->left, rect->top), b = toDevice(*d, rect->right, rect->bottom);
  RECT limit{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : &limit;
  for (const TextLine& l : lines) {
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - l.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - l.width;
    for (const TextPiece& p : l.pieces) textOut(dc, x + p.x, y, text + p.offset, p.length, clip, nullptr);
    y += tm.tmHeight;
  }
  return height;
}
