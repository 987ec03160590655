// The file search: a dialog of criteria (file-name pattern, date ranges,
// project name, drawing name, comment and property criteria) run over a
// folder, whose matches are listed for the user to pick one, or over the
// file list of the open file dialog that owns it, which is narrowed to the
// matching files.
#include <cstring>
#include <string>
#include <vector>

#include "RkResources.h"
#include "RkSys32.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// The twelve date fields take the ids 2415 to 2426, counted up from kFirstDateEdit, and end just
// below kProjectEdit. readCriteria and dateRow both compute ids from that start, so the run must
// stay unbroken.
constexpr int kPatternEdit = 2433, kFirstDateEdit = 2415, kProjectEdit = 2427, kDrawingEdit = 2428, kCommentEdit = 2429;
constexpr int kPropertyButton = 2047, kHelpButton = 2036;
constexpr int kResultList = 2502, kResultHelp = 2037;
constexpr int kFileList = 1120;
// Both the number of records allocated for the property table and the limit handed to the property
// dialog; the two uses must agree or the table could be overrun.
constexpr uint16_t kCriteriaCapacity = 255;
constexpr int kShownFolderChars = 39;
constexpr int kPatternMax = 259;
constexpr int kTextMax = static_cast<int>(kRkFileInfoTextSize - 1);

// The one search in progress, shared by both dialog procedures and the search functions, so only
// one search can run at a time. The title and help pointers belong to the caller and must stay
// valid until the modal dialog has closed.
struct SearchState {
  const char* title = nullptr;
  const char* help = nullptr;
  std::string folder;
  std::string extension;
  HWND fileDialog = nullptr;  // file-dialog mode: the dialog whose list is searched
  SearchCriteria criteria{};
  // Owned here and released by freeTable; criteria.texts.props points at the same block.
  PropDataRec* table = nullptr;  // the property criteria (255 records)
  char picked[kRkPathSize] = {};
  // Lent by filebSearchDirectory while the result dialog runs; that function keeps ownership and
  // frees the chain.
  FilebDirEntry* results = nullptr;
  StackedDialog stack;
  StackedDialog resultStack;
};

SearchState& state() {
  static SearchState s;
  return s;
}

// Runs more than once per dialog, on OK or cancel and again on WM_DESTROY, so the pointer is
// nulled to make a repeat harmless. The criteria's pointer and count are cleared too, so they
// never refer to the freed block.
void freeTable() {
  SearchState& s = state();
  if (s.table) sysKrnlGlobalFreePtr(s.table);
  s.table = nullptr;
  s.criteria.texts.props = nullptr;
  s.criteria.texts.propCount = 0;
}

std::string shownFolder(const std::string& folder) {
  char shown[kRkPathSize] = "";
  if (!sysKrnlGetCompPathName(folder.c_str(), shown, sizeof shown, kShownFolderChars)) copyText(shown, sizeof shown, folder);
  return shown;
}

// ---------------------------------------------------------------- matching files

// The match flag of a file from its information.
uint32_t matchOf(const std::string& path, const std::string& name, FilebFileInfo* info) {
  uint32_t match = 0;
  // Only a file whose information mask has the attributes bit is compared with the criteria; one
  // without it counts as no match.
  if (sysFilebGetInfoMask(path.c_str(), 0) & kFileInfoAttributes) {
    match = filebMatchSearch(name.c_str(), &state().criteria, info) ? 1 : 0;
  }
  // Reached whether or not the file matched, so a caller hands its info over and must not use the
  // properties afterwards.
  freeProperties(info);
  return match;
}

// Ends with 1 once a double-clicked name is in picked, and with 0 on cancel. The list box sorts
// its entries, so an index in it does not correspond to a position in the results chain; the name
// is therefore read back from the list itself.
INT_PTR resultProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  SearchState& s = state();
  switch (message) {
    case WM_INITDIALOG: {
      std::string caption = std::string(sjis("検索結果：")) + shownFolder(s.folder);
      SetWindowTextA(dialog, caption.c_str());
      for (FilebDirEntry* e = s.results; e; e = e->next) {
        if (e->match == 1) SendDlgItemMessageA(dialog, kResultList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e->fileName));
      }
      s.resultStack.push(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kResultList:
          if (HIWORD(wParam) == LBN_DBLCLK) {
            LRESULT item = SendDlgItemMessageA(dialog, kResultList, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives a negative value when nothing is selected. The reported length
            // leaves out the terminating null, so it has to be strictly less than the buffer size.
            if (item >= 0 && SendDlgItemMessageA(dialog, kResultList, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0) <
                                 static_cast<LRESULT>(sizeof s.picked)) {
              SendDlgItemMessageA(dialog, kResultList, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(s.picked));
              s.resultStack.end(dialog, 1);
            }
          }
          break;
        case IDCANCEL: s.resultStack.end(dialog, 0); break;
        case kResultHelp: sysFilebCallHelp(s.help); break;
        default: break;
      }
      return TRUE;
    case WM_DESTROY: s.resultStack.destroyed(); return FALSE;
    default: return kNotHandled;
  }
}

// Looks for a match before opening the dialog, so the user gets a message instead of an empty
// list. A cancelled dialog (0) and one that could not be created (-1) both come back as 0.
int filebShowSearchResults(HWND dialog) {
  SearchState& s = state();
  bool any = false;
  for (FilebDirEntry* e = s.results; e; e = e->next) any = any || e->match == 1;
  if (!any) {
    showMessage(kMsgNoMatchingFile);
    return 0;
  }
  INT_PTR r = DialogBoxParamA(library().instance, kSearchResultDialog, dialog, resultProc, 0);
  return r == 1 ? 1 : 0;
}

// Marks each directory entry with its match flag, then lets the user pick from the marked ones;
// returns 1 only when a name was picked. One file whose information cannot be read abandons the
// whole search, and every exit after the listing has produced entries frees the chain.
int filebSearchDirectory(HWND dialog) {
  SearchState& s = state();
  uint16_t count = 0;
  FilebDirEntry* first = nullptr;
  if (!filebListDirectory(dialog, s.folder.c_str(), &first, &count, s.extension.c_str())) return 0;
  if (count == 0) {
    MessageBeep(MB_ICONASTERISK);
    showMessage(kMsgNoFileWithExtension, false);
    return 0;
  }
  for (FilebDirEntry* e = first; e; e = e->next) {
    std::string path = joinPath(s.folder, e->fileName);
    FilebFileInfo info{};
    if (!sysFilebReadFileInfo(path.c_str(), &info, 0)) {
      showMessage(kMsgAttrReadFailed);
      freeDirEntries(first);
      return 0;
    }
    e->match = matchOf(path, e->fileName, &info);
  }
  s.results = first;
  int result = filebShowSearchResults(dialog);
  s.results = nullptr;
  freeDirEntries(first);
  return result;
}

// Works in three passes: copy the names out of the list box, judge each file, then refill the list
// with the matches. A missing list gives a message but still returns 1, while a failed allocation
// returns 0 and leaves the list as it was.
int filebSearchDialogList() {
  SearchState& s = state();
  HWND list = GetDlgItem(s.fileDialog, kFileList);
  // LB_ERR is negative, so a missing control and a failed count take the same path below. A count
  // of zero goes on and simply leaves the list empty.
  LRESULT count = list ? SendMessageA(list, LB_GETCOUNT, 0, 0) : LB_ERR;
  if (count < 0) {
    showMessage(kMsgNoFileToSearch);
    return 1;
  }
  std::vector<FilebDirEntry*> entries;
  for (LRESULT i = 0; i < count; ++i) {
    auto* e = static_cast<FilebDirEntry*>(sysFilebAlloc(sizeof(FilebDirEntry), 0));
    if (!e) {
      for (FilebDirEntry* done : entries) sysKrnlGlobalFreePtr(done);
      return 0;
    }
    entries.push_back(e);
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof e->fileName)) {
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(e->fileName));
    }
  }
  char folder[kRkPathSize] = "";
  sysFilebGetDialogDir(s.fileDialog, folder, sizeof folder);
  for (FilebDirEntry* e : entries) {
    std::string path = joinPath(folder, e->fileName);
    FilebFileInfo info{};
    // An unreadable file is judged on blank information and the search goes on, unlike the
    // directory search, which stops.
    if (!sysFilebReadFileInfo(path.c_str(), &info, 0)) info = FilebFileInfo{};
    e->match = matchOf(path, e->fileName, &info);
  }
  // The list may be emptied only now, when every name has been copied and judged; the loop below
  // frees each entry as it passes.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (FilebDirEntry* e : entries) {
    if (e->match == 1) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e->fileName));
    sysKrnlGlobalFreePtr(e);
  }
  return 1;
}

// ---------------------------------------------------------------- the criteria dialog

// The criteria from the fields; false (after message 12530) when nothing
// was entered.
bool readCriteria(HWND dialog) {
  SearchState& s = state();
  SearchCriteria& c = s.criteria;
  std::string pattern = itemText(dialog, kPatternEdit, kPatternMax);
  copyText(c.pattern, sizeof c.pattern, pattern);
  std::string dates[12];
  const char* fields[12];
  for (int i = 0; i < 12; ++i) {
    dates[i] = itemText(dialog, kFirstDateEdit + i, 2);
    // The pointer refers into the string kept in dates, which therefore has to live until
    // filebReadSearchDates has run.
    fields[i] = dates[i].c_str();
  }
  // The date call stands first because it also fills c.dates; behind the pattern test,
  // short-circuiting would skip it whenever a pattern was entered.
  bool any = filebReadSearchDates(fields, &c.dates) != 0 || !pattern.empty();
  char* texts[3] = {c.texts.projectName, c.texts.drawingName, c.texts.comment};
  const int ids[3] = {kProjectEdit, kDrawingEdit, kCommentEdit};
  for (int i = 0; i < 3; ++i) {
    std::string t = itemText(dialog, ids[i], kTextMax);
    copyText(texts[i], kRkFileInfoTextSize, t);
    any = any || !t.empty();
  }
  c.texts.password[0] = 0;
  // Property criteria chosen earlier through onProperties are enough on their own, even with all
  // the fields empty.
  if (c.texts.propCount > 0) return true;
  if (!any) showMessage(kMsgSetSearchItems);
  return any;
}

// A result of -2 closes the whole search, and -1 leaves the earlier count alone. Any other
// negative value sets the count to 0, and the rest is taken as the number of criteria: 3 gives
// propCount 3.
void onProperties(HWND dialog) {
  SearchState& s = state();
  UpdateWindow(dialog);
  int r = tvsFilebProptGetList(sjis("検索プロパティデータを設定"), s.help, s.table, 0, kCriteriaCapacity, 2);
  if (r == -2) {
    freeTable();
    s.stack.end(dialog, 0);
  } else if (r != -1) {
    s.criteria.texts.propCount = static_cast<uint16_t>(r < 0 ? 0 : r);
  }
}

// With nothing entered the dialog stays open for another try. Otherwise it closes whatever the
// search returned, even when the result list was cancelled. The table is freed only after the
// search, which reads the property criteria through it.
void onOk(HWND dialog) {
  SearchState& s = state();
  if (!readCriteria(dialog)) return;
  int result = s.fileDialog ? filebSearchDialogList() : filebSearchDirectory(dialog);
  freeTable();
  s.stack.end(dialog, static_cast<int16_t>(result));
}

INT_PTR searchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  SearchState& s = state();
  switch (message) {
    case WM_INITDIALOG: {
      std::string caption = std::string(s.title ? s.title : "") + " - [" + shownFolder(s.folder) + "]";
      SetWindowTextA(dialog, caption.c_str());
      // Has to come before props is set below, since clearing the criteria would wipe that
      // pointer.
      s.criteria = SearchCriteria{};
      s.table = static_cast<PropDataRec*>(sysFilebAlloc(kCriteriaCapacity * sizeof(PropDataRec), 0));
      if (!s.table) {
        // Closed directly and not through the stack, because the dialog has not been pushed yet.
        EndDialog(dialog, 0);
        return FALSE;
      }
      s.criteria.texts.props = s.table;
      s.stack.push(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: onOk(dialog); break;
        case IDCANCEL:
          freeTable();
          s.stack.end(dialog, 0);
          break;
        case kHelpButton: sysFilebCallHelp(s.help); break;
        case kPropertyButton: onProperties(dialog); break;
        case kCommentEdit: sysFilebSwitchIme(reinterpret_cast<HWND>(lParam), HIWORD(wParam)); break;
        default: break;
      }
      return TRUE;
    case WM_DESTROY:
      freeTable();
      s.stack.destroyed();
      return FALSE;
    default: return kNotHandled;
  }
}

// True when the window is a file dialog: its control 1120 is a list box
// (other windows, such as the frame with its status bar, may use the id).
bool hasFileList(HWND owner) {
  HWND list = GetDlgItem(owner, kFileList);
  char name[32] = "";
  return list && GetClassNameA(list, name, sizeof name) > 0 && lstrcmpiA(name, "ListBox") == 0;
}

// The place of a directory search: the folder must exist and the extension
// carry attributes; false after the message.
bool filebCheckSearchPlace(const std::string& folder, const std::string& extension) {
  char probe[kRkPathSize] = "";
  if (!copyText(probe, sizeof probe, folder) || !sysFilebCheckDirectory(probe, 0, 0)) {
    showTextMessage(kMsgPathDoesNotExist, folder.c_str());
    return false;
  }
  // The extension is expected without its dot: "piw" becomes ".piw" and passes, as case is
  // ignored, while ".PIW" would become "..PIW" and be refused. An empty extension gives "." and is
  // refused too; one with a wildcard, such as "P*", passes without comparison.
  std::string dotted = "." + extension;
  bool wild = dotted.find_first_of("*?") != std::string::npos;
  bool known = lstrcmpiA(dotted.c_str(), ".PIW") == 0 || lstrcmpiA(dotted.c_str(), ".SYW") == 0 ||
               lstrcmpiA(dotted.c_str(), ".PRW") == 0;
  if (!wild && !known) {
    showTextMessage(kMsgExtensionNoAttributes, extension.c_str());
    return false;
  }
  return true;
}

// Lays out two dates of three fields each, with ids firstId to firstId + 5. A slash fills the
// 4-unit gap after a field (71 + 12 = 83, next field at 87), except after the third and sixth,
// where a date ends.
void dateRow(rk::res::DialogTemplate& t, const char* label, int firstId, int y) {
  t.control("Static", sjis(label), -1, SS_LEFT, 6, y + 2, 62, 9);
  const int xs[6] = {71, 87, 103, 130, 146, 162};
  for (int i = 0; i < 6; ++i) {
    t.control("Edit", "", firstId + i, WS_BORDER | WS_TABSTOP, xs[i], y, 12, 12);
    if (i != 2 && i != 5) t.control("Static", "/", -1, SS_CENTER, xs[i] + 12, y + 2, 4, 9);
  }
  t.control("Static", sjis("～"), -1, SS_CENTER, 116, y + 2, 12, 9);
}

}  // namespace

std::vector<uint8_t> searchTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 236, 99, sjis("ファイルの検索"));
  t.font(8, "System")
      .control("Static", sjis("ファイル名(\x1E" "N\x1F" "ﾌ):"), -1, SS_LEFT, 6, 8, 62, 9)
      .control("Edit", "", kPatternEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 71, 6, 59, 12);
  // The label literals are split after each \x1E because a hex escape swallows every hex digit
  // that follows: unsplit, the E here would be read as part of the number.
  dateRow(t, "作成日(\x1E" "E\x1F" "ｻ):", kFirstDateEdit, 22);
  // Starts six ids on, at 2421, so readCriteria finds the creation dates at indexes 0 to 5 and the
  // update dates at 6 to 11.
  dateRow(t, "更新日(\x1E" "M\x1F" "ｺ):", kFirstDateEdit + 6, 38);
  const char* labels[3] = {"プロジェクト(\x1E" "J\x1F" "ﾛ):", "図面(\x1E" "D\x1F" "ｽ):", "コメント(\x1E" "O\x1F" "ﾒ):"};
  const int ids[3] = {kProjectEdit, kDrawingEdit, kCommentEdit};
  // The edits stand at 54, 68 and 82, and the last ends at 94, within the dialog's height of 99.
  for (int i = 0; i < 3; ++i) {
    t.control("Static", sjis(labels[i]), -1, SS_LEFT, 6, 56 + 14 * i, 62, 9)
        .control("Edit", "", ids[i], WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 71, 54 + 14 * i, 84, 12);
  }
  t.control("Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 180, 6, 50, 14)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 180, 24, 50, 14)
      .control("Button", sjis("ﾌﾟﾛﾊﾟﾃｨ(\x1E" "P\x1F" "ﾁ)..."), kPropertyButton, BS_PUSHBUTTON | WS_TABSTOP, 180, 42, 50, 14)
      .control("Button", sjis("ﾍﾙﾌﾟ(\x1E" "H\x1F" "ﾍ)"), kHelpButton, BS_PUSHBUTTON | WS_TABSTOP, 180, 60, 50, 14);
  return t.bytes();
}

// LBS_NOTIFY is what makes the list box send the double-click that resultProc waits for.
std::vector<uint8_t> searchResultTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 194, 68, sjis("検索結果"));
  t.font(8, "System")
      .control("ListBox", "", kResultList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY, 6, 6, 134, 56)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 146, 6, 42, 14)
      .control("Button", sjis("ﾍﾙﾌﾟ(\x1E" "H\x1F" "ﾍ)"), kResultHelp, BS_PUSHBUTTON | WS_TABSTOP, 146, 24, 42, 14);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

// Returns 1 when a file was picked or the owner's list was searched, and 0 on cancel or failure.
// The kind of owner window decides the mode; folder and extension are checked only for a directory
// search.
RK_API int tvsFilebGetSearchFile(const char* title, const char* helpKeyword, const char* folder, const char* extension,
                                 char* result) {
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  SearchState& s = state();
  s = SearchState{};
  s.title = title;
  s.help = helpKeyword;
  s.folder = folder ? folder : "";
  s.extension = extension ? extension : "";
  s.fileDialog = hasFileList(owner) ? owner : nullptr;
  if (!s.fileDialog && !filebCheckSearchPlace(s.folder, s.extension)) return 0;
  INT_PTR r = DialogBoxParamA(library().instance, kSearchDialog, owner, searchProc, 0);
  if (r <= 0) return 0;
  // Copies the whole buffer whatever the length of the name, so result must have room for
  // kRkPathSize bytes. It receives the bare file name without the folder, and is left untouched in
  // file-dialog mode.
  if (!s.fileDialog && result) std::memcpy(result, s.picked, sizeof s.picked);
  return 1;
}
