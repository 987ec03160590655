// The user properties of a native drawing or symbol file, read from its
// file information and written back with the rest of the information kept,
// over the drawing-file library's readers and its attribute rewrite.
#include <cstring>

#include "RkFile32.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "TVornDB.h"

namespace {

constexpr uint32_t kZeroed = 66;
constexpr size_t kMaxProps = 255;  // the file's count is one byte

// The file's information with its property table (a kernel block), or false.
bool readInformation(const char* path, FilebFileInfo* info) {
  *info = FilebFileInfo{};
  int32_t file = OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return false;
  bool ok = sysReadFileInfo(file, info) == 1 && sysReadProperty(file, info) == 1;
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  if (!ok) {
    sysKrnlGlobalFreePtr(info->props);
    info->props = nullptr;
  }
  return ok;
}

}  // namespace

VOK_API int _kLoadVkFileAtt(const char* path, std::vector<PropDataRec>* list) {
  if (!list) return 0;
  list->clear();
  if (!path || !*path) return 0;
  FilebFileInfo info;
  if (!readInformation(path, &info)) return 0;
  if (info.props) list->assign(info.props, info.props + info.propCount);
  sysKrnlGlobalFreePtr(info.props);
  return 1;
}

VOK_API int _kSaveVkFileAtt(const char* path, const std::vector<PropDataRec>& list) {
  if (!path || !*path || list.size() > kMaxProps) return 0;
  FilebFileInfo info;
  if (!readInformation(path, &info)) return 0;
  sysKrnlGlobalFreePtr(info.props);
  // One record more than the count, as the readers make them.
  info.props = static_cast<PropDataRec*>(sysKrnlGlobalAllocPtr(kZeroed, (list.size() + 1) * sizeof(PropDataRec)));
  if (!info.props) return 0;
  if (!list.empty()) std::memcpy(info.props, list.data(), list.size() * sizeof(PropDataRec));
  info.propCount = static_cast<uint16_t>(list.size());
  int ok = sysFileUpdateAttr(path, &info);
  sysKrnlGlobalFreePtr(info.props);
  return ok ? 1 : 0;
}
