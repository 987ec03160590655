// What other libraries and the kernel's own parts ask of the running
// commands: a call from a macro without stacking, ending the running or
// every command, the exec command and the recorded macro command, running
// a command-line text, and the queries of the running command.
#include <cstring>

#include "RkMac32.h"
#include "RkSys32.h"
#include "command_registry.h"
#include "command_links.h"
#include "command_stack.h"

namespace krnl {

namespace {

constexpr int kCommandLineMax = 1023;
constexpr uint32_t kLevelPointExtraction = 7;
constexpr uint32_t kLevelMacro = 1;
constexpr uint32_t kLevelSelection = 3;
// Point modes of the ribbon under which a point-taking command searches
// no existing point: free, grid, and mode 12.
constexpr int kNonSearchModes[] = {1, 2, 12};

// Holds at most one pending command. The executor swaps in null through sysKrnlSetMacroCommand
// when an answer carries kAnsMacroCommand, so a recorded command is started once per recording.
CommandRecord*& recordedMacroCommand() {
  static CommandRecord* recorded = nullptr;
  return recorded;
}

bool searchesPoints(int mode) {
  for (int m : kNonSearchModes) {
    if (m == mode) return false;
  }
  return true;
}

// The text as a direct macro: checked, cut, closed with ";", compiled and
// started.
int runDirectMacro(CommandRecord* direct, const char* text) {
  if (!sysKrnlCheckValueText(text)) return 0;
  char script[kCommandLineMax + 2];
  // The count given to lstrcpynA includes the terminator, so at most 1023 characters are kept and
  // longer text is cut without an error. With the ";" and the terminator that makes 1025 bytes,
  // exactly the size of script.
  lstrcpynA(script, text, kCommandLineMax + 1);
  std::strcat(script, ";");
  ScriptHandle handle = sysMacroCreateScriptString(script);
  if (handle <= 0) return 0;
  if (!sysKrnlSetDirectMacro(handle)) return 0;  // the script was destroyed there
  return sysKrnlDispatchCommand(direct, kMsgExecute, nullptr, 0, 0) ? 1 : 0;
}

}  // namespace

}  // namespace krnl

using namespace krnl;

// Sends the message directly instead of through sysKrnlDispatchCommand: no frame is entered, and
// the answer goes back to the caller without being acted on. A refused call also gives 0, so it
// looks the same as an answer of 0.
RK_API uint32_t sysKrnlCallCommand(CommandRecord* command, int32_t argument) {
  if (!command || argument < 0 || command->id == kDirectMacroId) return 0;
  if (!canStartCommand(command, kMsgCallFromMacro, false, nullptr)) return 0;
  return sysKrnlSendMessage(command, kMsgCallFromMacro, nullptr, static_cast<WPARAM>(argument), 0);
}

RK_API void sysKrnlResetCurCommand(void) {
  CommandFrame* f = currentFrame();
  if (!f) return;
  // A point extraction above another command is dropped first, so that the command it interrupted
  // is the one ended below.
  if (commandStack().current > 0 && f->level == kLevelPointExtraction) {
    sysCmdEndFrame();
    sysCmdPopFrame();
  }
  if (runningCommand()) sysCmdEndCommand();
}

RK_API void sysKrnlResetAllCommand(void) {
  CommandStack& s = commandStack();
  if (!s.frames) return;
  // Frames are ended from the top down. The bottom frame is ended but not popped, because the idle
  // command needs it.
  while (s.current > 0) {
    sysCmdEndFrame();
    sysCmdPopFrame();
  }
  sysCmdEndFrame();
  sysCmdStartIdleCommand();
}

RK_API CommandRecord* sysCmdSetExecCommand(CommandRecord* command) {
  if (command && command->id == kDirectMacroId) return nullptr;
  CommandRecord* previous = commandStack().execCommand;
  commandStack().execCommand = command;
  return previous;
}

// The point is copied into the stack, and onExtractedPoint later passes on the address of that
// copy. It must be set before the extracting command answers kAnsExtractedPoint.
RK_API void sysCmdSetExtractedPoint(const Vector* point) {
  if (point) commandStack().extractedPoint = *point;
}

RK_API CommandRecord* sysKrnlSetMacroCommand(CommandRecord* command) {
  if (command && command->id == kDirectMacroId) return nullptr;
  CommandRecord* previous = recordedMacroCommand();
  recordedMacroCommand() = command;
  return previous;
}

RK_API int sysKrnlQueryExecCommandLine(void) {
  return canStartCommand(sysCmdFindCommandById(kDirectMacroId), kMsgExecute, false, nullptr) ? 1 : 0;
}

RK_API int sysKrnlExecCommandLine(const char* text) {
  if (!text) return 0;
  // A registered command name takes precedence; only text that names no command is compiled as a
  // macro.
  if (CommandRecord* named = tvsCmdGetCommandHandle(text)) {
    if (named->id == kDirectMacroId) return 0;
    return sysKrnlDispatchCommand(named, kMsgExecute, nullptr, 0, 0) ? 1 : 0;
  }
  CommandRecord* direct = sysCmdFindCommandById(kDirectMacroId);
  if (!direct || !sysKrnlQueryExecCommandLine()) return 0;
  return runDirectMacro(direct, text);
}

RK_API CommandRecord* sysCmdGetRunningCommand(int flag) {
  CommandStack& s = commandStack();
  if (!s.frames) return nullptr;
  const CommandFrame& f = s.frames[s.current];
  // With flag set, a point extraction on top of a command that accepts a selection is looked
  // through, and the interrupted command is reported.
  if (flag && s.current > 0 && f.level == kLevelPointExtraction &&
      (s.frames[s.current - 1].acceptFlags & kAnsSelection)) {
    return s.frames[s.current - 1].command;
  }
  return f.command;
}

RK_API CommandRecord* sysCmdGetLowLevelCommand(void) {
  CommandStack& s = commandStack();
  if (!s.frames || s.current == 0) return nullptr;
  int below = s.current - 1;
  uint32_t level = s.frames[below].level;
  // One interrupting frame at most is skipped. With current 2 and frame 1 at level 3, the result
  // is the command of frame 0; if the interrupting frame is itself frame 0, there is none.
  if (level == kLevelPointExtraction || level == kLevelSelection) {
    if (below == 0) return nullptr;
    --below;
  }
  return s.frames[below].command;
}

RK_API int sysKrnlGetCommandExecuted(void) {
  CommandStack& s = commandStack();
  if (!s.frames) return 0;
  bool macroBase = s.frames[0].command && s.frames[0].level == kLevelMacro;
  // The sign carries the macro base: depth 2 gives -2 over a macro and 2 otherwise. Depth 0 gives
  // 0 in both cases.
  return s.current > 0 && macroBase ? -s.current : s.current;
}

RK_API int sysCmdIsFreePointMode(void) {
  CommandFrame* f = currentFrame();
  return f ? static_cast<int>(f->freePoint) : 0;
}

RK_API int sysKrnlIsSearchCursor(void) {
  CommandFrame* f = currentFrame();
  if (!f || !f->command) return 0;
  // kAnsPoint alone is enough. With only kAnsPointLast, a free point or ribbon mode 1, 2 or 12
  // turns the search off.
  if (f->acceptFlags & kAnsPoint) return 1;
  return (f->acceptFlags & kAnsPointLast) && !(f->topByte & kAnsFreePoint) &&
                 searchesPoints(sysKrnlGetRibbonPointMode())
             ? 1
             : 0;
}
