// Whether a command may start now, and what its start does to the stack:
// command levels by type, the checks of a command's start flags, and the
// rules by level that replace, interrupt or refuse (a macro at the base
// takes only interrupts and the commands it asks for).
#include "RkFind32.h"
#include "RkSys32.h"
#include "command_registry.h"
#include "command_stack.h"
#include "dialogs/dialog_stack.h"
#include "kernel_state.h"
#include "windows/draw_windows.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

constexpr uint32_t kLastType = 65;
constexpr uint32_t kLevelMacro = 1;
constexpr uint32_t kLevelOrdinary = 2;
constexpr uint32_t kLevelSelection = 3;
constexpr uint32_t kLevelViewLow = 5;
constexpr uint32_t kLevelBesideMacro = 6;
constexpr uint32_t kLevelPointExtraction = 7;
constexpr int kStateMinimised = 1;

// The level of a command type for a start by the message.
uint32_t levelOfType(uint32_t type, uint32_t message) {
  switch (type) {
    case kMacroType: return kLevelMacro;
    case 6: return 4;
    case 2: case 12: case 21: case 28: case 30: case 37: case 39: case 53: case 59: case 60: return kLevelViewLow;
    case 45: case 58: return kLevelBesideMacro;
    case 63: return kLevelPointExtraction;
    default: return message == kMsgSelectionInterrupt ? kLevelSelection : kLevelOrdinary;
  }
}

bool startChecks(CommandRecord* c, uint32_t message) { return sysCmdCheckStartFlags(c, message) != 0; }

// Starts above the running command: a frame is opened, the command below
// suspended unless a point extraction interrupts it.
bool startAbove(CommandRecord* c, uint32_t message, uint32_t level, bool apply) {
  if (!startChecks(c, message)) return false;
  return !apply || sysCmdPushFrame(level < kLevelPointExtraction);
}

// The rules while the base frame runs a macro command.
bool macroBaseRules(CommandRecord* c, uint32_t message, uint32_t level, const CommandFrame& current, bool apply) {
  if (level == kLevelMacro) return false;
  if (message == kMsgCallFromMacro || message == kMsgMacroRequest) return startAbove(c, message, level, apply);
  if (level == kLevelOrdinary || level == 4) return false;
  if (level == kLevelSelection) return startAbove(c, message, level, apply);
  if (level < current.level) return false;
  if (level > current.level) return startAbove(c, message, level, apply);
  if (current.startMessage == kMsgMacroRequest || !startChecks(c, message)) return false;
  if (apply) sysCmdEndFrame();
  return true;
}

bool ordinaryRules(CommandRecord* c, uint32_t message, uint32_t level, bool apply) {
  CommandStack& s = commandStack();
  uint32_t current = s.frames[s.current].level;
  if (level > current) return startAbove(c, message, level, apply);
  if (!startChecks(c, message)) return false;
  if (!apply) return true;
  while (level < current && s.current > 0 && level <= s.frames[s.current].level) {
    sysCmdEndFrame();
    sysCmdPopFrame();
  }
  sysCmdEndFrame();
  return true;
}

}  // namespace

bool canStartCommand(CommandRecord* c, uint32_t message, bool apply, uint32_t* levelOut) {
  CommandStack& s = commandStack();
  if (!s.frames || !c || frame().autoSaveRunning || topDialogRecord()) return false;
  if (!tvsCmdGetCommandExecMask(static_cast<int>(c->type))) return false;
  uint32_t level = static_cast<uint32_t>(sysCmdGetCommandLevel(c, message));
  if (level == 0) return false;
  if (levelOut) *levelOut = level;
  const CommandFrame& current = s.frames[s.current];
  if (!current.command) return startChecks(c, message);
  if (level > current.level && s.interruptLock) return false;
  if (c->flags & kCmdFlagBesideStack) {
    if (apply && level == kLevelBesideMacro && current.level == kLevelPointExtraction) {
      sysCmdEndFrame();
      sysCmdPopFrame();
    }
    return startChecks(c, message);
  }
  const CommandFrame& base = s.frames[0];
  if (base.command && base.level == kLevelMacro) return macroBaseRules(c, message, level, current, apply);
  return ordinaryRules(c, message, level, apply);
}

}  // namespace krnl

using namespace krnl;

RK_API int sysCmdGetCommandLevel(CommandRecord* command, uint32_t message) {
  if (!command || command->type > kLastType) return 0;
  uint32_t level = levelOfType(command->type, message);
  if (command->flags & kCmdFlagOwnLevel) level = sysKrnlSendMessage(command, kMsgLevel, nullptr, level, 0);
  return static_cast<int>(level);
}

RK_API int sysCmdCheckStartFlags(CommandRecord* command, uint32_t message) {
  if (!command) return 0;
  uint32_t flags = command->flags;
  bool eventDriven = kernel().settings.selectMode != 0;
  if (message != kMsgSelectionInterrupt) {
    if (eventDriven && (flags & kCmdFlagEventDriven)) return 0;
    if (!eventDriven && (flags & kCmdFlagNotEventDriven)) return 0;
  }
  DrawWindowRecord* active = tvsWndGetActiveWindow();
  DrawingId drawing = drawWindows().activeId;
  if ((flags & kCmdFlagNeedsWindow) && (!active || tvsWndGetWindowState(active) == kStateMinimised)) return 0;
  if ((flags & (kCmdFlagNeedsDrawing | kCmdFlagNeedsSelection)) && (!active || drawing == 0)) return 0;
  if ((flags & kCmdFlagNeedsSelection) && !tvsSlistCheckStatus(drawing, 1)) {
    // Without a selection the command asks for one itself, unless the
    // selection comes first or a macro calls it.
    if (eventDriven || message == kMsgCallFromMacro) return 0;
  }
  if ((flags & kCmdFlagAskStart) && !sysKrnlSendMessage(command, kMsgAskStart, active, 0, 0)) return 0;
  return 1;
}

RK_API int sysKrnlCanStartCommand(uint32_t id, uint32_t message, int apply) {
  return canStartCommand(sysCmdFindCommandById(id), message, apply != 0, nullptr) ? 1 : 0;
}
