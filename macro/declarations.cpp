// The grammar actions that enter names: declarations of locals and
// globals, extern checks, routines with their parameters, labels and
// gotos, and the errors of names used where they do not belong.
#include <string>

#include "compiler.h"
#include "macro_limits.h"
#include "messages.h"
#include "scripts.h"
#include "symbols.h"

namespace mac {

namespace {

// The variable kind of a type word: plain form and array form (0: the
// form does not exist).
struct TypeKinds {
  int32_t plain;
  int32_t array;
};

TypeKinds kindsOf(int type) {
  switch (type) {
    case kKindTypeReal: return {kKindReal, kKindRealArray};
    case kKindTypeInt: return {kKindInt, kKindIntArray};
    // A string has no plain form because its length must be given; a declaration without a size
    // therefore ends in the parse error of declare.
    case kKindTypeString: return {0, kKindString};
    case kKindTypeVector: return {kKindVector, kKindVectorArray};
    case kKindTypeEntity: return {kKindEntity, 0};
    case kKindTypeStrAttr: return {kKindStrAttr, 0};
    case kKindTypeAttr: return {kKindAttr, 0};
    case kKindTypePropData: return {kKindPropData, kKindPropDataArray};
    case kKindTypeSubEntity: return {kKindSubEntity, kKindSubEntityArray};
    case kKindTypeEntHndl: return {kKindEntHndl, 0};
    case kKindTypeMemHndl: return {kKindMemHndl, 0};
    case kKindTypeFileHndl: return {kKindFileHndl, 0};
    case kKindTypeFindHndl: return {kKindFindHndl, 0};
    case kKindTypeDlgCtrl: return {kKindDlgCtrl, kKindDlgCtrlArray};
    default: return {0, 0};
  }
}

// Real and int parameters get kinds of their own, and a string parameter is named directly because
// kindsOf holds 0 as its plain form.
int32_t paramKind(int type) {
  switch (type) {
    case kKindTypeReal: return kKindRealParam;
    case kKindTypeInt: return kKindIntParam;
    case kKindTypeString: return kKindString;
    default: return kindsOf(type).plain;
  }
}

// The pointer goes into the compile's name table, so it is good only while that table is
// unchanged; compile() clears it at the end. An index out of range gives an empty text.
const char* nameOf(const MacroToken& t) {
  CompileContext& c = compiler();
  return t.name >= 0 && static_cast<size_t>(t.name) < c.names.size() ? c.names[t.name].c_str() : "";
}

// Valid only between beginRoutine and endRoutine, since compiler().routine is null afterwards;
// param checks inRoutine first.
RoutineBlock* routineBlock() { return static_cast<RoutineBlock*>(compiler().routine->value.ptr); }

// Label values hold the address plus one, 0 while only referred to.
void setLabelAddress(MacroSymbol* label) { label->value.bits = emit::here() + 1u; }

}  // namespace

namespace act {

void storage(int where) { compiler().where = where; }
// The type stays set until the next type word, so it must be stored before declare or externItem
// reads it.
void typeWord(int type) { compiler().declType = type; }

void declare(const MacroToken& name, int32_t size) {
  CompileContext& c = compiler();
  TypeKinds kinds = kindsOf(c.declType);
  // A negative size means that no size was written, which selects the plain form.
  int32_t kind = size < 0 ? kinds.plain : kinds.array;
  if (!kind) {
    parserError("parse error");  // a form the type word does not have
    return;
  }
  uint32_t count = 0;
  if (kind == kKindString) {
    if (static_cast<uint32_t>(size) > kStringSizeMax) return macroCompileError(kMsgBadNumber, nameOf(name));
    // One more than the declared size: a string declared with 80 gets a count of 81.
    count = static_cast<uint32_t>(size) + 1;
  } else if (size >= 0) {
    if (static_cast<uint32_t>(size) > kArraySizeMax) return macroCompileError(kMsgBadNumber, nameOf(name));
    count = static_cast<uint32_t>(size);
  }
  MacroSymbol** list = c.where == kKindLocal ? &c.script->symbols : &globalList();
  if (!macroInstallSymbol(nameOf(name), kind, static_cast<uint16_t>(count), list)) macroCompileError(kMsgNoMemory);
}

void commandAsName(const MacroToken& name) { macroCompileError(kMsgCommandName, nameOf(name)); }

void externItem(const MacroToken& name, bool array) {
  CompileContext& c = compiler();
  if (!name.symbol || name.scope != kScopeGlobal) return macroCompileError(kMsgNotGlobal, nameOf(name));
  TypeKinds kinds = kindsOf(c.declType);
  // A type without a plain form is compared by its array form, so an extern string matches with or
  // without brackets.
  int32_t wanted = array || !kinds.plain ? kinds.array : kinds.plain;
  if (name.symbol->kind != wanted) macroCompileError(kMsgKindDiffers, nameOf(name));
}

// Emits a jump over the body, so that straight-line execution passes the routine by. With the jump
// at word 10, its target is word 11, filled by endRoutine, and the entry is word 12. If the symbol
// can't be installed, inRoutine stays false and param and endRoutine do nothing.
void beginRoutine(const MacroToken& name) {
  CompileContext& c = compiler();
  emit::macroEmitCode(kOpJump);
  c.routinePlaceholder = emit::here();
  emit::macroEmitCode(0);
  MacroSymbol* routine = macroInstallSymbol(nameOf(name), kKindRoutine, 0, &c.script->symbols);
  if (!routine) return macroCompileError(kMsgNoMemory);
  static_cast<RoutineBlock*>(routine->value.ptr)->entry = emit::here();
  c.routine = routine;
  c.inRoutine = true;
  c.script->mayLoop = true;
}

void param(int type, const MacroToken& name) {
  CompileContext& c = compiler();
  if (!c.inRoutine) return;
  // opCallRoutine walks this list while it pops arguments from the top of the stack, so the list
  // order decides which argument each parameter gets.
  if (!macroInstallParam(nameOf(name), paramKind(type), &routineBlock()->params)) {
    return macroCompileError(kMsgNoMemory);
  }
  // opCallRoutine compares this count with the number of arguments given and stops the run if they
  // differ.
  ++c.routine->count;
}

void endRoutine() {
  CompileContext& c = compiler();
  if (!c.inRoutine) return;
  // A body that runs off its end returns here, and opReturn pushes 1 as the result. The return
  // must come before the patch: otherwise the jump would land on it, and a return outside a
  // routine ends the script.
  emit::op(kOpReturn);
  emit::patch(c.routinePlaceholder, emit::here());
  c.inRoutine = false;
  c.routine = nullptr;
}

void defineLabel(const MacroToken& name) {
  CompileContext& c = compiler();
  MacroSymbol* label = name.symbol;
  if (!label) {
    label = macroInstallSymbol(nameOf(name), kKindLabel, 0, &c.script->symbols);
    // The symbol may already exist with value 0, left by an earlier goto; only a nonzero value
    // means a second definition.
    if (!label) return macroCompileError(kMsgNoMemory);
  } else if (label->value.bits) {
    macroCompileError(kMsgLabelTwice, nameOf(name));
  }
  setLabelAddress(label);
  c.script->mayLoop = true;
}

void gotoLabel(const MacroToken& name) {
  CompileContext& c = compiler();
  MacroSymbol* label = name.symbol;
  if (!label && !(label = macroInstallSymbol(nameOf(name), kKindLabel, 0, &c.script->symbols))) {
    return macroCompileError(kMsgNoMemory);
  }
  emit::macroEmitCode(kOpGotoLabel);
  // The code word indexes the operand table instead of holding an address, so a forward goto needs
  // no patch. The executor reads the label's value at run time and reports the label as undefined
  // if it is still 0.
  emit::symbol(label);
  c.script->mayLoop = true;
}

void undefinedName(const MacroToken& name) { macroCompileError(kMsgUndefined, nameOf(name)); }
void labelAsValue(const MacroToken& name) { macroCompileError(kMsgLabelUse, nameOf(name)); }

void checkIndexedMember(const MacroToken& var, const MacroToken& member) {
  int32_t kind = var.symbol->kind;
  if (kind != kKindStrAttr && kind != kKindEntity) return parserError("parse error");
  // In a StrAttr only a string member may be indexed; for an Entity, any member passes this check.
  if (kind == kKindStrAttr && member.member->kind != kKindString) macroCompileError(kMsgBadMember, nameOf(var));
}

// Rejects only real and int arrays; whether the member belongs to the array's kind is checked in
// emit::elementMember.
void checkElementMember(const MacroToken& array) {
  int32_t kind = array.symbol->kind;
  if (kind == kKindRealArray || kind == kKindIntArray) macroCompileError(kMsgBadMember, nameOf(array));
}

}  // namespace act

}  // namespace mac
