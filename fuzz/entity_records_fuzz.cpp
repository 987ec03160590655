// Fuzzes the reader of native-file entity records: the input's first two
// bytes choose the read mode, the rest is written as a file and read as
// the drawing-file loader reads an entity section (kind byte, 53 read as
// 45, later kinds skipped by their length). Every entity read is then
// converted, judged, flattened and boxed, and the store must hold. One
// drawing serves every input: what an input read is released after it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RkDB32.h"
#include "RkDB32/entity_file.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "store_check.h"

namespace {

constexpr uint8_t kFirstLaterKind = 55;
constexpr const char* kRevisions[] = {"T-Vorn Larchet V3.0/W", "T-Vorn Larchet V4.0/W"};

std::string inputPath() {
  char folder[4096];
  if (!rkGetConfFolder(folder, sizeof folder)) std::abort();
  return std::string(folder) + "/entities.bin";
}

bool writeInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(rk::nativePath(path).c_str(), "wb");
  if (!file) return false;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return true;
}

// Skips a record of a later generation by its 16-bit length; false at the end.
bool skipLater(int32_t file) {
  uint8_t b[2];
  if (xRead(file, b, 2) != 2) return false;
  return xSeek(file, b[0] | (b[1] << 8)) >= 0;
}

// A flat record's allocated parts: its text and pattern go with
// sysDbFreeEntParam, the name of a symbol or reference is the receiver's.
void releaseParam(EntParam& p) {
  uint8_t kind = static_cast<uint8_t>(p.kind);
  if (kind == kEntSymb) sysKrnlGlobalFreePtr(p.symb.name);
  if (kind == kEntRsym || kind == kEntRpict) sysKrnlGlobalFreePtr(p.rsym.fileName);
  sysDbFreeEntParam(&p);
}

void useEntity(DbCtrl* db, EntRecord* e, const char* revision) {
  sysDbConvertEntity(db, e, revision);
  if (!sysDbEntityJudge(db, e)) return;
  EntParam p{};
  if (sysDbGetEntParam(e, &p)) {
    ExtBox flat;
    sysDbGetStructExtBox(db, &flat, &p);
    releaseParam(p);
  }
  sysDbGetEntExtBox(db, nullptr, e);
  sysDbConvertToOldEntity(db, e, revision);
  sysDbConvertEntity(db, e, revision);
}

void readSection(int32_t file, uint16_t mode, const char* name, const char* revision, DbCtrl* db) {
  xReadInit(file);
  for (;;) {
    uint8_t kind = 0;
    if (xRead(file, &kind, 1) != 1) return;
    if (kind >= kFirstLaterKind) {
      if (!skipLater(file)) return;
      continue;
    }
    if (kind == kEntFileParamrFillet) kind = kEntParamr;
    uint32_t id = 0;
    int r = readEntity(file, kind, mode, name, db, &id);
    if (r == 0) return;
    if (r == 1) useEntity(db, db->entities.lastUsed, revision);
  }
}

void requireStore(DrawingId id) {
  std::string problems = rktest::checkStore(sysDbGetCtrlPtr(id), sysDbGetSelCtrlPtr(id));
  if (problems.empty()) return;
  std::fprintf(stderr, "the store breaks a rule:\n%s", problems.c_str());
  std::abort();
}

// Releases every entity the input left, newest first.
void releaseAll(DbCtrl* db) {
  while (EntRecord* e = db->entities.lastUsed) {
    if (!sysDbGarbageEnt(db, e)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = inputPath();
  rkSinkSetEcho(0);
  if (size < 2) return 0;
  uint16_t mode = static_cast<uint16_t>(data[0] & 0x3E);
  const char* name = (data[1] & 0x02) ? "FUZZ" : nullptr;
  const char* revision = kRevisions[(data[1] >> 2) & 1];
  if (!writeInput(path, data + 2, size - 2)) return 0;
  static const DrawingId id = sysDbWorkNewCreate();
  if (!id) std::abort();
  int32_t file = OpenFile32(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) std::abort();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  readSection(file, mode, name, revision, db);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  requireStore(id);
  releaseAll(db);
  rk::clearShownBoxes();
  return 0;
}
