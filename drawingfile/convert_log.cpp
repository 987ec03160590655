// The conversion log convert.log in the temporary folder: one line
// "<file name> : <result text>" per DXF source, through a 4096-byte write
// buffer, the file open only around each DXF pair. A failed write removes
// the log at its own path; with logging off, the first DXF pair of the
// process removes a stale log of the given temporary folder.
#include <cstdio>
#include <cstring>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "convert_internal.h"

namespace cnv {

namespace {

constexpr const char* kLogName = "convert.log";
constexpr uint32_t kLogBufferBytes = 4096;
constexpr int kLogNameMax = 255;
constexpr uint32_t kOpenAppend = OF_WRITE;
constexpr uint32_t kCreate = OF_CREATE | OF_WRITE;

struct LogState {
  bool on = false;
  char path[kRkPathSize] = "";  // empty when no temporary folder gives one
  int32_t file = HFILE_ERROR;
  char buffer[kLogBufferBytes];
  uint32_t fill = 0;
  bool writeFailed = false;
  uint32_t dxfPairs = 0;  // DXF pairs begun in this process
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

bool writeBuffer(LogState& s) {
  uint32_t n = s.fill;
  s.fill = 0;
  if (n == 0) return true;
  if (_lwrite32(s.file, s.buffer, n) == n) return true;
  s.writeFailed = true;
  return false;
}

// The line through the buffer: a buffer that the line fills up is written
// whole and the rest of the line starts the next one.
bool appendLine(LogState& s, const char* line, uint32_t length) {
  if (s.fill + length < kLogBufferBytes) {
    std::memcpy(s.buffer + s.fill, line, length);
    s.fill += length;
    return true;
  }
  uint32_t head = kLogBufferBytes - s.fill;
  std::memcpy(s.buffer + s.fill, line, head);
  s.fill = kLogBufferBytes;
  if (!writeBuffer(s)) return false;
  std::memcpy(s.buffer, line + head, length - head);
  s.fill = length - head;
  return true;
}

}  // namespace

bool logBegin(bool on, const char* tempFolder) {
  LogState& s = logState();
  s.on = on;
  s.path[0] = 0;
  bool haveFolder = tempFolder && *tempFolder;
  if (!on && !haveFolder) return true;
  bool built = sysKrnlMakeFullPathName(haveFolder ? tempFolder : "", kLogName, s.path, sizeof s.path) != 0;
  if (!built) s.path[0] = 0;
  return built || !on;
}

bool logPrepare() {
  LogState& s = logState();
  bool first = s.dxfPairs++ == 0;
  if (!s.on) {
    if (first && s.path[0]) deleteFile(s.path);
    return true;
  }
  s.file = OpenFile32(s.path, kOpenAppend);
  if (s.file == HFILE_ERROR) s.file = OpenFile32(s.path, kCreate);
  if (s.file == HFILE_ERROR) return false;
  _llseek32(s.file, 0, 2);
  s.fill = 0;
  s.writeFailed = false;
  return true;
}

void logClose() {
  LogState& s = logState();
  if (!s.on || s.file == HFILE_ERROR) return;
  writeBuffer(s);
  closeFile(s.file);
  s.file = HFILE_ERROR;
  if (s.writeFailed) deleteFile(s.path);
}

const char* mixerLogPath() {
  LogState& s = logState();
  return s.on ? s.path : "";
}

const char* pairResultText(uint16_t result) { return resultText(result); }

}  // namespace cnv

using namespace cnv;

RK_API int sysFileWriteConvertLog(const char* source, uint16_t result) {
  LogState& s = logState();
  if (!s.on || s.file == HFILE_ERROR || !source) return 0;
  const char* text = resultText(result);
  if (!text) return 1;
  char name[kRkPathSize] = "";
  sysKrnlRemoveFileName(source, name, sizeof name);
  name[rkSjisCutLength(name, std::strlen(name), kLogNameMax)] = 0;
  char line[kRkPathSize + 128];
  int length = std::snprintf(line, sizeof line, "%s : %s\n", name, text);
  if (length <= 0) return 0;
  return appendLine(s, line, static_cast<uint32_t>(length)) ? 1 : 0;
}
