// The accelerator file's reader: each line names a command, a key and
// the modifiers ("Shift", "Ctrl") it is given with; the key names and the
// modifiers each key allows.
#include "accel_file.h"

#include <vector>

#include "RkPlatform.h"

namespace krnl {

namespace {

// A line whose command has this id ends the reading of the file.
constexpr uint32_t kDirectMacroId = 1;

// clang-format off
constexpr KeyName kKeyNameTable[] = {
    {"LButton", VK_LBUTTON, 0}, {"RButton", VK_RBUTTON, 0}, {"Cancel", VK_CANCEL, 0}, {"MButton", VK_MBUTTON, 0},
    {"Back", VK_BACK, 0}, {"Tab", VK_TAB, 0}, {"Clear", VK_CLEAR, 0}, {"Return", VK_RETURN, 0},
    {"Shift", VK_SHIFT, 0}, {"Control", VK_CONTROL, 0}, {"Menu", VK_MENU, 0}, {"Pause", VK_PAUSE, 0},
    {"Capital", VK_CAPITAL, 0}, {"Escape", VK_ESCAPE, 0}, {"Space", VK_SPACE, 0},
    {"PageUp", VK_PRIOR, 15}, {"PageDown", VK_NEXT, 15}, {"End", VK_END, 0}, {"Home", VK_HOME, 0},
    {"Left", VK_LEFT, 15}, {"Up", VK_UP, 15}, {"Right", VK_RIGHT, 15}, {"Down", VK_DOWN, 15},
    {"Select", VK_SELECT, 0}, {"Print", VK_PRINT, 0}, {"Execute", VK_EXECUTE, 0}, {"SnapShot", VK_SNAPSHOT, 0},
    {"Insert", VK_INSERT, 0}, {"Delete", VK_DELETE, 15}, {"Help", VK_HELP, 0},
    {"NumPad0", VK_NUMPAD0, 12}, {"NumPad1", VK_NUMPAD0 + 1, 12}, {"NumPad2", VK_NUMPAD0 + 2, 12},
    {"NumPad3", VK_NUMPAD0 + 3, 12}, {"NumPad4", VK_NUMPAD0 + 4, 12}, {"NumPad5", VK_NUMPAD0 + 5, 12},
    {"NumPad6", VK_NUMPAD0 + 6, 12}, {"NumPad7", VK_NUMPAD0 + 7, 12}, {"NumPad8", VK_NUMPAD0 + 8, 12},
    {"NumPad9", VK_NUMPAD0 + 9, 12}, {"Multiply", VK_MULTIPLY, 12}, {"Add", VK_ADD, 12},
    {"Separator", VK_SEPARATOR, 12}, {"Subtract", VK_SUBTRACT, 12}, {"Decimal", VK_DECIMAL, 12},
    {"Divide", VK_DIVIDE, 12},
    {"F1", VK_F1, 14}, {"F2", VK_F2, 14}, {"F3", VK_F3, 14}, {"F4", VK_F4, 14}, {"F5", VK_F5, 14},
    {"F6", VK_F6, 14}, {"F7", VK_F7, 14}, {"F8", VK_F8, 14}, {"F9", VK_F9, 14}, {"F10", VK_F10, 14},
    {"F11", VK_F11, 15}, {"F12", VK_F12, 15}, {"F13", VK_F13, 15}, {"F14", VK_F14, 15}, {"F15", VK_F15, 15},
    {"F16", VK_F16, 15}, {"F17", VK_F17, 15}, {"F18", VK_F18, 15}, {"F19", VK_F19, 15}, {"F20", VK_F20, 15},
    {"F21", VK_F21, 15}, {"F22", VK_F22, 15}, {"F23", VK_F23, 15}, {"F24", VK_F24, 15},
    {"NumLock", VK_NUMLOCK, 0}, {"Scroll", VK_SCROLL, 0},
    {"0", '0', 0}, {"1", '1', 0}, {"2", '2', 0}, {"3", '3', 0}, {"4", '4', 0},
    {"5", '5', 0}, {"6", '6', 0}, {"7", '7', 0}, {"8", '8', 0}, {"9", '9', 0},
    {"A", 'A', 12}, {"B", 'B', 12}, {"C", 'C', 12}, {"D", 'D', 12}, {"E", 'E', 12}, {"F", 'F', 12},
    {"G", 'G', 12}, {"H", 'H', 12}, {"I", 'I', 12}, {"J", 'J', 12}, {"K", 'K', 12}, {"L", 'L', 12},
    {"M", 'M', 12}, {"N", 'N', 12}, {"O", 'O', 12}, {"P", 'P', 12}, {"Q", 'Q', 12}, {"R", 'R', 12},
    {"S", 'S', 12}, {"T", 'T', 12}, {"U", 'U', 12}, {"V", 'V', 12}, {"W", 'W', 12}, {"X", 'X', 12},
    {"Y", 'Y', 12}, {"Z", 'Z', 12},
};
// clang-format on
static_assert(sizeof kKeyNameTable / sizeof kKeyNameTable[0] == 108);

// Gives a single code, not a sum: Shift with Ctrl is 8, not 2 + 4, because a key's mask holds a
// bit of its own for the pair. Tokens 0 and 1 are the command and the key, so the search starts at
// 2; order and case do not matter, and other words are ignored.
uint32_t modifierOf(char** t, int n) {
  bool shift = false, ctrl = false;
  for (int i = 2; i < n; ++i) {
    if (lstrcmpiA(t[i], "Shift") == 0) shift = true;
    if (lstrcmpiA(t[i], "Ctrl") == 0) ctrl = true;
  }
  if (shift && ctrl) return kModifierBoth;
  if (shift) return kModifierShift;
  return ctrl ? kModifierCtrl : kModifierNone;
}

}  // namespace

// The result points into the constant table, so it stays valid and must not be freed.
const KeyName* accelKeyByName(const char* name) {
  for (const KeyName& k : kKeyNameTable) {
    if (lstrcmpiA(k.name, name) == 0) return &k;
  }
  return nullptr;
}

// The way back from a stored entry to its key name, used by sysKrnlGetAccelKeyInfo.
const KeyName* accelKeyByCode(uint32_t code) {
  for (const KeyName& k : kKeyNameTable) {
    if (k.key == code) return &k;
  }
  return nullptr;
}

int readAccelEntries(DefinitionFile* reader, HANDLE heap, RingList* entries) {
  char** tokens = nullptr;
  int n, appended = 0;
  // A negative count ends the loop; a line with fewer than two tokens lacks a command or a key and
  // is passed over.
  while ((n = sysKrnlReadDefLine(reader, &tokens, 0)) >= 0) {
    if (n < 2) continue;
    CommandRecord* command = tvsCmdGetCommandHandle(tokens[0]);
    if (!command) continue;
    // This stops the whole reading, so lines after it are not looked at, while the entries already
    // appended stay.
    if (command->id == kDirectMacroId) break;
    const KeyName* key = accelKeyByName(tokens[1]);
    uint32_t modifier = modifierOf(tokens, n);
    // The modifier must be one of the bits in the key's mask. "A" has 12 (4 + 8), so it is taken
    // with Ctrl or with both but not alone or with Shift; F1 has 14 and also takes Shift. A key
    // with mask 0, such as "Return", is known by name but refused with every modifier.
    if (!key || !(key->mask & modifier)) continue;
    // Entries are not freed one by one: they live until the caller destroys the heap, and the ring
    // must not be used after that.
    auto* e = static_cast<AccelEntry*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(AccelEntry)));
    // Running out of memory ends the reading but keeps the entries made so far, and the count
    // covers just those.
    if (!e) break;
    e->command = command;
    e->key = key->key;
    e->modifier = modifier;
    // The ring holds the address of the links member. Being first in AccelEntry, it is also the
    // address of the entry, which the casts back rely on; keep it first.
    sysKrnlRingAppend(entries, &e->links);
    ++appended;
  }
  return appended;
}

// The caller owns the table and has to destroy it, as sysKrnlFreeAccelFile does for the file's
// table.
HACCEL createAccelTable(RingList* entries) {
  if (sysKrnlRingGetCount(entries) <= 0) return nullptr;
  std::vector<ACCEL> accels;
  for (RingList* l = sysKrnlRingGetNext(entries); l; l = l->next) {
    auto* e = reinterpret_cast<AccelEntry*>(l);
    // Marks the key as a virtual-key code; without it Windows would compare it with a character
    // code.
    BYTE flags = FVIRTKEY;
    if (accelWithShift(e->modifier)) flags |= FSHIFT;
    if (accelWithCtrl(e->modifier)) flags |= FCONTROL;
    // Key and command id are cut to the 16 bits an ACCEL holds, so ids must stay below 65536 to
    // come back unchanged.
    accels.push_back(ACCEL{flags, static_cast<WORD>(e->key), static_cast<WORD>(e->command->id)});
  }
  return CreateAcceleratorTableA(accels.data(), static_cast<int>(accels.size()));
}

}  // namespace krnl
