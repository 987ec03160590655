// The output-format dialog of the worksheet exchange (1002): the parameter
// format with its four content check boxes or the property-form format
// with its form, which the form view (1003) lists field by field. And the
// fields of a property form as the exchange writes them.
#include <cstring>
#include <string>
#include <vector>

#include "RkEnti32/property.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "dde_dialogs.h"
#include "dde_state.h"

namespace dde {

namespace {

// The dialog works on a copy of the caller's DdeFormat: startFormat keeps its address in the
// window's user data and fills the controls from it, and storeFormat writes the controls back on
// OK. In between, a change of format kind, of a content box that counts or of the form runs
// evaluateOk, which enables or disables OK. The copy reaches the caller only when the dialog ends
// with IDOK. The form view takes another path: showForm has ddeLoadFormFields split a form's
// record into fields and passes them to formViewProc.
constexpr uint16_t kCaption = 10001;
constexpr uint16_t kWarnStyle = MB_ICONEXCLAMATION;  // 0x30

// The position in this array is the bit number in DdeFormat::content, for reading and storing
// alike, so a new order would change what a stored content means.
constexpr int kContentBoxes[] = {kIdNames, kIdCommon, kIdKind, kIdProperties};  // content bits 0 to 3
constexpr int kParameterControls[] = {kIdNames, kIdCommon, kIdKind, kIdProperties};
constexpr int kFormControls[] = {kIdFormLabel, kIdFormName, kIdShowForm};

// The n-th of the tab-separated items of `list` (commas already tabs), cut
// to `size` bytes with its zero.
void nthItem(const std::string& list, int n, char* out, size_t size) {
  // Each pass moves `from` behind the next tab. For "A\tB\tC" and n = 1 it goes from 0 to 2, the
  // next tab is at 3, and the item is "B".
  size_t from = 0;
  for (int i = 0; i < n && from != std::string::npos; ++i) {
    from = list.find('\t', from);
    if (from != std::string::npos) ++from;
  }
  // A list with too few items gives an empty string, not an error.
  if (from == std::string::npos) {
    out[0] = 0;
    return;
  }
  size_t to = list.find('\t', from);
  std::string item = list.substr(from, to == std::string::npos ? std::string::npos : to - from);
  rkSjisCopy(out, size, item.c_str());
}

std::string commasToTabs(const char* text, size_t size) {
  // strnlen stops at the end of the field even when its text fills it without a zero.
  std::string out(text, strnlen(text, size));
  // Going byte by byte cannot damage a double-byte character: the comma is 0x2C, and Shift-JIS
  // trail bytes start at 0x40.
  for (char& c : out) {
    if (c == ',') c = '\t';
  }
  return out;
}

bool formsFile(char* file, int size) { return sysPropGetPropFormFile(file, size) != 0; }

// ---------------------------------------------------------------- the form view

INT_PTR formViewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Pushed here and popped in WM_DESTROY; the two must stay paired.
      sysDlgPushWindowHandle(dialog);
      const auto* fields = reinterpret_cast<const std::vector<DdeFormField>*>(lParam);
      // Tab stops count in quarters of the average character width, so 64 puts the titles about 16
      // characters in. The list box obeys them only because its template sets LBS_USETABSTOPS.
      int stop = 64;
      SendDlgItemMessageA(dialog, kIdFieldList, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
      for (const DdeFormField& f : *fields) {
        std::string line = std::string(f.name) + "\t" + f.title;
        SendDlgItemMessageA(dialog, kIdFieldList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      }
      sysDlgMoveToCenter(dialog, 0);
      return TRUE;
    }
    case WM_COMMAND:
      // The view has no cancel button, but Esc and the close box arrive as IDCANCEL.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      sysDlgPopWindowHandle();
      return FALSE;
    default:
      return FALSE;
  }
}

// ---------------------------------------------------------------- the format dialog

DdeFormat* edited(HWND dialog) { return reinterpret_cast<DdeFormat*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

bool propertyFormChosen(HWND dialog) { return IsDlgButtonChecked(dialog, kIdPropertyFormat) == BST_CHECKED; }

// OK only when there is something to write: a content besides the names,
// or a form.
void evaluateOk(HWND dialog) {
  bool ok;
  if (propertyFormChosen(dialog)) {
    ok = SendDlgItemMessageA(dialog, kIdFormName, CB_GETCOUNT, 0, 0) > 0 &&
         SendDlgItemMessageA(dialog, kIdFormName, CB_GETCURSEL, 0, 0) != CB_ERR;
  } else {
    ok = IsDlgButtonChecked(dialog, kIdCommon) == BST_CHECKED || IsDlgButtonChecked(dialog, kIdKind) == BST_CHECKED ||
         IsDlgButtonChecked(dialog, kIdProperties) == BST_CHECKED;
  }
  EnableWindow(GetDlgItem(dialog, IDOK), ok ? TRUE : FALSE);
}

// Both groups of controls lie in the same area of the dialog, so one must be hidden whenever the
// other is shown. The condition for OK depends on the kind too, hence the evaluation at the end.
void showKind(HWND dialog) {
  bool form = propertyFormChosen(dialog);
  for (int id : kParameterControls) ShowWindow(GetDlgItem(dialog, id), form ? SW_HIDE : SW_SHOW);
  for (int id : kFormControls) ShowWindow(GetDlgItem(dialog, id), form ? SW_SHOW : SW_HIDE);
  evaluateOk(dialog);
}

void fillFormNames(HWND dialog, const char* selected) {
  char file[kPathSize] = "";
  // Without a form file the list stays empty, and evaluateOk keeps OK disabled for the property
  // form.
  if (!formsFile(file, sizeof file)) return;
  std::vector<char> names(kRkFormNamesBufferSize, 0);
  sysPropReadEnumFormNames(names.data(), static_cast<uint16_t>(names.size() - 1), file);
  for (const char* p = names.data(); *p && p < names.data() + names.size(); p += std::strlen(p) + 1) {
    SendDlgItemMessageA(dialog, kIdFormName, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
  }
  if (SendDlgItemMessageA(dialog, kIdFormName, CB_GETCOUNT, 0, 0) <= 0) return;
  // The search from -1 covers the whole list and ignores case. If the stored name is gone, the
  // first form is selected, so a filled list has a selection from the start.
  LRESULT at = SendDlgItemMessageA(dialog, kIdFormName, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(selected));
  SendDlgItemMessageA(dialog, kIdFormName, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
}

// The selected form's name into `out` (kFormNameSize bytes); false for none.
bool selectedForm(HWND dialog, char* out) {
  // Emptied first because showForm ignores the result and passes the name on; an empty one then
  // leads to the message in ddeLoadFormFields.
  out[0] = 0;
  LRESULT at = SendDlgItemMessageA(dialog, kIdFormName, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return false;
  LRESULT length = SendDlgItemMessageA(dialog, kIdFormName, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
  if (length < 0) return false;
  // CB_GETLBTEXTLEN does not count the terminating zero that CB_GETLBTEXT writes, hence one byte
  // more.
  std::string name(static_cast<size_t>(length) + 1, '\0');
  SendDlgItemMessageA(dialog, kIdFormName, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name.data()));
  rkSjisCopy(out, kFormNameSize, name.c_str());
  return out[0] != 0;
}

void startFormat(HWND dialog, DdeFormat* format) {
  SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(format));
  sysDlgPushWindowHandle(dialog);
  // A kind other than kFormatPropertyForm, 0 included, shows as the parameter format.
  CheckRadioButton(dialog, kIdParameterFormat, kIdPropertyFormat,
                   format->kind == kFormatPropertyForm ? kIdPropertyFormat : kIdParameterFormat);
  for (int bit = 0; bit < 4; ++bit) {
    // A content of 0x05 has bits 0 and 2 set and checks kIdNames and kIdKind.
    CheckDlgButton(dialog, kContentBoxes[bit], (format->content >> bit) & 1 ? BST_CHECKED : BST_UNCHECKED);
  }
  fillFormNames(dialog, format->formName);
  // Must follow fillFormNames, since evaluateOk looks at the selection in the form list.
  showKind(dialog);
  sysDlgMoveToCenter(dialog, 0);
}

void showForm(HWND dialog) {
  UpdateWindow(dialog);
  char form[kFormNameSize];
  selectedForm(dialog, form);
  std::vector<DdeFormField> fields;
  // The message has been shown by then, so there is nothing more to report.
  if (!ddeLoadFormFields(form, &fields)) return;
  // The view gets the address of the local vector, which works because the call returns only after
  // the view has closed.
  DialogBoxParamA(moduleInstance(), MAKEINTRESOURCEA(kDialogFormView), dialog, formViewProc,
                  reinterpret_cast<LPARAM>(&fields));
}

// Runs through sharedButton before the dialog ends, while the controls can still be read. Content
// and form name are stored whichever kind is chosen, so the settings of the other kind are not
// lost.
void storeFormat(HWND dialog) {
  DdeFormat* format = edited(dialog);
  format->kind = propertyFormChosen(dialog) ? kFormatPropertyForm : kFormatParameters;
  uint16_t content = 0;
  for (int bit = 0; bit < 4; ++bit) {
    // With kIdNames and kIdProperties checked this gives 0x01 | 0x08 = 0x09.
    if (IsDlgButtonChecked(dialog, kContentBoxes[bit]) == BST_CHECKED) content |= static_cast<uint16_t>(1u << bit);
  }
  format->content = content;
  char form[kFormNameSize];
  // With no form selected the earlier name stays.
  if (selectedForm(dialog, form)) std::memcpy(format->formName, form, sizeof form);
}

INT_PTR formatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      startFormat(dialog, reinterpret_cast<DdeFormat*>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kIdParameterFormat:
        case kIdPropertyFormat:
          // The automatic radio buttons have already moved their mark when the click is reported,
          // so showKind reads the new choice.
          showKind(dialog);
          return TRUE;
        // kIdNames is absent because the names alone never enable OK.
        case kIdCommon:
        case kIdKind:
        case kIdProperties:
          evaluateOk(dialog);
          return TRUE;
        case kIdFormName:
          if (HIWORD(wParam) == CBN_SELCHANGE) evaluateOk(dialog);
          return TRUE;
        case kIdShowForm:
          showForm(dialog);
          return TRUE;
        default:
          return sharedButton(dialog, LOWORD(wParam), storeFormat) ? TRUE : FALSE;
      }
    case WM_DESTROY:
      sysDlgPopWindowHandle();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Pairs the n-th property name with the n-th title of the form's record. A missing name, no form
// file, an unreadable record and a form without columns all end in the same message, with `out`
// left empty.
bool ddeLoadFormFields(const char* form, std::vector<DdeFormField>* out) {
  out->clear();
  char file[kPathSize] = "";
  FormRec rec{};
  if (!form || !*form || !formsFile(file, sizeof file) || !sysPropReadFormRec(&rec, form, file) || !rec.NumCols) {
    sysMsgIdBoxGetAnswer(kMsgFormReadFailed, kCaption, kWarnStyle);
    return false;
  }
  std::string names = commasToTabs(rec.ValueProp, sizeof rec.ValueProp);
  std::string titles = commasToTabs(rec.TitleName, sizeof rec.TitleName);
  // NumCols decides the number of fields, not the lists: with 3 columns and the titles "A,B" the
  // third field gets an empty title.
  for (int n = 0; n < rec.NumCols; ++n) {
    DdeFormField field{};
    nthItem(names, n, field.name, sizeof field.name);
    nthItem(titles, n, field.title, sizeof field.title);
    out->push_back(field);
  }
  return true;
}

// Returns 1 when `format` was replaced; on Cancel, or if the dialog could not be created, it
// returns 0 and leaves `format` untouched.
int ddeFormatDialog(HWND parent, DdeFormat* format) {
  DdeFormat copy = *format;
  INT_PTR answer = DialogBoxParamA(moduleInstance(), MAKEINTRESOURCEA(kDialogFormat), parent, formatProc,
                                   reinterpret_cast<LPARAM>(&copy));
  if (answer != IDOK) return 0;
  *format = copy;
  return 1;
}

}  // namespace dde

using namespace dde;

RK_API int tvsDdeFormatDialog(HWND parent, uint16_t id) {
  // An id of 0, or one for which no conversation is found, edits the default format instead.
  DdeConversation* c = id ? conversationById(id) : nullptr;
  return ddeFormatDialog(parent, c ? &c->format : &state().defaultFormat);
}
