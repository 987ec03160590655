// The command procedure of macro commands: a message 3 starts the script
// on a run context of its own, the run goes on until it waits (the answer
// is the flag word the kernel reads as its result flags), each input
// message of the kernel becomes a value on the run's stack and resumes it,
// and at the step prompt the texts entered are debugger commands. One
// macro command runs at a time; a script text evaluated meanwhile runs in
// a context of its own and leaves this one as it was.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkFind32.h"
#include "RkMac32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "command_procedure.h"
#include "machine.h"
#include "members.h"
#include "print_output.h"
#include "scripts.h"
#include "stack.h"
#include "symbols.h"

namespace mac {

namespace {

// Flag-word values set before a resume for the operation that runs again.
constexpr uint32_t kPresetNoRun = 1;
constexpr uint32_t kPresetBack = 2;
constexpr uint32_t kPresetEmptyEnter = 4;
constexpr uint32_t kPresetEnd = 16384;
// The answer while the kernel is to keep waiting for a text.
constexpr uint32_t kAnswerWaitText = kFlagStep;
// Characters of a debugger word and of the name after "print".
constexpr size_t kDebugWordMax = 9;
constexpr size_t kDebugNameMax = 255;

struct CommandState {
  ScriptHandle current = 0;  // the script running or waiting
  bool running = false;      // a macro command's run is in progress
  bool stepPrompt = false;   // the step prompt waits for a debugger text
  MacroScript* script = nullptr;  // the record the live run holds busy
  RunContext context;
};

CommandState& state() {
  static CommandState* s = new CommandState;  // lives as long as the library
  return *s;
}

// Frees the run's stack and what is on it; the script is no longer busy.
void releaseCommandRun() {
  CommandState& st = state();
  RunContext& r = st.context;
  if (r.stackBase) {
    RunContext* outer = swapRun(&r);
    releaseRun(r);
    swapRun(outer);
    macroFree(r.stackBase);
  }
  if (st.script) {
    st.script->waiting = false;
    st.script->resumePosition = 0;
    releaseScriptRun(st.script);
  }
  st.script = nullptr;
  st.running = false;
  st.stepPrompt = false;
  r = RunContext{};
}

// Every local variable of the script back to zero; arrays of property
// data keep their values.
void resetLocals(MacroScript* script) {
  for (MacroSymbol* s = script->symbols; s; s = s->next) {
    if (s->flags & kSymbolParam) continue;
    switch (s->kind) {
      case kKindReal: case kKindInt: case kKindMemHndl: case kKindFileHndl: s->value.bits = 0; break;
      case kKindString:
        if (s->value.ptr) std::memset(s->value.ptr, 0, s->count);
        break;
      case kKindDlgCtrl:
        freeDlgCtrlText(static_cast<DlgCtrlBlock*>(s->value.ptr));
        if (s->value.ptr) std::memset(s->value.ptr, 0, blockSize(s->kind));
        break;
      case kKindVector: case kKindStrAttr: case kKindAttr: case kKindEntity: case kKindSubEntity:
      case kKindEntHndl: case kKindFindHndl:
        if (s->value.ptr) std::memset(s->value.ptr, 0, blockSize(s->kind));
        break;
      case kKindDlgCtrlArray: {
        auto* blocks = static_cast<DlgCtrlBlock*>(s->value.ptr);
        for (size_t i = 0; blocks && i < s->count; ++i) freeDlgCtrlText(&blocks[i]);
        [[fallthrough]];
      }
      case kKindRealArray: case kKindIntArray: case kKindVectorArray: case kKindSubEntityArray:
        if (s->value.ptr) std::memset(s->value.ptr, 0, elementSize(s->kind) * s->count);
        break;
      case kKindPropData: {
        auto* pair = static_cast<PropPair*>(s->value.ptr);
        if (pair && pair->name) std::memset(pair->name, 0, kPropNameText);
        if (pair && pair->value) std::memset(pair->value, 0, kPropValueText);
        break;
      }
      default: break;
    }
  }
}

// Runs the stack machine from the resume position and answers what the
// kernel is to do next.
uint32_t runLoop(ScriptHandle number) {
  CommandState& st = state();
  RunContext& r = st.context;
  r.state = kStateRunning;
  bool ok = true;
  if (r.flags != kPresetNoRun) {
    RunContext* outer = swapRun(&r);
    ok = runFrom(r.pc);
    swapRun(outer);
  }
  MacroScript* script = findScript(number);
  if (!script || script != st.script) {
    releaseCommandRun();
    return 1;
  }
  if (ok && r.flags != 0) {
    // Stopped: waiting for input, a started command or the step prompt.
    uint32_t answer = r.flags;
    script->waiting = true;
    script->resumePosition = r.pc;
    st.stepPrompt = answer == kFlagStep;
    r.flags = 0;
    return answer;
  }
  // The code ended or an error ended the run.
  releaseCommandRun();
  return 1;
}

uint32_t start(ScriptHandle number) {
  CommandState& st = state();
  MacroScript* script = findScript(number);
  if (!script || script->code.empty()) return 1;
  releaseCommandRun();  // one macro command runs at a time
  resetLocals(script);
  auto* stack = static_cast<MacroValueSlot*>(macroAlloc(sizeof(MacroValueSlot) * kValueSlots));
  if (!stack) return 1;
  RunContext& r = st.context;
  r = RunContext{};
  r.script = script;
  r.stackBase = r.sp = stack;
  r.stackEnd = stack + kValueSlots;
  r.resumable = true;
  r.commandContext = 1;
  r.scriptNo = number;
  r.pc = 0;
  ++script->busy;
  st.script = script;
  st.current = number;
  st.running = true;
  return runLoop(number);
}

// The live run of the current script, or null.
bool waitingRun() {
  CommandState& st = state();
  MacroScript* script = findScript(st.current);
  return script && script == st.script && script->waiting && st.context.stackBase;
}

// Continues the waiting run; `push` puts the input on its stack first.
template <typename Push>
uint32_t resume(uint32_t preset, Push push) {
  CommandState& st = state();
  if (!waitingRun()) return 1;
  RunContext& r = st.context;
  r.pc = st.script->resumePosition;
  r.flags = preset;
  st.running = true;
  st.stepPrompt = false;
  try {
    RunContext* outer = swapRun(&r);
    struct Restore {
      RunContext* outer;
      ~Restore() { swapRun(outer); }
    } restore{outer};
    push(r);
  } catch (const RunAborted&) {
    // A full stack: the run ends with the overflow error.
    releaseCommandRun();
    return 1;
  }
  return runLoop(st.current);
}

uint32_t resume(uint32_t preset = 0) {
  return resume(preset, [](RunContext&) {});
}

void pushOwned(RunContext& r, uint16_t tag, void* block) {
  MacroValueSlot& s = pushSlot(r);
  s.tag = tag;
  s.flags = kSlotOwned;
  s.value.ptr = block;
}

uint32_t pushText(const char* text) {
  return resume(0, [&](RunContext& r) {
    char* copy = macroCopyText(text ? text : "");
    if (!copy) macroRunError(kMsgNoMemory);
    if (r.sp >= r.stackEnd) macroFree(copy);
    pushOwned(r, kTagText, copy);
  });
}

uint32_t pushVector(const Vector* point) {
  return resume(0, [&](RunContext& r) {
    auto* copy = static_cast<Vector*>(macroAlloc(sizeof(Vector)));
    if (!copy) macroRunError(kMsgNoMemory);
    if (point) *copy = *point;
    if (r.sp >= r.stackEnd) macroFree(copy);
    pushOwned(r, kTagVector, copy);
  });
}

uint32_t pickAt(DrawWindowRecord* window, const Vector* point) {
  if (!waitingRun()) return 1;
  auto* copy = static_cast<Vector*>(macroAlloc(sizeof(Vector)));
  auto* handle = static_cast<EntityHndl*>(macroAlloc(sizeof(EntityHndl)));
  if (!copy || !handle) {
    macroFree(copy);
    macroFree(handle);
    return 1;
  }
  if (point) *copy = *point;
  Vector hit{};
  bool picked = sysSrchSingle(window, 0, 0, 0, *copy, &hit, handle) == 1 ||
                sysSrchExSelEnt(window, 0, *copy, &hit, handle) == 1;
  if (!picked) {
    macroFree(handle);
    handle = nullptr;
  }
  return resume(0, [&](RunContext& r) {
    if (r.stackEnd - r.sp < 2) {
      macroFree(copy);
      macroFree(handle);
    }
    pushOwned(r, kTagVector, copy);
    if (handle) {
      pushOwned(r, kTagEntHndlRef, handle);
    } else {
      pushInt(r, -1);
    }
  });
}

uint32_t endRun() {
  CommandState& st = state();
  if (waitingRun()) {
    // The waiting operation runs once more and sees the end.
    st.running = true;
    stepState().mode = 1;
    st.context.pc = st.script->resumePosition;
    st.context.flags = kPresetEnd;
    runLoop(st.current);
  }
  releaseCommandRun();
  stepState().mode = 0;
  stepState().repeat = 0;
  return 0;
}

// ---------------------------------------------------------------- debugger
bool isBreakpointSet(const StepState& s, int line, int* at) {
  for (int i = 0; i < s.breakpointCount; ++i) {
    if (s.breakpoints[i] == line) {
      *at = i;
      return true;
    }
  }
  return false;
}

void editBreakpoint(const char* rest) {
  StepState& s = stepState();
  if (s.breakpointCount >= kBreakpointsMax) return;
  while (*rest == ' ' || *rest == '\t') ++rest;
  bool minus = *rest == '-';
  if (minus) ++rest;
  int line = 0;
  for (int digits = 0; std::isdigit(static_cast<unsigned char>(*rest)) && digits < 9; ++rest, ++digits) {
    line = line * 10 + (*rest - '0');
  }
  int at = 0;
  if (isBreakpointSet(s, line, &at)) {
    if (minus) {
      for (int i = at; i + 1 < s.breakpointCount; ++i) s.breakpoints[i] = s.breakpoints[i + 1];
      --s.breakpointCount;
    }
    return;
  }
  s.breakpoints[s.breakpointCount++] = line;
}

int firstNumber(const char* rest) {
  while (*rest && !std::isdigit(static_cast<unsigned char>(*rest))) ++rest;
  int n = 0;
  for (int digits = 0; std::isdigit(static_cast<unsigned char>(*rest)) && digits < 9; ++rest, ++digits) {
    n = n * 10 + (*rest - '0');
  }
  return n;
}

// The text of a variable's value (a member path after the name), as the
// print statement writes values; vectors as their two reals.
bool variableText(const char* rest, std::string* out) {
  while (*rest == ' ' || *rest == '\t') ++rest;
  std::string path(rest, strnlen(rest, kDebugNameMax));
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t' || path.back() == '\r' || path.back() == '\n')) {
    path.pop_back();
  }
  std::vector<std::string> names;
  for (size_t from = 0;;) {
    size_t dot = path.find('.', from);
    names.push_back(path.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  if (names[0].empty()) return false;
  LookupLists lists;
  lists.scriptList = &state().script->symbols;
  lists.askKernel = false;
  MacroSymbol* s = nullptr;
  bool failed = false;
  if (macroLookupSymbol(names[0].c_str(), lists, &s, &failed) == kScopeNone || !s || (s->flags & kSymbolParam)) {
    return false;
  }
  MacroValueSlot v{};
  const uint8_t* at = nullptr;
  int32_t kind = s->kind;
  if (names.size() > 1) {
    if (!isStructured(kind) || !s->value.ptr) return false;
    MemberDesc d{};
    std::string bad;
    std::vector<std::string> members(names.begin() + 1, names.end());
    if (!readMemberPath(kind, members, &d, &bad)) return false;
    const uint8_t* block = static_cast<const uint8_t*>(s->value.ptr);
    if (kind == kKindPropData && d.textForm == kTextPointer) {
      const char* text = *reinterpret_cast<char* const*>(block + d.position);
      *out = text ? text : "";
      return true;
    }
    at = block + d.position;
    kind = d.kind;
  }
  switch (kind) {
    case kKindReal: case kKindRealConst:
      v.tag = kTagReal;
      if (at) std::memcpy(&v.value.real, at, sizeof(double)); else v.value.real = s->value.real;
      break;
    case kKindInt: case kKindIntConst:
      v.tag = kTagInt;
      if (at) std::memcpy(&v.value.integer, at, sizeof(int32_t)); else v.value.integer = s->value.integer;
      break;
    case kKindString: {
      const char* text = at ? reinterpret_cast<const char*>(at) : static_cast<const char*>(s->value.ptr);
      *out = text ? std::string(text, strnlen(text, kPrintBufferChars)) : std::string();
      return true;
    }
    case kKindVector: {
      const uint8_t* p = at ? at : static_cast<const uint8_t*>(s->value.ptr);
      if (!p) return false;
      double xy[2];
      std::memcpy(xy, p, sizeof xy);
      *out = realText(xy[0]) + ", " + realText(xy[1]);
      return true;
    }
    default: return false;
  }
  return valueText(v, out);
}

void restorePrompt() { tvsCmdSetPromptText(stepState().savedPrompt); }

uint32_t debuggerCommand(const char* text) {
  const char* p = text ? text : "";
  while (*p == ' ' || *p == '\t') ++p;
  char word[kDebugWordMax + 1] = "";
  size_t n = 0;
  while (p[n] && p[n] != ' ' && p[n] != '\t' && n < kDebugWordMax + 1) ++n;
  if (n > kDebugWordMax) return kAnswerWaitText;  // no command is that long
  std::memcpy(word, p, n);
  const char* rest = p + n;
  if (sameName(word, "step")) {
    stepState().repeat = firstNumber(rest);
    restorePrompt();
    return resume();
  }
  if (sameName(word, "go")) {
    stepState().mode = 2;
    restorePrompt();
    return resume();
  }
  if (sameName(word, "print")) {
    std::string value;
    if (variableText(rest, &value)) MessageBoxA(sysDlgGetParentWindow(), value.c_str(), "T-Vorn", MB_OK | MB_ICONEXCLAMATION);
    return kAnswerWaitText;
  }
  if (sameName(word, "break")) {
    editBreakpoint(rest);
    return kAnswerWaitText;
  }
  if (sameName(word, "exit")) {
    restorePrompt();
    releaseCommandRun();
    return 1;
  }
  return kAnswerWaitText;
}

}  // namespace

const RunContext& commandRun() { return state().context; }

}  // namespace mac

using namespace mac;

RK_API uint32_t macroCommand(ScriptHandle script, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                             LPARAM lParam) {
  CommandState& st = state();
  switch (message) {
    case 3: return start(script);
    case 5: return endRun();
    case 8:
      if (wParam) {
        sysSlistDelSelListAll(tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)));
        return 1;
      }
      return resume();
    case 10: case 36: return resume();
    case 11: return resume(kPresetBack);
    case 12: return resume(kPresetEmptyEnter);
    case 18: {
      const char* text = reinterpret_cast<const char*>(lParam);
      if (st.stepPrompt) return debuggerCommand(text);
      return pushText(text);
    }
    case 19: return resume(0, [&](RunContext& r) { pushInt(r, static_cast<int32_t>(lParam)); });
    case 20: {
      const double* value = reinterpret_cast<const double*>(lParam);
      return resume(0, [&](RunContext& r) { pushReal(r, value ? *value : 0.0); });
    }
    case 21: return pushVector(reinterpret_cast<const Vector*>(lParam));
    case 22: return pickAt(window, reinterpret_cast<const Vector*>(lParam));
    case 32: return resume(0, [&](RunContext& r) { pushInt(r, static_cast<uint16_t>(lParam)); });
    case 33: return resume(0, [&](RunContext& r) {
        pushInt(r, static_cast<int32_t>(wParam));
        r.flags = 0;
      });
    case 34:
      resume(0, [&](RunContext& r) {
        MacroValueSlot& s = pushSlot(r);
        s.tag = kTagMemHndl;
        s.value.integer = static_cast<int32_t>(lParam);
      });
      return 0;
    case 35: {
      int32_t button = static_cast<int32_t>(wParam);
      resume(0, [&](RunContext& r) { pushInt(r, button <= 1000 ? -button : button - 1000); });
      return 0;
    }
    default: return tvsCmdDefCmdProc(nullptr, message, window, wParam, lParam);
  }
}
