// One conversion: settings, analysis, the down-conversion of newer versions,
// the read under the run settings, the write of the destination. The
// settings file and the down-converted work file live in a run folder of
// this run alone inside the temporary folder (two runs at once share
// nothing), removed at the end whatever happened; the engine's logs, when
// asked for, go to the temporary folder.
#include <string>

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
// The run's private folder in the temporary folder, with the marker of
// this process, removed with everything in it at the end (and by a signal's
// clean-up, or a later run once this process is gone).
class RunFolder {
 public:
  explicit RunFolder(const std::string& tempFolder) {
    char made[MAX_PATH + 32];
    if (rkCreateRunFolder(tempFolder.c_str(), made, sizeof made)) path_ = made;
  }
  ~RunFolder() {
    if (!path_.empty()) rkRemoveRunFolder(path_.c_str());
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
  RunFolder folder(tempFolder ? tempFolder : "");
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
