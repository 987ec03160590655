// Lookups in the command registry: by name or short name, by id, the
// fields of a record, its texts (the explanation and the bitmaps loaded
// from the registering module on first request), the list of all commands,
// the popup of the running command's group, and the default procedure.
#include "RkSys32.h"
#include "command_registry.h"
#include "commands/command_links.h"
#include "kernel_state.h"

namespace krnl {

namespace {

constexpr uint32_t kZeroed = 66;
constexpr UINT kGroupMenuString = 189;
constexpr int kMenuItemSize = 128;
// Types whose commands form no group of their own.
constexpr uint32_t kNoGroupTypes[] = {16, 63, 65};

// A text longer than the buffer is cut to size - 1 characters plus the terminator and still counts
// as success.
int copyField(const char* field, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  lstrcpynA(buffer, field, size);
  return 1;
}

// A record without an owner belongs to the kernel itself, so its strings come from the kernel's
// module.
HMODULE moduleOf(const CommandRecord* c) { return c->owner ? c->owner->module : kernel().instance; }

// Only the first bitmap is required; if the second fails to load, its handle stays null and the
// result is still true. After a failure bitmap1 is null, so the next request tries again.
bool loadBitmaps(CommandRecord* c) {
  if (!c->owner || !c->bitmapId1) return false;
  HBITMAP first = LoadBitmapA(c->owner->module, MAKEINTRESOURCEA(c->bitmapId1));
  if (!first) return false;
  c->bitmap1 = first;
  if (c->bitmapId2) c->bitmap2 = LoadBitmapA(c->owner->module, MAKEINTRESOURCEA(c->bitmapId2));
  return true;
}

bool formsNoGroup(uint32_t type) {
  for (uint32_t t : kNoGroupTypes) {
    if (t == type) return true;
  }
  return false;
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API CommandRecord* tvsCmdGetCommandHandle(const char* name) {
  if (!name) return nullptr;
  for (CommandRecord* c = firstCommand(); c; c = c->next) {
    // The comparison ignores case, and the earliest registered match wins. Empty short names are
    // skipped, otherwise an empty search name would match the first command lacking one.
    if (lstrcmpiA(c->name, name) == 0 || (c->shortName[0] && lstrcmpiA(c->shortName, name) == 0)) return c;
  }
  return nullptr;
}

RK_API CommandRecord* sysCmdFindCommandById(uint32_t id) {
  for (CommandRecord* c = firstCommand(); c; c = c->next) {
    if (c->id == id) return c;
  }
  return nullptr;
}

RK_API uint32_t sysCmdGetCommandId(CommandRecord* command) { return command ? command->id : 0; }
RK_API uint32_t sysCmdGetCommandFlags(CommandRecord* command) { return command ? command->flags : 0; }
RK_API CommandProc sysCmdGetCommandProc(CommandRecord* command) { return command ? command->procedure : nullptr; }
// A null command gives -1, because 0 is itself a valid type.
RK_API int sysCmdGetCommandType(CommandRecord* command) { return command ? static_cast<int>(command->type) : -1; }

// A result of 0 is a macro command without a script, while -1 means the command is no macro
// command.
RK_API ScriptHandle sysCmdGetCommandMacroHandle(CommandRecord* command) {
  return command && command->type == kMacroType ? command->script : -1;
}

// The previous script is handed back undestroyed and passes to the caller. The new one now belongs
// to the record, and tvsCmdUnregisterCommand destroys it.
RK_API ScriptHandle sysCmdSetCommandMacroHandle(CommandRecord* command, ScriptHandle script) {
  if (!command || command->type != kMacroType) return -1;
  ScriptHandle previous = command->script;
  command->script = script;
  return previous;
}

RK_API int tvsCmdGetCommandName(CommandRecord* command, char* buffer, int size) {
  return command ? copyField(command->name, buffer, size) : 0;
}

RK_API int tvsCmdGetCommandShortName(CommandRecord* command, char* buffer, int size) {
  return command ? copyField(command->shortName, buffer, size) : 0;
}

// The buffer is required but either byte pointer may be null. On failure the bytes are not
// written.
RK_API int tvsCmdGetCommandMenuInfo(CommandRecord* command, char* buffer, int size, uint8_t* byte1, uint8_t* byte2) {
  if (!command || !copyField(command->menuText, buffer, size)) return 0;
  if (byte1) *byte1 = command->menuByte1;
  if (byte2) *byte2 = command->menuByte2;
  return 1;
}

RK_API int tvsCmdGetCommandExplain(CommandRecord* command, char* buffer, int size) {
  if (!command || !buffer || size < 1) return 0;
  // The loaded text is kept in the record, so the string resource is read once. Macro commands
  // carry their text from registration and have no id to load from.
  if (!command->explanation[0] && command->explanationId) {
    LoadStringA(moduleOf(command), command->explanationId, command->explanation, sizeof command->explanation);
  }
  return copyField(command->explanation, buffer, size);
}

RK_API int sysCmdGetCommandBitmaps(CommandRecord* command, HBITMAP* pair) {
  if (!command || !pair) return 0;
  // Macro commands bring their bitmaps at registration and succeed even with null handles. For
  // others the first request loads them. The handles stay the record's property and are deleted
  // when it is unregistered.
  if (command->type != kMacroType && !command->bitmap1 && !loadBitmaps(command)) return 0;
  pair[0] = command->bitmap1;
  pair[1] = command->bitmap2;
  return 1;
}

RK_API int tvsCmdGetCommandCount(void) {
  int count = 0;
  for (CommandRecord* c = firstCommand(); c; c = c->next) ++count;
  return count;
}

RK_API int sysCmdGetCommandList(CommandRecord*** out) {
  if (!out) return -1;
  int capacity = tvsCmdGetCommandCount();
  // The extra zeroed entry ends the list with a null. With 10 commands including the direct macro,
  // 11 entries are allocated, 9 filled, and 9 returned. The block passes to the caller.
  auto* list = static_cast<CommandRecord**>(sysKrnlGlobalAllocPtr(kZeroed, (capacity + 1) * sizeof(CommandRecord*)));
  if (!list) return -1;
  int count = 0;
  for (CommandRecord* c = firstCommand(); c; c = c->next) {
    if (c->id != kDirectMacroId) list[count++] = c;
  }
  *out = list;
  return count;
}

// Builds a popup of the commands sharing the running command's type and returns that type, or -1
// with the given menu unchanged.
RK_API int sysCmdGetGroupMenu(HMENU menu) {
  CommandRecord* running = sysCmdGetRunningCommand(1);
  if (!running || formsNoGroup(running->type)) return -1;
  HMENU popup = CreatePopupMenu();
  if (!popup) return -1;
  for (CommandRecord* c = firstCommand(); c; c = c->next) {
    if (c->type != running->type) continue;
    char item[kMenuItemSize];
    sysKrnlFormatMenuText(c->menuText, c->menuByte1, c->menuByte2, item, sizeof item);
    // The command id doubles as the menu item id, so a chosen item can be traced back with
    // sysCmdFindCommandById.
    AppendMenuA(popup, MF_STRING, c->id, item);
  }
  char caption[kMenuItemSize] = "";
  LoadStringA(kernel().instance, kGroupMenuString, caption, sizeof caption);
  char shown[kMenuItemSize];
  sysKrnlFormatMenuText(caption, 0, 0, shown, sizeof shown);
  // Once attached, the popup is destroyed together with the menu that holds it.
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), shown);
  return static_cast<int>(running->type);
}

// Message 0 is answered with 1, so a procedure that passes its first-use message on here counts as
// ready in sysCmdPrepareCommand. Other messages up to 38 give 0 unless listed, so 5 gives 0, while
// those from 42 up return their own number.
RK_API uint32_t tvsCmdDefCmdProc(CommandRecord*, uint32_t message, DrawWindowRecord*, WPARAM wParam, LPARAM) {
  switch (message) {
    case 0: case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 10:
    case 27: case 29: case 31: case 34: case 35: case 39: case 40:
      return 1;
    case 41: return static_cast<uint32_t>(wParam);
    default: return message <= 38 ? 0 : message;
  }
}
