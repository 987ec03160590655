// What a conversion says when no one watches: the status line of the pair
// in hand, and for every result other than 1 one line on standard error in
// the log's words, naming the file and, where it can be found, the cause
// (the system's error text for a file that cannot be opened or written).
// Also the user's cancel by signal and the parameter file's lookup.
#include <cerrno>
#include <string>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkRunFiles.h"
#include "RkSys32.h"
#include "convert_internal.h"

namespace cnv {

namespace {

constexpr size_t kCauseSize = 512;
constexpr const char* kProgram = "Rakfel: ";

std::string& noted() {
  static std::string cause;
  return cause;
}

// A path as the user typed it (an alias as the file it stands for).
std::string utf8(const char* path) { return rk::displayPath(path ? path : ""); }

std::string readProblem(const char* path) {
  char cause[kCauseSize];
  rkFileReadProblem(path, cause, sizeof cause);
  return cause;
}

std::string writeProblem(const char* path) {
  char cause[kCauseSize];
  rkFileWriteProblem(path, cause, sizeof cause);
  return cause;
}

std::string extensionOf(const char* path) {
  char extension[kRkPathSize] = "";
  if (!path || !sysKrnlGetFileExtName(path, extension, sizeof extension)) return {};
  return extension;
}

std::string kindsCause(const char* source, const char* destination) {
  std::string from = extensionOf(source), to = extensionOf(destination);
  if (from.empty()) return "the source's name has no extension";
  if (to.empty()) return "the destination's name has no extension";
  if (isDwgName(destination)) return "DWG is not written here, only DXF";
  return "no conversion from ." + utf8(from.c_str()) + " to ." + utf8(to.c_str());
}

// Why a parameter file that opens is not read: its extension, else its content.
std::string paramCause(const char* found) {
  std::string extension = extensionOf(found);
  if (lstrcmpiA(extension.c_str(), "PRW") != 0 && lstrcmpiA(extension.c_str(), "PRX") != 0)
    return "a parameter file's name ends in .prw or .prx";
  return "not a conversion-parameter file this system reads";
}

// The signal numbers of Linux that cancel a run.
constexpr int kSignalHangUp = 1;
constexpr int kSignalInterrupt = 2;
constexpr int kSignalTerminate = 15;

std::string cancelCause() {
  switch (rkCancelRequested()) {
    case kSignalHangUp: return "cancelled by SIGHUP";
    case kSignalInterrupt: return "cancelled by SIGINT";
    case kSignalTerminate: return "cancelled by SIGTERM";
    default: return "cancelled by a signal";
  }
}

std::string tempFolderShown() {
  char folder[kRkPathSize] = "";
  rkGetTempFolder(folder, sizeof folder);
  return utf8(folder);
}

// What keeps the work files of the run folder from being written (a full
// file system, a folder that is gone), else empty.
std::string tempProblem() {
  char work[kRkPathSize];
  if (!runFilePath("WORK.DXF", work, sizeof work)) {
    char why[kCauseSize];
    rkRunFolderProblem(why, sizeof why);
    return "the temporary folder " + tempFolderShown() + " cannot be used" + (why[0] ? std::string(" (") + why + ")" : "");
  }
  std::string problem = writeProblem(work);
  return problem.empty() ? problem : "the temporary folder " + tempFolderShown() + " cannot be written (" + problem + ")";
}

// The work file of a DXF source is up to about twice as large as the
// source: a run folder with less room than that is the likely cause of a
// failed read (its writer, the runner, leaves no file behind to ask).
std::string roomProblem(const char* source) {
  char folder[kRkPathSize] = "";
  DWORD sectors = 0, bytes = 0, free = 0, total = 0;
  if (!rkGetRunFolder(folder, sizeof folder) || !GetDiskFreeSpaceA(folder, &sectors, &bytes, &free, &total))
    return {};
  int32_t opened = OpenFile32(source, OF_READ);
  if (opened == HFILE_ERROR) return {};
  HANDLE file = reinterpret_cast<HANDLE>(static_cast<intptr_t>(opened));
  DWORD high = 0, low = GetFileSize(file, &high);
  CloseHandle(file);
  unsigned long long size = (static_cast<unsigned long long>(high) << 32) | low;
  unsigned long long room = static_cast<unsigned long long>(sectors) * bytes * free;
  if (room >= 2 * size) return {};
  char text[kCauseSize];
  rkErrnoText(ENOSPC, text, sizeof text);
  return "the temporary folder " + tempFolderShown() + " has " + std::to_string(room) +
         " bytes free, too few for the work file: " + text;
}

// The cause of a write that failed while the pair was converted: the
// system's error for the destination, or for the run folder (a full
// temporary folder); empty for any other file or none.
std::string failedWriteCause(const char* destination) {
  char failed[kRkPathSize * 2] = "";
  int error = rkLastWriteFailure(failed, sizeof failed);
  if (!error) return {};
  char text[kCauseSize];
  rkErrnoText(error, text, sizeof text);
  if (destination && rkSamePath(failed, destination)) return text;
  char folder[kRkPathSize] = "";
  if (rkGetRunFolder(folder, sizeof folder) && std::string(failed).rfind(std::string(folder) + "/", 0) == 0)
    return "the temporary folder " + tempFolderShown() + " cannot be written (" + text + ")";
  return {};
}

constexpr const char* kPatternCause = "a name holding \"*\" or \"?\" is a pattern to the engine, not a file";

bool isPattern(const char* name) { return name && std::string(name).find_first_of("*?") != std::string::npos; }

// Why the source does not open: what the system says of it, and what the
// engine makes of a name holding "*", "?" or "\\".
std::string openCause(const char* source) {
  std::string cause = readProblem(source);
  std::string name = source ? source : "";
  if (isPattern(source)) return kPatternCause;
  if (name.find('\\') != std::string::npos && !cause.empty()) return cause + "; \"\\\" separates folders in a name";
  return cause.empty() ? "the file cannot be opened" : cause;
}

// The file a result is about and what can be found of its cause.
void subjectOf(const char* source, const char* destination, const char* paramFile, uint16_t result,
               std::string* file, std::string* cause) {
  *file = utf8(source);
  switch (result) {
    case kConvertOpenFailed:
      *cause = openCause(source);
      break;
    case kConvertReadFailed:
      if (rkCancelRequested()) {
        *cause = cancelCause();
      } else if (isPattern(source)) {
        *cause = kPatternCause;
      } else {
        *cause = failedWriteCause(nullptr);
        if (cause->empty()) *cause = tempProblem();
        if (cause->empty()) *cause = roomProblem(source);
      }
      break;
    case kConvertWriteFailed:
      *file = utf8(destination);
      *cause = rkCancelRequested() ? cancelCause() : failedWriteCause(destination);
      if (cause->empty()) *cause = writeProblem(destination);
      if (cause->empty()) *cause = tempProblem();
      break;
    case kConvertWrongKind:
      *file = utf8(source) + " -> " + utf8(destination);
      *cause = kindsCause(source, destination);
      // A pair the data mixer's road takes, which its stand-in does not convert.
      if (sysFileGetConvertMode(source, destination) != kModeRefused) *cause += " here";
      break;
    case kConvertParamFailed: {
      std::string found = paramFileFound(paramFile);
      *file = utf8(found.c_str());
      *cause = readProblem(found.c_str());
      if (cause->empty()) *cause = paramCause(found.c_str());
      break;
    }
    case kConvertNoMixer: *cause = "the data mixer TVornRk.Dll is not available"; break;
    default: *cause = "the data mixer answered " + std::to_string(result); break;
  }
}

bool isRelative(const char* name) {
  if (!name || !*name || rkIsPathSeparatorAt(name, 0)) return false;
  return !(name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')));
}

bool exists(const char* path) { return OpenFile32(path, OF_EXIST) != HFILE_ERROR; }

}  // namespace

void reportBegin(const char* source, int index, int count) {
  noted().clear();
  rkForgetWriteFailure();
  std::string shown = utf8(source);
  rkStatusBegin(shown.substr(shown.find_last_of('/') + 1).c_str(), index, count);
}

void reportStep(const char* step) { rkStatusStep(step); }

void reportEnd() { rkStatusEnd(); }

void noteCause(const char* utf8Cause) {
  if (noted().empty() && utf8Cause) noted() = utf8Cause;
}

void reportPair(const char* source, const char* destination, const char* paramFile, uint16_t result) {
  if (result == kConvertDone) return;
  std::string file, cause;
  subjectOf(source, destination, paramFile, result, &file, &cause);
  if (!rkCancelRequested() && !noted().empty()) cause = noted();
  const char* text = pairResultText(result);
  std::string line = kProgram + file + ": " + (text ? utf8(text) : "the conversion failed");
  if (!cause.empty()) line += " (" + cause + ")";
  rkConsoleSay(line.c_str());
}

void reportListLine(const char* listPath, int line, const ListEntry& entry) {
  const char* lacks = entry.source.empty() ? "no source" : "no destination";
  rkConsoleSay((kProgram + utf8(listPath) + ": line " + std::to_string(line) + " converts nothing (" + lacks +
                ")").c_str());
}

bool conversionCancelled() { return rkCancelRequested() != 0; }

std::string paramFileFound(const char* name) {
  if (!name) return {};
  if (!isRelative(name) || exists(name)) return name;
  char folder[kRkPathSize] = "";
  if (!rkGetProgramFolder(folder, sizeof folder)) return name;
  std::string inProgram = std::string(folder) + "/" + name;
  return inProgram.size() < kRkPathSize && exists(inProgram.c_str()) ? inProgram : std::string(name);
}

}  // namespace cnv
