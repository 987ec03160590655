// Ending the application and help through the help file: a help call
// opens the file of the help folder for the frame (with critical-error
// boxes off and the help folder current for the call) and remembers it so
// that help can be closed when the frame goes.
#include <cstring>

#include "RkRtl32.h"
#include "RkSys32.h"
#include "commands/command_links.h"
#include "help.h"
#include "windows/frame_window.h"
#include "windows/draw_windows.h"

namespace krnl {

namespace {

constexpr int kPathSize = 260;
constexpr int kCommandNameSize = 41;
constexpr uint32_t kHelpFileMessage = 25;
const char* const kHelpFile = "tvornwin.hlp";

struct HelpState {
  bool opened = false;
  char path[kPathSize] = "";
};

HelpState& help() {
  static HelpState h;
  return h;
}

int sysKrnlOpenHelp(const char* file, UINT command, ULONG_PTR data) {
  char folder[kPathSize] = "";
  char path[kPathSize] = "";
  GetHelpPathName(folder, sizeof folder);
  if (!MakeFullPathName(folder, file, path, sizeof path)) lstrcpynA(path, file, sizeof path);
  char current[kPathSize] = "";
  DWORD saved = GetCurrentDirectoryA(sizeof current, current);
  UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  SetCurrentDirectoryA(folder);
  BOOL result = WinHelpA(frame().frame, path, command, data);
  if (saved) SetCurrentDirectoryA(current);
  SetErrorMode(mode);
  help().opened = true;
  lstrcpynA(help().path, path, kPathSize);
  return result ? 1 : 0;
}

}  // namespace

void closeKernelHelp() {
  HelpState& h = help();
  if (!h.opened) return;
  WinHelpA(frame().frame, h.path, HELP_QUIT, 0);
  h.opened = false;
}

}  // namespace krnl

using namespace krnl;

RK_API int sysKrnlExitTVorn(void) {
  if (sysWndGetActiveWindowHandle()) return 0;
  if (HWND window = sysKrnlGetTopWindow()) DestroyWindow(window);
  return 1;
}

RK_API int tvsHelpCallOption(uint32_t command) {
  ULONG_PTR data = command == HELP_PARTIALKEY ? reinterpret_cast<ULONG_PTR>("") : 0;
  return sysKrnlOpenHelp(kHelpFile, command, data);
}

RK_API int tvsHelpCallTopic(const char* keyword) {
  if (!keyword) return 0;
  return sysKrnlOpenHelp(kHelpFile, HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(keyword));
}

RK_API int tvsHelpCallCommand(CommandRecord* command) {
  CommandRecord* target = command ? command : sysCmdGetRunningCommand(1);
  if (!target) return sysKrnlOpenHelp(kHelpFile, HELP_CONTENTS, 0);
  char file[kPathSize];
  lstrcpynA(file, kHelpFile, sizeof file);
  sysKrnlSendMessage(target, kHelpFileMessage, nullptr, 0, reinterpret_cast<LPARAM>(file));
  file[kPathSize - 1] = '\0';
  char name[kCommandNameSize] = "";
  tvsCmdGetCommandName(target, name, sizeof name);
  return sysKrnlOpenHelp(file, HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(name));
}
