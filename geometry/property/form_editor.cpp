// The property form editor: sysPropEditForms reads the forms of the forms
// file in use, lets the user define them in the form list (dialog 109) and
// its column dialogs, and writes them back when the user accepts. The Style
// command switches to another forms file or saves the forms under another
// name through the browser's set-up file dialog. The forms are held in one
// block of the kernel's memory; a file that lists more forms than the
// block holds is refused, so that no save can drop the rest.
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "RkEnti32/property.h"
#include "RkFlBr32/setup_file.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkSys32/dialogs.h"
#include "RkSys32/utilities.h"
#include "RkWinUser.h"
#include "param/data_files.h"
#include "property/form_editor.h"
#include "property/forms.h"

namespace rkprop {

namespace {

constexpr uint32_t kZeroed = 66;
constexpr uint16_t kStyleFirstChoice = kSetUpReadAndSave;                    // no file in use yet
constexpr uint16_t kStyleNextChoice = kSetUpReadAndSave | kSetUpDefaultName;  // from the file in use
constexpr char kStyleExtension[] = "pft";
constexpr char kStyleTemporaryExtension[] = ".###";

struct KernelFree {
  void operator()(void* block) const { sysKrnlGlobalFreePtr(block); }
};
using FormBlock = std::unique_ptr<FormRec[], KernelFree>;

FormBlock allocateForms() {
  return FormBlock(static_cast<FormRec*>(sysKrnlGlobalAllocPtr(kZeroed, sizeof(FormRec) * kMaxForms)));
}

// The forms the editor holds; the editing state points into them.
FormBlock& heldForms() {
  static FormBlock forms;
  return forms;
}

// Reads the forms of `file` into `forms` (kMaxForms of them): the count,
// or 0 after message 12002 when none reads or the file lists more forms
// than the editor holds.
int readEditableForms(FormRec* forms, const char* file) {
  int count = readForms(forms, kMaxForms, file);
  if (count > 0) return count;
  showEditorMessage(kMsgFormReadFailed);
  return 0;
}

// ---------------------------------------------------------------- the list and its buttons
HWND formList(HWND dialog) { return GetDlgItem(dialog, kFormList); }

int selectedForm(HWND dialog) { return static_cast<int>(SendMessageA(formList(dialog), LB_GETCURSEL, 0, 0)); }

void fillFormList(HWND dialog) {
  HWND list = formList(dialog);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const FormEditing& e = formEditing();
  for (int i = 0; i < e.count; ++i) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.forms[i].name));
}

// Add, Change and Delete by the typed name: a name the list holds (case
// aside) is selected and may be changed, and deleted unless it is the first
// form; a new name may be added while there is room.
void refreshFormButtons(HWND dialog) {
  char name[kRkFormNameSize] = "";
  GetDlgItemTextA(dialog, kFormNameEdit, name, sizeof name);
  bool add = false, change = false, remove = false;
  if (name[0]) {
    HWND list = formList(dialog);
    auto found = static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(name)));
    if (found != LB_ERR) {
      SendMessageA(list, LB_SETCURSEL, found, 0);
      change = true;
      remove = found != 0;
    } else {
      add = formEditing().count < formEditing().maxForms;
    }
  }
  EnableWindow(GetDlgItem(dialog, kFormAdd), add);
  EnableWindow(GetDlgItem(dialog, kFormChange), change);
  EnableWindow(GetDlgItem(dialog, kFormDelete), remove);
}

// ---------------------------------------------------------------- the commands
// The column dialog's Abort cancels the whole definition.
void afterColumns(HWND dialog, INT_PTR end) {
  if (end == kColumnsAbort) endEditorDialog(dialog, IDCANCEL);
}

void changeForm(HWND dialog) {
  int at = selectedForm(dialog);
  if (at == LB_ERR || at >= formEditing().count) return;
  afterColumns(dialog, editFormColumns(dialog, &formEditing().forms[at]));
}

// A new form in the next free element: named after the typed name once its
// columns are accepted (a form without columns is never added).
void addForm(HWND dialog) {
  FormEditing& e = formEditing();
  if (e.count >= e.maxForms) return;
  FormRec& added = e.forms[e.count];
  added = FormRec{};
  INT_PTR end = editFormColumns(dialog, &added);
  if (end != IDOK || added.NumCols == 0) {
    added = FormRec{};
    afterColumns(dialog, end);
    return;
  }
  GetDlgItemTextA(dialog, kFormNameEdit, added.name, sizeof added.name);
  ++e.count;
  HWND list = formList(dialog);
  auto at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(added.name));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  refreshFormButtons(dialog);
}

void deleteForm(HWND dialog) {
  FormEditing& e = formEditing();
  int at = selectedForm(dialog);
  if (at == LB_ERR || at == 0 || at >= e.count) return;
  std::memmove(&e.forms[at], &e.forms[at + 1], sizeof(FormRec) * static_cast<size_t>(e.count - at - 1));
  e.forms[--e.count] = FormRec{};
  HWND list = formList(dialog);
  SendMessageA(list, LB_DELETESTRING, at, 0);
  SendMessageA(list, LB_SETCURSEL, at < e.count ? at : e.count - 1, 0);
  refreshFormButtons(dialog);
}

void deleteAllForms(HWND dialog) {
  FormEditing& e = formEditing();
  for (int i = 1; i < e.count; ++i) e.forms[i] = FormRec{};
  e.count = 1;
  HWND list = formList(dialog);
  while (SendMessageA(list, LB_GETCOUNT, 0, 0) > 1) SendMessageA(list, LB_DELETESTRING, 1, 0);
  refreshFormButtons(dialog);
}

void showSelectedName(HWND dialog) {
  int at = selectedForm(dialog);
  if (at != LB_ERR && at < formEditing().count) SetDlgItemTextA(dialog, kFormNameEdit, formEditing().forms[at].name);
  refreshFormButtons(dialog);
}

// ---------------------------------------------------------------- Style
// The forms written to "<base>.###" beside `chosen`, which then takes the
// chosen file's place in one step. When that fails, message 11202, the
// chosen file as it was, and the forms stay with their file (`previous`).
void saveStyle(const char* chosen, const char* previous) {
  char base[kRkPathSize] = "";
  char temporary[kRkPathSize] = "";
  bool named = sysKrnlGetFileBaseName(chosen, base, sizeof base) &&
               rkparam::temporaryPathFor(chosen, (std::string(base) + kStyleTemporaryExtension).c_str(), temporary);
  if (named) {
    const FormEditing& e = formEditing();
    DeleteFileA(temporary);  // a stale one's sections would be carried along
    bool saved = sysPropSaveEnumFormRecs(e.forms, static_cast<uint16_t>(e.count), temporary) == e.count;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, temporary);  // flush the profile cache
    if (saved && MoveFileExA(temporary, chosen, MOVEFILE_REPLACE_EXISTING)) return;
    DeleteFileA(temporary);
  }
  showEditorMessage(kMsgStyleSaveFailed);
  std::strcpy(formFilePath(), previous);
}

// The forms of the chosen file replace the held ones; when none reads, the
// held forms stay and so does the file they belong to (`previous`).
void openStyle(HWND dialog, const char* previous) {
  FormBlock forms = allocateForms();
  int count = forms ? readEditableForms(forms.get(), formFilePath()) : 0;
  if (count == 0) {
    std::strcpy(formFilePath(), previous);
    return;
  }
  heldForms() = std::move(forms);
  FormEditing& e = formEditing();
  e.forms = heldForms().get();
  e.count = count;
  e.maxForms = kMaxForms;
  fillFormList(dialog);
  refreshFormButtons(dialog);
}

// The set-up file dialog from the program folder when no forms file is in
// use, else from the file in use; its answer, the chosen path put in use as
// the answer says.
int chooseStyleFile(char* chosen) {
  char* inUse = formFilePath();
  const char* title = rkSjis("スタイル");
  char folder[kRkPathSize] = "";
  if (!inUse[0]) {
    sysKrnlGetModulePathName(folder, sizeof folder);
    int answer = sysFilebGetSetUpFile(title, "", folder, kStyleExtension, chosen, kStyleFirstChoice);
    if (answer == kSetUpOk || answer == kSetUpSave || answer == kSetUpRead) std::strcpy(inUse, chosen);
    return answer;
  }
  sysKrnlRemovePathName(inUse, folder, sizeof folder);
  sysKrnlRemoveFileName(inUse, chosen, kRkPathSize);
  int answer = sysFilebGetSetUpFile(title, "", folder, kStyleExtension, chosen, kStyleNextChoice);
  if (answer == kSetUpSave || answer == kSetUpRead) std::strcpy(inUse, chosen);
  return answer;
}

void styleCommand(HWND dialog) {
  char previous[kRkPathSize] = "";
  std::strcpy(previous, formFilePath());
  char chosen[kRkPathSize] = "";
  switch (chooseStyleFile(chosen)) {
    case kSetUpSave: saveStyle(chosen, previous); return;
    case kSetUpRead: openStyle(dialog, previous); return;
    default: endEditorDialog(dialog, kFormListLeftByStyle); return;
  }
}

// ---------------------------------------------------------------- dialog 109
void openFormList(HWND dialog) {
  openEditorDialog(dialog);
  SendDlgItemMessageA(dialog, kFormNameEdit, EM_LIMITTEXT, kFormNameChars, 0);
  fillFormList(dialog);
  refreshFormButtons(dialog);
}

INT_PTR onFormListCommand(HWND dialog, WORD id, WORD notification, HWND control) {
  switch (id) {
    case kFormNameEdit:
      followEditFocus(control, notification);
      if (notification == EN_CHANGE) refreshFormButtons(dialog);
      return TRUE;
    case kFormList:
      if (notification == LBN_SELCHANGE) showSelectedName(dialog);
      if (notification == LBN_DBLCLK) changeForm(dialog);
      return TRUE;
    case kFormAdd: addForm(dialog); return TRUE;
    case kFormChange: changeForm(dialog); return TRUE;
    case kFormDelete: deleteForm(dialog); return TRUE;
    case kFormDeleteAll: deleteAllForms(dialog); return TRUE;
    case kFormStyle: styleCommand(dialog); return TRUE;
    case kFormHelp: tvsHelpCallCommand(nullptr); return TRUE;
    case IDOK:
    case IDCANCEL: endEditorDialog(dialog, id); return TRUE;
    default: return FALSE;
  }
}

INT_PTR formListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: openFormList(dialog); return TRUE;
    case WM_COMMAND:
      return onFormListCommand(dialog, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    default: return FALSE;
  }
}

// Runs the editor over the held forms: 1 when the user accepted and the
// forms were written.
int runEditor(HWND parent) {
  FormEditing& e = formEditing();
  e.forms = heldForms().get();
  e.count = readEditableForms(e.forms, formFilePath());
  if (e.count == 0) return 0;
  e.maxForms = kMaxForms;
  INT_PTR end = DialogBoxParamA(libraryInstance(), MAKEINTRESOURCEA(kDialogFormList), parent, formListProc, 0);
  if (end != IDOK) return 0;
  if (sysPropSaveEnumFormRecs(e.forms, static_cast<uint16_t>(e.count), formFilePath()) != e.count) {
    showEditorMessage(kMsgStyleSaveFailed);
    return 0;
  }
  return 1;
}

}  // namespace

FormEditing& formEditing() {
  static FormEditing editing;
  return editing;
}

void openEditorDialog(HWND dialog) {
  sysDlgPushWindowHandle(dialog);
  sysDlgMoveToCenter(dialog, 0);
}

void endEditorDialog(HWND dialog, INT_PTR code) {
  sysDlgPopWindowHandle();
  EndDialog(dialog, code);
}

void followEditFocus(HWND edit, WORD notification) {
  if (notification == EN_SETFOCUS) sysKrnlSetIMEOpen(edit, 1);
  if (notification == EN_KILLFOCUS) sysKrnlSetIMEOpen(edit, 0);
}

void showEditorMessage(uint16_t id) { rkparam::showMessage(id); }

}  // namespace rkprop

RK_API int sysPropEditForms(HWND parent, uint32_t flags) {
  using namespace rkprop;
  formEditing() = FormEditing{};
  formEditing().flags = flags;
  heldForms() = allocateForms();
  if (!heldForms()) return 0;
  int result = runEditor(parent);
  heldForms().reset();
  formEditing() = FormEditing{};
  return result;
}
