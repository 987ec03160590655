// The stand-alone attribute dialog: the dates, project name, drawing name,
// comment, password and properties of one file record, shown and edited
// for an application that keeps files itself. Dates are typed with two-digit
// years (read by the browser's year rule) and must name real days.
#include <cstring>
#include <string>

#include "RkResources.h"
#include "RkSys32.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

constexpr int kCreatedYear = 2405, kUpdatedYear = 2411;  // then month and day
constexpr int kProjectEdit = 2401, kDrawingEdit = 2402, kCommentEdit = 2403, kPasswordEdit = 2404;
constexpr int kAbortButton = 2045, kPropertyButton = 2004, kHelpButton = 2033;
constexpr int kTextMax = static_cast<int>(kRkFileInfoTextSize - 1);
// applyMode compares the mode as a whole, not bit by bit, so a sum such as 3 matches no case and
// disables nothing.
constexpr uint16_t kViewOnly = 1, kDatesReadOnly = 2, kNoProperties = 4, kTextsReadOnly = 8;

// What one run of the dialog works on. The edits go to the copy and the table, and the caller's
// record changes only after the dialog has ended with 1.
struct AttrState {
  FilebFileInfo copy{};
  // A block of copy.propCount entries, null when that count is 0; tvsFilebGetFileAttr allocates
  // and frees it.
  PropDataRec* table = nullptr;
  uint16_t mode = 0;
  const char* help = nullptr;
  bool shown = false;  // the dialog reached its initialisation
  StackedDialog stack;
};

// The one state, shared by the export and the dialog procedure. A second call while the dialog is
// open would reset it, so the dialog must not be nested.
AttrState& state() {
  static AttrState s;
  return s;
}

const int kTextEdits[4] = {kProjectEdit, kDrawingEdit, kCommentEdit, kPasswordEdit};

char* textField(FilebFileInfo& info, int i) {
  char* fields[4] = {info.projectName, info.drawingName, info.comment, info.password};
  return fields[i];
}

// Shows the last two digits of the year, then month and day, in three edits with consecutive ids:
// 1050307 gives " 5", " 3" and " 7". filebTypedDate skips the padding blank when the text is read
// back.
void showDate(HWND dialog, int firstId, uint32_t date) {
  char text[16];
  const uint32_t parts[3] = {(date / 10000) % 100, (date / 100) % 100, date % 100};
  for (int i = 0; i < 3; ++i) {
    wsprintfA(text, "%2d", static_cast<int>(parts[i]));
    SetDlgItemTextA(dialog, firstId + i, text);
  }
}

void enableAll(HWND dialog, const int* ids, int count, bool on) {
  for (int i = 0; i < count; ++i) EnableWindow(GetDlgItem(dialog, ids[i]), on);
}

// Only disables controls, so it has to run after onInit has set the property button from the entry
// count.
void applyMode(HWND dialog, uint16_t mode) {
  const int dates[6] = {kCreatedYear, kCreatedYear + 1, kCreatedYear + 2, kUpdatedYear, kUpdatedYear + 1, kUpdatedYear + 2};
  switch (mode) {
    case kViewOnly:
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
      [[fallthrough]];
    case kTextsReadOnly:
      enableAll(dialog, dates, 6, false);
      enableAll(dialog, kTextEdits, 4, false);
      break;
    case kDatesReadOnly: enableAll(dialog, dates, 6, false); break;
    case kNoProperties: EnableWindow(GetDlgItem(dialog, kPropertyButton), FALSE); break;
    default: break;
  }
}

void onInit(HWND dialog) {
  AttrState& s = state();
  EnableWindow(GetDlgItem(dialog, kPropertyButton), s.copy.propCount != 0);
  for (int i = 0; i < 4; ++i) {
    SendDlgItemMessageA(dialog, kTextEdits[i], EM_LIMITTEXT, kTextMax, 0);
    SetDlgItemTextA(dialog, kTextEdits[i], textField(s.copy, i));
  }
  showDate(dialog, kCreatedYear, s.copy.created);
  showDate(dialog, kUpdatedYear, s.copy.updated);
  applyMode(dialog, s.mode);
  s.shown = true;
  s.stack.push(dialog);
}

// The used entries of a property table: those before the first empty name.
uint16_t usedEntries(const PropDataRec* table, uint16_t capacity) {
  // A null table counts as 0, and a table without an empty name as its full capacity.
  uint16_t n = 0;
  while (table && n < capacity && table[n].name[0]) ++n;
  return n;
}

void onProperties(HWND dialog) {
  AttrState& s = state();
  UpdateWindow(dialog);
  tvsFilebProptGetList(sjis("プロパティ設定"), sjis("プロパティリストダイアログボックス"), s.table,
                       usedEntries(s.table, s.copy.propCount), s.copy.propCount, 1);
}

// Both dates are converted before anything is stored, so a date that is refused leaves the dialog
// open and the copy as it was.
void onOk(HWND dialog) {
  AttrState& s = state();
  uint32_t dates[2];
  for (int k = 0; k < 2; ++k) {
    int first = k == 0 ? kCreatedYear : kUpdatedYear;
    std::string y = itemText(dialog, first, 2), m = itemText(dialog, first + 1, 2), d = itemText(dialog, first + 2, 2);
    if (!filebTypedDate(y.c_str(), m.c_str(), d.c_str(), &dates[k])) return;
  }
  s.copy.created = dates[0];
  s.copy.updated = dates[1];
  for (int i = 0; i < 4; ++i) copyText(textField(s.copy, i), kRkFileInfoTextSize, itemText(dialog, kTextEdits[i], kTextMax));
  s.stack.end(dialog, 1);
}

// The buttons end the dialog with 1 for OK, 0 for cancel and -1 for abort; tvsFilebGetFileAttr
// acts on that number.
INT_PTR attrProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  AttrState& s = state();
  switch (message) {
    case WM_INITDIALOG: onInit(dialog); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: onOk(dialog); break;
        case IDCANCEL: s.stack.end(dialog, 0); break;
        case kAbortButton: s.stack.end(dialog, -1); break;
        case kPropertyButton: onProperties(dialog); break;
        case kHelpButton: sysFilebCallHelp(s.help); break;
        default: break;
      }
      return TRUE;
    case WM_DESTROY: s.stack.destroyed(); return FALSE;
    default: return kNotHandled;
  }
}

// The edits are 16 wide and start 22 apart, which leaves 6 for the slash: the first spans 56 to
// 72, the slash 72 to 78, and the next edit starts at 78.
void dateRow(rk::res::DialogTemplate& t, const char* label, int firstId, int y) {
  t.control("Static", sjis(label), -1, SS_LEFT, 6, y + 2, 48, 9);
  for (int i = 0; i < 3; ++i) {
    t.control("Edit", "", firstId + i, WS_BORDER | WS_TABSTOP, 56 + 22 * i, y, 16, 12);
    if (i < 2) t.control("Static", "/", -1, SS_CENTER, 72 + 22 * i, y + 2, 6, 9);
  }
}

}  // namespace

std::vector<uint8_t> fileAttrTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 220, 132, sjis("属性設定"));
  t.font(8, "System");
  // The literals are split because a \x escape takes in every hex digit that follows: unsplit,
  // "\x1EC" would be read as one escape.
  dateRow(t, "作成日(\x1E" "C\x1F" "ｻ):", kCreatedYear, 6);
  dateRow(t, "更新日(\x1E" "U\x1F" "ｺ):", kUpdatedYear, 22);
  const char* labels[4] = {"プロジェクト(\x1E" "J\x1F" "ﾛ):", "図面(\x1E" "D\x1F" "ｽ):", "コメント(\x1E" "O\x1F" "ﾒ):",
                           "パスワード(\x1E" "P\x1F" "ﾊ):"};
  for (int i = 0; i < 4; ++i) {
    DWORD style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (i == 3 ? ES_PASSWORD : 0);
    t.control("Static", sjis(labels[i]), -1, SS_LEFT, 6, 40 + 16 * i, 48, 9)
        .control("Edit", "", kTextEdits[i], style, 56, 38 + 16 * i, 96, 12);
  }
  t.control("Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 164, 6, 50, 14)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 164, 24, 50, 14)
      .control("Button", sjis("中止"), kAbortButton, BS_PUSHBUTTON | WS_TABSTOP, 164, 42, 50, 14)
      .control("Button", sjis("ﾌﾟﾛﾊﾟﾃｨ(\x1E" "P\x1F" "ﾁ)..."), kPropertyButton, BS_PUSHBUTTON | WS_TABSTOP, 164, 60, 50, 14)
      .control("Button", sjis("ﾍﾙﾌﾟ(\x1E" "H\x1F" "ﾍ)"), kHelpButton, BS_PUSHBUTTON | WS_TABSTOP, 164, 78, 50, 14);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

// Each part may have blanks around its digits but nothing else, and an empty part is refused. The
// date is written only on success.
RK_API int filebTypedDate(const char* year, const char* month, const char* day, uint32_t* date) {
  if (!year || !month || !day || !date) return 0;
  int32_t parts[3];
  const char* texts[3] = {year, month, day};
  for (int i = 0; i < 3; ++i) {
    const char* p = texts[i];
    while (*p == ' ') ++p;
    if (*p < '0' || *p > '9') return 0;
    int32_t v = 0;
    // The bound keeps the number from overflowing: "12345" stops at 1234, and the digit left over
    // makes the check below refuse it.
    for (; *p >= '0' && *p <= '9' && v < 1000; ++p) v = v * 10 + (*p - '0');
    while (*p == ' ') ++p;
    if (*p) return 0;
    parts[i] = v;
  }
  int32_t stored = filebStoredYear(parts[0]);
  // The stored year counts from 1900, and the month is checked first because the day limit depends
  // on it. Stored year 99 with 12 and 31 becomes 991231.
  if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > filebDaysInMonth(1900 + stored, parts[1])) return 0;
  *date = static_cast<uint32_t>(stored * 10000 + parts[1] * 100 + parts[2]);
  return 1;
}

// Runs the dialog on a copy of the record and its property table, and copies both back only on OK.
// The help keyword is kept as a pointer, so it must stay valid until the call returns.
RK_API int tvsFilebGetFileAttr(const char*, const char* helpKeyword, FilebFileInfo* info, uint16_t mode) {
  if (!info) return 0;
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  AttrState& s = state();
  s = AttrState{};
  s.mode = mode;
  s.help = helpKeyword;
  s.copy = *info;
  // The copy must not lead to the caller's table; the properties are edited in s.table instead.
  s.copy.props = nullptr;
  if (s.copy.propCount != 0) {
    size_t bytes = static_cast<size_t>(s.copy.propCount) * sizeof(PropDataRec);
    s.table = static_cast<PropDataRec*>(sysFilebAlloc(bytes, 0));
    if (!s.table) return 0;
    if (info->props) std::memcpy(s.table, info->props, bytes);
  }
  INT_PTR result = DialogBoxParamA(library().instance, kFileAttrDialog, owner, attrProc, 0);
  if (result == 1) {
    // Assigning the copy would overwrite the caller's table pointer with null, so it is kept aside
    // and put back.
    PropDataRec* callerTable = info->props;
    *info = s.copy;
    info->props = callerTable;
    // All propCount entries are copied, not just the used ones, so the caller's table must have
    // room for that many.
    if (callerTable && s.table) std::memcpy(callerTable, s.table, static_cast<size_t>(s.copy.propCount) * sizeof(PropDataRec));
  }
  if (s.table) sysKrnlGlobalFreePtr(s.table);
  s.table = nullptr;
  // The abort button and a dialog that could not be created both give -1; the shown flag tells
  // them apart, and the failure is returned as 0.
  return result == -1 && !s.shown ? 0 : static_cast<int16_t>(result);
}
