// The file select dialog: the files of one extension in a folder as plain
// lines of name, size, date and time, ordered by name, date or size, with
// a button that changes the folder. Each line keeps the name of its file,
// which is what the dialog hands back.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "RkResources.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// Runs one modal dialog over a single static state: the exported function resets it, copies in the
// folder and extension, and opens the dialog. The dialog procedure settles the folder before it
// fills the list, because the search pattern is built from that folder. Each filling rebuilds the
// lines and the file names side by side, so a line number from the list box serves as the index of
// its file. Accepting a line stores its name and ends with 1; the name is then joined to the
// folder as it stands at that moment, which may differ from the one passed in.
constexpr int kList = 2503;
constexpr int kChangeFolder = 2038;
constexpr int kByName = 2040;
constexpr int kByDate = 2041;
constexpr int kBySize = 2042;
constexpr int kChooserFailed = 0xFFFF;
constexpr int kCaptionFolderChars = 39;

constexpr uint16_t kOrderName = 1;
constexpr uint16_t kOrderDate = 2;
constexpr uint16_t kOrderSize = 3;

struct Listed {
  find_t found{};
  double dateKey = 0;
};

struct SelectState {
  // The caller's pointer, not a copy; it is read only while the modal call is still running.
  const char* title = nullptr;
  std::string folder;
  std::string extension;
  std::string chosen;
  uint16_t order = kOrderName;
  std::vector<std::string> names;  // the file of each line, by line
  bool shown = false;
  StackedDialog stack;
};

SelectState& state() {
  static SelectState s;
  return s;
}

// A DOS date word holds the years since 1980 in its top seven bits, then four bits of month and
// five of day. Adding 80 counts the year from 1900, so a field of 15 gives 95.
unsigned dateYear(uint16_t d) { return (d >> 9) + 80u; }
unsigned dateMonth(uint16_t d) { return (d >> 5) & 0x0Fu; }
unsigned dateDay(uint16_t d) { return d & 0x1Fu; }
unsigned timeHours(uint16_t t) { return t >> 11; }
unsigned timeMinutes(uint16_t t) { return (t >> 5) & 0x3Fu; }
// DOS times store the seconds halved, so this is a count of two-second steps and has to be doubled
// for display.
unsigned timeTwoSeconds(uint16_t t) { return t & 0x1Fu; }

// Packs date and time into one number that compares chronologically: the date fills the whole
// part, the time the decimals. 5 March of year 95 at 14:30:20 gives 950305 + 0.14 + 0.0030 +
// 0.000010 = 950305.14301.
double dateKeyOf(const find_t& f) {
  return dateYear(f.wr_date) * 10000.0 + dateMonth(f.wr_date) * 100.0 + dateDay(f.wr_date) +
         timeHours(f.wr_time) * 0.01 + timeMinutes(f.wr_time) * 0.0001 + timeTwoSeconds(f.wr_time) * 0.000001;
}

std::string nameOf(const find_t& f) { return std::string(f.name, strnlen(f.name, sizeof f.name)); }

std::string filebFormatFileLine(const find_t& f) {
  char date[16], time[16], line[kRkPathSize + 64];
  std::snprintf(date, sizeof date, "%02u/%02u/%02u", dateYear(f.wr_date), dateMonth(f.wr_date), dateDay(f.wr_date));
  std::snprintf(time, sizeof time, "%02u:%02u:%02u", timeHours(f.wr_time), timeMinutes(f.wr_time),
                2 * timeTwoSeconds(f.wr_time));
  // Fixed columns of 14, 9, 10 and 10 characters make a line of 43; a name longer than 14 pushes
  // the rest to the right instead of being cut.
  std::snprintf(line, sizeof line, "%-14s%9lu%10s%10s", nameOf(f).c_str(), static_cast<unsigned long>(f.size), date,
                time);
  return line;
}

// True when b is to stand before a in the order.
bool before(uint16_t order, const Listed& b, const Listed& a) {
  switch (order) {
    case kOrderName: return lstrcmpiA(b.found.name, a.found.name) < 0;
    case kOrderDate: return b.dateKey > a.dateKey;
    default: return b.found.size > a.found.size;
  }
}

// Fills the list in the order; false after a message.
bool filebSelectFillList(HWND dialog, uint16_t order) {
  SelectState& s = state();
  if (s.extension.empty()) {
    showMessage(kMsgNoExtensionTable);
    return false;
  }
  HWND list = GetDlgItem(dialog, kList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  s.names.clear();
  std::string pattern = joinPath(s.folder, "*." + s.extension);
  std::vector<Listed> files;
  find_t found{};
  for (unsigned r = _dos_findfirst(pattern.c_str(), _A_RDONLY, &found); r == 0; r = _dos_findnext(&found)) {
    Listed l;
    l.found = found;
    l.dateKey = dateKeyOf(found);
    files.push_back(l);
  }
  _dos_findclose(&found);
  if (files.empty()) {
    showMessage(kMsgNoFileInFolder, false);
    return true;
  }
  if (order < kOrderName || order > kOrderSize) return true;
  // After each inner pass position i holds its final file, since any later one that belongs before
  // it has been swapped in. The comparison is strict, so equal keys are not exchanged.
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t j = i + 1; j < files.size(); ++j) {
      if (before(order, files[j], files[i])) std::swap(files[i], files[j]);
    }
  }
  for (const Listed& l : files) {
    // The list box is created without LBS_SORT, so each line is appended at the end and its number
    // equals its index in names. A sorting list box would break that match.
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filebFormatFileLine(l.found).c_str()));
    s.names.push_back(nameOf(l.found));
  }
  return true;
}

// The folder checked (the program folder in place of one that cannot be
// read) and the caption.
void checkFolder(HWND dialog) {
  SelectState& s = state();
  unsigned attributes = 0;
  if (s.folder.empty() || _dos_getfileattr(s.folder.c_str(), &attributes) != 0) {
    showTextMessage(kMsgPathMissingUseCurrent, s.folder.c_str());
    char program[kRkPathSize] = "";
    sysKrnlGetModulePathName(program, sizeof program);
    s.folder = program;
  }
  char shown[kRkPathSize] = "";
  // The path is shortened to fit the caption; if that fails, the folder is shown as it is. Only
  // the caption is affected, s.folder keeps the full path.
  if (!sysKrnlGetCompPathName(s.folder.c_str(), shown, sizeof shown, kCaptionFolderChars))
    copyText(shown, sizeof shown, s.folder);
  std::string caption = std::string(s.title ? s.title : "") + " - [" + shown + "]";
  SetWindowTextA(dialog, caption.c_str());
}

void reorder(HWND dialog, uint16_t order) {
  SelectState& s = state();
  if (order == kOrderName && s.order == kOrderName) return;
  s.order = order;
  LRESULT line = SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
  if (line == LB_ERR) return;
  // The selection is remembered by file name, because the refilled list may have the same file on
  // another line.
  std::string kept = static_cast<size_t>(line) < s.names.size() ? s.names[static_cast<size_t>(line)] : std::string();
  filebSelectFillList(dialog, order);
  for (size_t i = 0; i < s.names.size(); ++i) {
    if (s.names[i] == kept) {
      SendDlgItemMessageA(dialog, kList, LB_SETCURSEL, i, 0);
      break;
    }
  }
}

void onOk(HWND dialog) {
  SelectState& s = state();
  LRESULT line = SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
  if (line == LB_ERR || static_cast<size_t>(line) >= s.names.size()) {
    showMessage(kMsgNoFileSelected);
    return;
  }
  s.chosen = s.names[static_cast<size_t>(line)];
  s.stack.end(dialog, 1);
}

void onChangeFolder(HWND dialog) {
  SelectState& s = state();
  InvalidateRect(dialog, nullptr, TRUE);
  char folder[kRkPathSize] = "";
  copyText(folder, sizeof folder, s.folder);
  // 1 means a folder was chosen, and the list is refilled in the order now in force. -1 closes
  // this dialog too, with the same -1; with any other answer folder and list stay as they were.
  int r = tvsFilebGetDirectoryName(sjis("ディレクトリの変更"), sjis("ディレクトリの移動ダイアログボックス"), folder,
                                   kRkPathSize - 1);
  if (r == 1) {
    s.folder = folder;
    checkFolder(dialog);
    filebSelectFillList(dialog, s.order);
  } else if (r == -1) {
    s.stack.end(dialog, -1);
  }
}

INT_PTR selectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  SelectState& s = state();
  switch (message) {
    case WM_INITDIALOG:
      s.shown = true;
      s.order = kOrderName;
      checkFolder(dialog);
      if (!filebSelectFillList(dialog, s.order)) {
        s.stack.end(dialog, 0);
        return FALSE;
      }
      // CheckRadioButton clears the whole range of identifiers from the first to the last, so the
      // three order buttons must keep consecutive numbers, here 2040 to 2042.
      CheckRadioButton(dialog, kByName, kBySize, kByName);
      s.stack.push(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: onOk(dialog); break;
        case IDCANCEL: s.stack.end(dialog, 0); break;
        case kList:
          if (HIWORD(wParam) == LBN_DBLCLK) onOk(dialog);
          break;
        case kByName: reorder(dialog, kOrderName); break;
        case kByDate: reorder(dialog, kOrderDate); break;
        case kBySize: reorder(dialog, kOrderSize); break;
        case kChangeFolder: onChangeFolder(dialog); break;
        default: break;
      }
      return TRUE;
    case WM_DESTROY: s.stack.destroyed(); return FALSE;
    default: return kNotHandled;
  }
}

}  // namespace

// Only the first of the three order buttons has WS_GROUP, which makes them one group in which the
// automatic radio buttons switch each other off.
std::vector<uint8_t> selectFileTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 288, 124,
                            sjis("ファイルを選択"));
  t.font(8, "System")
      .control("ListBox", "", kList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6, 6, 190, 112)
      .control("Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 204, 6, 78, 14)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 204, 24, 78, 14)
      .control("Button", sjis("ﾃﾞｨﾚｸﾄﾘの変更(\x1E" "D\x1F" "ﾍ)..."), kChangeFolder, BS_PUSHBUTTON | WS_TABSTOP, 204,
               42, 78, 14)
      .control("Button", sjis("表示方法"), 2039, BS_GROUPBOX, 204, 62, 78, 56)
      .control("Button", sjis("名前順(\x1E" "N\x1F" "ﾅ)"), kByName, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 210,
               74, 66, 12)
      .control("Button", sjis("日付順(\x1E" "E\x1F" "ﾋ)"), kByDate, BS_AUTORADIOBUTTON, 210, 88, 66, 12)
      .control("Button", sjis("サイズ順(\x1E" "S\x1F" "ｻ)"), kBySize, BS_AUTORADIOBUTTON, 210, 102, 66, 12);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

RK_API int tvsFilebGetSelectFile(const char* title, const char* folder, const char* extension, char* result,
                                 uint16_t resultSize) {
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  KeepCurrentDirectory keep;
  SelectState& s = state();
  s = SelectState{};
  s.title = title;
  if (folder) s.folder = std::string(folder, strnlen(folder, kRkPathSize - 1));
  if (extension) s.extension = std::string(extension, strnlen(extension, kRkPathSize - 1));
  INT_PTR r = DialogBoxParamA(library().instance, kSelectFileDialog, owner, selectProc, 0);
  // -1 has two sources: DialogBoxParamA could not create the dialog, or the folder chooser
  // reported a failure. WM_INITDIALOG sets shown, so only a dialog that had started yields 0xFFFF.
  if (r == -1) return s.shown ? kChooserFailed : 0;
  if (r != 1) return 0;
  std::string path = joinPath(s.folder, s.chosen);
  // The closing zero counts: a path of 12 characters needs a resultSize of at least 13. A path
  // that does not fit is not written at all, not even in part.
  if (!result || path.size() + 1 > resultSize) {
    showMessage(kMsgNameBufferTooSmall);
    return 0;
  }
  std::memcpy(result, path.c_str(), path.size() + 1);
  return 1;
}
