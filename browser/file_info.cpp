// The file information of a drawing file of any generation into a
// FilebFileInfo: native drawings and symbols through the drawing-file
// library, the older generations through the older-generation library.
// The file is never left open; on failure the record owns no table.
#include <algorithm>
#include <cstring>

#include "RkDocIo.h"
#include "RkFile32/native_file.h"
#include "RkOvFl32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "browser_internal.h"

namespace fileb {

namespace {

constexpr uint32_t kReadDenyWrite = OF_READ | OF_SHARE_DENY_WRITE;  // mode 32
constexpr char kPi3Revision[] = "Pylon T-Vorn V3.0";
constexpr char kVu2Revision[] = "Pylon T-Vorn V2.0";
constexpr size_t kPropNameMax = kRkPropNameSize - 1;
constexpr size_t kPropValueMax = kRkPropValueSize - 1;

int readNative(const char* path, FilebFileInfo* info) {
  RtlFile file(OpenFile32(path, kReadDenyWrite));
  if (!file.open()) return 0;
  if (!sysReadFileInfo(file.get(), info) || !sysReadProperty(file.get(), info) ||
      !sysReadRevision(file.get(), info->revision)) {
    freeProperties(info);
    return 0;
  }
  return 1;
}

// A text of the older record: cut at its length and at 20 bytes, never in
// the middle of a double-byte character.
void copyOlderText(char* to, const char* from, uint16_t length) {
  size_t n = from ? strnlen(from, std::min<size_t>(length, kRkFileInfoTextSize - 1)) : 0;
  n = from ? rkSjisCutLength(from, n, kRkFileInfoTextSize - 1) : 0;
  if (n) std::memcpy(to, from, n);
  to[n] = 0;
}

void takeOlderInfo(const OvflFileInfo& older, FilebFileInfo* info, const char* revision) {
  info->created = older.created;
  info->updated = older.updated;
  char* fields[kOvflInfoTextCount] = {info->projectName, info->drawingName, info->comment, info->password};
  for (int i = 0; i < kOvflInfoTextCount; ++i) copyOlderText(fields[i], older.texts[i], older.lengths[i]);
  std::strcpy(info->revision, revision);
}

// False only when the property table cannot be allocated.
bool takeOlderProperties(int32_t file, FilebFileInfo* info) {
  OvflPropList list;
  if (!sysPi3FilePropInfoLoad(file, &list)) return true;
  bool ok = true;
  if (list.count > 0 && list.records) {
    auto* table = static_cast<PropDataRec*>(sysFilebAlloc((list.count + 1u) * sizeof(PropDataRec), 0));
    if (table) {
      for (uint16_t i = 0; i < list.count; ++i) {
        copyText(table[i].name, kPropNameMax + 1, std::string(list.records[i].name, strnlen(list.records[i].name, kPropNameMax)));
        copyText(table[i].value, kPropValueMax + 1, std::string(list.records[i].value, strnlen(list.records[i].value, kPropValueMax)));
      }
      info->props = table;
      info->propCount = list.count;
    }
    ok = table != nullptr;
  }
  sysPi3FilePropInfoDataFree(&list);
  return ok;
}

int readPi3(const char* path, FilebFileInfo* info) {
  RtlFile file(OpenFile32(path, kReadDenyWrite));
  if (!file.open()) return 0;
  OvflFileInfo older;
  if (sysPi3FileInfoLoad(file.get(), &older)) {
    takeOlderInfo(older, info, kPi3Revision);
    sysPi3FileInfoDataFree(&older);
  }
  _llseek32(file.get(), 0, 0);
  return takeOlderProperties(file.get(), info) ? 1 : 0;
}

int readVu2(const char* path, FilebFileInfo* info) {
  RtlFile file(OpenFile32(path, kReadDenyWrite));
  if (!file.open()) return 0;
  OvflFileInfo older;
  if (sysVu2FileInfoLoad(file.get(), 0, &older)) {
    takeOlderInfo(older, info, kVu2Revision);
    sysVu2FileInfoDataFree(&older);
  }
  return 1;
}

}  // namespace

}  // namespace fileb

using namespace fileb;

RK_API int sysFilebReadFileInfo(const char* path, FilebFileInfo* info, uint16_t warn) {
  if (!info) return 0;
  *info = FilebFileInfo{};
  if (!path) return 0;
  FileKind kind = sysFilebCheckFileExt(path);
  switch (kind) {
    case kFileKindPiw:
    case kFileKindSyw: return readNative(path, info);
    case kFileKindPi3:
    case kFileKindSy3:
    case kFileKindPr3: return readPi3(path, info);
    case kFileKindVu2:
    case kFileKindSy2:
    case kFileKindPr2:
    case kFileKindSh2: return readVu2(path, info);
    default:
      if (warn == 1) showMessage(kMsgNoInfoOrImage);
      return 0;
  }
}
