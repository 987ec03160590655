// Directory lists of dialogs: a list box or combo box filled with the files,
// subfolders and drives of a path pattern, and the selected entry read
// back as a folder, a drive or a file. Folders are shown in brackets, drives
// as "[-x-]"; this platform has one drive, the root "/".
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkRtl32.h"

namespace {

constexpr char kAllEntries[] = "*.*";
constexpr char kRootDrive[] = "[-/-]";
constexpr char kParentEntry[] = "[..]";

bool separatorAt(const std::string& s, size_t i) { return rkIsPathSeparatorAt(s.c_str(), i) != 0; }

bool isRoot(const std::string& folder) {
  if (folder.size() == 1) return separatorAt(folder, 0);
  return folder.size() == 3 && IsCharAlphaA(folder[0]) && folder[1] == ':' && separatorAt(folder, 2);
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (separatorAt(folder, folder.size() - 1)) return folder + name;
  return folder + (folder.find('/') != std::string::npos ? '/' : '\\') + name;
}

bool isFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string currentDirectory() {
  char buffer[MAX_PATH] = "";
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer) : std::string();
}

// The folder and the pattern of a path pattern: the text up to its last
// separator and the rest ("*.*" when empty); a path pattern that names a
// folder lists all of it; one without a folder lists the current one.
void splitPathPattern(const std::string& pathPattern, std::string* folder, std::string* pattern) {
  if (!pathPattern.empty() && pathPattern.find_first_of("*?") == std::string::npos && isFolder(pathPattern)) {
    *folder = pathPattern;
    *pattern = kAllEntries;
    return;
  }
  size_t cut = std::string::npos;
  for (size_t i = 0; i < pathPattern.size(); ++i) {
    if (separatorAt(pathPattern, i) || (i == 1 && pathPattern[1] == ':')) cut = i;
  }
  if (cut == std::string::npos) {
    *folder = currentDirectory();
    *pattern = pathPattern;
  } else {
    *folder = pathPattern.substr(0, cut + 1);
    if (folder->size() > 1 && separatorAt(*folder, folder->size() - 1) && !isRoot(*folder)) folder->pop_back();
    *pattern = pathPattern.substr(cut + 1);
  }
  if (pattern->empty()) *pattern = kAllEntries;
}

bool lessFolded(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; }

// The entries of one folder as the lists show them, files first; false
// when the folder cannot be listed.
bool entriesOf(const std::string& pathPattern, UINT flags, std::string* folderOut, std::vector<std::string>* out) {
  std::string folder, pattern;
  splitPathPattern(pathPattern, &folder, &pattern);
  if (folder.empty() || !isFolder(folder)) return false;
  std::vector<std::string> files, folders;
  WIN32_FIND_DATAA found;
  DWORD shownHidden = ((flags & DDL_HIDDEN) ? FILE_ATTRIBUTE_HIDDEN : 0) | ((flags & DDL_SYSTEM) ? FILE_ATTRIBUTE_SYSTEM : 0);
  if (!(flags & DDL_EXCLUSIVE)) {
    HANDLE search = FindFirstFileA(join(folder, pattern).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DWORD a = found.dwFileAttributes;
        if ((a & FILE_ATTRIBUTE_DIRECTORY) || (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) & ~shownHidden)) continue;
        files.push_back(found.cFileName);
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
  }
  if (flags & DDL_DIRECTORY) {
    HANDLE search = FindFirstFileA(join(folder, kAllEntries).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(found.cFileName);
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
  }
  std::sort(files.begin(), files.end(), lessFolded);
  std::sort(folders.begin(), folders.end(), lessFolded);
  *out = files;
  if ((flags & DDL_DIRECTORY) && !isRoot(folder)) out->push_back(kParentEntry);
  for (const std::string& f : folders) out->push_back("[" + f + "]");
  if (flags & DDL_DRIVES) out->push_back(kRootDrive);
  *folderOut = folder;
  return true;
}

// The entry's text as a selection: folders and the parent with a closing
// "\", a drive as "x:" (the root drive as "/"); true for those.
bool selectionOf(const std::string& entry, std::string* out) {
  size_t n = entry.size();
  if (n == 5 && entry[0] == '[' && entry[1] == '-' && entry[3] == '-' && entry[4] == ']') {
    *out = entry[2] == '/' ? std::string("/") : std::string(1, entry[2]) + ":";
    return true;
  }
  if (n >= 3 && entry.front() == '[' && entry.back() == ']') {
    *out = entry.substr(1, n - 2) + "\\";
    return true;
  }
  *out = entry;
  return false;
}

void copyOut(const std::string& text, char* buffer, int size) {
  if (buffer && size > 0) rkSjisCopy(buffer, static_cast<size_t>(size), text.c_str());
}

BOOL selectedEntry(HWND control, UINT getCurrent, UINT getLength, UINT getText, char* buffer, int size) {
  copyOut("", buffer, size);
  LRESULT item = control ? SendMessageA(control, getCurrent, 0, 0) : -1;
  if (item < 0) return FALSE;
  LRESULT length = SendMessageA(control, getLength, static_cast<WPARAM>(item), 0);
  if (length < 0) return FALSE;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(control, getText, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  std::string selection;
  bool folder = selectionOf(text, &selection);
  copyOut(selection, buffer, size);
  return folder ? TRUE : FALSE;
}

}  // namespace

RK_PLAT_API int DlgDirListLF(HWND dialog, const char* pathPattern, int listId, int labelId, UINT flags) {
  HWND list = GetDlgItem(dialog, listId);
  std::string folder;
  std::vector<std::string> entries;
  if (!list || !pathPattern || !entriesOf(pathPattern, flags, &folder, &entries)) return 0;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& e : entries) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
  if (labelId) SetDlgItemTextA(dialog, labelId, folder.c_str());
  return 1;
}

RK_PLAT_API BOOL DlgDirSelectExLF(HWND dialog, char* buffer, int size, int listId) {
  return selectedEntry(GetDlgItem(dialog, listId), LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT, buffer, size);
}

RK_PLAT_API int DlgDirListComboBoxA(HWND dialog, char* pathPattern, int comboId, int labelId, UINT flags) {
  HWND combo = GetDlgItem(dialog, comboId);
  std::string folder;
  std::vector<std::string> entries;
  if (!combo || !pathPattern || !entriesOf(pathPattern, flags, &folder, &entries)) return 0;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const std::string& e : entries) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
  if (labelId) SetDlgItemTextA(dialog, labelId, folder.c_str());
  return 1;
}

RK_PLAT_API BOOL DlgDirSelectComboBoxExA(HWND dialog, char* buffer, int size, int comboId) {
  return selectedEntry(GetDlgItem(dialog, comboId), CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT, buffer, size);
}
