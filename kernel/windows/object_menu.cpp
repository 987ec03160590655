// The object submenu at the end of the edit popup (the verbs of the
// embedded object selected in the active drawing, then the commands that
// resize and move objects) and the system menus of the floating tool
// windows (the icon bar, the tool boxes and the zoom window), trimmed to
// what a tool window can do and given its own commands.
#include <string>

#include "RkSrvc32/document.h"
#include "RkSys32.h"
#include "RkSys32/sub_commands.h"
#include "bars/bars.h"
#include "menu_tree.h"
#include "window_links.h"

namespace krnl {

namespace {

constexpr UINT kFirstVerb = 0xE200;
constexpr UINT kLastVerb = 0xE3FF;
constexpr uint32_t kVerbCommandId = 48;
constexpr uint32_t kResizeObjectId = 49;
constexpr uint32_t kRelocateObjectId = 50;
constexpr UINT kObjectMenuTitle = 193;
constexpr UINT kObjectMenuHelp = 194;
constexpr uint32_t kIconBarId = 29;
constexpr uint32_t kToolBoxId = 30;
constexpr UINT kFirstToolBoxItem = 0xE000;
constexpr int kTextSize = 128;

HMENU& objectMenu() {
  static HMENU menu = nullptr;
  return menu;
}

// The last entry is the object submenu made before, or an item that stands
// for objects (their verbs or commands): it gives way to the new submenu.
bool holdsObjects(HMENU popup, int position) {
  HMENU sub = GetSubMenu(popup, position);
  if (sub) return sub == objectMenu();
  UINT id = GetMenuItemID(popup, position);
  return (id >= kVerbCommandId && id <= kRelocateObjectId) || (id >= kFirstVerb && id <= kLastVerb);
}

std::string objectMenuTitle(int verbs) {
  char title[kTextSize] = "";
  kernelString(kObjectMenuTitle, title, sizeof title);
  if (verbs <= 0) return title;
  char name[kTextSize] = "";
  if (!sysOleGetObjectMenuName(name, sizeof name)) return title;
  return std::string(name) + " " + title;
}

void appendCommandItem(HMENU menu, uint32_t id) {
  CommandRecord* command = sysCmdFindCommandById(id);
  if (!command) return;
  char text[kMenuItemTextSize] = "";
  commandItemText(command, 0, 0, nullptr, text);
  AppendMenuA(menu, MF_STRING, id, text);
}

HMENU buildObjectMenu(int verbs) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  for (int i = 0; i < verbs && kFirstVerb + static_cast<UINT>(i) <= kLastVerb; ++i) {
    char verb[kTextSize] = "";
    if (sysOleGetObjectMenuString(i, verb, sizeof verb)) AppendMenuA(menu, MF_STRING, kFirstVerb + i, verb);
  }
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  appendCommandItem(menu, kResizeObjectId);
  appendCommandItem(menu, kRelocateObjectId);
  return menu;
}

void deleteSeparators(HMENU menu) {
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) {
      DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
  }
}

void appendToolBoxItems(HMENU menu) {
  for (int i = 0; MenuPopupNode* box = sysKrnlGetToolBoxNode(i); ++i) {
    if (i == 0) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    char text[kMenuItemTextSize] = "";
    sysKrnlMakeMenuItemText(box->name, box->letter, box->katakana, text, sizeof text);
    AppendMenuA(menu, MF_STRING, kFirstToolBoxItem + static_cast<UINT>(i), text);
  }
}

}  // namespace

void forgetObjectMenu() { objectMenu() = nullptr; }

}  // namespace krnl

using namespace krnl;

RK_API void sysKrnlUpdateObjectMenu(HMENU popup) {
  if (!IsMenu(popup)) return;
  const int verbs = sysOleGetObjectMenuCount();
  HMENU sub = buildObjectMenu(verbs);
  if (!sub) return;
  const int last = GetMenuItemCount(popup) - 1;
  if (last >= 0 && holdsObjects(popup, last)) DeleteMenu(popup, static_cast<UINT>(last), MF_BYPOSITION);
  if (!AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), objectMenuTitle(verbs).c_str())) {
    DestroyMenu(sub);
    sub = nullptr;
  }
  objectMenu() = sub;
}

RK_API int sysKrnlGetObjectMenuHelpText(HMENU popup, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!popup || popup != objectMenu()) return 0;
  return kernelString(kObjectMenuHelp, buffer, size);
}

RK_API void sysKrnlSetToolSysMenu(HWND window, uint32_t commandId) {
  HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return;
  for (UINT item : {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_TASKLIST}) DeleteMenu(menu, item, MF_BYCOMMAND);
  const bool bar = commandId == kIconBarId || commandId == kToolBoxId;
  if (bar) DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
  deleteSeparators(menu);
  if (!bar) return;
  if (sysCmdFindCommandById(commandId)) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    appendCommandItem(menu, commandId);
  }
  if (commandId == kToolBoxId) appendToolBoxItems(menu);
}
