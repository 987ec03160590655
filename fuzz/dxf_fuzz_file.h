// Shared by the DXF fuzz targets: the input written to one file of the
// temporary folder and opened as the import opens its work file, and the
// check that an export's text reads as groups up to its closing EOF.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDXF32/import_steps.h"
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

// The import's tokenizer reads an exported text to its end: its groups run
// up to the closing EOF.
inline void tokenizeToEnd(const char* text, size_t length) {
  InputFile file(reinterpret_cast<const uint8_t*>(text), length);
  if (file.handle() == HFILE_ERROR) return;
  dxfBeginRead(file.handle());
  DxfGroup g{};
  bool eof = false;
  for (size_t i = 0; i <= length && dxfReadGroup(file.handle(), &g) == 1; i++) {
    if (g.code == 0 && std::strcmp(g.value, "EOF") == 0) eof = true;
  }
  require(eof, "every export ends with EOF");
}

}  // namespace dxffuzz
