// The conversion log convert.log in the temporary folder: one line
// "<file name> : <result text>" per DXF source. Several runs may share the
// temporary folder, so the log is never held open: each line is appended
// in one write of a descriptor opened for appending (lines are short, so
// the lines of runs at the same time never mix). A log that cannot be
// written is said on standard error and changes no conversion's result.
// With logging off, the first DXF pair of the process removes a stale log
// of the given temporary folder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkRunFiles.h"
#include "RkSys32.h"
#include "convert_internal.h"

namespace cnv {

namespace {

constexpr const char* kLogName = "convert.log";
constexpr int kLogNameMax = 255;

struct LogState {
  bool on = false;
  char path[kRkPathSize] = "";  // empty when no temporary folder gives one
  uint32_t dxfPairs = 0;        // DXF pairs begun in this process
};

LogState& logState() {
  static LogState s;
  return s;
}

// The text of a result; null for results that log nothing.
const char* resultText(uint16_t result) {
  switch (result) {
    case kConvertOpenFailed:
    case kConvertNoMixer: return rkSjis("ファイルのオープンに失敗しました。");
    case kConvertDone: return rkSjis("変換は正常終了しました。");
    case kConvertReadFailed: return rkSjis("変換元ファイルの読込みに失敗しました。");
    case kConvertWriteFailed: return rkSjis("変換先ファイルの書込みに失敗しました。");
    case kConvertWrongKind: return rkSjis("指定されたファイルの拡張子が正しくありません。");
    case kConvertParamFailed: return rkSjis("変換パラメータファイルの読込みに失敗しました。");
    default: return nullptr;
  }
}

void sayLogFailed(const char* path, int error) {
  std::string shown = path && *path ? rk::displayPath(path) : std::string(kLogName);
  char cause[kRkPathSize];
  rkErrnoText(error, cause, sizeof cause);
  rkConsoleSay(("Rakfel: the conversion log " + shown + " cannot be written (" + cause +
                "); the conversion's result stands.").c_str());
}

}  // namespace

bool logBegin(bool on, const char* tempFolder) {
  LogState& s = logState();
  s.on = on;
  s.path[0] = 0;
  bool haveFolder = tempFolder && *tempFolder;
  if (!on && !haveFolder) return true;
  bool built = sysKrnlMakeFullPathName(haveFolder ? tempFolder : "", kLogName, s.path, sizeof s.path) != 0;
  if (!built) {
    s.path[0] = 0;
    if (on) sayLogFailed(nullptr, ENAMETOOLONG);
  }
  return true;
}

bool logPrepare() {
  LogState& s = logState();
  bool first = s.dxfPairs++ == 0;
  if (!s.on && first && s.path[0]) deleteFile(s.path);
  return true;
}

void logClose() {}

const char* logFilePath() { return logState().path; }

const char* mixerLogPath() {
  LogState& s = logState();
  return s.on ? s.path : "";
}

const char* pairResultText(uint16_t result) { return resultText(result); }

}  // namespace cnv

using namespace cnv;

RK_API int sysFileWriteConvertLog(const char* source, uint16_t result) {
  LogState& s = logState();
  if (!s.on || !s.path[0] || !source) return 0;
  const char* text = resultText(result);
  if (!text) return 1;
  char name[kRkPathSize] = "";
  sysKrnlRemoveFileName(source, name, sizeof name);
  name[rkSjisCutLength(name, std::strlen(name), kLogNameMax)] = 0;
  char line[kRkPathSize + 128];
  int length = std::snprintf(line, sizeof line, "%s : %s\n", name, text);
  if (length <= 0) return 0;
  if (rkAppendToFile(s.path, line, static_cast<size_t>(length))) return 1;
  sayLogFailed(s.path, errno);
  return 0;
}
