// The preview image of a save: the drawing's extent, a little enlarged,
// rendered into a memory bitmap of a fixed size in dialog units and
// written as a device-independent bitmap without a file header.
#include <algorithm>
#include <cstring>

#include "RkDB32.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/vgdi.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "native_writer.h"
#include "shown_extent.h"

namespace nf {

namespace {

constexpr double kPreviewMargin = 1.1;
constexpr int32_t kPreviewUnitsX = 13;
constexpr int32_t kPreviewUnitsY = 5;
constexpr int32_t kPreviewInset = 8;
constexpr uint8_t kStatusPreviewing = 0x10;

// Switches the drawing's pen display widths and third display switch off
// for the time of the preview.
class PreviewSwitches {
 public:
  PreviewSwitches(DbCtrl* db, DbCtrl* penDb) : db_(db), penDb_(penDb) {
    pen_ = penDb_->environment.penDispWidth.on;
    third_ = db_->environment.display.refNames;
    penDb_->environment.penDispWidth.on = 0;
    db_->environment.display.refNames = 0;
    db_->status |= kStatusPreviewing;
  }
  ~PreviewSwitches() {
    penDb_->environment.penDispWidth.on = pen_;
    db_->environment.display.refNames = third_;
    db_->status = static_cast<uint8_t>(db_->status & ~kStatusPreviewing);
  }
  PreviewSwitches(const PreviewSwitches&) = delete;
  PreviewSwitches& operator=(const PreviewSwitches&) = delete;

 private:
  DbCtrl* db_;
  DbCtrl* penDb_;
  uint8_t pen_, third_;
};

uint32_t colourEntries(const BITMAPINFOHEADER& h) {
  if (h.biSize >= kImageHeaderMinForUsed && h.biClrUsed) return h.biClrUsed;
  if (h.biBitCount > 8) return 0;
  return 1u << h.biBitCount;
}

// The information header field by field, then the colour table.
bool imageHeader(const BITMAPINFO& info, Bytes& b) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  uint32_t colours = colourEntries(h);
  if (h.biSize != sizeof(BITMAPINFOHEADER) || colours > kImageMaxColours) return false;
  b.u32(h.biSize);
  b.u32(static_cast<uint32_t>(h.biWidth));
  b.u32(static_cast<uint32_t>(h.biHeight));
  b.u16(h.biPlanes);
  b.u16(h.biBitCount);
  b.u32(h.biCompression);
  b.u32(h.biSizeImage);
  b.u32(static_cast<uint32_t>(h.biXPelsPerMeter));
  b.u32(static_cast<uint32_t>(h.biYPelsPerMeter));
  b.u32(h.biClrUsed);
  b.u32(h.biClrImportant);
  // The colour table follows the header: blue, green, red and a spare byte each.
  b.raw(reinterpret_cast<const uint8_t*>(&info) + h.biSize, 4u * colours);
  return true;
}

// Every entity in use into the open drawing call. Erased ones would only
// paint background over their neighbours; one that fails to draw is left
// out of the picture rather than failing the save.
void drawEntities(const SaveContext& c, DbCtrl* db) {
  HWND window = reinterpret_cast<HWND>(c.window);
  SelCtrl* sel = sysDbGetSelCtrlPtr(db->id);
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    if (!(e->flags & kEntFlagErased)) sysDbOnlyDrawEnt(window, db, e, sel);
    if (e == db->entities.lastUsed) break;
  }
}

void freeBlock(void* p) {
  if (p) sysKrnlGlobalFreePtr(p);
}

}  // namespace

int64_t sysFileWritePreview(FileWriter& w, SaveContext& c, DbCtrl* db) {
  ShownExtent shown = shownExtent(db->id);
  Vector mn = shown.min, mx = shown.max;
  // A drawing with nothing to show answers an inverted extent: picture the
  // origin instead, as a drawing of one point there would be.
  if (mn.x > mx.x || mn.y > mx.y) mn = mx = Vector{0, 0};
  double hw = (mx.x - mn.x) * kPreviewMargin * 0.5, hh = (mx.y - mn.y) * kPreviewMargin * 0.5;
  if (hw == 0) hw = 1.0;
  if (hh == 0) hh = 1.0;
  double cx = (mn.x + mx.x) / 2, cy = (mn.y + mx.y) / 2;
  double world[4] = {cx - hw, cy - hh, cx + hw, cy + hh};
  LONG units = GetDialogBaseUnits();
  int32_t size[2] = {kPreviewUnitsX * LOWORD(units) - kPreviewInset, kPreviewUnitsY * HIWORD(units) - kPreviewInset};
  DbCtrl* penDb = db;
  if ((db->status & kDbStatusWork) && c.window) {
    DbCtrl* shown = sysDbGetCtrlPtr(c.window->drawingId);
    if (shown) penDb = shown;
  }
  HBITMAP bitmap = nullptr;
  {
    PreviewSwitches switches(db, penDb);
    if (sysVgdiStartGdiCall(kVgdiBitmap, c.window, world, size, &bitmap) != kVgdiOpened) return -1;
    drawEntities(c, db);
    sysVgdiEndGdiCall();
  }
  BITMAPINFO* info = nullptr;
  void* bits = nullptr;
  uint32_t bitBytes = sysVgdiGetDib(c.window, bitmap, 0, &info, &bits);
  sysVgdiDeleteBitmap(bitmap);
  bool ok = bitBytes && info && bits;
  uint32_t start = w.position();
  if (ok) {
    Bytes head;
    ok = imageHeader(*info, head) && w.put(head) && w.put(bits, bitBytes);
  }
  freeBlock(info);
  freeBlock(bits);
  return ok ? static_cast<int64_t>(w.position()) - start : -1;
}

}  // namespace nf
