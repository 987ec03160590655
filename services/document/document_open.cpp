// Opening a file as a document: the untitled document, the file's
// canonical path, its saved views, the windows, the picture load (skipped
// for the conversion's first pass, mode 100; the second pass, mode 101,
// first reads the destination's header through the caller's lock handle),
// binding the path and showing the windows; and the re-open of a record
// whose drawing an object server discarded. Crash-recovery files and work
// documents are opened and made here too.
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkFile32/picture_files.h"
#include "RkFlBr32.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "client_objects.h"
#include "documents.h"

namespace ole {

namespace {

constexpr uint16_t kModeCreateOnly = 100;  // make the document, read nothing
constexpr uint16_t kLoadViews = 0x0001;    // load flag: hand the saved views back
constexpr uint16_t kLoadReload = 0x2000;   // load flag: a re-open of a discarded drawing
constexpr uint16_t kExclamation = 0x30;
constexpr int kExtensionSize = 31;

bool isDxfOrDwg(const char* path) {
  char ext[kExtensionSize];
  if (!sysKrnlGetFileExtName(path, ext, sizeof ext)) return false;
  return lstrcmpiA(ext, "DXF") == 0 || lstrcmpiA(ext, "DWG") == 0;
}

bool hasWildcard(const char* path) { return std::strpbrk(path, "*?") != nullptr; }

// A crash-recovery file: extension "sav" and the program folder as its folder.
bool isSafetyFile(const char* path) {
  char ext[kExtensionSize];
  if (!sysKrnlGetFileExtName(path, ext, sizeof ext) || lstrcmpiA(ext, "sav") != 0) return false;
  char folder[kRkPathSize];
  char program[kRkPathSize];
  if (!sysKrnlRemovePathName(path, folder, sizeof folder) || !sysKrnlGetModulePathName(program, sizeof program)) {
    return false;
  }
  return std::strcmp(folder, program) == 0;
}

// The header of the native destination the caller holds open; the read
// closes the handle, so the record no longer names it.
void readHeaderThroughLock(DrawingId id, DocIoInfo* info) {
  sysFileLoadPictureHeader(id, info->lockHandle);
  info->lockHandle = -1;
}

// The saved views, or for a DXF or DWG source in the second pass the
// destination's header.
void readViewsOrHeader(Document* d, const char* path, DocIoInfo* info, ViewRecords& views) {
  if (isDxfOrDwg(path)) {
    if (info->saveFlags > kModeCreateOnly) readHeaderThroughLock(drawingOf(d), info);
    return;
  }
  if (!oleReadSavedViews(d->dbCtrl, path, info, views)) views.release();
}

// The picture load between the load-in-progress marks.
bool loadPicture(Document* d, const char* path, DocIoInfo* info, bool markReload, ViewRecords& loaded) {
  d->docFlags |= kDocFlagLoading;
  if (markReload) info->loadFlags |= kLoadReload;
  bool ok = info->saveFlags == kModeCreateOnly ||
            sysFileLoadPicture(drawingOf(d), path, &loaded.count, &loaded.records, info);
  d->docFlags &= static_cast<uint8_t>(~kDocFlagLoading);
  return ok;
}

void bindPath(Document* d, const char* canonical) {
  tvsDbRegistName(drawingOf(d), canonical);
  lstrcpynA(d->path, canonical, sizeof d->path);
}

}  // namespace

bool clearModified(Document* d) { return sysDbSetStatus(drawingOf(d), kDbStatusModified, 0) != 0; }

namespace {

// A failed step: the document is discarded (its views released by their holders).
Document* failOpen(Document* d) {
  oleDiscardDocument(d);
  return nullptr;
}

bool failReload(Document* d) {
  oleDiscardDocument(d);
  return false;
}

// Shows the windows of a hidden open: its server object first, then the
// first window titled while it stays hidden.
OleServerObject* showHidden(Document* d) {
  OleServerObject* object = oleNewServerObject(d);
  if (object) showFirstWindow(d, false);
  return object;
}

}  // namespace

Document* sysOleOpenDocument(const char* path, DocIoInfo* info, bool hidden, bool markReload) {
  char canonical[kRkPathSize];
  if (!oleMakeLongPath(path, canonical, sizeof canonical)) return nullptr;
  Document* d = oleCreateDocument(kDocFile);
  if (!d) return nullptr;
  ViewRecords views;
  readViewsOrHeader(d, path, info, views);
  if (!buildWindows(d, path, info, hidden, views)) return failOpen(d);
  ViewRecords loaded;
  if (!loadPicture(d, canonical, info, markReload, loaded)) return failOpen(d);
  bindPath(d, canonical);
  OleServerObject* object = nullptr;
  if (hidden) {
    if (!(object = showHidden(d))) return failOpen(d);
  } else if (loaded.count > 0) {
    showAllWindows(d);
  } else {
    showFirstWindow(d, true);
  }
  loaded.release();
  if (!clearModified(d)) {
    if (object) oleFreeServerObject(object);
    return failOpen(d);
  }
  if (object) attachServerObject(d, object, tvsDbGetFirstWindow(drawingOf(d)));
  sysKrnlSetRibbonAttrDB(drawingOf(d));
  return d;
}

namespace {

// A crash-recovery file as an untitled document: the drawing it holds must
// be saved under a new name.
Document* sysOleSafetyLoadDocument(const char* path, DocIoInfo* info) {
  Document* d = oleCreateDocument(kDocUntitled);
  if (!d) return nullptr;
  ViewRecords views;
  oleReadSavedViews(d->dbCtrl, path, info, views);
  bool withViews = views.count > 0;
  if (!buildWindows(d, path, info, false, views)) return failOpen(d);
  ViewRecords loaded;
  if (!loadPicture(d, path, info, false, loaded)) return failOpen(d);
  if (withViews) {
    showAllWindows(d);
  } else {
    showFirstWindow(d, true);
  }
  loaded.release();
  if (!clearModified(d)) return failOpen(d);
  sysKrnlSetRibbonAttrDB(drawingOf(d));
  return d;
}

}  // namespace

bool sysOleReloadDocument(Document* d, DocIoInfo* info, bool markReload, bool clearServerObjects) {
  if (d->kind != kDocFile || d->dbCtrl || !d->path[0]) return false;
  if (!sysOleNewDocument(d, false, clearServerObjects)) return false;
  d->docFlags |= kDocFlagLoading;
  if (markReload) info->loadFlags |= kLoadReload;
  if (!classNameLoads()) return failReload(d);
  ViewRecords views;
  readViewsOrHeader(d, d->path, info, views);
  if (!buildWindows(d, d->path, info, false, views)) return failReload(d);
  ViewRecords loaded;
  bool ok = sysFileLoadPicture(drawingOf(d), d->path, &loaded.count, &loaded.records, info);
  d->docFlags &= static_cast<uint8_t>(~kDocFlagLoading);
  if (!ok) return failReload(d);
  tvsDbRegistName(drawingOf(d), d->path);
  if (markReload || loaded.count <= 0) {
    showFirstWindow(d, !markReload);
  } else {
    showAllWindows(d);
  }
  loaded.release();
  if (!clearModified(d)) return failReload(d);
  sysKrnlSetRibbonAttrDB(drawingOf(d));
  return true;
}

namespace {

// The record whose drawing an object server discarded, for the same path.
Document* oleFindClosedDocument(const char* path) {
  char canonical[kRkPathSize];
  if (!oleMakeLongPath(path, canonical, sizeof canonical)) return nullptr;
  for (Document* d = firstDocument(); d; d = d->next) {
    if (d->path[0] && std::strcmp(d->path, canonical) == 0 && !d->dbCtrl) return d;
  }
  return nullptr;
}

Document* oleCreateUntitledDocument(bool hidden) {
  Document* d = oleCreateDocument(kDocUntitled);
  if (!d) return nullptr;
  if (!oleCreateDocWindow(d, true, nullptr, hidden) || !clearModified(d)) return failOpen(d);
  return d;
}

// A work document: a work drawing with one window that stays hidden and
// untitled (a failure to make it is ignored), not modified; null on
// failure, the document then discarded.
Document* oleCreateWorkDocument() {
  Document* d = oleCreateDocument(kWorkKind);
  if (!d) return nullptr;
  oleCreateDocWindow(d, false, nullptr, true);
  if (!clearModified(d)) {
    oleDiscardDocument(d);
    return nullptr;
  }
  return d;
}

// True when the file opens read-only with others denied writing.
bool fileOpens(const char* path) {
  int32_t file = OpenFile32(path, OF_SHARE_DENY_WRITE);
  if (file == -1) return false;
  closeFile(file);
  return true;
}

}  // namespace

bool oleMakeLongPath(const char* path, char* out, int size) {
  if (!path || !*path || !out || size < 1 || hasWildcard(path)) return false;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  char folder[kRkPathSize];
  if (!sysKrnlRemovePathName(path, folder, sizeof folder)) return false;
  return sysKrnlMakeFullPathName(folder, found.cFileName, out, size) != 0;
}

bool oleReadSavedViews(DbCtrl* db, const char* path, const DocIoInfo* info, ViewRecords& views) {
  views.release();
  if (!(info->loadFlags & kLoadViews)) return true;
  if (sysFilebCheckFileExt(path) != kFileKindPiw && !isSafetyFile(path)) return false;
  bool ownHandle = info->lockHandle == -1;
  int32_t file = ownHandle ? OpenFile32(path, OF_READ) : info->lockHandle;
  if (file == -1) return false;
  bool ok = sysReadPicInfo(file, db, &views.count, &views.records) != 0;
  if (ownHandle) closeFile(file);
  return ok;
}

}  // namespace ole

using namespace ole;

RK_API int sysOleDocumentCreate(int hidden, const char* path, DocIoInfo* info) {
  if (!path || !*path) return hidden ? 1 : (oleCreateUntitledDocument(false) ? 1 : 0);
  if (!info) return 0;
  if (info->lockHandle == -1 && !fileOpens(path)) {
    if (hidden) return 0;
    sysMsgIdBoxGetAnswer(kMsgDocumentCreatedNew, kMsgCaptionWarning, kExclamation);
    return oleCreateUntitledDocument(false) ? 1 : 0;
  }
  if (Document* closed = oleFindClosedDocument(path)) return sysOleReloadDocument(closed, info, false, true) ? 1 : 0;
  return sysOleOpenDocument(path, info, hidden != 0, false) ? 1 : 0;
}

RK_API int sysOleDocumentSafetyLoad(const char* path, DocIoInfo* info) {
  if (!path || !*path || !info || !fileOpens(path)) return 0;
  return sysOleSafetyLoadDocument(path, info) ? 1 : 0;
}

RK_API DrawingId sysOleWorkDocumentCreate(void) {
  Document* d = oleCreateWorkDocument();
  return d ? drawingOf(d) : 0;
}
