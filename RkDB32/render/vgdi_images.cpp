// Bitmaps and metafiles on the open drawing call, placed in drawing units
// through its mapping, and the DIB exchange on a drawing window's DC.
#include <cstdlib>

#include "RkDB32/bitmaps.h"
#include "RkDB32/colours.h"
#include "RkSys32/windows.h"
#include "render/vgdi_context.h"

using rkvgdi::vgdi;

namespace {

// A drawing window's DC for the time of one call.
class WindowDc {
 public:
  // A null window, or one without a platform window, leaves the DC null, so callers test get()
  // before using it.
  explicit WindowDc(DrawWindowRecord* window) : hwnd_(window ? sysWndConvTvsToWin(window) : nullptr) {
    dc_ = hwnd_ ? GetDC(hwnd_) : nullptr;
  }
  // A copy would release the same DC a second time.
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_ = nullptr;
};

// False for a null point or one that cannot be converted; the callers then return before they read
// the device point or use the DC.
bool device(const Vector* logical, POINT* out) { return logical && sysVgdiConvCoord(logical, out); }

}  // namespace

RK_API int sysVgdiGetImage(HBITMAP bitmap, const Vector* at) {
  POINT p;
  return device(at, &p) ? sysGdiGetImage(vgdi().dc, bitmap, &p) : 0;
}

RK_API int sysVgdiDrawImage(HBITMAP bitmap, const Vector* at, DWORD rop) {
  POINT p;
  return device(at, &p) ? sysGdiDrawImage(vgdi().dc, bitmap, &p, rop) : 0;
}

// The first point is passed on as the position and the second only gives the size. Device corners
// (100,200) and (40,260) give 60 by 60 placed at (100,200).
RK_API int sysVgdiStretchDrawImage(HBITMAP bitmap, const Vector* p1, const Vector* p2, DWORD rop) {
  POINT d1, d2;
  if (!device(p1, &d1) || !device(p2, &d2)) return 0;
  return sysGdiStretchDrawImage(vgdi().dc, bitmap, &d1, std::abs(d2.x - d1.x), std::abs(d2.y - d1.y), rop);
}

// Converts the origin and the far corner and takes their distance, so the mapping's offsets cancel
// out. On a memory bitmap with 0.5 units per pixel, a width of 100 becomes 200 pixels.
RK_API HBITMAP sysVgdiStretchBitmap(HBITMAP bitmap, double width, double height, DWORD rop) {
  Vector origin{0.0, 0.0}, far{width, height};
  POINT d1, d2;
  if (!device(&origin, &d1) || !device(&far, &d2)) return nullptr;
  return sysGdiStretchBitmap(vgdi().dc, bitmap, std::abs(d2.x - d1.x), std::abs(d2.y - d1.y), rop);
}

RK_API int sysVgdiPlayMetaFile(HMETAFILE metafile) { return vgdi().dc && PlayMetaFile(vgdi().dc, metafile) ? 1 : 0; }
RK_API int sysVgdiDeleteMetaFile(HMETAFILE metafile) { return metafile && DeleteMetaFile(metafile) ? 1 : 0; }
RK_API int sysVgdiDeleteBitmap(HBITMAP bitmap) { return sysGdiDeleteBitmap(bitmap); }

RK_API HBITMAP sysVgdiSetDib(DrawWindowRecord* window, const BITMAPINFO* info, const void* bits) {
  WindowDc dc(window);
  return dc.get() ? sysGdiSetDib(dc.get(), info, bits) : nullptr;
}

RK_API uint32_t sysVgdiGetDib(DrawWindowRecord* window, HBITMAP bitmap, int mode, BITMAPINFO** info, void** bits) {
  WindowDc dc(window);
  if (!dc.get()) return 0;
  // The palette is selected before the bits are read and restored while the DC is still held; the
  // DC is released only on return.
  sysGdiSelectPalette(dc.get());
  uint32_t size = sysGdiGetDib(dc.get(), bitmap, mode, info, bits);
  sysGdiRestorePalette(dc.get());
  return size;
}
