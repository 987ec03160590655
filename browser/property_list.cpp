// The property list: a list of user properties (name and value) edited in
// an owner-drawn list with a sub-dialog per entry, loaded from and saved to
// property data files. Names that begin with "~" or "_~" are hidden: unless
// the mode shows them they stay out of the list and come back after the
// visible ones, in the order they were met.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RkEnti32/property.h"
#include "RkResources.h"
#include "RkSys32.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// Edits a caller's array of name and value records in a modal dialog. The exported call splits the
// records into visible ones, copied to a working buffer, and hidden ones set aside. The list's
// items are pointers into that buffer, so commands change the records and then redraw. Each entry
// is edited as a copy in a sub-dialog. OK writes the visible records back, followed by the hidden
// ones; cancel leaves the caller's array untouched. Both dialogs share one static state, so only
// one list can be open at a time.
constexpr int kList = 3001;
constexpr int kChange = 3002;
constexpr int kAdd = 3003;
constexpr int kDelete = 3005;
constexpr int kLoad = 3006;
constexpr int kSave = 3007;
constexpr int kCount = 3008;
constexpr int kHelp = 3009;
constexpr int kNameHeading = 3010;
constexpr int kValueHeading = 3011;
constexpr int kValueOnly = 3012;
// The same numbers as the two headings, which does not clash because these fields are in the
// sub-dialog.
constexpr int kNameEdit = 3010;
constexpr int kValueEdit = 3011;

// Bits that add up to the mode: 17 asks for unique names and also shows the hidden ones.
constexpr uint16_t kUniqueNames = 1;
constexpr uint16_t kNoSave = 2;
constexpr uint16_t kPick = 4;
constexpr uint16_t kReadOnly = 8;
constexpr uint16_t kShowHidden = 16;

// Both limits leave one byte for the terminating null.
constexpr size_t kNameMax = kRkPropNameSize - 1;
constexpr size_t kValueMax = kRkPropValueSize - 1;

// The buffer has one record more than the caller's capacity, so the empty line has a place even
// when the list is full. The visible count leaves that line out. previousProc is set only while
// the list's window procedure is replaced.
struct PropListState {
  PropDataRec* work = nullptr;           // visible records, then the empty last line
  std::vector<PropDataRec> hidden;       // set aside, in the order met
  uint16_t visibleCount = 0;
  uint16_t visibleCapacity = 0;
  uint16_t mode = 0;
  int picked = -1;
  bool valueOnly = false;
  bool multiEdit = false;
  WNDPROC previousProc = nullptr;
  HWND list = nullptr;
  const char* caption = nullptr;
  const char* help = nullptr;
  StackedDialog stack;
  // The entry being edited in the sub-dialog.
  PropDataRec editing{};
  StackedDialog editStack;
};

PropListState& state() {
  static PropListState s;
  return s;
}

// Picking and read-only both forbid changes; kNoSave alone does not.
bool editable(const PropListState& s) { return !(s.mode & (kPick | kReadOnly)); }

std::string nameOf(const PropDataRec& r) { return std::string(r.name, strnlen(r.name, sizeof r.name)); }

// "~" and a byte more, or "_~" and a byte more.
bool isHiddenName(const std::string& name) {
  return (name.size() >= 2 && name[0] == '~') || (name.size() >= 3 && name[0] == '_' && name[1] == '~');
}

void clearRecord(PropDataRec& r) { std::memset(&r, 0, sizeof r); }

void setRecord(PropDataRec& r, const std::string& name, const std::string& value) {
  // Clearing first leaves no remains of a longer old text behind the new one.
  clearRecord(r);
  copyText(r.name, sizeof r.name, name.substr(0, kNameMax));
  copyText(r.value, sizeof r.value, value.substr(0, kValueMax));
}

void showCount(HWND dialog) {
  const PropListState& s = state();
  char text[32];
  std::snprintf(text, sizeof text, "(%d/%d)", s.visibleCount, s.visibleCapacity);
  SetDlgItemTextA(dialog, kCount, text);
}

void fillList(HWND dialog) {
  PropListState& s = state();
  HWND list = GetDlgItem(dialog, kList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // The loop includes index visibleCount, the empty line through which new entries are made. The
  // owner-drawn list holds no strings, so it stores each record's address as the item data; the
  // buffer must therefore stay where it is while the dialog is open.
  for (uint16_t i = 0; i <= s.visibleCount; ++i)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&s.work[i]));
}

void selectLastLine(HWND dialog) {
  HWND list = GetDlgItem(dialog, kList);
  // Index -1 clears the selection of all lines.
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  LRESULT last = SendMessageA(list, LB_GETCOUNT, 0, 0) - 1;
  SendMessageA(list, LB_SETSEL, TRUE, last);
  SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(last), 0);
}

std::vector<int> selectedLines(HWND list) {
  LRESULT n = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  if (n == LB_ERR || n <= 0) return {};
  std::vector<int> lines(static_cast<size_t>(n));
  LRESULT got = SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(lines.data()));
  lines.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
  // Ascending order lets edits run from the top and deletions from the bottom.
  std::sort(lines.begin(), lines.end());
  return lines;
}

void endList(HWND dialog, int16_t result) {
  PropListState& s = state();
  // The list gets its own window procedure back before the dialog goes away.
  if (s.list && s.previousProc) SetWindowLongPtrA(s.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.previousProc));
  s.previousProc = nullptr;
  s.stack.end(dialog, result);
}

// ---------------------------------------------------------------- the entry dialog

void onEditInit(HWND dialog) {
  PropListState& s = state();
  SendDlgItemMessageA(dialog, kNameEdit, EM_LIMITTEXT, kNameMax, 0);
  SendDlgItemMessageA(dialog, kValueEdit, EM_LIMITTEXT, kValueMax, 0);
  SetDlgItemTextA(dialog, kNameEdit, nameOf(s.editing).c_str());
  SetDlgItemTextA(dialog, kValueEdit, std::string(s.editing.value, strnlen(s.editing.value, kValueMax)).c_str());
  s.editStack.push(dialog);
  // When several lines are edited in a row, the names are usually there already, so the cursor
  // starts in the value.
  bool valueFirst = s.multiEdit && s.editing.name[0] != '\0';
  SetFocus(GetDlgItem(dialog, valueFirst ? kValueEdit : kNameEdit));
}

// Checks the entry and stores it in the editing copy. Each refusal returns without ending the
// dialog, so the user can correct the text. Under kUniqueNames a name must be present as well as
// unique.
void onEditOk(HWND dialog) {
  PropListState& s = state();
  std::string name = itemText(dialog, kNameEdit, static_cast<int>(kNameMax));
  if (name.empty()) {
    if (s.mode & kUniqueNames) {
      showMessage(kMsgPropNameMissing);
      return;
    }
  } else if ((s.mode & kUniqueNames) && name != nameOf(s.editing)) {
    // This runs only for a changed name, so a record does not clash with itself. Hidden records
    // need no search: they are set aside only in modes where the test below refuses such names
    // anyway.
    for (uint16_t i = 0; i < s.visibleCount; ++i) {
      if (nameOf(s.work[i]) == name) {
        showMessage(kMsgPropNameDuplicate);
        return;
      }
    }
  }
  if (!(s.mode & kShowHidden) && isHiddenName(name)) {
    showMessage(kMsgPropNameInvalid);
    return;
  }
  setRecord(s.editing, name, itemText(dialog, kValueEdit, static_cast<int>(kValueMax)));
  s.editStack.end(dialog, 1);
}

INT_PTR editProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: onEditInit(dialog); return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: onEditOk(dialog); break;
        case IDCANCEL: state().editStack.end(dialog, 2); break;
        case kNameEdit:
        // HIWORD(wParam) is the edit field's notification code.
        case kValueEdit: sysFilebSwitchIme(reinterpret_cast<HWND>(lParam), HIWORD(wParam)); break;
        default: break;
      }
      return TRUE;
    case WM_DESTROY: state().editStack.destroyed(); return FALSE;
    default: return kNotHandled;
  }
}

// ---------------------------------------------------------------- commands

void refreshLine(HWND list, int line) {
  SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&state().work[line]));
  // The pointer is the same as before and only the record behind it has changed, so the redraw has
  // to be asked for.
  InvalidateRect(list, nullptr, TRUE);
}

// Runs the sub-dialog for each selected line in turn. Choosing the empty last line adds a record,
// so the add command is only a selection of that line followed by this call.
void filebEditPropRecords(HWND dialog) {
  PropListState& s = state();
  if (!editable(s)) return;
  HWND list = GetDlgItem(dialog, kList);
  std::vector<int> lines = selectedLines(list);
  s.multiEdit = lines.size() > 1;
  for (int line : lines) {
    if (line < 0 || line > s.visibleCount) continue;
    bool last = line == s.visibleCount;
    if (last && s.visibleCount >= s.visibleCapacity) {
      showMessage(kMsgPropCountAtMax);
      break;
    }
    // The sub-dialog works on a copy, so cancelling it leaves the record as it was.
    s.editing = s.work[line];
    INT_PTR r = DialogBoxParamA(library().instance, kPropertyEditDialog, dialog, editProc, 0);
    // Cancel stops the whole run, but the lines already confirmed keep their changes.
    if (r != 1) break;
    s.work[line] = s.editing;
    refreshLine(list, line);
    SendMessageA(list, LB_SETSEL, TRUE, line);
    if (last) {
      ++s.visibleCount;
      clearRecord(s.work[s.visibleCount]);
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&s.work[s.visibleCount]));
    }
  }
  s.multiEdit = false;
}

void filebDeletePropRecords(HWND dialog) {
  PropListState& s = state();
  if (!editable(s)) return;
  HWND list = GetDlgItem(dialog, kList);
  std::vector<int> lines = selectedLines(list);
  // Working from the bottom keeps the smaller line numbers valid while records move up.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    int line = *it;
    // The empty last line cannot be deleted.
    if (line < 0 || line >= s.visibleCount) continue;
    std::memmove(&s.work[line], &s.work[line + 1], sizeof(PropDataRec) * static_cast<size_t>(s.visibleCount - line));
    clearRecord(s.work[s.visibleCount]);
    // The last item is removed and not the chosen one, because item i points to slot i: the slots
    // have already shifted, so the remaining items show the right records.
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(s.visibleCount), 0);
    --s.visibleCount;
  }
  InvalidateRect(list, nullptr, TRUE);
  selectLastLine(dialog);
}

const FilterEntry& propertyFilter() {
  // Built at the first call and kept, so the address given to the file dialog stays valid.
  static const FilterEntry filter = [] {
    FilterEntry f{};
    copyText(f.description, sizeof f.description, sjis("ﾌﾟﾛﾊﾟﾃｨﾌｧｲﾙ(*.pdf)"));
    copyText(f.extension, sizeof f.extension, "pdf");
    return f;
  }();
  return filter;
}

// Replaces the visible records by those of a file; it does not append. The hidden records set
// aside at the start are not touched.
void filebLoadPropFile(HWND dialog) {
  PropListState& s = state();
  if (!editable(s)) return;
  char path[kRkPathSize] = {};
  if (!tvsFilebCommonDlgGetFile(sjis("プロパティファイルから取得"), nullptr, path, sizeof path, &propertyFilter(), 1, 1))
    return;
  auto* buffer = static_cast<PropDataRec*>(
      sysKrnlGlobalAllocPtr(kZeroed, sizeof(PropDataRec) * (static_cast<size_t>(s.visibleCapacity) + 1)));
  if (!buffer) {
    showMessage(kMsgNoMemoryRead);
    return;
  }
  // The file is read into a buffer of its own, so a failed read leaves the list as it was.
  uint16_t read = sysProptLoadDataFile(path, buffer, s.visibleCapacity);
  if (read != kRkPropLoadFailed) {
    read = std::min(read, s.visibleCapacity);
    // The slots after the records read are cleared up to and including the extra one, which gives
    // the empty last line and removes old records.
    for (uint16_t i = 0; i <= s.visibleCapacity; ++i) {
      if (i < read) s.work[i] = buffer[i];
      else clearRecord(s.work[i]);
    }
    s.visibleCount = read;
    fillList(dialog);
    selectLastLine(dialog);
    SetFocus(GetDlgItem(dialog, kList));
  }
  sysKrnlGlobalFreePtr(buffer);
}

void filebSavePropFile(HWND) {
  PropListState& s = state();
  if ((s.mode & kNoSave) || !editable(s)) return;
  char path[kRkPathSize] = {};
  if (!tvsFilebCommonDlgGetFile(sjis("プロパティファイルに保管"), nullptr, path, sizeof path, &propertyFilter(), 1, 2))
    return;
  // Only the visible records are written; those set aside do not reach the file.
  sysProptSaveDataFile(path, s.work, s.visibleCount);
}

// With values only, the left heading takes the value's title and the right one is hidden, to match
// drawLine, which then uses the full width for the value.
void toggleValueOnly(HWND dialog) {
  PropListState& s = state();
  s.valueOnly = IsDlgButtonChecked(dialog, kValueOnly) == BST_CHECKED;
  SetDlgItemTextA(dialog, kNameHeading, sjis(s.valueOnly ? "値" : "名称"));
  ShowWindow(GetDlgItem(dialog, kValueHeading), s.valueOnly ? SW_HIDE : SW_SHOW);
  InvalidateRect(GetDlgItem(dialog, kList), nullptr, TRUE);
}

void pickLine(HWND dialog) {
  // In a list with multiple selection this gives the line that has the focus.
  LRESULT line = SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
  if (line == LB_ERR) return;
  state().picked = static_cast<int>(line);
  endList(dialog, 1);
}

// ---------------------------------------------------------------- the list

LRESULT filebPropListKeyProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  PropListState& s = state();
  HWND dialog = GetParent(list);
  if (message == WM_KEYDOWN) {
    int command = wParam == VK_RETURN ? kChange : wParam == VK_INSERT ? kAdd : wParam == VK_DELETE ? kDelete : 0;
    if (command) {
      // The keys act as clicks on the buttons. They arrive even while those buttons are disabled,
      // so the edit and delete functions test the mode themselves.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
      return 0;
    }
  }
  // Swallowed so that typed characters do not make the list box jump to another line.
  if (message == WM_CHAR) return 0;
  return CallWindowProcA(s.previousProc, list, message, wParam, lParam);
}

void drawText(HDC dc, const char* text, size_t max, RECT box) {
  // The length is bounded by the field, and DT_NOPREFIX shows "&" as it is and not as an
  // underline.
  DrawTextA(dc, text, static_cast<int>(strnlen(text, max)), &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void drawLine(const DRAWITEMSTRUCT& d) {
  const PropListState& s = state();
  // An item number of -1 comes from an empty list. For a mere focus change only the rectangle is
  // drawn; it is an XOR drawing, so the second call wipes out the first.
  if (d.itemID == static_cast<UINT>(-1) || d.itemAction == ODA_FOCUS) {
    DrawFocusRect(d.hDC, &d.rcItem);
    return;
  }
  bool selected = d.itemState & ODS_SELECTED;
  FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const auto* record = reinterpret_cast<const PropDataRec*>(d.itemData);
  if (!record) return;
  TEXTMETRICA tm{};
  GetTextMetricsA(d.hDC, &tm);
  int half = tm.tmAveCharWidth / 2;
  RECT box = d.rcItem;
  if (s.valueOnly) {
    drawText(d.hDC, record->value, kValueMax, box);
  } else {
    // The name column is 20 average characters wide: with a width of 8 and the line starting at 0,
    // the name runs from 4 to 164, the separator stands at 164 and the value starts at 168.
    int separator = d.rcItem.left + 20 * tm.tmAveCharWidth + half;
    box.left = d.rcItem.left + half;
    box.right = separator;
    drawText(d.hDC, record->name, kNameMax, box);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(d.hDC, pen);
    MoveToEx(d.hDC, separator, d.rcItem.top, nullptr);
    LineTo(d.hDC, separator, d.rcItem.bottom);
    // A pen must not be deleted while it is still selected in the device context.
    SelectObject(d.hDC, old);
    DeleteObject(pen);
    box.left = separator + half;
    box.right = d.rcItem.right;
    drawText(d.hDC, record->value, kValueMax, box);
  }
  // Where names are required, a record without one gets an inner frame; the empty last line is
  // marked this way too.
  if ((s.mode & kUniqueNames) && record->name[0] == '\0') {
    RECT frame = d.rcItem;
    InflateRect(&frame, -2, -2);
    DrawFocusRect(d.hDC, &frame);
  }
}

void onListInit(HWND dialog) {
  PropListState& s = state();
  SetWindowTextA(dialog, s.caption ? s.caption : "");
  s.list = GetDlgItem(dialog, kList);
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(s.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(filebPropListKeyProc)));
  if (!previous) {
    showMessage(kMsgDialogCreateFailed);
    // Result 0 is neither OK nor cancel, so tvsFilebProptGetList answers -2.
    s.stack.end(dialog, 0);
    return;
  }
  s.previousProc = previous;
  fillList(dialog);
  showCount(dialog);
  bool fixed = !editable(s);
  for (int id : {kAdd, kDelete, kChange, kLoad}) EnableWindow(GetDlgItem(dialog, id), !fixed);
  // Saving has a condition of its own: it is also off in an editable list under kNoSave.
  EnableWindow(GetDlgItem(dialog, kSave), !fixed && !(s.mode & kNoSave));
  if (s.mode & kReadOnly) SetDlgItemTextA(dialog, IDOK, sjis("終了"));
  s.valueOnly = s.multiEdit = false;
  selectLastLine(dialog);
  SetFocus(s.list);
  s.stack.push(dialog);
}

// Commands that may change the list leave the switch by break and so refresh the count; those that
// end the dialog or do nothing return directly.
void onListCommand(HWND dialog, int id, int code) {
  PropListState& s = state();
  HWND list = GetDlgItem(dialog, kList);
  switch (id) {
    case kList:
      if (code != LBN_DBLCLK) return;
      if (s.mode & kPick) {
        pickLine(dialog);
        return;
      }
      if (editable(s)) {
        InvalidateRect(list, nullptr, TRUE);
        filebEditPropRecords(dialog);
      }
      break;
    case kChange:
      InvalidateRect(list, nullptr, TRUE);
      filebEditPropRecords(dialog);
      break;
    case kAdd:
      if (!editable(s)) return;
      InvalidateRect(list, nullptr, TRUE);
      selectLastLine(dialog);
      filebEditPropRecords(dialog);
      break;
    case kDelete:
      InvalidateRect(list, nullptr, TRUE);
      filebDeletePropRecords(dialog);
      break;
    case kLoad:
      InvalidateRect(list, nullptr, TRUE);
      filebLoadPropFile(dialog);
      break;
    case kSave:
      InvalidateRect(list, nullptr, TRUE);
      filebSavePropFile(dialog);
      break;
    case kValueOnly: toggleValueOnly(dialog); break;
    case kHelp: sysFilebCallHelp(s.help); break;
    case IDOK:
      if (s.mode & kPick) pickLine(dialog);
      else endList(dialog, 1);
      return;
    case IDCANCEL: endList(dialog, 2); return;
    default: return;
  }
  // The command may have run other dialogs meanwhile, so the window is checked before its count is
  // set.
  if (IsWindow(dialog)) showCount(dialog);
}

INT_PTR listProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: onListInit(dialog); return FALSE;
    // Windows sends this before WM_INITDIALOG for a list with a fixed line height, so it may rely
    // only on the dialog's font and not on anything onListInit sets up. A font height of 16 gives
    // lines of 18.
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m && m->CtlID == kList) {
        HDC dc = GetDC(dialog);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        if (old) SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        if (tm.tmHeight > 0) m->itemHeight = static_cast<UINT>(tm.tmHeight + 2);
      }
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d && d->CtlID == kList) drawLine(*d);
      return TRUE;
    }
    case WM_COMMAND: onListCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DESTROY: {
      PropListState& s = state();
      // Covers a dialog destroyed without endList; after endList the saved procedure is null and
      // nothing is restored twice.
      if (s.list && s.previousProc && IsWindow(s.list))
        SetWindowLongPtrA(s.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.previousProc));
      s.previousProc = nullptr;
      s.stack.destroyed();
      return FALSE;
    }
    default: return kNotHandled;
  }
}

// The working records from the caller's: visible ones first, hidden ones
// set aside (unless the mode shows them), each shrinking the room left for
// visible ones.
void splitRecords(PropListState& s, const PropDataRec* records, uint16_t count, uint16_t capacity) {
  // With a capacity of 10 and 4 records, one of them hidden, 3 are visible and the visible
  // capacity is 9, so the hidden one still finds room when the records go back.
  s.visibleCapacity = capacity;
  s.visibleCount = 0;
  count = std::min(count, capacity);
  for (uint16_t i = 0; i < count; ++i) {
    if (!(s.mode & kShowHidden) && isHiddenName(nameOf(records[i]))) {
      s.hidden.push_back(records[i]);
      --s.visibleCapacity;
    } else {
      s.work[s.visibleCount++] = records[i];
    }
  }
  // Clears through index capacity, the extra slot of the buffer.
  for (uint16_t i = s.visibleCount; i <= capacity; ++i) clearRecord(s.work[i]);
}

}  // namespace

std::vector<uint8_t> propertyListTemplate() {
  // The list style has consequences elsewhere: extended selection is why the commands ask for a
  // set of lines, and owner drawing without strings is why the items are record pointers. The
  // count text is only a start value that showCount replaces.
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 399, 141,
                            sjis("プロパティの設定"));
  t.font(8, "System")
      .control("Static", sjis("名称"), kNameHeading, SS_LEFT, 8, 6, 80, 9)
      .control("Static", sjis("値"), kValueHeading, SS_LEFT, 100, 6, 80, 9)
      .control("Static", "(0/600)", kCount, SS_RIGHT, 277, 6, 60, 9)
      .control("ListBox", "", kList,
               WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY, 8, 17, 329,
               97)
      .control("Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 345, 6, 48, 14)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 345, 24, 48, 14)
      .control("Button", sjis("ﾍﾙﾌﾟ(\x1E" "H\x1F" "ﾍ)"), kHelp, BS_PUSHBUTTON | WS_TABSTOP, 345, 42, 48, 14)
      .control("Button", sjis("追加(\x1E" "A\x1F" "ﾂ)..."), kAdd, BS_PUSHBUTTON | WS_TABSTOP, 8, 120, 48, 14)
      .control("Button", sjis("削除(\x1E" "D\x1F" "ｻ)"), kDelete, BS_PUSHBUTTON | WS_TABSTOP, 60, 120, 48, 14)
      .control("Button", sjis("変更(\x1E" "E\x1F" "ﾝ)..."), kChange, BS_PUSHBUTTON | WS_TABSTOP, 112, 120, 48, 14)
      .control("Button", sjis("読込(\x1E" "R\x1F" "ﾖ)..."), kLoad, BS_PUSHBUTTON | WS_TABSTOP, 164, 120, 48, 14)
      .control("Button", sjis("保存(\x1E" "S\x1F" "ﾎ)..."), kSave, BS_PUSHBUTTON | WS_TABSTOP, 216, 120, 48, 14)
      .control("Button", sjis("値のみ表示(\x1E" "V\x1F" "ﾋ)"), kValueOnly, BS_AUTOCHECKBOX | WS_TABSTOP, 272, 122,
               70, 10);
  return t.bytes();
}

std::vector<uint8_t> propertyEditTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 332, 58,
                            sjis("プロパティの入力"));
  // The fields' length limits are not part of the template; onEditInit sets them.
  t.font(8, "System")
      .control("Static", sjis("名称(\x1E" "N\x1F" "ﾒ):"), -1, SS_LEFT, 6, 6, 80, 9)
      .control("Edit", "", kNameEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 80, 12)
      .control("Static", sjis("値(\x1E" "V\x1F" "ｱ):"), -1, SS_LEFT, 92, 6, 80, 9)
      .control("Edit", "", kValueEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 92, 16, 234, 12)
      .control("Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 224, 38, 48, 14)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 278, 38, 48, 14);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

// Gives the number of records after OK, or the chosen line when picking; -1 for cancel, -2 for an
// error and 0 without an owner window. The array must have room for capacity records and not just
// count, because after OK it is filled to its end.
RK_API int tvsFilebProptGetList(const char* caption, const char* helpKeyword, PropDataRec* records, uint16_t count,
                                uint16_t capacity, uint16_t mode) {
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  // Puts the current directory back on every return from here on, whatever the file dialogs did to
  // it.
  KeepCurrentDirectory keep;
  if (capacity == 0 || !records) {
    showMessage(kMsgPropCapacityZero);
    return -2;
  }
  PropListState& s = state();
  s = PropListState{};
  // The mode must be set before splitRecords, which reads it to tell hidden records from visible
  // ones.
  s.mode = mode;
  s.work = static_cast<PropDataRec*>(sysFilebAlloc(sizeof(PropDataRec) * (static_cast<size_t>(capacity) + 1), 0));
  if (!s.work) return -2;
  splitRecords(s, records, count, capacity);
  s.caption = caption;
  s.help = helpKeyword;
  INT_PTR result = DialogBoxParamA(library().instance, kPropertyListDialog, owner, listProc, 0);
  int answer = -2;
  if (result == 1) {
    size_t at = 0;
    for (uint16_t i = 0; i < s.visibleCount && at < capacity; ++i) records[at++] = s.work[i];
    for (const PropDataRec& r : s.hidden) {
      if (at < capacity) records[at++] = r;
    }
    // Taken before the rest of the array is cleared, since that loop moves the position on to the
    // capacity.
    int total = static_cast<int>(at);
    while (at < capacity) clearRecord(records[at++]);
    answer = (mode & kPick) ? s.picked : total;
  } else if (result == 2) {
    answer = -1;
  }
  // Freed only after the dialog is gone, because the list items point into this buffer.
  sysKrnlGlobalFreePtr(s.work);
  s.work = nullptr;
  s.hidden.clear();
  return static_cast<int16_t>(answer);
}
