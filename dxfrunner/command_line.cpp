// The runner's start: the command line (exactly five arguments after the
// program), the program and temporary folders, then the conversion. The
// result is the destination file alone; the start-up always reports success.
#include <cctype>
#include <climits>
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"
#include "runner.h"

namespace {

constexpr int kArgumentCount = 6;  // the program and five arguments
constexpr int kFormatDwg = 2;
constexpr int kFormatDxf = 0;

}  // namespace

// The table is built on the first call and lives until the program ends, so a run may keep a
// pointer to it.
const EngineTable& builtInEngine() {
  static const EngineTable table = {dxfEngineAnalyse, dxfEngineRead, dxfEngineReset, dxfEngineWrite, dxfEngineStatus};
  return table;
}

// Reads leading digits and ignores what follows: "12abc" gives 12, and null or no digits give 0.
int readIntegerArgument(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  // Stops growing once past INT_MAX, so a long digit string cannot overflow; 99999999999 stops at
  // 9999999999 and is then cut to INT_MAX.
  for (; *text >= '0' && *text <= '9'; ++text)
    if (value <= INT_MAX) value = value * 10 + (*text - '0');
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Only the text after the last dot counts, in either case: "a.dwg" gives 2, while a path without a
// dot gives 0.
int formatCodeOf(const char* destination) {
  std::string path(destination ? destination : "");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return kFormatDxf;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension == "DWG" ? kFormatDwg : kFormatDxf;
}

std::string programFolderOf(const char* programPath) {
  std::string path(programPath ? programPath : "");
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i)
    if (rkIsPathSeparatorAt(path.c_str(), i)) cut = i;
  // A bare program name has no folder, so the module's full path is asked for and cut the same
  // way.
  if (cut != std::string::npos) return path.substr(0, cut);
  char module[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  // A result that fills the buffer may be cut short, so the current folder is used instead.
  if (n == 0 || n >= sizeof module) return ".";
  return programFolderOf(module);
}

int InitInstance(int argc, const char* const* argv, const EngineTable& engine) {
  char tempFolder[MAX_PATH];
  if (!rkGetTempFolder(tempFolder, sizeof tempFolder)) return 1;
  if (argc != kArgumentCount || !argv) return 1;
  RunContext run;
  run.engine = &engine;
  run.programFolder = programFolderOf(argv[0]);
  run.timeoutMs = runnerTimeoutMs();
  // The conversion's result is dropped, so a caller must look for the destination file.
  convertWithEngine(run, argv[1], argv[2], tempFolder, readIntegerArgument(argv[3]), readIntegerArgument(argv[4]),
                    readIntegerArgument(argv[5]));
  return 1;
}
