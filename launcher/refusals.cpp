// What the launcher says on standard error when it ends without a
// conversion: the usage, another instance on the same configuration
// folder, a run folder that cannot be made in the temporary folder, a
// kernel library that does not load, and an engine start-up step that
// failed (for the stroke fonts, the folder and the file it lacks).
#include <cerrno>
#include <string>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "RkRunFiles.h"
#include "RkWin.h"
#include "launcher.h"

namespace launcher {

namespace {

constexpr size_t kTextSize = 512;
constexpr const char* kStrokeFontFile = "TVORNWIN.TSF";
constexpr const char* kFontStep = "stroke fonts";
constexpr const char* kFolderFine = "is a directory";  // what the read check says of a folder

std::string confFolder() {
  char folder[kLauncherTextSize * 4] = "";
  if (!rkGetConfFolder(folder, sizeof folder)) return {};
  return folder;
}

std::string tempFolderShown() {
  char folder[kLauncherTextSize * 4] = "";
  rkGetTempFolder(folder, sizeof folder);
  return rk::displayPath(folder);
}

std::string readProblem(const std::string& path) {
  char problem[kTextSize];
  rkFileReadProblem(path.c_str(), problem, sizeof problem);
  return problem;
}

void say(const std::string& utf8) { rkConsoleSay(("Rakfel: " + utf8).c_str()); }

}  // namespace

void sayUsage() {
  rkConsoleSay("usage: Rakfel [-S] source destination [parameter-file [number [temporary-folder]]]");
  rkConsoleSay("       Rakfel [-S] list.cnv [temporary-folder]");
  rkConsoleSay("Converts a DXF source into a native drawing (.piw), or every pair of a list file.");
  rkConsoleSay("-S or -P appends a line per DXF source to convert.log in the temporary folder.");
  rkConsoleSay("Exit code: 1 converted, 0 the source cannot be opened or the run was refused, 2 the source");
  rkConsoleSay("cannot be read, 3 the destination cannot be written, 4 the kinds cannot be converted, 5 the");
  rkConsoleSay("parameter file cannot be read, 9 the data mixer is missing. SIGINT, SIGTERM or SIGHUP cancel:");
  rkConsoleSay("2, or 3 while the destination is written (an existing destination is kept).");
}

void sayAnotherInstance() {
  say("another Rakfel is running with the configuration folder " + rk::displayPath(confFolder()));
}

void sayRunFolderMissing() {
  char why[kTextSize] = "";
  rkRunFolderProblem(why, sizeof why);
  say("the temporary folder " + tempFolderShown() + " cannot be used" + (why[0] ? std::string(" (") + why + ")" : ""));
}

void sayKernelMissing(const char* library) {
  say(std::string("the kernel library ") + library + " cannot be loaded");
}

void sayStartFailure(const char* step) {
  std::string folder = confFolder();
  std::string shown = rk::displayPath(folder);
  std::string problem = folder.empty() ? "not known" : readProblem(folder);
  if (problem.empty()) {  // a file that reads, where a folder should be
    char text[kTextSize];
    rkErrnoText(ENOTDIR, text, sizeof text);
    problem = text;
  }
  if (problem != kFolderFine) {
    say("the engine did not start: the configuration folder " + shown + " cannot be used (" + problem + ")");
    return;
  }
  if (std::string(step) == kFontStep) {
    std::string font = readProblem(folder + "/" + kStrokeFontFile);
    if (!font.empty()) {
      say("the engine did not start: the configuration folder " + shown + " lacks the stroke-font file " +
          kStrokeFontFile + " (" + font + ")");
      return;
    }
  }
  // The steps write their work files into the run folder: a full file
  // system there is the likelier cause.
  char run[kLauncherTextSize * 4] = "";
  char unwritable[kTextSize] = "";
  if (rkGetRunFolder(run, sizeof run)) rkFileWriteProblem((std::string(run) + "/WORK").c_str(), unwritable, sizeof unwritable);
  if (unwritable[0]) {
    say(std::string("the engine did not start: its ") + step + " step failed; the temporary folder " +
        tempFolderShown() + " cannot be written (" + rk::sjisToUtf8(unwritable) + ")");
    return;
  }
  say(std::string("the engine did not start: its ") + step + " step failed");
}

}  // namespace launcher
