// Keys of the frame's message loop: the kernel's own accelerator table
// (resource 101 of the kernel) is offered first, then the table made from
// the accelerator file of the configuration folder, so that a file line
// never takes a kernel key. Also the key names and the kernel key handler.
#include <cstring>
#include <vector>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "commands/command_stack.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "menu_tree.h"
#include "window_seams.h"
#include "windows/frame_window.h"

struct AccelEntry {
  RingList links;
  CommandRecord* command;
  uint32_t key;       // virtual-key code
  uint32_t modifier;  // kModifier...
};

namespace {

constexpr uint32_t kModifierNone = 1;
constexpr uint32_t kModifierShift = 2;
constexpr uint32_t kModifierCtrl = 4;
constexpr uint32_t kModifierBoth = 8;
constexpr size_t kHeapSize = 64 * 1024;
constexpr int kFileTokens = 4;
constexpr int kFileTokenBytes = 40;
constexpr UINT kAccelFileString = 106;
constexpr uint32_t kDirectMacroId = 1;
constexpr uint32_t kMsgDialog = 28;

struct KeyName {
  const char* name;
  uint32_t key;
  uint32_t mask;  // the modifier codes the key may be given with
};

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

struct Tables {
  HACCEL kernel = nullptr;  // resource 101, loaded on first use
  bool kernelTried = false;
  HANDLE heap = nullptr;    // the file's entries
  RingList* entries = nullptr;
  HACCEL file = nullptr;    // made when the file gave entries
};

Tables& tables() {
  static Tables t;
  return t;
}

HACCEL kernelTable() {
  Tables& t = tables();
  if (!t.kernelTried) {
    t.kernel = LoadAcceleratorsA(krnl::kernel().instance, MAKEINTRESOURCEA(krnl::kAcceleratorKernelKeys));
    t.kernelTried = true;
  }
  return t.kernel;
}

const KeyName* keyByName(const char* name) {
  for (const KeyName& k : kKeyNameTable) {
    if (lstrcmpiA(k.name, name) == 0) return &k;
  }
  return nullptr;
}

const KeyName* keyByCode(uint32_t code) {
  for (const KeyName& k : kKeyNameTable) {
    if (k.key == code) return &k;
  }
  return nullptr;
}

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

// Reads the lines into entries; a line naming the direct macro ends the file.
void readEntries(DefinitionFile* reader) {
  Tables& t = tables();
  char** tokens = nullptr;
  int n;
  while ((n = sysKrnlReadDefLine(reader, &tokens, 0)) >= 0) {
    if (n < 2) continue;
    CommandRecord* command = tvsCmdGetCommandHandle(tokens[0]);
    if (!command) continue;
    if (command->id == kDirectMacroId) break;
    const KeyName* key = keyByName(tokens[1]);
    uint32_t modifier = modifierOf(tokens, n);
    if (!key || !(key->mask & modifier)) continue;
    auto* e = static_cast<AccelEntry*>(HeapAlloc(t.heap, HEAP_ZERO_MEMORY, sizeof(AccelEntry)));
    if (!e) break;
    e->command = command;
    e->key = key->key;
    e->modifier = modifier;
    sysKrnlRingAppend(t.entries, &e->links);
  }
}

void buildFileTable() {
  Tables& t = tables();
  int count = sysKrnlRingGetCount(t.entries);
  if (count <= 0) return;
  std::vector<ACCEL> accels;
  for (RingList* l = sysKrnlRingGetNext(t.entries); l; l = l->next) {
    auto* e = reinterpret_cast<AccelEntry*>(l);
    BYTE flags = FVIRTKEY;
    if (e->modifier == kModifierShift || e->modifier == kModifierBoth) flags |= FSHIFT;
    if (e->modifier == kModifierCtrl || e->modifier == kModifierBoth) flags |= FCONTROL;
    accels.push_back(ACCEL{flags, static_cast<WORD>(e->key), static_cast<WORD>(e->command->id)});
  }
  t.file = CreateAcceleratorTableA(accels.data(), static_cast<int>(accels.size()));
}

bool running() { return sysCmdGetRunningCommand(0) != nullptr; }
bool idle() { return sysKrnlIsIdle(nullptr) != 0; }

void popupAtMouse(int direction) {
  POINT p{};
  GetCursorPos(&p);
  sysKrnlTrackCommandPopup(direction, p.x, p.y);
}

int subCommandSlot(UINT id, UINT tenth) { return id == tenth ? 9 : static_cast<int>(id - tenth - 1); }

}  // namespace

bool sysKrnlLoadAccelFile() {
  sysKrnlFreeAccelFile();
  Tables& t = tables();
  t.heap = HeapCreate(0, kHeapSize, kHeapSize);
  t.entries = t.heap ? sysKrnlRingCreate(t.heap) : nullptr;
  if (!t.entries) return false;
  char folder[MAX_PATH], name[MAX_PATH] = "", path[MAX_PATH];
  if (!sysKrnlGetDefFilePathName(folder, sizeof folder) || !krnl::kernelString(kAccelFileString, name, sizeof name) ||
      !MakeFullPathName(folder, name, path, sizeof path)) {
    return false;
  }
  // A missing file is an empty table: the kernel keys still work and the
  // frame is not lost for want of shortcuts.
  if (DefinitionFile* reader = sysKrnlOpenDefFile(path, kFileTokens, kFileTokenBytes)) {
    readEntries(reader);
    sysKrnlCloseDefFile(reader);
  }
  buildFileTable();
  return true;
}

void sysKrnlFreeAccelFile() {
  Tables& t = tables();
  if (t.file) DestroyAcceleratorTable(t.file);
  if (t.heap) HeapDestroy(t.heap);
  t.file = nullptr;
  t.heap = nullptr;
  t.entries = nullptr;
}

int sysKrnlTranslateAccel(MSG* message) {
  HWND frame = krnl::frame().frame;
  if (!frame || !message) return 0;
  if (HACCEL table = kernelTable(); table && TranslateAcceleratorA(frame, table, message)) return 1;
  HACCEL file = tables().file;
  return file && TranslateAcceleratorA(frame, file, message) ? 1 : 0;
}

void sysKrnlFreeAccelTables() {
  Tables& t = tables();
  sysKrnlFreeAccelFile();
  if (t.kernel) DestroyAcceleratorTable(t.kernel);
  t.kernel = nullptr;
  t.kernelTried = false;
}

RK_API AccelEntry* sysKrnlFindAccelEntry(CommandRecord* command) {
  if (!command) return nullptr;
  for (RingList* l = sysKrnlRingGetNext(tables().entries); l; l = l->next) {
    auto* e = reinterpret_cast<AccelEntry*>(l);
    if (e->command == command) return e;
  }
  return nullptr;
}

RK_API int sysKrnlGetAccelKeyInfo(AccelEntry* entry, char* buffer, int size, int* shift, int* ctrl) {
  if (!entry || !buffer || size < 1) return 0;
  const KeyName* key = keyByCode(entry->key);
  if (!key || std::strlen(key->name) >= static_cast<size_t>(size)) return 0;
  std::strcpy(buffer, key->name);
  if (shift) *shift = entry->modifier == kModifierShift || entry->modifier == kModifierBoth;
  if (ctrl) *ctrl = entry->modifier == kModifierCtrl || entry->modifier == kModifierBoth;
  return 1;
}

int sysKrnlSystemKeyCommand(UINT id) {
  constexpr UINT kHelp = 0xE400, kCancel = 0xE401, kDialog = 0xE402, kFullScreen = 0xE407;
  constexpr UINT kSelectTenth = 0xE408, kSelectLast = 0xE411, kListTenth = 0xE412, kListLast = 0xE41B;
  constexpr int kPopupDirections[] = {0, 2, 1, 3};
  if (id == kHelp) {
    tvsHelpCallCommand(krnl::statusPointedCommand());  // the running command when none
  } else if (id == kCancel) {
    if (running() && idle()) sysKrnlResetCurCommand();
  } else if (id == kDialog) {
    if (running() && idle() && krnl::sysCmdIsDialogButtonEnabled()) sysKrnlSendMessage(nullptr, kMsgDialog, nullptr, 0, 0);
  } else if (id > kDialog && id < kFullScreen) {
    if (idle()) popupAtMouse(kPopupDirections[id - kDialog - 1]);
  } else if (id == kFullScreen) {
    if (idle()) sysKrnlToggleFullScreen();
  } else if (id >= kSelectTenth && id <= kSelectLast) {
    if (running() && idle()) krnl::sysCmdSelectSubCommand(subCommandSlot(id, kSelectTenth), -1, 0);
  } else if (id >= kListTenth && id <= kListLast) {
    if (running() && idle()) krnl::sysCmdSelectSubCommand(subCommandSlot(id, kListTenth), -1, 1);
  }
  return 0;
}
