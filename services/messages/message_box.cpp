// The system's message box: a catalogue caption and a message (catalogue
// text or ready text) in a box of its own making, chosen by the style word.
// The box breaks its text, grows to it, centres itself on its owner and
// offers help (its button and F1); its answer comes from the platform's
// message-box sink, which answers for the user. Owns the process-wide box
// state: the caption and message buffers, the icon, the F1 hook and the
// unattended switch. Boxes do not nest.
#include <cstring>

#include "RkPlatform.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "box_templates.h"
#include "catalogue.h"
#include "line_break.h"

namespace msg {

namespace {

constexpr size_t kBoxBufferSize = 520;  // caption, message and broken text

struct BoxState {
  char caption[kBoxBufferSize];
  char message[kBoxBufferSize];
  char broken[kBoxBufferSize];
  UINT iconId;
  HICON icon;
  HHOOK hook;
  HWND owner;
  bool pushed;   // the box is on the kernel's dialog stack
  bool ended;    // a button ended the box
  int endCode;
  uint8_t unattended;
};

BoxState& box() {
  static BoxState state{};
  return state;
}

// ---------------------------------------------------------------- F1 help
bool keyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool isPlainF1(const MSG* m) {
  return m->message == WM_KEYDOWN && m->wParam == VK_F1 && (m->lParam & 0xFFFF) <= 1 && !keyDown(VK_MENU) &&
         !keyDown(VK_CONTROL) && !keyDown(VK_SHIFT);
}

LRESULT f1Hook(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && m && isPlainF1(m)) {
    tvsHelpCallCommand(nullptr);
    return 1;
  }
  return CallNextHookEx(box().hook, code, wParam, lParam);
}

void installHook() {
  if (!box().hook) box().hook = SetWindowsHookExA(WH_MSGFILTER, f1Hook, moduleInstance(), GetCurrentThreadId());
}

void removeHook() {
  if (box().hook) UnhookWindowsHookEx(box().hook);
  box().hook = nullptr;
}

// ---------------------------------------------------------------- layout
RECT childRect(HWND dialog, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void moveChild(HWND dialog, HWND child, int dx, int dy, int dw, int dh) {
  RECT r = childRect(dialog, child);
  SetWindowPos(child, nullptr, r.left + dx, r.top + dy, r.right - r.left + dw, r.bottom - r.top + dh,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

BrokenText breakMessage(HWND dialog) {
  HDC dc = GetDC(dialog);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  BrokenText broken = breakLines(box().message, dc, box().broken, sizeof box().broken);
  if (old) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return broken;
}

// The owner's window rectangle, the desktop's when it is minimised or absent.
RECT referenceRect(HWND owner) {
  RECT r{};
  if (!owner || !IsWindow(owner) || IsIconic(owner)) owner = GetDesktopWindow();
  GetWindowRect(owner, &r);
  return r;
}

// Loads the system icon, or hides the icon control and lets the text
// control begin at its left edge.
void placeIcon(HWND dialog) {
  HWND icon = GetDlgItem(dialog, kBoxIconId);
  HWND text = GetDlgItem(dialog, kBoxTextId);
  box().icon = box().iconId ? LoadIconA(nullptr, MAKEINTRESOURCEA(box().iconId)) : nullptr;
  if (box().icon || !icon) return;
  ShowWindow(icon, SW_HIDE);
  if (text) moveChild(dialog, text, childRect(dialog, icon).left - childRect(dialog, text).left, 0, 0, 0);
}

// Grows the text control, the box and the buttons' places to the text; the
// icon moves down by half the growth, beside the middle of a tall text.
void growToText(HWND dialog, const BrokenText& broken) {
  HWND text = GetDlgItem(dialog, kBoxTextId);
  if (!text) return;
  RECT t = childRect(dialog, text);
  int dw = broken.width > t.right - t.left ? broken.width - (t.right - t.left) : 0;
  int dh = broken.height > t.bottom - t.top ? broken.height - (t.bottom - t.top) : 0;
  moveChild(dialog, text, 0, 0, dw, dh);
  for (int id = kBoxFirstAnswer; id <= kBoxHelpId; ++id) {
    if (HWND button = GetDlgItem(dialog, id)) moveChild(dialog, button, dw / 2, dh, 0, 0);
  }
  HWND icon = GetDlgItem(dialog, kBoxIconId);
  if (icon && box().icon && dh > 0) moveChild(dialog, icon, 0, dh / 2, 0, 0);
  RECT b{};
  GetWindowRect(dialog, &b);
  SetWindowPos(dialog, nullptr, 0, 0, b.right - b.left + dw, b.bottom - b.top + dh,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void centreOnOwner(HWND dialog) {
  RECT ref = referenceRect(box().owner);
  RECT b{};
  GetWindowRect(dialog, &b);
  int width = b.right - b.left;
  int height = b.bottom - b.top;
  int left = ref.left + (ref.right - ref.left) / 2 - width / 2;
  int top = ref.top + (ref.bottom - ref.top) / 2 - height / 2;
  SetWindowPos(dialog, nullptr, left < 0 ? 0 : left, top < 0 ? 0 : top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void initBox(HWND dialog) {
  installHook();
  BrokenText broken = breakMessage(dialog);
  placeIcon(dialog);
  growToText(dialog, broken);
  centreOnOwner(dialog);
  SetWindowTextA(dialog, box().caption);
  SetDlgItemTextA(dialog, kBoxTextId, box().broken);
  box().pushed = sysDlgPushWindowHandle(dialog) != 0;
}

// ---------------------------------------------------------------- the dialog
void endBox(HWND dialog, int id) {
  removeHook();
  box().ended = true;
  box().endCode = id;
  EndDialog(dialog, id);
}

INT_PTR onCommand(HWND dialog, int id) {
  if (id >= kBoxFirstAnswer && id <= kBoxLastAnswer) {
    endBox(dialog, id);
    return TRUE;
  }
  if (id == kBoxHelpId) {
    tvsHelpCallCommand(nullptr);
    return TRUE;
  }
  return FALSE;
}

INT_PTR boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: initBox(dialog); return TRUE;
    case WM_COMMAND: return onCommand(dialog, LOWORD(wParam));
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || static_cast<int>(item->CtlID) != kBoxIconId || !box().icon) return FALSE;
      DrawIcon(item->hDC, item->rcItem.left, item->rcItem.top, box().icon);
      return TRUE;
    }
    case WM_DESTROY:
      if (box().pushed) sysDlgPopWindowHandle();
      box().pushed = false;
      return FALSE;
    default: return FALSE;
  }
}

// Presses the sink's answer on the box as the user would; an answer that
// does not end it closes the box, which counts as Cancel.
void deliverAnswer(HWND dialog, int answer) {
  if (!IsWindow(dialog) || box().ended) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, answer)));
  if (IsWindow(dialog) && !box().ended) SendMessageA(dialog, WM_CLOSE, 0, 0);
}

// Runs the box modally over its owner; its end code, 0 when it could not
// be shown.
int runBox(uint16_t style) {
  BoxChoice choice = boxChoiceOf(style);
  BoxState& s = box();
  s.owner = sysDlgGetParentWindow();
  s.iconId = choice.iconId;
  s.ended = false;
  s.endCode = 0;
  HWND dialog = CreateDialogParamA(moduleInstance(), MAKEINTRESOURCEA(choice.templateId), s.owner, boxProc,
                                   reinterpret_cast<LPARAM>(s.owner));
  if (!dialog) {
    removeHook();
    return 0;
  }
  bool ownerWasEnabled = s.owner && IsWindowEnabled(s.owner);
  if (ownerWasEnabled) EnableWindow(s.owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  int answer = MessageBoxA(s.owner, s.broken, s.caption, choice.sinkButtons | choice.iconBits | MB_DEFBUTTON1);
  deliverAnswer(dialog, answer);
  removeHook();
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (ownerWasEnabled) EnableWindow(s.owner, TRUE);
  int result = s.ended ? s.endCode : 0;
  return result >= kBoxFirstAnswer && result <= kBoxLastAnswer ? result : 0;
}

// The answer of an unattended box, by the style's low bits.
int unattendedAnswer(uint16_t style) {
  if (style & 0x1) return IDOK;
  if (style & 0x2) return IDABORT;
  if (style & 0x4) return IDCANCEL;
  return 0;
}

bool loadCaption(uint16_t captionId) {
  return loadCatalogueText(captionId, box().caption, sizeof box().caption) > 0;
}

}  // namespace

}  // namespace msg

using msg::box;

RK_API int sysMsgIdBoxGetAnswer(uint16_t messageId, uint16_t captionId, uint16_t style) {
  if (box().unattended) return msg::unattendedAnswer(style);
  if (!msg::loadCaption(captionId)) return 0;
  if (msg::loadCatalogueText(messageId, box().message, sizeof box().message) <= 0) return 0;
  return msg::runBox(style);
}

RK_API int tvsMsgStringBoxGetAnswer(const char* text, uint16_t captionId, uint16_t style, uint16_t) {
  if (box().unattended) return msg::unattendedAnswer(style);
  if (!msg::loadCaption(captionId)) return 0;
  if (!text || !*text) return 0;
  rkSjisCopy(box().message, sizeof box().message, text);  // a longer text is cut at a character
  return msg::runBox(style);
}

RK_API int sysMsgSetDiapNoDialog(uint8_t on) {
  box().unattended = on;
  return on;
}
