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

DrawingId activeDrawing() {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  return window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : 0;
}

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
bool extentOrUnitBox(DrawingId id, uint8_t useLayers, Vector* lo, Vector* hi) {
  *lo = {kRkBoxInfinity, kRkBoxInfinity};
  *hi = {-kRkBoxInfinity, -kRkBoxInfinity};
  if (tvsDbGetAreaMinMax(id, 0, useLayers, 1, lo, hi)) return true;
  if (lo->x != hi->x || lo->y != hi->y) return false;
  *lo = {lo->x - kPointBoxHalf, lo->y - kPointBoxHalf};
  *hi = {hi->x + kPointBoxHalf, hi->y + kPointBoxHalf};
  return true;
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

// Steps 8 to 11: the imported drawing saved with its extent and preview.
uint16_t saveImported(const char* destination, int mode) {
  sysFileFitViewToExtents();
  sysDbSetOrgPntFlag(0, 0);
  DrawingId id = activeDrawing();
  if (!id) return kConvertWriteFailed;
  Vector min{}, max{};
  if (!extentOrUnitBox(id, 0, &min, &max)) {
    noteCause("the drawing holds no entities to save");
    return kConvertWriteFailed;
  }
  DocIoInfo info = freshLoadInfo();
  setSaveArea(&info, min, max, kSaveFlagsFinal);
  FilebFileInfo fileInfo = datedFileInfo();
  if (mode == kModeDxfToPiw) return tvsFileSavePict(destination, &fileInfo, &info) ? kConvertDone : kConvertWriteFailed;
  char work[kRkPathSize];
  if (!runFilePath(kWorkPiwName, work, sizeof work)) return kConvertWriteFailed;
  int saved = tvsFileSavePict(work, &fileInfo, &info);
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
  DrawingId id = window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (!id || !tvsWndGetViewLogSize(window, &minX, &minY, &maxX, &maxY)) return 0;
  double w = maxX - minX, h = maxY - minY;
  Vector lo{}, hi{};
  if (w <= 0 || h <= 0 || !extentOrUnitBox(id, 1, &lo, &hi)) return 0;
  double ew = (hi.x - lo.x) * kFitMargin, eh = (hi.y - lo.y) * kFitMargin;
  tvsWndSetViewScale(window, w / h * eh > ew ? h / eh : w / ew);
  tvsWndSetViewLogCenter(window, (lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
  tvsWndRedrawWindow(window);
  return 1;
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
