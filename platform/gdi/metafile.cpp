// Memory metafiles: a metafile DC records what is drawn on it; closing it
// gives the metafile with its standard records, and playing one draws every
// recorded call onto another DC with temporary pens and brushes of the
// recorded state. A metafile made from records plays what they draw. Also
// the walk over the records, their bytes, and the comment escape that
// metafiles keep.
#include <algorithm>
#include <cstring>

#include "gdi_internal.h"

using namespace rk::gdi;
using rk::wintest::GdiOp;

namespace {

// Selects a temporary pen and brush of a recorded call into a DC, with its
// raster operation and fill mode, and puts the DC's own back afterwards.
class PlayState {
 public:
  // A zero rop2 or fillMode in the recorded call counts as not set and plays as R2_COPYPEN or
  // ALTERNATE, whatever the DC had before. The old values stay null or 0 when a step fails, which
  // tells the destructor what it need not put back.
  PlayState(HDC dc, const GdiOp& op) : dc_(dc) {
    pen_ = CreatePenIndirect(&op.pen);
    brush_ = op.brushed ? CreateSolidBrush(op.brush) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    oldPen_ = pen_ ? SelectObject(dc, pen_) : nullptr;
    oldBrush_ = brush_ ? SelectObject(dc, brush_) : nullptr;
    oldRop_ = SetROP2(dc, op.rop2 ? op.rop2 : R2_COPYPEN);
    oldFill_ = SetPolyFillMode(dc, op.fillMode ? op.fillMode : ALTERNATE);
  }
  PlayState(const PlayState&) = delete;
  PlayState& operator=(const PlayState&) = delete;
  ~PlayState() {
    // The DC's own pen and brush go back first, because DeleteObject refuses an object that is
    // still selected and counts an error. The stock NULL_BRUSH may also reach DeleteObject here,
    // which answers TRUE for it and keeps it.
    if (oldPen_) SelectObject(dc_, oldPen_);
    if (oldBrush_) SelectObject(dc_, oldBrush_);
    if (oldRop_) SetROP2(dc_, oldRop_);
    if (oldFill_) SetPolyFillMode(dc_, oldFill_);
    if (pen_) DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
  }
  // False when creating the pen or brush failed, for example through the creation fault switch.
  // The line and shape calls then report failure instead of drawing with the DC's own objects.
  bool ready() const { return pen_ && brush_; }

 private:
  HDC dc_;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
  HGDIOBJ oldPen_ = nullptr;
  HGDIOBJ oldBrush_ = nullptr;
  int oldRop_ = 0;
  int oldFill_ = 0;
};

// A memory DC holding the recorded source pixels of a blit.
class SourceDc {
 public:
  explicit SourceDc(const GdiOp& op) {
    // Created without bits, so the bitmap starts black. It is a colour bitmap even when the
    // recorded source was monochrome.
    bitmap_ = CreateBitmap(op.sourceWidth, op.sourceHeight, 1, 24, nullptr);
    dc_ = CreateCompatibleDC(nullptr);
    if (!bitmap_ || !dc_) return;
    old_ = SelectObject(dc_, bitmap_);
    for (int j = 0; j < op.sourceHeight; ++j) {
      for (int i = 0; i < op.sourceWidth; ++i) {
        // Pixels are stored row by row: with a sourceWidth of 4, pixel (1, 2) is entry 2 * 4 + 1 =
        // 9. An entry of CLR_INVALID is not written and leaves the black of the new bitmap.
        COLORREF c = op.source[static_cast<size_t>(j) * op.sourceWidth + i];
        if (c != CLR_INVALID) SetPixel(dc_, i, j, c);
      }
    }
  }
  SourceDc(const SourceDc&) = delete;
  SourceDc& operator=(const SourceDc&) = delete;
  ~SourceDc() {
    if (old_) SelectObject(dc_, old_);
    if (dc_) DeleteDC(dc_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  // old_ doubles as the success mark: it is set only after both the bitmap and the DC exist and
  // the selection worked, so a half-made source answers null.
  HDC dc() const { return old_ ? dc_ : nullptr; }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Takes points[1] as the right and bottom edge, unlike the blits, where points[1] holds width and
// height.
RECT rectOf(const GdiOp& op) { return {op.points[0].x, op.points[0].y, op.points[1].x, op.points[1].y}; }

// Uses a brush of its own, passed straight to the fill, so nothing is selected into the DC and no
// PlayState is needed. If the region cannot be made, the answer stays FALSE and the brush is still
// deleted.
BOOL playBrushFill(HDC dc, const GdiOp& op) {
  HBRUSH brush = CreateSolidBrush(op.brush);
  if (!brush) return FALSE;
  RECT r = rectOf(op);
  BOOL done = FALSE;
  if (op.kind == GdiOp::Kind::kFillRect) {
    done = FillRect(dc, &r, brush) ? TRUE : FALSE;
  } else if (HRGN region = CreateRectRgnIndirect(&r)) {
    done = FillRgn(dc, region, brush);
    DeleteObject(region);
  }
  DeleteObject(brush);
  return done;
}

// The text goes out with its recorded length, so bytes of zero inside it do not end it. Colour and
// background mode are put back afterwards; an old mode of 0 means there is none to restore.
BOOL playText(HDC dc, const GdiOp& op) {
  COLORREF oldColour = SetTextColor(dc, op.color);
  int oldMode = SetBkMode(dc, op.bkMode ? op.bkMode : OPAQUE);
  BOOL done = TextOutA(dc, op.points[0].x, op.points[0].y, op.data.data(), static_cast<int>(op.data.size()));
  SetTextColor(dc, oldColour);
  if (oldMode) SetBkMode(dc, oldMode);
  return done;
}

BOOL playBlit(HDC dc, const GdiOp& op) {
  // Must outlive the blit below, since the pattern that PatBlt and some raster operations mix in
  // is the brush selected here.
  PlayState state(dc, op);
  const std::vector<POINT>& p = op.points;
  // A pattern blit has no source pixels, so it leaves before SourceDc is built.
  if (op.kind == GdiOp::Kind::kPatBlt) return PatBlt(dc, p[0].x, p[0].y, p[1].x, p[1].y, op.rop);
  SourceDc source(op);
  if (!source.dc()) return FALSE;
  // The source DC holds just the recorded pixels, so reading starts at (0, 0) and not at the
  // position the original source had.
  if (op.kind == GdiOp::Kind::kBitBlt) return BitBlt(dc, p[0].x, p[0].y, p[1].x, p[1].y, source.dc(), 0, 0, op.rop);
  // Here points[3] is the source width and height; points[1] remains the destination size, and the
  // difference between the two gives the stretch.
  return StretchBlt(dc, p[0].x, p[0].y, p[1].x, p[1].y, source.dc(), 0, 0, p[3].x, p[3].y, op.rop);
}

// Answers whether the call could be drawn. Pixels, comments and palette calls answer TRUE whatever
// happens, so they cannot make PlayMetaFile report a failure. Window and map mode calls change the
// DC for the calls that follow, and PlayMetaFile undoes them at the end.
BOOL playOp(HDC dc, const GdiOp& op) {
  const std::vector<POINT>& p = op.points;
  switch (op.kind) {
    case GdiOp::Kind::kPolyline: {
      PlayState state(dc, op);
      return state.ready() && Polyline(dc, p.data(), static_cast<int>(p.size()));
    }
    case GdiOp::Kind::kPolygon: {
      PlayState state(dc, op);
      // counts holds the number of points of each polygon, and the points of all of them follow
      // one another in p.
      return state.ready() && PolyPolygon(dc, p.data(), op.counts.data(), static_cast<int>(op.counts.size()));
    }
    case GdiOp::Kind::kRectangle: {
      PlayState state(dc, op);
      return state.ready() && Rectangle(dc, p[0].x, p[0].y, p[1].x, p[1].y);
    }
    case GdiOp::Kind::kPixel:
      SetPixel(dc, p[0].x, p[0].y, op.color);  // a pixel off the surface is no failure
      return TRUE;
    case GdiOp::Kind::kText: return playText(dc, op);
    case GdiOp::Kind::kFillRect:
    case GdiOp::Kind::kFillRegion: return playBrushFill(dc, op);
    case GdiOp::Kind::kPatBlt:
    case GdiOp::Kind::kBitBlt:
    case GdiOp::Kind::kStretchBlt: return playBlit(dc, op);
    case GdiOp::Kind::kComment:
      Escape(dc, MFCOMMENT, static_cast<int>(op.data.size()), op.data.data(), nullptr);  // kept by metafiles only
      return TRUE;
    case GdiOp::Kind::kWindowOrg: return SetWindowOrgEx(dc, p[0].x, p[0].y, nullptr);
    case GdiOp::Kind::kWindowExt: return SetWindowExtEx(dc, p[0].x, p[0].y, nullptr);
    case GdiOp::Kind::kPalette: return TRUE;
    case GdiOp::Kind::kMapMode: return SetMapMode(dc, p[0].x) != 0;
  }
  return FALSE;
}

}  // namespace

RK_PLAT_API HDC CreateMetaFileA(const char* file) {
  if (file) return nullptr;  // only memory metafiles
  return makeDc(DcType::kMetafile, nullptr, nullptr);
}

RK_PLAT_API HMETAFILE CloseMetaFile(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || d->type != DcType::kMetafile) return nullptr;
  auto metafile = std::make_shared<Metafile>();
  // The recording is copied, so the metafile does not depend on the DC. This counts on a metafile
  // DC holding a recording from its creation on.
  metafile->ops = *d->record;
  metafile->bits = wmfFromOps(metafile->ops);
  HMETAFILE handle = static_cast<HMETAFILE>(insert(metafile));
  // The DC goes only once the metafile has a handle. When insert refuses, the caller gets null and
  // still owns the DC with its recording.
  if (handle) destroyDc(dc);
  return handle;
}

RK_PLAT_API BOOL PlayMetaFile(HDC dc, HMETAFILE metafile) {
  auto m = lookupAs<Metafile>(metafile, Kind::kMetafile);
  if (!dcOf(dc) || !m) return FALSE;
  // Recorded calls may move the window origin and extent or change the map mode, so these are kept
  // here and put back after the last call.
  POINT origin;
  GetWindowOrgEx(dc, &origin);
  SIZE extent;
  GetWindowExtEx(dc, &extent);
  int mode = GetMapMode(dc);
  BOOL all = TRUE;
  // playOp stands first in the condition so that it runs for every call: one failure makes the
  // answer FALSE but does not stop the rest from being drawn.
  for (const GdiOp& op : m->ops) all = playOp(dc, op) && all;
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  SetWindowExtEx(dc, extent.cx, extent.cy, nullptr);
  if (GetMapMode(dc) != mode) SetMapMode(dc, mode);
  return all;
}

// DeleteObject refuses metafiles, so this is the way to free one. An unknown handle or one of
// another kind counts as a refused deletion.
RK_PLAT_API BOOL DeleteMetaFile(HMETAFILE metafile) {
  if (!lookupAs<Metafile>(metafile, Kind::kMetafile)) {
    countError();
    return FALSE;
  }
  eraseObject(metafile);
  return TRUE;
}

RK_PLAT_API BOOL EnumMetaFile(HDC dc, HMETAFILE metafile, MFENUMPROC proc, LPARAM data) {
  auto m = lookupAs<Metafile>(metafile, Kind::kMetafile);
  if (!m || !proc) return FALSE;
  int objects = wmfObjectCount(m->bits);
  // The callback gets a handle table of null entries, with at least one slot so that the pointer
  // is real even when the header names no objects.
  std::vector<HGDIOBJ> table(static_cast<size_t>(std::max(objects, 1)), nullptr);
  std::vector<uint32_t> copy;  // the record, aligned for its 32-bit size field
  bool answered = true;
  bool walked = forEachWmfRecord(m->bits, [&](uint16_t, const uint8_t* record, size_t words) {
    // Rounds the bytes up to whole 32-bit units and adds a spare one: a record of 3 words has 6
    // bytes, giving (6 + 3) / 4 + 1 = 3 units. The buffer is reused for each record, so the
    // callback may not keep the pointer after it returns.
    copy.assign((words * 2 + 3) / 4 + 1, 0);
    std::memcpy(copy.data(), record, words * 2);
    answered = proc(dc, reinterpret_cast<HANDLETABLE*>(table.data()), reinterpret_cast<METARECORD*>(copy.data()),
                    objects, data) != 0;
    return answered;
  });
  // FALSE both when the callback stopped the walk by answering 0 and when a record's size leaves
  // the bytes.
  return walked && answered;
}

RK_PLAT_API UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer) {
  auto m = lookupAs<Metafile>(metafile, Kind::kMetafile);
  if (!m) return 0;
  auto needed = static_cast<UINT>(m->bits.size());
  // With no buffer the call only asks for the size. A buffer that is too small gets nothing, not a
  // part.
  if (!buffer) return needed;
  if (size < needed) return 0;
  std::memcpy(buffer, m->bits.data(), needed);
  return needed;
}

RK_PLAT_API HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bytes) {
  // The header is checked before the bytes are taken over. They are then copied, so the caller may
  // free its buffer, and GetMetaFileBitsEx later gives the same bytes back.
  if (!wmfHeaderValid(bytes, size)) return nullptr;
  auto metafile = std::make_shared<Metafile>();
  metafile->bits.assign(bytes, bytes + size);
  metafile->ops = opsFromWmf(metafile->bits);
  return static_cast<HMETAFILE>(insert(metafile));
}

RK_PLAT_API int Escape(HDC dc, int escape, int count, const char* in, void* out) {
  std::shared_ptr<Dc> d = dcOf(dc);
  // A printer DC hands every escape to the driver, MFCOMMENT included. For the others only a
  // comment on a metafile DC does anything, and an empty one (count 0, in null) is recorded too.
  if (d && d->printer) return printerEscape(dc, escape, count, in, out);
  if (!d || escape != MFCOMMENT || d->type != DcType::kMetafile || count < 0 || (count > 0 && !in)) return 0;
  recordOp(*d, {.kind = GdiOp::Kind::kComment, .data = std::string(in, in + count)});
  return 1;
}
