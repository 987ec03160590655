// The DXF file list and the parameter file operation dialog, both on the
// common file dialog with a template of this library and a hook: the list
// picks a DXF file to read or a name to write and names the parameter file
// for the conversion; the operation dialog picks, shows, edits, saves or
// creates a parameter file. Their state is the process's and is kept
// between calls. The name field of both resolves to a full path by the
// same rules (double-byte characters respected throughout).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RkCommDlg.h"
#include "RkDB32/drawings.h"
#include "RkFile32/drawing_files.h"
#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkResources.h"
#include "RkRtl32.h"
#include "RkSrvc32/messages.h"
#include "RkStore.h"
#include "RkSys32.h"
#include "RkSys32/dialogs.h"
#include "RkSys32/utilities.h"
#include "RkSys32/windows.h"
#include "browser_internal.h"
#include "browser_resources.h"
#include "file_dialog_parts.h"

namespace fileb {

namespace {

// Runs two common file dialogs through hooks: one chooses a DXF file, the other chooses, edits or
// creates its parameter file. listHook drives the first and prmHook the second, which onParameters
// opens from within the first and sysFilebSetDxfParams opens alone. Both read the name field
// through readNameEdit and resolve, subclass the file list box to filter and sort it, and share
// the static DxfState. The operation dialog works on the global DxfCurPrm, which onParameters
// copies to DxfListPrm on success. The mode must be set before a dialog starts, since the hooks
// act on it.
constexpr size_t kPathBuffer = 260;
constexpr size_t kPathLimit = 255;  // paths of this length or more are refused
constexpr const char* kListTemplate = "DXFFILELST";
constexpr const char* kPrmTemplate = "DXF";
constexpr const char* kWorkCopyName = "editprm.prw";

// The DXF list's controls.
constexpr int kSortKey = 4002, kFreeSpace = 4003, kSizeLabel = 4004, kAscending = 4005, kDescending = 4006;
constexpr int kHierarchy = 4007, kParamButton = 4008, kParamName = 4009, kHelpButton = 4001;
// The operation dialog's controls.
constexpr int kYear = 4010, kMonth = 4011, kDay = 4012, kComment = 4013, kEdit = 4014, kSave = 4015;

struct DxfState {
  // Kept between calls.
  uint16_t mode = 0;
  // 1 is name ascending, 2 name descending, 4 date descending and 8 date ascending. listInit and
  // onSortChanged both translate between these values and the controls and must agree.
  uint16_t sortMode = 1;
  uint8_t hierarchy = 1;
  std::string initialFolder;
  std::string prmFolder, prmName;
  uint16_t lastMode = 0;
  // The call.
  std::string chosen;
  // -1 until listCheck accepts a name. Then 1 is a plain choice, 2 a read-only file accepted after
  // the question and 3 a locked file accepted after the lock message.
  int lastCheck = -1;
  bool taken = false;
  bool edited = false;
  // The DXF list dialog.
  Subclass listBox;
  bool listPushed = false;
  // Set while relist sends its own OK, so that the hook lets it through unchecked.
  bool listNavigating = false;
  // Set while the list is being filtered or sorted, so that list messages caused by that work do
  // not start it again.
  bool listFiltering = false;
  // The operation dialog.
  Subclass prmBox;
  bool prmPushed = false;
  bool prmNavigating = false;
  bool prmFiltering = false;
};

DxfState& state() {
  static DxfState s;
  return s;
}

const char* kConverterCaption() { return sjis("T-Vorn データコンバータ"); }

// ---------------------------------------------------------------- double-byte aware scanning
bool leadAt(const std::string& s, size_t i) {
  // A lead byte at the very end counts as a single character, so callers may take two bytes after
  // true without running past the text.
  return i + 1 < s.size() && IsDBCSLeadByte(static_cast<BYTE>(s[i]));
}

// Offset of the extension's "." of the last component, npos for none.
size_t extensionDot(const std::string& path) {
  size_t dot = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    // The second byte of a code page 932 character can be 0x5C, the code of the backslash, so both
    // bytes are stepped over together.
    if (leadAt(path, i)) {
      ++i;
      continue;
    }
    // A dot in a folder name does not count: in C:\A.B\PLAN the separator after A.B clears it and
    // the result is npos, while C:\A\PLAN.DXF gives 9.
    if (rkIsPathSeparatorAt(path.c_str(), i) || path[i] == ':') dot = std::string::npos;
    if (path[i] == '.') dot = i;
  }
  return dot;
}

// A byte search is enough here, because the second byte of a double-byte character starts at 0x40,
// above the codes of both * and ?.
bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string cut(const std::string& text, size_t size) {
  if (size == 0) return {};
  // size includes the closing zero, so at most size - 1 bytes are kept and callers can copy the
  // result together with its zero.
  size_t n = rkSjisCutLength(text.c_str(), text.size(), size - 1);
  return text.substr(0, n);
}

bool fileFound(const std::string& path) {
  // FindFirstFileA would take a pattern and report the first match as if that file had been named.
  if (hasWildcard(path)) return false;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The current folder of a drive: the process's when it lies on it, else
// the drive's root (this platform keeps no folder per drive).
std::string driveFolder(char letter) {
  std::string current = currentDirectory();
  // Setting bit 0x20 folds the case of a letter: C is 0x43 and becomes 0x63, the same as c.
  if (current.size() >= 2 && current[1] == ':' && (current[0] | 0x20) == (letter | 0x20)) return current;
  return std::string(1, letter) + ":\\";
}

std::string rootOf(const std::string& base) {
  char root[kPathBuffer] = "";
  if (sysFilebGetRootPath(base.c_str(), root, sizeof root)) return root;
  return base;
}

bool sameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Turns typed text into a full path and says what it names. A pattern or an empty text leaves path
// empty. Otherwise the text is laid over a base folder, checked as a folder and then, if it has no
// extension, completed with the given one. shown is filled just when an extension was added, so an
// empty shown means the field can stay as typed.
int resolve(const std::string& text, const std::string& dialogFolder, const std::string& extension, size_t size,
            std::string& path, std::string& shown) {
  path.clear();
  shown.clear();
  if (hasWildcard(text)) return kNameEditPattern;
  if (text.empty()) return kNameEditEmpty;
  std::string base;
  size_t at = 0;
  bool drive = text.size() >= 2 && IsCharAlphaA(text[0]) && !IsDBCSLeadByte(static_cast<BYTE>(text[0])) &&
               text[1] == ':';
  if (drive && text.size() >= 3 && rkIsPathSeparatorAt(text.c_str(), 2)) {
    base = text.substr(0, 3);
    at = 3;
  } else if (drive) {
    base = driveFolder(text[0]);
    at = 2;
  } else {
    base = dialogFolder;
  }
  // A leading separator goes back to the root of the base: with the dialog in C:\A, the text \X
  // gives C:\X.
  if (at < text.size() && rkIsPathSeparatorAt(text.c_str(), at)) {
    base = rootOf(base);
    ++at;
  }
  // The base decides the form of the separators, so a folder written with slashes keeps them
  // throughout the result.
  char separator = base.find('/') != std::string::npos ? '/' : '\\';
  if (!endsInSeparator(base)) base += separator;
  path = base;
  // The length of the root is the lower limit for the steps upward below.
  size_t rootLength = rootOf(base).size();
  while (at < text.size()) {
    bool atComponent = endsInSeparator(path);
    // The two dots count as a step upward at the start of a component and with a separator behind
    // them, so a name such as A..B is left as text.
    if (atComponent && text.compare(at, 2, "..") == 0 && at + 2 < text.size() &&
        rkIsPathSeparatorAt(text.c_str(), at + 2)) {
      // "..\": the last folder of the path goes.
      if (path.size() > rootLength) {
        size_t end = path.size() - 1;
        size_t start = nameOffset(path.substr(0, end));
        path.erase(std::max(start, rootLength));
      }
      at += 3;
      continue;
    }
    // Both bytes are copied at once, so a second byte of 0x5C is not taken for a separator.
    if (leadAt(text, at)) {
      path.append(text, at, 2);
      at += 2;
      continue;
    }
    // Typed separators take the folder's own form.
    path += rkIsPathSeparatorAt(text.c_str(), at) ? separator : text[at];
    ++at;
  }
  // The closing separator goes before the folder check, except at a root, which would lose its
  // meaning without it.
  if (endsInSeparator(path) && !isRootPath(path.c_str())) path.pop_back();
  {
    std::string probe = cut(path, kPathBuffer);
    // The check takes a writable buffer, so it works on a copy of full size and path itself stays
    // unchanged.
    std::vector<char> buffer(probe.begin(), probe.end());
    buffer.resize(kPathBuffer, '\0');
    if (sysFilebCheckDirectory(buffer.data(), static_cast<int>(buffer.size()), 0)) return kNameEditFolder;
  }
  // This comes after the folder check, so the name of an existing folder is not given an
  // extension. C:\A\PLAN has 9 characters and becomes C:\A\PLAN.DXF, as 9 + 1 + 3 is below the
  // size; the strict comparison leaves room for the zero. The field then shows PLAN.DXF inside the
  // dialog's folder and the full path elsewhere.
  if (extensionDot(path) == std::string::npos && !extension.empty() && path.size() + 1 + extension.size() < size) {
    path += "." + extension;
    bool inFolder = sameText(folderOf(path), dialogFolder);
    shown = inFolder ? fileNameOf(path) : path;
  }
  return fileFound(path) ? kNameEditExists : kNameEditNew;
}

// The name field of the dialog resolved; the field shows a completed name.
int readNameEdit(HWND dialog, const std::string& extension, std::string& path) {
  char folder[kPathBuffer] = "";
  sysFilebGetDialogDir(dialog, folder, sizeof folder);
  std::string shown;
  int status = resolve(itemText(dialog, kNameField, 1024), folder, extension, kPathBuffer, path, shown);
  if (!shown.empty()) SetDlgItemTextA(dialog, kNameField, shown.c_str());
  return status;
}

std::string dialogFolder(HWND dialog) {
  char folder[kPathBuffer] = "";
  sysFilebGetDialogDir(dialog, folder, sizeof folder);
  return folder;
}

bool writable(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // A missing file also gives false, so the callers ask this once they know that the file exists.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

// The message of the library's string table with the path for its %s.
int libraryTextBox(UINT id, const std::string& path, UINT style) {
  char format[512] = "";
  LoadStringA(library().instance, id, format, sizeof format);
  std::string text(format);
  size_t at = text.find("%s");
  // The path is put in by replacement and not by a format call, so a percent sign in a file name
  // stays plain text.
  if (at != std::string::npos) text.replace(at, 2, path);
  return tvsMsgStringBoxGetAnswer(text.c_str(), kMsgCaptionWarning, static_cast<uint16_t>(style), static_cast<uint16_t>(id));
}

int overwriteQuestion(HWND dialog, const std::string& path) {
  std::string text = formatMessage(kMsgAskOverwrite, path.c_str());
  return MessageBoxA(dialog, text.c_str(), kConverterCaption(), MB_YESNO | MB_ICONQUESTION);
}

// Makes the common dialog list a folder: the folder confirmed through the
// name field (the OK passes untouched), then the field's text back.
void relist(HWND dialog, const std::string& folder, bool& navigating) {
  // The user's text is saved because the name field is borrowed to carry the folder.
  std::string old = itemText(dialog, kNameField, 1024);
  // The closing separator marks the text as a folder for the dialog.
  std::string target = endsInSeparator(folder) ? folder : folder + (folder.find('/') != std::string::npos ? "/" : "\\");
  SetDlgItemTextA(dialog, kNameField, target.c_str());
  navigating = true;
  // SendMessageA returns after the OK has been handled, so the flag covers this one OK and no
  // later one from the user.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  navigating = false;
  SetDlgItemTextA(dialog, kNameField, old.c_str());
}

bool buildFilter(const char* utf8Description, const char* extension, std::string& out) {
  FilterEntry entry{};
  copyText(entry.description, sizeof entry.description, sjis(utf8Description));
  copyText(entry.extension, sizeof entry.extension, extension);
  char buffer[600] = "";
  if (!sysFilebBuildFilter(&entry, 1, buffer, sizeof buffer)) return false;
  // Looks for the two zeros that end a filter list. For A, zero, *.DXF, zero, zero the loop stops
  // at 7, and the 9 bytes taken include both zeros.
  size_t length = 0;
  while (length + 1 < sizeof buffer && (buffer[length] || buffer[length + 1])) ++length;
  out.assign(buffer, length + 2);
  return true;
}

// ---------------------------------------------------------------- the parameter file of the DXF list
std::string programFolder() {
  char folder[kPathBuffer] = "";
  sysKrnlGetModulePathName(folder, sizeof folder);
  return folder;
}

void loadListParameters(HWND dialog) {
  DxfState& s = state();
  std::string folder = s.prmFolder.empty() ? programFolder() : s.prmFolder;
  std::string path = joinPath(folder, s.prmName);
  bool loaded = false;
  if (path.size() < kPathLimit) {
    // The parameters in memory are kept when mode and path are those of the last run and the file
    // still exists. Otherwise the file is read again, so a change of mode forces a reload.
    if (s.mode == s.lastMode && !s.prmName.empty() && sameText(DxfListPrm.prmFilePath, path) && fileFound(path)) {
      s.prmName = fileNameOf(DxfListPrm.prmFilePath);
      loaded = true;
    } else if (!s.prmName.empty()) {
      loaded = sysFilebLoadDxfCvPrm(path.c_str(), &DxfListPrm, 0) == 1;
    }
  }
  s.lastMode = s.mode;
  if (loaded) {
    char base[kPathBuffer] = "";
    sysKrnlGetFileBaseName(s.prmName.c_str(), base, sizeof base);
    SetDlgItemTextA(dialog, kParamName, base);
  } else {
    // With no usable parameter file the defaults apply. The stored path is emptied too, so that a
    // later comparison with a real path cannot match.
    s.prmFolder.clear();
    s.prmName.clear();
    sysFilebSetDefaultDxfCvPrm(&DxfListPrm);
    DxfListPrm.prmFilePath[0] = '\0';
    SetDlgItemTextA(dialog, kParamName, " ");
  }
  EnableWindow(GetDlgItem(dialog, kParamName), FALSE);
}

// ---------------------------------------------------------------- the DXF list
void showFreeSpace(HWND dialog, int id, const std::string& folder) {
  std::string text;
  if (freeSpaceText(folder, text)) SetDlgItemTextA(dialog, id, text.c_str());
}

void showNamedSize(HWND dialog) {
  std::string folder = dialogFolder(dialog);
  std::string name = itemText(dialog, kNameField, 1024);
  std::string path = joinPath(folder, name);
  std::string size = !name.empty() && path.size() < kPathLimit && fileFound(path) ? sizeText(path) : std::string();
  SetDlgItemTextA(dialog, kSizeLabel, size.empty() ? " " : size.c_str());
}

void listPass(HWND list) {
  DxfState& s = state();
  // Filtering and sorting send messages to the same list box, which come back through listBoxProc;
  // without this guard a redraw message among them would start the pass anew.
  if (s.listFiltering) return;
  s.listFiltering = true;
  HWND dialog = GetParent(list);
  keepExtensions(list, {"dxf"});
  sortListBox(list, dialogFolder(dialog), s.sortMode, true);
  showNamedSize(dialog);
  s.listFiltering = false;
}

LRESULT listBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  DxfState& s = state();
  // The list box handles the message first. A WM_SETREDRAW with a nonzero wParam turns drawing
  // back on, which is taken as the end of a refill, and the new contents are then filtered and
  // sorted.
  LRESULT r = s.listBox.original(list, message, wParam, lParam);
  if (message == WM_SETREDRAW && wParam) listPass(list);
  return r;
}

void leaveList(DxfState& s) {
  s.listBox.detach();
  // Reached from OK, from cancel, from WM_DESTROY and once more after the dialog has returned; the
  // flag makes sure that the dialog stack is popped once.
  if (s.listPushed) sysFilebPopDialog();
  s.listPushed = false;
}

void listInit(HWND dialog) {
  DxfState& s = state();
  std::string free;
  if (!freeSpaceText(dialogFolder(dialog), free)) return;
  SetDlgItemTextA(dialog, kFreeSpace, free.c_str());
  // The hierarchy choice belongs to writing; for reading the box is disabled and the stored value
  // stays as it was.
  if (s.mode & kDxfListWrite) {
    CheckDlgButton(dialog, kHierarchy, s.hierarchy ? BST_CHECKED : BST_UNCHECKED);
  } else {
    EnableWindow(GetDlgItem(dialog, kHierarchy), FALSE);
  }
  SendDlgItemMessageA(dialog, kSortKey, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sjis("名前")));
  SendDlgItemMessageA(dialog, kSortKey, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sjis("日付")));
  // Entry 0 is the name and entry 1 the date, in the order they were added; onSortChanged reads
  // the same positions.
  SendDlgItemMessageA(dialog, kSortKey, CB_SETCURSEL, s.sortMode == 1 || s.sortMode == 2 ? 0 : 1, 0);
  bool up = s.sortMode == 1 || s.sortMode == 8;
  CheckDlgButton(dialog, kAscending, up ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kDescending, up ? BST_UNCHECKED : BST_CHECKED);
  if (!s.listBox.attach(GetDlgItem(dialog, kFileListBox), listBoxProc)) {
    // The abort is posted, so the dialog finishes its initialisation before it closes.
    PostMessageA(dialog, WM_COMMAND, IDABORT, 0);
    return;
  }
  s.listPushed = sysFilebPushDialog(dialog) != 0;
  sysDlgMoveToCenter(dialog, 0);
  loadListParameters(dialog);
  // For writing, the name of the active window's drawing is offered: a drawing with the base name
  // PLAN gives plan's name with .dxf behind it. Without an active drawing or a file name the field
  // is left alone.
  if (s.mode & kDxfListWrite) {
    DrawWindowRecord* active = tvsWndGetActiveWindow();
    DrawingId id = active ? active->drawingId : 0;
    DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
    char base[kPathBuffer] = "";
    if (db && db->fileName[0] && sysKrnlGetFileBaseName(db->fileName, base, sizeof base) && base[0]) {
      SetDlgItemTextA(dialog, kNameField, (std::string(base) + ".dxf").c_str());
    }
  }
  // The list may have been filled before it was subclassed, so the first pass is started by hand.
  listPass(GetDlgItem(dialog, kFileListBox));
  SetFocus(GetDlgItem(dialog, kFileListBox));
}

void onSortChanged(HWND dialog) {
  DxfState& s = state();
  // Whatever is not entry 1 counts as the name, including the -1 of an empty selection.
  bool byName = SendDlgItemMessageA(dialog, kSortKey, CB_GETCURSEL, 0, 0) != 1;
  bool up = IsDlgButtonChecked(dialog, kAscending) == BST_CHECKED;
  uint16_t mode = byName ? (up ? 1 : 2) : (up ? 8 : 4);
  if (mode == s.sortMode) return;
  s.sortMode = mode;
  if (!s.listFiltering) {
    s.listFiltering = true;
    // A new order does not change which files belong in the list, so the entries are sorted
    // without filtering them again.
    sortListBox(GetDlgItem(dialog, kFileListBox), dialogFolder(dialog), s.sortMode, true);
    s.listFiltering = false;
  }
}

void onListPick(HWND dialog) {
  HWND list = GetDlgItem(dialog, kFileListBox);
  LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (item < 0) return;
  std::string name = listItemText(list, static_cast<int>(item));
  std::string path = joinPath(dialogFolder(dialog), name);
  if (path.size() >= kPathLimit) {
    libraryTextBox(kStringInvalidFileName, path, MB_OK | MB_ICONEXCLAMATION);
    SetDlgItemTextA(dialog, kSizeLabel, " ");
    return;
  }
  std::string size = sizeText(path);
  SetDlgItemTextA(dialog, kSizeLabel, size.empty() ? " " : size.c_str());
  SetDlgItemTextA(dialog, kNameField, name.c_str());
}

// The check of the name: with `quiet` no message and no end. True when
// the common dialog is to go on with the OK itself.
bool listCheck(HWND dialog, bool quiet) {
  DxfState& s = state();
  std::string path;
  int status = readNameEdit(dialog, "DXF", path);
  if (path.size() >= kPathLimit) {
    if (!quiet) libraryTextBox(kStringInvalidFileName, path, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  int result = 1;
  switch (status) {
    case kNameEditNew:
      // For reading, a missing file is left to the dialog. Nothing is stored in chosen, and the
      // list stays subclassed.
      if (s.mode & kDxfListRead) {
        SetDlgItemTextA(dialog, kSizeLabel, " ");
        return true;
      }
      if (!sysFilebCheckPrmExt(path.c_str(), "DXF", quiet ? 0 : 1)) return false;
      break;
    case kNameEditExists: {
      std::string size = sizeText(path);
      SetDlgItemTextA(dialog, kSizeLabel, size.empty() ? " " : size.c_str());
      if (!sysFilebCheckPrmExt(path.c_str(), "DXF", quiet ? 0 : 1)) return false;
      // On leaving the field the size has been refreshed and the extension checked; the questions
      // below wait for a real OK.
      if (quiet) return false;
      if (s.mode & kDxfListWrite) {
        if (overwriteQuestion(dialog, path) != IDYES) return false;
        if (!writable(path) || sysFileLockCheck(path.c_str()) == 2) return false;
      } else if (s.mode & kDxfListAnyFile) {
        result = 1;
      } else if (s.mode & kDxfListRead) {
        if (!writable(path)) {
          if (askMessage(kMsgReadOnlyAskNew, kMsgCaptionPlain, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
          result = 2;
        } else if (sysFileLockCheck(path.c_str()) != 0) {
          if (sysFileLockMessage() != 2) return false;
          result = 3;
        }
      }
      break;
    }
    case kNameEditFolder:
      // The dialog itself moves into the folder when the OK goes on, so just the free space is
      // brought up to date.
      showFreeSpace(dialog, kFreeSpace, path);
      return true;
    default:
      SetDlgItemTextA(dialog, kSizeLabel, " ");
      return true;
  }
  if (quiet) return false;
  s.chosen = path;
  s.lastCheck = result;
  // The subclass and the stack entry go before the dialog acts on the OK and closes.
  leaveList(s);
  return true;
}

void onParameters(HWND dialog) {
  DxfState& s = state();
  // Noted before the second dialog runs, since that dialog can change the current directory.
  std::string folder = dialogFolder(dialog);
  int result = sysFilebDxfPrmFileDialog(dialog);
  // The operation dialog edits DxfCurPrm; the list's own parameters change when it returns 1, so
  // giving up there leaves them as they were.
  if (result == 1) DxfListPrm = DxfCurPrm;
  // If the folder no longer exists, the configured ConfPath takes its place.
  if (!isDirectory(folder.c_str())) {
    char conf[kPathBuffer] = "";
    sysKrnlGetProfileString("General", "ConfPath", "", conf, sizeof conf);
    folder = conf;
  }
  SetCurrentDirectoryA(folder.c_str());
  char base[kPathBuffer] = "";
  if (!s.prmName.empty()) sysKrnlGetFileBaseName(s.prmName.c_str(), base, sizeof base);
  SetDlgItemTextA(dialog, kParamName, base[0] ? base : " ");
  if (result == 1) relist(dialog, folder, s.listNavigating);
}

UINT_PTR listHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  DxfState& s = state();
  if (message == WM_INITDIALOG) {
    listInit(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    leaveList(s);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDOK:
      if (s.listNavigating) return FALSE;
      // The sense is turned round here: listCheck returns true to let the OK go on, while a hook
      // returns TRUE to stop it.
      return listCheck(dialog, false) ? FALSE : TRUE;
    case IDCANCEL: {
      std::string path;
      // A cancel also stores the resolved name, so tvsFilebGetDxfFileList still fills in the path
      // and remembers its folder for the next run.
      readNameEdit(dialog, "DXF", path);
      s.chosen = path;
      leaveList(s);
      return FALSE;
    }
    case kFileListBox:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) onListPick(dialog);
      return FALSE;
    case kDrivesBox:
      if (code == CBN_SELCHANGE) {
        char drive[kPathBuffer] = "";
        GetDlgItemTextA(dialog, kDrivesBox, drive, sizeof drive);
        showFreeSpace(dialog, kFreeSpace, drive);
      }
      return FALSE;
    case kSortKey:
      if (code == CBN_SELCHANGE) onSortChanged(dialog);
      return TRUE;
    case kAscending:
    case kDescending:
      CheckDlgButton(dialog, kAscending, id == kAscending ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, kDescending, id == kDescending ? BST_CHECKED : BST_UNCHECKED);
      onSortChanged(dialog);
      return TRUE;
    case kHierarchy: s.hierarchy = IsDlgButtonChecked(dialog, kHierarchy) == BST_CHECKED ? 1 : 0; return TRUE;
    case kNameField:
      if (code == EN_KILLFOCUS) listCheck(dialog, true);
      return FALSE;
    case kParamButton: onParameters(dialog); return TRUE;
    case kHelpButton: tvsHelpCallCommand(nullptr); return TRUE;
    default: return FALSE;
  }
}

// ---------------------------------------------------------------- the operation dialog
void sysFilebClearPrmFile(HWND dialog) {
  // With no valid parameter file named, the fields are emptied and disabled, so there is nothing
  // to edit or save until sysFilebShowPrmFile enables them again.
  for (int id : {kComment, kYear, kMonth, kDay}) {
    SetDlgItemTextA(dialog, id, "");
    EnableWindow(GetDlgItem(dialog, id), FALSE);
  }
  EnableWindow(GetDlgItem(dialog, kEdit), FALSE);
  EnableWindow(GetDlgItem(dialog, kSave), FALSE);
}

void showDate(HWND dialog, int year, int month, int day) {
  char text[16];
  const int ids[3] = {kYear, kMonth, kDay};
  const int values[3] = {year, month, day};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(text, sizeof text, "%2d", values[i]);
    SetDlgItemTextA(dialog, ids[i], text);
    EnableWindow(GetDlgItem(dialog, ids[i]), FALSE);
  }
}

// -1 after a failed read, 0 for a file outside the dialog's folder, 1 shown.
int sysFilebShowPrmFile(HWND dialog, const std::string& path, bool force) {
  bool exists = fileFound(path);
  if (exists) {
    // Without force, parameters already loaded from this path are kept together with edits not yet
    // saved; with force the file replaces them.
    if (force || !sameText(DxfCurPrm.prmFilePath, path)) {
      if (sysFilebLoadDxfCvPrm(path.c_str(), &DxfCurPrm, 1) != 1) return -1;
    }
  } else {
    // A name without a file starts from the defaults and takes the path along, ready to be written
    // under it.
    sysFilebSetDefaultDxfCvPrm(&DxfCurPrm);
    copyText(DxfCurPrm.prmFilePath, sizeof DxfCurPrm.prmFilePath, path);
  }
  // The parameters are loaded by now even when the file lies elsewhere; the fields are left alone
  // because they describe the folder on view.
  if (!sameText(folderOf(path), dialogFolder(dialog))) return 0;
  if (exists) {
    WORD date = 0;
    fileDosDate(path, &date);
    // A DOS date holds the year since 1980 from bit 9, the month from bit 5 and the day in the low
    // five bits. 0x586F gives 44 + 80 = 124, month 3 and day 15, with the year counted from 1900
    // as in sysFilebGetToday.
    showDate(dialog, (date >> 9) + 1980 - 1900, (date >> 5) & 15, date & 31);
  } else {
    uint16_t year = 0, month = 0, day = 0;
    sysFilebGetToday(&year, &month, &day);
    showDate(dialog, year, month, day);
  }
  SetDlgItemTextA(dialog, kComment, DxfCurPrm.comment);
  for (int id : {kComment, kEdit, kSave}) EnableWindow(GetDlgItem(dialog, id), TRUE);
  return 1;
}

void prmPass(HWND list) {
  DxfState& s = state();
  // Same guard as in listPass, against messages that filtering and sorting send to the list.
  if (s.prmFiltering) return;
  s.prmFiltering = true;
  HWND dialog = GetParent(list);
  keepExtensions(list, {"prw"});
  sortListBox(list, dialogFolder(dialog), 1, true);
  std::string path;
  int status = readNameEdit(dialog, "PRW", path);
  if ((status == kNameEditNew || status == kNameEditExists) && path.size() < 256) {
    // Forced, so a refill of the list also reads the named file afresh.
    sysFilebShowPrmFile(dialog, path, true);
  } else {
    sysFilebClearPrmFile(dialog);
  }
  s.prmFiltering = false;
}

LRESULT prmBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  DxfState& s = state();
  LRESULT r = s.prmBox.original(list, message, wParam, lParam);
  if (message == WM_SETREDRAW && wParam) prmPass(list);
  return r;
}

void leavePrm(DxfState& s) {
  s.prmBox.detach();
  if (s.prmPushed) sysFilebPopDialog();
  s.prmPushed = false;
}

void prmInit(HWND dialog) {
  DxfState& s = state();
  // The dialog works on a copy, so a cancel without an edit leaves the list's parameters
  // untouched.
  DxfCurPrm = DxfListPrm;
  if (!s.prmBox.attach(GetDlgItem(dialog, kFileListBox), prmBoxProc)) {
    PostMessageA(dialog, WM_COMMAND, IDABORT, 0);
    return;
  }
  s.prmPushed = sysFilebPushDialog(dialog) != 0;
  sysDlgMoveToCenter(dialog, 0);
  SendDlgItemMessageA(dialog, kComment, EM_LIMITTEXT, kDxfPrmCommentMax, 0);
  if (!s.prmName.empty()) {
    SetDlgItemTextA(dialog, kNameField, s.prmName.c_str());
    // Not forced: if the copy just made came from this very file, its values in memory are shown.
    sysFilebShowPrmFile(dialog, joinPath(s.prmFolder, s.prmName), false);
  } else {
    sysFilebClearPrmFile(dialog);
  }
}

void storeComment(HWND dialog) {
  std::string text = itemText(dialog, kComment, static_cast<int>(kDxfPrmCommentMax));
  copyText(DxfCurPrm.comment, kDxfPrmCommentMax + 1, text);  // the field's 44 bytes hold 40 and a zero
}

void onPrmPick(HWND dialog) {
  HWND list = GetDlgItem(dialog, kFileListBox);
  LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (item < 0) return;
  std::string path = joinPath(dialogFolder(dialog), listItemText(list, static_cast<int>(item)));
  if (path.size() >= kPathLimit) {
    libraryTextBox(kStringInvalidFileName, path, MB_OK | MB_ICONEXCLAMATION);
    sysFilebClearPrmFile(dialog);
    return;
  }
  // Picking a file in the list reads it again, and edits not yet saved are replaced by its
  // contents.
  sysFilebShowPrmFile(dialog, path, true);
}

void onPrmNameLeft(HWND dialog) {
  DxfState& s = state();
  std::string path;
  int status = readNameEdit(dialog, "PRW", path);
  if ((status == kNameEditNew || status == kNameEditExists) && path.size() < kPathLimit) {
    // Not forced, so passing through the name field does not throw away edits of the file already
    // loaded.
    if (sysFilebShowPrmFile(dialog, path, false) >= 0) s.taken = true;
  } else {
    sysFilebClearPrmFile(dialog);
  }
}

void onPrmSave(HWND dialog) {
  DxfState& s = state();
  std::string path;
  int status = readNameEdit(dialog, "PRW", path);
  if (path.size() >= kPathLimit) {
    libraryTextBox(kStringInvalidFileName, path, MB_OK | MB_ICONEXCLAMATION);
    sysFilebClearPrmFile(dialog);
    return;
  }
  if (status == kNameEditNew) {
    sysFilebWriteDxfCvPrmFile(path.c_str());
  } else if (status == kNameEditExists) {
    // An existing file is written after a yes to the question, and then if it is not read-only and
    // the lock check does not return 2.
    if (overwriteQuestion(dialog, path) != IDYES) return;
    if (!writable(path) || sysFileLockCheck(path.c_str()) == 2) return;
    sysFilebWriteDxfCvPrmFile(path.c_str());
  }
  // Makes the dialog list the folder again, so a file just created appears in it.
  relist(dialog, dialogFolder(dialog), s.prmNavigating);
}

// True when the common dialog is to go on with the OK.
bool prmOk(HWND dialog) {
  DxfState& s = state();
  // Enter presses OK without moving the focus, so the comment's EN_KILLFOCUS has not come yet and
  // its text is fetched here.
  if (GetFocus() == GetDlgItem(dialog, kComment)) storeComment(dialog);
  std::string path;
  int status = readNameEdit(dialog, "PRW", path);
  // A folder, a pattern or an empty name is the dialog's own business: the fields are cleared and
  // the OK goes on.
  if (status != kNameEditNew && status != kNameEditExists) {
    sysFilebClearPrmFile(dialog);
    return true;
  }
  if (path.size() >= kPathLimit) {
    libraryTextBox(kStringInvalidFileName, path, MB_OK | MB_ICONEXCLAMATION);
    sysFilebClearPrmFile(dialog);
    return false;
  }
  if (!sysFilebCheckPrmExt(path.c_str(), "PRW", 1)) return false;
  // The file named is the one taken, also when the name field kept the
  // focus (an OK from the keyboard): it is read unless it is already.
  if (status == kNameEditExists && sysFilebShowPrmFile(dialog, path, false) < 0) return false;
  if (status == kNameEditNew) {
    std::string text = formatMessage(kMsgAskCreateFile, path.c_str());
    if (MessageBoxA(dialog, text.c_str(), kConverterCaption(), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    // A file that could not be written is not named: the dialog stays.
    if (sysFilebWriteDxfCvPrmFile(path.c_str()) != 1) {
      s.taken = false;
      return false;
    }
  }
  s.taken = true;
  // Detached while the dialog is still open; later calls from WM_DESTROY and after the return find
  // nothing left to pop.
  leavePrm(s);
  return true;
}

UINT_PTR prmHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  DxfState& s = state();
  if (message == WM_INITDIALOG) {
    prmInit(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    leavePrm(s);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDOK:
      if (s.prmNavigating) return FALSE;
      return prmOk(dialog) ? FALSE : TRUE;
    case IDCANCEL:
      s.taken = false;
      leavePrm(s);
      return FALSE;
    case kFileListBox:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) onPrmPick(dialog);
      return FALSE;
    case kNameField:
      if (code == EN_KILLFOCUS) onPrmNameLeft(dialog);
      return FALSE;
    case kComment:
      if (code == EN_KILLFOCUS) storeComment(dialog);
      return TRUE;
    case kEdit:
      if (code == BN_CLICKED) {
        s.edited = sysFilebEditDxfCvPrm(dialog, &DxfCurPrm, static_cast<uint8_t>(s.mode & kDxfListRead)) == 1;
      }
      return TRUE;
    case kSave:
      if (code == BN_CLICKED) onPrmSave(dialog);
      return TRUE;
    case kHelpButton: tvsHelpCallCommand(nullptr); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// ---------------------------------------------------------------- templates
std::vector<uint8_t> dxfFileListTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 330, 196, "");
  t.font(9, "System")
      .control("Static", sjis("並び順"), -1, SS_LEFT, 6, 142, 40, 9)
      .control("ComboBox", "", kSortKey, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 48, 140, 60, 40)
      .control("Button", sjis("昇順"), kAscending, BS_AUTORADIOBUTTON | WS_TABSTOP, 112, 140, 36, 12)
      .control("Button", sjis("降順"), kDescending, BS_AUTORADIOBUTTON, 150, 140, 36, 12)
      .control("Static", sjis("空き容量(KB)"), -1, SS_LEFT, 6, 158, 56, 9)
      .control("Static", "", kFreeSpace, SS_RIGHT, 64, 158, 60, 9)
      .control("Static", sjis("サイズ"), -1, SS_LEFT, 130, 158, 30, 9)
      .control("Static", "", kSizeLabel, SS_RIGHT, 162, 158, 60, 9)
      .control("Button", sjis("参照ピクチュアの階層変換"), kHierarchy, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 174, 120, 12)
      .control("Button", sjis("ﾊﾟﾗﾒｰﾀ..."), kParamButton, BS_PUSHBUTTON | WS_TABSTOP, 130, 174, 50, 14)
      .control("Edit", "", kParamName, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, 184, 174, 80, 12)
      .control("Button", sjis("ヘルプ"), kHelpButton, BS_PUSHBUTTON | WS_TABSTOP, 270, 174, 50, 14);
  return t.bytes();
}

std::vector<uint8_t> dxfParamFileTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 330, 196, "");
  t.font(9, "System")
      .control("Static", sjis("コメント"), -1, SS_LEFT, 6, 142, 40, 9)
      .control("Edit", "", kComment, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 48, 140, 200, 12)
      .control("Static", sjis("更新日"), -1, SS_LEFT, 6, 158, 40, 9)
      .control("Edit", "", kYear, WS_BORDER | ES_AUTOHSCROLL, 48, 156, 20, 12)
      .control("Edit", "", kMonth, WS_BORDER | ES_AUTOHSCROLL, 72, 156, 16, 12)
      .control("Edit", "", kDay, WS_BORDER | ES_AUTOHSCROLL, 92, 156, 16, 12)
      .control("Button", sjis("編集..."), kEdit, BS_PUSHBUTTON | WS_TABSTOP, 130, 174, 50, 14)
      .control("Button", sjis("保管"), kSave, BS_PUSHBUTTON | WS_TABSTOP, 184, 174, 50, 14)
      .control("Button", sjis("ヘルプ"), kHelpButton, BS_PUSHBUTTON | WS_TABSTOP, 270, 174, 50, 14);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

// ---------------------------------------------------------------- the common dialog's record
RK_API void sysFilebFillOpenFileName(HWND owner, LPOFNHOOKPROC hook, const char* templateName, const char* filter,
                                     char* file, char* title, const char* initialFolder, const char* caption,
                                     uint16_t mode, OPENFILENAMEA* record) {
  // file and title must hold 260 bytes, as the sizes below promise. The record keeps the pointers
  // it is given, so the filter, the folder and the caption must outlive the dialog.
  if (!record || !file || !title) return;
  std::memset(record, 0, sizeof *record);
  file[0] = title[0] = '\0';
  record->lStructSize = sizeof *record;
  record->hwndOwner = owner;
  record->hInstance = library().instance;
  record->lpstrFilter = filter;
  record->nFilterIndex = 1;
  record->lpstrFile = file;
  record->nMaxFile = kPathBuffer;
  record->lpstrFileTitle = title;
  record->nMaxFileTitle = kPathBuffer;
  record->lpstrInitialDir = initialFolder;
  record->lpstrTitle = caption;
  // OFN_OVERWRITEPROMPT is left out, since the hooks ask that question themselves and the user
  // would otherwise see it twice.
  record->Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | ((mode & 1) ? OFN_FILEMUSTEXIST : 0);
  record->lpfnHook = hook;
  record->lpTemplateName = templateName;
}

RK_API int filebResolveNameText(const char* text, const char* folder, const char* defaultExtension, size_t size,
                                char* out, char* shown, size_t shownSize) {
  if (!text || !folder || !out || size == 0) return kNameEditEmpty;
  std::string path, completed;
  int status = resolve(text, folder, defaultExtension ? defaultExtension : "", size, path, completed);
  // The cut keeps at most size - 1 bytes, so the copy with its zero fits. The status still
  // describes the uncut path.
  std::string fitted = cut(path, size);
  std::memcpy(out, fitted.c_str(), fitted.size() + 1);
  if (shown && shownSize > 0) {
    std::string s = cut(completed, shownSize);
    std::memcpy(shown, s.c_str(), s.size() + 1);
  }
  return status;
}

RK_API int sysFilebReadNameEdit(HWND dialog, const char* defaultExtension, size_t size, char* out) {
  if (!dialog || !out || size == 0) return kNameEditEmpty;
  char folder[kPathBuffer] = "";
  sysFilebGetDialogDir(dialog, folder, sizeof folder);
  std::string path, shown;
  // size limits the result and also decides whether an extension may be added: one that would not
  // fit with its zero is left off.
  int status = resolve(itemText(dialog, kNameField, 1024), folder, defaultExtension ? defaultExtension : "", size,
                       path, shown);
  if (!shown.empty()) SetDlgItemTextA(dialog, kNameField, shown.c_str());
  std::string fitted = cut(path, size);
  std::memcpy(out, fitted.c_str(), fitted.size() + 1);
  return status;
}

RK_API int tvsFilebGetDxfFileList(const char* title, char* dxfPath, uint16_t dxfPathSize, char* prmPath,
                                  uint16_t prmPathSize, DxfCvPrm* prm, uint8_t* hierarchy, uint16_t mode) {
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return kDxfListFailed;
  DxfState& s = state();
  char initial[kPathBuffer] = "";
  copyText(initial, sizeof initial, s.initialFolder);
  sysFilebCheckDirectory(initial, sizeof initial, 1);
  std::string filter;
  if (!buildFilter("DXFﾌｧｲﾙ(*.DXF)", "DXF", filter)) return kDxfListFailed;
  // The results of an earlier call are cleared, while the sort order, the hierarchy choice and the
  // initial folder carry over.
  s.chosen.clear();
  s.prmFolder.clear();
  s.prmName.clear();
  s.lastCheck = -1;
  // The caller's parameter file is split into folder and name, the form in which both dialogs keep
  // it.
  if (prmPath && *prmPath) {
    char folder[kPathBuffer] = "", name[kPathBuffer] = "";
    if (!sysKrnlRemovePathName(prmPath, folder, sizeof folder) || !sysKrnlRemoveFileName(prmPath, name, sizeof name)) {
      return kDxfListFailed;
    }
    s.prmFolder = folder;
    s.prmName = name;
  }
  s.mode = mode;
  char file[kPathBuffer], fileTitle[kPathBuffer];
  OPENFILENAMEA record;
  sysFilebFillOpenFileName(owner, listHook, kListTemplate, filter.c_str(), file, fileTitle, initial, title, mode,
                           &record);
  BOOL ok = (mode & kDxfListWrite) ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
  // Covers a dialog that ended without passing through the hook's own exits.
  leaveList(s);
  sysWndUpdateWindowAll();
  // Error 0 means a cancel, which goes on and still fills the outputs; another value means that
  // the dialog failed.
  if (!ok && CommDlgExtendedError() != 0) return kDxfListFailed;
  if (hierarchy) *hierarchy = s.hierarchy;
  if (prm) *prm = DxfListPrm;
  if (!s.chosen.empty()) {
    if (dxfPath && dxfPathSize > 0) copyText(dxfPath, dxfPathSize, s.chosen);
    s.initialFolder = folderOf(s.chosen);
  }
  if (prmPath && prmPathSize > 0) {
    char joined[kPathBuffer * 2] = "";
    if (!s.prmName.empty()) sysKrnlMakeFullPathName(s.prmFolder.c_str(), s.prmName.c_str(), joined, sizeof joined);
    copyText(prmPath, prmPathSize, joined);
  }
  if (!ok) return 0;
  // For reading, the caller learns how the file was accepted, 1, 2 or 3; writing gives 1.
  if ((mode & kDxfListRead) && s.lastCheck >= 0) return s.lastCheck;
  return 1;
}

RK_API int sysFilebDxfPrmFileDialog(HWND owner) {
  DxfState& s = state();
  char conf[kPathBuffer] = "";
  if (!GetConfPathName(conf, sizeof conf)) return 0;
  std::string workCopy = joinPath(conf, kWorkCopyName);
  // A work copy left from an earlier edit is removed first. If the state still names it, that name
  // is cleared as well, since its file is gone.
  DeleteFileA(workCopy.c_str());
  if (!s.prmName.empty() && sameText(joinPath(s.prmFolder, s.prmName), workCopy)) {
    s.prmFolder.clear();
    s.prmName.clear();
  }
  std::string initial = s.prmFolder;
  if (initial.empty() || !isDirectory(initial.c_str())) {
    char setting[kPathBuffer] = "";
    sysKrnlGetProfileString("General", "ConfPath", "", setting, sizeof setting);
    initial = setting;
  }
  std::string filter;
  if (!buildFilter("PRWﾌｧｲﾙ(*.PRW)", "PRW", filter)) return 0;
  s.taken = false;
  // Only an edit of this dialog names the work copy (also when it runs
  // again from the same DXF list).
  s.edited = false;
  char file[kPathBuffer], fileTitle[kPathBuffer];
  OPENFILENAMEA record;
  // Mode 0 leaves out OFN_FILEMUSTEXIST, so a name without a file is not refused by that flag and
  // prmOk can offer to create it.
  sysFilebFillOpenFileName(owner, prmHook, kPrmTemplate, filter.c_str(), file, fileTitle, initial.c_str(),
                           sjis("DXF変換パラメータ操作"), 0, &record);
  BOOL ok = GetOpenFileNameA(&record);
  leavePrm(s);
  if (!ok && CommDlgExtendedError() != 0) return 0;
  if (ok) {
    s.prmFolder = folderOf(file);
    s.prmName = fileNameOf(file);
    return 1;
  }
  // Reached after a cancel. Parameters that were edited are written to the work copy and count as
  // a success, so the edit is not lost; without an edit the choice of file is cleared.
  if (s.edited) {
    if (sysFilebWriteDxfCvPrmFile(workCopy.c_str()) != 1) {
      s.prmFolder.clear();
      s.prmName.clear();
      return 0;
    }
    s.prmFolder = conf;
    s.prmName = kWorkCopyName;
    return 1;
  }
  s.prmFolder.clear();
  s.prmName.clear();
  return 0;
}

RK_API int sysFilebSetDxfParams(HWND owner, char* folder, char* name, uint8_t mode) {
  DxfState& s = state();
  s.mode = mode;
  s.edited = false;
  int result = sysFilebDxfPrmFileDialog(owner);
  if (result == 1) {
    // Both buffers must hold 261 bytes, and they are left untouched unless the result is 1.
    if (folder) copyText(folder, 261, s.prmFolder);
    if (name) copyText(name, 261, s.prmName);
  }
  return result;
}
