// The stack machine: the run context (one current set of values; nested
// runs swap in their own), the opcodes of the code words, the executor,
// the value-stack helpers every operation uses, the run-time error exit and
// the slot lookup of argument handles. The owner of a run (a script-text
// run, the macro command procedure) sets the context up, calls runFrom and
// releases what the run left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macro_limits.h"
#include "macro_values.h"

namespace mac {

struct MacroScript;

// ---------------------------------------------------------------- code words
enum Opcode : uint32_t {
  kOpEnd = 0,        // end of the program or of a condition
  kOpGotoLabel = 1,  // operand: label symbol
  kOpJump = 2,       // operand: address
  kOpBreak = 3,
  kOpContinue = 4,
  kOpFirst = 16,     // operations from here on
  kOpPushConst = kOpFirst,  // operand: constant symbol
  kOpPushSymbol,     // operand: symbol or member descriptor
  kOpLoad,
  kOpElementLoad,
  kOpArrayLoad,
  kOpMakeVector,
  kOpAngle,
  kOpAssign,
  kOpElementAssign,
  kOpArrayAssign,
  kOpAdd,
  kOpSub,
  kOpMul,
  kOpDiv,
  kOpMod,
  kOpPow,
  kOpBitAnd,
  kOpBitOr,
  kOpNegate,
  kOpNot,
  kOpGt,
  kOpGe,
  kOpLt,
  kOpLe,
  kOpEq,
  kOpNe,
  kOpAnd,
  kOpOr,
  kOpAddAssign,
  kOpSubAssign,
  kOpMulAssign,
  kOpDivAssign,
  kOpModAssign,
  kOpPop,
  kOpIf,             // operands: true target, false target, condition ... 0
  kOpWhile,
  kOpFor,
  kOpCallBuiltin,    // operands: argument count, symbol
  kOpCallNoEffect,   // operands: argument count, symbol
  kOpCallCommand,    // operands: argument count, command symbol
  kOpStartCommand,   // operand: command symbol
  kOpCallRoutine,    // operands: argument count, routine symbol
  kOpReturn,
  kOpReturnValue,
  kOpTextAppend,
  kOpPrint,
  kOpLprint,
  kOpPrintLine,
  kOpPrintPrompt,
  kOpPrintStatLine,
  kOpLast,
};

// ---------------------------------------------------------------- run context
enum RunState : int { kStateIdle = 0, kStateCompiling = 1, kStateRunning = 2, kStateError = 3 };
// Flag-word values.
constexpr uint32_t kFlagError = 1;    // ended by an error
constexpr uint32_t kFlagStep = 16;    // stopped by the step check
constexpr uint32_t kFlagYield = 1024; // a command was started: the script yields to it

struct ResumePoint {
  uint32_t op;  // the condition operation waiting
  uint32_t pc;  // where its condition continues
};

struct RunContext {
  MacroScript* script = nullptr;  // the running script: code, operands, line table
  uint32_t pc = 0;                // the next word
  uint32_t opStart = 0;           // the operation being run
  MacroValueSlot* stackBase = nullptr;
  MacroValueSlot* sp = nullptr;   // the next free slot
  MacroValueSlot* stackEnd = nullptr;
  int state = kStateIdle;
  uint32_t flags = 0;
  uint32_t loopStack[kLoopDepthMax] = {};  // first target word of each loop operation
  int loopDepth = 0;
  int callStack[kCallDepthMax] = {};       // loop depth at each routine call
  int callDepth = 0;
  ResumePoint resume[kResumeDepthMax] = {};  // conditions that yielded, innermost last
  int resumeDepth = 0;
  int argCount = 0;           // arguments of the command or function call in progress (0: none)
  int commandContext = 0;     // non-zero while the run belongs to a macro command
  bool resumable = false;     // a yield keeps the run (a macro command's run)
  int showErrors = 1;         // 1 show error boxes, 2 silent
  int64_t operationsLeft = -1;  // bound of the run's operations, -1 none
  MacroValueSlot lastPopped{};  // the value the last statement dropped
  std::vector<void*> releaseAtEnd;  // blocks freed when the run's owner releases it
  int32_t scriptNo = 0;       // current script number
};

// The current run context; a base context while no run is in progress.
RunContext& run();
// Makes `next` current and returns the one it replaces.
RunContext* swapRun(RunContext* next);
// How many runs are in progress inside one another.
int& runNesting();

// Step mode and breakpoints, process-wide.
struct StepState {
  int mode = 0;        // 0 off, 1 every new line, 2 to a breakpoint
  int lastLine = 0;
  int repeat = 0;
  int breakpoints[kBreakpointsMax] = {};
  int breakpointCount = 0;
  char savedPrompt[kPromptSize] = "";
};
StepState& stepState();

// The result cell that commands and built-in functions fill and that
// call operations push; a script-text run leaves its value there.
MacroValueSlot& resultCell();
// Frees what the cell owns and empties it.
void clearResultCell();

// ---------------------------------------------------------------- executor
// Runs the current script's code from `start` until a 0 word, an error or
// a yield (the flag word then says why).
void macroExecute(uint32_t start);
// Runs from `start` under the run-time error exit; false when the run
// ended with an error (state 3). The caller owns the context.
bool runFrom(uint32_t start);

// ---------------------------------------------------------------- values
// Frees what the slot owns.
void releaseSlot(MacroValueSlot& slot);
// Releases every slot still on the stack, the last dropped value and the
// blocks kept for the end of the run.
void releaseRun(RunContext& r);

// The slot of argument handle k (1..n) of the call in progress, or null.
MacroValueSlot* argumentSlot(int handle);

// ---------------------------------------------------------------- errors
// The run-time error exit: thrown by macroRunError, caught at the run entries.
struct RunAborted {};
// Reports the message (shown when errors are shown) and leaves the run.
[[noreturn]] void macroRunError(int id, const char* detail = nullptr);
// Reports a message: script name and line, the message, ", " detail;
// afterwards the state is 3.
void macroShowError(const std::string& message, const char* detail);
// The last error reported (shown or silent): its id (0 for the parser's
// own texts), line and whole text.
struct LastError {
  int id = 0;
  int line = 0;
  std::string text;
};
LastError& lastError();

// An error raised while a command called from a script runs is kept here
// and raised again when the call returns (never thrown across a library).
bool& errorPending();
// Runs f; a run-time error inside it is recorded as pending and gives 0.
template <typename F>
int guardExport(F f) {
  try {
    return f();
  } catch (const RunAborted&) {
    errorPending() = true;
    return 0;
  }
}

}  // namespace mac
