// Recording device contexts and the test side of the GDI: printer and
// plotter DCs with the capabilities a test gives (a raster, or a list of the
// drawing calls with their state resolved), reading pixels and recordings
// back, live objects per kind, refused deletions and the creation fault
// switch.
#include "gdi_internal.h"

namespace rk::gdi {

void recordOp(Dc& dc, rk::wintest::GdiOp op) {
  op.pen = penOf(dc);
  op.rop2 = dc.state.rop2;
  op.brushed = brushColour(static_cast<HBRUSH>(dc.state.brush), &op.brush);
  if (!op.brushed) op.brush = 0;
  op.fillMode = dc.state.fillMode;
  op.bkMode = dc.state.bkMode;
  if (op.kind == rk::wintest::GdiOp::Kind::kText) op.color = dc.state.textColor;
  dc.record->push_back(std::move(op));
}

}  // namespace rk::gdi

namespace rk::wintest {

using namespace rk::gdi;

HDC createDeviceDc(const DeviceSetup& setup) {
  if (setup.width < 1 || setup.height < 1 || setup.width > kMaxRasterSide || setup.height > kMaxRasterSide) {
    return nullptr;
  }
  std::shared_ptr<Raster> surface;
  if (!setup.recording) surface = std::make_shared<Raster>(setup.width, setup.height, setup.bitsPixel == 1, RGB(255, 255, 255));
  HDC dc = makeDc(DcType::kDevice, nullptr, surface);
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d) return nullptr;
  d->caps = {setup.width, setup.height, setup.dpiX, setup.dpiY, setup.bitsPixel, setup.numColors, setup.technology,
             setup.palette};
  d->caps.widthMm = setup.widthMm;
  d->caps.heightMm = setup.heightMm;
  d->caps.textCaps = setup.trueType ? TC_RA_ABLE : 0;
  d->caps.noBitBlt = !setup.trueType;
  if (setup.recording) d->record = std::make_shared<Recording>();
  return dc;
}

COLORREF dcPixel(HDC dc, int x, int y) {
  std::shared_ptr<Dc> d = dcOf(dc);
  return d && d->target ? d->target->get(x, y) : CLR_INVALID;
}

std::vector<GdiOp> recordedOps(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  return d && d->record ? *d->record : std::vector<GdiOp>{};
}

void clearRecordedOps(HDC dc) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (d && d->record) d->record->clear();
}

std::vector<GdiOp> metafileOps(HMETAFILE metafile) {
  auto m = lookupAs<Metafile>(metafile, Kind::kMetafile);
  return m ? m->ops : std::vector<GdiOp>{};
}

size_t liveGdiObjects(DWORD objectType) {
  switch (objectType) {
    case OBJ_PEN: return liveObjectsOf(Kind::kPen);
    case OBJ_BRUSH: return liveObjectsOf(Kind::kBrush);
    case OBJ_FONT: return liveObjectsOf(Kind::kFont);
    case OBJ_BITMAP: return liveObjectsOf(Kind::kBitmap);
    case OBJ_REGION: return liveObjectsOf(Kind::kRegion);
    case OBJ_PAL: return liveObjectsOf(Kind::kPalette);
    case OBJ_METAFILE: return liveObjectsOf(Kind::kMetafile);
    case OBJ_DC:
    case OBJ_MEMDC:
    case OBJ_METADC: return liveObjectsOf(Kind::kDc);
    default: return 0;
  }
}

size_t gdiErrors() { return errorCount(); }

void failGdiCreationsAfter(long n) { setFailAfter(n); }

}  // namespace rk::wintest
