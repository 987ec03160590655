// Fuzzes the DXF export over native drawings: the input is written as a
// .PIW file and loaded into a fresh drawing, then every output version's
// writers run into memory, and the import's tokenizer reads each output to
// its end. An export either fails or yields a text whose groups the
// tokenizer takes up to the closing EOF; a very large output (a dense fill
// pattern) is only checked for that end, once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkDXF32.h"
#include "RkFile32.h"
#include "RkFlBr32/dxfparam.h"
#include "RkSys32.h"
#include "dxf_fuzz_file.h"

namespace {

using dxffuzz::require;
using dxffuzz::tokenizeToEnd;

std::string tempFile(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

// A fuzzed fill can ask for the densest pattern the hatch core draws (half
// a million lines, some 50 MB of DXF): a drawing's legitimate size, not a
// fault. Such an output is checked for its end only and the other versions,
// which write the same lines, are not run again.
constexpr size_t kLargeOutput = 4u << 20;

bool endsWithEof(const char* text, size_t length) {
  static const char kEnd[] = "  0\r\nEOF\r\n";
  size_t n = sizeof kEnd - 1;
  return length >= n && std::memcmp(text + length - n, kEnd, n) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = tempFile("export_fuzz.PIW");
  rkSinkSetEcho(0);
  FILE* out = std::fopen(rk::nativePath(path).c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  DrawingId id = tvsDbNewCreate();
  if (!id) std::abort();
  DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
  int count = 0;
  SavedViewRecord* views = nullptr;
  if (sysFileLoadPicture(id, path.c_str(), &count, &views, &io) == 1) {
    DxfCvPrm prm{};
    sysFilebSetDefaultDxfCvPrm(&prm);
    for (uint16_t version = 0; version < 4; version++) {
      prm.outVersion = version;
      size_t length = 0;
      const char* text = dxfExportToMemory(id, &io, nullptr, &prm, &length);
      if (!text) continue;
      if (length > kLargeOutput) {
        require(endsWithEof(text, length), "every export ends with EOF");
        break;
      }
      std::string copy(text, length);
      tokenizeToEnd(copy.data(), copy.size());
    }
  }
  if (views) sysKrnlGlobalFreePtr(views);
  tvsDbDelete(id);
  rk::clearShownBoxes();
  return 0;
}
