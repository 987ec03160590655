// The text-entry dialog: a one-line box laid exactly over an edit control
// (the command line, a coordinate field, a dialog edit) so that a long text
// is typed comfortably, in the bar font for the command bar; and the copy
// of a dialog template with another font that the bar-font box runs from.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RkSys32.h"
#include "bar_font.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "system_objects.h"
#include "text_entry.h"

namespace krnl {

namespace {

// Lets a text too long for its edit be typed in a box laid over it. runTextEntryOverEdit measures
// the text and copies it to a buffer; dlgRunTextEntry stores the caller's arguments in the single
// static Request and runs the dialog, whose procedure reads them back to build, place and close
// the box. Because that Request is shared, one box can run at a time. For the bar font,
// dlgLoadTemplateWithFont first rebuilds the template with another face, reading the resource
// through the bounded Bytes reader.
constexpr int kEntryEditId = 110;
constexpr size_t kFontCopyReserve = 66;

struct Request {
  HWND edit = nullptr;
  // The caller owns the buffer and must keep it until the modal box returns; it supplies the first
  // text and is overwritten only on OK.
  char* buffer = nullptr;
  int size = 0;
  int start = 0;
  int end = 0;
  uint32_t limit = 0;
  bool barFont = false;
  // Remembers whether the window handle was pushed, so that WM_DESTROY pops exactly what this box
  // put there.
  bool pushed = false;
  bool running = false;
};

Request& request() {
  static Request r;
  return r;
}

// The base units of the bar font (with the flag and a bar font) or the
// dialog base units.
void baseUnits(bool useBarFont, int* x, int* y) {
  *x = systemObjects().baseUnitX;
  *y = systemObjects().baseUnitY;
  HFONT font = useBarFont ? barFont() : nullptr;
  if (!font) return;
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm;
  if (GetTextMetricsA(dc, &tm) && tm.tmAveCharWidth > 0 && tm.tmHeight > 0) {
    *x = tm.tmAveCharWidth;
    *y = tm.tmHeight;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

// The upper bound is applied before the zero bound, so a box larger than the screen starts at 0.
// On a screen 1920 wide, a box 600 wide asked for at 1500 moves to 1320.
void moveInsideScreen(int* x, int* y, int width, int height) {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  *x = std::max(std::min(*x, screenWidth - width), 0);
  *y = std::max(std::min(*y, screenHeight - height), 0);
}

// Builds the edit by hand, sizes it and then places the box; a failed push or creation ends with
// 0, which dlgRunTextEntry reports as not confirmed. FALSE is returned because the focus is
// already on the new edit.
INT_PTR onInit(HWND dialog) {
  Request& r = request();
  r.pushed = sysDlgPushWindowHandle(dialog) != 0;
  if (!r.pushed) {
    EndDialog(dialog, 0);
    return FALSE;
  }
  bool useBarFont = r.barFont && barFont();
  int bx, by;
  baseUnits(useBarFont, &bx, &by);
  // Dialog units are quarters of the horizontal base unit and eighths of the vertical one. With
  // units of 8 and 16 the margins are 8 and 8, and the edit is 480 wide and 24 high.
  int left = MulDiv(4, bx, 4), top = MulDiv(4, by, 8);
  // The length is bounded by the buffer size, so a buffer without a terminator is not read past
  // its end.
  std::string text(r.buffer, strnlen(r.buffer, static_cast<size_t>(r.size)));
  HWND edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                              left, top, MulDiv(240, bx, 4), MulDiv(12, by, 8), dialog,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kEntryEditId)), kernel().instance, nullptr);
  if (!edit) {
    EndDialog(dialog, 0);
    return FALSE;
  }
  if (useBarFont) SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(barFont()), FALSE);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(r.start), r.end);
  SendMessageA(edit, EM_LIMITTEXT, r.limit, 0);

  RECT box, target;
  GetWindowRect(dialog, &box);
  GetWindowRect(r.edit, &target);
  int width = box.right - box.left, height = box.bottom - box.top;
  HWND bar = GetParent(r.edit);
  if (useBarFont && bar) {
    RECT barRect;
    GetWindowRect(bar, &barRect);
    // In the bar font the box stretches to the right end of the bar: with the bar ending at 800,
    // the target starting at 200 and a margin of 8, it is 608 wide.
    width = std::max(barRect.right - target.left + left, 1);
    SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(dialog, &client);
    MoveWindow(edit, left, top, std::max(client.right - 2 * left, 1), std::max(client.bottom - 2 * top, 1), FALSE);
  }
  // The box's edit starts where the target edit starts; the box is centred
  // on the target vertically.
  POINT inner{left, top};
  ClientToScreen(dialog, &inner);
  // The difference is the box's frame plus its margin. If the box is at 100 and its edit at 111, a
  // target at 200 puts the box at 189, so the two edits line up. The earlier resize kept the
  // position, so box.left still holds.
  int x = target.left - (inner.x - box.left);
  int y = target.top + ((target.bottom - target.top) - height) / 2;
  moveInsideScreen(&x, &y, width, height);
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return FALSE;
}

INT_PTR textEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  Request& r = request();
  switch (message) {
    case WM_INITDIALOG: return onInit(dialog);
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        GetDlgItemTextA(dialog, kEntryEditId, r.buffer, r.size);
        EndDialog(dialog, 1);
      } else if (LOWORD(wParam) == IDCANCEL) {
        // Cancel ends with 2 and leaves the buffer untouched; dlgRunTextEntry counts only 1 as
        // confirmed.
        EndDialog(dialog, 2);
      }
      return TRUE;
    case WM_DESTROY:
      if (r.pushed) sysDlgPopWindowHandle();
      r.pushed = false;
      return FALSE;
    default: return FALSE;
  }
}

// ---------------------------------------------------------------- the template copy

class Bytes {
 public:
  // Keeps a pointer to the caller's bytes without owning them. Reads are little-endian and fail,
  // without moving, at the end of the data.
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool u16(uint16_t* v) {
    if (at_ + 2 > size_) return false;
    *v = static_cast<uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool skip(size_t n) {
    // Compared by subtraction, which cannot wrap because at_ never passes size_; adding n to at_
    // could overflow.
    if (n > size_ - at_) return false;
    at_ += n;
    return true;
  }
  // A name or ordinal field: empty, 0xFFFF and an ordinal, or a UTF-16
  // string with its terminator.
  bool nameField() {
    uint16_t first;
    if (!u16(&first)) return false;
    if (first == 0) return true;
    if (first == 0xFFFF) return skip(2);
    return text();
  }
  bool text() {
    for (;;) {
      uint16_t c;
      if (!u16(&c)) return false;
      if (c == 0) return true;
    }
  }
  size_t at() const { return at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

constexpr size_t kHeaderSize = 18;  // style, extended style, count, x, y, cx, cy

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

}  // namespace krnl

using namespace krnl;

// Copies a plain dialog template with its font field replaced, or kept when face is null. The
// result is an unlocked, movable global block that the caller must free with GlobalFree; null is
// returned for a missing, extended or cut-off template.
RK_API HGLOBAL dlgLoadTemplateWithFont(HMODULE module, uint32_t id, const char* face, int points) {
  if (id == 0) return nullptr;
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_DIALOG);
  if (!resource) return nullptr;
  DWORD size = SizeofResource(module, resource);
  HGLOBAL loaded = LoadResource(module, resource);
  const auto* source = static_cast<const uint8_t*>(LockResource(loaded));
  if (!source || size < kHeaderSize) return nullptr;
  if (source[0] == 1 && source[1] == 0 && source[2] == 0xFF && source[3] == 0xFF) return nullptr;  // extended
  uint32_t style = source[0] | (source[1] << 8) | (source[2] << 16) | (static_cast<uint32_t>(source[3]) << 24);
  Bytes in(source, size);
  in.skip(kHeaderSize);
  if (!in.nameField() || !in.nameField() || !in.text()) return nullptr;  // menu, class, title
  size_t namesEnd = in.at();
  size_t fontStart = namesEnd;
  if (style & DS_SETFONT) {
    uint16_t ignored;
    if (!in.u16(&ignored) || !in.text()) return nullptr;
  }
  size_t fontEnd = in.at();
  // The control items start on a multiple of four: a font field ending at 45 is followed by items
  // at 48. The copy is padded in the same way, so the items keep their alignment.
  size_t rest = (fontEnd + 3) & ~static_cast<size_t>(3);
  if (rest > size) rest = size;

  std::vector<uint8_t> out(source, source + namesEnd);
  bool withFont = face != nullptr || (style & DS_SETFONT);
  // The style bit and the font field must go together, since a reader of the template looks for
  // the field only when DS_SETFONT is set.
  uint32_t newStyle = withFont ? style | DS_SETFONT : style;
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(newStyle >> (8 * i));
  if (face) {
    put16(out, static_cast<uint16_t>(points));
    // The face name is taken as code page 932 (Japanese Shift-JIS). The length -1 makes the count
    // include the terminator, which the template needs.
    int n = MultiByteToWideChar(932, 0, face, -1, nullptr, 0);
    if (n <= 0) return nullptr;
    std::vector<uint16_t> wide(static_cast<size_t>(n));
    MultiByteToWideChar(932, 0, face, -1, wide.data(), n);
    for (uint16_t c : wide) put16(out, c);  // ends with the terminator
  } else {
    out.insert(out.end(), source + fontStart, source + fontEnd);
  }
  while (out.size() % 4) out.push_back(0);
  out.insert(out.end(), source + rest, source + size);
  size_t capacity = static_cast<size_t>(size) + kFontCopyReserve;
  if (out.size() > capacity) return nullptr;  // the face does not fit
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, capacity);
  if (!copy) return nullptr;
  void* target = GlobalLock(copy);
  if (!target) {
    GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(target, out.data(), out.size());
  GlobalUnlock(copy);
  return copy;
}

RK_API int dlgRunTextEntry(HWND edit, char* buffer, int size, int start, int end, uint32_t limit, int barFontFlag) {
  Request& r = request();
  // A second call while a box is running is turned away before the shared request is reset, as it
  // would otherwise overwrite the arguments of the first.
  if (!edit || !buffer || size < 1 || r.running) return 0;
  r = Request();
  r.edit = edit;
  r.buffer = buffer;
  r.size = size;
  r.start = start;
  r.end = end;
  r.limit = limit;
  r.barFont = barFontFlag != 0;
  r.running = true;
  HWND owner = sysDlgGetParentWindow();
  INT_PTR result = 0;
  if (r.barFont && barFont()) {
    HGLOBAL copy = dlgLoadTemplateWithFont(kernel().instance, kDialogTextEntry, barFontFace(), barFontPoints());
    void* locked = copy ? GlobalLock(copy) : nullptr;
    // The block must stay locked while the dialog is made from it; if the copy or the lock failed,
    // no box runs and the answer is 0.
    if (locked) {
      result = DialogBoxIndirectParamA(kernel().instance, static_cast<const DLGTEMPLATE*>(locked), owner,
                                       textEntryProc, 0);
      GlobalUnlock(copy);
    }
    if (copy) GlobalFree(copy);
  } else {
    result = DialogBoxParamA(kernel().instance, MAKEINTRESOURCEA(kDialogTextEntry), owner, textEntryProc, 0);
  }
  r.running = false;
  // Everything but OK becomes 0: Cancel, a failed start-up and the -1 of a dialog that could not
  // be created.
  return result == 1 ? 1 : 0;
}

namespace krnl {

bool textEntryWanted(HWND edit) {
  if (!kernel().settings.extentInput || !IsWindow(edit)) return false;
  if (GetWindowLongPtrA(edit, GWL_STYLE) & ES_MULTILINE) return false;
  if (!SendMessageA(edit, EM_GETMODIFY, 0, 0)) return false;
  MSG msg;
  // Looks for waiting keystrokes without removing them. While some are queued the box is not
  // wanted yet, so it does not open in the middle of fast typing; the next update asks again.
  return PeekMessageA(&msg, edit, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) == 0;
}

// Returns -1 when no box was needed, 1 when confirmed and 0 otherwise. The size counts the
// terminator, so at most size - 1 characters are taken from the edit.
int runTextEntryOverEdit(HWND edit, int margin, int size, uint32_t limit, bool useBarFont) {
  if (size < 1) return -1;
  std::string text(static_cast<size_t>(size), '\0');
  int n = std::max(GetWindowTextA(edit, text.data(), size), 0);
  text.resize(static_cast<size_t>(n));
  RECT client;
  GetClientRect(edit, &client);
  uint32_t extent = sysKrnlGetBarTextExtent(edit, text.c_str(), n);
  // The text must leave the margin free: in a client area 200 wide with margin 8, a width of 192
  // still fits and 193 opens the box.
  if (static_cast<int>(LOWORD(extent)) <= client.right - margin) return -1;
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::vector<char> buffer(static_cast<size_t>(size), '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  int confirmed = dlgRunTextEntry(edit, buffer.data(), size, static_cast<int>(start), static_cast<int>(end), limit,
                                  useBarFont ? 1 : 0);
  // The edit may have been destroyed while the box ran, and then nothing is written back.
  if (!IsWindow(edit)) return confirmed;
  SetWindowTextA(edit, confirmed ? buffer.data() : "");
  SendMessageA(edit, EM_SETSEL, 0, -1);
  // Marks the new text as changed, so that the dialog's idle validation does not skip it.
  SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
  return confirmed;
}

}  // namespace krnl
