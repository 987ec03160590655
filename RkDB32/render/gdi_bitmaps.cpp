// Device-level bitmap helpers on a caller's DC, each through temporary
// memory DCs that are deleted before it returns: bitmaps from stored DIBs,
// cleared bitmaps, copies of a device area, plain and stretched drawing,
// and stretched or cut-out copies that replace the given bitmap.
#include "RkDB32/bitmaps.h"
#include "RkDB32/colours.h"

namespace {

// A memory DC compatible with a DC, holding a bitmap, with the DC's
// mapping mode; it puts the memory DC's own bitmap back and deletes it.
class MemoryDc {
 public:
  MemoryDc(HDC like, HBITMAP bitmap) {
    dc_ = CreateCompatibleDC(like);
    if (!dc_) return;
    SetMapMode(dc_, GetMapMode(like));
    old_ = SelectObject(dc_, bitmap);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  ~MemoryDc() { release(); }
  bool ready() const { return dc_ && old_; }
  HDC get() const { return dc_; }
  // Puts the bitmap back and deletes the DC; whether the deletion succeeded.
  bool release() {
    if (!dc_) return false;
    if (old_) SelectObject(dc_, old_);
    bool deleted = DeleteDC(dc_) != 0;
    dc_ = nullptr;
    old_ = nullptr;
    return deleted;
  }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

bool bitmapSize(HBITMAP bitmap, SIZE* out) {
  BITMAP info{};
  if (!GetObjectA(bitmap, sizeof info, &info)) return false;
  *out = {info.bmWidth, info.bmHeight};
  return true;
}

// A device point in the DC's logical units.
POINT logical(HDC dc, POINT p) {
  DPtoLP(dc, &p, 1);
  return p;
}

// A device size in the DC's logical units (the span of its two corners).
SIZE logicalSize(HDC dc, int width, int height) {
  POINT corners[] = {{0, 0}, {width, height}};
  DPtoLP(dc, corners, 2);
  return {corners[1].x - corners[0].x, corners[1].y - corners[0].y};
}

// A new bitmap of the size holding a copy of the given one, made by `copy`
// from the source memory DC into the destination memory DC.
template <typename Copy>
HBITMAP copyBitmap(HDC dc, HBITMAP bitmap, int width, int height, Copy copy) {
  HBITMAP fresh = CreateCompatibleBitmap(dc, width, height);
  if (!fresh) return nullptr;
  bool done = false;
  {
    MemoryDc source(dc, bitmap), target(dc, fresh);
    done = source.ready() && target.ready() && copy(source.get(), target.get());
    done = source.release() && target.release() && done;
  }
  if (!done) {
    DeleteObject(fresh);
    return nullptr;
  }
  DeleteObject(bitmap);
  return fresh;
}

}  // namespace

RK_API HBITMAP sysGdiSetDib(HDC dc, const BITMAPINFO* info, const void* bits) {
  if (!dc || !info) return nullptr;
  return CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
}

RK_API HBITMAP sysGdiCreateBitmap(HDC dc, int width, int height) {
  if (!dc) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  if (!bitmap) return nullptr;
  bool cleared = false;
  {
    MemoryDc memory(dc, bitmap);
    if (memory.ready()) {
      POINT corners[] = {{0, 0}, {width, height}};
      DPtoLP(memory.get(), corners, 2);
      HRGN area = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
      HBRUSH brush = CreateSolidBrush(sysGdiGetBGColor(1));
      cleared = PatBlt(memory.get(), corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                       corners[1].y - corners[0].y, WHITENESS) &&
                area && brush &&
                SelectClipRgn(memory.get(), area) != ERROR && FillRgn(memory.get(), area, brush);
      SelectClipRgn(memory.get(), nullptr);
      if (area) DeleteObject(area);
      if (brush) DeleteObject(brush);
    }
  }
  if (cleared) return bitmap;
  DeleteObject(bitmap);
  return nullptr;
}

RK_API int sysGdiDeleteBitmap(HBITMAP bitmap) { return bitmap && DeleteObject(bitmap) ? 1 : 0; }

RK_API int sysGdiGetImage(HDC dc, HBITMAP target, const POINT* from) {
  SIZE size;
  if (!dc || !from || !bitmapSize(target, &size)) return 0;
  MemoryDc memory(dc, target);
  if (!memory.ready()) return 0;
  SIZE s = logicalSize(dc, size.cx, size.cy);
  POINT at = logical(dc, *from), corner = logical(memory.get(), {0, 0});
  BitBlt(memory.get(), corner.x, corner.y, s.cx, s.cy, dc, at.x, at.y, SRCCOPY);
  return memory.release() ? 1 : 0;
}

RK_API int sysGdiDrawImage(HDC dc, HBITMAP bitmap, const POINT* at, DWORD rop) {
  SIZE size;
  if (!dc || !at || !bitmapSize(bitmap, &size)) return 0;
  MemoryDc memory(dc, bitmap);
  if (!memory.ready()) return 0;
  SIZE s = logicalSize(dc, size.cx, size.cy);
  POINT to = logical(dc, *at), corner = logical(memory.get(), {0, 0});
  BitBlt(dc, to.x, to.y, s.cx, s.cy, memory.get(), corner.x, corner.y, rop);
  return memory.release() ? 1 : 0;
}

RK_API int sysGdiStretchDrawImage(HDC dc, HBITMAP bitmap, const POINT* at, int width, int height, DWORD rop) {
  SIZE size;
  if (!dc || !at || !bitmapSize(bitmap, &size)) return 0;
  MemoryDc memory(dc, bitmap);
  if (!memory.ready()) return 0;
  POINT to = logical(dc, *at), corner = logical(memory.get(), {0, 0});
  SIZE d = logicalSize(dc, width, height), s = logicalSize(memory.get(), size.cx, size.cy);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, to.x, to.y, d.cx, d.cy, memory.get(), corner.x, corner.y, s.cx, s.cy, rop);
  return memory.release() ? 1 : 0;
}

RK_API HBITMAP sysGdiStretchBitmap(HDC dc, HBITMAP bitmap, int width, int height, DWORD rop) {
  SIZE size;
  if (!dc || !bitmapSize(bitmap, &size)) return nullptr;
  return copyBitmap(dc, bitmap, width, height, [&](HDC source, HDC target) {
    POINT from = logical(source, {0, 0}), to = logical(target, {0, 0});
    SIZE s = logicalSize(source, size.cx, size.cy), d = logicalSize(target, width, height);
    SetStretchBltMode(target, COLORONCOLOR);
    return StretchBlt(target, to.x, to.y, d.cx, d.cy, source, from.x, from.y, s.cx, s.cy, rop) != 0;
  });
}

RK_API HBITMAP sysGdiClipBitmap(HDC dc, HBITMAP bitmap, const POINT* from, int width, int height, DWORD rop) {
  SIZE size;
  if (!dc || !from || !bitmapSize(bitmap, &size)) return nullptr;
  return copyBitmap(dc, bitmap, width, height, [&](HDC source, HDC target) {
    POINT at = logical(source, *from), to = logical(target, {0, 0});
    SIZE d = logicalSize(target, width, height);
    return BitBlt(target, to.x, to.y, d.cx, d.cy, source, at.x, at.y, rop) != 0;
  });
}
