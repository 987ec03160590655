// The executor of the stack machine: the control words (end, goto, jump,
// break, continue), the dispatch of operations through one table, the
// flag word that stops or yields a run, the step check, the condition
// operations of if, while and for with their resume points, and the calls
// of built-in functions, kernel commands and routines.
#include <cfenv>
#include <cstdio>
#include <cstring>
#include <new>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "machine.h"
#include "operations.h"
#include "stack.h"
#include "symbols.h"

namespace mac {

namespace {

using Operation = void (*)(RunContext&);

// ---------------------------------------------------------------- step check
bool isBreakpoint(const StepState& st, int line) {
  for (int i = 0; i < st.breakpointCount; ++i) {
    if (st.breakpoints[i] == line) return true;
  }
  return false;
}

// After an operation: true when the run stops before the next line.
// `fresh`: the operation is the first of a run from the start of the code
// (which stops at once when line 1 holds no code).
bool macroStepHook(RunContext& r, bool fresh) {
  StepState& st = stepState();
  int line = r.script->lineOf(r.pc);
  if (st.mode == 1) {
    bool atFirstEntry = fresh && !r.script->lines.empty() && r.opStart == r.script->lines[0];
    if (line == st.lastLine && !atFirstEntry) return false;
    if (st.repeat > 1) {
      st.lastLine = line;
      --st.repeat;
      return false;
    }
  } else if (st.mode == 2) {
    if (!isBreakpoint(st, line) || line == st.lastLine) return false;
    st.mode = 1;
  } else {
    return false;
  }
  st.lastLine = line;
  tvsCmdGetPromptText(st.savedPrompt, static_cast<int>(sizeof st.savedPrompt));
  char prompt[kPromptSize];
  std::snprintf(prompt, sizeof prompt, rkSjis("マクロコマンド(%d)"), line);
  tvsCmdSetPromptText(prompt);
  r.flags = kFlagStep;
  return true;
}

// ---------------------------------------------------------------- conditions
void condition(RunContext& r, Opcode kind) {
  const uint32_t at = r.opStart;
  const uint32_t targets = at + 1;
  const std::vector<uint32_t>& code = r.script->code;
  if (kind != kOpIf && !(r.loopDepth > 0 && r.loopStack[r.loopDepth - 1] == targets)) {
    if (r.loopDepth >= kLoopDepthMax) macroRunError(kMsgLoopsTooDeep);
    r.loopStack[r.loopDepth++] = targets;
  }
  bool truth = true;
  uint32_t start = at + 3;
  if (!(kind == kOpFor && code[start] == kOpEnd)) {
    if (r.resumeDepth > 0 && r.resume[r.resumeDepth - 1].op == at) start = r.resume[--r.resumeDepth].pc;
    macroExecute(start);
    if (r.flags) {
      // Yielded inside the condition: continue there when the run resumes.
      if (r.resumeDepth >= kResumeDepthMax) macroRunError(kMsgCallsTooDeep);
      r.resume[r.resumeDepth++] = ResumePoint{at, r.pc};
      r.pc = at;
      r.opStart = at;
      return;
    }
    r.opStart = at;
    macroPopValue(r);
    truth = slotTruth(r.lastPopped);
  }
  if (truth) {
    r.pc = code[at + 1];
    return;
  }
  r.pc = code[at + 2];
  if (kind != kOpIf) --r.loopDepth;
}

void opIf(RunContext& r) { condition(r, kOpIf); }
void opWhile(RunContext& r) { condition(r, kOpWhile); }
void opFor(RunContext& r) { condition(r, kOpFor); }

// ---------------------------------------------------------------- calls
void checkArguments(int32_t given, int32_t wanted, const MacroSymbol* callee) {
  if (given < wanted) macroRunError(kMsgTooFewArguments, callee->name);
  if (given > wanted) macroRunError(kMsgTooManyArguments, callee->name);
}

// Pushes the result cell, whose storage the stack takes over.
void pushResult(RunContext& r) {
  MacroValueSlot& s = pushSlot(r);
  s = resultCell();
  resultCell() = MacroValueSlot{};
}

using BuiltinFunction = void (*)();

void opCallBuiltin(RunContext& r) {
  int32_t n = static_cast<int32_t>(operandWord(r));
  MacroSymbol* f = operandAt(r).symbol;
  checkArguments(n, f->count, f);
  slotAt(r, n);
  r.argCount = n;
  reinterpret_cast<BuiltinFunction>(f->value.ptr)();
  r.argCount = 0;
}

void opCallNoEffect(RunContext& r) {
  int32_t n = static_cast<int32_t>(operandWord(r));
  operandWord(r);
  slotAt(r, n);
  clearResultCell();
  dropSlots(r, n);
  pushResult(r);
}

void opCallCommand(RunContext& r) {
  int32_t n = static_cast<int32_t>(operandWord(r));
  MacroSymbol* command = operandAt(r).symbol;
  slotAt(r, n);
  clearResultCell();
  errorPending() = false;
  r.argCount = n;
  sysKrnlCallCommand(static_cast<CommandRecord*>(command->value.ptr), n);
  r.argCount = 0;
  std::feclearexcept(FE_ALL_EXCEPT);  // what the command computed is not the script's
  if (errorPending()) {
    errorPending() = false;
    r.state = kStateError;
    throw RunAborted{};
  }
  dropSlots(r, n);
  pushResult(r);
}

void opStartCommand(RunContext& r) {
  MacroSymbol* command = operandAt(r).symbol;
  r.argCount = 0;
  clearResultCell();
  sysKrnlSetMacroCommand(static_cast<CommandRecord*>(command->value.ptr));
  r.flags = kFlagYield;
  pushResult(r);
}

void opCallRoutine(RunContext& r) {
  int32_t n = static_cast<int32_t>(operandWord(r));
  MacroSymbol* routine = operandAt(r).symbol;
  checkArguments(n, routine->count, routine);
  if (r.callDepth >= kCallDepthMax) macroRunError(kMsgCallsTooDeep, routine->name);
  slotAt(r, n);
  auto* block = static_cast<RoutineBlock*>(routine->value.ptr);
  r.callStack[r.callDepth++] = r.loopDepth;
  for (MacroSymbol* p = block->params; p; p = p->next) {
    MacroValueSlot arg = takeSlot(r);
    adoptArgument(r, p, arg);
  }
  MacroValueSlot& frame = pushSlot(r);
  frame.tag = kTagFrame;
  frame.value.bits = r.pc;
  r.pc = block->entry;
}

// The end of the code (its last word is the end mark).
void endRun(RunContext& r) { r.pc = static_cast<uint32_t>(r.script->code.size() - 1); }

uint32_t takeFrame(RunContext& r, int fromTop) {
  MacroValueSlot& frame = slotAt(r, fromTop);
  if (frame.tag != kTagFrame) macroRunError(kMsgStackUnderflow);
  return static_cast<uint32_t>(frame.value.bits);
}

void opReturn(RunContext& r) {
  if (r.callDepth == 0) return endRun(r);  // a return outside a routine ends the script
  uint32_t back = takeFrame(r, 1);
  --r.sp;
  r.pc = back;
  r.loopDepth = r.callStack[--r.callDepth];
  pushInt(r, 1);
}

void opReturnValue(RunContext& r) {
  if (r.callDepth == 0) {
    macroPopValue(r);
    return endRun(r);
  }
  uint32_t back = takeFrame(r, 2);
  MacroValueSlot value = takeSlot(r);
  --r.sp;
  r.pc = back;
  r.loopDepth = r.callStack[--r.callDepth];
  pushSlot(r) = value;
}

// The operations in opcode order from kOpFirst.
const Operation kOperations[kOpLast - kOpFirst] = {
    opPushConst,    opPushSymbol,  opLoad,          opElementLoad,  opArrayLoad,    opMakeVector,  opAngle,
    opAssign,       opElementAssign, opArrayAssign, opAdd,          opSub,          opMul,         opDiv,
    opMod,          opPow,         opBitAnd,        opBitOr,        opNegate,       opNot,         opGt,
    opGe,           opLt,          opLe,            opEq,           opNe,           opAnd,         opOr,
    opAddAssign,    opSubAssign,   opMulAssign,     opDivAssign,    opModAssign,    macroPopValue,  opIf,
    opWhile,        opFor,         opCallBuiltin,   opCallNoEffect, opCallCommand,  opStartCommand, opCallRoutine,
    opReturn,       opReturnValue, opTextAppend,    opPrint,        opLprint,       opPrintLine,   opPrintPrompt,
    opPrintStatLine,
};
static_assert(sizeof kOperations / sizeof kOperations[0] == kOpLast - kOpFirst, "one operation per opcode");

void countOperation(RunContext& r) {
  if (r.operationsLeft < 0) return;
  if (r.operationsLeft == 0) {
    r.opStart = r.pc;
    macroRunError(kMsgOperationLimit);
  }
  --r.operationsLeft;
}

}  // namespace

void macroExecute(uint32_t start) {
  RunContext& r = run();
  StepState& st = stepState();
  const uint32_t* code = r.script->code.data();
  const uint32_t size = static_cast<uint32_t>(r.script->code.size());
  if (st.mode == 1 || st.mode == 2) st.lastLine = r.script->lineOf(start);
  r.pc = start;
  bool fresh = start == 0;
  // A value the macro command procedure set for the operation that runs
  // again on resume: an operation that takes no notice of it clears it, so
  // that it neither stops the run nor makes the operation run twice.
  uint32_t preset = r.flags;
  while (r.pc < size) {
    uint32_t w = code[r.pc];
    if (preset && (w < kOpFirst || w >= kOpLast)) {
      r.flags = 0;
      preset = 0;
    }
    countOperation(r);
    switch (w) {
      case kOpEnd: return;
      case kOpGotoLabel: {
        r.opStart = r.pc;
        MacroSymbol* label = r.script->operands[code[r.pc + 1]].symbol;
        if (!label->value.bits) macroRunError(kMsgLabelUndefined, label->name);
        r.pc = static_cast<uint32_t>(label->value.bits - 1);
        continue;
      }
      case kOpJump: r.pc = code[r.pc + 1]; continue;
      case kOpBreak:
        r.opStart = r.pc;
        if (r.loopDepth == 0) macroRunError(kMsgBreakPlace);
        r.pc = code[r.loopStack[--r.loopDepth] + 1];
        continue;
      case kOpContinue:
        r.opStart = r.pc;
        if (r.loopDepth == 0) macroRunError(kMsgContinuePlace);
        r.pc = r.loopStack[r.loopDepth - 1] - 1;
        continue;
      default: break;
    }
    if (w < kOpFirst || w >= kOpLast) return;  // no such operation: the code ends here
    r.opStart = r.pc++;
    kOperations[w - kOpFirst](r);
    if (preset) {
      if (r.flags == preset) r.flags = 0;
      preset = 0;
    }
    if (r.flags) {
      if (r.flags != kFlagYield) r.pc = r.opStart;  // the operation runs again on resume
      if (!r.resumable) {
        r.state = kStateError;
        r.flags = kFlagError;
      }
      return;
    }
    bool first = fresh;
    fresh = false;
    if (st.mode && macroStepHook(r, first)) {
      if (!r.resumable) {
        r.state = kStateError;
        r.flags = kFlagError;
      }
      return;
    }
  }
}

bool runFrom(uint32_t start) {
  RunContext& r = run();
  r.state = kStateRunning;
  std::feclearexcept(FE_ALL_EXCEPT);  // only what the script computes counts
  try {
    macroExecute(start);
  } catch (const RunAborted&) {
    r.state = kStateError;
  } catch (const std::bad_alloc&) {
    try {
      macroRunError(kMsgNoMemory);
    } catch (const RunAborted&) {
    }
    r.state = kStateError;
  }
  return r.state != kStateError;
}

}  // namespace mac
