// The command stack inside the kernel: four command frames in one fixed
// heap (frame 0 the base), the current frame, the locks, the history, the
// exec command, the extracted point and the call depth; what the executor,
// the state calls and the frame's share read and change.
#pragma once

#include "RkSys32/commands.h"

namespace krnl {

constexpr int kFrameCount = 4;
constexpr int kCursorParams = 100;
constexpr int kTypeCount = 66;
constexpr int kHistoryMax = 20;
constexpr int kStatusTextSize = 241;

// Answer flags of the executor's messages.
constexpr uint32_t kAnsFinished = 0x1;
constexpr uint32_t kAnsBack = 0x2;
constexpr uint32_t kAnsEmptyEnter = 0x4;
constexpr uint32_t kAnsDialog = 0x8;
constexpr uint32_t kAnsText = 0x10;
constexpr uint32_t kAnsInteger = 0x20;
constexpr uint32_t kAnsReal = 0x40;
constexpr uint32_t kAnsPointLast = 0x80;
constexpr uint32_t kAnsPoint = 0x100;
constexpr uint32_t kAnsSelection = 0x200;
constexpr uint32_t kAnsMacroCommand = 0x400;
constexpr uint32_t kAnsRestart = 0x800;
constexpr uint32_t kAnsInterruptDone = 0x1000;
constexpr uint32_t kAnsInterruptDoneOne = 0x2000;
constexpr uint32_t kAnsEndAll = 0x4000;
constexpr uint32_t kAnsMacroDialog = 0x8000;
constexpr uint32_t kAnsDirectMacro = 0x10000;
constexpr uint32_t kAnsExecCommand = 0x20000;
constexpr uint32_t kAnsExit = 0x40000;
constexpr uint32_t kAnsExtractedPoint = 0x80000;
constexpr uint32_t kAnsFreePoint = 1u << 24;
constexpr uint32_t kAnsAutoSnap = 1u << 25;
constexpr uint32_t kAnsRepeat = 1u << 26;
constexpr uint32_t kAnsDragZone = 1u << 27;
constexpr uint32_t kAnsPointOnRelease = 1u << 28;
constexpr uint32_t kAcceptMask = 0x00FFFFFF;
constexpr uint32_t kTopByteMask = 0xFF000000;

// Messages the stack itself sends.
constexpr uint32_t kMsgAskStart = 2;
constexpr uint32_t kMsgExecute = 3;
constexpr uint32_t kMsgExecuteArgument = 4;
constexpr uint32_t kMsgEnd = 5;
constexpr uint32_t kMsgCallFromMacro = 6;
constexpr uint32_t kMsgSelectionInterrupt = 7;
constexpr uint32_t kMsgInterruptDone = 8;
constexpr uint32_t kMsgMacroRequest = 9;
constexpr uint32_t kMsgMacroReturn = 10;
constexpr uint32_t kMsgSuspend = 15;
constexpr uint32_t kMsgUndoDone = 16;
constexpr uint32_t kMsgRedoDone = 17;
constexpr uint32_t kMsgPoint = 21;
constexpr uint32_t kMsgMenuText = 23;
constexpr uint32_t kMsgDialogClosed = 36;
constexpr uint32_t kMsgRibbonPoint = 40;
constexpr uint32_t kMsgLevel = 41;

struct CommandFrame {
  CommandRecord* command;
  uint32_t startMessage;
  uint32_t level;
  uint32_t acceptFlags;
  uint32_t topByte;  // bits 24..31 of the answer, in place
  uint32_t state;
  uint32_t freePoint;
  uint32_t history;
  HANDLE heap;
  uint32_t cursorType;
  uint32_t windowMask;  // 0 any window, 1 the bound window, 2 windows of the bound drawing
  DrawWindowRecord* boundWindow;
  DrawingId boundDrawing;
  int32_t intParams[kCursorParams];
  double realParams[kCursorParams];
  Vector vectParams[kCursorParams];
  void* pntrParams[kCursorParams];
  uint32_t valueFlags;
  int32_t intValue, intMin, intMax;
  double realValue, realMin, realMax;
  uint32_t lineLimit;
  char savedName[kRkCommandNameSize];
  char savedPrompt[kRkCommandNameSize];
  char savedLine[kRkCommandLineSize];
  char savedStatus[kStatusTextSize];
  uint32_t suspended;
};

struct CommandStack {
  HANDLE heap = nullptr;
  CommandFrame* frames = nullptr;  // kFrameCount of them
  int current = 0;
  uint32_t undoLock = 0;
  uint32_t interruptLock = 0;
  uint32_t typeLocks[kTypeCount] = {};
  CommandRecord* execCommand = nullptr;
  CommandRecord* history[kHistoryMax] = {};
  int historyCount = 0;
  Vector extractedPoint{0, 0};
  int callDepth = 0;
  bool busy = false;
};

CommandStack& commandStack();
bool initCommandStack();
void termCommandStack();
// The current frame; null before the stack exists.
CommandFrame* currentFrame();
CommandRecord* runningCommand();  // the current frame's command
CommandFrame* runningFrame();     // the current frame while it holds a command, else null
// The current frame index + 1 while it holds a command, else 0.
uint32_t commandDepth();
void resetFrame(CommandFrame& f);
// The idle command (Select, id 5) when IdleSelect and SelectMode are set.
CommandRecord* idleCommand();

// Frames: ending the current command, closing the current frame (the one
// below resumes), ending and resuming, opening a frame above.
void sysCmdEndFrame();
uint32_t sysCmdPopFrame();
uint32_t sysCmdEndCommand();
bool sysCmdPushFrame(bool suspend);
void sysCmdShowCommandPath();
void sysCmdPushCommandHistory(CommandRecord* command);
// Unwinds every frame above the base of level 2 or more and ends the
// command of the frame reached.
void unwindCommands();

// The start rules with a command in hand.
bool canStartCommand(CommandRecord* command, uint32_t message, bool apply, uint32_t* level);

}  // namespace krnl

// Starts the idle command when there is one and nothing runs.
void sysCmdStartIdleCommand();
