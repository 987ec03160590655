// The column dialogs of the form editor: the columns of one form (110), a
// list of property names with their titles that the user adds to, inserts
// into, changes and deletes from, and one column (111), whose input is
// checked before it is taken. A form is split into columns on a copy, so
// that it stays exactly as it was unless the user accepts.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkWinUser.h"
#include "property/form_editor.h"

namespace rkprop {

namespace {

constexpr uint32_t kZeroed = 66;

struct KernelFree {
  void operator()(void* block) const { sysKrnlGlobalFreePtr(block); }
};
using FieldBlock = std::unique_ptr<FormField[], KernelFree>;

// The columns of the form in the column dialog.
struct ColumnEditing {
  FormField* fields = nullptr;  // kMaxColumns zeroed columns
  int count = 0;
  int maxColumns = kMaxColumns;
};

ColumnEditing& columnEditing() {
  static ColumnEditing editing;
  return editing;
}

// The column that dialog 111 edits, and whether its OK took the input.
FormField*& editedColumn() {
  static FormField* field = nullptr;
  return field;
}

// ---------------------------------------------------------------- a form as columns
// Item `index` of a list whose items are separated by commas (or tabs, as
// the file may hold them).
std::string_view itemOf(std::string_view list, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t end = list.find_first_of(",\t", start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  size_t end = list.find_first_of(",\t", start);
  return list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view fieldText(const char* field, size_t size) { return {field, strnlen(field, size - 1)}; }

// The form's columns into `fields`: false when the form has more columns
// than the dialog holds, or a name or title longer than a column takes.
bool splitForm(const FormRec& form, FormField* fields) {
  if (form.NumCols > kMaxColumns) return false;
  std::string_view names = fieldText(form.ValueProp, sizeof form.ValueProp);
  std::string_view titles = fieldText(form.TitleName, sizeof form.TitleName);
  for (int i = 0; i < form.NumCols; ++i) {
    std::string_view name = itemOf(names, i);
    std::string_view title = itemOf(titles, i);
    if (name.size() > kFieldNameChars || title.size() > kFieldTitleChars) return false;
    name.copy(fields[i].name, name.size());
    title.copy(fields[i].title, title.size());
  }
  return true;
}

// The columns joined into the form.
void joinColumns(const FormField* fields, int count, FormRec* form) {
  std::string names, titles;
  for (int i = 0; i < count; ++i) {
    if (i) {
      names += ',';
      titles += ',';
    }
    names += fields[i].name;
    titles += fields[i].title;
  }
  std::memset(form->ValueProp, 0, sizeof form->ValueProp);
  std::memset(form->TitleName, 0, sizeof form->TitleName);
  names.copy(form->ValueProp, sizeof form->ValueProp - 1);
  titles.copy(form->TitleName, sizeof form->TitleName - 1);
  form->NumCols = static_cast<uint16_t>(count);
}

// ---------------------------------------------------------------- dialog 111: one column
bool hiddenName(const char* name) {
  size_t n = std::strlen(name);
  return (n > 1 && name[0] == '~') || (n > 2 && name[0] == '_' && name[1] == '~');
}

bool validColumn(const char* name, const char* title) {
  if (!*name || !*title || std::strchr(name, ',') || std::strchr(title, ',')) return false;
  return (formEditing().flags & kAllowHiddenNames) || !hiddenName(name);
}

void acceptColumn(HWND dialog) {
  FormField typed{};
  GetDlgItemTextA(dialog, kColumnNameEdit, typed.name, sizeof typed.name);
  GetDlgItemTextA(dialog, kColumnTitleEdit, typed.title, sizeof typed.title);
  if (!validColumn(typed.name, typed.title)) {
    showEditorMessage(kMsgFieldValueInvalid);
    return;
  }
  *editedColumn() = typed;
  endEditorDialog(dialog, IDOK);
}

void openColumn(HWND dialog) {
  openEditorDialog(dialog);
  SendDlgItemMessageA(dialog, kColumnNameEdit, EM_LIMITTEXT, kFieldNameChars, 0);
  SendDlgItemMessageA(dialog, kColumnTitleEdit, EM_LIMITTEXT, kFieldTitleChars, 0);
  SetDlgItemTextA(dialog, kColumnNameEdit, editedColumn()->name);
  SetDlgItemTextA(dialog, kColumnTitleEdit, editedColumn()->title);
}

INT_PTR columnProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: openColumn(dialog); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kColumnNameEdit:
        case kColumnTitleEdit: followEditFocus(reinterpret_cast<HWND>(lParam), HIWORD(wParam)); return TRUE;
        case IDOK: acceptColumn(dialog); return TRUE;
        case IDCANCEL: endEditorDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

// Dialog 111 on `field`: true when the user's input replaced it.
bool editColumn(HWND owner, FormField* field) {
  editedColumn() = field;
  INT_PTR end = DialogBoxParamA(libraryInstance(), MAKEINTRESOURCEA(kDialogColumn), owner, columnProc, 0);
  editedColumn() = nullptr;
  return end == IDOK;
}

// ---------------------------------------------------------------- dialog 110: the columns
HWND columnList(HWND dialog) { return GetDlgItem(dialog, kColumnList); }

std::string lineOf(const FormField& f) { return std::string(f.name) + '\t' + f.title; }

int selectedColumn(HWND dialog) {
  return static_cast<int>(SendMessageA(columnList(dialog), LB_GETCURSEL, 0, 0));
}

void selectColumn(HWND dialog, int index) { SendMessageA(columnList(dialog), LB_SETCURSEL, index, 0); }

void refreshColumnButtons(HWND dialog) {
  const ColumnEditing& c = columnEditing();
  bool room = c.count < c.maxColumns;
  EnableWindow(GetDlgItem(dialog, kColumnAdd), room);
  EnableWindow(GetDlgItem(dialog, kColumnInsert), room);
  EnableWindow(GetDlgItem(dialog, IDOK), c.count != 0);
}

// A new column from dialog 111 placed at `at` (the columns from there on
// move down), listed and selected.
void placeNewColumn(HWND dialog, int at) {
  ColumnEditing& c = columnEditing();
  if (c.count >= c.maxColumns) return;
  FormField added{};
  if (!editColumn(dialog, &added)) return;
  std::memmove(&c.fields[at + 1], &c.fields[at], sizeof(FormField) * static_cast<size_t>(c.count - at));
  c.fields[at] = added;
  ++c.count;
  SendMessageA(columnList(dialog), LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(lineOf(added).c_str()));
  selectColumn(dialog, at);
  refreshColumnButtons(dialog);
}

void insertColumn(HWND dialog) {
  int at = selectedColumn(dialog);
  if (at != LB_ERR) placeNewColumn(dialog, at);
}

void changeColumn(HWND dialog) {
  ColumnEditing& c = columnEditing();
  int at = selectedColumn(dialog);
  if (at == LB_ERR || at >= c.count) return;
  FormField copy = c.fields[at];
  if (!editColumn(dialog, &copy)) return;
  c.fields[at] = copy;
  HWND list = columnList(dialog);
  SendMessageA(list, LB_DELETESTRING, at, 0);
  SendMessageA(list, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(lineOf(copy).c_str()));
  selectColumn(dialog, at);
}

void deleteColumn(HWND dialog) {
  ColumnEditing& c = columnEditing();
  int at = selectedColumn(dialog);
  if (at == LB_ERR || at >= c.count) return;
  std::memmove(&c.fields[at], &c.fields[at + 1], sizeof(FormField) * static_cast<size_t>(c.count - at - 1));
  c.fields[--c.count] = FormField{};
  SendMessageA(columnList(dialog), LB_DELETESTRING, at, 0);
  selectColumn(dialog, at < c.count ? at : c.count - 1);
  refreshColumnButtons(dialog);
}

void openColumns(HWND dialog) {
  openEditorDialog(dialog);
  HWND list = columnList(dialog);
  int stops[] = {kColumnTabStop};
  SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
  const ColumnEditing& c = columnEditing();
  for (int i = 0; i < c.count; ++i) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lineOf(c.fields[i]).c_str()));
  }
  refreshColumnButtons(dialog);
}

INT_PTR columnsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: openColumns(dialog); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kColumnAdd: placeNewColumn(dialog, columnEditing().count); return TRUE;
        case kColumnInsert: insertColumn(dialog); return TRUE;
        case kColumnChange: changeColumn(dialog); return TRUE;
        case kColumnDelete: deleteColumn(dialog); return TRUE;
        case kColumnsHelp: tvsHelpCallCommand(nullptr); return TRUE;
        case kColumnList:
          if (HIWORD(wParam) == LBN_DBLCLK) changeColumn(dialog);
          return TRUE;
        case IDOK:
        case IDCANCEL:
        case kColumnsAbort: endEditorDialog(dialog, LOWORD(wParam)); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

}  // namespace

INT_PTR editFormColumns(HWND owner, FormRec* form) {
  FieldBlock fields(static_cast<FormField*>(sysKrnlGlobalAllocPtr(kZeroed, sizeof(FormField) * kMaxColumns)));
  if (!fields) return 0;
  if (!splitForm(*form, fields.get())) {
    showEditorMessage(kMsgFormReadFailed);
    return 0;
  }
  ColumnEditing& c = columnEditing();
  c = ColumnEditing{fields.get(), form->NumCols, kMaxColumns};
  INT_PTR end = DialogBoxParamA(libraryInstance(), MAKEINTRESOURCEA(kDialogColumns), owner, columnsProc, 0);
  if (end == IDOK && c.count > 0) joinColumns(c.fields, c.count, form);
  c = ColumnEditing{};
  return end;
}

}  // namespace rkprop
