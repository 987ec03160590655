// The compile driver and the emitter: sets up one compile, runs the
// parser, and appends code words to the script (at most 8000; a full code
// area is error 2010), with the operand table the words index and the line
// table the scanner fills. Compile errors are reported from here.
#include <string>

#include "compiler.h"
#include "members.h"
#include "messages.h"
#include "scripts.h"
#include "symbols.h"

namespace mac {

namespace {

constexpr int32_t kBareVectorArray = -kKindVectorArray;  // marks a whole vector array as a value

uint32_t operandIndex(MacroSymbol* symbol, const MemberDesc* member) {
  std::vector<Operand>& operands = compiler().script->operands;
  operands.push_back(Operand{symbol, member});
  return static_cast<uint32_t>(operands.size() - 1);
}

bool sameOwner(const MacroToken& var, const MacroToken& member) {
  if (member.member->owner == memberOwner(var.symbol->kind)) return true;
  macroCompileError(kMsgBadMember, compiler().names[var.name].c_str());
  return false;
}

}  // namespace

CompileContext& compiler() {
  static CompileContext c;
  return c;
}

bool compile(MacroScript& script, std::string_view source, int showErrors, int commandContext) {
  CompileContext& c = compiler();
  if (c.active) return false;  // one compile at a time
  c = CompileContext{};
  c.active = true;
  c.state = kStateCompiling;
  c.showErrors = showErrors;
  c.commandContext = commandContext;
  c.script = &script;
  c.source = source;
  struct Done {
    ~Done() { compiler().active = false; }
  } done;
  int parsed = macroParse();
  bool ok = parsed == 0 && c.state != kStateError;
  if (!c.atEnd) script.lines.push_back(emit::here() + 1);
  script.code.push_back(kOpEnd);  // the end mark, always room for it
  script.lines.resize(static_cast<size_t>(c.line));
  script.lines.shrink_to_fit();
  c.names.clear();
  return ok;
}

void macroCompileError(int id, const char* detail) {
  std::string text = messageText(id);
  lastError().id = id;
  macroShowError(text, detail);
}

void parserError(const char* text) {
  CompileContext& c = compiler();
  ++c.errors;
  if (c.state == kStateError) return;  // the scan ended at the first error already
  lastError().id = 0;
  macroShowError(text, nullptr);
}

namespace emit {

uint32_t here() { return static_cast<uint32_t>(compiler().script->code.size()); }

void macroEmitCode(uint32_t w) {
  CompileContext& c = compiler();
  if (c.script->code.size() >= kCodeWordsMax) {
    if (!c.codeFull) {
      c.codeFull = true;
      macroCompileError(kMsgProgramTooLarge);
    }
    return;
  }
  c.script->code.push_back(w);
}

void op(Opcode o) { macroEmitCode(o); }
void symbol(MacroSymbol* s) { macroEmitCode(operandIndex(s, nullptr)); }
void member(const MemberDesc* m) { macroEmitCode(operandIndex(nullptr, m)); }

void patch(uint32_t at, uint32_t value) {
  std::vector<uint32_t>& code = compiler().script->code;
  if (at < code.size()) code[at] = value;
}

uint32_t condition(Opcode o) {
  uint32_t at = here();
  op(o);
  macroEmitCode(0);
  macroEmitCode(0);
  if (o != kOpIf) compiler().script->mayLoop = true;
  return at;
}

void lineEnd() {
  CompileContext& c = compiler();
  c.script->lines.push_back(here());
  ++c.line;
}

void reference(const MacroToken& var, const MacroToken* memberToken) {
  if (memberToken) {
    if (!sameOwner(var, *memberToken)) return;
    op(kOpPushSymbol);
    member(memberToken->member);
  } else if (isStructured(var.symbol->kind)) {
    op(kOpPushSymbol);
    member(wholeDescriptor(var.symbol->kind));
  }
  op(kOpPushSymbol);
  symbol(var.symbol);
}

void elementMember(const MacroToken& array, const MacroToken& memberToken) {
  if (!sameOwner(array, memberToken)) return;
  op(kOpPushSymbol);
  member(memberToken.member);
  op(kOpPushSymbol);
  symbol(array.symbol);
}

void indexed(const MacroToken& var, const MacroToken* memberToken) {
  if (memberToken) {
    if (!sameOwner(var, *memberToken)) return;
    op(kOpPushSymbol);
    member(memberToken->member);
  }
  op(kOpPushSymbol);
  symbol(var.symbol);
}

void call(Opcode o, const MacroToken& callee, int32_t arguments) {
  op(o);
  macroEmitCode(static_cast<uint32_t>(arguments));
  symbol(callee.symbol);
  if (o == kOpCallRoutine) compiler().script->mayLoop = true;
}

MacroToken wholeArray(const MacroToken& array) {
  MacroToken value = array;
  value.addr = here();
  value.count = array.symbol->kind == kKindVectorArray ? kBareVectorArray : 0;
  op(kOpPushSymbol);
  symbol(array.symbol);
  op(kOpArrayLoad);
  return value;
}

void assignment(const MacroToken& target, const MacroToken& value) {
  std::vector<uint32_t>& code = compiler().script->code;
  if (value.count == kBareVectorArray && here() == value.addr + 3 && code.back() == kOpArrayLoad) {
    code.back() = kOpArrayAssign;  // a whole vector array on the right
    return;
  }
  op(target.count ? kOpElementAssign : kOpAssign);
}

}  // namespace emit

}  // namespace mac
