// The drawing windows of a document: creating and registering them, one per
// saved view in its saved place or one default window, fitting a hidden
// open's view to the area stored in the file, and showing them once the
// drawing is loaded. The kernel owns the windows; the drawing registers them.
#include <algorithm>

#include "RkDB32/drawings.h"
#include "RkDB32/render.h"
#include "RkDB32/settings.h"
#include "RkFile32/picture_files.h"
#include "RkFlBr32.h"
#include "RkOvFl32.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "documents.h"

namespace ole {

namespace {

constexpr int kStateAsSetting = 3;  // maximised or not by the MDIMaximize setting
constexpr int kKindSeparate = 0;

// The drawing information of an older-generation file as its reader fills it.
struct Pi3DrawInfo {
  double baseX, baseY;
  FileReference reference;
};

WndCreateParam defaultPlacement() {
  return {kWndDefault, kWndDefault, kWndDefault, kWndDefault, kStateAsSetting, 1};
}

WndCreateParam placementOf(const SavedViewRecord& view) {
  return {view.x, view.y, view.width, view.height, view.state, kKindSeparate};
}

// A window in the saved place with the saved ratio and centre; false when
// any step fails.
bool windowForView(Document* document, const SavedViewRecord& view) {
  WndCreateParam placement = placementOf(view);
  DrawWindowRecord* window = oleCreateDocWindow(document, false, &placement, false);
  return window && tvsWndSetViewRatio(window, view.ratio) &&
         tvsWndSetViewLogCenter(window, view.centreX, view.centreY);
}

// The file's stored reference data: item 3 of a native file, the drawing
// information of an older-generation one.
bool readReference(const char* path, int32_t file, FileReference* out) {
  if (sysFilebCheckFileExt(path) == kFileKindPi3) {
    Pi3DrawInfo drawInfo{};
    if (!sysPi3FileDrawInfoLoad(file, &drawInfo)) return false;
    *out = drawInfo.reference;
    sysPi3FileDrawInfoDataFree(&drawInfo);
    return true;
  }
  return sysReadReference(file, out) == 1;
}

// Fits the view so that the whole stored area shows: the larger of the two
// ratios, so that neither side is cropped. Nothing here fails the open.
void fitToStoredArea(DrawWindowRecord* window, const char* path, DocIoInfo* info) {
  int32_t file = OpenFile32(path, OF_SHARE_DENY_WRITE);
  if (file == -1) return;
  FileReference ref{};
  if (readReference(path, file, &ref)) {
    info->baseX = ref.baseX;
    info->baseY = ref.baseY;
    info->minX = ref.minX;
    info->minY = ref.minY;
    info->maxX = ref.maxX;
    info->maxY = ref.maxY;
    int32_t width = 0, height = 0;
    if (tvsWndGetViewDevSize(window, &width, &height) && width > 0 && height > 0) {
      double ratio = std::max((ref.maxX - ref.minX) / width, (ref.maxY - ref.minY) / height);
      if (tvsWndSetViewRatio(window, ratio)) {
        tvsWndSetViewLogCenter(window, (ref.minX + ref.maxX) / 2, (ref.minY + ref.maxY) / 2);
      }
    }
  }
  closeFile(file);
}

void titleAndList(DbCtrl* db, DrawWindowRecord* window) {
  oleSetViewTitle(window, db->id);
  sysDbRemakeDisplayList(db, viewKey(window), 1);
}

// Redraws with closed regions, reference names and symbol references shown,
// then puts the drawing's switches back.
void redrawShowingAll(DrawingId id, DrawWindowRecord* window) {
  EnvDisplay saved{};
  bool have = tvsDbGetEnvDisplay(id, &saved);
  if (have) {
    EnvDisplay all = saved;
    all.popin = all.refNames = all.symbRefs = 1;
    tvsDbSetEnvDisplay(id, &all);
  }
  tvsWndRedrawWindow(window);
  if (have) tvsDbSetEnvDisplay(id, &saved);
}

}  // namespace

void ViewRecords::release() {
  if (records) sysKrnlGlobalFreePtr(records);
  records = nullptr;
  count = 0;
}

DrawWindowRecord* oleCreateDocWindow(Document* document, bool titleNow, const WndCreateParam* placement, bool hidden) {
  DrawingId id = drawingOf(document);
  WndCreateParam p = placement ? *placement : defaultPlacement();
  if (hidden) p.state = 0;
  p.kind = titleNow ? 1 : 0;
  DrawWindowRecord* window = tvsWndCreateWindow(id, " ", &p);
  if (!window) return nullptr;
  if (!tvsDbRegistWindow(id, viewKey(window))) {
    tvsWndDestroyWindow(window);
    return nullptr;
  }
  if (titleNow) oleSetViewTitle(window, id);
  return window;
}

bool buildWindows(Document* document, const char* path, DocIoInfo* info, bool hidden, ViewRecords& views) {
  if (!hidden && views.count > 0) {
    for (int i = 0; i < views.count; ++i) {
      if (!windowForView(document, views.records[i])) return false;
    }
    views.release();
    return true;
  }
  views.release();
  DrawWindowRecord* window = oleCreateDocWindow(document, false, nullptr, hidden);
  if (!window) return false;
  if (hidden) fitToStoredArea(window, path, info);
  return true;
}

void showFirstWindow(Document* document, bool show) {
  DbCtrl* db = document->dbCtrl;
  DrawWindowRecord* window = viewWindow(tvsDbGetFirstWindow(db->id));
  if (!window) return;
  if (show) sysWndShowWindow(window, 1);
  titleAndList(db, window);
}

void showAllWindows(Document* document) {
  DbCtrl* db = document->dbCtrl;
  for (HWND key = tvsDbGetFirstWindow(db->id); key; key = tvsDbGetNextWindow(db->id, key)) {
    DrawWindowRecord* window = viewWindow(key);
    sysWndShowWindow(window, 1);
    titleAndList(db, window);
    redrawShowingAll(db->id, window);
  }
}

void closeFile(int32_t file) {
  if (file != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
}

}  // namespace ole
