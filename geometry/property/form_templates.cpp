// The form editor's dialog templates as the library's sources give them:
// the form list (109), the columns of one form (110) and one column (111),
// captions in code page 932 with their mnemonic groups.
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkResources.h"
#include "RkWinUser.h"
#include "property/form_editor.h"

namespace rkprop {

namespace {

// Lays out the three dialogs in code and hands their bytes over under the module and number they
// are opened by. Each builder fills its own DialogTemplate by chaining controls and returns the
// finished bytes; registerFormTemplates stores them. Control ids come from form_editor.h, which
// the dialog procedures share, so an id changed on one side only would cut a button off from its
// command. The position 0, 0 given to each template does not matter, as openEditorDialog centres
// the dialog.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// LBS_NOTIFY makes the list send the LBN_SELCHANGE and LBN_DBLCLK that onFormListCommand acts on.
// LBS_SORT must stay out: the form list's index is used directly as the index into the held forms,
// so a sorted list would change or delete the wrong one.
constexpr DWORD kList = WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
constexpr int kButtonHeight = 14;

// A caption with its mnemonic group (the letter between 0x1E and 0x1F, then
// its half-width kana, in parentheses) and what follows it (":" or "...").
std::string withMnemonic(const char* utf8, char letter, const char* kanaUtf8, const char* tail) {
  // The caption and kana are converted piece by piece, while the letter and tail are appended as
  // they are and so must be plain ASCII. 'A' with "ﾂ" and "..." gives the caption, "(", 0x1E, A,
  // 0x1F, ﾂ, ")" and "...".
  std::string text = rkSjis(utf8);
  text += "(\x1E";
  text += letter;
  text += '\x1F';
  text += rkSjis(kanaUtf8);
  text += ')';
  text += tail;
  return text;
}

std::vector<uint8_t> formListTemplate() {
  // The button column ends at 113 + 45 = 158, which leaves a margin of 7 in the width of 165; a
  // wider button needs a wider dialog.
  constexpr int x = 113, w = 45;
  rk::res::DialogTemplate t(kDialogStyle, 0, 0, 165, 155, rkSjis("プロパティフォームの定義"));
  // Control order is also tab order, so the name edit comes first. Labels take the id -1 because
  // no code addresses them.
  t.control("Static", withMnemonic("フォーム名", 'F', "ﾌ", ":"), -1, SS_LEFT, 7, 7, 100, 8)
      .control("Edit", "", kFormNameEdit, kEdit, 7, 17, 100, 12)
      .control("ListBox", "", kFormList, kList, 7, 33, 100, 115)
      .control("Button", rkSjis("了解"), IDOK, kDefaultButton, x, 7, w, kButtonHeight)
      .control("Button", rkSjis("取消"), IDCANCEL, kButton, x, 24, w, kButtonHeight)
      .control("Button", withMnemonic("ｽﾀｲﾙ", 'S', "ｽ", "..."), kFormStyle, kButton, x, 45, w, kButtonHeight)
      .control("Button", withMnemonic("追加", 'A', "ﾂ", "..."), kFormAdd, kButton, x, 62, w, kButtonHeight)
      .control("Button", withMnemonic("変更", 'C', "ｶ", "..."), kFormChange, kButton, x, 79, w, kButtonHeight)
      .control("Button", withMnemonic("削除", 'D', "ｻ", ""), kFormDelete, kButton, x, 96, w, kButtonHeight)
      .control("Button", withMnemonic("全削除", 'Z', "ｾ", ""), kFormDeleteAll, kButton, x, 113, w, kButtonHeight)
      .control("Button", withMnemonic("ヘルプ", 'H', "ﾍ", ""), kFormHelp, kButton, x, 134, w, kButtonHeight);
  return t.bytes();
}

std::vector<uint8_t> columnsTemplate() {
  constexpr int x = 304, w = 54, listX = 7;
  rk::res::DialogTemplate t(kDialogStyle, 0, 0, 365, 155, rkSjis("プロパティフォームの設定"));
  // The Abort button's id, kColumnsAbort, is also the end code that afterColumns tests. The title
  // heading stands at 7 + 2 + 95 = 104, over the text behind the tab in each row, so it has to
  // move with kColumnTabStop.
  t.control("Button", rkSjis("了解"), IDOK, kDefaultButton, x, 7, w, kButtonHeight)
      .control("Button", rkSjis("取消"), IDCANCEL, kButton, x, 24, w, kButtonHeight)
      .control("Button", withMnemonic("中止", 'C', "ﾁ", ""), kColumnsAbort, kButton, x, 41, w, kButtonHeight)
      .control("Button", withMnemonic("ﾌｨｰﾙﾄﾞ追加", 'A', "ﾂ", "..."), kColumnAdd, kButton, x, 62, w, kButtonHeight)
      .control("Button", withMnemonic("ﾌｨｰﾙﾄﾞ挿入", 'I', "ｿ", "..."), kColumnInsert, kButton, x, 79, w,
               kButtonHeight)
      .control("Button", withMnemonic("ﾌｨｰﾙﾄﾞ変更", 'M', "ｶ", "..."), kColumnChange, kButton, x, 96, w,
               kButtonHeight)
      .control("Button", withMnemonic("ﾌｨｰﾙﾄﾞ削除", 'D', "ｻ", ""), kColumnDelete, kButton, x, 113, w, kButtonHeight)
      .control("Button", withMnemonic("ヘルプ", 'H', "ﾍ", ""), kColumnsHelp, kButton, x, 134, w, kButtonHeight)
      .control("Static", rkSjis("ﾌﾟﾛﾊﾟﾃｨ名"), -1, SS_LEFT, listX + 2, 8, 90, 8)
      .control("Static", rkSjis("表題名"), -1, SS_LEFT, listX + 2 + kColumnTabStop, 8, 90, 8)
      .control("ListBox", "", kColumnList, kList | LBS_USETABSTOPS, listX, 19, 290, 129);
  return t.bytes();
}

std::vector<uint8_t> columnTemplate() {
  constexpr int x = 169, w = 50;
  rk::res::DialogTemplate t(kDialogStyle, 0, 0, 226, 64, rkSjis("フィールドの設定"));
  t.control("Static", withMnemonic("プロパティ名", 'P', "ﾌ", ":"), -1, SS_LEFT, 7, 9, 64, 8)
      .control("Edit", "", kColumnNameEdit, kEdit, 72, 7, 90, 12)
      .control("Static", withMnemonic("表題名", 'T', "ﾀ", ":"), -1, SS_LEFT, 7, 27, 64, 8)
      .control("Edit", "", kColumnTitleEdit, kEdit, 72, 25, 90, 12)
      .control("Button", rkSjis("了解"), IDOK, kDefaultButton, x, 7, w, kButtonHeight)
      .control("Button", rkSjis("取消"), IDCANCEL, kButton, x, 24, w, kButtonHeight);
  return t.bytes();
}

}  // namespace

void registerFormTemplates(HMODULE module) {
  // runEditor opens 109 with libraryInstance(), so `module` has to be that same module for the
  // template to be found.
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogFormList), formListTemplate());
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogColumns), columnsTemplate());
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogColumn), columnTemplate());
}

}  // namespace rkprop
