// The command registry: fixed ids for the 58 names the kernel and its menus
// rely on, new ids from 59 up to 0xCFFE, records in up to 20 fixed heaps of
// 64 KB that live until the library table ends, registration from command
// libraries and macro files, unregistering, and the first-use step.
#include <cstring>

#include "RkMac32.h"
#include "RkSys32.h"
#include "command_registry.h"
#include "commands/command_links.h"
#include "kernel_state.h"

namespace krnl {

namespace {

// A nonzero maximum makes each heap fixed in size: it fails when full instead of growing, which is
// what leads allocateRecord to open the next one.
constexpr size_t kHeapSize = 64 * 1024;
constexpr int kMaxHeaps = 20;
constexpr uint32_t kFirstFreeId = 59;
constexpr uint32_t kIdLimit = 0xCFFF;  // the first id that is never given
constexpr uint32_t kFirstUse = 0;
constexpr uint32_t kRelease = 1;

// The names with fixed ids, id = position + 1.
constexpr const char* kFixedNames[] = {
    "_DirectMacro",     "Exit",           "PictFileCloseAll", "_DropFileOpen",   "Select",
    "SelectOutLine",    "SelectRelease",  "ClipEnt",          "Undo",            "Redo",
    "DefaultCurrent",   "Environment",    "PointModeFree",    "PointModeAuto",   "PointModeExpt",
    "PointModeGrid",    "PointModeOnEnt", "PointModeCrossEnt", "PointModeMidlle", "PointModeCAuto",
    "ViewPanIn",        "ViewPanOut",     "ViewPanLeft",      "ViewPanUp",       "ViewPanDown",
    "ViewPanRight",     "RibbonBar",      "StatusBar",        "IconBar",         "ToolBox",
    "Layer",            "PictFileNew",    "PictFileOpen",     "PictFileSave",    "PlotOut",
    "ViewRedraw",       "ViewFull",       "ViewZoomIn",       "ViewZoomOut",     "ViewPoint",
    "WindowOpen",       "WindowClose",    "WindowOpen2tile",  "WindowOpen3tile", "WindowOpen4tile",
    "PlotOutDivAuto",   "PlotOutDivFree", "DoVerbObject",     "ResizeObject",    "RelocateObject",
    "ZoomWindow",       "ViewGrid",       "ViewLast",         "WindowOpen2Point", "_ExtPntArcCpt",
    "_ExtPntLinCrs",    "_ExtPntRadEnt",  "_ExtPntLinPer",
};
// Ids follow from position, so inserting or reordering a name shifts the ids after it. The check
// keeps the first free id just past the table.
static_assert(sizeof kFixedNames / sizeof kFixedNames[0] == kFirstFreeId - 1);

// Allocation uses only the newest heap, heaps[heapCount - 1]. The list head lives in the first
// heap and is a bare RingList node, so no command field may be read through it.
struct Registry {
  HANDLE heaps[kMaxHeaps] = {};
  int heapCount = 0;
  CommandRecord* head = nullptr;  // links only
  uint32_t nextId = kFirstFreeId;
};

// Allocated once and never deleted, so the registry stays usable while other statics are being
// destroyed at exit.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// The cast relies on the record starting with the same link fields as RingList; they must stay
// first in CommandRecord.
RingList* ring(CommandRecord* c) { return reinterpret_cast<RingList*>(c); }

// The fixed id of the name, else the next free one; 0 when the range is used up.
uint32_t idFor(const char* name) {
  // Fixed names match without regard to case: "exit" sits at position 1 and gets id 2. Registering
  // a fixed name twice gives both records the same id.
  for (uint32_t i = 0; i < kFirstFreeId - 1; ++i) {
    if (lstrcmpiA(name, kFixedNames[i]) == 0) return i + 1;
  }
  Registry& r = registry();
  // New names get 59, 60 and so on up to 0xCFFE. An id is not returned when a later step fails or
  // the command is unregistered; only a fresh start of the registry resets the count.
  if (r.nextId >= kIdLimit) return 0;
  return r.nextId++;
}

CommandRecord* allocateRecord() {
  Registry& r = registry();
  if (r.heapCount == 0) return nullptr;
  // Zeroed memory matters: registration fills only some fields and relies on the rest, such as
  // initialised, the bitmaps and a macro's owner, starting as 0.
  auto* c = static_cast<CommandRecord*>(HeapAlloc(r.heaps[r.heapCount - 1], HEAP_ZERO_MEMORY, sizeof(CommandRecord)));
  // A null here means the newest heap is full. Another is opened until there are 20, after which
  // registration fails.
  if (c || r.heapCount == kMaxHeaps) return c;
  HANDLE fresh = HeapCreate(0, 0, kHeapSize);
  if (!fresh) return nullptr;
  r.heaps[r.heapCount++] = fresh;
  return static_cast<CommandRecord*>(HeapAlloc(fresh, HEAP_ZERO_MEMORY, sizeof(CommandRecord)));
}

// A record just allocated (from the newest heap) that could not be linked.
void freeRecord(CommandRecord* c) {
  Registry& r = registry();
  HeapFree(r.heaps[r.heapCount - 1], 0, c);
}

// On failure the record is already freed, so the caller must not touch it again. A script handle
// it held is not released here and remains the caller's to destroy.
CommandRecord* append(CommandRecord* c) {
  if (sysKrnlRingAppend(ring(registry().head), ring(c))) return c;
  freeRecord(c);
  return nullptr;
}

HMODULE moduleOf(const LibraryFileRecord* owner) { return owner ? owner->module : kernel().instance; }

// Id 0 stands for no string and leaves the buffer as it was, empty in a new record.
void loadText(HMODULE module, uint32_t id, char* buffer, int size) {
  if (id) LoadStringA(module, id, buffer, size);
}

}  // namespace

bool initCommandRegistry() {
  // Clearing first lets a repeated start begin with no commands and no leftover heaps.
  termCommandRegistry();
  Registry& r = registry();
  r.heaps[0] = HeapCreate(0, 0, kHeapSize);
  if (!r.heaps[0]) return false;
  r.heapCount = 1;
  r.head = reinterpret_cast<CommandRecord*>(sysKrnlRingCreate(r.heaps[0]));
  r.nextId = kFirstFreeId;
  return r.head != nullptr;
}

// Destroying the heaps frees the records and the list head at once, so every CommandRecord pointer
// held elsewhere becomes invalid. The emptied registry makes firstCommand return null and a second
// call do nothing.
void termCommandRegistry() {
  Registry& r = registry();
  for (int i = 0; i < r.heapCount; ++i) HeapDestroy(r.heaps[i]);
  r = Registry{};
}

CommandRecord* firstCommand() { return registry().head ? registry().head->next : nullptr; }

bool isRegistered(const CommandRecord* command) {
  if (!command) return false;
  for (CommandRecord* c = firstCommand(); c; c = c->next) {
    if (c == command) return true;
  }
  return false;
}

}  // namespace krnl

using namespace krnl;

RK_API CommandRecord* tvsCmdRegisterCommand(LibraryFileRecord* owner, const CommandTableEntry* entry) {
  if (!entry || !registry().head) return nullptr;
  HMODULE module = moduleOf(owner);
  if (!module || entry->nameId == 0) return nullptr;
  char name[kRkCommandNameSize] = "";
  LoadStringA(module, entry->nameId, name, sizeof name);
  // The name is checked before an id is taken, so an entry without one uses up no id.
  if (!name[0]) return nullptr;
  uint32_t id = idFor(name);
  if (!id) return nullptr;
  CommandRecord* c = allocateRecord();
  if (!c) return nullptr;
  c->owner = owner;
  c->id = id;
  c->procedure = entry->procedure;
  lstrcpynA(c->name, name, sizeof c->name);
  loadText(module, entry->shortNameId, c->shortName, sizeof c->shortName);
  // The name stands in the menu text until the menu-text string is loaded
  // over it (a missing string leaves it empty).
  lstrcpynA(c->menuText, name, sizeof c->menuText);
  LoadStringA(module, entry->menuTextId, c->menuText, sizeof c->menuText);
  c->menuByte1 = static_cast<uint8_t>(entry->menuByte1);
  c->menuByte2 = static_cast<uint8_t>(entry->menuByte2);
  c->explanationId = entry->explanationId;
  c->bitmapId1 = entry->bitmapId1;
  c->bitmapId2 = entry->bitmapId2;
  c->type = entry->type;
  c->flags = entry->flags;
  return append(c);
}

// An entry that fails to register is skipped and the rest still go in; the result 1 says only that
// the arguments were valid.
RK_API int sysCmdRegisterTable(LibraryFileRecord* owner, const CommandTableEntry* entries, int count) {
  if (!entries || count < 0) return 0;
  for (int i = 0; i < count; ++i) tvsCmdRegisterCommand(owner, &entries[i]);
  return 1;
}

RK_API CommandRecord* tvsCmdRegisterMacroCommand(const char* path, const MacroRegInfo* info) {
  if (!info || !registry().head) return nullptr;
  char name[kRkCommandNameSize];
  lstrcpynA(name, info->name, sizeof name);
  uint32_t id = idFor(name);
  if (!id) return nullptr;
  ScriptHandle script = 0;
  // A null path registers a macro command without a script. With a path, the script is made before
  // the record, so each later failure has to destroy it.
  if (path && !(script = tvsMacroCreateScriptHandle(path))) return nullptr;
  CommandRecord* c = allocateRecord();
  if (!c) {
    if (script) tvsMacroDestroyScriptHandle(script);
    return nullptr;
  }
  c->id = id;
  c->script = script;
  c->procedure = tvsCmdMacroCmdProc;
  lstrcpynA(c->name, name, sizeof c->name);
  lstrcpynA(c->shortName, info->shortName, sizeof c->shortName);
  lstrcpynA(c->menuText, info->menuTitle, sizeof c->menuText);
  c->menuByte1 = static_cast<uint8_t>(info->menuByte1);
  c->menuByte2 = static_cast<uint8_t>(info->menuByte2);
  lstrcpynA(c->explanation, info->explanation, sizeof c->explanation);
  // The record takes over these bitmaps, and unregistering deletes them. If registration fails
  // they remain the caller's.
  c->bitmap1 = info->bitmap1;
  c->bitmap2 = info->bitmap2;
  c->type = kMacroType;
  c->flags = info->flags;
  if (append(c)) return c;
  if (script) tvsMacroDestroyScriptHandle(script);
  return nullptr;
}

RK_API int tvsCmdUnregisterCommand(CommandRecord* command) {
  // Checking the list first means a pointer to a command already removed is turned away before its
  // fields are read.
  if (!isRegistered(command)) return 0;
  // A macro command with a script loses the script and its argument list. One without a script is
  // told by message 1, but only if it has been used. Other types get no message.
  if (command->type == kMacroType && command->script) {
    tvsMacroDestroyScriptHandle(command->script);
    sysDelMacroArgumentList(command->script);
    command->script = 0;
  } else if (command->type == kMacroType && command->initialised) {
    sysKrnlSendMessage(command, kRelease, nullptr, 0, 0);
  }
  for (HBITMAP* bitmap : {&command->bitmap1, &command->bitmap2}) {
    if (*bitmap) DeleteObject(*bitmap);
    *bitmap = nullptr;
  }
  return sysKrnlRingRemove(ring(command));
}

RK_API void sysCmdUnregisterLibrary(LibraryFileRecord* owner) {
  CommandRecord* c = firstCommand();
  while (c) {
    // The next record is read beforehand because unregistering takes c out of the list. A null
    // owner matches all commands registered without one, macro commands included.
    CommandRecord* following = c->next;
    if (c->owner == owner) tvsCmdUnregisterCommand(c);
    c = following;
  }
}

// Runs the first-use step once per command. Macro commands are simply marked; others are asked
// with message 0.
RK_API int sysCmdPrepareCommand(CommandRecord* command) {
  if (!command) return 0;
  if (command->initialised) return 1;
  if (command->type == kMacroType) {
    command->initialised = 1;
    return 1;
  }
  if (sysKrnlSendMessage(command, kFirstUse, nullptr, 0, 0)) {
    command->initialised = 1;
    return 1;
  }
  // A procedure answering 0 loses its registration, so after a result of 0 the caller must drop
  // the pointer.
  tvsCmdUnregisterCommand(command);
  return 0;
}
