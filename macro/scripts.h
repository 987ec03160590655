// Compiled scripts: the script record with its code, the operand table the
// code words index, its own symbols and line table; the list of scripts by
// number; and the per-script argument lists naming the globals a file's
// compile declared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RkTypes.h"
#include "macro_values.h"

namespace mac {

// Marker name of a script made from a text.
constexpr const char* kTextScriptName = "$$$$$$$$.8^)";

// What an operand word of the code names.
struct Operand {
  MacroSymbol* symbol;       // a symbol, or null
  const MemberDesc* member;  // or a member descriptor
};

struct MacroScript {
  ScriptHandle number = 0;
  std::string name;                  // the file path, or kTextScriptName
  std::vector<uint32_t> code;        // opcodes, operand indexes, addresses (word indexes)
  std::vector<Operand> operands;     // indexed by the operand words of the code
  MacroSymbol* symbols = nullptr;    // the script list (constants, labels, locals, routines, commands)
  std::vector<uint32_t> lines;       // entry n-1: address of the first word after line n
  MemberDesc* members = nullptr;     // the descriptors of the member paths in the code
  bool mayLoop = false;              // the code jumps back or calls routines
  // A suspended macro command run: where it continues.
  bool waiting = false;
  uint32_t resumePosition = 0;
  // Runs of the script in progress; a script destroyed meanwhile is freed
  // when the last one ends.
  int busy = 0;
  bool doomed = false;
  MacroScript* next = nullptr;

  MacroScript() = default;
  MacroScript(const MacroScript&) = delete;
  MacroScript& operator=(const MacroScript&) = delete;
  ~MacroScript();
  bool isText() const { return name == kTextScriptName; }
  // The source line of a code address.
  int lineOf(uint32_t address) const;
};

// A new script, numbered one above the newest (1 when there is none),
// linked first and made the current script; null when memory runs out.
MacroScript* macroNewScript(const char* name);
MacroScript* findScript(ScriptHandle number);
// Unlinks and frees the script (later, when a run of it is in progress).
void destroyScript(MacroScript* script);
// Called when a run of the script ends.
void releaseScriptRun(MacroScript* script);

// One global a file's compile declared.
struct ArgumentRecord {
  int32_t kind;
  char name[256];
};
struct ArgumentList {
  ScriptHandle number;
  std::vector<ArgumentRecord> records;  // newest first
};
// The argument lists, in the order they were registered.
std::vector<ArgumentList>& argumentLists();
// The first argument list of the number, or null.
const ArgumentList* findArgumentList(ScriptHandle number);

}  // namespace mac
