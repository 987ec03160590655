// Fuzzes the export's reading of referenced symbol files: the input is
// written as the .SYW file that the one entity of a drawing, a referenced
// symbol, names; the drawing is exported in every output version with the
// reference in its block, and once with it placed directly. An export either fails or
// yields a text whose groups the tokenizer takes up to the closing EOF, and
// the drawing keeps no entity of the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RkDB32.h"
#include "RkDXF32.h"
#include "RkFlBr32/dxfparam.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "dxf_fuzz_file.h"

namespace {

using dxffuzz::require;

std::string tempFile(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

size_t entitiesInUse(DrawingId id) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  size_t n = 0;
  for (EntRecord* e = db && db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    n++;
    if (e == db->entities.lastUsed) break;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = tempFile("ref_symbol_fuzz.SYW");
  rkSinkSetEcho(0);
  FILE* out = std::fopen(rk::nativePath(path).c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  DrawingId id = tvsDbNewCreate();
  if (!id) std::abort();
  std::string name = path;
  RsymParam p{};
  p.nameLength = static_cast<uint16_t>(name.size() + 1);
  p.fileName = name.data();
  p.refPoint = {100, 50};
  p.angle = 0.5;
  p.scale = 2.0;
  Attr a{};
  a.color1 = a.color2 = 2, a.layer = 1, a.lineType = 1, a.pen1 = a.pen2 = 1, a.realVirtual = 1;
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  if (sysDbPutRsym(id, &p, &a, &db, &e) == 1) {
    size_t before = entitiesInUse(id);
    DxfCvPrm prm{};
    sysFilebSetDefaultDxfCvPrm(&prm);
    DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    // Every version with the reference in its block, and once placed directly.
    const struct {
      uint16_t version, blocks;
    } runs[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 0}};
    for (const auto& r : runs) {
      prm.outVersion = r.version;
      prm.outBlockSwitch = r.blocks;
      size_t length = 0;
      const char* text = dxfExportToMemory(id, &io, nullptr, &prm, &length);
      require(entitiesInUse(id) == before, "the file's entities leave the drawing again");
      if (!text) continue;
      std::string copy(text, length);
      dxffuzz::tokenizeToEnd(copy.data(), copy.size());
    }
  }
  tvsDbDelete(id);
  rk::clearShownBoxes();
  return 0;
}
