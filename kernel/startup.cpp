// The kernel's start-up and shut-down: the system library (steps 1 to 10:
// system values and objects, the kernel heap and dialog stack, the text
// history, stock objects, the bar font, tool help, the check-box size,
// the window classes and the settings), the library table, and the
// message filter of the frame's loops.
#include "RkSys32.h"
#include "bar_font.h"
#include "bars/bars.h"
#include "commands/command_registry.h"
#include "commands/command_stack.h"
#include "dialogs/dialog_stack.h"
#include "gaiji.h"
#include "kernel_state.h"
#include "system_objects.h"
#include "text_history.h"
#include "window_classes.h"
#include "windows/frame_window.h"
#include "windows/window_links.h"

namespace krnl {

namespace {

constexpr int kCheckBoxColumns = 4;
constexpr int kCheckBoxRows = 3;
constexpr int kDefaultCheckBox = 13;

void measureCheckBox() {
  Kernel& k = kernel();
  // The default goes in first, so a strip that cannot be loaded or measured leaves both sides at
  // 13.
  k.checkBoxWidth = k.checkBoxHeight = kDefaultCheckBox;
  HBITMAP strip = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
  if (!strip) return;
  BITMAP info;
  if (GetObjectA(strip, sizeof info, &info)) {
    // The strip holds four images across and three down, so a 52 x 39 bitmap gives 13 x 13; the
    // division drops any remainder.
    k.checkBoxWidth = info.bmWidth / kCheckBoxColumns;
    k.checkBoxHeight = info.bmHeight / kCheckBoxRows;
  }
  DeleteObject(strip);
}

int readSetting(const char* section, const char* key, int fallback) {
  return sysKrnlGetProfileInt(section, key, fallback);
}

// Steps 3 to 9; false at the first that fails.
bool makeKernelObjects() {
  Kernel& k = kernel();
  // A start that failed later on leaves systemReady false and the heap in place, so a repeated
  // call takes the existing heap instead of making a second one.
  if (!k.heap) k.heap = HeapCreate(0, 0, 0);
  if (!k.heap || !createDialogStack()) return false;
  if (!createTextHistory()) return false;
  if (!makeStockObjects()) return false;
  // No result is checked here or for the next two calls, so none of them can stop the start-up by
  // a return value.
  createBarFont();
  sysKrnlInitToolHelp();
  measureCheckBox();
  return sysKrnlRegisterClasses();
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int sysKrnlInitSystemLibrary(HINSTANCE instance) {
  try {
    Kernel& k = kernel();
    // A repeated call changes nothing and returns 0, the same result as a failed start.
    if (k.systemReady) return 0;
    k.callerInstance = instance;
    cacheSystemValues();
    makeBackground();
    readDoubleClickBox();
    sysKrnlInitGaiji();
    if (!makeKernelObjects()) return 0;
    k.settings = readStartupSettings(readSetting);
    // Set only after every step has passed, because sysKrnlInitLibraryTable refuses to run without
    // it.
    k.systemReady = true;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_API int sysKrnlInitLibraryTable(void) {
  Kernel& k = kernel();
  // The top window must exist before the tables are made, so the frame is created between the two
  // start-up calls.
  if (!k.systemReady || !sysKrnlGetTopWindow()) return 0;
  if (!sysWndInitWindowList()) return 0;
  if (!initCommandRegistry() || !initCommandStack()) return 0;
  if (!sysKrnlInitLibraryFileTable()) return 0;
  k.libraryTableReady = true;
  return 1;
}

RK_API int sysKrnlTermLibraryTable(void) {
  // Takes the tables down in the reverse of the order in which sysKrnlInitLibraryTable made them.
  sysKrnlTermLibraryFileTable();
  termCommandStack();
  termCommandRegistry();
  sysWndTermWindowList();
  kernel().libraryTableReady = false;
  return 1;
}

RK_API int sysKrnlTermSystemLibrary(void) {
  Kernel& k = kernel();
  releaseSystemObjects();
  deleteBarFont();
  destroyTextHistory();
  destroyDialogStack();
  sysKrnlFreeAccelTables();
  k.systemReady = false;
  if (!k.heap) return 0;
  // Destroying the heap frees every block still in it, so this comes after the other releases; no
  // pointer into it may be used afterwards.
  BOOL destroyed = HeapDestroy(k.heap);
  k.heap = nullptr;
  return destroyed ? 1 : 0;
}

// Returns 1 when the message is used up and the calling loop should not process it further. The
// kernel's own accelerators are tried before the MDI system keys.
RK_API int sysKrnlTranslateMessage(MSG* message) {
  HWND client = mdiClient();
  if (!message || !sysKrnlGetTopWindow() || !client) return 0;
  if (sysKrnlTranslateAccel(message)) return 1;
  if (TranslateMDISysAccel(client, message)) return 1;
  bool autoSaveTick = message->message == WM_TIMER && message->hwnd == frame().frame &&
                      message->wParam == kAutoSaveTimerId;
  // An auto-save tick that arrives while a save is running counts as handled; otherwise it returns
  // 0 and takes the normal path.
  return autoSaveTick && frame().autoSaveRunning ? 1 : 0;
}
