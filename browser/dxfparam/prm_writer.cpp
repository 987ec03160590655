// Writing the library's current record as a parameter file: the record is
// encoded into value slots, the lines go to a temporary file beside the
// target, and that file then replaces the target in one rename, so the old
// file stands until the new one is complete.
#include <cstring>
#include <string>

#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkWin.h"
#include "prm_internal.h"

namespace {

constexpr char kTemporaryExtension[] = "tmp";

// Where the path's file name begins (behind its last separator).
size_t fileNameStart(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if ((path[i] == '\\' || path[i] == '/') && rkIsPathSeparatorAt(path.c_str(), i)) start = i + 1;
  }
  return start;
}

// The path with its file name's extension replaced by "tmp" (added when the
// name has none); false when that would be the path itself.
bool temporaryPath(const std::string& path, std::string& out) {
  size_t point = path.rfind('.');
  if (point == std::string::npos || point < fileNameStart(path)) {
    out = path + "." + kTemporaryExtension;
  } else {
    out = path.substr(0, point + 1) + kTemporaryExtension;
  }
  return lstrcmpiA(out.c_str(), path.c_str()) != 0;
}

// An existing target must be a file we may write: a read-only file is refused
// before anything is written.
bool targetWritable(const char* path) {
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return true;
  return OpenFile32(path, OF_EXIST | OF_WRITE) != HFILE_ERROR;
}

bool writeText(int32_t file, const std::string& text) {
  return _lwrite32(file, text.data(), static_cast<uint32_t>(text.size())) == text.size();
}

// Every line, one write each: the version line, the key lines, "$EOF".
bool writeAllLines(int32_t file, const DxfPrmSlots& slots) {
  if (!writeText(file, rk::prm::kVersionLine)) return false;
  for (int slot = 0; slot < kDxfPrmLastSlot; ++slot) {
    if (!writeText(file, rk::prm::keyLine(slots, slot))) return false;
  }
  return writeText(file, rk::prm::kEofLine);
}

int writeLines(const char* path, const DxfPrmSlots& slots) {
  std::string temporary;
  if (!temporaryPath(path, temporary) || !targetWritable(path)) return 0;
  rk::prm::PrmFile file(OpenFile32(temporary.c_str(), OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE));
  if (!file.valid()) return 0;
  bool written = writeAllLines(file.get(), slots);
  written = file.close() && written;
  if (written && MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) return 1;
  DeleteFileA(temporary.c_str());
  return 0;
}

}  // namespace

RK_API int sysFilebWriteDxfCvPrmLines(const char* path, const DxfPrmSlots* slots) {
  if (!path || !*path || !slots) return 0;
  try {
    return writeLines(path, *slots);
  } catch (...) {
    return 0;
  }
}

RK_API int sysFilebWriteDxfCvPrmFile(const char* path) {
  if (!path) return 0;
  rk::prm::KernelBlock block(sizeof(DxfPrmSlots));
  auto* slots = static_cast<DxfPrmSlots*>(block.get());
  if (!slots || !sysFilebEncodeDxfCvPrm(slots)) return 0;
  return sysFilebWriteDxfCvPrmLines(path, slots);
}
