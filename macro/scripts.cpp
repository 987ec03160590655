// Script handles: the records of compiled scripts and their numbering, the
// argument lists of file compiles, and the exports that compile files and
// texts, run a text for its value (in a run context of its own, so that a
// suspended macro command's run is left exactly as it was) and release
// scripts. A failed compile leaves no global, record or argument list.
#include "scripts.h"

#include <algorithm>
#include <cfenv>
#include <cstring>
#include <new>

#include "RkMac32.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "compiler.h"
#include "machine.h"
#include "messages.h"
#include "stack.h"
#include "symbols.h"

namespace mac {

namespace {

constexpr uint32_t kReadChunk = 65536;

MacroScript*& scriptList() {
  static MacroScript* head = nullptr;
  return head;
}

void unlink(MacroScript* script) {
  for (MacroScript** at = &scriptList(); *at; at = &(*at)->next) {
    if (*at == script) {
      *at = script->next;
      return;
    }
  }
}

// The whole file, false when it cannot be opened or read.
bool readFile(const char* path, std::string* out) {
  int32_t file = OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return false;
  bool ok = true;
  std::string chunk(kReadChunk, '\0');
  for (;;) {
    uint32_t got = _lread32(file, chunk.data(), kReadChunk);
    if (got == static_cast<uint32_t>(-1)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    out->append(chunk.data(), got);
  }
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  return ok;
}

// The globals the compile added (newer than `saved`), newest first.
void registerArguments(ScriptHandle number, MacroSymbol* saved) {
  ArgumentList list{number, {}};
  for (MacroSymbol* s = globalList(); s && s != saved; s = s->next) {
    ArgumentRecord record{};
    record.kind = s->kind;
    std::strncpy(record.name, s->name ? s->name : "", sizeof record.name - 1);
    list.records.push_back(record);
  }
  argumentLists().push_back(std::move(list));
}

// A compile of a new script; on failure the script and the globals it
// added are gone and 0 is the result.
ScriptHandle compileNew(const char* name, std::string_view source, int showErrors, bool withArguments) {
  MacroSymbol* saved = globalList();
  MacroScript* script = nullptr;
  try {
    script = macroNewScript(name);
    if (!script) {
      if (showErrors == 1) macroCompileError(kMsgNoMemory);
      return 0;
    }
    if (compile(*script, source, showErrors, 1)) {
      if (withArguments) registerArguments(script->number, saved);
      return script->number;
    }
  } catch (const std::bad_alloc&) {
    compiler().active = false;
    if (showErrors == 1) macroCompileError(kMsgNoMemory);
  }
  macroFreeGlobalsTo(saved);
  if (script) destroyScript(script);
  return 0;
}

int64_t operationBound() {
  int value = sysKrnlGetProfileInt(kSettingSection, kSettingScriptTextOperations,
                                   static_cast<int>(kScriptTextOperationsDefault));
  return value > 0 ? value : kScriptTextOperationsDefault;
}

// The value the run left, as the result cell holds it; false for a value
// that is none of a number, a text and a vector.
bool storeResult(const MacroValueSlot& v) {
  clearResultCell();
  MacroValueSlot& cell = resultCell();
  double x = 0;
  bool integral = false;
  switch (v.tag) {
    case kTagReal: case kTagRealRef: case kTagInt: case kTagIntRef:
      macroToReal(v, &x, &integral);
      if (integral) {
        cell.tag = kTagInt;
        cell.value.integer = static_cast<int32_t>(x);
      } else {
        cell.tag = kTagReal;
        cell.value.real = x;
      }
      return true;
    case kTagVector: {
      void* copy = macroAlloc(kVectorBlock);
      if (!copy) return false;
      std::memcpy(copy, v.value.ptr, kVectorBlock);
      cell.tag = kTagVector;
      cell.flags = kSlotOwned;
      cell.value.ptr = copy;
      return true;
    }
    case kTagText: {
      char* copy = macroCopyText(static_cast<const char*>(v.value.ptr));
      if (!copy) return false;
      cell.tag = kTagText;
      cell.flags = kSlotOwned;
      cell.value.ptr = copy;
      return true;
    }
    default: return false;
  }
}

// Restores the run context of the caller when a text run ends.
struct TextRunScope {
  RunContext* outer;
  explicit TextRunScope(RunContext* mine) : outer(swapRun(mine)) { ++runNesting(); }
  ~TextRunScope() {
    swapRun(outer);
    --runNesting();
  }
  TextRunScope(const TextRunScope&) = delete;
  TextRunScope& operator=(const TextRunScope&) = delete;
};

int runText(const char* text, int32_t flag) {
  RunContext context;
  context.commandContext = flag & 0xFFFF;
  context.showErrors = 2;
  TextRunScope scope(&context);
  MacroSymbol* saved = globalList();
  MacroScript* script = macroNewScript(kTextScriptName);
  if (!script) return 0;
  if (!compile(*script, text, 2, context.commandContext)) {
    macroFreeGlobalsTo(saved);
    destroyScript(script);
    clearResultCell();
    return 0;
  }
  MacroValueSlot stack[kValueSlots] = {};
  context.stackBase = context.sp = stack;
  context.stackEnd = stack + kValueSlots;
  context.script = script;
  context.operationsLeft = script->mayLoop ? operationBound() : -1;
  ++script->busy;
  fexcept_t callerFlags;
  std::fegetexceptflag(&callerFlags, FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  bool ok = runFrom(0) && context.flags == 0;
  if (ok) {
    ok = storeResult(context.lastPopped);
  } else {
    clearResultCell();
  }
  releaseRun(context);
  std::fesetexceptflag(&callerFlags, FE_ALL_EXCEPT);
  releaseScriptRun(script);
  destroyScript(script);
  return ok ? 1 : 0;
}

}  // namespace

MacroScript::~MacroScript() {
  macroFreeSymbolList(symbols);
  while (members) {
    MemberDesc* next = members->next;
    delete members;
    members = next;
  }
}

int MacroScript::lineOf(uint32_t address) const {
  return static_cast<int>(std::upper_bound(lines.begin(), lines.end(), address) - lines.begin()) + 1;
}

MacroScript* macroNewScript(const char* name) {
  MacroScript* head = scriptList();
  auto* script = new (std::nothrow) MacroScript;
  if (!script) return nullptr;
  script->number = head ? head->number + 1 : 1;
  script->name = name;
  script->next = head;
  scriptList() = script;
  run().scriptNo = script->number;
  return script;
}

MacroScript* findScript(ScriptHandle number) {
  for (MacroScript* s = scriptList(); s; s = s->next) {
    if (s->number == number) return s;
  }
  return nullptr;
}

void destroyScript(MacroScript* script) {
  if (!script || script->doomed) return;
  unlink(script);
  if (script->busy > 0) {
    script->doomed = true;  // freed when its run ends
    return;
  }
  delete script;
}

void releaseScriptRun(MacroScript* script) {
  if (--script->busy == 0 && script->doomed) delete script;
}

std::vector<ArgumentList>& argumentLists() {
  static std::vector<ArgumentList>* lists = new std::vector<ArgumentList>;  // lives as long as the library
  return *lists;
}

const ArgumentList* findArgumentList(ScriptHandle number) {
  for (const ArgumentList& list : argumentLists()) {
    if (list.number == number) return &list;
  }
  return nullptr;
}

}  // namespace mac

using namespace mac;

RK_API ScriptHandle tvsMacroCreateScriptHandle(const char* path) {
  std::string source;
  if (!path || !readFile(path, &source)) return 0;
  // A file's script is a macro command: it may name kernel commands.
  return compileNew(path, source, 1, true);
}

RK_API ScriptHandle sysMacroCreateScriptString(const char* text) {
  if (!text) return 0;
  return compileNew(kTextScriptName, text, 2, false);
}

RK_API int tvsMacroDestroyScriptHandle(ScriptHandle number) {
  MacroScript* script = findScript(number);
  if (!script) return 0;
  destroyScript(script);
  return 1;
}

RK_API int sysDelMacroArgumentList(ScriptHandle number) {
  std::vector<ArgumentList>& lists = argumentLists();
  for (auto it = lists.begin(); it != lists.end(); ++it) {
    if (it->number == number) {
      lists.erase(it);
      return 1;
    }
  }
  return 0;
}

RK_API int sysMacroRunScriptString(const char* text, int32_t flag) {
  if (!text || runNesting() >= kRunNestingMax || compiler().active) return 0;
  try {
    return runText(text, flag);
  } catch (const std::bad_alloc&) {
    compiler().active = false;
    return 0;
  }
}

RK_API int sysMacCheckReserveWord(const char* name) {
  if (!name) return 0;
  for (MacroSymbol* s = globalList(); s; s = s->next) {
    if (s->name && sameName(s->name, name)) return 1;
  }
  return 0;
}

RK_API ScriptHandle sysMacroGetScriptNo(void) { return run().scriptNo; }

RK_API ScriptHandle sysMacroSetScriptNo(ScriptHandle script) {
  run().scriptNo = script;
  return script;
}

RK_API int sysMacroSetStepMode(int mode) {
  if (mode >= 0 && mode <= 2) stepState().mode = mode;
  return stepState().mode;
}

RK_API void sysMacroCallInitialize(void) { run().loopDepth = 0; }
