// The converter launcher's parts: the program entry, the command line, the
// single-instance and customise-tool checks, and the start-up ladder of the
// engine libraries as a table of steps that tests may replace.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "RkWin.h"

constexpr int kLauncherTextSize = 260;       // each value of the command line
constexpr int kLauncherCommandLineSize = 1025;

constexpr UINT kStringCustomizeRunning = 101;  // the customise tool's refusal
constexpr UINT kStringCaption = 102;
constexpr UINT kStringBadCommandLine = 103;    // a field too long or a character no field may hold

// The program body; its result (0 to 65535) is the exit code.
int LauncherMain(HINSTANCE instance, const char* commandLine);
// The option value: 0 none, 1 "P" or "S", 2 "Embedding"; 0 also for a
// missing text or buffer or a size below 1.
int ParseCommandLine(const char* text, char* source, int sourceSize, char* destination, int destinationSize,
                     char* paramFile, int paramSize, int32_t* number, char* tempFolder, int folderSize);
// 1 when another instance runs (its frame and last pop-up come to the top).
int ActivatePrevInstance(void);
// 1 when the command-customise tool is not running; else its refusal is shown, 0.
int CheckCustomizeToolClosed(void);

namespace launcher {

// The process's instance handle, kept for the resource loads.
HINSTANCE instance();
// Registers the launcher's strings under the instance; again does nothing.
void registerStrings(HINSTANCE instance);
// Shows the refusal of a command line whose field is too long or holds a
// character no field may hold.
void refuseCommandLine();
// False when a field of the command line is longer than a path.
bool fieldsFit(const char* commandLine);

// The program's revision, that of its settings key (--version prints it).
constexpr const char* kLauncherRevision = "4.3/W";

// What the launcher says on standard error when it ends without a
// conversion (one line each, the usage excepted), and its revision on
// standard output.
void sayUsage();
void sayRevision();
void sayAnotherInstance();
void sayRunFolderMissing();
void sayKernelMissing(const char* library);
void sayStartFailure(const char* step);
// The exit code of the usage: that of an empty command line, which names
// no pair of kinds the conversion knows.
constexpr int kUsageResult = 4;

// What the start-up steps hand on: the instance and the frame window.
struct LadderContext {
  HINSTANCE instance = nullptr;
  HWND frame = nullptr;
};
// One step: its start-up call and its shut-down calls in the order they
// run (null where there are fewer).
struct LadderStep {
  const char* name;
  int (*start)(LadderContext& context);
  void (*stops[2])();
};
constexpr size_t kLadderSteps = 10;
using Ladder = std::array<LadderStep, kLadderSteps>;
using ConvertCall = uint16_t (*)(const char* source, const char* destination, const char* paramFile,
                                 int32_t number, int32_t option, const char* tempFolder);

// The steps the launcher runs and the conversion it calls: the engine's by
// default; tests put recording fakes in and restore them.
Ladder& engineLadder();
ConvertCall& conversionCall();
const Ladder& defaultLadder();
ConvertCall defaultConversion();

// The values of one command line.
struct Job {
  char source[kLauncherTextSize] = "";
  char destination[kLauncherTextSize] = "";
  char paramFile[kLauncherTextSize] = "";
  char tempFolder[kLauncherTextSize] = "";
  int32_t number = 0;
  int option = 0;
};
// Runs the ladder, the conversion when every step succeeded, and the
// shut-downs of every step attempted; the conversion's result or 0.
uint16_t runEngine(HINSTANCE instance, const Job& job);
// The command line read into a job as ParseCommandLine reads it; the
// option value. `unknown` (when given) receives the first option the
// launcher does not know, which the parse passes over.
int parseJob(const char* text, Job* job, std::string* unknown);
// What keeps a parsed command line from naming a conversion, for the
// user (UTF-8): an unknown option, no source, a source other than a list
// file without a destination; empty when it names one.
std::string commandLineProblem(const Job& job, const std::string& unknown);
// Says such a problem, then the usage.
void sayCommandLineProblem(const std::string& problem);

}  // namespace launcher
