// Small file and drawing steps the conversion roads share: deleting and
// closing files, and closing the drawing a load left in the active window
// (its document, lock and windows).
#include <cstdio>

#include "RkDB32/drawings.h"
#include "RkRtl32.h"
#include "RkSrvc32/document.h"
#include "RkSys32/windows.h"
#include "convert_internal.h"

namespace cnv {

namespace {

constexpr uint32_t kNoLock = 0xFFFFFFFFu;

}  // namespace

void deleteFile(const char* path) {
  if (path && *path && OpenFile32(path, OF_EXIST) != HFILE_ERROR) OpenFile32(path, OF_DELETE);
}

void closeFile(int32_t file) {
  if (file != HFILE_ERROR) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
}

void closeActiveDrawing() {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DrawingId id = window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : 0;
  DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
  if (!db) return;
  sysOleDocumentClose(db->document);
  if (db->lockHandle != kNoLock && db->lockHandle != 0) closeFile(static_cast<int32_t>(db->lockHandle));
  db->lockHandle = kNoLock;
  sysWndDestroyDBWindows(id);
  tvsDbDelete(id);
}

}  // namespace cnv
