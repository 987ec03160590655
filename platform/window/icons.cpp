// Icons, cursors and bitmaps from resources: the system ones (IDI_, IDC_,
// OBM_CHECKBOXES) and a module's own, icons and cursors loaded once per
// name; the current cursor shape, which tests read back.
#include <map>
#include <utility>

#include "../gdi/gdi_internal.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// Icons and cursors share one record type in sys().icons, keyed by handle and told apart by a
// flag. A load first looks in the loaded() cache; on a miss it either makes a blank image for a
// system id or decodes the module's resource into a raster, and then registers it. Drawing finds
// the record by handle and copies its pixels to the DC's target. Bitmaps take a separate path
// through gdi and are built anew on each successful load.
constexpr int kIconSide = 32;
constexpr int kCheckBoxSide = 13;
constexpr int kCheckBoxColumns = 4;
constexpr int kCheckBoxRows = 3;

// The map is allocated once and never deleted, so no destructor runs on it at exit.
std::map<std::pair<HMODULE, std::string>, HICON>& loaded() {
  static auto* m = new std::map<std::pair<HMODULE, std::string>, HICON>;
  return *m;
}

HICON makeIcon(std::shared_ptr<gdi::Raster> image, int systemId, bool cursor) {
  uintptr_t handle = newUserHandle();
  sys().icons[handle] = Icon{std::move(image), systemId, cursor};
  return reinterpret_cast<HICON>(handle);
}

HICON loadIcon(HINSTANCE module, const char* name, bool cursor) {
  if (!name) return nullptr;
  // The prefix keeps an icon and a cursor of the same name and module under different keys.
  std::string kindAndName = cursor ? "c" : "i";
  kindAndName += nameKey(name);
  auto key = std::make_pair(static_cast<HMODULE>(module), kindAndName);
  auto it = loaded().find(key);
  // A cached handle counts only while sys().icons still holds it; otherwise the image is loaded
  // again and the new handle replaces the old entry.
  if (it != loaded().end() && sys().icons.count(reinterpret_cast<uintptr_t>(it->second))) return it->second;
  HICON icon = nullptr;
  if (!module) {
    // Without a module only integer ids are accepted; a string name fails without setting the last
    // error.
    if (!IS_INTRESOURCE(name)) return nullptr;
    int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    auto image = std::make_shared<gdi::Raster>(kIconSide, kIconSide, false, RGB(255, 255, 255));
    icon = makeIcon(image, id, cursor);
  } else {
    const std::vector<uint8_t>* bytes = resourceBytes(module, cursor ? RT_CURSOR : RT_ICON, name);
    // A missing resource and one that cannot be decoded end alike in a null image. Nothing is
    // cached then, so the next call tries again.
    std::shared_ptr<gdi::Raster> image = bytes ? rasterFromDib(bytes->data(), bytes->size()) : nullptr;
    if (!image) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    icon = makeIcon(image, 0, cursor);
  }
  loaded()[key] = icon;
  return icon;
}

// The check-box strip: 4 x 3 cells of 13 x 13 pixels, framed boxes.
HBITMAP checkBoxes() {
  HBITMAP bitmap = gdi::makeBitmap(kCheckBoxSide * kCheckBoxColumns, kCheckBoxSide * kCheckBoxRows, false,
                                   RGB(255, 255, 255));
  std::shared_ptr<gdi::Raster> r = gdi::bitmapRaster(bitmap);
  for (int row = 0; row < kCheckBoxRows; ++row) {
    for (int col = 0; col < kCheckBoxColumns; ++col) {
      // Top left pixel of the cell: row 1, column 2 starts at (26, 13).
      int x0 = col * kCheckBoxSide, y0 = row * kCheckBoxSide;
      for (int i = 0; i < kCheckBoxSide; ++i) {
        r->set(x0 + i, y0, RGB(128, 128, 128));
        r->set(x0, y0 + i, RGB(128, 128, 128));
        r->set(x0 + i, y0 + kCheckBoxSide - 1, RGB(192, 192, 192));
        r->set(x0 + kCheckBoxSide - 1, y0 + i, RGB(192, 192, 192));
      }
    }
  }
  return bitmap;
}

}  // namespace

}  // namespace rk::win

using namespace rk::win;
namespace gdi = rk::gdi;

RK_PLAT_API HICON LoadIconA(HINSTANCE module, const char* name) { return loadIcon(module, name, false); }

RK_PLAT_API HCURSOR LoadCursorA(HINSTANCE module, const char* name) { return loadIcon(module, name, true); }

// Only tells whether the handle is known. The record stays, as repeated loads of one name share
// the handle.
RK_PLAT_API BOOL DestroyIcon(HICON icon) { return sys().icons.count(reinterpret_cast<uintptr_t>(icon)) ? TRUE : FALSE; }

RK_PLAT_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  auto it = sys().icons.find(reinterpret_cast<uintptr_t>(icon));
  std::shared_ptr<rk::gdi::Dc> d = rk::gdi::dcOf(dc);
  if (it == sys().icons.end() || !d || !d->target) return FALSE;
  const rk::gdi::Raster& image = *it->second.image;
  for (int j = 0; j < image.height(); ++j) {
    for (int i = 0; i < image.width(); ++i) {
      // Logical to device coordinates: x = 10 with window origin 4 and viewport origin 20 starts
      // at pixel 26.
      int px = x - d->state.windowOrg.x + d->state.viewportOrg.x + i;
      int py = y - d->state.windowOrg.y + d->state.viewportOrg.y + j;
      d->target->set(px, py, image.get(i, j));
    }
  }
  return TRUE;
}

RK_PLAT_API HBITMAP LoadBitmapA(HINSTANCE module, const char* name) {
  if (!name) return nullptr;
  if (!module) {
    // OBM_CHECKBOXES is the one system bitmap; other ids give null without an error code.
    return reinterpret_cast<uintptr_t>(name) == OBM_CHECKBOXES ? checkBoxes() : nullptr;
  }
  const std::vector<uint8_t>* bytes = resourceBytes(module, RT_BITMAP, name);
  std::shared_ptr<rk::gdi::Raster> image = bytes ? rasterFromDib(bytes->data(), bytes->size()) : nullptr;
  if (!image) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The bitmap is made at the decoded size first, then its raster is overwritten with the decoded
  // one.
  HBITMAP bitmap = rk::gdi::makeBitmap(image->width(), image->height(), false, RGB(255, 255, 255));
  *rk::gdi::bitmapRaster(bitmap) = *image;
  return bitmap;
}

// The handle is stored unchecked, so null is accepted and is what GetCursor then returns.
RK_PLAT_API HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = sys().currentCursor;
  sys().currentCursor = cursor;
  return previous;
}

RK_PLAT_API HCURSOR GetCursor(void) { return sys().currentCursor; }

// Returns the count after the change: from 0, hiding gives -1 and showing again gives 0.
RK_PLAT_API int ShowCursor(BOOL show) {
  sys().cursorCount += show ? 1 : -1;
  return sys().cursorCount;
}
