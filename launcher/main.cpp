// The entry of the program Rakfel on Linux: the arguments (file-system
// bytes, UTF-8 as a rule) become the command-line text the launcher reads,
// each in double quotes and in code page 932; a name that code page 932
// cannot hold becomes the platform's alias of it, which every file call
// maps back. An argument that no quoted field can hold (a double quote, a
// carriage return or a line feed) is refused, as the launcher refuses
// every bad command line: a message and exit code 0. Alone, -h and --help
// give the usage, --version the program's revision.
#include <cstring>
#include <string>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "launcher.h"

namespace {

bool quotable(const std::string& argument) { return argument.find_first_of("\"\r\n") == std::string::npos; }

// The command-line text, or false when an argument cannot be part of it.
bool commandLineOf(int argc, char** argv, std::string* text) {
  for (int i = 1; i < argc; ++i) {
    std::string field = rk::enginePath(argv[i]);
    if (!quotable(field)) return false;
    if (!text->empty()) text->push_back(' ');
    *text += '"' + field + '"';
  }
  return true;
}

// No arguments, or only -h or --help: the usage, as for an empty command line.
bool asksForUsage(int argc, char** argv) {
  if (argc <= 1) return true;
  return argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0);
}

bool asksForRevision(int argc, char** argv) { return argc == 2 && std::strcmp(argv[1], "--version") == 0; }

}  // namespace

int main(int argc, char** argv) {
  if (asksForUsage(argc, argv)) {
    launcher::sayUsage();
    return launcher::kUsageResult;
  }
  if (asksForRevision(argc, argv)) {
    launcher::sayRevision();
    return 0;
  }
  // SIGINT, SIGTERM and SIGHUP cancel the conversion; a second one ends the run at once.
  rkCancelOnSignals();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  std::string text;
  if (!commandLineOf(argc, argv, &text)) {
    launcher::registerStrings(instance);
    launcher::refuseCommandLine();
    return 0;
  }
  return LauncherMain(instance, text.c_str());
}
