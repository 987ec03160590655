// The run context and what every run shares: the current context and its
// nesting, step mode, the result cell, the release of what a run leaves,
// the slot lookup of argument handles, the numeric readings of slots and
// the error reports of compile and run time.
#include "machine.h"

#include <cfenv>
#include <cmath>
#include <cstring>

#include "RkMsgId.h"
#include "RkSrvc32.h"
#include "compiler.h"
#include "scripts.h"
#include "stack.h"
#include "symbols.h"

namespace mac {

namespace {

constexpr uint16_t kExclamationStyle = 0x30;
// Underflow and inexact results are left out, so 1.0/3 passes checkFloat while 1.0/0 ends the run.
constexpr int kFloatTraps = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

RunContext& baseRun() {
  static RunContext* base = new RunContext;  // lives as long as the library
  return *base;
}

RunContext*& currentRun() {
  static RunContext* current = &baseRun();
  return current;
}

}  // namespace

RunContext& run() { return *currentRun(); }

// The returned pointer is never null; the caller keeps it and passes it back to restore the outer
// run. Passing null selects the base context.
RunContext* swapRun(RunContext* next) {
  RunContext* previous = currentRun();
  currentRun() = next ? next : &baseRun();
  return previous;
}

int& runNesting() {
  static int nesting = 0;
  return nesting;
}

StepState& stepState() {
  static StepState s;
  return s;
}

MacroValueSlot& resultCell() {
  static MacroValueSlot cell{};
  return cell;
}

// The release has to come first: the assignment wipes the pointer and the owned flag that
// releaseSlot needs.
void clearResultCell() {
  releaseSlot(resultCell());
  resultCell() = MacroValueSlot{};
}

// Only the owned flag is cleared, so a second call frees nothing. Tag and pointer stay stale, and
// the slot must be overwritten or dropped afterwards.
void releaseSlot(MacroValueSlot& slot) {
  if (slot.flags & kSlotOwned) macroFree(slot.value.ptr);
  slot.flags &= ~kSlotOwned;
}

// Resetting sp and emptying the list make a second call harmless. A context without a stack (null
// stackBase) skips the walk.
void releaseRun(RunContext& r) {
  for (MacroValueSlot* s = r.stackBase; s && s < r.sp; ++s) releaseSlot(*s);
  r.sp = r.stackBase;
  releaseSlot(r.lastPopped);
  r.lastPopped = MacroValueSlot{};
  for (void* block : r.releaseAtEnd) macroFree(block);
  r.releaseAtEnd.clear();
}

// The arguments are the top argCount slots: with three, handle 1 is sp-3 and handle 3 is sp-1. The
// pointer names the argument only while sp stays put.
MacroValueSlot* argumentSlot(int handle) {
  RunContext& r = run();
  int n = r.argCount;
  if (n <= 0 || handle < 1 || handle > n || r.sp - r.stackBase < n) return nullptr;
  return r.sp - n + (handle - 1);
}

// ---------------------------------------------------------------- readings
bool macroToReal(const MacroValueSlot& s, double* out, bool* integral) {
  switch (s.tag) {
    case kTagReal: *out = s.value.real; *integral = false; return true;
    case kTagRealRef: *out = *static_cast<const double*>(s.value.ptr); *integral = false; return true;
    case kTagInt: case kTagFileHndl: case kTagChar: *out = s.value.integer; *integral = true; return true;
    case kTagIntRef: *out = *static_cast<const int32_t*>(s.value.ptr); *integral = true; return true;
    default: return false;
  }
}

// Stricter than macroToReal: reals, characters and file handles are refused, and then `out` is
// left untouched.
bool macroToInt(const MacroValueSlot& s, int32_t* out) {
  switch (s.tag) {
    case kTagInt: *out = s.value.integer; return true;
    case kTagIntRef: *out = *static_cast<const int32_t*>(s.value.ptr); return true;
    default: return false;
  }
}

const char* slotText(const MacroValueSlot& s) {
  return s.tag == kTagText && s.value.ptr ? static_cast<const char*>(s.value.ptr) : nullptr;
}

// Only a text's first character counts, so "0" is true and "" is false. Tags that are neither
// numeric nor text are true whatever they hold.
bool slotTruth(const MacroValueSlot& s) {
  double v = 0;
  bool integral = false;
  if (macroToReal(s, &v, &integral)) return v != 0;
  if (s.tag == kTagText) {
    const char* t = slotText(s);
    return t && *t;
  }
  return true;
}

int32_t roundToInt(double value) {
  // The negated test also catches NaN, which fails both comparisons. The upper bound is exclusive
  // because 2147483647.5 would round to 2147483648, outside int32_t.
  if (!(value >= -2147483648.5 && value < 2147483647.5)) macroRunError(kMsgFloatingPoint);
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int32_t>(std::nearbyint(value));
}

void checkFloat() {
  if (std::fetestexcept(kFloatTraps)) {
    // The flags are sticky and macroRunError does not return, so they are cleared first; otherwise
    // the next check would report the same fault again.
    std::feclearexcept(FE_ALL_EXCEPT);
    macroRunError(kMsgFloatingPoint);
  }
}

// ---------------------------------------------------------------- errors
LastError& lastError() {
  static LastError e;
  return e;
}

bool& errorPending() {
  static bool pending = false;
  return pending;
}

void macroShowError(const std::string& message, const char* detail) {
  CompileContext& c = compiler();
  bool compiling = c.active;
  RunContext& r = run();
  MacroScript* script = compiling ? c.script : r.script;
  int line = compiling ? c.line : (script ? script->lineOf(r.opStart) : 0);
  std::string text;
  if (script && !script->isText()) text = script->name + "(" + std::to_string(line) + ")";
  text += message;
  if (detail && *detail) text += std::string(", ") + detail;
  // Stored before the box is considered, so a silent run still leaves its line and text.
  LastError& e = lastError();
  e.line = line;
  e.text = text;
  if ((compiling ? c.showErrors : r.showErrors) == 1) {
    tvsMsgStringBoxGetAnswer(text.c_str(), kMsgCaptionWarning, kExclamationStyle, 0);
  }
  if (compiling) {
    c.state = kStateError;
    ++c.errors;
  } else {
    r.state = kStateError;
  }
}

void macroRunError(int id, const char* detail) {
  lastError().id = id;
  macroShowError(messageText(id), detail);
  throw RunAborted{};
}

}  // namespace mac
