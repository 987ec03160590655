// Symbols of the macro language: the global and built-in lists, lookup in
// the language's order, entering symbols with their zeroed value blocks and
// releasing them with everything inside. The built-in list holds the
// reserved words, the five constants and the window-style names; it is made
// once and lives as long as the library.
#include "symbols.h"

#include <cstring>
#include <memory>

#include "RkSys32.h"
#include "RkWin.h"

namespace mac {

namespace {

// Passed on each allocation made through macroAlloc. The code below relies on the blocks coming
// back zeroed: copied texts take their terminator from it, and half-built structures their null
// pointers.
constexpr uint32_t kAllocFlags = 66;

// One row of the built-in table. The kind decides which value is read: real for kKindRealConst,
// integer for kKindIntConst, neither for a reserved word, whose kind alone is its meaning.
struct BuiltinName {
  const char* name;
  int32_t kind;
  double real;
  int32_t integer;
};

// Window-style values the platform header does not give.
constexpr int32_t kSsGrayFrame = 0x8;
constexpr int32_t kSsWhiteFrame = 0x9;
constexpr int32_t kLbsSort = 0x2;
constexpr int32_t kLbsNoRedraw = 0x4;
constexpr int32_t kLbsMultipleSel = 0x8;
constexpr int32_t kLbsHasStrings = 0x40;
constexpr int32_t kLbsUseTabStops = 0x80;
constexpr int32_t kLbsNoIntegralHeight = 0x100;
constexpr int32_t kLbsMultiColumn = 0x200;
constexpr int32_t kLbsExtendedSel = 0x800;
constexpr int32_t kLbsDisableNoScroll = 0x1000;

// Makes a row from a platform style macro. #n keeps the spelling, so the script name is the
// header's own name, while the cast takes the expanded value as a signed 32-bit integer.
#define RK_STYLE(n) {#n, kKindIntConst, 0, static_cast<int32_t>(n)}
// The order here is the search order of the built-in list. A row needs no further registration, as
// the count and the links are derived from the array. _deg is 180 divided by pi, the degrees in
// one radian.
const BuiltinName kBuiltins[] = {
    // Reserved words, the symbol kind being the token.
    {"local", kKindLocal, 0, 0}, {"global", kKindGlobal, 0, 0}, {"extern", kKindExtern, 0, 0},
    {"real", kKindTypeReal, 0, 0}, {"int", kKindTypeInt, 0, 0}, {"string", kKindTypeString, 0, 0},
    {"vector", kKindTypeVector, 0, 0}, {"entity", kKindTypeEntity, 0, 0}, {"strAttr", kKindTypeStrAttr, 0, 0},
    {"attr", kKindTypeAttr, 0, 0}, {"propData", kKindTypePropData, 0, 0}, {"subEntity", kKindTypeSubEntity, 0, 0},
    {"entHndl", kKindTypeEntHndl, 0, 0}, {"memHndl", kKindTypeMemHndl, 0, 0}, {"fileHndl", kKindTypeFileHndl, 0, 0},
    {"findHndl", kKindTypeFindHndl, 0, 0}, {"dlgCtrl", kKindTypeDlgCtrl, 0, 0}, {"print", kKindPrint, 0, 0},
    {"lprint", kKindLprint, 0, 0}, {"printPrompt", kKindPrintPrompt, 0, 0},
    {"printStatLine", kKindPrintStatLine, 0, 0}, {"printLine", kKindPrintLine, 0, 0}, {"goto", kKindGoto, 0, 0},
    {"if", kKindIf, 0, 0}, {"else", kKindElse, 0, 0}, {"while", kKindWhile, 0, 0}, {"for", kKindFor, 0, 0},
    {"break", kKindBreak, 0, 0}, {"continue", kKindContinue, 0, 0}, {"return", kKindReturn, 0, 0},
    {"end", kKindEnd, 0, 0},
    // Constants.
    {"_pi", kKindRealConst, 3.141592653589793, 0}, {"_e", kKindRealConst, 2.718281828459045, 0},
    {"_gamma", kKindRealConst, 0.5772156649015329, 0}, {"_deg", kKindRealConst, 57.29577951308232, 0},
    {"_phi", kKindRealConst, 1.618033988749895, 0},
    // Window styles.
    RK_STYLE(WS_DISABLED), RK_STYLE(WS_BORDER), RK_STYLE(WS_VSCROLL), RK_STYLE(WS_HSCROLL), RK_STYLE(WS_GROUP),
    RK_STYLE(WS_TABSTOP), RK_STYLE(BS_PUSHBUTTON), RK_STYLE(BS_DEFPUSHBUTTON), RK_STYLE(BS_CHECKBOX),
    RK_STYLE(BS_AUTOCHECKBOX), RK_STYLE(BS_RADIOBUTTON), RK_STYLE(BS_3STATE), RK_STYLE(BS_AUTO3STATE),
    RK_STYLE(BS_GROUPBOX), RK_STYLE(BS_AUTORADIOBUTTON), RK_STYLE(BS_LEFTTEXT), RK_STYLE(ES_LEFT),
    RK_STYLE(ES_CENTER), RK_STYLE(ES_RIGHT), RK_STYLE(ES_MULTILINE), RK_STYLE(ES_UPPERCASE), RK_STYLE(ES_LOWERCASE),
    RK_STYLE(ES_PASSWORD), RK_STYLE(ES_AUTOVSCROLL), RK_STYLE(ES_AUTOHSCROLL), RK_STYLE(ES_NOHIDESEL),
    RK_STYLE(ES_READONLY), RK_STYLE(ES_WANTRETURN), RK_STYLE(SS_LEFT), RK_STYLE(SS_CENTER), RK_STYLE(SS_RIGHT),
    RK_STYLE(SS_BLACKRECT), RK_STYLE(SS_GRAYRECT), RK_STYLE(SS_WHITERECT), RK_STYLE(SS_BLACKFRAME),
    {"SS_GRAYFRAME", kKindIntConst, 0, kSsGrayFrame}, {"SS_WHITEFRAME", kKindIntConst, 0, kSsWhiteFrame},
    RK_STYLE(SS_SIMPLE), RK_STYLE(SS_LEFTNOWORDWRAP), RK_STYLE(SS_NOPREFIX),
    {"LBS_SORT", kKindIntConst, 0, kLbsSort}, {"LBS_NOREDRAW", kKindIntConst, 0, kLbsNoRedraw},
    {"LBS_MULTIPLESEL", kKindIntConst, 0, kLbsMultipleSel}, {"LBS_HASSTRINGS", kKindIntConst, 0, kLbsHasStrings},
    {"LBS_USETABSTOPS", kKindIntConst, 0, kLbsUseTabStops},
    {"LBS_NOINTEGRALHEIGHT", kKindIntConst, 0, kLbsNoIntegralHeight},
    {"LBS_MULTICOLUMN", kKindIntConst, 0, kLbsMultiColumn}, {"LBS_EXTENDEDSEL", kKindIntConst, 0, kLbsExtendedSel},
    {"LBS_DISABLENOSCROLL", kKindIntConst, 0, kLbsDisableNoScroll},
    {"LBS_STANDARD", kKindIntConst, 0, static_cast<int32_t>(WS_BORDER | WS_VSCROLL) | kLbsSort},
    RK_STYLE(CBS_SIMPLE), RK_STYLE(CBS_DROPDOWN), RK_STYLE(CBS_DROPDOWNLIST), RK_STYLE(CBS_AUTOHSCROLL),
    RK_STYLE(CBS_SORT), RK_STYLE(CBS_HASSTRINGS), RK_STYLE(CBS_NOINTEGRALHEIGHT), RK_STYLE(CBS_DISABLENOSCROLL),
};
#undef RK_STYLE
constexpr size_t kBuiltinCount = sizeof kBuiltins / sizeof kBuiltins[0];

// The built-in symbols, linked in table order; they are never freed.
struct BuiltinTable {
  MacroSymbol symbols[kBuiltinCount];
  // The links point into this object's own array, so a copied or moved table would still chain
  // into the old one. builtinList() therefore makes it once, in place.
  BuiltinTable() {
    for (size_t i = 0; i < kBuiltinCount; ++i) {
      MacroSymbol& s = symbols[i];
      s = MacroSymbol{};
      s.kind = kBuiltins[i].kind;
      // The name is the string literal itself, not a macroAlloc copy, so a built-in symbol must
      // never reach macroFreeSymbol. The cast is there because the name field is not const.
      s.name = const_cast<char*>(kBuiltins[i].name);
      if (s.kind == kKindRealConst) s.value.real = kBuiltins[i].real;
      if (s.kind == kKindIntConst) s.value.integer = kBuiltins[i].integer;
      s.next = i + 1 < kBuiltinCount ? &symbols[i + 1] : nullptr;
    }
  }
};

// Folds the ASCII letters A to Z and leaves other bytes as they are, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first match wins. Symbols are linked at the head, so of two equal names in a list the newer
// one is found. Nameless symbols, such as those macroInstallConstant makes, are passed over.
MacroSymbol* findIn(MacroSymbol* head, const char* name) {
  for (MacroSymbol* s = head; s; s = s->next) {
    if (s->name && sameName(s->name, name)) return s;
  }
  return nullptr;
}

// Allocates the zeroed texts of `count` propData pairs; false (those made
// released again) when memory runs out.
bool allocPairs(PropPair* pairs, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    pairs[i].name = static_cast<char*>(macroAlloc(kPropNameText));
    pairs[i].value = static_cast<char*>(macroAlloc(kPropValueText));
    if (!pairs[i].name || !pairs[i].value) {
      // Entry i is included because one of its two texts may have been allocated; the null one is
      // ignored by macroFree. Failing at i = 2 thus releases pairs 0, 1 and 2, and the caller
      // still has to free the array itself.
      for (size_t j = 0; j <= i; ++j) freePairTexts(&pairs[j]);
      return false;
    }
  }
  return true;
}

// The value block of a new variable, or null when memory runs out. `none`
// is set for kinds that keep their value in the symbol itself.
void* makeBlock(int32_t kind, uint16_t count, bool* none) {
  *none = false;
  // The size comes from the kind: count bytes for a string, elementSize times count for an array,
  // a fixed size for the others. A null result means lack of memory unless *none is set, so
  // callers must test both.
  switch (kind) {
    case kKindString: return macroAlloc(count);
    case kKindRealArray: case kKindIntArray: case kKindVectorArray: case kKindSubEntityArray:
    case kKindDlgCtrlArray: return macroAlloc(elementSize(kind) * count);
    case kKindPropDataArray: {
      auto* pairs = static_cast<PropPair*>(macroAlloc(sizeof(PropPair) * count));
      // allocPairs has already released its texts, so just the array is left to free. The same
      // holds for the single pair below.
      if (pairs && !allocPairs(pairs, count)) {
        macroFree(pairs);
        return nullptr;
      }
      return pairs;
    }
    case kKindPropData: {
      auto* pair = static_cast<PropPair*>(macroAlloc(sizeof(PropPair)));
      if (pair && !allocPairs(pair, 1)) {
        macroFree(pair);
        return nullptr;
      }
      return pair;
    }
    case kKindRoutine: return macroAlloc(sizeof(RoutineBlock));
    default: break;
  }
  // Kinds of variable size have returned above, so 0 here means that the value fits in the symbol.
  // A new kind with a fixed block has to be given its size in blockSize, or it gets no block at
  // all.
  size_t size = blockSize(kind);
  if (size) return macroAlloc(size);
  *none = true;
  return nullptr;
}

// Frees the block the parameter holds, if there is one, and then the record around it.
void freeParamBlock(ParamBlock* p) {
  if (!p) return;
  macroFree(p->block);
  macroFree(p);
}

// The counterpart of makeBlock: inner texts and lists go first, then the block that points to
// them. A kind that keeps its value in the symbol must be listed in the returning case, or its
// number would be freed as a pointer.
void freeValueBlock(MacroSymbol* s) {
  // Has to come before the switch: a parameter's kind is that of its argument, but its pointer
  // leads to a ParamBlock, which the cases below would misread.
  if (s->flags & kSymbolParam) {
    freeParamBlock(static_cast<ParamBlock*>(s->value.ptr));
    return;
  }
  switch (s->kind) {
    case kKindPropData: freePairTexts(static_cast<PropPair*>(s->value.ptr)); break;
    case kKindPropDataArray: {
      auto* pairs = static_cast<PropPair*>(s->value.ptr);
      for (size_t i = 0; pairs && i < s->count; ++i) freePairTexts(&pairs[i]);
      break;
    }
    case kKindDlgCtrl: freeDlgCtrlText(static_cast<DlgCtrlBlock*>(s->value.ptr)); break;
    case kKindDlgCtrlArray: {
      auto* blocks = static_cast<DlgCtrlBlock*>(s->value.ptr);
      for (size_t i = 0; blocks && i < s->count; ++i) freeDlgCtrlText(&blocks[i]);
      break;
    }
    case kKindRoutine: {
      auto* r = static_cast<RoutineBlock*>(s->value.ptr);
      // A routine owns its parameter symbols, so this comes back to freeValueBlock once for each,
      // through the parameter branch above.
      if (r) macroFreeSymbolList(r->params);
      break;
    }
    // A command's pointer is the record tvsCmdGetCommandHandle returned, which the symbol does not
    // own; it must not be freed here.
    case kKindRealConst: case kKindIntConst: case kKindReal: case kKindInt: case kKindMemHndl:
    case kKindFileHndl: case kKindLabel: case kKindCommand:
      return;  // the value is the symbol's own
    default: break;
  }
  macroFree(s->value.ptr);
}

}  // namespace

// A size of 0 asks for one byte, so that a string or array of count 0 still gets a block and null
// keeps meaning that memory ran out.
void* macroAlloc(size_t size) { return sysKrnlGlobalAllocPtr(kAllocFlags, size ? size : 1); }

void macroFree(void* block) {
  if (block) sysKrnlGlobalFreePtr(block);
}

// The text must not be null. "abc" asks for 4 bytes and copies 3; the fourth, still zero from the
// allocation, ends the text. The caller owns the copy.
char* macroCopyText(const char* text) {
  size_t length = std::strlen(text);
  char* copy = static_cast<char*>(macroAlloc(length + 1));
  if (copy) std::memcpy(copy, text, length);
  return copy;
}

bool sameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (lower(*a) != lower(*b)) return false;
  }
  // At least one text has ended here, so the names are equal only if both have: "While" matches
  // "while", but "int" against "integer" compares the end with 'e' and fails.
  return *a == *b;
}

// Returns the head by reference, so that installing and freeing can relink it. Newest first is a
// rule others depend on: a compile remembers the head, and what precedes it afterwards is what the
// compile added.
MacroSymbol*& globalList() {
  static MacroSymbol* head = nullptr;
  return head;
}

MacroSymbol* builtinList() {
  static BuiltinTable* table = new BuiltinTable;  // lives as long as the library
  return table->symbols;
}

// Bytes per element of an array kind, 0 for a kind that is not an array. makeBlock multiplies it
// by the count.
size_t elementSize(int32_t kind) {
  switch (kind) {
    case kKindRealArray: return sizeof(double);
    case kKindIntArray: return sizeof(int32_t);
    case kKindVectorArray: return kVectorBlock;
    case kKindPropDataArray: return sizeof(PropPair);
    case kKindSubEntityArray: return kSubEntityBlock;
    case kKindDlgCtrlArray: return sizeof(DlgCtrlBlock);
    default: return 0;
  }
}

// 0 does not always mean that a kind has no block: strings, arrays and routines also give 0,
// because makeBlock sizes them itself.
size_t blockSize(int32_t kind) {
  switch (kind) {
    case kKindVector: return kVectorBlock;
    case kKindStrAttr: return kStrAttrBlock;
    case kKindAttr: return kAttrBlock;
    case kKindPropData: return sizeof(PropPair);
    case kKindEntity: return kEntityBlock;
    case kKindDlgCtrl: return sizeof(DlgCtrlBlock);
    case kKindSubEntity: return kSubEntityBlock;
    case kKindEntHndl: return sizeof(EntityHndl);
    case kKindFindHndl: return sizeof(FindHndl);
    default: return 0;
  }
}

// Narrower than having a block: entity and find handles have one too, yet are not structured.
bool isStructured(int32_t kind) {
  switch (kind) {
    case kKindVector: case kKindStrAttr: case kKindAttr: case kKindPropData: case kKindEntity:
    case kKindDlgCtrl: case kKindSubEntity: return true;
    default: return false;
  }
}

// Relies on the array kinds being numbered without gaps from kKindRealArray to kKindDlgCtrlArray;
// a new array kind belongs inside that range.
bool isArray(int32_t kind) { return kind >= kKindRealArray && kind <= kKindDlgCtrlArray; }

// Searches parameters, the script's list, globals, built-ins and last the kernel's commands, so a
// nearer name hides a farther one, even a reserved word. Built-ins are reported as kScopeGlobal.
// *failed, when given, tells a lack of memory from an unknown name, as both answer kScopeNone.
int macroLookupSymbol(const char* name, const LookupLists& lists, MacroSymbol** out, bool* failed) {
  *out = nullptr;
  if (failed) *failed = false;
  if (MacroSymbol* s = findIn(lists.params, name)) {
    *out = s;
    return kScopeScript;
  }
  if (lists.scriptList) {
    if (MacroSymbol* s = findIn(*lists.scriptList, name)) {
      *out = s;
      return kScopeScript;
    }
  }
  if (MacroSymbol* s = findIn(globalList(), name)) {
    *out = s;
    return kScopeGlobal;
  }
  if (MacroSymbol* s = findIn(builtinList(), name)) {
    *out = s;
    return kScopeGlobal;
  }
  // Without a script list there is nowhere to enter the command, so the kernel is not asked.
  if (!lists.askKernel || !lists.scriptList) return kScopeNone;
  CommandRecord* command = tvsCmdGetCommandHandle(name);
  if (!command) return kScopeNone;
  // The command is entered in the script's list, so the next lookup of the name finds it there and
  // answers kScopeScript, not kScopeCommand; callers have to check the symbol's kind as well.
  MacroSymbol* s = macroInstallSymbol(name, kKindCommand, 0, lists.scriptList);
  if (!s) {
    if (failed) *failed = true;
    return kScopeNone;
  }
  s->value.ptr = command;
  *out = s;
  return kScopeCommand;
}

// The symbol is linked after everything has been allocated, so a failure leaves the list
// untouched. The name is copied and may be null; count is bytes for a string and elements for an
// array.
MacroSymbol* macroInstallSymbol(const char* name, int32_t kind, uint16_t count, MacroSymbol** list) {
  auto* s = static_cast<MacroSymbol*>(macroAlloc(sizeof(MacroSymbol)));
  if (!s) return nullptr;
  s->kind = kind;
  s->count = count;
  if (name && !(s->name = macroCopyText(name))) {
    macroFree(s);
    return nullptr;
  }
  bool none = false;
  void* block = makeBlock(kind, count, &none);
  if (!block && !none) {
    macroFree(s->name);
    macroFree(s);
    return nullptr;
  }
  if (!none) s->value.ptr = block;
  s->next = *list;
  *list = s;
  return s;
}

// Makes all three allocations before checking, which works because macroFree ignores null.
// Parameters are linked at the head, so installing a and then b gives the list b, a.
MacroSymbol* macroInstallParam(const char* name, int32_t kind, MacroSymbol** params) {
  auto* s = static_cast<MacroSymbol*>(macroAlloc(sizeof(MacroSymbol)));
  auto* block = static_cast<ParamBlock*>(macroAlloc(sizeof(ParamBlock)));
  char* copy = name ? macroCopyText(name) : nullptr;
  if (!s || !block || (name && !copy)) {
    macroFree(s);
    macroFree(block);
    macroFree(copy);
    return nullptr;
  }
  s->kind = kind;
  s->name = copy;
  s->flags = kSymbolParam;
  s->value.ptr = block;
  s->next = *params;
  *params = s;
  return s;
}

// Any kind but the two numeric ones gets its own copy of the text, with null taken as empty;
// freeValueBlock later frees that copy in its default case.
MacroSymbol* macroInstallConstant(int32_t kind, double real, int32_t integer, const char* text, MacroSymbol** list) {
  auto* s = static_cast<MacroSymbol*>(macroAlloc(sizeof(MacroSymbol)));
  if (!s) return nullptr;
  s->kind = kind;
  switch (kind) {
    case kKindRealConst: s->value.real = real; break;
    case kKindIntConst: s->value.integer = integer; break;
    default:
      if (!(s->value.ptr = macroCopyText(text ? text : ""))) {
        macroFree(s);
        return nullptr;
      }
      break;
  }
  s->next = *list;
  *list = s;
  return s;
}

// Does not unlink the symbol: the caller must have read next and must repair any list that still
// leads here.
void macroFreeSymbol(MacroSymbol* symbol) {
  if (!symbol) return;
  freeValueBlock(symbol);
  macroFree(symbol->name);
  macroFree(symbol);
}

void macroFreeSymbolList(MacroSymbol* head) {
  while (head) {
    MacroSymbol* next = head->next;
    macroFreeSymbol(head);
    head = next;
  }
}

// Undoes a compile's additions. With c, b, a in the list and a saved, c and b are freed and a is
// the head again. A null saved empties the list, and so would a symbol no longer in it.
void macroFreeGlobalsTo(MacroSymbol* saved) {
  // A reference, so each step moves the real list head and not a local copy.
  MacroSymbol*& head = globalList();
  while (head && head != saved) {
    MacroSymbol* next = head->next;
    macroFreeSymbol(head);
    head = next;
  }
}

// Frees the two texts but not the pair, which may be an element of an array. Clearing the pointers
// makes a second call free nothing.
void freePairTexts(PropPair* pair) {
  if (!pair) return;
  macroFree(pair->name);
  macroFree(pair->value);
  pair->name = pair->value = nullptr;
}

// Like freePairTexts, leaves the block itself to the caller, since it may lie inside an array.
void freeDlgCtrlText(DlgCtrlBlock* block) {
  if (!block) return;
  macroFree(block->str);
  block->str = nullptr;
}

}  // namespace mac
