// The command stack's frames: four of them in one fixed 64 KB heap, ended
// (message 5, the command's heap and locks released, the bar reset),
// closed (the frame below restored and resumed), opened above a running
// command (which is suspended with message 15), the command path shown for
// a start and the history of started commands.
#include <algorithm>
#include <cstring>

#include "RkDB32/redraw.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "command_registry.h"
#include "command_links.h"
#include "command_stack.h"
#include "kernel_state.h"
#include "windows/frame_window.h"
#include "windows/window_links.h"

namespace krnl {

namespace {

// Keeps the running command in the frame that `current` selects, with interrupted commands waiting
// in the frames below. Opening a frame stores the visible texts in the lower frame before the
// index moves up; closing moves the index down and puts those texts back. Ending only empties the
// current frame, so leaving a command that interrupted another takes an end and then a pop, which
// sysCmdEndCommand joins. Messages sent on the way can re-enter these functions and change the
// stack, which is why the current frame is fetched again after them.
constexpr size_t kStackHeapSize = 64 * 1024;
constexpr int32_t kIntLimit = 2147483647;
constexpr double kRealLimit = 1e150;
constexpr uint32_t kDefaultLineLimit = 1024;
constexpr uint32_t kIdleCommandId = 5;
constexpr int kPathSize = 241;  // the command path, 240 characters
constexpr int kValueTextSize = 41;
const char* const kPathJoin = " > ";
const char* const kMenuJoin = " : ";
const char* const kEllipsis = "...";

// The start messages whose commands the command path leaves out.
bool leftOutOfPath(uint32_t startMessage) {
  return startMessage == kMsgExecuteArgument || startMessage == kMsgSelectionInterrupt ||
         startMessage == kMsgRibbonPoint;
}

// Copies what fits and drops the rest. lstrcpynA counts the terminator in its size, so after 230
// characters the remaining 11 bytes take 10 more; a path of 240 characters takes nothing.
void append(char* path, const char* text) {
  size_t used = std::strlen(path);
  if (used + 1 < kPathSize) lstrcpynA(path + used, text, static_cast<int>(kPathSize - used));
}

// Cuts a trailing "..." that starts a character of its own.
void cutEllipsis(char* text) {
  size_t n = std::strlen(text);
  if (n < 3 || std::strcmp(text + n - 3, kEllipsis) != 0) return;
  // Walks whole characters from the start, since a byte near the end does not show whether it is
  // the second half of a double-byte character. If a lead byte sits just before the dots, the walk
  // steps past n - 3 and nothing is cut.
  size_t i = 0;
  while (i < n - 3) i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && text[i + 1] ? 2 : 1;
  if (i == n - 3) text[n - 3] = '\0';
}

void repaintButtons(CommandRecord* command) {
  sysKrnlRedrawIconBarCommand(command);
  sysKrnlRedrawToolBoxCommand(command);
}

}  // namespace

CommandStack& commandStack() {
  // Allocated once and not deleted, so no static destructor tears it down at exit;
  // termCommandStack releases what it holds.
  static CommandStack* s = new CommandStack;
  return *s;
}

bool initCommandStack() {
  termCommandStack();
  CommandStack& s = commandStack();
  s.heap = HeapCreate(0, 0, kStackHeapSize);
  if (!s.heap) return false;
  // The zeroed memory matters: resetFrame destroys any heap handle it finds in a frame, and
  // garbage would be taken for one.
  s.frames = static_cast<CommandFrame*>(HeapAlloc(s.heap, HEAP_ZERO_MEMORY, kFrameCount * sizeof(CommandFrame)));
  if (!s.frames) return false;
  for (int i = 0; i < kFrameCount; ++i) resetFrame(s.frames[i]);
  return true;
}

void termCommandStack() {
  CommandStack& s = commandStack();
  if (s.frames) {
    // The private heaps go first, because their handles are stored in memory that belongs to the
    // stack's own heap.
    for (int i = 0; i < kFrameCount; ++i) {
      if (s.frames[i].heap) HeapDestroy(s.frames[i].heap);
    }
  }
  if (s.heap) HeapDestroy(s.heap);
  s = CommandStack{};
}

CommandFrame* currentFrame() {
  CommandStack& s = commandStack();
  return s.frames ? &s.frames[s.current] : nullptr;
}

CommandRecord* runningCommand() {
  CommandFrame* f = currentFrame();
  return f ? f->command : nullptr;
}

CommandFrame* runningFrame() {
  CommandFrame* f = currentFrame();
  return f && f->command ? f : nullptr;
}

uint32_t commandDepth() {
  CommandFrame* f = currentFrame();
  return f && f->command ? static_cast<uint32_t>(commandStack().current + 1) : 0;
}

// Releases the private heap before clearing the memory, which would lose its handle. `command` and
// `level` become 0, so a start has to fill them in afterwards.
void resetFrame(CommandFrame& f) {
  if (f.heap) HeapDestroy(f.heap);
  tvsCmdResetDragZone();
  std::memset(&f, 0, sizeof f);
  f.startMessage = kMsgExecute;
  f.intMin = -kIntLimit;
  f.intMax = kIntLimit;
  f.realMin = -kRealLimit;
  f.realMax = kRealLimit;
  f.lineLimit = kDefaultLineLimit;
}

CommandRecord* idleCommand() {
  return kernel().settings.idleSelect ? sysCmdFindCommandById(kIdleCommandId) : nullptr;
}

// Leaves the index where it is, so the frame stays current but empty. Without a running command
// nothing happens.
void sysCmdEndFrame() {
  CommandFrame* f = currentFrame();
  if (!f || !f->command) return;
  CommandRecord* command = f->command;
  // Sent while the frame still holds the command, so the handler can still reach its state and
  // private heap.
  sysKrnlSendMessage(command, kMsgEnd, nullptr, 0, 0);
  if (!(f = currentFrame()) || f->command != command) return;  // ended again from inside its message 5
  if (f->heap) HeapDestroy(f->heap);
  f->heap = nullptr;
  // Has to come before resetFrame, which clears the history mark.
  if (f->history) sysCmdPushCommandHistory(command);
  sysCurDrawCursor(0);
  tvsCmdSetUndoExecStatus(1);
  tvsCmdSetIntrExecStatus(1);
  tvsCmdSetAllCommandExecMask(1);
  resetFrame(*f);
  sysCmdSetCommandNameText("");
  sysCmdResetCommandLine(1);
  sysKrnlSetStatusMessageText("");
  sysCmdEnableCancelButton(0);
  sysCmdEnableDialogButton(0);
  tvsCmdResetSubCommand();
  sysKrnlEnableRibbonBarCtrl(1);
  repaintButtons(command);
  frame().refreshEnableState = true;
  sysKrnlCheckRibbonCommand(command, 0);
}

// Does not clear the frame it leaves, so callers end that command first. The answer is the accept
// flags of the command current at the end, or 0 at the base or when none runs.
uint32_t sysCmdPopFrame() {
  CommandStack& s = commandStack();
  if (!s.frames || s.current == 0) return 0;
  sysCurDrawCursor(0);
  --s.current;
  CommandFrame& f = s.frames[s.current];
  sysCmdSetCommandLineLimitText(f.lineLimit);
  sysCmdSetCommandNameText(f.savedName);
  tvsCmdSetPromptText(f.savedPrompt);
  // A command that accepts a real number gets its line rebuilt from the stored value instead of
  // the saved text.
  if (f.acceptFlags & kAnsReal) {
    char value[kValueTextSize];
    sysKrnlRealToText(f.realValue, value, sizeof value, f.valueFlags);
    sysCmdSetCommandLineText(value);
  } else {
    sysCmdSetCommandLineText(f.savedLine);
  }
  sysKrnlSetStatusMessageText(f.savedStatus);
  sysCmdEnableCancelButton(1);
  sysCmdEnableDialogButton((f.acceptFlags & kAnsDialog) ? 1 : 0);
  sysCmdChangeSubCommandLevel(0);
  updateRibbonState();
  updateStatusBarState();
  repaintButtons(f.command);
  if (f.suspended) {
    // Cleared before the dispatch, so a nested pop cannot resume the command twice. Message 15
    // carries 0 here to resume and 1 in sysCmdPushFrame to suspend.
    f.suspended = 0;
    if (f.command) sysKrnlDispatchCommand(f.command, kMsgSuspend, nullptr, 0, 0);
  }
  CommandFrame* now = currentFrame();
  return now && now->command ? now->acceptFlags : 0;
}

uint32_t sysCmdEndCommand() {
  CommandStack& s = commandStack();
  CommandFrame* f = currentFrame();
  if (!f) return 0;
  // Read now, because ending the frame sets startMessage back to kMsgExecute.
  bool macroRequested = f->startMessage == kMsgMacroRequest;
  uint32_t result = 0;
  sysCmdEndFrame();
  if (s.current > 0) {
    result = sysCmdPopFrame();
    CommandFrame* resumed = currentFrame();
    if (resumed->command && (resumed->acceptFlags & kAnsSelection)) {
      sysCmdEndFrame();
      if (s.current > 0) result = sysCmdPopFrame();
    }
  }
  CommandRecord* now = runningCommand();
  // With a macro in frame 0 and a command it requested by message 9 in frame 1, ending frame 1
  // resumes the macro, which then gets message 10; its answer replaces the flags from the pop.
  if (now && now->type == kMacroType && macroRequested) {
    result = sysKrnlDispatchCommand(now, kMsgMacroReturn, nullptr, 0, 0);
  }
  sysCmdStartIdleCommand();
  return result;
}

bool sysCmdPushFrame(bool suspend) {
  CommandStack& s = commandStack();
  if (!s.frames || s.current >= kFrameCount - 1) return false;
  CommandFrame* f = currentFrame();
  CommandRecord* suspended = f->command;
  if (suspend && suspended) {
    sysKrnlDispatchCommand(suspended, kMsgSuspend, nullptr, 1, 0);
    // The command may have ended itself while handling the message, which leaves nothing to
    // interrupt.
    if (!currentFrame()->command) return false;
  }
  sysCurDrawCursor(0);
  if (!sysCmdChangeSubCommandLevel(1)) return false;
  // Fetched again, since the suspend message may have changed the stack. The texts go into this
  // lower frame, where sysCmdPopFrame looks for them.
  f = currentFrame();
  f->lineLimit = sysCmdGetCommandLineLimitText();
  sysCmdGetCommandNameText(f->savedName, sizeof f->savedName);
  tvsCmdGetPromptText(f->savedPrompt, sizeof f->savedPrompt);
  sysCmdGetCommandLineText(f->savedLine, sizeof f->savedLine);
  sysKrnlGetStatusMessageText(f->savedStatus, sizeof f->savedStatus);
  f->suspended = suspend && suspended ? 1 : 0;
  ++s.current;
  resetFrame(s.frames[s.current]);
  sysCmdResetCommandLine(1);
  sysKrnlSetStatusMessageText("");
  sysCmdEnableCancelButton(0);
  sysCmdEnableDialogButton(0);
  repaintButtons(suspended);
  return true;
}

void unwindCommands() {
  CommandStack& s = commandStack();
  if (!s.frames) return;
  // With levels 1, 2 and 5 in frames 0 to 2, frames 2 and 1 are ended and popped, then the macro
  // in frame 0 is ended below.
  while (s.current > 0 && s.frames[s.current].level >= 2) {
    sysCmdEndFrame();
    sysCmdPopFrame();
  }
  sysCmdEndFrame();
}

void sysCmdShowCommandPath() {
  CommandStack& s = commandStack();
  if (!s.frames) return;
  char path[kPathSize] = "";
  CommandRecord* last = nullptr;
  for (int i = 0; i <= s.current; ++i) {
    const CommandFrame& f = s.frames[i];
    if (!f.command || leftOutOfPath(f.startMessage)) continue;
    if (last) append(path, kPathJoin);
    append(path, f.command->name);
    last = f.command;
  }
  if (!last) {
    sysKrnlSetStatusMessageText("");
    return;
  }
  char menu[kRkCommandNameSize];
  lstrcpynA(menu, last->menuText, sizeof menu);
  // The buffer already holds the registered menu text, which stays if the command leaves it alone.
  if (last->flags & kCmdFlagOwnTexts) sysKrnlSendMessage(last, kMsgMenuText, nullptr, 0, reinterpret_cast<LPARAM>(menu));
  menu[sizeof menu - 1] = '\0';
  cutEllipsis(menu);
  append(path, kMenuJoin);
  append(path, menu);
  sysCmdSetCommandNameText(menu);
  tvsCmdSetPromptText("");
  sysKrnlSetStatusMessageText(path);
}

void sysCmdPushCommandHistory(CommandRecord* command) {
  CommandStack& s = commandStack();
  int size = kernel().settings.historyMenu;
  if (size <= 0 || !command || command->id == kDirectMacroId) return;
  int at = 0;
  while (at < s.historyCount && s.history[at] != command) ++at;
  // A new command takes a fresh slot, or the last one when the list is full. With size 3 and A, B,
  // C stored, starting B gives B, A, C, while starting D gives D, A, B.
  if (at == s.historyCount) {
    at = std::min(s.historyCount, size - 1);
    if (s.historyCount < size) ++s.historyCount;
  }
  for (int i = at; i > 0; --i) s.history[i] = s.history[i - 1];
  s.history[0] = command;
}

}  // namespace krnl

void sysCmdStartIdleCommand() {
  CommandRecord* idle = krnl::idleCommand();
  if (idle && !krnl::runningCommand()) sysKrnlDispatchCommand(idle, krnl::kMsgExecute, nullptr, 0, 0);
}
