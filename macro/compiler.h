// The compiler of the macro language: one compile at a time, driven by the
// LALR(1) parser of grammar.y, which pulls tokens from the scanner and emits
// code words through the emitter. Code words are 32-bit: an opcode, an
// index into the script's operand table or a code address (a word index).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine.h"
#include "macro_values.h"

namespace mac {

struct MacroScript;

// The semantic value of a token or grammar symbol.
struct MacroToken {
  uint32_t addr;              // a code address
  int32_t count;              // argument count, declared size, an indexed form
  MacroSymbol* symbol;        // the symbol of a name or literal
  int32_t scope;              // where a name was found (Scope)
  int32_t name;               // index of the name's text in the compile's names, -1 none
  const MemberDesc* member;   // the descriptor of a member path
};

// The compile in progress.
struct CompileContext {
  bool active = false;
  int state = kStateIdle;         // 1 compiling, 3 after an error
  int showErrors = 1;
  MacroScript* script = nullptr;
  std::string_view source;
  size_t position = 0;
  int pushedBack = -2;            // a character pushed back, -2 none
  int line = 1;
  std::string tokenText;
  int memberState = 0;            // 0 none, 1 after a structured name
  MacroSymbol* memberSymbol = nullptr;
  bool inRoutine = false;
  MacroSymbol* routine = nullptr;
  std::vector<std::string> names;  // texts of the names scanned
  int where = kKindGlobal;        // the storage word of the declaration
  int declType = 0;               // its type word
  int errors = 0;                 // errors reported
  bool codeFull = false;
  bool atEnd = false;             // the end of the source was scanned
  int commandContext = 0;         // kernel command names may be used
  uint32_t routinePlaceholder = 0;
};
CompileContext& compiler();

// Compiles the source into the (new, current) script; false when an
// error was reported. The caller restores or discards what it added.
bool compile(MacroScript& script, std::string_view source, int showErrors, int commandContext);

// The scanner: the next token, with its value in *value.
int macroLex(MacroToken* value);
// Reports a compile error by message id (the state becomes 3).
void macroCompileError(int id, const char* detail = nullptr);
// Reports the parser's own texts ("parse error", "parser stack overflow").
void parserError(const char* text);

// Runs the generated parser: 0 accepted, 1 given up, 2 stack overflow.
int macroParse();

// ---------------------------------------------------------------- emitter
namespace emit {
uint32_t here();
void macroEmitCode(uint32_t w);
void op(Opcode o);
void symbol(MacroSymbol* s);
void member(const MemberDesc* m);
void patch(uint32_t at, uint32_t value);
// op, then two placeholder targets; returns the op's address.
uint32_t condition(Opcode o);
// A line feed passed: the line table entry of the current line.
void lineEnd();

// Operand code of a variable (scalar, whole structured, with a member).
void reference(const MacroToken& var, const MacroToken* member);
// Element forms: the index code is already emitted.
void elementMember(const MacroToken& array, const MacroToken& member);
void indexed(const MacroToken& var, const MacroToken* member);
void call(Opcode o, const MacroToken& callee, int32_t arguments);
// Push-symbol and whole-array load of an array; the value marks a bare
// vector array so that an assignment of it becomes the array assignment.
MacroToken wholeArray(const MacroToken& array);
void assignment(const MacroToken& target, const MacroToken& value);
}  // namespace emit

// ---------------------------------------------------------------- grammar actions
namespace act {
void storage(int where);
void typeWord(int type);
void declare(const MacroToken& name, int32_t size);  // size -1: plain form
void commandAsName(const MacroToken& name);
void externItem(const MacroToken& name, bool array);
void beginRoutine(const MacroToken& name);
void param(int type, const MacroToken& name);
void endRoutine();
void defineLabel(const MacroToken& name);
void gotoLabel(const MacroToken& name);
void undefinedName(const MacroToken& name);
void labelAsValue(const MacroToken& name);
// An indexed member must be a text of a strAttr or entity variable.
void checkIndexedMember(const MacroToken& var, const MacroToken& member);
void checkElementMember(const MacroToken& array);
}  // namespace act

}  // namespace mac
