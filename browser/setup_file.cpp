// The set-up file dialog: a settings file of one extension chosen in a small
// dialog of its own (a drive box, a list of the current folder's
// subfolders and matching files, and a name field), accepted with OK, or
// with read and save buttons. The process's current directory is set back
// on return.
#include <cstdio>
#include <cstring>
#include <string>

#include "RkResources.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// Keeps one static state that the exported function fills and the modal dialog works on: the
// folder being browsed, the wanted extension, the flags and the accepted path. Entering a
// subfolder or changing the drive replaces the folder in that state, then lists it and shows it
// again. Picking a file only copies its name to the edit field; whichever button accepts, the
// field is what gets checked and turned into a path. The dialog's end code becomes the function's
// answer, and the path goes back through the caller's name buffer.
constexpr int kNameEdit = 2431;
constexpr int kFolderText = 2319;
constexpr int kFileList = 2504;
constexpr int kDriveBox = 2204;
constexpr int kReadButton = 2052;
constexpr int kSaveButton = 2053;
constexpr int kStopButton = 2055;
constexpr int kHelpButton = 2056;

constexpr uint16_t kReadAndSave = 1;
constexpr uint16_t kDoubleClickAccepts = 2;
constexpr uint16_t kDefaultName = 4;
constexpr uint16_t kReadOnly = 8;
constexpr uint16_t kSaveOnly = 16;

// These codes are both the mode of an acceptance and the value the exported function returns.
// Besides them, 2 stands for cancel, 1 for stop and 0 for a dialog that could not be run.
constexpr int16_t kAcceptOk = 3;
constexpr int16_t kAcceptSave = 4;
constexpr int16_t kAcceptRead = 5;

constexpr size_t kNameMax = kRkPathSize - 1;
constexpr size_t kShortenFrom = 25;
constexpr size_t kBaseNameMax = 256;

struct SetupState {
  const char* title = nullptr;
  const char* help = nullptr;
  std::string folder;     // without a closing separator, except for a root
  std::string extension;  // without the dot
  std::string defaultName;
  uint16_t flags = 0;
  std::string result;
  StackedDialog stack;
};

SetupState& state() {
  static SetupState s;
  return s;
}

// Brings folders to the one form the state holds: "C:\SET\" becomes "C:\SET", while the root "C:\"
// keeps its separator, since "C:" alone would mean the drive's current directory.
std::string withoutClosingSeparator(std::string folder) {
  if (!isRootPath(folder.c_str()) && endsInSeparator(folder)) folder.pop_back();
  return folder;
}

// The folder as shown: short ones whole, longer ones as their beginning up
// to the second separator, "..." and the last element.
std::string shownFolder(const std::string& path) {
  std::string folder = withoutClosingSeparator(path);
  if (folder.size() < kShortenFrom) return folder;
  size_t second = std::string::npos;
  for (size_t i = 0, seen = 0; i < folder.size(); ++i) {
    if (separatorAt(folder.c_str(), i) && ++seen == 2) {
      second = i;
      break;
    }
  }
  if (second == std::string::npos) return folder;
  // "C:\PROJECT\DRAWINGS\SETUP1" has 26 characters and its second separator at index 10, so it is
  // shown as "C:\PROJECT\...\SETUP1". The separator found there is reused after the dots, so the
  // style of the path is kept.
  std::string shown = folder.substr(0, second + 1) + "..." + folder[second] + fileNameOf(folder);
  return shown.size() < kRkPathSize ? shown : folder;
}

void filebSetupShowDir(HWND dialog) { SetDlgItemTextA(dialog, kFolderText, shownFolder(state().folder).c_str()); }

// Lists the folder's subfolders and matching files; false after message 12501.
bool filebSetupListDir(HWND dialog) {
  SetupState& s = state();
  std::string pattern = joinPath(s.folder, "*." + s.extension);
  if (!DlgDirListLF(dialog, pattern.c_str(), kFileList, 0, DDL_DIRECTORY)) {
    showMessage(kMsgFolderReadError);
    return false;
  }
  return true;
}

void selectDrive(HWND dialog) {
  const SetupState& s = state();
  // Builds the text a drive has in the box, so that an exact search finds it: "C:\SET" looks for
  // "[-c-]", a folder that starts with a separator for "[-/-]". Without a match the first line is
  // selected.
  std::string drive = separatorAt(s.folder.c_str(), 0) ? std::string("[-/-]")
                                                       : "[-" + lowerCase(s.folder.substr(0, 1)) + "-]";
  LRESULT at = SendDlgItemMessageA(dialog, kDriveBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(drive.c_str()));
  SendDlgItemMessageA(dialog, kDriveBox, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
}

void showButtons(HWND dialog) {
  uint16_t f = state().flags;
  // Reading wins where flags compete: 8 and 16 together show only the read button, 16 alone only
  // the save button, and 1 shows both whatever else is set. OK appears when neither of them does.
  bool read = (f & kReadAndSave) || (f & kReadOnly);
  bool save = (f & kReadAndSave) || (!(f & kReadOnly) && (f & kSaveOnly));
  bool ok = !read && !save;
  auto show = [&](int id, bool on) {
    HWND button = GetDlgItem(dialog, id);
    ShowWindow(button, on ? SW_SHOW : SW_HIDE);
    EnableWindow(button, on);
  };
  show(kReadButton, read);
  show(kSaveButton, save);
  show(IDOK, ok);
}

bool onInit(HWND dialog) {
  SetupState& s = state();
  SetWindowTextA(dialog, s.title ? s.title : "");
  char drives[] = "*.*";
  if (!DlgDirListComboBoxA(dialog, drives, kDriveBox, 0, DDL_DRIVES | DDL_EXCLUSIVE)) {
    showMessage(kMsgDriveReadError);
    return false;
  }
  selectDrive(dialog);
  if (!filebSetupListDir(dialog)) return false;
  filebSetupShowDir(dialog);
  showButtons(dialog);
  // Without the default-name flag the field starts with the search pattern, for example "*.cfg".
  // Acceptance does not take such a pattern as a file name.
  std::string name = (s.flags & kDefaultName) ? s.defaultName : "*." + s.extension;
  HWND edit = GetDlgItem(dialog, kNameEdit);
  SendMessageA(edit, EM_LIMITTEXT, kNameMax, 0);
  SetWindowTextA(edit, lowerCase(name).c_str());
  SetFocus(edit);
  // Pushed only after every step that can fail, so a dialog that fails to start is ended without
  // having been pushed.
  s.stack.push(dialog);
  return true;
}

// Moves into the folder a list entry names ("..\" the parent); false when
// the folder cannot be listed.
bool filebSetupEnterDir(HWND dialog, const std::string& entry) {
  SetupState& s = state();
  if (contains(entry, "..")) {
    if (!isRootPath(s.folder.c_str())) s.folder = folderOf(s.folder);
  } else if (entry.size() == 2 && entry[1] == ':') {
    // A bare drive such as "D:" gets its separator so that it means the drive's root and not the
    // current directory on it.
    s.folder = entry + "\\";
  } else if (isRootPath(entry.c_str())) {
    s.folder = entry;
  } else {
    s.folder = withoutClosingSeparator(joinPath(s.folder, entry));
  }
  SendDlgItemMessageA(dialog, kFileList, LB_RESETCONTENT, 0, 0);
  // The state already holds the new folder when the listing fails; the caller answers a failure by
  // closing the dialog with 0.
  if (!filebSetupListDir(dialog)) return false;
  filebSetupShowDir(dialog);
  return true;
}

// Declared ahead because the two functions call each other: a double click can accept the name,
// and accepting a pattern can act as a double click on the list.
void filebSetupAccept(HWND dialog, int16_t mode);

// A selection in the list or a double click on it: folders are entered on
// a double click, files go to the name field.
void onListPick(HWND dialog, bool doubleClick) {
  SetupState& s = state();
  char entry[kRkPathSize] = "";
  BOOL folder = DlgDirSelectExLF(dialog, entry, sizeof entry, kFileList);
  std::string text = entry;
  if (folder) {
    if (doubleClick && !filebSetupEnterDir(dialog, text)) s.stack.end(dialog, 0);
    return;
  }
  // If the selection call gives no name, the text of the selected line is read directly; with no
  // line selected, or one that is empty or too long, the name field stays unchanged.
  if (text.empty()) {
    HWND list = GetDlgItem(dialog, kFileList);
    LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR) return;
    LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
    if (n <= 0 || static_cast<size_t>(n) > kNameMax) return;
    // LB_GETTEXTLEN leaves out the closing zero that LB_GETTEXT writes, hence the extra byte;
    // taking the text through c_str() drops it again.
    std::string lineText(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(lineText.data()));
    text = lineText.c_str();
  }
  SetDlgItemTextA(dialog, kNameEdit, text.c_str());
  if (doubleClick && (s.flags & kDoubleClickAccepts)) filebSetupAccept(dialog, kAcceptOk);
}

void refuse(HWND dialog) { SetFocus(GetDlgItem(dialog, kNameEdit)); }

// The full path of an accepted name.
std::string fullPathOf(const std::string& name) {
  const SetupState& s = state();
  // A single leading separator means the root of the current drive: "\SET\A.CFG" with the folder
  // "C:\WORK" gives "C:\SET\A.CFG". Two leading separators begin a network path and are not
  // treated this way.
  bool oneSeparator = !name.empty() && separatorAt(name.c_str(), 0) && !(name.size() > 1 && separatorAt(name.c_str(), 1));
  if (oneSeparator) {
    bool drive = s.folder.size() >= 2 && s.folder[1] == ':' && IsCharAlphaA(s.folder[0]);
    return drive ? s.folder.substr(0, 2) + name : name;
  }
  if (!sysFilebHasFolder(name.c_str())) return joinPath(s.folder, name);
  // Names that climb with ".." are resolved against the folder shown in the dialog; if that gives
  // nothing, the name is used as typed.
  if (contains(name, "..")) {
    std::string full = absolutePath(s.folder, name);
    return full.empty() ? name : full;
  }
  return name;
}

void filebSetupAccept(HWND dialog, int16_t mode) {
  SetupState& s = state();
  std::string name = itemText(dialog, kNameEdit, static_cast<int>(kNameMax));
  if (name.empty() || contains(name, "*.")) {
    // With the double-click flag, OK on a field that still holds a pattern works on the list
    // instead: a selected folder is entered, and a selected file is put into the field and
    // accepted in a second call.
    if ((s.flags & kDoubleClickAccepts) && !name.empty() && mode == kAcceptOk) {
      onListPick(dialog, true);
      return;
    }
    showMessage(kMsgNoFileSelected);
    refuse(dialog);
    return;
  }
  std::string last = fileNameOf(name);
  // Only the part of the last element before its first dot is measured, so the extension does not
  // count towards the 256 characters.
  if (last.substr(0, last.find('.')).size() > kBaseNameMax) {
    showMessage(kMsgFileNameTooLong);
    return;
  }
  std::string extension = lowerCase(s.extension);
  // An extension with "*" fits several kinds of file, so nothing is appended and nothing is
  // checked. Otherwise, with "cfg", the name "setup" becomes "setup.cfg" and "setup.txt" is
  // refused.
  bool wild = contains(extension, "*");
  if (!wild && !contains(name, ".")) name += "." + extension;
  if (!wild && !contains(lowerCase(name), "." + extension)) {
    showTextMessage(kMsgWrongExtension, name.c_str());
    refuse(dialog);
    return;
  }
  std::string path = fullPathOf(name);
  bool exists = sysFilebFileExists(path.c_str(), 0) != 0;
  // OK and read need an existing file. Saving may name a new one, and asks before it takes one
  // that exists; any answer but OK returns to the name field.
  if (!exists && (mode == kAcceptOk || mode == kAcceptRead)) {
    showTextMessage(kMsgNameDoesNotExist, path.c_str());
    refuse(dialog);
    return;
  }
  if (exists && mode == kAcceptSave &&
      showTextMessage(kMsgAskOverwrite, path.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    refuse(dialog);
    return;
  }
  s.result = path;
  s.stack.end(dialog, mode);
}

void onDriveChange(HWND dialog) {
  SetupState& s = state();
  char drive[kRkPathSize] = "";
  DlgDirSelectComboBoxExA(dialog, drive, sizeof drive, kDriveBox);
  // This platform's one drive is its root, whose current directory is the
  // process's; a lettered drive has none.
  std::string folder = isRootPath(drive) && !(drive[0] && drive[1] == ':') ? currentDirectory() : std::string();
  if (folder.empty() || !isDirectory(folder.c_str())) {
    showMessage(kMsgDriveChangeFailed);
    return;
  }
  // The new folder goes into the state before the listing, because the search pattern is built
  // from there.
  s.folder = withoutClosingSeparator(folder);
  if (filebSetupListDir(dialog)) filebSetupShowDir(dialog);
}

INT_PTR setupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  SetupState& s = state();
  switch (message) {
    case WM_INITDIALOG:
      if (!onInit(dialog)) s.stack.end(dialog, 0);
      // FALSE tells Windows to leave the focus alone; TRUE would move it away from the name field,
      // where the start-up has put it.
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: filebSetupAccept(dialog, kAcceptOk); break;
        case kSaveButton: filebSetupAccept(dialog, kAcceptSave); break;
        case kReadButton: filebSetupAccept(dialog, kAcceptRead); break;
        case IDCANCEL: s.stack.end(dialog, 2); break;
        case kStopButton: s.stack.end(dialog, 1); break;
        case kHelpButton: sysFilebCallHelp(s.help); break;
        case kDriveBox:
          if (HIWORD(wParam) == CBN_SELCHANGE) onDriveChange(dialog);
          break;
        case kFileList:
          // A selection alone never leaves the folder or closes the dialog: for a file it fills
          // the name field, for a folder it does nothing.
          if (HIWORD(wParam) == LBN_SELCHANGE) onListPick(dialog, false);
          if (HIWORD(wParam) == LBN_DBLCLK) onListPick(dialog, true);
          break;
        default: break;
      }
      return TRUE;
    case WM_DESTROY: s.stack.destroyed(); return FALSE;
    default: return kNotHandled;
  }
}

}  // namespace

// The OK and save buttons share the same place, which works because the flags never show both at
// once.
std::vector<uint8_t> setupFileTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 158, 140, sjis("設定ファイル"));
  t.font(8, "System")
      .control("Static", sjis("ファイル名(\x1E" "F\x1F" "ﾌ):"), -1, SS_LEFT, 6, 6, 90, 9)
      .control("Edit", "", kNameEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_LOWERCASE, 6, 16, 90, 12)
      .control("Static", "", kFolderText, SS_LEFT | SS_NOPREFIX, 6, 31, 146, 9)
      .control("ListBox", "", kFileList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6, 42, 90, 73)
      .control("Static", sjis("ドライブ(\x1E" "D\x1F" "ﾄ):"), -1, SS_LEFT, 6, 117, 90, 9)
      .control("ComboBox", "", kDriveBox, WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 6, 126, 90, 60)
      .control("Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 104, 59, 48, 14)
      .control("Button", sjis("読込(\x1E" "R\x1F" "ﾃ)"), kReadButton, BS_PUSHBUTTON | WS_TABSTOP, 104, 42, 48, 14)
      .control("Button", sjis("保存(\x1E" "S\x1F" "ｾ)"), kSaveButton, BS_PUSHBUTTON | WS_TABSTOP, 104, 59, 48, 14)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 104, 76, 48, 14)
      .control("Button", sjis("中止(\x1E" "C\x1F" "ﾁ)"), kStopButton, BS_PUSHBUTTON | WS_TABSTOP, 104, 93, 48, 14)
      .control("Button", sjis("ﾍﾙﾌﾟ(\x1E" "H\x1F" "ﾍ)"), kHelpButton, BS_PUSHBUTTON | WS_TABSTOP, 104, 110, 48, 14);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

RK_API int sysFilebGetSetUpFile(const char* title, const char* helpKeyword, char* folder, const char* extension,
                                char* name, uint16_t flags) {
  // Constructed before the first return, so that it covers the early exits as well as the normal
  // one.
  KeepCurrentDirectory keep;
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  SetupState& s = state();
  s = SetupState{};
  s.title = title;
  s.help = helpKeyword;
  char start[kRkPathSize] = "";
  if (folder) copyText(start, sizeof start, std::string(folder, strnlen(folder, kRkPathSize - 1)));
  if (!sysFilebCheckDirectory(start, sizeof start, 1)) {
    showMessage(kMsgInitialPathMissing);
    return 0;
  }
  if (!extension || !*extension) {
    showMessage(kMsgExtensionNotSet);
    return 0;
  }
  s.folder = withoutClosingSeparator(start);
  s.extension = std::string(extension, strnlen(extension, kRkPathSize - 1));
  // The name buffer serves both ways: its text is the default name on entry, and an accepted path
  // replaces it on return. It must therefore hold kRkPathSize bytes, however short the default is.
  if (name) s.defaultName = std::string(name, strnlen(name, kNameMax));
  s.flags = flags;
  INT_PTR result = DialogBoxParamA(library().instance, kSetupFileDialog, owner, setupProc, 0);
  int16_t r = result == -1 ? 0 : static_cast<int16_t>(result);
  // After cancel, stop or a failure the caller's name stays untouched. With a null name the code
  // is still returned, but the chosen path is not handed over.
  if ((r == kAcceptOk || r == kAcceptSave || r == kAcceptRead) && name) copyText(name, kRkPathSize, s.result.substr(0, kNameMax));
  return r;
}
