// The symbol lists of the macro language: the shared global list, the
// built-in list (reserved words, constants, window styles), a script's own
// list and a routine's parameters; name lookup in their order, entering,
// and releasing symbols with the value blocks behind them. Memory comes
// from the macro allocator (the kernel's shared allocator).
#pragma once

#include <cstddef>
#include <cstdint>

#include "macro_values.h"

namespace mac {

// The macro allocator: zeroed blocks, null when memory is exhausted.
void* macroAlloc(size_t size);
void macroFree(void* block);
// A copy of the text in the macro allocator, null when memory is exhausted.
char* macroCopyText(const char* text);

// ASCII names compared without regard to case.
bool sameName(const char* a, const char* b);

// Where a lookup found a name.
enum Scope : int {
  kScopeNone = 0,
  kScopeScript = 258,   // the routine's parameters or the script list
  kScopeGlobal = 259,   // the global or the built-in list
  kScopeCommand = 316,  // a kernel command (entered into the script list)
};

// The lists a lookup searches besides the global and built-in lists.
struct LookupLists {
  MacroSymbol* params = nullptr;        // the routine being compiled, or null
  MacroSymbol** scriptList = nullptr;   // the script's own list
  bool askKernel = true;                // look for kernel command names last
};

// Finds the name: parameters, script list, globals, built-ins, then the
// kernel's command names (a command found becomes a kind-316 symbol of the
// script list). kScopeNone when not found; *failed is set when entering a
// found command's symbol ran out of memory.
int macroLookupSymbol(const char* name, const LookupLists& lists, MacroSymbol** out, bool* failed);

// The head of the global list (the newest global first).
MacroSymbol*& globalList();
// The built-in list (made once).
MacroSymbol* builtinList();

// A new symbol of the kind with its zeroed value block (count: array
// elements or string capacity + 1), prepended to the list; null when
// memory is exhausted (nothing entered).
MacroSymbol* macroInstallSymbol(const char* name, int32_t kind, uint16_t count, MacroSymbol** list);
// A routine parameter (kSymbolParam, with its parameter block).
MacroSymbol* macroInstallParam(const char* name, int32_t kind, MacroSymbol** params);
// A nameless constant: 295 the double, 296 the integer, 297 a copy of the text.
MacroSymbol* macroInstallConstant(int32_t kind, double real, int32_t integer, const char* text, MacroSymbol** list);

// Releases one symbol, its name, value block and the texts inside it.
void macroFreeSymbol(MacroSymbol* symbol);
void macroFreeSymbolList(MacroSymbol* head);
// Frees the globals newer than `saved` and makes it the head again.
void macroFreeGlobalsTo(MacroSymbol* saved);

// Bytes of one element of an array kind (0 for other kinds).
size_t elementSize(int32_t kind);
// Bytes of a structured variable's value block (0 for other kinds).
size_t blockSize(int32_t kind);
// True for the kinds whose members are reached through a descriptor.
bool isStructured(int32_t kind);
bool isArray(int32_t kind);

// Releases the texts a propData pair or a dlgCtrl block owns.
void freePairTexts(PropPair* pair);
void freeDlgCtrlText(DlgCtrlBlock* block);

}  // namespace mac
