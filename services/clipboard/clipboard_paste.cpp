// Pasting the clipboard into a drawing: native data (a whole drawing file
// added at the point), a metafile picture turned into entities record by
// record, or plain text with the drawing's default text attributes; the
// first format of the mask that the clipboard holds and that pastes.
#include <cstdint>
#include <cstring>
#include <string>

#include "RkDB32/default_styles.h"
#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkDB32/render.h"
#include "RkDB32/undo.h"
#include "RkDocIo.h"
#include "RkFile32/picture_files.h"
#include "RkRtl32.h"
#include "RkSrvc32/clipboard.h"
#include "RkSrvc32/object_server.h"
#include "RkSys32/windows.h"
#include "RkTempFiles.h"
#include "RkTypes.h"
#include "RkWin.h"
#include "RkWinGdi.h"
#include "RkWinUser.h"
#include "clipboard.h"
#include "temp_file.h"

namespace clipb {

namespace {

constexpr uint8_t kKindText = 10;
constexpr uint16_t kLoadAdd = 0x0010;  // load flag 4: added to the drawing
constexpr uint32_t kWriteExclusive = OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE;

// The clipboard opened for one paste; its data locked one block at a time.
class OpenedClipboard {
 public:
  OpenedClipboard() : open_(OpenClipboard(nullptr) != 0) {}
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  ~OpenedClipboard() {
    unlock();
    if (open_) CloseClipboard();
  }
  bool open() const { return open_; }
  bool holds(UINT format) const { return format && IsClipboardFormatAvailable(format); }
  // The data of the format locked (null when it cannot be), with its size.
  void* lock(UINT format, size_t* size) {
    unlock();
    locked_ = GetClipboardData(format);
    void* p = locked_ ? GlobalLock(locked_) : nullptr;
    if (!p) locked_ = nullptr;
    if (size) *size = locked_ ? GlobalSize(locked_) : 0;
    return p;
  }
  void unlock() {
    if (locked_) GlobalUnlock(locked_);
    locked_ = nullptr;
  }

 private:
  bool open_;
  HANDLE locked_ = nullptr;
};

bool writeFile(const char* path, const uint8_t* bytes, uint32_t count) {
  int32_t file = OpenFile32(path, kWriteExclusive);
  if (file == HFILE_ERROR) return false;
  bool ok = _lwrite32(file, bytes, count) == count;
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  return ok;
}

// The reader gives entities of fresh numbers no undo mark: every entity
// the paste added carries its step, so that one undo takes the paste away.
void markAdded(DbCtrl* db, EntRecord* before) {
  if (!db->entities.lastUsed || before == db->entities.lastUsed) return;
  for (EntRecord* e = before ? before->next : db->entities.first; e; e = e->next) {
    if (e->undoCount == 0) sysDbSetUndoFlag(db, e);
    if (e == db->entities.lastUsed) break;
  }
}

int clipbPasteNative(DrawWindowRecord* window, const uint8_t* data, size_t size, const Vector& point) {
  if (size < kNativeHeaderBytes || !sysOleCheckNativeData(data)) return 0;
  uint32_t length = 0;
  std::memcpy(&length, data + kNativeDataSizeOffset, sizeof length);
  if (length > size - kNativeHeaderBytes) return 0;
  DbCtrl* db = sysDbGetCtrlPtrFromWnd(viewKey(window));
  if (!db) return 0;
  // The reader takes a name of its own extension as a native drawing, not a DXF file.
  srvc::TempFile temp("piw");
  if (!temp.reextend("PIW") || !writeFile(temp.path(), data + kNativeHeaderBytes, length)) return 0;
  DocIoInfo info{};
  info.scale = 1.0;
  info.angle = 0.0;
  info.baseX = point.x;
  info.baseY = point.y;
  info.loadFlags = kLoadAdd;
  info.lockHandle = -1;
  sysDbUndoStart(db->id);
  EntRecord* before = db->entities.lastUsed;
  if (!sysFileLoadPicture(db->id, temp.path(), nullptr, nullptr, &info)) return 0;
  markAdded(db, before);
  if (!sysDbRemakeAllDisplayList(db)) return 0;
  sysDbSetStatus(db->id, kDbStatusModified, 1);
  return 1;
}

// 1 pasted; 0 the next format is tried; -1 the paste ends with 0.
int pasteMetafile(DrawWindowRecord* window, const METAFILEPICT& picture, const Vector& point) {
  DrawingId id = tvsDbGetIdFromWnd(viewKey(window));
  if (!id || !sysDbUndoStart(id)) return -1;
  POINT pixel{};
  int32_t width = 0, height = 0;
  if (!tvsWndConvLogToDev(window, &point, &pixel) || !sysClipbGetMetaFileSize(&picture, window, &width, &height)) {
    return -1;
  }
  setPasteAnchor(POINT{pixel.x, pixel.y - height});
  setPasteFactor(window, picture.mm);
  HDC screen = GetDC(nullptr);
  int ran = EnumMetaFile(screen, picture.hMF, clipbMetaRecordToEntity, reinterpret_cast<LPARAM>(window));
  if (screen) ReleaseDC(nullptr, screen);
  return ran ? 1 : 0;
}

int clipbPasteText(DrawWindowRecord* window, const char* text, const Vector& point) {
  DrawingId id = tvsDbGetIdFromWnd(viewKey(window));
  if (!id) return 0;
  Attr attr{};
  AtexParam placement{};
  if (!tvsDbGetDefEntAttr(id, kKindText, &attr) || !tvsDbGetDefStrAttr(id, kKindText, &placement.text)) return 0;
  if (!sysDbUndoStart(id)) return 0;
  placement.refPoint = point;
  placement.text.refPosition = 1;
  return tvsDbPutTextFile(id, text, &placement, &attr) > 0 ? 1 : 0;
}

// The text of the block, cut at its size when it holds no zero.
bool textOf(const char* data, size_t size, std::string& out) {
  if (!data) return false;
  const void* end = std::memchr(data, 0, size);
  out.assign(data, end ? static_cast<const char*>(end) - data : size);
  return true;
}

}  // namespace

}  // namespace clipb

using namespace clipb;

RK_API int sysClipbPasteEntity(DrawWindowRecord* window, const Vector* point, uint8_t mask) {
  if (!point) return 0;
  OpenedClipboard clipboard;
  if (!clipboard.open()) return 0;
  size_t size = 0;
  if ((mask & kClipbPasteNative) && clipboard.holds(nativeFormat())) {
    auto* data = static_cast<const uint8_t*>(clipboard.lock(nativeFormat(), &size));
    if (!data) return 0;
    if (clipbPasteNative(window, data, size, *point)) return 1;
    clipboard.unlock();
  }
  if ((mask & kClipbPasteMetafile) && clipboard.holds(CF_METAFILEPICT)) {
    auto* picture = static_cast<const METAFILEPICT*>(clipboard.lock(CF_METAFILEPICT, &size));
    if (!picture || size < sizeof(METAFILEPICT)) return 0;
    int pasted = pasteMetafile(window, *picture, *point);
    if (pasted != 0) return pasted > 0 ? 1 : 0;
    clipboard.unlock();
  }
  if ((mask & kClipbPasteText) && clipboard.holds(CF_TEXT)) {
    auto* text = static_cast<const char*>(clipboard.lock(CF_TEXT, &size));
    std::string copy;
    if (!textOf(text, size, copy)) return 0;
    return clipbPasteText(window, copy.c_str(), *point);
  }
  return 0;
}
