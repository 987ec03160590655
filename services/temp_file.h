// A temporary file of the configuration folder for the services: its name
// made (and the empty file reserved) by the system's temporary-name call,
// the file deleted with its holder.
#pragma once

#include <cstring>

#include "RkRtl32.h"
#include "RkTempFiles.h"
#include "RkWin.h"

namespace srvc {

class TempFile {
 public:
  explicit TempFile(const char* prefix) {
    char folder[MAX_PATH];
    if (!GetConfPathName(folder, sizeof folder) || !GetTempFileNameA(folder, prefix, 0, path_)) path_[0] = '\0';
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (path_[0]) OpenFile32(path_, OF_DELETE);
  }
  // The reserved file goes and the name takes the extension instead of its
  // own; false (no name) when it does not fit.
  bool reextend(const char* extension) {
    if (!path_[0]) return false;
    OpenFile32(path_, OF_DELETE);
    char* dot = std::strrchr(path_, '.');
    if (!dot || static_cast<size_t>(dot - path_) + 1 + std::strlen(extension) >= sizeof path_) {
      path_[0] = '\0';
      return false;
    }
    std::memcpy(dot + 1, extension, std::strlen(extension) + 1);
    return true;
  }
  bool made() const { return path_[0] != '\0'; }
  const char* path() const { return path_; }

 private:
  char path_[MAX_PATH] = {};
};

}  // namespace srvc
