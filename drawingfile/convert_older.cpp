// The older generation's own road of a .PI3 drawing into a .PIW: its base
// point, information and properties read through the older-generation
// library, the drawing loaded as a document and saved with its extent. The
// records that library fills are its own; the layouts below are the ones
// our stand-in of it agrees to.
#include <algorithm>
#include <cstring>

#include "RkDB32/extbox.h"
#include "RkDB32/drawings.h"
#include "RkFile32/drawing_files.h"
#include "RkOvFl32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "convert_internal.h"
#include "older_records.h"

namespace cnv {

namespace {

constexpr uint16_t kOldSpecLoadFlags = 0xC007;
constexpr uint16_t kSaveFlagsFinal = 12;
constexpr uint32_t kZeroed = 66;
constexpr size_t kEmptyPropTable = 255;
constexpr int kInfoTextCount = nf::kPi3InfoTextCount;
using nf::Pi3FileInfo;
using nf::Pi3PropList;

struct Pi3DrawInfo {
  double baseX = 0;
  double baseY = 0;
};

// Copies one information text into a field of kRkFileInfoTextSize bytes. A null text gives an
// empty field. The length is limited to the field size less one, which leaves room for the closing
// zero, and to the text's own terminator, so a source text must be zero-terminated even though its
// length is given.
void copyInfoText(char* to, const char* from, uint16_t length) {
  size_t n = from ? std::min<size_t>(length, kRkFileInfoTextSize - 1) : 0;
  n = from ? rkSjisCutLength(from, std::min(n, std::strlen(from)), n) : 0;
  if (n) std::memcpy(to, from, n);
  to[n] = 0;
}

// A file whose information cannot be loaded is no failure: the record keeps the defaults its
// caller has just set.
void takeFileInfo(int32_t file, FilebFileInfo* record) {
  Pi3FileInfo info;
  if (!sysPi3FileInfoLoad(file, &info)) return;
  record->created = info.created;
  record->updated = info.updated;
  // The order must match that of the library's texts: text 0 is the project name, text 3 the
  // password.
  char* fields[kInfoTextCount] = {record->projectName, record->drawingName, record->comment, record->password};
  for (int i = 0; i < kInfoTextCount; ++i) copyInfoText(fields[i], info.texts[i], info.lengths[i]);
  sysPi3FileInfoDataFree(&info);
}

// False only when the property table cannot be allocated.
bool takeProperties(int32_t file, FilebFileInfo* record) {
  Pi3PropList list;
  // No property information also counts as success; the record's table stays null and
  // sysFileConvertPi3OldSpec supplies an empty one.
  if (!sysPi3FilePropInfoLoad(file, &list)) return true;
  bool ok = true;
  if (list.count > 0 && list.records) {
    // One record more than the count: 3 properties take 4 records, and the copy loop never writes
    // the last.
    size_t bytes = (list.count + 1u) * sizeof(PropDataRec);
    auto* table = static_cast<PropDataRec*>(sysKrnlGlobalAllocPtr(kZeroed, bytes));
    if (table) {
      for (uint16_t i = 0; i < list.count; ++i) {
        std::memcpy(table[i].name, list.records[i].name, kRkPropNameSize);
        std::memcpy(table[i].value, list.records[i].value, kRkPropValueSize);
        // The copies take the full field width, so a value that fills its field would otherwise
        // have no terminator.
        table[i].name[kRkPropNameSize - 1] = table[i].value[kRkPropValueSize - 1] = 0;
      }
      // The record owns the table from here on, until releaseProperties frees it.
      record->props = table;
      record->propCount = list.count;
    }
    // A failed allocation does not return at once, because the library's list must still be freed
    // below.
    ok = table != nullptr;
  }
  sysPi3FilePropInfoDataFree(&list);
  return ok;
}

void releaseProperties(FilebFileInfo* record) {
  if (record->props) sysKrnlGlobalFreePtr(record->props);
  record->props = nullptr;
  record->propCount = 0;
}

// The base point of the drawing information; 0 or 2 when it cannot be had.
uint16_t readBasePoint(const char* source, DocIoInfo* info) {
  int32_t file = OpenFile32(source, OF_READ);
  if (file == HFILE_ERROR) return kConvertOpenFailed;
  Pi3DrawInfo drawInfo;
  int read = sysPi3FileDrawInfoLoad(file, &drawInfo);
  if (read) {
    info->baseX = drawInfo.baseX;
    info->baseY = drawInfo.baseY;
    sysPi3FileDrawInfoDataFree(&drawInfo);
  }
  closeFile(file);
  return read ? kConvertDone : kConvertReadFailed;
}

uint16_t loadAndSave(const char* source, const char* destination, FilebFileInfo* fileInfo, DocIoInfo* info) {
  info->loadFlags = kOldSpecLoadFlags;
  // The load flags lack the recovery bit 0x0400, so tvsFileLoadPict takes its ordinary road and
  // holds the file locked while loading.
  if (!tvsFileLoadPict(source, info, 0)) return kConvertReadFailed;
  sysFileFitViewToExtents();
  // tvsFileSavePict also works on the active window, so the drawing measured here is the one it
  // saves.
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DrawingId id = window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : 0;
  if (!id) return kConvertWriteFailed;
  Vector min{}, max{};
  // The extent is asked for a second time with another second argument before the pair is given up
  // as a failed write.
  if (!tvsDbGetAreaMinMax(id, 0, 0, 1, &min, &max) && !tvsDbGetAreaMinMax(id, 1, 0, 1, &min, &max)) {
    return kConvertWriteFailed;
  }
  // tvsFileSavePict replaces these four values when the drawing's scale factor is not 1.0.
  info->minX = min.x;
  info->minY = min.y;
  info->maxX = max.x;
  info->maxY = max.y;
  info->loadFlags = 0;
  info->saveFlags = kSaveFlagsFinal;
  fileInfo->revision[0] = 0;
  return tvsFileSavePict(destination, fileInfo, info) ? kConvertDone : kConvertWriteFailed;
}

}  // namespace

}  // namespace cnv

using namespace cnv;

// Answers 0 for a null argument, a file that does not open or a property table that cannot be
// allocated. The record is reset without freeing a table it already points to, so the caller must
// release that first.
RK_API int sysFileReadConvertInfo(const char* source, FilebFileInfo* record) {
  if (!source || !record) return 0;
  *record = FilebFileInfo{};
  int32_t file = OpenFile32(source, OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return 0;
  takeFileInfo(file, record);
  // Reading the file information may have moved the file position; the property load starts from
  // the beginning again.
  _llseek32(file, 0, 0);
  bool ok = takeProperties(file, record);
  closeFile(file);
  return ok ? 1 : 0;
}

RK_API uint16_t sysFileConvertPi3OldSpec(const char* source, const char* destination) {
  if (!source || !destination) return kConvertOpenFailed;
  DocIoInfo info{};
  info.scale = 1.0;
  // With -1 tvsFileLoadPict opens the lock itself. The 0 left by the initialisation would pass for
  // a handle already held, and would later be closed as one.
  info.lockHandle = -1;
  uint16_t base = readBasePoint(source, &info);
  if (base != kConvertDone) return base;
  FilebFileInfo fileInfo{};
  if (!sysFileReadConvertInfo(source, &fileInfo)) {
    releaseProperties(&fileInfo);
    return kConvertReadFailed;
  }
  if (!fileInfo.props) {
    // A drawing without properties is saved with a table of 255 records while propCount stays 0.
    fileInfo.props = static_cast<PropDataRec*>(sysKrnlGlobalAllocPtr(kZeroed, kEmptyPropTable * sizeof(PropDataRec)));
    if (!fileInfo.props) return kConvertReadFailed;
  }
  uint16_t result = loadAndSave(source, destination, &fileInfo, &info);
  releaseProperties(&fileInfo);
  return result;
}
