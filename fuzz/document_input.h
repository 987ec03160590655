// Shared by the fuzz targets that feed an open document: the engine started
// as the launcher starts it up to the document manager and the clipboard
// formats, one untitled document with its shown window, and the release of
// every entity an input added.
#pragma once

#include <cstdlib>

#include "RkDB32.h"
#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "RkWinUser.h"

namespace rkfuzz {

// The drawing of the one document; aborts when any start-up step fails.
inline DrawingId startWithDocument() {
  rk::setBoxResponder([](const rk::ShownBox&) { return IDOK; });
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  HWND frame = sysKrnlCreateFrameWindow(0);
  if (!frame || sysKrnlInitLibraryTable() != 1) std::abort();
  if (!sysGdiGraphicInitialize(frame) || !sysClipbInit() || !sysFilebInitialize() || !sysOleInitialize(nullptr)) {
    std::abort();
  }
  DocIoInfo info{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
  if (sysOleDocumentCreate(0, "", &info) != 1) std::abort();
  DrawingId id = sysDbGetFirstID();
  if (!id || !sysDbGetCtrlPtr(id)->document || !tvsDbGetFirstWindow(id)) std::abort();
  return id;
}

inline void releaseAllEntities(DrawingId id) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) std::abort();
  while (db->entities.lastUsed) {
    if (!sysDbGarbageEnt(db, db->entities.lastUsed)) std::abort();
  }
}

}  // namespace rkfuzz
