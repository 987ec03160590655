// Text on device contexts with the fixed font metrics: measuring (every
// byte of code page 932 text is one average width), the current face, and
// text output, which paints only the opaque box (glyphs are not rastered)
// and is recorded on recording and metafile DCs. Metafile DCs measure
// nothing.
#include <algorithm>
#include <cstring>

#include "gdi_internal.h"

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
  out->cx = length * tm.tmAveCharWidth;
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
  for (UINT c = first; c <= last; ++c) {
    UINT bytes = c > 0xFF ? 2 : 1;
    out[c - first] = {0, bytes * static_cast<UINT>(tm.tmAveCharWidth), 0};
  }
  return TRUE;
}

RK_PLAT_API BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || length < 0 || (!text && length > 0)) return FALSE;
  if (d->record) {
    recordOp(*d, {.kind = rk::wintest::GdiOp::Kind::kText, .points = {{x, y}},
                  .data = std::string(text ? text : "", static_cast<size_t>(length))});
  }
  return TRUE;
}

RK_PLAT_API BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                             const int*) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return FALSE;
  if ((options & ETO_OPAQUE) && rect && d->target) {
    POINT a{rect->left - d->state.windowOrg.x + d->state.viewportOrg.x,
            rect->top - d->state.windowOrg.y + d->state.viewportOrg.y};
    RECT r{a.x, a.y, a.x + (rect->right - rect->left), a.y + (rect->bottom - rect->top)};
    fillClipped(*d, r, d->state.bkColor);
  }
  return TextOutA(dc, x, y, text, static_cast<int>(length));
}

RK_PLAT_API int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !rect) return 0;
  length = textLength(text, length);
  TEXTMETRICA tm = fontMetrics(static_cast<HFONT>(d->state.font));
  int widest = 0, lines = 1;
  measureLines(text ? text : "", length, (format & DT_SINGLELINE) != 0, &widest, &lines);
  int height = lines * tm.tmHeight;
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest * tm.tmAveCharWidth;
    rect->bottom = rect->top + height;
  }
  return height;
}
