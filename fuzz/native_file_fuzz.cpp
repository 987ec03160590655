// Fuzzes the native drawing file readers: the input is written as a .PIW
// file and loaded into a fresh drawing under the open command's flags and
// the conversion's flags, read item by item, and has its attributes
// rewritten; a failed load answers 0, and every block handed out is freed.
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

void loadUnder(const std::string& path, uint16_t flags) {
  DrawingId id = tvsDbNewCreate();
  if (!id) std::abort();
  DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, flags, 0, -1};
  int count = 0;
  SavedViewRecord* views = nullptr;
  int ok = sysFileLoadPicture(id, path.c_str(), &count, &views, &io);
  if (ok != 0 && ok != 1) std::abort();
  if (!ok && (views || count)) std::abort();
  if (views) sysKrnlGlobalFreePtr(views);
  tvsDbDelete(id);
}

void readItems(const std::string& path) {
  int32_t file = OpenFile32(path.c_str(), OF_READ);
  if (file == -1) return;
  char revision[31];
  sysReadRevision(file, revision);
  void* header = nullptr;
  void* bits = nullptr;
  if (sysReadImage(file, &header, &bits)) sysKrnlGlobalFreePtr(header), sysKrnlGlobalFreePtr(bits);
  FilebFileInfo fi{};
  sysReadFileInfo(file, &fi);
  if (sysReadProperty(file, &fi) && fi.props) sysKrnlGlobalFreePtr(fi.props);
  FileReference ref{};
  sysReadReference(file, &ref);
  double scale = 0;
  sysReadScale(file, &scale);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = tempFile("fuzz.PIW");
  rkSinkSetEcho(0);
  if (!writeInput(path, data, size)) return 0;
  loadUnder(path, 6);
  loadUnder(path, 0xC007);
  readItems(path);
  FilebFileInfo fi{};
  std::strcpy(fi.comment, "FUZZ");
  sysFileUpdateAttr(path.c_str(), &fi);
  rk::clearShownBoxes();
  return 0;
}
