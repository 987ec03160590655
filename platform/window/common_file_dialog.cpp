// The old-style open and save dialogs: a modal dialog with the standard
// controls (name field, file list, folder list, current-folder label, file
// types, drives, OK, Cancel, help, read-only box), or a caller's template
// with whichever of them it lacks added; a caller's hook sees every message
// first. The dialog keeps its folder as the process's current directory,
// lists the files of the chosen type, moves through folders typed or picked
// and checks a confirmed name by the record's flags before writing it back.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "RkCommDlg.h"
#include "RkPlatform.h"
#include "RkResources.h"
#include "dialog_template.h"
#include "window_internal.h"

namespace rk::win {

namespace {

constexpr size_t kFolderLabelMax = 48;  // longer folders are shown shortened (with "..")
constexpr int kStandardWidth = 264, kStandardHeight = 134;
constexpr char kAllFiles[] = "*.*";
constexpr char kBadNameBytes[] = "\"<>|";

// One pair from the record's filter string: the text shown in the type box, and the patterns the
// file list uses while that type is chosen.
struct Filter {
  std::string description;
  std::string patterns;  // "*.piw" or "*.a;*.b"
};

// The state of one running dialog. It lives on the stack of runFileDialog for the whole modal
// call, and the open-dialog map only points to it, so nothing here may be kept once that call
// returns.
struct FileDialog {
  OPENFILENAMEA* ofn = nullptr;
  bool save = false;
  std::vector<Filter> filters;
  // Zero-based, while nFilterIndex in the record counts from 1; runFileDialog and accept convert
  // between the two.
  size_t filterIndex = 0;
  std::string folder;    // engine path without a closing separator, except a root
  std::string patterns;  // what the file list shows
  std::string initialName;
  std::vector<int> hiddenIds;  // template controls made without WS_VISIBLE
};

// One value for the process, cleared at the start of each run. It is how a caller tells a
// cancelled dialog (result 0, error 0) from a failed one (result 0, error set).
DWORD& lastError() {
  static DWORD e = 0;
  return e;
}

// Only WM_INITDIALOG carries the pointer to the state, so the dialog procedure records it here
// under the window handle and looks it up for each later message.
std::map<HWND, FileDialog*>& openDialogs() {
  static std::map<HWND, FileDialog*> m;
  return m;
}

// Null for a dialog whose WM_INITDIALOG has not arrived yet or whose WM_NCDESTROY has passed; the
// dialog procedure leaves such messages alone.
FileDialog* dialogOf(HWND dialog) {
  auto it = openDialogs().find(dialog);
  return it == openDialogs().end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- paths

bool separatorAt(const std::string& s, size_t i) { return rkIsPathSeparatorAt(s.c_str(), i) != 0; }
bool endsInSeparator(const std::string& s) { return !s.empty() && separatorAt(s, s.size() - 1); }

// "/", "\", "X:\" or "X:" (the one drive of this platform is "/").
bool isRoot(const std::string& s) {
  if (s.size() == 1) return separatorAt(s, 0);
  bool drive = s.size() >= 2 && IsCharAlphaA(s[0]) && s[1] == ':';
  return drive && (s.size() == 2 || (s.size() == 3 && separatorAt(s, 2)));
}

// A drive without a separator, as in "C:name", counts as absolute too, so onOk does not put the
// current folder in front of it.
bool isAbsolute(const std::string& s) {
  return (!s.empty() && separatorAt(s, 0)) || (s.size() >= 2 && IsCharAlphaA(s[0]) && s[1] == ':');
}

// Keeps to the style the path already has: a "/" anywhere in it selects "/", otherwise "\" is
// used.
char separatorOf(const std::string& folder) { return folder.find('/') != std::string::npos ? '/' : '\\'; }

// Adds a separator only where one is missing: "C:\" and "a" give "C:\a", and "C:\x" and "a" give
// "C:\x\a". An empty folder returns the name unchanged.
std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (endsInSeparator(folder)) return folder + name;
  return folder + separatorOf(folder) + name;
}

// The path with "." and ".." components folded and doubled separators
// dropped; a root keeps its separator, any other path loses a closing one.
std::string normalise(const std::string& path) {
  // Takes the drive off, collects the components and rebuilds the path. "C:\a\.\b\..\c" has the
  // head "C:"; "a" is kept, "." is skipped, "b" is removed again by "..", and the result is
  // "C:\a\c".
  std::string head;
  size_t at = 0;
  if (path.size() >= 2 && IsCharAlphaA(path[0]) && path[1] == ':') {
    head = path.substr(0, 2);
    at = 2;
  }
  bool absolute = at < path.size() && separatorAt(path, at);
  char sep = separatorOf(path);
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&]() {
    if (part == "..") {
      // A ".." cancels the component before it, but not an earlier ".." that had nothing to
      // cancel, so "..\..\x" stays whole. At the root of an absolute path it is dropped: "/.."
      // becomes "/".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (size_t i = at; i < path.size(); ++i) {
    if (separatorAt(path, i)) {
      flush();
    } else {
      part += path[i];
    }
  }
  // The last component has no separator behind it, so it has to be stored here.
  flush();
  std::string out = head + (absolute ? std::string(1, sep) : std::string());
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(1, sep) : std::string()) + parts[i];
  // A relative path that cancels itself out, such as "a\..", becomes "." rather than an empty
  // string.
  return out.empty() ? std::string(".") : out;
}

bool isFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFile(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool hasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Offset of the last component (the name) of a path.
size_t nameOffset(const std::string& path) {
  size_t at = 0;
  // Moves past each separator and past a drive's colon: "C:\a\b.txt" gives 5 and "C:b" gives 2. A
  // path that ends in a separator gives its own length, which means an empty name.
  for (size_t i = 0; i < path.size(); ++i) {
    if (separatorAt(path, i) || (i == 1 && path[1] == ':')) at = i + 1;
  }
  return at;
}

// Offset of the extension of the name (after its last "."), 0 for none.
size_t extensionOffset(const std::string& path) {
  size_t name = nameOffset(path);
  size_t dot = path.rfind('.');
  // The dot must be in the name and have something after it, so "a.b\c" and "name." both have no
  // extension.
  if (dot == std::string::npos || dot < name || dot + 1 >= path.size()) return 0;
  return dot + 1;
}

std::string currentDirectory() {
  char buffer[MAX_PATH] = "";
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  // When the buffer is too small the call returns the size it needs, which is not below sizeof
  // buffer, so that case gives an empty string just as a failure does.
  return n > 0 && n < sizeof buffer ? std::string(buffer) : std::string();
}

// The label's text: the folder, or for a long one its first component,
// "..." and its last component.
std::string folderLabel(const std::string& folder) {
  if (folder.size() <= kFolderLabelMax) return folder;
  size_t first = std::string::npos;
  // Starts at 1 so that the leading separator of "/home/..." is not taken for the end of the first
  // component. "C:\one\two\last", were it long enough, would be shown as "C:\...\last".
  for (size_t i = 1; i < folder.size(); ++i) {
    if (separatorAt(folder, i)) {
      first = i;
      break;
    }
  }
  size_t last = nameOffset(folder);
  // Nothing lies between the first and the last component, so there is nothing to leave out and
  // the long text is shown whole.
  if (first == std::string::npos || last <= first + 1) return folder;
  char sep = separatorOf(folder);
  return folder.substr(0, first + 1) + "..." + sep + folder.substr(last);
}

std::vector<std::string> splitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  size_t at = 0;
  // Setting at to end + 1 after the last piece takes it past the size and ends the loop. "*.a;
  // *.b" gives "*.a" and "*.b"; empty pieces are dropped, so an empty string gives no patterns.
  while (at <= patterns.size()) {
    size_t end = patterns.find(';', at);
    if (end == std::string::npos) end = patterns.size();
    std::string p = patterns.substr(at, end - at);
    while (!p.empty() && p.front() == ' ') p.erase(p.begin());
    if (!p.empty()) out.push_back(p);
    at = end + 1;
  }
  return out;
}

// ---------------------------------------------------------------- the lists

void fillFileList(HWND dialog, const FileDialog& d) {
  HWND list = GetDlgItem(dialog, lst1);
  if (!list) return;
  // Drawing is held back while the list is emptied and refilled, then switched on again and
  // followed by one repaint.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> names;
  for (const std::string& pattern : splitPatterns(d.patterns)) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(join(d.folder, pattern).c_str(), &found);
    // A pattern that matches nothing is no error; the remaining patterns are still tried.
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // A file can match more than one pattern, as "x.ab" does with "*.ab;*.a*". std::unique drops
  // only neighbouring duplicates, so the names must be sorted first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& n : names) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// The folders from the root down to the folder, each an item whose data is
// its depth, then the subfolders (data -1).
void fillFolderList(HWND dialog, const FileDialog& d) {
  HWND list = GetDlgItem(dialog, lst2);
  if (!list) return;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> levels;
  size_t at = 0;
  const std::string& f = d.folder;
  // The root, with its drive and separator if it has them, forms level 0, so "C:\a\b" gives the
  // levels "C:\", "a" and "b" with item data 0, 1 and 2. onFolderPicked rebuilds a path from
  // exactly this layout.
  if (f.size() >= 2 && f[1] == ':') at = 2;
  if (at < f.size() && separatorAt(f, at)) ++at;
  levels.push_back(f.substr(0, at));
  std::string part;
  for (size_t i = at; i <= f.size(); ++i) {
    if (i == f.size() || separatorAt(f, i)) {
      if (!part.empty()) levels.push_back(part);
      part.clear();
    } else {
      part += f[i];
    }
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    // LB_INSERTSTRING with -1 appends without sorting, which keeps the levels in path order even
    // if a caller's template made the list box a sorted one.
    LRESULT item = SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(levels[i].c_str()));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
  }
  std::vector<std::string> subfolders;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(join(d.folder, kAllFiles).c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) subfolders.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // Only the subfolders are sorted, without regard to case; the levels above them must stay in
  // path order.
  std::sort(subfolders.begin(), subfolders.end(),
            [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
  for (const std::string& s : subfolders) {
    LRESULT item = SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str()));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(item), -1);
  }
  // Selects the last level, which is the current folder itself.
  SendMessageA(list, LB_SETCURSEL, levels.size() - 1, 0);
}

// "C:\x" gives "C:", "/home" gives "/", and an empty folder gives "\".
std::string driveOf(const std::string& folder) {
  if (folder.size() >= 2 && IsCharAlphaA(folder[0]) && folder[1] == ':') return folder.substr(0, 2);
  return folder.empty() ? std::string("\\") : folder.substr(0, 1);
}

void fillDrives(HWND dialog, const FileDialog& d) {
  HWND combo = GetDlgItem(dialog, cmb2);
  if (!combo) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  std::string drive = driveOf(d.folder);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive.c_str()));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// Shows the folder in every control; false when it is no folder.
bool moveTo(HWND dialog, FileDialog& d, const std::string& folder) {
  // The folder is checked before anything changes, so a failed move leaves the state, the current
  // directory and the controls as they were. d.folder has to be set before the fill functions run,
  // because they read it.
  std::string target = normalise(folder);
  if (!isFolder(target)) return false;
  d.folder = target;
  // With OFN_NOCHANGEDIR the dialog moves through folders without touching the process's current
  // directory.
  if (!(d.ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(d.folder.c_str());
  SetDlgItemTextA(dialog, stc1, folderLabel(d.folder).c_str());
  fillFolderList(dialog, d);
  fillDrives(dialog, d);
  fillFileList(dialog, d);
  return true;
}

// ---------------------------------------------------------------- confirming

int box(HWND dialog, const char* utf8Format, const std::string& path, UINT style) {
  char text[1200];
  // The text is cut to fit the buffer, so a very long path shortens the message instead of
  // overrunning it.
  std::snprintf(text, sizeof text, rkSjis(utf8Format), path.c_str());
  char caption[256] = "";
  GetWindowTextA(dialog, caption, sizeof caption);
  return MessageBoxA(dialog, text, caption, style);
}

bool badName(const std::string& name) {
  // Separators, colons and wildcards pass, since the text tested may be a whole path or a pattern.
  // The cast to unsigned char in the next test matters where char is signed: bytes from 0x80 up,
  // as in Japanese names, would otherwise be negative and count as control characters.
  return name.find_first_of(kBadNameBytes) != std::string::npos ||
         std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

void copyOut(char* buffer, DWORD size, const std::string& text) {
  if (!buffer || size == 0) return;
  // Keeps room for the terminator, so a text that is too long is cut but still terminated.
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

// Writes the chosen path into the record and ends the dialog; a path that
// does not fit fails the call as the platform does (the size needed in
// the buffer's first two bytes).
void accept(HWND dialog, FileDialog& d, const std::string& path) {
  OPENFILENAMEA* o = d.ofn;
  // The terminator counts, so a path of 10 bytes needs nMaxFile to be at least 11.
  if (!o->lpstrFile || path.size() + 1 > o->nMaxFile) {
    if (o->lpstrFile && o->nMaxFile >= 2) {
      // The size is stored in 16 bits, so larger needs are reported as 0xFFFF.
      uint16_t needed = static_cast<uint16_t>(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(o->lpstrFile, &needed, sizeof needed);
    }
    lastError() = FNERR_BUFFERTOOSMALL;
    EndDialog(dialog, 0);
    return;
  }
  std::memcpy(o->lpstrFile, path.c_str(), path.size() + 1);
  // Both offsets count bytes from the start of lpstrFile; an extension offset of 0 means there is
  // none.
  o->nFileOffset = static_cast<WORD>(nameOffset(path));
  o->nFileExtension = static_cast<WORD>(extensionOffset(path));
  copyOut(o->lpstrFileTitle, o->nMaxFileTitle, path.substr(nameOffset(path)));
  o->nFilterIndex = static_cast<DWORD>(d.filterIndex + 1);
  if (!(o->Flags & OFN_HIDEREADONLY) && IsDlgButtonChecked(dialog, chx1)) o->Flags |= OFN_READONLY;
  EndDialog(dialog, 1);
}

// Checks the name, then its folder, then adds the default extension, and only after that looks for
// the file, so the flags and the questions apply to the path that will be returned. Each early
// return leaves the dialog open for another try.
void confirmFile(HWND dialog, FileDialog& d, std::string path) {
  std::string name = path.substr(nameOffset(path));
  if (badName(name)) {
    box(dialog, "%s\nファイル名が正しくありません。", name, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  std::string folder = path.substr(0, nameOffset(path));
  if (!folder.empty() && !isFolder(folder)) {
    box(dialog, "%s\nパスが見つかりません。", path, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The extension is added only to a name without a dot that is not already a file as typed: with
  // "dat", "save" becomes "save.dat", but an existing file called "save" is taken as it is.
  if (d.ofn->lpstrDefExt && *d.ofn->lpstrDefExt && name.find('.') == std::string::npos && !isFile(path)) {
    path += std::string(".") + d.ofn->lpstrDefExt;
  }
  bool exists = isFile(path);
  DWORD flags = d.ofn->Flags;
  if (!exists && (flags & OFN_FILEMUSTEXIST)) {
    box(dialog, "%s\nファイルが見つかりません。\nファイル名を確認してください。", path, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!exists && (flags & OFN_CREATEPROMPT) &&
      box(dialog, "%s\nこのファイルは存在しません。\n\n作成しますか?", path, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // Asked only by the save dialog; an open dialog ignores OFN_OVERWRITEPROMPT.
  if (exists && d.save && (flags & OFN_OVERWRITEPROMPT) &&
      box(dialog, "%s\nは既に存在します。\n\n上書きしますか?", path, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    return;
  }
  accept(dialog, d, path);
}

// The typed text is taken as a pattern, a folder or a file, in that order. The first two only
// change what the dialog shows; just the last can end it.
void onOk(HWND dialog, FileDialog& d) {
  char buffer[1024] = "";
  GetDlgItemTextA(dialog, edt1, buffer, sizeof buffer);
  std::string text(buffer);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  if (text.empty()) return;
  std::string full = isAbsolute(text) ? text : join(d.folder, text);
  if (hasWildcards(text)) {
    // The part before the name picks the folder and the name becomes the pattern: "sub\*.txt"
    // typed in "C:\a" moves to "C:\a\sub" and lists "*.txt" there.
    size_t name = nameOffset(full);
    std::string folder = full.substr(0, name);
    if (name > 0 && !isRoot(folder) && !moveTo(dialog, d, folder)) {
      box(dialog, "%s\nパスが見つかりません。", folder, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (name > 0 && isRoot(folder)) moveTo(dialog, d, folder);
    // Replaces the patterns of the chosen type until a type is picked again.
    d.patterns = full.substr(name);
    SetDlgItemTextA(dialog, edt1, d.patterns.c_str());
    fillFileList(dialog, d);
    return;
  }
  // The first two tests catch text that can only mean a folder, so a missing one is reported as a
  // missing path instead of being treated as a file name. The last catches the plain name of an
  // existing folder.
  if (endsInSeparator(text) || (text.size() == 2 && text[1] == ':') || isFolder(full)) {
    if (!moveTo(dialog, d, full)) {
      box(dialog, "%s\nパスが見つかりません。", full, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // The pattern goes back into the name field, so the folder just entered is not submitted again
    // by the next OK.
    SetDlgItemTextA(dialog, edt1, d.patterns.c_str());
    return;
  }
  confirmFile(dialog, d, normalise(full));
}

void onFolderPicked(HWND dialog, FileDialog& d) {
  HWND list = GetDlgItem(dialog, lst2);
  LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (item < 0) return;
  LRESULT depth = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
  char text[MAX_PATH] = "";
  // LB_GETTEXT takes no buffer size, so the length has to be checked before the text is fetched.
  if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0) >= MAX_PATH) return;
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  // A negative value marks a subfolder, which lies below the current folder; any other value is
  // the depth of a level above or at it.
  if (depth < 0) {
    moveTo(dialog, d, join(d.folder, text));
    return;
  }
  std::string target;
  // Joins the items from the root down to the picked one: with "C:\", "a" and "b" listed, picking
  // "a" (depth 1) gives "C:\a".
  for (LRESULT i = 0; i <= depth; ++i) {
    char level[MAX_PATH] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= MAX_PATH) return;
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(level));
    target = i == 0 ? std::string(level) : join(target, level);
  }
  moveTo(dialog, d, target);
}

void onFileList(HWND dialog, FileDialog& d, WORD code) {
  HWND list = GetDlgItem(dialog, lst1);
  LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (item < 0 || SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0) >= MAX_PATH) return;
  char text[MAX_PATH] = "";
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  SetDlgItemTextA(dialog, edt1, text);
  // Sent as a press of OK instead of calling onOk directly, so the caller's hook gets to see it
  // and can stop it.
  if (code == LBN_DBLCLK) SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  (void)d;
}

void onTypeChanged(HWND dialog, FileDialog& d) {
  LRESULT sel = SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
  if (sel < 0 || static_cast<size_t>(sel) >= d.filters.size()) return;
  d.filterIndex = static_cast<size_t>(sel);
  d.patterns = d.filters[d.filterIndex].patterns;
  char name[1024] = "";
  GetDlgItemTextA(dialog, edt1, name, sizeof name);
  // A file name the user has typed is kept; only an empty field or an old pattern is replaced by
  // the new type's patterns.
  if (!*name || hasWildcards(name)) SetDlgItemTextA(dialog, edt1, d.patterns.c_str());
  fillFileList(dialog, d);
}

void onCommand(HWND dialog, FileDialog& d, WPARAM wParam, LPARAM lParam) {
  WORD id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDOK: onOk(dialog, d); break;
    case IDCANCEL: EndDialog(dialog, 0); break;
    // Lets the sender of the command choose the dialog's result, which is the low word of lParam.
    case IDABORT: EndDialog(dialog, LOWORD(lParam)); break;
    case lst1:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) onFileList(dialog, d, code);
      break;
    case lst2:
      if (code == LBN_DBLCLK) onFolderPicked(dialog, d);
      break;
    case cmb1:
      if (code == CBN_SELCHANGE) onTypeChanged(dialog, d);
      break;
    case cmb2:
      // A drive such as "C:" needs the separator added to mean its root; a drive shown as "/" is a
      // root already.
      if (code == CBN_SELCHANGE) moveTo(dialog, d, driveOf(d.folder) + (d.folder.size() >= 2 && d.folder[1] == ':' ? "\\" : ""));
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- set-up

bool initDialog(HWND dialog, FileDialog& d) {
  OPENFILENAMEA* o = d.ofn;
  if (o->lpstrTitle) SetWindowTextA(dialog, o->lpstrTitle);
  for (int id : d.hiddenIds) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  if (!(o->Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
  if (o->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
  CheckDlgButton(dialog, chx1, (o->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  for (const Filter& f : d.filters) {
    SendDlgItemMessageA(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
  }
  SendDlgItemMessageA(dialog, cmb1, CB_SETCURSEL, d.filterIndex, 0);
  // An initial folder that does not exist is passed over in favour of the current directory, and
  // the line below falls back to "." when that cannot be read.
  std::string start = o->lpstrInitialDir && *o->lpstrInitialDir && isFolder(o->lpstrInitialDir)
                          ? std::string(o->lpstrInitialDir)
                          : currentDirectory();
  // Fills the lists from d.patterns, which runFileDialog has already set.
  if (!moveTo(dialog, d, start.empty() ? std::string(".") : start)) return false;
  SetDlgItemTextA(dialog, edt1, d.initialName.empty() ? d.patterns.c_str() : d.initialName.c_str());
  SetFocus(GetDlgItem(dialog, edt1));
  return true;
}

INT_PTR fileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    FileDialog* d = reinterpret_cast<FileDialog*>(lParam);
    // Registered before the set-up, so messages that reach this procedure while the controls are
    // being filled already find the state.
    openDialogs()[dialog] = d;
    if (!initDialog(dialog, *d)) {
      lastError() = CDERR_INITIALIZATION;
      EndDialog(dialog, 0);
      return FALSE;
    }
    LPOFNHOOKPROC hook = (d->ofn->Flags & OFN_ENABLEHOOK) ? d->ofn->lpfnHook : nullptr;
    // The hook runs after the set-up, so it can change the finished controls, and gets the
    // caller's record in lParam. Its result becomes the answer to WM_INITDIALOG.
    if (hook) return static_cast<INT_PTR>(hook(dialog, message, wParam, reinterpret_cast<LPARAM>(d->ofn)));
    // FALSE tells the dialog manager to leave the focus on the name field, where initDialog put
    // it.
    return FALSE;
  }
  FileDialog* d = dialogOf(dialog);
  if (!d) return FALSE;
  LPOFNHOOKPROC hook = (d->ofn->Flags & OFN_ENABLEHOOK) ? d->ofn->lpfnHook : nullptr;
  if (message == WM_NCDESTROY) {
    // Only the map entry goes; the state belongs to runFileDialog, so d and the hook taken from it
    // stay usable here.
    openDialogs().erase(dialog);
    if (hook) hook(dialog, message, wParam, lParam);
    return FALSE;
  }
  // A nonzero answer from the hook ends the handling of the message, so a hook can replace what a
  // command does.
  if (hook && hook(dialog, message, wParam, lParam)) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  onCommand(dialog, *d, wParam, lParam);
  return TRUE;
}

// The filter pairs of the record; without any, all files.
std::vector<Filter> filtersOf(const char* pairs) {
  std::vector<Filter> out;
  // The string is a run of terminated texts closed by an empty one: "Text", "*.txt", "" gives one
  // filter. A description with no patterns after it ends the list and is dropped.
  for (const char* p = pairs; p && *p;) {
    Filter f;
    f.description = p;
    p += f.description.size() + 1;
    if (!*p) break;
    f.patterns = p;
    p += f.patterns.size() + 1;
    out.push_back(std::move(f));
  }
  if (out.empty()) out.push_back({kAllFiles, kAllFiles});
  return out;
}

// Positions and sizes are in dialog units. The id -1 marks a fixed label that no code looks up.
struct StandardControl {
  const char* className;
  const char* utf8Text;
  int id;
  DWORD style;
  int x, y, cx, cy;
};

// LBS_NOTIFY is what makes the lists send the selection and double-click commands that onCommand
// handles.
constexpr DWORD kListStyle = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
// The order matters: it sets the tab order, and the "&" key of a label moves the focus to a
// control after it, so a label has to stay ahead of its field. The folder list is not sorted
// because its order shows the path, and the folder label uses SS_NOPREFIX so that an "&" in a
// folder's name is shown as it is.
const StandardControl kStandard[] = {
    {"Static", "ファイル名(&N):", stc3, SS_LEFT, 6, 6, 90, 9},
    {"Edit", "", edt1, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 90, 12},
    {"ListBox", "", lst1, kListStyle | LBS_SORT, 6, 32, 90, 68},
    {"Static", "フォルダ(&D):", -1, SS_LEFT, 110, 6, 92, 9},
    {"Static", "", stc1, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9},
    {"ListBox", "", lst2, kListStyle, 110, 32, 92, 68},
    {"Static", "ファイルの種類(&T):", stc2, SS_LEFT, 6, 104, 90, 9},
    {"ComboBox", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 6, 114, 90, 60},
    {"Static", "ドライブ(&V):", stc4, SS_LEFT, 110, 104, 92, 9},
    {"ComboBox", "", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 110, 114, 92, 60},
    {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 208, 6, 50, 14},
    {"Button", "キャンセル", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 208, 24, 50, 14},
    {"Button", "ヘルプ(&H)", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, 208, 46, 50, 14},
    {"Button", "読み取り専用(&R)", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 208, 68, 54, 12},
};

// The dialog's template: the caller's (when asked for) with the standard
// controls it lacks, else the standard one. Empty when the caller's cannot
// be found or read.
std::vector<uint8_t> templateFor(FileDialog& d) {
  OPENFILENAMEA* o = d.ofn;
  ParsedDialog own;
  bool custom = (o->Flags & OFN_ENABLETEMPLATE) != 0;
  if (custom) {
    HRSRC found = o->lpTemplateName ? FindResourceA(o->hInstance, o->lpTemplateName, RT_DIALOG) : nullptr;
    if (!found) {
      lastError() = CDERR_FINDRESFAILURE;
      return {};
    }
    const void* bytes = LockResource(LoadResource(o->hInstance, found));
    if (!bytes || !parseDialogTemplate(static_cast<const uint8_t*>(bytes), SizeofResource(o->hInstance, found), &own)) {
      lastError() = CDERR_LOADRESFAILURE;
      return {};
    }
  }
  DWORD style = custom ? own.style : static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  std::string caption = custom ? own.caption : std::string(rkSjis(d.save ? "名前を付けて保存" : "ファイルを開く"));
  // The standard size is a minimum, since missing standard controls are added at their fixed
  // places and need the room. DS_SETFONT is taken out of the style here; the caller's font is
  // passed on separately below.
  rk::res::DialogTemplate t(style & ~DS_SETFONT, own.x, own.y, std::max<int>(own.cx, kStandardWidth),
                            std::max<int>(own.cy, kStandardHeight), caption);
  if (custom && own.hasFont) t.font(own.pointSize, own.face);
  for (const DialogItem& item : own.items) {
    // Noted so that initDialog can hide these controls once they exist.
    if (!(item.style & WS_VISIBLE)) d.hiddenIds.push_back(static_cast<int>(item.id));
    t.control(item.className, item.text, static_cast<int>(item.id), item.style, item.x, item.y, item.cx, item.cy,
              item.exStyle);
  }
  for (const StandardControl& c : kStandard) {
    bool present = std::any_of(own.items.begin(), own.items.end(),
                               [&](const DialogItem& i) { return c.id != -1 && static_cast<int>(i.id) == c.id; });
    // A label with id -1 cannot be matched against the caller's items, so it is added only to the
    // standard template.
    if (present || (custom && c.id == -1)) continue;
    t.control(c.className, rkSjis(c.utf8Text), c.id, c.style, c.x, c.y, c.cx, c.cy);
  }
  return t.bytes();
}

BOOL runFileDialog(OPENFILENAMEA* ofn, bool save) {
  // Cleared first, so an error from an earlier call is not reported for this one.
  lastError() = 0;
  if (!ofn) {
    lastError() = CDERR_INITIALIZATION;
    return FALSE;
  }
  if (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A) {
    lastError() = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) {
    lastError() = CDERR_NOTEMPLATE;
    return FALSE;
  }
  FileDialog d;
  d.ofn = ofn;
  d.save = save;
  d.filters = filtersOf(ofn->lpstrFilter);
  // The record's index counts from 1: with three filters, 2 selects entry 1, while 0 or 5 falls
  // back to the first entry.
  d.filterIndex = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= d.filters.size() ? ofn->nFilterIndex - 1 : 0;
  d.patterns = d.filters[d.filterIndex].patterns;
  // The read stops at nMaxFile, so a buffer without a terminator is not read past its end.
  if (ofn->lpstrFile && ofn->nMaxFile > 0) d.initialName.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  if (badName(d.initialName)) {
    lastError() = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  // On failure templateFor has already set the error code. On success it has also filled
  // d.hiddenIds, which the dialog needs at set-up.
  std::vector<uint8_t> bytes = templateFor(d);
  if (bytes.empty()) return FALSE;
  // The call returns only when the dialog has ended, which is why d and the template bytes can be
  // locals.
  INT_PTR result = DialogBoxIndirectParamA(ofn->hInstance, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                           ofn->hwndOwner, fileDialogProc, reinterpret_cast<LPARAM>(&d));
  if (result < 0) {
    lastError() = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  return static_cast<BOOL>(result);
}

}  // namespace

}  // namespace rk::win

RK_PLAT_API BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return rk::win::runFileDialog(ofn, false); }
RK_PLAT_API BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return rk::win::runFileDialog(ofn, true); }
RK_PLAT_API DWORD CommDlgExtendedError(void) { return rk::win::lastError(); }
