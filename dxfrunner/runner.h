// The DXF engine runner vantrel: one conversion of a DWG or DXF file into a
// DXF (or DWG) file through the engine's table of calls, with the engine's
// settings file, the down-converter dconv for newer versions and the
// destination as its only result. The program is main() around
// InitInstance; the tests drive the same steps with an engine of their own.
#pragma once

#include <cstdint>
#include <string>

#include "RkDxfEngine.h"

// The engine's calls (our engine library's exports, or a test's fake).
struct EngineTable {
  int32_t (*analyse)(const char* logPath, const char* source, const char* settingsPath);
  int32_t (*read)(const char* logPath, const char* source, const char* settingsPath);
  int32_t (*reset)(void);  // before a down-conversion
  int32_t (*write)(const char* destination, int32_t format, int32_t option);
  int32_t (*status)(unsigned char* block);
};
const EngineTable& builtInEngine();

// The status record the engine fills on each status call.
struct EngineStatusBlock {
  unsigned char bytes[kDxfEngineStatusSize];
  int32_t field(size_t offset) const;  // a little-endian 32-bit field
};

// What one run works with.
struct RunContext {
  const EngineTable* engine = nullptr;
  std::string programFolder;  // where dconv lies (engine path, no closing separator)
  int64_t timeoutMs = 0;      // for each wait on the engine or on dconv
};

// The settings of the runner's waits (section and key of the settings store,
// milliseconds; missing or not positive: the default).
constexpr const char* kRunnerSettingsSection = "Vantrel";
constexpr const char* kRunnerTimeoutKey = "TimeoutMs";
constexpr int64_t kRunnerDefaultTimeoutMs = 5 * 60 * 1000;
int64_t runnerTimeoutMs();

// Messages of the runner: plain boxes captioned "VANTREL" with the warning icon.
void showChildStartFailed();
void showPasswordProtected();
void showWriteError();
void showEngineStopped();

// The start-up handler: argv[0] the program, then source, destination,
// adjustment, log switch and mode. Returns 1 whatever the conversion gave.
int InitInstance(int argc, const char* const* argv, const EngineTable& engine);
// The whole conversion; 1 when every step succeeded, else 0.
int convertWithEngine(const RunContext& run, const char* source, const char* destination, const char* tempFolder,
                      int adjustment, int logSwitch, int mode);
// Polls the engine until it is done: 1, or 0 when it was stopped or the
// deadline passed. With wantVersion 1 the version code is stored.
int waitEngine(const RunContext& run, int wantVersion, int32_t* version);
// The down-conversion of `source` into `work` by dconv: 1 when the work file
// is ready, else 0 (after the run's message, if any; no work file is left).
int downConvertWithDconv(const RunContext& run, const char* source, const std::string& work);

// The engine's settings file. 1 written, 0 when it cannot be created.
int writeDefaultSettings(const char* settingsPath);
int writeRunSettings(const char* settingsPath, int version, int adjustment, int mode);

// 2 when the destination's extension (after its last ".") is DWG in any
// case of letters, else 0.
int formatCodeOf(const char* destination);
// A decimal integer argument: leading blanks, a sign and digits; anything
// else reads as 0.
int readIntegerArgument(const char* text);
// The program folder: the program path up to its last "/" (or "\"); without
// one, the folder of the running executable.
std::string programFolderOf(const char* programPath);
