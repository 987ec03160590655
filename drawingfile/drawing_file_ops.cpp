// The drawing-file operations other libraries call by name: opening a file
// as a document (with the drawing keeping its file locked), appending a
// file to a drawing, saving the active drawing through its document, the
// lock test and question, and the parent drawing of a partial save.
#include <cstring>

#include "RkDB32.h"
#include "RkFile32.h"
#include "RkFlBr32.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkOvFl32.h"
#include "RkRtl32.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/messages.h"
#include "RkSys32/windows.h"
#include "drawing_file_state.h"
#include "file_locks.h"
#include "shown_extent.h"

namespace nf {

FileOpsState& fileOps() {
  static FileOpsState s;
  return s;
}

namespace {

constexpr uint16_t kLoadRecovery = 0x0400;
constexpr uint32_t kLockMode = OF_READ | OF_SHARE_DENY_WRITE;
constexpr uint32_t kExistDenyWrite = OF_EXIST | OF_SHARE_DENY_WRITE;
constexpr uint32_t kWriteDenyWrite = OF_WRITE | OF_SHARE_DENY_WRITE;
constexpr uint32_t kAllBoxes = 127;

// The -1 marks that the record holds no handle, which is what tvsFileLoadPict tests before it
// opens one.
void closeLockOf(DocIoInfo* info) {
  closeFile(info->lockHandle);
  info->lockHandle = -1;
}

// Layers count from 1 and the array from 0, so layer 1 is layers[0]. A number outside the range
// counts as not shown.
bool isShown(const DbCtrl* db, uint16_t layer) { return layer >= 1 && layer <= kRkLayerCount && !db->layers[layer - 1].hidden; }

}  // namespace

// Treats the records that follow last, the final record in use before the append; null means the
// drawing was empty, so the walk starts at the first. With append layer 5 a record on layer 2
// moves to 5. With 0 it stays on 2, and layer 2 is made visible if it was hidden.
void applyAppendMode(DbCtrl* db, EntRecord* last) {
  FileOpsState& s = fileOps();
  if (!s.appendMode) return;
  EntRecord* e = last ? last->next : db->entities.first;
  for (; e && db->entities.lastUsed; e = e->next) {
    bool counts = e->kind != kEntSymb && !(e->flags & kEntFlagVirtual) && e->layer != 0;
    if (counts && s.appendLayer >= 1 && s.appendLayer <= static_cast<int>(kRkLayerCount)) e->layer = static_cast<uint16_t>(s.appendLayer);
    // isShown is also false for a layer above the count, so the second test keeps the index inside
    // the array.
    if (counts && !isShown(db, e->layer) && e->layer <= kRkLayerCount) db->layers[e->layer - 1].hidden = 0;
    // Tested after the work, so the last record in use is treated too and nothing beyond it is
    // touched.
    if (e == db->entities.lastUsed) break;
  }
}

void resetAppendMode() {
  fileOps().appendMode = false;
  fileOps().appendLayer = 0;
}

}  // namespace nf

// Opens a file as a document. Flag 1 marks the drawing protected and keeps no lock; otherwise the
// drawing gets a lock of its own, and the answer is 1 only if that lock could be opened.
RK_API int tvsFileLoadPict(const char* path, DocIoInfo* info, int flag) {
  if (!info) return 0;
  bool named = path && path[0];
  if (named && info->lockHandle == -1) {
    info->lockHandle = OpenFile32(path, nf::kLockMode);
    if (info->lockHandle == -1) return 0;
  }
  int opened = 0;
  if (info->loadFlags & nf::kLoadRecovery) {
    // The recovery load runs without the lock, while the ordinary one runs with its handle in
    // info.
    nf::closeLockOf(info);
    opened = sysOleDocumentSafetyLoad(path, info);
  } else {
    opened = sysOleDocumentCreate(0, path, info);
  }
  if (!opened) {
    nf::closeLockOf(info);
    return 0;
  }
  // An untitled drawing has no file to lock: the answer is 0 though it opened.
  DrawingId id = named ? tvsDbGetIdFromFileName(path) : 0;
  nf::closeLockOf(info);
  if (!id) return 0;
  if (flag == 1) return sysDbSetStatus(id, kDbStatusProtected, 1);
  info->lockHandle = OpenFile32(path, nf::kLockMode);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (db && info->lockHandle != -1) {
    // The drawing gives up its earlier lock before taking the new handle. Info keeps the same
    // number, so closing it there would end the drawing's lock.
    nf::releaseLock(db);
    db->lockHandle = static_cast<uint32_t>(info->lockHandle);
  }
  return info->lockHandle != -1 ? 1 : 0;
}

// Holds for the next tvsFileAppendPict only, which clears it on success and failure alike.
RK_API int sysFileSetApendMode(int on, int layer) {
  nf::fileOps().appendMode = on != 0;
  nf::fileOps().appendLayer = layer;
  return on;
}

RK_API int tvsFileAppendPict(DrawingId id, const char* path, DocIoInfo* info) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !path) {
    nf::resetAppendMode();
    return 0;
  }
  // Must be taken before the load, since it marks where the appended records begin.
  EntRecord* last = db->entities.lastUsed;
  int ok = 0;
  switch (sysFilebCheckFileExt(path)) {
    case kFileKindPiw: ok = sysFileLoadPicture(id, path, nullptr, nullptr, info); break;
    case kFileKindPi3: ok = sysPi3FileAppend(id, path, info); break;
    default: break;
  }
  if (!ok) {
    nf::resetAppendMode();
    return 0;
  }
  nf::applyAppendMode(db, last);
  nf::resetAppendMode();
  if (!sysDbRemakeAllDisplayList(db)) return 0;
  sysDbSetStatus(id, kDbStatusModified, 1);
  return 1;
}

RK_API int tvsFileSavePict(const char* path, FilebFileInfo* fileInfo, DocIoInfo* info) {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DbCtrl* db = window ? sysDbGetCtrlPtr(window->drawingId) : nullptr;
  if (!db || !info) return 0;
  double factor = db->environment.pScale.factor;
  // The extent saved is the one at factor 1.0, so the boxes are measured with that factor for a
  // moment. With factor 1.0 already set, the caller's extent stands.
  if (factor != 1.0) {
    nf::forgetShownExtent(db->id);  // its boxes are measured anew
    db->environment.pScale.factor = 1.0;
    sysDbCulcExtBoxCEDimnPont(db, nf::kAllBoxes);
    Vector mn{}, mx{};
    tvsDbGetAreaMinMax(db->id, 0, 0, 1, &mn, &mx);
    info->minX = mn.x, info->minY = mn.y, info->maxX = mx.x, info->maxY = mx.y;
    db->environment.pScale.factor = factor;
    // Measured again so that the boxes fit the restored factor.
    sysDbCulcExtBoxCEDimnPont(db, nf::kAllBoxes);
  }
  // During the save a critical device error comes back as a failed call instead of a system
  // message box.
  SetErrorMode(1);
  int ok = sysOleDocumentSave(db->document, path, fileInfo, info);
  SetErrorMode(0);
  return ok ? 1 : 0;
}

// Answers 0 when the file is not found locked, 1 when it is and unprotectedDrawingOf finds a
// drawing for it, else 2.
RK_API int sysFileLockCheck(const char* path) {
  if (!path || !path[0]) return 0;
  // A failure other than a sharing violation, such as a missing file, is not a lock.
  if (OpenFile32(path, nf::kExistDenyWrite) == -1 && GetLastError() != ERROR_SHARING_VIOLATION) return 0;
  int32_t h = OpenFile32(path, nf::kWriteDenyWrite);
  if (h != -1) {
    nf::closeFile(h);
    return 0;
  }
  return nf::unprotectedDrawingOf(path) ? 1 : 2;
}

// Yes gives 2, No gives 1, and any other answer, such as a box that could not be shown, gives 0.
RK_API int sysFileLockMessage(void) {
  int answer = sysMsgIdBoxGetAnswer(kMsgFileLockedAskReadOnly, kMsgCaptionPlain, MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) return 2;
  return answer == IDNO ? 1 : 0;
}

// The id is stored unchecked and stays until the next call.
RK_API int sysFileSetParrentDb(DrawingId id) {
  nf::fileOps().parent = id;
  return 1;
}

RK_API DrawingId sysFileGetParrentDb(void) { return nf::fileOps().parent; }
