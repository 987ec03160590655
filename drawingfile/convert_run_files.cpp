// The files a conversion run writes besides its destination: the scratch
// drawing of the DXF road and the data mixer's work drawings lie in the
// run's private folder, where no user's file can be, and go with it. The
// log of the temporary folder is written by every DXF pair (or, with
// logging off, deleted), so a source or destination that is the log, or a
// file of the run folder, is refused rather than lost.
#include <cstdio>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkRunFiles.h"
#include "RkWin.h"
#include "convert_internal.h"

namespace cnv {

namespace {

constexpr const char* kCaption = "RAKFEL";

bool isLog(const char* path) {
  const char* log = logFilePath();
  return log && *log && rkSamePath(path, log);
}

// A file of the run folder (named on purpose: no one finds it by chance).
bool inRunFolder(const char* path) {
  char folder[kRkPathSize] = "", run[kRkPathSize] = "";
  return ExtractPathName(path, folder, sizeof folder) && folder[0] && rkGetRunFolder(run, sizeof run) &&
         rkSamePath(folder, run);
}

bool refused(const char* path) { return path && (isLog(path) || inRunFolder(path)); }

void sayRefused(const char* path) {
  std::string text = std::string(path) + "\n" +
                     rkSjis("変換の作業用ファイルと同じファイルは、変換元にも変換先にも指定できません。");
  MessageBoxA(nullptr, text.c_str(), kCaption, MB_ICONEXCLAMATION);
}

}  // namespace

bool runFilePath(const char* name, char* out, size_t size) {
  char folder[kRkPathSize] = "";
  if (!rkGetRunFolder(folder, sizeof folder)) return false;
  int n = std::snprintf(out, size, "%s/%s", folder, name);
  return n > 0 && static_cast<size_t>(n) < size;
}

uint16_t refusedRunPath(const char* source, const char* destination) {
  if (refused(source)) {
    sayRefused(source);
    return kConvertOpenFailed;
  }
  if (refused(destination)) {
    sayRefused(destination);
    return kConvertWriteFailed;
  }
  return kConvertDone;
}

}  // namespace cnv
