// The property form editor inside the library: the three dialogs' ids and
// control ids (the templates and the procedures share them), the column
// record of the column dialogs, the editing state that lives while the
// dialogs run, and the steps the form list calls of the column dialogs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkEnti32/property.h"
#include "RkWin.h"

namespace rkprop {

// Dialog templates of the library's resources.
constexpr int kDialogFormList = 109;
constexpr int kDialogColumns = 110;
constexpr int kDialogColumn = 111;

// Dialog 109, the form list.
constexpr int kFormNameEdit = 1001;
constexpr int kFormList = 1002;
constexpr int kFormAdd = 1003;
constexpr int kFormChange = 1004;
constexpr int kFormDelete = 1005;
constexpr int kFormHelp = 1006;
constexpr int kFormStyle = 1007;
constexpr int kFormDeleteAll = 1009;
constexpr INT_PTR kFormListLeftByStyle = 1007;  // the end code of a Style choice that chose nothing

// Dialog 110, the columns of one form.
constexpr int kColumnsAbort = 3;
constexpr int kColumnList = 1001;
constexpr int kColumnAdd = 1002;
constexpr int kColumnChange = 1003;
constexpr int kColumnDelete = 1004;
constexpr int kColumnsHelp = 1005;
constexpr int kColumnInsert = 1008;
constexpr int kColumnTabStop = 95;  // template units from the list's left edge to its title

// Dialog 111, one column.
constexpr int kColumnNameEdit = 1001;
constexpr int kColumnTitleEdit = 1002;

constexpr int kMaxForms = 32;
constexpr int kMaxColumns = 12;
constexpr size_t kFieldNameChars = 16;   // a column's property name
constexpr size_t kFieldTitleChars = 32;  // a column's title
constexpr size_t kFormNameChars = kRkFormNameSize - 1;

constexpr uint32_t kAllowHiddenNames = kRkFormsAllowHiddenNames;

// One column of a form being edited.
struct FormField {
  char name[kFieldNameChars + 1];    // a property name
  char title[kFieldTitleChars + 1];  // the column's title
};
static_assert(sizeof(FormField) == 50);

// The editing state while the dialogs run.
struct FormEditing {
  FormRec* forms = nullptr;  // kMaxForms zeroed forms from the kernel's memory
  int count = 0;
  int maxForms = kMaxForms;
  uint32_t flags = 0;  // as given to sysPropEditForms
};
FormEditing& formEditing();

// The library's module: the owner of the dialog templates.
HINSTANCE libraryInstance();
// Registers the three dialog templates under the library's module.
void registerFormTemplates(HMODULE module);

// Runs the column dialog for `form`, owned by `owner`: its end code (1 OK,
// 2 Cancel, 3 Abort), or 0 when it could not be shown (no memory, or a
// form larger than the dialog holds, after message 12002). On OK with at
// least one column the form takes the columns; otherwise it is unchanged.
INT_PTR editFormColumns(HWND owner, FormRec* form);

// What every dialog of the editor does at its start and end: it joins the
// kernel's dialog stack centred over its owner, and leaves it as it ends.
void openEditorDialog(HWND dialog);
void endEditorDialog(HWND dialog, INT_PTR code);
// An edit's focus notifications open and close the input method.
void followEditFocus(HWND edit, WORD notification);
// A catalogue message of the editor, with the warning beep.
void showEditorMessage(uint16_t id);

}  // namespace rkprop
