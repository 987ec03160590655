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

int32_t paramKind(int type) {
  switch (type) {
    case kKindTypeReal: return kKindRealParam;
    case kKindTypeInt: return kKindIntParam;
    case kKindTypeString: return kKindString;
    default: return kindsOf(type).plain;
  }
}

const char* nameOf(const MacroToken& t) {
  CompileContext& c = compiler();
  return t.name >= 0 && static_cast<size_t>(t.name) < c.names.size() ? c.names[t.name].c_str() : "";
}

RoutineBlock* routineBlock() { return static_cast<RoutineBlock*>(compiler().routine->value.ptr); }

// Label values hold the address plus one, 0 while only referred to.
void setLabelAddress(MacroSymbol* label) { label->value.bits = emit::here() + 1u; }

}  // namespace

namespace act {

void storage(int where) { compiler().where = where; }
void typeWord(int type) { compiler().declType = type; }

void declare(const MacroToken& name, int32_t size) {
  CompileContext& c = compiler();
  TypeKinds kinds = kindsOf(c.declType);
  int32_t kind = size < 0 ? kinds.plain : kinds.array;
  if (!kind) {
    parserError("parse error");  // a form the type word does not have
    return;
  }
  uint32_t count = 0;
  if (kind == kKindString) {
    if (static_cast<uint32_t>(size) > kStringSizeMax) return compileError(kMsgBadNumber, nameOf(name));
    count = static_cast<uint32_t>(size) + 1;
  } else if (size >= 0) {
    if (static_cast<uint32_t>(size) > kArraySizeMax) return compileError(kMsgBadNumber, nameOf(name));
    count = static_cast<uint32_t>(size);
  }
  MacroSymbol** list = c.where == kKindLocal ? &c.script->symbols : &globalList();
  if (!installSymbol(nameOf(name), kind, static_cast<uint16_t>(count), list)) compileError(kMsgNoMemory);
}

void commandAsName(const MacroToken& name) { compileError(kMsgCommandName, nameOf(name)); }

void externItem(const MacroToken& name, bool array) {
  CompileContext& c = compiler();
  if (!name.symbol || name.scope != kScopeGlobal) return compileError(kMsgNotGlobal, nameOf(name));
  TypeKinds kinds = kindsOf(c.declType);
  int32_t wanted = array || !kinds.plain ? kinds.array : kinds.plain;
  if (name.symbol->kind != wanted) compileError(kMsgKindDiffers, nameOf(name));
}

void beginRoutine(const MacroToken& name) {
  CompileContext& c = compiler();
  emit::word(kOpJump);
  c.routinePlaceholder = emit::here();
  emit::word(0);
  MacroSymbol* routine = installSymbol(nameOf(name), kKindRoutine, 0, &c.script->symbols);
  if (!routine) return compileError(kMsgNoMemory);
  static_cast<RoutineBlock*>(routine->value.ptr)->entry = emit::here();
  c.routine = routine;
  c.inRoutine = true;
  c.script->mayLoop = true;
}

void param(int type, const MacroToken& name) {
  CompileContext& c = compiler();
  if (!c.inRoutine) return;
  if (!installParam(nameOf(name), paramKind(type), &routineBlock()->params)) return compileError(kMsgNoMemory);
  ++c.routine->count;
}

void endRoutine() {
  CompileContext& c = compiler();
  if (!c.inRoutine) return;
  emit::op(kOpReturn);
  emit::patch(c.routinePlaceholder, emit::here());
  c.inRoutine = false;
  c.routine = nullptr;
}

void defineLabel(const MacroToken& name) {
  CompileContext& c = compiler();
  MacroSymbol* label = name.symbol;
  if (!label) {
    label = installSymbol(nameOf(name), kKindLabel, 0, &c.script->symbols);
    if (!label) return compileError(kMsgNoMemory);
  } else if (label->value.bits) {
    compileError(kMsgLabelTwice, nameOf(name));
  }
  setLabelAddress(label);
  c.script->mayLoop = true;
}

void gotoLabel(const MacroToken& name) {
  CompileContext& c = compiler();
  MacroSymbol* label = name.symbol;
  if (!label && !(label = installSymbol(nameOf(name), kKindLabel, 0, &c.script->symbols))) {
    return compileError(kMsgNoMemory);
  }
  emit::word(kOpGotoLabel);
  emit::symbol(label);
  c.script->mayLoop = true;
}

void undefinedName(const MacroToken& name) { compileError(kMsgUndefined, nameOf(name)); }
void labelAsValue(const MacroToken& name) { compileError(kMsgLabelUse, nameOf(name)); }

void checkIndexedMember(const MacroToken& var, const MacroToken& member) {
  int32_t kind = var.symbol->kind;
  if (kind != kKindStrAttr && kind != kKindEntity) return parserError("parse error");
  if (kind == kKindStrAttr && member.member->kind != kKindString) compileError(kMsgBadMember, nameOf(var));
}

void checkElementMember(const MacroToken& array) {
  int32_t kind = array.symbol->kind;
  if (kind == kKindRealArray || kind == kKindIntArray) compileError(kMsgBadMember, nameOf(array));
}

}  // namespace act

}  // namespace mac
