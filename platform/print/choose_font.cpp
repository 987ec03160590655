// The font dialog as a model of the system's: a modal dialog with a face
// box of the installed TrueType faces and a size box, from the caller's
// template (CF_ENABLETEMPLATE) or a plain one of its own, the caller's
// hook seeing every message first. OK gives the face and the size back in
// the caller's LOGFONT and point size; Cancel gives nothing back.
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkResources.h"
#include "print_internal.h"

namespace rk::print {

namespace {

// Listed in ascending order because fillBoxes adds them as they stand. The plain template's size
// box has no CBS_SORT, so 8 stays ahead of 10 instead of being sorted as text.
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// What DWLP_USER points to while the dialog runs. ChooseFontA owns it on its stack, and choice is
// the caller's own structure, so accept writes straight into that.
struct FontDialog {
  CHOOSEFONTA* choice;
};

FontDialog* stateOf(HWND dialog) { return reinterpret_cast<FontDialog*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// Enumeration callback; lParam carries the face box's window handle. A search from -1 covers the
// whole list, and a negative answer means the name is not there yet, so a family reported twice is
// listed once. Returning 1 keeps the enumeration going.
int addFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM combo) {
  HWND box = reinterpret_cast<HWND>(combo);
  if (SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(font->lfFaceName)) < 0)
    SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
  return 1;
}

// Vertical dots per inch of the caller's DC, or of the screen when there is none. Only a DC
// fetched here is released; the caller's stays untouched. A zero or negative answer becomes 96, so
// startSize never divides by zero.
int deviceDpi(const CHOOSEFONTA& c) {
  HDC dc = c.hDC ? c.hDC : GetDC(nullptr);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  if (!c.hDC) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

// The size the dialog starts with, in points.
int startSize(const CHOOSEFONTA& c) {
  // Only a negative lfHeight is a character height that converts directly to points: -16 at 96 dpi
  // gives 16 * 72 / 96 = 12. A zero or positive height falls through to iPointSize.
  if ((c.Flags & CF_INITTOLOGFONTSTRUCT) && c.lpLogFont && c.lpLogFont->lfHeight < 0)
    return MulDiv(-c.lpLogFont->lfHeight, 72, deviceDpi(c));
  // iPointSize counts tenths of a point, so 120 starts the dialog at 12 and 105 is cut to 10.
  // Without a size the dialog starts at 10.
  return c.iPointSize > 0 ? c.iPointSize / 10 : 10;
}

// Used both for filling the list and for judging typed text, so the two agree. The caller's limits
// are inclusive and count only with CF_LIMITSIZE.
bool sizeAllowed(const CHOOSEFONTA& c, int size) {
  if (size < 1 || size > 1638) return false;
  return !(c.Flags & CF_LIMITSIZE) || (size >= c.nSizeMin && size <= c.nSizeMax);
}

// Runs once, from WM_INITDIALOG. The initial face is set as plain text and need not be in the
// list; accept checks it later if the caller demands an installed face.
void fillBoxes(HWND dialog, const CHOOSEFONTA& c) {
  HWND faces = GetDlgItem(dialog, CF_FACE_COMBO);
  HDC dc = c.hDC ? c.hDC : GetDC(nullptr);
  EnumFontFamiliesA(dc, nullptr, addFace, reinterpret_cast<LPARAM>(faces));
  if (!c.hDC) ReleaseDC(nullptr, dc);
  if ((c.Flags & CF_INITTOLOGFONTSTRUCT) && c.lpLogFont) SetDlgItemTextA(dialog, CF_FACE_COMBO, c.lpLogFont->lfFaceName);
  HWND sizes = GetDlgItem(dialog, CF_SIZE_COMBO);
  for (int s : kStandardSizes) {
    // With limits of 12 to 20 the list holds 12, 14, 16, 18 and 20. The temporary string lives
    // until SendMessageA has returned.
    if (sizeAllowed(c, s)) SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(s).c_str()));
  }
  SetDlgItemTextA(dialog, CF_SIZE_COMBO, std::to_string(startSize(c)).c_str());
  if (!(c.Flags & CF_SHOWHELP)) ShowWindow(GetDlgItem(dialog, CF_HELP_BUTTON), SW_HIDE);
}

// OK: the face must be installed with CF_FORCEFONTEXIST, the size allowed.
bool accept(HWND dialog, CHOOSEFONTA& c) {
  // GetDlgItemTextA cuts the text to the buffer, so a face is at most LF_FACESIZE - 1 bytes and
  // always fits lfFaceName with its terminator.
  char face[LF_FACESIZE] = "";
  char sizeText[16] = "";
  GetDlgItemTextA(dialog, CF_FACE_COMBO, face, sizeof face);
  GetDlgItemTextA(dialog, CF_SIZE_COMBO, sizeText, sizeof sizeText);
  char* end = nullptr;
  long size = std::strtol(sizeText, &end, 10);
  HWND faces = GetDlgItem(dialog, CF_FACE_COMBO);
  bool known = SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face)) >= 0;
  // An empty face is refused whatever the flags say. Every check comes before the first write, so
  // a refused OK leaves the caller's structure as it was.
  if (!*face || ((c.Flags & CF_FORCEFONTEXIST) && !known)) return false;
  // The whole text must be a number: "12pt" stops at the p and is refused, and an empty box leaves
  // end at the start.
  if (end == sizeText || *end != '\0' || !sizeAllowed(c, static_cast<int>(size))) return false;
  if (c.lpLogFont) {
    // Clearing the whole field first supplies the terminator and leaves no tail of a longer
    // earlier name.
    std::memset(c.lpLogFont->lfFaceName, 0, LF_FACESIZE);
    std::memcpy(c.lpLogFont->lfFaceName, face, strnlen(face, LF_FACESIZE - 1));
    // The inverse of startSize: 12 points at 96 dpi is stored as -16. The minus sign marks a
    // character height, which is what startSize looks for when the same LOGFONT comes back.
    c.lpLogFont->lfHeight = -MulDiv(static_cast<int>(size), deviceDpi(c), 72);
    // A width of zero lets the font mapper choose the width that suits the new height; a width
    // kept from the former size would distort the face.
    c.lpLogFont->lfWidth = 0;
  }
  c.iPointSize = static_cast<int>(size * 10);
  return true;
}

// TRUE means the message was dealt with, FALSE leaves it to the dialog manager. The hook can
// swallow any message after WM_INITDIALOG, OK and Cancel included, by answering nonzero.
INT_PTR fontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<FontDialog*>(lParam);
    // Stored before the boxes are filled, so a message arriving meanwhile already finds its state.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    fillBoxes(dialog, *state->choice);
    CHOOSEFONTA& c = *state->choice;
    // Here the hook runs after the boxes are filled, so it can change what they show. It receives
    // the CHOOSEFONTA as lParam instead of the internal state, and its answer is ignored.
    if ((c.Flags & CF_ENABLEHOOK) && c.lpfnHook) c.lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(&c));
    return TRUE;
  }
  FontDialog* state = stateOf(dialog);
  // Windows sends some messages, WM_SETFONT for one, before WM_INITDIALOG; no state is stored
  // then, and the hook is not called.
  if (!state) return FALSE;
  CHOOSEFONTA& c = *state->choice;
  if ((c.Flags & CF_ENABLEHOOK) && c.lpfnHook && c.lpfnHook(dialog, message, wParam, lParam)) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      // When accept refuses, the dialog simply stays open for another try.
      if (accept(dialog, c)) EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
  }
}

// The control identifiers are those fillBoxes and accept look up, so a caller's template must use
// them too. The height of 80 given to each combo box includes its dropped list.
std::vector<uint8_t> plainTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 220, 120, "Font");
  t.control("ComboBox", "", CF_FACE_COMBO, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 8, 8, 120, 80);
  t.control("ComboBox", "", CF_STYLE_COMBO, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 8, 28, 120, 80);
  t.control("ComboBox", "", CF_SIZE_COMBO, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 136, 8, 36, 80);
  t.control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 178, 8, 36, 14);
  t.control("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 178, 26, 36, 14);
  t.control("Button", "Help", CF_HELP_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 178, 44, 36, 14);
  return t.bytes();
}

}  // namespace

}  // namespace rk::print

using namespace rk::print;

RK_PLAT_API BOOL ChooseFontA(CHOOSEFONTA* choice) {
  // The size must match exactly; a structure of another layout is refused before any other field
  // is read.
  if (!choice || choice->lStructSize != sizeof(CHOOSEFONTA)) return FALSE;
  // May live on the stack because both dialog calls are modal and return only after the dialog has
  // ended.
  FontDialog state{choice};
  LPARAM param = reinterpret_cast<LPARAM>(&state);
  INT_PTR result;
  if ((choice->Flags & CF_ENABLETEMPLATE) && choice->lpTemplateName) {
    result = DialogBoxParamA(choice->hInstance, choice->lpTemplateName, choice->hwndOwner, fontDialogProc, param);
  } else {
    // The bytes must outlive the call below, which reads the template from them.
    std::vector<uint8_t> bytes = plainTemplate();
    result = DialogBoxIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), choice->hwndOwner,
                                     fontDialogProc, param);
  }
  // A dialog that could not be created gives a result other than IDOK, so the caller sees the same
  // FALSE as for Cancel.
  return result == IDOK ? TRUE : FALSE;
}
