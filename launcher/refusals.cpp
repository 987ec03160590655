// What the launcher says when it ends without a conversion: its revision
// on standard output; on standard error the usage (after what keeps a
// command line from naming a pair), another instance on the same
// configuration folder, a run folder that cannot be made in the temporary
// folder, a kernel library that does not load, and an engine start-up step
// that failed (for the stroke fonts, the folder and the file it lacks).
#include <cerrno>
#include <cstdio>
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
  for (const char* line : {
           "usage: Rakfel [-S] source destination [parameter-file [number [temporary-folder]]]",
           "       Rakfel [-S] list.cnv [temporary-folder]",
           "       Rakfel --version",
           "Converts a DXF source into a native drawing (DXF -> .piw), a native drawing or symbol into DXF",
           "(.piw/.syw -> DXF), or every pair of a list file (.cnv, one pair per line); the parameter file",
           "steers both (default.prw when none is named).",
           "-S or -P appends a line per DXF source to convert.log in the temporary folder.",
           "Exit code: 1 converted, 0 the source cannot be opened or the run was refused, 2 the source",
           "cannot be read, 3 the destination cannot be written, 4 the kinds cannot be converted (also a",
           "command line that names no pair), 5 the parameter file cannot be read, 9 the data mixer is",
           "missing. SIGINT, SIGTERM or SIGHUP cancel: 2, or 3 while the destination is written (an existing",
           "destination is kept).",
       })
    rkConsoleSay(line);
}

void sayRevision() { std::printf("Rakfel %s\n", kLauncherRevision); }

void sayCommandLineProblem(const std::string& problem) {
  say(problem);
  sayUsage();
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
