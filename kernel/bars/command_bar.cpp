// The command bar: the strip of the frame through which the user talks to
// the running command. A Cancel button, the prompt, the command line (a
// one-line edit with a history of ten entries and a direct-macro mode), a
// Dialog button and up to ten sub-command buttons and drop-down lists per
// command level, which become command messages 28, 32 and 33.
#include "RkSys32/draw_helpers.h"
#include "RkSys32/sub_commands.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "bar_font.h"
#include "bar_metrics.h"
#include "bar_window.h"
#include "bars.h"
#include "commands/command_links.h"
#include "commands/command_stack.h"
#include "dialogs/text_entry.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "system_objects.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

// Keeps the command bar's windows, prompt, line history and sub-command levels in one static
// record that the window procedures and the exported functions share. The bar's window procedure
// fills the record at creation and empties it at destruction, so the exports check that the window
// exists before they touch its controls. Keys reach the subclassed edit first, which handles
// history, direct mode and Enter; button clicks, list choices and popup-menu items meet in
// onCommand, which turns them into messages for the running command. Sub-commands live in slots of
// the current level, and a control's id is computed from its slot, so slots and ids must change
// together.
constexpr char kCommandBarSection[] = "CommandBar";
constexpr char kSystemSection[] = "System Generation";
constexpr int kPromptId = 0xD000;
constexpr int kCancelId = 0xD002;
constexpr int kDialogId = 0xD003;
// Slot s owns the 50 ids from 0xD004 + 50 * s: the first is the control itself, and in a popup
// menu entry k of a list uses first id + k. Slot 2 therefore starts at 0xD068. onCommand divides
// an id back into slot and entry, so the step also limits how many list entries a popup can offer.
constexpr int kFirstSlotId = 0xD004;
constexpr int kSlotStep = 50;
constexpr int kSlots = 10;
constexpr int kLevels = 4;
constexpr int kNameSize = 41;
constexpr int kLineSize = 1025;
constexpr int kHistorySize = 10;
constexpr uint32_t kDefaultLimit = 1024;
// The name and the prompt are held in 41-byte buffers, so the longest body is 40 + 3 + 40 = 83
// bytes, and the closing " > " makes 86.
constexpr size_t kShownMax = 86;    // the whole shown prompt, " > " included
constexpr size_t kShownBody = 83;   // name, " : " and prompt
constexpr int kMinChars = 40;
constexpr int kMinCharsWide = 24;
constexpr int kPromptAreaChars = 81;
constexpr int kListLinesMax = 16;

constexpr uint32_t kMsgBack = 11;
constexpr uint32_t kMsgDialogBox = 28;
constexpr uint32_t kMsgSubMenu = 32;
constexpr uint32_t kMsgSubButton = 33;

enum Kind { kNoControl = 0, kButtonControl = 1, kMenuControl = 2 };

// One sub-command control of a level. The slot's index is the number the running command receives,
// so it shifts down when an earlier slot is destroyed.
struct Slot {
  HWND window;
  int kind;
  char name[kNameSize];
  int remembered;  // the selection when the list dropped
};

// One layer of sub-commands. Slots 0 to count - 1 are in use and the rest are zeroed; nextX is
// where the next control is created, one character width after the last one.
struct Level {
  int count;
  int minChars;
  int reserved;
  int nextX;
  Slot slots[kSlots];
  HWND sending;  // the list sending message 32 now
  HWND parked;   // a list destroyed while it was sending
};

// The whole state of the bar. onCreate assigns a fresh record, so what is set before the window
// exists does not survive its creation.
struct CommandBar {
  HWND window = nullptr;
  HWND prompt = nullptr;
  HWND edit = nullptr;
  HWND cancel = nullptr;
  HWND dialog = nullptr;
  HBITMAP cancelBitmap = nullptr;
  HBITMAP dialogBitmap = nullptr;
  WNDPROC editProc = nullptr;
  bool shown = false;
  int cw = 8, ch = 16, H = 22, D = 16, T = 3;
  // In client coordinates of the bar. layout sets it, and painting, prompt placement and the
  // tool-help hit test all read it.
  RECT area{};  // the prompt area
  bool direct = false;
  char savedPrompt[kNameSize] = "";
  char savedLine[kLineSize] = "";
  bool savedModified = false;
  uint32_t savedLimit = kDefaultLimit;
  char history[kHistorySize][kLineSize] = {};
  // The history entry on show, or -1 while the user is not browsing. sysCmdResetCommandLine sets
  // it back to -1.
  int historyIndex = -1;
  // True while the text-entry box is open over the command line. It stops a second box from
  // opening and keeps sysCmdResetCommandLine from dropping direct mode meanwhile.
  bool extendedGuard = false;
  bool cascade = true;  // sub-command lists as cascading submenus of the popup
  char promptText[kNameSize] = "";
  char commandName[kNameSize] = "";
  // The two enabled flags are kept beside the windows' own state, so they can be asked and changed
  // while there is no bar.
  bool cancelEnabled = false;
  bool dialogEnabled = false;
  Level levels[kLevels] = {};
  int level = 0;
};

CommandBar& bar() {
  static CommandBar b;
  return b;
}

// The combo box class's own procedure, shared by the subclassed lists; SubCommandListProc hands on
// to it what it does not handle.
WNDPROC& listProc() {
  static WNDPROC proc = nullptr;
  return proc;
}

Level& current() { return bar().levels[bar().level]; }

bool haveBar() { return IsWindow(bar().window) != 0; }

int slotId(int slot) { return kFirstSlotId + kSlotStep * slot; }

int half3(int v) { return 3 * v / 2; }

// W(menus, buttons, caption characters) of the sub-command area.
int areaWidth(int menus, int buttons, int chars) {
  // The terms are the captions, the gaps between controls, five wider margins, the Cancel and
  // Dialog buttons and one arrow per list. With cw 8, H 22 and D 16, areaWidth(2, 3, 34) is 39 * 8
  // + 4 * 8 + 5 * 12 + 2 * 33 + 2 * 16 = 502.
  const CommandBar& b = bar();
  return (menus + buttons + chars) * b.cw + (menus + buttons - 1) * b.cw + 5 * half3(b.cw) + 2 * half3(b.H) +
         menus * b.D;
}

// Room for the widest of three usual mixes, so that typical sub-commands do not change the
// prompt's width. With cw 8, H 22 and D 16 the three give 486, 502 and 502, so 502 is reserved.
int defaultReserved() { return std::max({areaWidth(1, 4, 34), areaWidth(2, 3, 34), areaWidth(1, 4, 36)}); }

// The reserved width depends on cw, H and D, so readMetrics must have run before this.
void resetLevelValues(Level& l) {
  l.minChars = kMinChars;
  l.reserved = defaultReserved();
}

// Button height, a margin of T above and below, and the border line that paintBar draws at the
// bottom. With H 22, T 3 and a border of 1 it is 29.
int barHeight() { return GetSystemMetrics(SM_CYBORDER) + 2 * bar().T + bar().H; }

// The extent comes packed with the width in its low word; an empty text is 0 wide without asking.
int textWidth(const char* text) {
  int length = static_cast<int>(std::strlen(text));
  return length ? LOWORD(sysKrnlGetBarTextExtent(bar().window, text, length)) : 0;
}

// A child's window rectangle in the bar's client coordinates, the system in which MoveWindow
// places children.
RECT rectIn(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  POINT p{r.left, r.top};
  ScreenToClient(bar().window, &p);
  return {p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
}

void place(HWND window, int x, int y, int w, int h, bool repaint) { MoveWindow(window, x, y, w, h, repaint ? TRUE : FALSE); }

// Prompt and command line inside the prompt area.
void layoutPrompt(bool repaint) {
  // The prompt is as wide as its text and the edit takes what is left. The width is read from the
  // prompt window's own text, so that text must be set first. Capping the prompt at the area less
  // 3 * cw leaves the edit 2 * cw even beside a long prompt, for example 16 pixels with cw 8.
  CommandBar& b = bar();
  const RECT& a = b.area;
  const int y = (a.bottom - b.ch + a.top) / 2;
  char shown[kShownMax + 1] = "";
  GetWindowTextA(b.prompt, shown, sizeof shown);
  const int x = a.left + b.cw / 2;
  int width = std::max(0, std::min(textWidth(shown), static_cast<int>(a.right - 3 * b.cw - a.left)));
  // Drawing is off while the two windows move, so no half-finished arrangement shows; both are
  // then invalidated, because nothing was drawn in between.
  SendMessageA(b.prompt, WM_SETREDRAW, FALSE, 0);
  SendMessageA(b.edit, WM_SETREDRAW, FALSE, 0);
  place(b.prompt, x, y, width, b.ch, false);
  place(b.edit, x + width, y, std::max(0, static_cast<int>(a.right - b.cw / 2 - (x + width))), b.ch, false);
  SendMessageA(b.prompt, WM_SETREDRAW, TRUE, 0);
  SendMessageA(b.edit, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(b.prompt, nullptr, TRUE);
  InvalidateRect(b.edit, nullptr, TRUE);
  if (repaint) {
    UpdateWindow(b.prompt);
    UpdateWindow(b.edit);
  }
}

// Places everything from left to right: Cancel, prompt area, Dialog, then the current level's
// controls. Controls of the levels below are hidden and are not moved.
void layout(bool repaint) {
  CommandBar& b = bar();
  if (!haveBar()) return;
  Level& l = current();
  RECT client;
  GetClientRect(b.window, &client);
  const int buttonWidth = half3(b.H);
  const int cancelX = half3(b.cw);
  place(b.cancel, cancelX, b.T, buttonWidth, b.H, repaint);
  const int A = cancelX + buttonWidth + half3(b.cw);
  // The prompt area gets what the reserved width leaves, but at least minChars + 1 and at most 81
  // characters. With cw 8, H 22, a client width of 1000 and 502 reserved, the area is 498 wide
  // from x 57 to 555, Dialog stands at 567 and the first slot at 612. In a client 600 wide the
  // lower bound of 41 * 8 = 328 applies, and the controls can run past the right edge.
  const int room = std::max(static_cast<int>(client.right) - l.reserved, (l.minChars + 1) * b.cw);
  b.area = {A, b.T, A + std::min(kPromptAreaChars * b.cw, room), b.T + b.H};
  layoutPrompt(repaint);
  const int dialogX = b.area.right + half3(b.cw);
  place(b.dialog, dialogX, b.T, buttonWidth, b.H, repaint);
  int x = dialogX + buttonWidth + half3(b.cw);
  // Each control keeps the width it was created with and only its place changes.
  for (int s = 0; s < l.count; ++s) {
    RECT r = rectIn(l.slots[s].window);
    place(l.slots[s].window, x, b.T, r.right - r.left, r.bottom - r.top, repaint);
    x += (r.right - r.left) + b.cw;
  }
  l.nextX = x;
  InvalidateRect(b.window, nullptr, TRUE);
  if (repaint) UpdateWindow(b.window);
}

// The text goes in before the layout, since layoutPrompt measures the text it finds in the window.
void showPrompt(const char* shown) {
  SetWindowTextA(bar().prompt, shown);
  layoutPrompt(true);
}

// The shown prompt: the command's name (with CommandName on), " : " when
// there is a prompt, the prompt, all within 83 characters, then " > ".
void composePrompt() {
  CommandBar& b = bar();
  std::string shown;
  if (kernel().settings.commandName && b.commandName[0]) {
    char name[kShownBody + 1];
    rkSjisCopy(name, sizeof name, b.commandName);
    shown = name;
    if (b.promptText[0]) shown += " : ";
  }
  // The prompt gets the bytes that the name and " : " leave free; a name of 4 bytes uses 7 and
  // leaves 76.
  size_t room = shown.size() < kShownBody ? kShownBody - shown.size() : 0;
  shown.append(b.promptText, rkSjisCutLength(b.promptText, std::strlen(b.promptText), room));
  if (shown.size() > kShownBody) shown.resize(rkSjisCutLength(shown.c_str(), shown.size(), kShownBody));
  shown += " > ";
  showPrompt(shown.c_str());
}

std::string lineText() {
  char text[kLineSize] = "";
  if (bar().edit) GetWindowTextA(bar().edit, text, sizeof text);
  return text;
}

// The recalled line is fully selected, so typing replaces it, and marked modified, so
// sysCmdIsCommandLineModified reports it like typed text. sysCmdSetCommandLineText clears that
// mark instead.
void showEntry(const char* text) {
  HWND e = bar().edit;
  SetWindowTextA(e, text);
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, EM_SETMODIFY, TRUE, 0);
}

// The command line's text into the history; false when it was empty.
bool pushHistory() {
  // Entry 0 is the newest. A text already in the list moves to the front instead of appearing
  // twice: with A, B, C stored, entering C finds p = 2 and gives C, A, B. A new text keeps p at 9,
  // so the oldest entry falls off.
  CommandBar& b = bar();
  std::string text = lineText();
  if (text.empty()) return false;
  int p = kHistorySize - 1;
  for (int i = 0; i < kHistorySize; ++i) {
    if (text == b.history[i]) {
      p = i;
      break;
    }
  }
  // Runs from p downwards so that each entry is copied before it is overwritten.
  for (int i = p; i > 0; --i) std::memcpy(b.history[i], b.history[i - 1], kLineSize);
  rkSjisCopy(b.history[0], kLineSize, text.c_str());
  return true;
}

// Puts back the limit, the text and the prompt that startDirectMode saved; without direct mode it
// does nothing. The modified flag is set after the text, so it holds whatever setting the text did
// to it.
void endDirectMode() {
  CommandBar& b = bar();
  if (!b.direct) return;
  b.direct = false;
  SendMessageA(b.edit, EM_LIMITTEXT, b.savedLimit, 0);
  SetWindowTextA(b.edit, b.savedLine);
  SendMessageA(b.edit, EM_SETMODIFY, b.savedModified ? TRUE : FALSE, 0);
  tvsCmdSetPromptText(b.savedPrompt);
}

// Saves the line, its modified flag, its limit and the prompt before changing them, since the
// running command's half-typed input must come back afterwards. The " >> " goes straight to the
// prompt window and promptText stays as it was.
void startDirectMode() {
  CommandBar& b = bar();
  b.direct = true;
  rkSjisCopy(b.savedPrompt, kNameSize, b.promptText);
  GetWindowTextA(b.edit, b.savedLine, kLineSize);
  b.savedModified = SendMessageA(b.edit, EM_GETMODIFY, 0, 0) != 0;
  b.savedLimit = static_cast<uint32_t>(SendMessageA(b.edit, EM_GETLIMITTEXT, 0, 0));
  showPrompt(" >> ");
  SetWindowTextA(b.edit, "");
  SendMessageA(b.edit, EM_LIMITTEXT, kDefaultLimit, 0);
}

// The line enters the history in either mode. In direct mode it is copied before endDirectMode,
// which overwrites the edit with the saved text, and it runs as a command line only after the bar
// is back in its normal state.
void onEnter() {
  CommandBar& b = bar();
  pushHistory();
  if (b.direct) {
    std::string text = lineText();
    endDirectMode();
    sysKrnlExecCommandLine(text.c_str());
    return;
  }
  sysCmdEnterCommandLine(1);
}

// The first Up stores the unfinished line as entry 0, so that Down can bring it back. With A, B
// stored and C typed, the list becomes C, A, B and A is shown. With an empty line the index stays
// -1 and entry 0 is shown. Moving stops at entry 9 or before an unused, empty entry.
void onUp() {
  CommandBar& b = bar();
  if (b.historyIndex >= kHistorySize - 1) return;
  if (b.historyIndex < 0 && pushHistory()) b.historyIndex = 0;
  if (b.historyIndex + 1 < kHistorySize && b.history[b.historyIndex + 1][0]) {
    ++b.historyIndex;
    showEntry(b.history[b.historyIndex]);
  }
}

// Stops at entry 0, the newest, and does nothing when no history is being browsed.
void onDown() {
  CommandBar& b = bar();
  if (b.historyIndex <= 0) return;
  --b.historyIndex;
  showEntry(b.history[b.historyIndex]);
}

// The high bit of GetKeyState says that the key is down as of the message being handled.
bool modifierDown() {
  return (GetKeyState(VK_MENU) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000);
}

// true when the key was the command line's own.
bool commandLineKey(WPARAM key, LPARAM lParam) {
  // The low word is the key's repeat count. A message standing for several presses, or one with
  // Alt, Ctrl or Shift held, is left to the edit.
  if (LOWORD(lParam) != 1 || modifierDown()) return false;
  switch (key) {
    case VK_RETURN: onEnter(); return true;
    // Escape first leaves direct mode; only outside it does the running command get message 11.
    // The key is used up even when neither applies.
    case VK_ESCAPE:
      if (bar().direct) {
        endDirectMode();
      } else if (runningCommand()) {
        sysKrnlDispatchCommand(nullptr, kMsgBack, nullptr, 0, 0);
      }
      return true;
    case VK_UP: onUp(); return true;
    case VK_DOWN: onDown(); return true;
    // F3 switches direct mode on and off, but only while a command is running.
    case VK_F3:
      if (!runningCommand()) return true;
      if (bar().direct)
        endDirectMode();
      else
        startDirectMode();
      return true;
    default: return false;
  }
}

// The buffer is emptied first, so a string that cannot be loaded reads as empty.
void loadString(UINT id, char* buffer, int size) {
  buffer[0] = '\0';
  LoadStringA(kernel().instance, id, buffer, size);
}

// Gives the number of bytes copied, and 0 for a missing buffer or a size below 1.
int copyString(UINT id, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  char text[kLineSize];
  loadString(id, text, sizeof text);
  rkSjisCopy(buffer, static_cast<size_t>(size), text);
  return static_cast<int>(std::strlen(buffer));
}

// The coordinates are taken as signed, because a monitor left of or above the primary one has
// negative screen positions.
bool pointInWindow(HWND window, LPARAM screenPoint) {
  RECT r;
  GetWindowRect(window, &r);
  POINT p{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  return PtInRect(&r, p) != 0;
}

// Stands before the edit's own procedure: it takes the bar's keys and the tool-help questions and
// passes the rest on. Ctrl+Tab is swallowed.
LRESULT CommandLineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC original = bar().editProc;
  switch (message) {
    case WM_KEYDOWN:
      sysKrnlCloseToolHelp();
      if (wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000)) return 0;
      if (commandLineKey(wParam, lParam)) return 0;
      break;
    // The tip belongs to the whole prompt area, so the prompt and the margins count as well as the
    // edit.
    case kToolHelpHit: {
      RECT a = bar().area;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(bar().window, &p);
      return PtInRect(&a, p) ? 1 : 0;
    }
    case kToolHelpText: return copyString(kStringCommandLineHelp, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case kToolHelpCommand: return 0;
    case WM_MOUSEMOVE: sysKrnlTrackToolHelp(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    default: break;
  }
  return CallWindowProcA(original, window, message, wParam, lParam);
}

// Searches the current level only. A control of a hidden level, or a parked list, gives -1.
int slotOf(HWND control) {
  Level& l = current();
  for (int s = 0; s < l.count; ++s)
    if (l.slots[s].window == control) return s;
  return -1;
}

// Message 32 for a list, unless a list of the level is sending already.
void sendMenuMessage(int slot, int item) {
  // The command may destroy this list or change the level while it handles the message. The
  // sending mark makes destroySlot and destroyLevelControls park the list instead of destroying a
  // window whose procedure is still running. The levels are a fixed array, so l names the same
  // level afterwards, even if another one has become current.
  Level& l = current();
  if (l.sending) return;
  HWND list = l.slots[slot].window;
  l.sending = list;
  sysKrnlDispatchCommand(nullptr, kMsgSubMenu, nullptr, static_cast<WPARAM>(slot), static_cast<LPARAM>(item));
  l.sending = nullptr;
}

// CB_SETCURSEL sends no notification to the parent, so the running command must be told here. The
// choice is remembered first, so that cancelling a later drop returns to it.
void chooseItem(int slot, int item) {
  HWND list = current().slots[slot].window;
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  current().slots[slot].remembered = item;
  sendMenuMessage(slot, item);
}

LRESULT SubCommandListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC original = listProc();
  switch (message) {
    case WM_KEYDOWN:
      // In a dropped list the digits choose entries: 1 to 9 take entries 0 to 8 and 0 takes entry
      // 9. A digit past the last entry is swallowed.
      if (!modifierDown() && SendMessageA(window, CB_GETDROPPEDSTATE, 0, 0) && wParam >= '0' && wParam <= '9') {
        int item = wParam == '0' ? 9 : static_cast<int>(wParam - '1');
        int slot = slotOf(window);
        int count = static_cast<int>(SendMessageA(window, CB_GETCOUNT, 0, 0));
        if (slot < 0 || item >= count) return 0;
        SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        // Remembered before the list closes: if closing is reported as a cancel, onCommand
        // restores the remembered entry, which is then already the new one.
        current().slots[slot].remembered = item;
        SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
        sendMenuMessage(slot, item);
        return 0;
      }
      break;
    case kToolHelpHit: return pointInWindow(window, lParam) ? 1 : 0;
    case kToolHelpText: {
      int slot = slotOf(window);
      char* out = reinterpret_cast<char*>(lParam);
      if (slot < 0 || !out || wParam < 1) return 0;
      rkSjisCopy(out, wParam, current().slots[slot].name);
      return static_cast<LRESULT>(std::strlen(out));
    }
    case kToolHelpCommand: return 0;
    case WM_MOUSEMOVE: sysKrnlTrackToolHelp(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    default: break;
  }
  return CallWindowProcA(original, window, message, wParam, lParam);
}

// The extended entry: a text that outgrew the command line is typed on in
// the text-entry box; confirmed, it is entered as if Enter was pressed,
// cancelled, the command line is left empty.
void onCommandLineUpdate() {
  CommandBar& b = bar();
  if (b.extendedGuard || !textEntryWanted(b.edit)) return;
  // Set before the box runs, since changes to the edit made meanwhile would raise EN_UPDATE and
  // arrive here again.
  b.extendedGuard = true;
  const uint32_t limit = static_cast<uint32_t>(SendMessageA(b.edit, EM_GETLIMITTEXT, 0, 0));
  int confirmed = runTextEntryOverEdit(b.edit, b.cw, kLineSize, limit, true);
  b.extendedGuard = false;
  // The made-up Enter carries a repeat count of 1, which commandLineKey requires. The window is
  // checked because the bar may have gone while the box was open.
  if (confirmed == 1 && IsWindow(b.edit)) SendMessageA(b.edit, WM_KEYDOWN, VK_RETURN, 1);
}

void pressDialog() {
  sysCmdSetFocusCommandLine();
  sysKrnlDispatchCommand(nullptr, kMsgDialogBox, nullptr, 0, 0);
}

// Serves control notifications and popup-menu items alike; a menu item comes with a null control
// handle. Handled cases answer 0.
LRESULT onCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  // Ids below the bar's own range, such as those of command entries in a popup, belong to the
  // frame.
  if (id < kPromptId) {
    if (HWND frameWindow = GetParent(window)) return SendMessageA(frameWindow, WM_COMMAND, wParam, lParam);
    return 0;
  }
  if (id == kCommandLineId) {
    if (code == EN_UPDATE) onCommandLineUpdate();
    return 0;
  }
  if (id == kCancelId) {
    if (!control || code == kToolClicked) {
      sysCmdSetFocusCommandLine();
      sysKrnlResetCurCommand();
    }
    return 0;
  }
  if (id == kDialogId) {
    if (!control || code == kToolClicked) pressDialog();
    return 0;
  }
  if (id < kFirstSlotId) return 0;
  Level& l = current();
  // Reverses slotId: 0xD037 is 51 past the first slot id, so it is slot 1, entry 1.
  const int slot = (id - kFirstSlotId) / kSlotStep;
  const int offset = (id - kFirstSlotId) % kSlotStep;
  if (slot >= l.count) return 0;
  Slot& s = l.slots[slot];
  if (!control) {  // a popup-menu item
    // A button has a single popup item, at offset 0; for a list the offset is the entry chosen.
    if (s.kind == kButtonControl && offset == 0) {
      sysCmdSetFocusCommandLine();
      sysKrnlDispatchCommand(nullptr, kMsgSubButton, nullptr, static_cast<WPARAM>(slot), 0);
    } else if (s.kind == kMenuControl) {
      chooseItem(slot, offset);
    }
    return 0;
  }
  // An id alone does not prove the sender, because ids are dealt out again when slots shift.
  if (control != s.window) return 0;
  if (s.kind == kButtonControl) {
    if (code == kToolClicked) {
      sysCmdSetFocusCommandLine();
      sysKrnlDispatchCommand(nullptr, kMsgSubButton, nullptr, static_cast<WPARAM>(slot), 0);
    }
    return 0;
  }
  switch (code) {
    // The selection at the drop is kept because moving through the open list changes the current
    // one; CBN_SELENDCANCEL puts it back.
    case CBN_DROPDOWN: s.remembered = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0)); break;
    case CBN_CLOSEUP: sysCmdSetFocusCommandLine(); break;
    case CBN_SELENDOK: {
      int item = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
      s.remembered = item;
      sendMenuMessage(slot, item);
      break;
    }
    case CBN_SELENDCANCEL: SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(s.remembered), 0); break;
    default: break;
  }
  return 0;
}

// The border line takes the lowest pixels and the 3D frame goes around the rest. The prompt area
// is filled with the window colour and outlined, so that prompt and edit look like one field.
void paintBar(HWND window) {
  const SystemObjects& so = systemObjects();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  const int border = GetSystemMetrics(SM_CYBORDER);
  if (HBRUSH frameBrush = CreateSolidBrush(so.colours[COLOR_WINDOWFRAME])) {
    RECT line{client.left, client.bottom - border, client.right, client.bottom};
    FillRect(dc, &line, frameBrush);
    DeleteObject(frameBrush);
  }
  RECT rest{client.left, client.top, client.right, client.bottom - border};
  sysKrnlDraw3DFrame(dc, &rest, 1);
  RECT a = bar().area;
  FillRect(dc, &a, so.windowBrush);
  HGDIOBJ old = SelectObject(dc, so.blackPen);
  // The right and bottom edges of a RECT lie outside it, hence the - 1.
  sysKrnlDrawRectOutline(dc, a.left, a.top, a.right - 1, a.bottom - 1);
  SelectObject(dc, old);
  EndPaint(window, &ps);
}

// Everything the layout computes with comes from here, so it runs before the level values, the bar
// height and the first layout. The average width and height are kept at 1 or more.
void readMetrics(HWND window) {
  CommandBar& b = bar();
  HDC dc = GetDC(window);
  HGDIOBJ old = barFont() ? SelectObject(dc, barFont()) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
  b.cw = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  b.ch = std::max(1, static_cast<int>(tm.tmHeight));
  // The controls' height follows the bar font (six pixels above its
  // characters); the drop-down arrow is a scroll bar wide.
  b.H = b.ch + 6;
  b.D = barBoxMargin();
  // A sixth of the character height, rounded up, but at least 3: ch 16 gives 3 and ch 24 gives 4.
  b.T = std::max(3, (b.ch + 5) / 6);
}

HWND makeBitmapButton(HWND window, int id, UINT stringId, HBITMAP bitmap) {
  char caption[kNameSize * 2], shown[kNameSize * 2];
  loadString(stringId, caption, sizeof caption);
  sysKrnlRemoveMnemonic(caption, shown, sizeof shown);
  // The pair goes to the button as creation data and exists only during this call. The button
  // starts disabled, in step with the record's cleared flags.
  ToolIconPair pair{bitmap, nullptr};
  HWND button = CreateWindowExA(0, "TVornToolButton", shown, WS_CHILD | WS_VISIBLE | WS_DISABLED | kToolBitmap, 0, 0, 0,
                                0, window, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), kernel().instance, &pair);
  if (button) sysKrnlSetBarFont(button, 0);
  return button;
}

// Builds the bar's contents. A false result makes WM_CREATE answer -1, and the system then
// destroys the window, so CreateWindowEx returns null.
bool onCreate(HWND window) {
  CommandBar& b = bar();
  b = CommandBar{};
  b.window = window;
  readMetrics(window);
  b.cascade = sysKrnlGetProfileInt(kSystemSection, "CascadeSubMenu", 1) != 0;
  const bool small = b.ch < 16;
  b.cancelBitmap = LoadBitmapA(kernel().instance, MAKEINTRESOURCEA(small ? kBitmapCancelSmall : kBitmapCancelLarge));
  b.dialogBitmap = LoadBitmapA(kernel().instance, MAKEINTRESOURCEA(small ? kBitmapDialogSmall : kBitmapDialogLarge));
  if (!b.cancelBitmap || !b.dialogBitmap) return false;
  b.cancel = makeBitmapButton(window, kCancelId, kStringCancelButton, b.cancelBitmap);
  b.dialog = makeBitmapButton(window, kDialogId, kStringDialogButton, b.dialogBitmap);
  b.prompt = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0, 0, 0, window,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(kPromptId)), kernel().instance, nullptr);
  b.edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, window,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kCommandLineId)), kernel().instance, nullptr);
  if (!b.cancel || !b.dialog || !b.prompt || !b.edit) return false;
  sysKrnlSetBarFont(b.prompt, 0);
  sysKrnlSetBarFont(b.edit, 0);
  SendMessageA(b.edit, EM_LIMITTEXT, kDefaultLimit, 0);
  // The edit's own procedure is kept, because CommandLineProc calls it for whatever it does not
  // handle.
  b.editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(b.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CommandLineProc)));
  resetLevelValues(b.levels[0]);
  RECT r;
  GetWindowRect(window, &r);
  // The window is created with height 0, since its height depends on the font measured only now.
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, barHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layout(false);
  composePrompt();
  return true;
}

// Saves whether the bar was shown and clears the handles, so that later calls find no bar. The
// slots are only zeroed: their controls are children of the bar and go with it.
void onDestroy() {
  CommandBar& b = bar();
  sysKrnlWriteProfileInt(kCommandBarSection, "Position", b.shown ? 1 : 0);
  if (b.cancelBitmap) DeleteObject(b.cancelBitmap);
  if (b.dialogBitmap) DeleteObject(b.dialogBitmap);
  b.cancelBitmap = b.dialogBitmap = nullptr;
  b.window = b.prompt = b.edit = b.cancel = b.dialog = nullptr;
  for (Level& l : b.levels) l = Level{};
  b.level = 0;
}

LRESULT CommandBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return onCreate(window) ? 0 : -1;
    case WM_DESTROY: onDestroy(); return 0;
    case WM_PAINT: paintBar(window); return 0;
    case WM_SIZE: layout(false); return 0;
    case WM_COMMAND: return onCommand(window, wParam, lParam);
    case WM_SETFOCUS: sysCmdSetFocusCommandLine(); return 0;
    // Double-clicking the bar's free surface acts like the Dialog button, and only while that
    // button is enabled.
    case WM_LBUTTONDBLCLK:
      if (bar().dialogEnabled) pressDialog();
      return 0;
    // For an entry that opens a submenu the low word is a position rather than an id, which is
    // what GetSubMenu needs.
    case WM_MENUSELECT:
      statusMenuHelp(2, reinterpret_cast<HMENU>(lParam), LOWORD(wParam),
                     (HIWORD(wParam) & MF_POPUP) ? GetSubMenu(reinterpret_cast<HMENU>(lParam), LOWORD(wParam)) : nullptr,
                     HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
      // The prompt is a static control; the window colours make it match the edit beside it.
      if (reinterpret_cast<HWND>(lParam) == bar().prompt) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, systemObjects().colours[COLOR_WINDOWTEXT]);
        SetBkColor(dc, systemObjects().colours[COLOR_WINDOW]);
        return reinterpret_cast<LRESULT>(systemObjects().windowBrush);
      }
      break;
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, systemObjects().colours[COLOR_WINDOWTEXT]);
      SetBkColor(dc, systemObjects().lightGrey);
      return reinterpret_cast<LRESULT>(systemObjects().lightGreyBrush);
    }
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND editWindow() { return haveBar() ? bar().edit : nullptr; }

// Null without a bar, outside the used slots or for the other kind, so list functions refuse a
// button's slot.
HWND slotWindow(int slot, int kind) {
  if (!haveBar() || slot < 0 || slot >= current().count) return nullptr;
  const Slot& s = current().slots[slot];
  return s.kind == kind ? s.window : nullptr;
}

// Records a control that the caller has already created with the id of slot number count. The
// caller must have checked that a slot is free. The result is the new slot's index.
int addSlot(HWND control, int kind, const char* name) {
  Level& l = current();
  Slot& s = l.slots[l.count];
  s.window = control;
  s.kind = kind;
  rkSjisCopy(s.name, kNameSize, name);
  // No entry remembered yet; restoring -1 leaves a list without a selection.
  s.remembered = -1;
  RECT r = rectIn(control);
  l.nextX += (r.right - r.left) + bar().cw;
  return l.count++;
}

// Focus moves to the command line first, since destroying the focused window would leave the
// keyboard without a target. A control's own child windows count as well.
void destroyControl(HWND control) {
  if (GetFocus() == control || IsChild(control, GetFocus())) sysCmdSetFocusCommandLine();
  DestroyWindow(control);
}

// Destroys a parked list once its message has returned; while it is still sending it stays.
void destroyParked(Level& l) {
  if (l.parked && l.parked != l.sending) {
    DestroyWindow(l.parked);
    l.parked = nullptr;
  }
}

// Removes one control and closes the gap. A control 72 wide with cw 8 moves the later ones left by
// 80. Destroying slot 1 turns slot 2 into slot 1, with id 0xD036.
bool destroySlot(int slot) {
  Level& l = current();
  if (slot < 0 || slot >= l.count) return false;
  destroyParked(l);
  HWND control = l.slots[slot].window;
  RECT gone = rectIn(control);
  const int shift = (gone.right - gone.left) + bar().cw;
  if (control == l.sending) {
    // The list is inside its own message 32: it goes once that returns.
    if (GetFocus() == control) sysCmdSetFocusCommandLine();
    ShowWindow(control, SW_HIDE);
    EnableWindow(control, FALSE);
    // Its old id may pass to the next slot in the loop below, so the hidden list must give it up.
    SetWindowLongPtrA(control, GWLP_ID, 0);
    l.parked = control;
  } else {
    destroyControl(control);
  }
  for (int s = slot + 1; s < l.count; ++s) {
    l.slots[s - 1] = l.slots[s];
    HWND w = l.slots[s - 1].window;
    RECT r = rectIn(w);
    MoveWindow(w, r.left - shift, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    // The id must follow the index, or onCommand would take the control for its old slot.
    SetWindowLongPtrA(w, GWLP_ID, slotId(s - 1));
  }
  --l.count;
  l.slots[l.count] = Slot{};
  l.nextX -= shift;
  return true;
}

// Empties the level but leaves nextX alone; callers follow with a new layout or clear the whole
// level.
void destroyLevelControls(Level& l) {
  for (int s = 0; s < l.count; ++s) {
    if (l.slots[s].window == l.sending) {
      ShowWindow(l.slots[s].window, SW_HIDE);
      SetWindowLongPtrA(l.slots[s].window, GWLP_ID, 0);
      l.parked = l.slots[s].window;
    } else {
      destroyControl(l.slots[s].window);
    }
    l.slots[s] = Slot{};
  }
  l.count = 0;
}

// A popup item's prefix for number n (1-based): "&1 " ... "&9 ", "&0 ", then blanks.
std::string itemPrefix(int n) {
  // Numbers 1 to 9 give their own digit and 10 gives 0. Later entries have no digit left and get
  // blanks to keep the texts in line.
  if (n > kSlots) return "   ";
  char text[8];
  std::snprintf(text, sizeof text, "&%d ", n % 10);
  return text;
}

HMENU historySubmenu() {
  const int wanted = kernel().settings.historyMenu;
  if (wanted <= 0) return nullptr;
  CommandStack& st = commandStack();
  HMENU popup = CreatePopupMenu();
  if (!popup) return nullptr;
  // The setting limits how many commands are looked at, so one without menu text still uses up a
  // place.
  for (int i = 0; i < st.historyCount && i < wanted; ++i) {
    CommandRecord* c = st.history[i];
    char text[kNameSize * 2] = "", item[kNameSize * 2];
    uint8_t letter = 0, katakana = 0;
    if (!tvsCmdGetCommandMenuInfo(c, text, sizeof text, &letter, &katakana)) continue;
    sysKrnlMakeMenuItemText(text, letter, katakana, item, sizeof item);
    AppendMenuA(popup, MF_STRING, sysCmdGetCommandId(c), item);
  }
  return popup;
}

// Submenus of the popup built last, kept to find their help text. They are reset at each build,
// because the handles of an earlier popup mean nothing any more.
struct PopupMarks {
  HMENU history = nullptr;
  HMENU group = nullptr;
};

PopupMarks& popupMarks() {
  static PopupMarks m;
  return m;
}

bool appendHistory(HMENU menu) {
  HMENU history = historySubmenu();
  popupMarks().history = history;
  if (!history) return false;
  char caption[kNameSize * 2];
  loadString(kStringHistoryMenu, caption, sizeof caption);
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(history), caption);
  return true;
}

void appendCommand(HMENU menu, uint32_t id) {
  CommandRecord* c = sysCmdFindCommandById(id);
  char text[kNameSize * 2] = "", item[kNameSize * 2];
  uint8_t letter = 0, katakana = 0;
  if (!tvsCmdGetCommandMenuInfo(c, text, sizeof text, &letter, &katakana)) return;
  sysKrnlMakeMenuItemText(text, letter, katakana, item, sizeof item);
  AppendMenuA(menu, MF_STRING, id, item);
}

// Adds a list's entries to a popup, either as a submenu with numbered entries or, without
// cascading, straight into the menu with the slot's prefix on each. The current entry is checked.
// At most 50 entries fit before the next slot's ids begin.
void appendList(HMENU menu, const Slot& s, int id, const std::string& prefix) {
  const int count = static_cast<int>(SendMessageA(s.window, CB_GETCOUNT, 0, 0));
  const int selected = static_cast<int>(SendMessageA(s.window, CB_GETCURSEL, 0, 0));
  auto itemText = [&](int k) {
    char text[kLineSize] = "";
    // CB_GETLBTEXT takes no buffer size, so the length is asked first; a text too long for the
    // buffer is shown blank.
    if (SendMessageA(s.window, CB_GETLBTEXTLEN, static_cast<WPARAM>(k), 0) < kLineSize)
      SendMessageA(s.window, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  if (bar().cascade) {
    HMENU sub = CreatePopupMenu();
    if (!sub) return;
    for (int k = 0; k < count && k < kSlotStep; ++k)
      AppendMenuA(sub, MF_STRING | (k == selected ? MF_CHECKED : 0), static_cast<UINT_PTR>(id + k),
                  (itemPrefix(k + 1) + itemText(k)).c_str());
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), (prefix + s.name).c_str());
  } else {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    for (int k = 0; k < count && k < kSlotStep; ++k)
      AppendMenuA(menu, MF_STRING | (k == selected ? MF_CHECKED : 0), static_cast<UINT_PTR>(id + k),
                  (prefix + itemText(k)).c_str());
  }
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int sysCmdRegisterCommandBarClass() {
  WNDCLASSA wc{};
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = CommandBarProc;
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "TVornCommandBar";
  return RegisterClassA(&wc) != 0;
}

RK_API HWND sysCmdCreateCommandBar(HWND frameWindow) {
  RECT client{};
  GetClientRect(frameWindow, &client);
  HWND window = CreateWindowExA(0, "TVornCommandBar", nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, client.right, 0,
                                frameWindow, reinterpret_cast<HMENU>(static_cast<intptr_t>(kCommandBarId)),
                                kernel().instance, nullptr);
  if (!window) return nullptr;
  // Set after creation, because onCreate resets the record; the bar is shown unless the setting
  // holds something other than 1.
  bar().shown = sysKrnlGetProfileInt(kCommandBarSection, "Position", 1) == 1;
  if (bar().shown) ShowWindow(window, SW_SHOWNA);
  return window;
}

RK_API int sysCmdMoveCommandBar(const RECT* area, int repaint) {
  if (!area || !haveBar()) return 0;
  const int height = barHeight();
  MoveWindow(bar().window, area->left, area->top, area->right - area->left, height, repaint ? TRUE : FALSE);
  // Called directly because moving a window without changing its size sends no WM_SIZE.
  layout(repaint != 0);
  return height;
}

RK_API HWND sysCmdGetCommandBarWindow() { return haveBar() ? bar().window : nullptr; }

RK_API void sysCmdSetFocusCommandLine() {
  if (HWND e = editWindow()) SetFocus(e);
}

RK_API void sysCmdCloseSubCommandMenus() {
  if (!haveBar()) return;
  Level& l = current();
  for (int s = 0; s < l.count; ++s)
    if (l.slots[s].kind == kMenuControl && SendMessageA(l.slots[s].window, CB_GETDROPPEDSTATE, 0, 0))
      SendMessageA(l.slots[s].window, CB_SHOWDROPDOWN, FALSE, 0);
}

// Brings the line back to an empty, unmodified state with the default limit. Direct mode is
// dropped without restoring the saved line, except while the text-entry box is open.
RK_API void sysCmdResetCommandLine(int flag) {
  CommandBar& b = bar();
  if (!b.extendedGuard) b.direct = false;
  if (HWND e = editWindow()) {
    SendMessageA(e, EM_LIMITTEXT, kDefaultLimit, 0);
    SetWindowTextA(e, "");
    SendMessageA(e, EM_SETMODIFY, FALSE, 0);
  }
  if (flag) tvsCmdSetPromptText("");
  b.historyIndex = -1;
}

// Only stores the name; it appears when the prompt is next composed, for example by
// tvsCmdSetPromptText.
RK_API void sysCmdSetCommandNameText(const char* text) { rkSjisCopy(bar().commandName, kNameSize, text ? text : ""); }

RK_API int sysCmdGetCommandNameText(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  rkSjisCopy(buffer, static_cast<size_t>(size), bar().commandName);
  return static_cast<int>(std::strlen(buffer));
}

RK_API int sysCmdGetCommandLineText(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  HWND e = editWindow();
  return e ? GetWindowTextA(e, buffer, size) : 0;
}

RK_API void sysCmdSetCommandLineText(const char* text) {
  HWND e = editWindow();
  if (!e) return;
  SetWindowTextA(e, text ? text : "");
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, EM_SETMODIFY, FALSE, 0);
}

RK_API int sysCmdIsCommandLineModified() {
  HWND e = editWindow();
  return e && SendMessageA(e, EM_GETMODIFY, 0, 0) != 0;
}

RK_API uint32_t sysCmdGetCommandLineLimitText() {
  HWND e = editWindow();
  return e ? static_cast<uint32_t>(SendMessageA(e, EM_GETLIMITTEXT, 0, 0)) : kDefaultLimit;
}

RK_API int sysCmdIsCancelButtonEnabled() { return bar().cancelEnabled; }

// The previous flag is returned so that a caller can restore it later.
RK_API int sysCmdEnableCancelButton(int flag) {
  int previous = bar().cancelEnabled ? 1 : 0;
  bar().cancelEnabled = flag != 0;
  if (haveBar()) EnableWindow(bar().cancel, flag ? TRUE : FALSE);
  return previous;
}

RK_API int sysCmdEnableDialogButton(int flag) {
  int previous = bar().dialogEnabled ? 1 : 0;
  bar().dialogEnabled = flag != 0;
  if (haveBar()) EnableWindow(bar().dialog, flag ? TRUE : FALSE);
  return previous;
}

RK_API int sysCmdIsDialogButtonEnabled() { return bar().dialogEnabled; }

// Pushing hides the current controls and starts an empty level; popping destroys the current ones
// and shows those below again. Levels run from 0 to 3, so a push at 3 or a pop at 0 is refused and
// changes nothing.
RK_API int sysCmdChangeSubCommandLevel(int push) {
  CommandBar& b = bar();
  if (push ? b.level >= kLevels - 1 : b.level == 0) return false;
  if (push) {
    Level& l = current();
    for (int s = 0; s < l.count; ++s) ShowWindow(l.slots[s].window, SW_HIDE);
    ++b.level;
    current() = Level{};
    // A cleared level has no reserved width, so the defaults must be set before layout uses them.
    resetLevelValues(current());
  } else {
    Level& l = current();
    if (haveBar()) {
      destroyLevelControls(l);
      if (l.parked) DestroyWindow(l.parked);
    }
    l = Level{};
    --b.level;
    Level& below = current();
    for (int s = 0; s < below.count; ++s) ShowWindow(below.slots[s].window, SW_SHOWNA);
  }
  layout(true);
  return true;
}

// With open set, a list is dropped or, if it was down already, closed, and a button does nothing.
// Otherwise a button is pressed, or a list entry is chosen as if the user had picked it.
RK_API int sysCmdSelectSubCommand(int slot, int item, int open) {
  if (!haveBar() || slot < 0 || slot >= current().count) return 0;
  Slot& s = current().slots[slot];
  if (s.kind == kButtonControl) {
    if (!open) sysKrnlDispatchCommand(nullptr, kMsgSubButton, nullptr, static_cast<WPARAM>(slot), 0);
    return 1;
  }
  if (open) {
    // Read before the lists are closed, because afterwards this one would always look closed.
    bool dropped = SendMessageA(s.window, CB_GETDROPPEDSTATE, 0, 0) != 0;
    sysCmdCloseSubCommandMenus();
    if (!dropped) {
      SendMessageA(s.window, CB_SHOWDROPDOWN, TRUE, 0);
      SetFocus(s.window);
    }
    return 1;
  }
  const int count = static_cast<int>(SendMessageA(s.window, CB_GETCOUNT, 0, 0));
  if (count < 1) return 0;
  if (item < 0) {
    int selected = static_cast<int>(SendMessageA(s.window, CB_GETCURSEL, 0, 0));
    // A negative item means the next entry, wrapping at the end: with 3 entries, selection 2 goes
    // to 0, and no selection (-1) also goes to 0.
    item = selected + 1 >= count ? 0 : selected + 1;
  }
  if (item >= count) return 0;
  chooseItem(slot, item);
  return 1;
}

RK_API int sysCmdGetCommandBarHelpText(UINT id, char* buffer, int size) {
  if (id == kCancelId) return copyString(kStringCancelHelp, buffer, size);
  if (id == kDialogId) return copyString(kStringDialogHelp, buffer, size);
  if (!haveBar() || id < kFirstSlotId) return 0;
  // An id of any entry of a slot leads to that slot, so popup entries of a list share its help
  // text.
  const int slot = static_cast<int>(id - kFirstSlotId) / kSlotStep;
  if (slot >= current().count) return 0;
  return copyString(current().slots[slot].kind == kMenuControl ? kStringSubMenuHelp : kStringSubButtonHelp, buffer,
                    size);
}

RK_API int sysCmdGetCommandBarPopupHelpText(HMENU popup, char* buffer, int size) {
  if (!popup) return 0;
  if (popup == popupMarks().history) return copyString(kStringHistoryHelp, buffer, size);
  if (popupMarks().group) return copyString(kStringGroupHelp, buffer, size);
  return 0;
}

RK_API HMENU sysCmdCreateStandardPopup() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  popupMarks() = PopupMarks{};
  if (appendHistory(menu)) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  for (uint32_t id : {5u, 7u, 8u}) appendCommand(menu, id);
  return menu;
}

// Collects history, group menu, Cancel, Dialog when enabled, and the current level's sub-commands.
// Their ids come back to onCommand with a null control, which makes them act like the controls.
// The caller gets the menu to destroy; nothing here keeps it.
RK_API HMENU sysCmdCreateSubCommandPopup() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  popupMarks() = PopupMarks{};
  bool added = appendHistory(menu);
  // New items go to the end, so the count before the call is the position of the group submenu.
  const int before = GetMenuItemCount(menu);
  if (sysCmdGetGroupMenu(menu) >= 0) {
    popupMarks().group = GetSubMenu(menu, before);
    added = true;
  }
  if (added) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  char text[kNameSize * 2];
  loadString(kStringCancelButton, text, sizeof text);
  AppendMenuA(menu, MF_STRING, kCancelId, text);
  if (bar().dialogEnabled) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    loadString(kStringDialogButton, text, sizeof text);
    AppendMenuA(menu, MF_STRING, kDialogId, text);
  }
  if (!haveBar()) return menu;
  const Level& l = current();
  bool inButtons = false;
  for (int s = 0; s < l.count; ++s) {
    const Slot& slot = l.slots[s];
    std::string prefix = itemPrefix(s + 1);
    if (slot.kind == kButtonControl) {
      // Neighbouring buttons share one separator; a list between them starts a new group.
      if (!inButtons) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      inButtons = true;
      char caption[kLineSize] = "";
      GetWindowTextA(slot.window, caption, sizeof caption);
      std::string item = prefix;
      item.append(caption, rkSjisCutLength(caption, std::strlen(caption), 125));
      AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(slotId(s)), item.c_str());
    } else {
      inButtons = false;
      appendList(menu, slot, slotId(s), prefix);
    }
  }
  return menu;
}

RK_API int sysKrnlIsCommandBarVisible(void) { return bar().shown ? 1 : 0; }

RK_API int sysKrnlShowCommandBar(int flag) { return showBarWindow(bar().window, &bar().shown, flag); }

RK_API int tvsCmdGetPromptText(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  rkSjisCopy(buffer, static_cast<size_t>(size), bar().promptText);
  return static_cast<int>(std::strlen(buffer));
}

// The text is stored even without a bar; a result of 0 means that it was not shown.
RK_API int tvsCmdSetPromptText(const char* text) {
  char* prompt = bar().promptText;
  size_t n = rkSjisCopy(prompt, kNameSize, text ? text : "");
  // A lead byte left without its second byte would take the " > " after it.
  if (n > 0 && rkIsSjisLead(static_cast<unsigned char>(prompt[n - 1])) && !rkSjisIsTrailAt(prompt, n - 1)) {
    prompt[n - 1] = '\0';
  }
  if (!haveBar()) return 0;
  composePrompt();
  return 1;
}

RK_API uint32_t sysCmdSetCommandLineLimitText(uint32_t limit) {
  HWND e = editWindow();
  if (!e) return 0;
  uint32_t previous = sysCmdGetCommandLineLimitText();
  SendMessageA(e, EM_LIMITTEXT, limit, 0);
  return previous;
}

// A request that fits the default width leaves the layout as it is. With cw 8, H 22 and D 16,
// areaWidth(3, 4, 40) is 598, more than 502, so 598 is reserved and the prompt may shrink to 25
// characters instead of 41. tvsCmdResetSubCommand undoes this.
RK_API int sysCmdSetSubCommandArea(int menus, int buttons, int characters) {
  if (!haveBar() || menus < 0 || buttons < 0 || characters < 0) return 0;
  int width = areaWidth(menus, buttons, characters);
  if (width <= defaultReserved()) return width;
  current().reserved = width;
  current().minChars = kMinCharsWide;
  layout(true);
  return 1;
}

// Appends a drop-down list to the current level and gives its slot, or -1. Without a caption the
// slot gets a default name, which serves as its tip and popup title.
RK_API int tvsCmdCreateSubCommandMenu(int width, int lines, const char* caption) {
  if (!haveBar() || width < 0 || lines < 1 || current().count >= kSlots) return -1;
  CommandBar& b = bar();
  Level& l = current();
  char name[kNameSize * 2];
  if (caption)
    rkSjisCopy(name, kNameSize, caption);
  else
    loadString(kStringSubMenuCaption, name, kNameSize);
  const int slot = l.count;
  // One character more than asked, plus the arrow: width 10 with cw 8 and D 16 gives 104. The
  // height below includes the dropped list, as combo boxes expect, with at most 16 lines.
  const int w = (width + 1) * b.cw + b.D;
  const int h = sysKrnlGetBarHeight(std::min(lines, kListLinesMax), 0);
  HWND list = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, l.nextX, b.T,
                              w, h, b.window, reinterpret_cast<HMENU>(static_cast<intptr_t>(slotId(slot))),
                              kernel().instance, nullptr);
  if (!list) return -1;
  sysKrnlSetBarFont(list, 0);
  // Every list has the same own procedure; the subclass adds the digit keys.
  listProc() = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubCommandListProc)));
  return addSlot(list, kMenuControl, name);
}

// Appends a text button and gives its slot, or -1 when there is no bar or caption, the width is
// negative or the ten slots are used.
RK_API int tvsCmdCreateSubCommandButton(int width, const char* caption) {
  if (!haveBar() || width < 0 || !caption || current().count >= kSlots) return -1;
  CommandBar& b = bar();
  Level& l = current();
  const int slot = l.count;
  char text[kNameSize];
  rkSjisCopy(text, sizeof text, caption);
  HWND button = CreateWindowExA(0, "TVornToolButton", text, WS_CHILD | WS_VISIBLE, l.nextX, b.T, (width + 1) * b.cw,
                                b.H, b.window, reinterpret_cast<HMENU>(static_cast<intptr_t>(slotId(slot))),
                                kernel().instance, nullptr);
  if (!button) return -1;
  sysKrnlSetBarFont(button, 0);
  return addSlot(button, kButtonControl, text);
}

RK_API int tvsCmdDestroySubCommand(int slot) { return haveBar() && destroySlot(slot) ? 1 : 0; }

RK_API void tvsCmdResetSubCommand(void) {
  if (!haveBar()) return;
  Level& l = current();
  destroyLevelControls(l);
  // Compared before the values are reset. If the area had been widened, the prompt changes its
  // size and the bar is redrawn at once; otherwise the repaint can wait.
  const bool widened = l.reserved != defaultReserved() || l.minChars != kMinChars;
  resetLevelValues(l);
  layout(widened);
}

RK_API int tvsCmdAddSubCommandMenuString(int slot, const char* text) {
  HWND list = slotWindow(slot, kMenuControl);
  if (!list || !text) return -1;
  LRESULT r = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // CB_ERR and CB_ERRSPACE are different negative values; callers see -1 for both.
  return r < 0 ? -1 : static_cast<int>(r);
}

// Places the text before the entry at index; the combo box takes -1 as the end of the list.
RK_API int tvsCmdInsertSubCommandMenuString(int slot, int index, const char* text) {
  HWND list = slotWindow(slot, kMenuControl);
  if (!list || !text) return -1;
  LRESULT r = SendMessageA(list, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return r < 0 ? -1 : static_cast<int>(r);
}

RK_API int tvsCmdDeleteSubCommandMenuString(int slot, int index) {
  HWND list = slotWindow(slot, kMenuControl);
  if (!list) return -1;
  LRESULT r = SendMessageA(list, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  return r < 0 ? -1 : static_cast<int>(r);
}

RK_API int tvsCmdGetSubCommandMenuString(int slot, int index, char* buffer, int size) {
  HWND list = slotWindow(slot, kMenuControl);
  if (!list || !buffer || size < 1) return -1;
  LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return -1;
  // The whole text is fetched first, one byte longer for the terminating zero, because
  // CB_GETLBTEXT cannot be told the caller's size; only the copy is cut.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  rkSjisCopy(buffer, static_cast<size_t>(size), text.c_str());
  return static_cast<int>(std::strlen(buffer));
}

RK_API int tvsCmdGetSubCommandMenuCount(int slot) {
  HWND list = slotWindow(slot, kMenuControl);
  if (!list) return -1;
  LRESULT r = SendMessageA(list, CB_GETCOUNT, 0, 0);
  return r < 0 ? -1 : static_cast<int>(r);
}

RK_API int tvsCmdGetSubCommandMenuCurrSel(int slot) {
  HWND list = slotWindow(slot, kMenuControl);
  if (!list) return -1;
  LRESULT r = SendMessageA(list, CB_GETCURSEL, 0, 0);
  return r < 0 ? -1 : static_cast<int>(r);
}

RK_API int tvsCmdSetSubCommandMenuCurrSel(int slot, int index) {
  HWND list = slotWindow(slot, kMenuControl);
  if (!list) return 0;
  if (SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0) < 0) return 0;
  // Keeps the entry to return to on a cancel in step with the selection. No message 32 is sent, so
  // the running command is not told of its own change.
  current().slots[slot].remembered = index;
  return 1;
}
