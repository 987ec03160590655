// One conversion: settings, analysis, the down-conversion of newer versions,
// the read under the run settings, the write of the destination. The
// settings file and the down-converted work file live in a folder of this
// run alone (two runs at once share nothing), removed at the end whatever
// happened; the engine's logs, when asked for, go to the temporary folder.
#include <string>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "RkRunFiles.h"
#include "RkWin.h"
#include "runner.h"

namespace {

constexpr int kDownConvertAbove = 6;  // version codes the engine reads only down-converted
constexpr int kLogSwitchOn = 1;
constexpr int32_t kWriteOption = 1;
constexpr const char* kSettingsName = "dxfcv.chg";
constexpr const char* kWorkName = "TEMP$$$.DXF";
constexpr const char* kAnalyseLog = "analyze.log";
constexpr const char* kReadLog = "dxfread.log";
constexpr const char* kRunFolderPrefix = "vantrel-";

// The run's private folder, removed with everything in it.
class RunFolder {
 public:
  // Named vantrel-<pid>-XXXXXX: a later run removes the folder of a run
  // that was killed (its process gone) and leaves those of live runs.
  explicit RunFolder(const std::string& tempFolder) {
    rkRemoveStaleRunFiles(tempFolder.c_str(), kRunFolderPrefix, "");
    std::string prefix = std::string(kRunFolderPrefix) + std::to_string(GetCurrentProcessId()) + "-";
    char made[MAX_PATH + 32];
    if (rkCreateUniqueFolder(tempFolder.c_str(), prefix.c_str(), made, sizeof made)) path_ = made;
    // A run stopped by a signal removes the folder all the same.
    if (!path_.empty()) rkCleanUpOnSignals(path_.c_str());
  }
  ~RunFolder() {
    if (path_.empty()) return;
    rkCleanUpOnSignals(nullptr);
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path_ + "/*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do DeleteFileA((path_ + "/" + data.cFileName).c_str());
      while (FindNextFileA(find, &data));
      FindClose(find);
    }
    RemoveDirectoryA(path_.c_str());
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  bool made() const { return !path_.empty(); }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The temporary folder with a closing separator.
std::string withSeparator(const char* folder) {
  std::string f(folder ? folder : "");
  if (f.empty() || !rkIsPathSeparatorAt(f.c_str(), f.size() - 1)) f += "/";
  return f;
}

// An engine log in the temporary folder, or none.
std::string logPath(const std::string& logFolder, int logSwitch, const char* name) {
  return logSwitch == kLogSwitchOn ? logFolder + name : std::string();
}

const char* orNull(const std::string& path) { return path.empty() ? nullptr : path.c_str(); }

}  // namespace

int convertWithEngine(const RunContext& run, const char* source, const char* destination, const char* tempFolder,
                      int adjustment, int logSwitch, int mode) {
  if (!source || !destination) return 0;
  std::string logFolder = withSeparator(tempFolder);
  RunFolder folder(logFolder);
  if (!folder.made()) return 0;
  std::string settings = folder.file(kSettingsName);
  std::string input = source;
  std::string work;
  writeDefaultSettings(settings.c_str());
  std::string analyseLog = logPath(logFolder, logSwitch, kAnalyseLog);
  if (run.engine->analyse(orNull(analyseLog), input.c_str(), settings.c_str()) != 0) return 0;
  int32_t version = 0;
  if (!waitEngine(run, 1, &version)) return 0;
  if (version > kDownConvertAbove) {
    run.engine->reset();
    work = folder.file(kWorkName);
    if (!downConvertWithDconv(run, source, work)) return 0;
    writeDefaultSettings(settings.c_str());
    if (run.engine->analyse(orNull(analyseLog), work.c_str(), settings.c_str()) != 0 || !waitEngine(run, 1, &version)) {
      DeleteFileA(work.c_str());
      return 0;
    }
    input = work;
  }
  writeRunSettings(settings.c_str(), version, adjustment, mode);
  std::string readLog = logPath(logFolder, logSwitch, kReadLog);
  int32_t readResult = run.engine->read(orNull(readLog), input.c_str(), settings.c_str());
  DeleteFileA(settings.c_str());
  if (!work.empty()) DeleteFileA(work.c_str());
  if (readResult != 0 || !waitEngine(run, 0, nullptr)) return 0;
  if (run.engine->write(destination, formatCodeOf(destination), kWriteOption) != 0) return 0;
  return waitEngine(run, 0, nullptr);
}
