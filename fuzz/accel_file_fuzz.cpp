// Fuzzes the accelerator file with outside bytes: the input is the
// configuration folder's accelerator file at the frame's first showing,
// where its lines become the file's key table and the shortcut texts of
// the menus. Every entry must name a key with modifiers it allows.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "RkPlatform.h"
#include "RkResources.h"
#include "RkSys32.h"
#include "RkWinTest.h"
#include "fuzz_input.h"

namespace {

constexpr const char* kNames[] = {"_DirectMacro", "Alpha", "Beta", "PictFileNew", "Undo"};
constexpr const char kMenu[] = "MENU Top T x \"t\"\nBEGIN\n MENUITEM Alpha\n MENUITEM Beta\n MENUITEM Undo\nEND\n";

uint32_t idleProc(CommandRecord* c, uint32_t message, DrawWindowRecord* w, WPARAM wParam, LPARAM lParam) {
  return tvsCmdDefCmdProc(c, message, w, wParam, lParam);
}

void checkEntry(CommandRecord* command) {
  AccelEntry* entry = sysKrnlFindAccelEntry(command);
  if (!entry) return;
  char key[21];
  int shift = 0, ctrl = 0;
  if (!sysKrnlGetAccelKeyInfo(entry, key, sizeof key, &shift, &ctrl) || std::strlen(key) >= sizeof key) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rk::setBoxResponder([](const rk::ShownBox&) { return IDOK; });
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  HMODULE kernel = GetModuleHandleA("RkSys32.dll");
  UINT id = 52000;
  for (const char* name : kNames) rk::res::addString(kernel, id++, name);
  const uint8_t* menu = reinterpret_cast<const uint8_t*>(kMenu);
  if (!rkfuzz::writeInput(rkfuzz::confFile("tvornwin.mnu"), menu, sizeof kMenu - 1)) std::abort();
  if (!rkfuzz::writeInput(rkfuzz::confFile("dragmenu.mnu"), menu, sizeof kMenu - 1)) std::abort();
  sysKrnlTermSystemLibrary();
  rk::wintest::reset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 40000) return 0;
  if (!rkfuzz::writeInput(rkfuzz::confFile("tvornwin.acl"), data, size)) return 0;
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  HWND frame = sysKrnlCreateFrameWindow(0);
  if (!frame || sysKrnlInitLibraryTable() != 1) std::abort();
  CommandRecord* commands[std::size(kNames)];
  UINT id = 52000;
  for (size_t i = 0; i < std::size(kNames); ++i) {
    CommandTableEntry entry{id++, 0, 0, 0, 0, 0, 0, 0, 0, 0, idleProc};
    commands[i] = tvsCmdRegisterCommand(nullptr, &entry);
  }
  if (sysKrnlShowTopWindow(SW_SHOWNORMAL) == 1) {
    for (CommandRecord* c : commands) checkEntry(c);
  }
  if (IsWindow(frame)) DestroyWindow(frame);
  sysKrnlTermLibraryTable();
  sysKrnlTermSystemLibrary();
  rk::wintest::reset();  // the window system as the next start-up expects it
  return 0;
}
