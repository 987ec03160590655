// The files a conversion run writes or deletes besides its destination: the
// scratch drawing of the DXF road, the data mixer's work drawing, the DXF
// import's work file and the log (written, or with logging off deleted). Each carries this process's id, so no
// user's file is ever one of them and two runs never share one; a source or
// destination that is one of them all the same is refused rather than lost.
// Leftovers of runs that were killed are removed when a run starts.
#include <cstdio>
#include <string>

#include "RkDXF32/import_steps.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkRunFiles.h"
#include "RkWin.h"
#include "convert_internal.h"
#include "file_locks.h"

namespace cnv {

namespace {

constexpr const char* kCaption = "RAKFEL";

struct RunFileName {
  const char* prefix;
  const char* extension;
};
constexpr RunFileName kRunFiles[] = {{kScratchPrefix, ".PIW"}, {kWorkPrefix, ".PIW"}, {kWorkPrefix, ".SYW"}};

// The folder part of a path, "." when it has none.
std::string folderOf(const char* path) {
  std::string p(path ? path : "");
  size_t cut = std::string::npos;
  for (size_t i = 0; i < p.size(); ++i)
    if (rkIsPathSeparatorAt(p.c_str(), i)) cut = i;
  if (cut == std::string::npos) return ".";
  return cut == 0 ? p.substr(0, 1) : p.substr(0, cut);
}

bool isRunPath(const char* path) {
  char other[kRkPathSize + 16];
  for (const RunFileName& f : kRunFiles)
    if (runFilePath(f.prefix, f.extension, other, sizeof other) && rkSamePath(path, other)) return true;
  if (dxfWorkFilePath(other, sizeof other) && rkSamePath(path, other)) return true;
  const char* log = logFilePath();
  return log && *log && rkSamePath(path, log);
}

void sayRefused(const char* path) {
  std::string text = std::string(path) + "\n" +
                     rkSjis("変換の作業用ファイルと同じファイルは、変換元にも変換先にも指定できません。");
  MessageBoxA(nullptr, text.c_str(), kCaption, MB_ICONEXCLAMATION);
}

}  // namespace

bool runFilePath(const char* prefix, const char* extension, char* out, size_t size) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%lu%s", prefix, static_cast<unsigned long>(GetCurrentProcessId()), extension);
  return confFilePath(name, out, size);
}

void removeStaleRunFiles(const char* destination) {
  char folder[kRkPathSize] = "";
  if (GetConfPathName(folder, sizeof folder) && folder[0]) {
    for (const RunFileName& f : kRunFiles) rkRemoveStaleRunFiles(folder, f.prefix, f.extension);
  }
  if (destination && *destination)
    rkRemoveStaleRunFiles(folderOf(destination).c_str(), nf::kSaveTemporaryPrefix, nf::kSaveTemporarySuffix);
}

uint16_t refusedRunPath(const char* source, const char* destination) {
  if (source && isRunPath(source)) {
    sayRefused(source);
    return kConvertOpenFailed;
  }
  if (destination && isRunPath(destination)) {
    sayRefused(destination);
    return kConvertWriteFailed;
  }
  return kConvertDone;
}

}  // namespace cnv
