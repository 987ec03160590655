// The command bar's texts and buttons as the command stack uses them until
// the bar is built: the command line is a plain edit (no keys, history or
// direct-macro mode) whose text, modified flag and limit the stack sets and
// reads; prompt, command name and the two buttons are kept as values with
// no control showing them; the sub-command levels are only counted and
// hold no controls.
#include "RkSys32.h"
#include "bars.h"
#include "command_line_seam.h"
#include "kernel_state.h"

namespace krnl {

namespace {

constexpr uint32_t kDefaultLimit = 1024;
constexpr int kLevelCount = 4;

struct CommandLineState {
  char prompt[kRkCommandNameSize] = "";
  char commandName[kRkCommandNameSize] = "";
  bool cancelEnabled = false;
  bool dialogEnabled = false;
  int level = 0;
};

CommandLineState& line() {
  static CommandLineState s;
  return s;
}

HWND edit() {
  HWND bar = sysCmdGetCommandBarWindow();
  return bar ? GetDlgItem(bar, kCommandLineId) : nullptr;
}

}  // namespace

void createCommandLine(HWND bar) {
  line() = CommandLineState{};
  HWND e = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, bar,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kCommandLineId)), kernel().instance, nullptr);
  if (e) SendMessageA(e, EM_LIMITTEXT, kDefaultLimit, 0);
}

void sysCmdResetCommandLine(int flag) {
  if (HWND e = edit()) {
    SendMessageA(e, EM_LIMITTEXT, kDefaultLimit, 0);
    SetWindowTextA(e, "");
    SendMessageA(e, EM_SETMODIFY, FALSE, 0);
  }
  if (flag) line().prompt[0] = '\0';
}

void sysCmdSetCommandNameText(const char* text) { lstrcpynA(line().commandName, text ? text : "", kRkCommandNameSize); }

int sysCmdGetCommandNameText(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  lstrcpynA(buffer, line().commandName, size);
  return lstrlenA(buffer);
}

int sysCmdGetCommandLineText(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  HWND e = edit();
  return e ? GetWindowTextA(e, buffer, size) : 0;
}

void sysCmdSetCommandLineText(const char* text) {
  HWND e = edit();
  if (!e) return;
  SetWindowTextA(e, text ? text : "");
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, EM_SETMODIFY, FALSE, 0);
}

bool sysCmdIsCommandLineModified() {
  HWND e = edit();
  return e && SendMessageA(e, EM_GETMODIFY, 0, 0) != 0;
}

uint32_t sysCmdGetCommandLineLimitText() {
  HWND e = edit();
  return e ? static_cast<uint32_t>(SendMessageA(e, EM_GETLIMITTEXT, 0, 0)) : kDefaultLimit;
}

int sysCmdEnableCancelButton(int flag) {
  int previous = line().cancelEnabled ? 1 : 0;
  line().cancelEnabled = flag != 0;
  return previous;
}

int sysCmdEnableDialogButton(int flag) {
  int previous = line().dialogEnabled ? 1 : 0;
  line().dialogEnabled = flag != 0;
  return previous;
}

bool sysCmdIsDialogButtonEnabled() { return line().dialogEnabled; }

bool sysCmdChangeSubCommandLevel(int push) {
  CommandLineState& s = line();
  if (push ? s.level >= kLevelCount - 1 : s.level == 0) return false;
  s.level += push ? 1 : -1;
  return true;
}

// There are no sub-command controls to press until the bar is built.
int sysCmdSelectSubCommand(int, int, int) { return 0; }

}  // namespace krnl

using namespace krnl;

RK_API int tvsCmdGetPromptText(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  lstrcpynA(buffer, line().prompt, size);
  return lstrlenA(buffer);
}

RK_API int tvsCmdSetPromptText(const char* text) {
  lstrcpynA(line().prompt, text ? text : "", kRkCommandNameSize);
  return 1;
}

RK_API uint32_t sysCmdSetCommandLineLimitText(uint32_t limit) {
  uint32_t previous = sysCmdGetCommandLineLimitText();
  if (HWND e = edit()) SendMessageA(e, EM_LIMITTEXT, limit, 0);
  return previous;
}

// There are no sub-command controls to remove until the bar is built.
RK_API void tvsCmdResetSubCommand(void) {}
// There are no sub-command lists until the bar is built.
RK_API int tvsCmdGetSubCommandMenuCurrSel(int) { return -1; }
