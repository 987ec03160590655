// Path helpers of the browser's dialogs over both path forms this platform
// meets ("C:\DATA\A.PIW" and "/data/a.piw"): roots, joins, the name and the
// folder of a path, texts of controls; and the holders that close files,
// keep critical-error boxes off and set the current directory back.
#include <cstring>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "browser_internal.h"

namespace fileb {

// Splits, joins and normalises paths as plain strings, and holds small helpers for control texts,
// files and record chains. Separators are found by asking about an index within the whole text.
// The name offset and the root are the base of the rest: the folder and file name are cut at the
// offset, and absolute paths are rebuilt from the root. The holder classes undo their setting when
// they go out of scope.
bool separatorAt(const char* text, size_t i) { return rkIsPathSeparatorAt(text, i) != 0; }

bool endsInSeparator(const std::string& path) { return !path.empty() && separatorAt(path.c_str(), path.size() - 1); }

// True for a lone separator, "C:" and "C:\"; "C:\A" is already too long.
bool isRootPath(const char* path) {
  if (!path) return false;
  size_t n = std::strlen(path);
  if (n == 1) return separatorAt(path, 0);
  bool drive = n >= 2 && IsCharAlphaA(path[0]) && path[1] == ':';
  return drive && (n == 2 || (n == 3 && separatorAt(path, 2)));
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (endsInSeparator(folder)) return folder + name;
  // The folder's own form: "/" for a folder of this platform's form.
  for (size_t i = 0; i < folder.size(); ++i) {
    if (separatorAt(folder.c_str(), i)) return folder + folder[i] + name;
  }
  return folder + "\\" + name;
}

// The index after the last separator or drive colon: 8 for "C:\DATA\A.PIW", 2 for "C:A.PIW", 0 for
// a bare name, and the full length when the path ends in a separator.
size_t nameOffset(const std::string& path) {
  size_t at = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (separatorAt(path.c_str(), i) || (i == 1 && path[1] == ':' && IsCharAlphaA(path[0]))) at = i + 1;
  }
  return at;
}

std::string fileNameOf(const std::string& path) { return path.substr(nameOffset(path)); }

std::string folderOf(const std::string& path) {
  std::string folder = path.substr(0, nameOffset(path));
  // A root keeps its separator: "C:\A.PIW" gives "C:\", because "C:" would mean the drive's
  // current directory.
  if (endsInSeparator(folder) && !isRootPath(folder.c_str())) folder.pop_back();
  return folder;
}

namespace {

// The root a path begins with ("/", "\\", "X:\\" or "X:"); empty for a relative one.
std::string rootOf(const std::string& path) {
  if (!path.empty() && separatorAt(path.c_str(), 0)) return path.substr(0, 1);
  if (path.size() >= 2 && IsCharAlphaA(path[0]) && path[1] == ':')
    return path.substr(0, path.size() >= 3 && separatorAt(path.c_str(), 2) ? 3 : 2);
  return {};
}

}  // namespace

// Resolves "." and ".." by text alone, without looking at the disk: base "C:\DATA" with
// "..\B\.\X.PIW" gives "C:\B\X.PIW". The result is empty when no root can be found or when ".."
// would climb above it.
std::string absolutePath(const std::string& base, const std::string& path) {
  std::string full = rootOf(path).empty() ? joinPath(base, path) : path;
  std::string root = rootOf(full);
  if (root.empty()) return {};
  char separator = root.back() == '/' || (root.size() == 1 && root[0] == '/') ? '/' : '\\';
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&]() -> bool {
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
    return true;
  };
  for (size_t i = root.size(); i < full.size(); ++i) {
    if (separatorAt(full.c_str(), i)) {
      if (!flush()) return {};
    } else {
      part += full[i];
    }
  }
  // The last part has no separator after it, so it is still waiting here.
  if (!flush()) return {};
  std::string out = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    // A root ends in a separator or a colon, so the first part follows it directly.
    if (i > 0 || (!out.empty() && !endsInSeparator(out) && out.back() != ':')) out += separator;
    out += parts[i];
  }
  return out;
}

bool isDirectory(const char* path) {
  DWORD a = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  // The invalid value has all bits set and would pass the directory test by itself.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string currentDirectory() {
  char buffer[kRkPathSize] = "";
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  // A result as large as the buffer or larger means the path did not fit; it then counts as
  // unknown, and KeepCurrentDirectory restores nothing.
  return n > 0 && n < sizeof buffer ? std::string(buffer) : std::string();
}

std::string lowerCase(std::string text) {
  CharLowerA(text.data());
  return text;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool copyText(char* buffer, size_t size, const std::string& text) {
  if (!buffer || size == 0) return false;
  size_t n = rkSjisCopy(buffer, size, text.c_str());
  // False tells the caller that the text was cut.
  return n == text.size();
}

std::string itemText(HWND dialog, int id, int max) {
  std::string text(static_cast<size_t>(max) + 1, '\0');
  GetDlgItemTextA(dialog, id, text.data(), max + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

void RtlFile::close() {
  if (handle_ == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle_)));
  // Marking the handle closed makes a second call do nothing.
  handle_ = -1;
}

QuietErrors::QuietErrors() { SetErrorMode(SEM_FAILCRITICALERRORS); }
QuietErrors::~QuietErrors() { SetErrorMode(0); }

KeepCurrentDirectory::KeepCurrentDirectory() : saved_(currentDirectory()) {}
KeepCurrentDirectory::~KeepCurrentDirectory() {
  if (!saved_.empty()) SetCurrentDirectoryA(saved_.c_str());
}

void freeDirEntries(FilebDirEntry* first) {
  while (first) {
    // The link must be read before its record is freed.
    FilebDirEntry* next = first->next;
    sysKrnlGlobalFreePtr(first);
    first = next;
  }
}

void freeProperties(FilebFileInfo* info) {
  if (info->props) sysKrnlGlobalFreePtr(info->props);
  info->props = nullptr;
  info->propCount = 0;
}

}  // namespace fileb
