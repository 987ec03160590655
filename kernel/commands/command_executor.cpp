// The executor and the single message: sysKrnlDispatchCommand starts a
// command under the start rules and acts on each answer (end, unwind,
// resume, hand a point down, follow-up starts) until an answer asks for
// nothing more; sysKrnlSendMessage calls one command procedure with the
// document lock, the cursor and the call depth around it. The executor is
// never entered again while it waits for an answer.
#include "RkDB32/drawings.h"
#include "RkDB32/redraw.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "command_registry.h"
#include "command_links.h"
#include "command_stack.h"
#include "windows/draw_windows.h"
#include "windows/frame_window.h"
#include "windows/window_links.h"

namespace krnl {

namespace {

constexpr uint32_t kUndoId = 9;
constexpr uint32_t kRedoId = 10;
constexpr uint32_t kSelectionCommands[] = {5, 6, 8};  // by the answer's top byte

bool isStart(uint32_t m) {
  return m == kMsgExecute || m == kMsgExecuteArgument || m == kMsgSelectionInterrupt || m == kMsgMacroRequest ||
         m == kMsgRibbonPoint;
}

// Whether the running command takes the message through the executor now.
bool accepted(uint32_t message, uint32_t accept) {
  switch (message) {
    case 3: case 4: case 7: case 9: case 10: case 13: case 14: case 15: case 16: case 17:
    case 28: case 32: case 33: case 36: case 38: case 40:
      return true;
    case 8: return accept & kAnsSelection;
    case 11: return accept & kAnsBack;
    case 12: return accept & kAnsEmptyEnter;
    case 18: return accept & kAnsText;
    case 19: return accept & kAnsInteger;
    case 20: return accept & kAnsReal;
    case 21: return accept & kAnsPointLast;
    case 22: return accept & kAnsPoint;
    default: return false;
  }
}

// Messages command 0 may not stand for the running command.
bool needsNamedCommand(uint32_t m) {
  switch (m) {
    case 0: case 1: case 2: case 6: case 23: case 24: case 25: case 37: case 41: return true;
    default: return false;
  }
}

bool takesActiveWindow(uint32_t m) {
  return m == 2 || m == 3 || (m >= 6 && m <= 10) || m == 12 || (m >= 14 && m <= 24) || m == 32 || m == 33 ||
         m == 37 || m == 38 || m == 40 || m == 41;
}

bool isDocumentMessage(uint32_t m) {
  return (m >= 3 && m <= 7) || m == 9 || (m >= 11 && m <= 22) || (m >= 28 && m <= 33) || m == 38 || m == 40;
}

// The next step of the executor's loop.
struct Step {
  CommandRecord* command = nullptr;
  uint32_t message = 0;
  DrawWindowRecord* window = nullptr;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool restart = false;  // the start rules are skipped and the frame kept
};

enum class Next { kContinue, kDone };

void enterFrame(CommandRecord* c, uint32_t message, uint32_t level) {
  CommandFrame& f = *currentFrame();
  f.command = c;
  f.startMessage = message;
  f.level = level;
  f.acceptFlags = f.topByte = f.freePoint = f.history = 0;
  if (f.heap) HeapDestroy(f.heap);
  f.heap = nullptr;
  sysCmdShowCommandPath();
  sysCmdEnableCancelButton(1);
  updateRibbonState();
  sysKrnlRedrawIconBarCommand(c);
  sysKrnlRedrawToolBoxCommand(c);
  if (message == kMsgExecute) f.history = 1;
  if (message == kMsgRibbonPoint) sysKrnlCheckRibbonCommand(c, 1);
}

Step follow(CommandRecord* command, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) {
  Step s;
  s.command = command;
  s.message = message;
  s.wParam = wParam;
  s.lParam = lParam;
  return s;
}

// A finished command: ended (unless it runs beside the stack), then the
// one running again hears of a finished undo or redo.
Next onFinished(CommandRecord* finished, uint32_t startedBy, Step* next) {
  if (finished && (finished->flags & kCmdFlagBesideStack)) {
    if (startedBy == kMsgMacroRequest) {
      *next = follow(runningCommand(), kMsgMacroReturn);
      return Next::kContinue;
    }
  } else {
    sysCmdEndCommand();
  }
  CommandRecord* running = runningCommand();
  if (!running) return Next::kDone;
  updateRibbonState();
  if (finished && (finished->id == kUndoId || finished->id == kRedoId)) {
    *next = follow(running, finished->id == kUndoId ? kMsgUndoDone : kMsgRedoDone);
    return Next::kContinue;
  }
  return Next::kDone;
}

// The extracted point goes to the command below as a point with the last point.
Next onExtractedPoint(Step* next) {
  sysCmdEndCommand();
  CommandFrame* f = currentFrame();
  DrawWindowRecord* active = tvsWndGetActiveWindow();
  if (!f->command || !active || !(f->acceptFlags & (kAnsPointLast | kAnsPoint))) return Next::kDone;
  CommandStack& s = commandStack();
  if (!(f->topByte & kAnsFreePoint)) {
    sysDbDrawLastPnt(0);
    if (!sysDbSetLastPoint(drawWindows().activeId, &s.extractedPoint)) return Next::kDone;
    sysDbDrawLastPnt(1);
  }
  *next = follow(f->command, kMsgPoint, 0, reinterpret_cast<LPARAM>(&s.extractedPoint));
  return Next::kContinue;
}

void storeAnswer(uint32_t a) {
  CommandFrame* f = currentFrame();
  sysCmdEnableDialogButton((a & kAnsDialog) ? 1 : 0);
  f->acceptFlags = a & kAcceptMask;
  f->topByte = a & kTopByteMask;
  f->freePoint = (f->acceptFlags & (kAnsPointLast | kAnsPoint)) && (a & kAnsFreePoint) ? 1 : 0;
  updateRibbonState();
}

// The follow-up starts an answer asks for.
Next onFollowUp(uint32_t a, Step* next) {
  if (a & kAnsRestart) {
    *next = follow(runningCommand(), kMsgExecute);
    next->restart = true;
    return Next::kContinue;
  }
  if (a & kAnsMacroCommand) {
    CommandRecord* recorded = sysKrnlSetMacroCommand(nullptr);
    if (!recorded) return Next::kDone;
    *next = follow(recorded, kMsgMacroRequest);
    return Next::kContinue;
  }
  if (a & kAnsSelection) {
    // A top byte past 2 names no selection command: nothing starts.
    uint32_t top = a >> 24;
    CommandRecord* select = top < 3 ? sysCmdFindCommandById(kSelectionCommands[top]) : nullptr;
    if (!select) return Next::kDone;
    *next = follow(select, kMsgSelectionInterrupt);
    return Next::kContinue;
  }
  if (a & kAnsDirectMacro) {
    *next = follow(sysCmdFindCommandById(kDirectMacroId), kMsgExecute);
    return Next::kContinue;
  }
  if (a & kAnsExecCommand) {
    *next = follow(commandStack().execCommand, kMsgExecute);
    return Next::kContinue;
  }
  return Next::kDone;
}

// Acts on one answer; kDone ends the executor with result 1.
Next onAnswer(uint32_t a, CommandRecord* answering, uint32_t startedBy, Step* next) {
  if (a & (kAnsExit | kAnsEndAll)) {
    unwindCommands();
    if (a & kAnsExit) {
      sysKrnlExitTVorn();
    } else {
      sysCmdStartIdleCommand();
    }
    return Next::kDone;
  }
  if (a & kAnsFinished) return onFinished(answering, startedBy, next);
  if (a & (kAnsInterruptDone | kAnsInterruptDoneOne)) {
    if (commandStack().current == 0) {
      sysCmdEndCommand();
      return Next::kDone;
    }
    sysCmdEndFrame();
    sysCmdPopFrame();
    *next = follow(runningCommand(), kMsgInterruptDone, (a & kAnsInterruptDoneOne) ? 1 : 0);
    return Next::kContinue;
  }
  if (a & kAnsExtractedPoint) return onExtractedPoint(next);
  if (a & kAnsMacroDialog) {
    if (sysKrnlRunMacroDialog(answering)) {
      *next = follow(answering, kMsgDialogClosed);
      return Next::kContinue;
    }
    sysCmdEndCommand();
    return Next::kDone;
  }
  if (a & kAcceptMask) storeAnswer(a);
  return onFollowUp(a, next);
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API uint32_t sysKrnlDispatchCommand(CommandRecord* command, uint32_t message, DrawWindowRecord* window,
                                       WPARAM wParam, LPARAM lParam) {
  CommandStack& s = commandStack();
  if (!s.frames || s.busy || !accepted(message, currentFrame()->acceptFlags)) return 0;
  Step step{command, message, window, wParam, lParam, false};
  for (;;) {
    uint32_t sent = step.message;
    uint32_t startedBy = 0;
    if (isStart(step.message)) {
      if (!step.command) return 0;
      uint32_t level = 0;
      if (!step.restart) {
        if (!canStartCommand(step.command, step.message, true, &level)) return 0;
        if (!(step.command->flags & kCmdFlagBesideStack)) enterFrame(step.command, step.message, level);
      }
      if (step.message == kMsgMacroRequest) sent = kMsgExecute;
      startedBy = step.message;
    }
    CommandRecord* answering = step.command ? step.command : runningCommand();
    s.busy = true;
    uint32_t answer = sysKrnlSendMessage(step.command, sent, step.window, step.wParam, step.lParam);
    s.busy = false;
    Step next;
    if (onAnswer(answer, answering, startedBy, &next) == Next::kDone) return 1;
    step = next;
  }
}

RK_API uint32_t sysKrnlSendMessage(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                   LPARAM lParam) {
  if (!command) {
    if (needsNamedCommand(message) || !(command = runningCommand())) return 0;
  }
  // A command no longer registered may belong to a library already gone.
  if (!isRegistered(command)) return 0;
  if (message != 0 && !sysCmdPrepareCommand(command)) return 0;
  if (!command->procedure) return 0;
  if (!window && takesActiveWindow(message)) window = tvsWndGetActiveWindow();
  bool document = isDocumentMessage(message);
  bool locked = document && window && message != 31;
  if (locked) {
    sysOleDocumentLockFromWnd(window, 1);
    sysDbDrawLastPnt(0);
  }
  bool cursorShown = false;
  if (message != 26) {
    cursorShown = sysCurIsCursorShown();
    sysCurDrawCursor(0);
  }
  CommandStack& s = commandStack();
  ++s.callDepth;
  uint32_t answer = command->procedure(command, message, window, wParam, lParam);
  --s.callDepth;
  sysKrnlChangeCursor(0);
  if (cursorShown && message != kMsgEnd && (message < 29 || message > 31)) {
    sysDbDrawLastPnt(1);
    sysCurDrawCursor(1);
  }
  if (document) frame().refreshEnableState = true;
  if (locked) sysOleDocumentLockFromWnd(window, 0);
  return answer;
}
