// The DXF road of a conversion: the source imported twice by the DXF import,
// first as an empty drawing whose header sections go to a scratch native
// file of the run folder, then for real with that header, and saved into the
// destination (or the work file handed on to the data mixer). The
// destination is written only by the last save, so a failed import leaves
// an existing destination as it was. Also the view fit and today's date.
#include <cstdio>

#include "RkDB32/drawings.h"
#include "RkDB32/extbox.h"
#include "RkDXF32/import.h"
#include "RkFile32/drawing_files.h"
#include "RkRtl32.h"
#include "RkSys32/windows.h"
#include "convert_internal.h"
#include "shown_extent.h"

namespace cnv {

namespace {

constexpr uint8_t kLoadCreateOnly = 100;
constexpr uint8_t kLoadWithHeader = 101;
constexpr uint16_t kSaveFlagsFirst = 8;    // conversion mark
constexpr uint16_t kSaveFlagsFinal = 12;   // conversion mark and preview image
constexpr double kFirstAreaMax = 100.0;
constexpr double kSaveBase = 50.0;
constexpr double kFitMargin = 1.15;
constexpr double kPointBoxHalf = 0.5;     // half the side of the unit box around a one-point drawing

DocIoInfo freshLoadInfo() {
  DocIoInfo info{};
  info.scale = 1.0;
  info.lockHandle = -1;
  return info;
}

uint32_t todayStamp() {
  uint16_t year = 0, month = 0, day = 0;
  sysFileGetTodayDate(&year, &month, &day);
  return year * 10000u + month * 100u + day;
}

FilebFileInfo datedFileInfo() {
  FilebFileInfo info{};
  info.created = info.updated = todayStamp();
  return info;
}

DrawingId drawingOf(DrawWindowRecord* window) {
  return window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : 0;
}

DrawingId activeDrawing() { return drawingOf(tvsWndGetActiveWindow()); }

void setSaveArea(DocIoInfo* info, Vector min, Vector max, uint16_t flags) {
  info->minX = min.x;
  info->minY = min.y;
  info->maxX = max.x;
  info->maxY = max.y;
  info->baseX = info->baseY = kSaveBase;
  info->saveFlags = flags;
  info->loadFlags = 0;
}

// The drawing's extent for the view fit and the save. A drawing whose
// entities all lie on one point (one POINT, or several at one place) has
// no extent of its own; it takes the unit box around that point, so that it
// is saved like any other. False only when no entity counts at all.
bool withUnitBox(int found, Vector min, Vector max, Vector* lo, Vector* hi) {
  *lo = min;
  *hi = max;
  if (found) return true;
  if (lo->x != hi->x || lo->y != hi->y) return false;
  *lo = {lo->x - kPointBoxHalf, lo->y - kPointBoxHalf};
  *hi = {hi->x + kPointBoxHalf, hi->y + kPointBoxHalf};
  return true;
}

// The drawing's two extents from one walk: the shown one (hidden layers
// left out) for the view fit and the preview, and the one over every layer
// for the save area.
struct SaveExtents {
  nf::ShownExtent shown;
  int found = 0;
  Vector min{kRkBoxInfinity, kRkBoxInfinity}, max{-kRkBoxInfinity, -kRkBoxInfinity};
};

SaveExtents walkSaveExtents(DrawingId id) {
  SaveExtents e;
  e.shown = {id, 0, e.min, e.max};
  e.found = sysDbGetAreaMinMaxShown(id, 0, 1, &e.min, &e.max, &e.shown.found, &e.shown.min, &e.shown.max);
  return e;
}

// The view of the window fitted to the extent, a margin around it.
int fitViewTo(DrawWindowRecord* window, const nf::ShownExtent& shown) {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (!shown.id || !tvsWndGetViewLogSize(window, &minX, &minY, &maxX, &maxY)) return 0;
  double w = maxX - minX, h = maxY - minY;
  Vector lo{}, hi{};
  if (w <= 0 || h <= 0 || !withUnitBox(shown.found, shown.min, shown.max, &lo, &hi)) return 0;
  double ew = (hi.x - lo.x) * kFitMargin, eh = (hi.y - lo.y) * kFitMargin;
  tvsWndSetViewScale(window, w / h * eh > ew ? h / eh : w / ew);
  tvsWndSetViewLogCenter(window, (lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
  tvsWndRedrawWindow(window);
  return 1;
}

// The scratch native file that carries the first pass's header sections,
// in the run folder.
bool scratchPath(char* out, size_t size) { return runFilePath(kScratchName, out, size); }

// Steps 2 to 6: the empty drawing's header saved to the scratch file.
uint16_t saveEmptyHeader(const char* source, const char* scratch, DxfCvPrm* prm) {
  DocIoInfo info = freshLoadInfo();
  if (!tvsLoadDxfFile(source, &info, kLoadCreateOnly, prm)) return kConvertReadFailed;
  sysDbSetOrgPntFlag(0, 0);
  if (!activeDrawing()) return kConvertWriteFailed;
  setSaveArea(&info, Vector{0, 0}, Vector{kFirstAreaMax, kFirstAreaMax}, kSaveFlagsFirst);
  FilebFileInfo fileInfo = datedFileInfo();
  int saved = tvsFileSavePict(scratch, &fileInfo, &info);
  closeActiveDrawing();
  return saved ? kConvertDone : kConvertWriteFailed;
}

// Step 7: the source imported into a drawing that first takes the scratch
// file's header through the lock handle.
uint16_t importWithHeader(const char* source, const char* scratch, DxfCvPrm* prm) {
  DocIoInfo info = freshLoadInfo();
  info.lockHandle = OpenFile32(scratch, OF_READ);
  if (info.lockHandle == HFILE_ERROR) return kConvertReadFailed;
  int imported = tvsLoadDxfFile(source, &info, kLoadWithHeader, prm);
  // A handle the header read never reached is still open.
  closeFile(info.lockHandle);
  return imported ? kConvertDone : kConvertReadFailed;
}

// The save of the unchanged drawing, its preview taking the shown extent
// already walked. The hand-over ends with the save: a drawing made later
// may take the same id.
int saveKnowing(const nf::ShownExtent& shown, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info) {
  nf::KnownShownExtent known(shown);
  return tvsFileSavePict(path, fileInfo, info);
}

// Steps 8 to 11: the imported drawing saved with its extent and preview.
// Between the view fit and the preview nothing changes the drawing, so its
// entities are walked once for the fit, the save area and the preview.
uint16_t saveImported(const char* destination, int mode) {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DrawingId id = drawingOf(window);
  SaveExtents extents = walkSaveExtents(id);
  const nf::ShownExtent& shown = extents.shown;
  fitViewTo(window, shown);
  sysDbSetOrgPntFlag(0, 0);
  if (!id) return kConvertWriteFailed;
  Vector min{}, max{};
  if (!withUnitBox(extents.found, extents.min, extents.max, &min, &max)) {
    noteCause("the drawing holds no entities to save");
    return kConvertWriteFailed;
  }
  DocIoInfo info = freshLoadInfo();
  setSaveArea(&info, min, max, kSaveFlagsFinal);
  FilebFileInfo fileInfo = datedFileInfo();
  if (mode == kModeDxfToPiw) {
    return saveKnowing(shown, destination, &fileInfo, &info) ? kConvertDone : kConvertWriteFailed;
  }
  char work[kRkPathSize];
  if (!runFilePath(kWorkPiwName, work, sizeof work)) return kConvertWriteFailed;
  int saved = saveKnowing(shown, work, &fileInfo, &info);
  closeActiveDrawing();
  if (!saved) return kConvertWriteFailed;
  uint16_t handed = mixerConvert(work, destination, kMixerFromWork, "");
  if (handed == kConvertDone) deleteFile(work);
  switch (handed) {
    case kConvertDone:
    case kConvertNoMixer:
    case kConvertWrongKind: return handed;
    default: return kConvertWriteFailed;
  }
}

}  // namespace

uint16_t dxfRoad(const char* source, const char* destination, int mode, DxfCvPrm* prm) {
  int32_t probe = OpenFile32(source, OF_READ);
  if (probe == HFILE_ERROR) return kConvertOpenFailed;
  closeFile(probe);
  char scratch[kRkPathSize];
  if (!scratchPath(scratch, sizeof scratch)) return kConvertWriteFailed;
  reportStep("first pass");
  uint16_t result = saveEmptyHeader(source, scratch, prm);
  if (result == kConvertDone) result = importWithHeader(source, scratch, prm);
  deleteFile(scratch);
  // A cancel by signal before the save leaves the destination untouched.
  if (result == kConvertDone && conversionCancelled()) result = kConvertReadFailed;
  if (result != kConvertDone) return result;
  reportStep("save");
  return saveImported(destination, mode);
}

}  // namespace cnv

using namespace cnv;

RK_API int sysFileFitViewToExtents(void) {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DrawingId id = drawingOf(window);
  return id ? fitViewTo(window, nf::walkShownExtent(id)) : 0;
}

RK_API int sysFileGetTodayDate(uint16_t* year, uint16_t* month, uint16_t* day) {
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  int y = utc.wYear, m = utc.wMonth, d = utc.wDay;
  if (utc.wHour + 9 >= 24) ++d;
  // Every fourth year is a leap year, without the rule of the centuries.
  int last = m == 2 && y % 4 == 0 ? 29 : kMonthDays[(m - 1) % 12];
  if (d > last) {
    d = 1;
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  if (year) *year = static_cast<uint16_t>(y - 1900);
  if (month) *month = static_cast<uint16_t>(m);
  if (day) *day = static_cast<uint16_t>(d);
  return 1;
}
