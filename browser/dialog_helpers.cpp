// The helpers every dialog of the browser uses: the owner of a new dialog
// and the dialog's place on the kernel's dialog stack, ending, centring,
// the folder a common file dialog shows, help, the input method of Japanese
// edit fields, and kernel memory with its failure message.
#include <cstring>
#include <string>

#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "browser_internal.h"

using namespace fileb;

namespace {
constexpr int kFolderLabel = 1088;
}  // namespace

RK_API HWND sysFilebGetOwnerWindow(void) {
  HWND owner = sysDlgGetParentWindow();
  if (!owner) showMessage(kMsgDialogCreateFailed);
  return owner;
}

RK_API int sysFilebPushDialog(HWND window) { return sysDlgPushWindowHandle(window); }

RK_API void sysFilebPopDialog(void) { sysDlgPopWindowHandle(); }

RK_API void sysFilebEndDialog(HWND window, int16_t result) {
  EndDialog(window, static_cast<INT_PTR>(result));
  sysFilebPopDialog();
}

RK_API int sysFilebCenterWindow(HWND reference, HWND window) {
  if (!window) return 0;
  RECT r, w;
  GetWindowRect(reference ? reference : GetDesktopWindow(), &r);
  GetWindowRect(window, &w);
  int16_t width = static_cast<int16_t>(w.right - w.left), height = static_cast<int16_t>(w.bottom - w.top);
  int16_t refWidth = static_cast<int16_t>(r.right - r.left), refHeight = static_cast<int16_t>(r.bottom - r.top);
  int x = r.left + (refWidth - width) / 2;
  int y = r.top + (refHeight - height) / 2;
  return MoveWindow(window, x, y, width, height, FALSE);
}

RK_API uint16_t sysFilebGetDialogDir(HWND dialog, char* out, uint16_t max) {
  std::string folder = itemText(dialog, kFolderLabel, static_cast<int>(kRkPathSize));
  if (contains(folder, "..")) folder = currentDirectory();
  if (!out || folder.size() + 1 > max) {
    showMessage(kMsgPathBufferTooSmall);
    return 0;
  }
  std::memcpy(out, folder.c_str(), folder.size() + 1);
  return static_cast<uint16_t>(folder.size());
}

RK_API int sysFilebCallHelp(const char*) { return tvsHelpCallCommand(nullptr); }

RK_API void sysFilebSwitchIme(HWND edit, uint16_t notification) {
  if (notification == EN_SETFOCUS) sysKrnlSetIMEOpen(edit, 1);
  if (notification == EN_KILLFOCUS) sysKrnlSetIMEOpen(edit, 0);
}

RK_API void* sysFilebAlloc(size_t size, uint32_t flags) {
  void* block = sysKrnlGlobalAllocPtr(flags ? flags : kZeroed, size);
  if (!block) showMessage(kMsgBrowserNoMemory);
  return block;
}

namespace fileb {

void StackedDialog::push(HWND dialog) {
  pushed_ = sysFilebPushDialog(dialog) != 0;
  sysDlgMoveToCenter(dialog, 0);
}

void StackedDialog::end(HWND dialog, int16_t result) {
  EndDialog(dialog, static_cast<INT_PTR>(result));
  if (pushed_) sysFilebPopDialog();
  pushed_ = false;
}

void StackedDialog::destroyed() {
  if (pushed_) sysFilebPopDialog();
  pushed_ = false;
}

}  // namespace fileb
