// Shared by the DXF import's fuzz targets: the input written to one file of
// the temporary folder and opened as the import opens its work file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkWin.h"

namespace dxffuzz {

inline const std::string& inputPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/dxf_fuzz_input.dxf";
  }();
  return path;
}

// The bytes as an open file (-1 when it cannot be written or opened).
class InputFile {
 public:
  InputFile(const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(inputPath().c_str(), "wb")) {
      bool ok = std::fwrite(data, 1, size, f) == size;
      ok = std::fclose(f) == 0 && ok;
      if (ok) handle_ = OpenFile32(rk::enginePath(inputPath()).c_str(), OF_READ);
    }
  }
  ~InputFile() {
    if (handle_ != HFILE_ERROR) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  int32_t handle() const { return handle_; }

 private:
  int32_t handle_ = HFILE_ERROR;
};

inline void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken rule: %s\n", what);
  std::abort();
}

}  // namespace dxffuzz
