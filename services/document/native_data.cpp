// The data a server object hands to a container and takes back: native
// data (the 88-byte header and a drawing file of the entities inside the
// object's view; the older 74-byte header is still read), the link data
// (class, document and item names) and the item as text. Every read of a
// block stays inside the bytes the block holds.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/render.h"
#include "RkDocIo.h"
#include "RkFile32/drawing_files.h"
#include "RkFile32/picture_files.h"
#include "RkFileInfo.h"
#include "RkFind32/select.h"
#include "RkFind32/slist.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSrvc32/messages.h"
#include "RkSrvc32/object_server.h"
#include "RkSys32/windows.h"
#include "RkTempFiles.h"
#include "documents.h"
#include "object_server.h"
#include "temp_file.h"

namespace ole {

namespace {

// Compared with its closing zero, so a product field that runs on past this name does not match.
constexpr char kProduct[] = "T-Vorn Larchet";
constexpr char kVersion[] = "3.10";
// Marks the header layout. The product name alone never matches it, because the trailing " V" is
// missing there.
constexpr char kRevisionStart[] = "T-Vorn Larchet V";
constexpr uint32_t kCreateExclusive = OF_CREATE | OF_SHARE_EXCLUSIVE | OF_READWRITE;
constexpr uint32_t kReadExclusive = OF_READ | OF_SHARE_EXCLUSIVE;
constexpr UINT kShared = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE;
constexpr size_t kTextFormatBytes = 520;
constexpr int kClassNameSize = 80;

// The kinds a native copy takes, and those it leaves.
constexpr int kCopiedKinds[] = {2,  1,  3,  4,  5,  6,  9,  7,  10, 11, 41, 20, 19, 16, 14, 18, 17,
                                15, 13, 12, 42, 21, 22, 23, 24, 25, 26, 27, 29, 28, 46, 44, 45};
constexpr int kLeftKinds[] = {30, 48};

void closeHandle(int32_t file) {
  if (file != HFILE_ERROR) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
}

// The offset of the first revision text within the searched bytes, or -1.
long revisionOffset(const uint8_t* data, size_t size) {
  size_t limit = std::min(size, kNativeRevisionSearch);
  size_t n = sizeof kRevisionStart - 1;
  // The sum is tested instead of subtracting from the limit, so a block shorter than the 16-byte
  // text gives no match and the unsigned limit cannot wrap.
  for (size_t at = 0; at + n <= limit; ++at) {
    if (std::memcmp(data + at, kRevisionStart, n) == 0) return static_cast<long>(at);
  }
  return -1;
}

// Copies the bytes out because header fields need not be aligned: the older header has doubles
// from offset 34.
template <class T>
T readAt(const uint8_t* data, size_t offset) {
  T v{};
  std::memcpy(&v, data + offset, sizeof v);
  return v;
}

// The older header's fields into the object.
void takeOldHeader(const uint8_t* data, NativeDataHeader* h) {
  std::memset(h->product, 0, sizeof h->product);
  std::memcpy(h->product, data, kNativeProductSize);
  std::memset(h->version, 0, sizeof h->version);
  std::memcpy(h->version, data + kNativeProductSize, 9);
  // The four doubles lie at 34, 42, 50 and 58. The two 16-bit sizes and the 32-bit data size
  // follow and end at byte 74, which is why the caller refuses smaller blocks.
  for (int i = 0; i < 4; ++i) h->viewRect[i] = readAt<double>(data, 34 + 8 * static_cast<size_t>(i));
  h->viewWidth = readAt<uint16_t>(data, 66);
  h->viewHeight = readAt<uint16_t>(data, 68);
  h->dataSize = readAt<uint32_t>(data, 70);
}

bool writeAll(int32_t file, const uint8_t* bytes, uint32_t count) {
  return _lwrite32(file, bytes, count) == count;
}

// Loads the file part of the block into the document's drawing; false when
// nothing was loaded.
bool loadNative(Document* d, OleServerObject* object, const uint8_t* data, size_t size) {
  // This is the object's own header, so the values read here are the ones showLoaded and later
  // sysOleGetNativeFormat work with.
  NativeDataHeader& h = object->header;
  std::memset(&h, 0, sizeof h);
  // A block of 74 to 87 bytes is accepted by the caller, so the copy stops at its end and the
  // remaining fields stay zero.
  std::memcpy(&h, data, std::min(size, kNativeHeaderBytes));
  // The reader takes a name of its own extension as a native drawing, not a DXF file.
  srvc::TempFile temp("pic");
  if (!temp.reextend("PIW")) return false;
  int32_t file = OpenFile32(temp.path(), kCreateExclusive);
  if (file == HFILE_ERROR) return false;
  size_t start = kNativeHeaderBytes;
  // Only a first match at the expected offset means the 88-byte layout. A match elsewhere, or none
  // (-1), selects the older one, whose file part starts at byte 74.
  if (revisionOffset(data, size) != static_cast<long>(kNativeRevisionAt)) {
    takeOldHeader(data, &h);
    start = kNativeOldHeaderBytes;
  }
  oleWriteNativeText(object);
  // The header's size is believed only as far as the block holds it.
  if (start > size || h.dataSize > size - start || !writeAll(file, data + start, h.dataSize)) {
    closeHandle(file);
    return false;
  }
  // The file was opened for exclusive use, so it has to be closed before the reader opens it by
  // path.
  closeHandle(file);
  DocIoInfo info{};
  info.scale = 1.0;
  info.loadFlags = kLoadIntoDocument;
  info.lockHandle = -1;
  return sysFileLoadPicture(drawingOf(d), temp.path(), nullptr, nullptr, &info) != 0;
}

// A drawing without a window is left as it is; the load still counts as successful.
void showLoaded(Document* d, const OleServerObject* object) {
  DrawingId id = drawingOf(d);
  HWND key = tvsDbGetFirstWindow(id);
  DrawWindowRecord* window = viewWindow(key);
  if (!window) return;
  const NativeDataHeader& h = object->header;
  oleFitWindowToRect(window, h.viewRect, static_cast<int32_t>(h.viewWidth), static_cast<int32_t>(h.viewHeight));
  sysDbRemakeDisplayList(d->dbCtrl, key, 1);
}

// Replaces the drawing's selection list with the entities the zone picks. The kind switches take
// no drawing id, so they are cleared before use and again afterwards, lest settings leak from one
// selection into another.
void selectInside(DrawingId id, const double rect[4]) {
  sysSlistDelSelListAll(id);
  sysSelClearAttr();
  sysSelAttrSetConstMode(0);
  for (int kind : kCopiedKinds) sysSelAttrSetFig(kind, 1);
  for (int kind : kLeftKinds) sysSelAttrSetFig(kind, 0);
  sysSelAttrZone(id, Vector{rect[0], rect[1]}, Vector{rect[2], rect[3]}, 0, 1);
  sysSelClearAttr();
}

// Returns a block holding the header followed by the whole file, or null with everything released.
// A 1000-byte file gives a 1088-byte request and a data size of 1000, which is just what
// loadNative accepts on the way back.
HGLOBAL nativeOfFile(OleServerObject* object, const char* path) {
  int32_t file = OpenFile32(path, kReadExclusive);
  if (file == HFILE_ERROR) return nullptr;
  int32_t end = _llseek32(file, 0, 2);
  // The seek to the end gave the size; without this return to the start the read below would find
  // nothing.
  if (end < 0 || _llseek32(file, 0, 0) != 0) {
    closeHandle(file);
    return nullptr;
  }
  auto size = static_cast<uint32_t>(end);
  HGLOBAL block = GlobalAlloc(kShared, size + kNativeHeaderBytes);
  auto* bytes = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  bool ok = bytes != nullptr;
  if (ok) {
    // Set before the header is copied, so that the block carries the size of this file.
    object->header.dataSize = size;
    std::memcpy(bytes, &object->header, kNativeHeaderBytes);
    ok = size == 0 || _lread32(file, bytes + kNativeHeaderBytes, size) == size;
    GlobalUnlock(block);
  }
  closeHandle(file);
  if (!ok) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  return block;
}

// The block is zero-filled when allocated, so whatever the copied bytes do not cover reads as
// zeros.
HGLOBAL sharedCopy(const char* bytes, size_t count, size_t blockSize) {
  HGLOBAL block = GlobalAlloc(kShared, blockSize);
  char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, bytes, std::min(count, blockSize));
  GlobalUnlock(block);
  return block;
}

}  // namespace

}  // namespace ole

using namespace ole;

// There is no size argument: the caller must supply a block readable through the version field.
RK_API int sysOleCheckNativeData(const void* data) {
  if (!data) return 0;
  auto* bytes = static_cast<const char*>(data);
  return std::memcmp(bytes, kProduct, sizeof kProduct) == 0 &&
                 std::memcmp(bytes + kNativeProductSize, kVersion, sizeof kVersion) == 0
             ? 1
             : 0;
}

RK_API int sysOleSetNativeFormat(OleServerObject* object, HGLOBAL data) {
  if (!object || !data) return 0;
  auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
  if (!bytes) return 0;
  size_t size = GlobalSize(data);
  Document* d = sysOleGetOwnerDocFromSrvrObj(object);
  if (!d || size < kNativeOldHeaderBytes) {
    GlobalUnlock(data);
    return 0;
  }
  // The mark covers the load alone and is cleared on success and failure alike, before the window
  // is fitted.
  d->docFlags |= kDocFlagLoading;
  bool loaded = loadNative(d, object, bytes, size);
  d->docFlags &= static_cast<uint8_t>(~kDocFlagLoading);
  if (loaded) showLoaded(d, object);
  GlobalUnlock(data);
  return loaded ? 1 : 0;
}

RK_API HGLOBAL sysOleGetNativeFormat(OleServerObject* object) {
  double rect[4];
  int32_t width = 0, height = 0;
  if (!object || !oleParseNativeText(object->nativeText, rect, &width, &height)) return nullptr;
  Document* d = sysOleGetOwnerDocFromSrvrObj(object);
  DrawingId id = drawingOf(d);
  if (!id) return nullptr;
  // Must precede the partial save, which is given no list of entities.
  selectInside(id, object->header.viewRect);
  srvc::TempFile temp("tmp");
  if (!temp.reextend("TMP")) return nullptr;
  FilebFileInfo fileInfo{};
  DocIoInfo info{};
  info.scale = 1.0;
  info.lockHandle = -1;
  if (!tvsFileSavePartPict(id, temp.path(), &fileInfo, &info)) return nullptr;
  return nativeOfFile(object, temp.path());
}

RK_API HGLOBAL sysOleGetLinkFormat(OleServerObject* object) {
  if (!object) return nullptr;
  char className[kClassNameSize];
  if (sysMsgLoadStringResource(kMsgClassName, className, sizeof className) <= 0) return nullptr;
  Document* d = sysOleGetOwnerDocFromSrvrObj(object);
  // The bound path comes first, then the host's document name, then a fixed text, so the document
  // part is never empty.
  const char* name = d && d->path[0] ? d->path : d && d->hostDocName[0] ? d->hostDocName : rkSjis("図面");
  std::string link = className;
  link.push_back('\0');
  link += name;
  link.push_back('\0');
  if (object->nativeText[0]) {
    link.append(object->nativeText, strnlen(object->nativeText, sizeof object->nativeText));
    link.push_back('\0');
  }
  // An extra zero ends the list: names A, B and item C give A0B0C00, seven bytes with 0 as the
  // zero byte, and without an item A0B00. The copy therefore goes by the string's size, not by a
  // search for a zero.
  link.push_back('\0');
  return sharedCopy(link.data(), link.size(), link.size());
}

// The block has a fixed 520 bytes whatever the text length; longer text would be cut there.
RK_API HGLOBAL sysOleGetTextFormat(OleServerObject* object) {
  if (!object || !object->nativeText[0]) return nullptr;
  return sharedCopy(object->nativeText, strnlen(object->nativeText, sizeof object->nativeText), kTextFormatBytes);
}
