// Keys of the frame's message loop: the kernel's own accelerator table
// (resource 101 of the kernel) is offered first, then the table made from
// the accelerator file of the configuration folder, so that a file line
// never takes a kernel key (the file's reader is accel_file.cpp). Also the
// kernel key handler.
#include <cstring>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "accel_file.h"
#include "bars/bars.h"
#include "commands/command_stack.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "menu_tree.h"
#include "window_links.h"
#include "windows/frame_window.h"

namespace {

constexpr size_t kHeapSize = 64 * 1024;
constexpr UINT kAccelFileString = 106;
constexpr uint32_t kMsgDialog = 28;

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

void buildFileTable() {
  Tables& t = tables();
  t.file = krnl::createAccelTable(t.entries);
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

RK_API int sysKrnlLoadAccelFile() {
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
  if (DefinitionFile* reader = sysKrnlOpenDefFile(path, krnl::kAccelFileTokens, krnl::kAccelFileTokenBytes)) {
    krnl::readAccelEntries(reader, t.heap, t.entries);
    sysKrnlCloseDefFile(reader);
  }
  buildFileTable();
  return true;
}

RK_API void sysKrnlFreeAccelFile() {
  Tables& t = tables();
  if (t.file) DestroyAcceleratorTable(t.file);
  if (t.heap) HeapDestroy(t.heap);
  t.file = nullptr;
  t.heap = nullptr;
  t.entries = nullptr;
}

RK_API int sysKrnlTranslateAccel(MSG* message) {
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
  const krnl::KeyName* key = krnl::accelKeyByCode(entry->key);
  if (!key || std::strlen(key->name) >= static_cast<size_t>(size)) return 0;
  std::strcpy(buffer, key->name);
  if (shift) *shift = krnl::accelWithShift(entry->modifier);
  if (ctrl) *ctrl = krnl::accelWithCtrl(entry->modifier);
  return 1;
}

RK_API int sysKrnlSystemKeyCommand(UINT id) {
  constexpr UINT kHelp = 0xE400, kCancel = 0xE401, kDialog = 0xE402, kFullScreen = 0xE407;
  constexpr UINT kSelectTenth = 0xE408, kSelectLast = 0xE411, kListTenth = 0xE412, kListLast = 0xE41B;
  constexpr int kPopupDirections[] = {0, 2, 1, 3};
  if (id == kHelp) {
    tvsHelpCallCommand(krnl::statusPointedCommand());  // the running command when none
  } else if (id == kCancel) {
    if (running() && idle()) sysKrnlResetCurCommand();
  } else if (id == kDialog) {
    if (running() && idle() && sysCmdIsDialogButtonEnabled()) sysKrnlSendMessage(nullptr, kMsgDialog, nullptr, 0, 0);
  } else if (id > kDialog && id < kFullScreen) {
    if (idle()) popupAtMouse(kPopupDirections[id - kDialog - 1]);
  } else if (id == kFullScreen) {
    if (idle()) sysKrnlToggleFullScreen();
  } else if (id >= kSelectTenth && id <= kSelectLast) {
    if (running() && idle()) sysCmdSelectSubCommand(subCommandSlot(id, kSelectTenth), -1, 0);
  } else if (id >= kListTenth && id <= kListLast) {
    if (running() && idle()) sysCmdSelectSubCommand(subCommandSlot(id, kListTenth), -1, 1);
  }
  return 0;
}
