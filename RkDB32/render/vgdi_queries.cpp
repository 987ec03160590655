// Device queries on the open call's DC. A metafile answers none, so the
// queries borrow the frame window's DC, with the current TrueType font
// selected for the text queries.
#include "RkSys32/frame.h"
#include "render/vgdi_context.h"

namespace {

using rkvgdi::vgdi;

// The DC to ask: the call's own, or the frame's borrowed for a metafile.
class QueryDc {
 public:
  explicit QueryDc(bool withFont) {
    if (vgdi().kind != kVgdiMetafile) {
      dc_ = vgdi().dc;
      return;
    }
    frame_ = sysKrnlGetTopWindow();
    dc_ = GetDC(frame_);
    borrowed_ = dc_ != nullptr;
    if (borrowed_ && withFont && vgdi().trueTypeFont) oldFont_ = SelectObject(dc_, vgdi().trueTypeFont);
  }
  QueryDc(const QueryDc&) = delete;
  QueryDc& operator=(const QueryDc&) = delete;
  ~QueryDc() {
    if (!borrowed_) return;
    if (oldFont_) SelectObject(dc_, oldFont_);
    ReleaseDC(frame_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  HWND frame_ = nullptr;
  bool borrowed_ = false;
  HGDIOBJ oldFont_ = nullptr;
};

}  // namespace

RK_API int sysVgdiGetDeviceCaps(int* out, int index) {
  QueryDc dc(false);
  if (!dc.get() || !out) return 0;
  *out = GetDeviceCaps(dc.get(), index);
  return 1;
}

RK_API int sysVgdiGetCharABCWidth(UINT ch, ABC* out) {
  QueryDc dc(true);
  if (!dc.get() || !out) return 0;
  return GetCharABCWidthsA(dc.get(), ch, ch, out) ? 1 : 0;
}

RK_API int sysVgdiGetTextExtentPoint(const char* text, int count, SIZE* out) {
  QueryDc dc(true);
  if (!dc.get() || !out) return 0;
  return GetTextExtentPoint32A(dc.get(), text, count, out) ? 1 : 0;
}

RK_API int sysVgdiGetTextMetrics(TEXTMETRIC* out) {
  QueryDc dc(true);
  if (!dc.get() || !out) return 0;
  return GetTextMetricsA(dc.get(), out) ? 1 : 0;
}
