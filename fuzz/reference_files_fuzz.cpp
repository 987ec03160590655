// Fuzzes the readers of referenced and symbol files: the input is written
// as a drawing that a fresh drawing's referenced picture names, checked for
// a name through the references, placed as a symbol under several load
// flags, and its properties put on the last entity. Every call answers one
// of its results. The drawing is made once (making one costs far more than
// the reads) and each input's entities are released again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkFile32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"

namespace {

std::string tempFile(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

bool writeInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(rk::nativePath(path).c_str(), "wb");
  if (!file) return false;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return true;
}

// A fresh drawing of one line and a referenced picture of the file.
DrawingId drawingReferencing(const std::string& path) {
  DrawingId id = tvsDbNewCreate();
  if (!id) std::abort();
  LineParam line{{0, 0}, {1, 1}};
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  if (sysDbPutLine(id, &line, nullptr, &db, &e) != 1) std::abort();
  std::string name = path;
  RsymParam r{};
  r.nameLength = static_cast<uint16_t>(name.size() + 1);
  r.fileName = name.data();
  r.scale = 1.0;
  if (sysDbPutRpict(id, &r, nullptr, &db, &e) != 1) std::abort();
  return id;
}

// Releases every entity behind the drawing's first two.
void releaseAdded(DrawingId id) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !db->entities.lastUsed) std::abort();
  EntRecord* keep = db->entities.first->next;
  while (db->entities.lastUsed != keep) {
    if (!sysDbGarbageEnt(db, db->entities.lastUsed)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string picture = tempFile("fuzzref.PIW");
  static const std::string symbol = tempFile("fuzzref.SYW");
  rkSinkSetEcho(0);
  if (!writeInput(picture, data, size) || !writeInput(symbol, data, size)) return 0;
  static const DrawingId id = drawingReferencing(picture);
  int r = sysFileChkRpictName(id, "fuzzref-other.PIW");
  if (r < 0 || r > 3) std::abort();
  if (sysFileChkRpictName(id, picture.c_str()) != 2) std::abort();
  for (uint16_t flags : {0x0000, 0x0012, 0x0160, 0x0C00}) {
    DocIoInfo io{2.0, 0.5, 100, 50, 0, 0, 0, 0, flags, 0, -1};
    int placed = sysFileLoadSymbol(id, symbol.c_str(), &io);
    if (placed != 0 && placed != 1) std::abort();
  }
  int props = sysFileSetPropLastEnt(id, symbol.c_str(), 1);
  if (props != 0 && props != 1) std::abort();
  releaseAdded(id);
  rk::clearShownBoxes();
  return 0;
}
