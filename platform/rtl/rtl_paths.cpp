// The path-name calls of our run-time library stand-in: joining names and
// taking paths apart (folder, file name, base name, extension) over code
// page 932 paths whose separators are "\" or "/", and the folders the engine
// asks for. A result that does not fit its buffer is refused, never cut.
#include <cstring>
#include <string>
#include <string_view>

#include "../base/platform_internal.h"
#include "RkPlatform.h"
#include "RkRtl32.h"

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:" at the start of a path names a drive.
bool hasDrive(const char* path) { return isAsciiLetter(path[0]) && path[1] == ':'; }

// Where a path's file-name part begins: behind its last separator, or
// behind a drive's ":" when no separator follows; 0 for a bare name.
size_t fileNameStart(const char* path) {
  size_t start = hasDrive(path) ? 2 : 0;
  for (size_t i = start; path[i]; ++i) {
    if ((path[i] == '/' || path[i] == '\\') && rkIsPathSeparatorAt(path, i)) start = i + 1;
  }
  return start;
}

// The folder part of a path. A root keeps its separator ("C:\", "/"), so
// that the folder still names it; every other folder loses it.
std::string folderPart(const char* path) {
  size_t start = fileNameStart(path);
  if (start == 0) return {};
  size_t end = start;
  if (end == 2 && hasDrive(path)) return std::string(path, end);  // "C:A.piw" -> "C:"
  // Drop the separator run before the file name unless only a root is left.
  size_t runStart = end - 1;
  while (runStart > 0 && (path[runStart - 1] == '/' || path[runStart - 1] == '\\') &&
         rkIsPathSeparatorAt(path, runStart - 1)) {
    --runStart;
  }
  bool root = runStart == 0 || (runStart == 2 && hasDrive(path));
  return std::string(path, root ? end : runStart);
}

std::string_view fileNamePart(const char* path) { return std::string_view(path + fileNameStart(path)); }

// The point that starts an extension: the last one of the file-name part.
size_t extensionPoint(std::string_view name) { return name.find_last_of('.'); }

int copyResult(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  return rk::copyOut(text, buffer, static_cast<size_t>(size));
}

bool endsWithSeparatorOrDrive(const std::string& folder) {
  if (folder.empty()) return false;
  size_t last = folder.size() - 1;
  return folder[last] == ':' || rkIsPathSeparatorAt(folder.c_str(), last);
}

}  // namespace

RK_PLAT_API int MakeFileName(const char* baseName, const char* extension, char* buffer, int size) {
  if (!baseName || !extension) return 0;
  std::string name(baseName);
  const char* ext = extension[0] == '.' ? extension + 1 : extension;  // ".piw" and "piw" alike
  if (*ext) name.append(".").append(ext);
  return copyResult(name, buffer, size);
}

RK_PLAT_API int MakeFullPathName(const char* folder, const char* fileName, char* buffer, int size) {
  if (!folder || !fileName) return 0;
  std::string path(folder);
  if (!path.empty() && !endsWithSeparatorOrDrive(path)) path.push_back('/');
  path.append(fileName);
  return copyResult(path, buffer, size);
}

RK_PLAT_API int ExtractPathName(const char* path, char* buffer, int size) {
  if (!path) return 0;
  return copyResult(folderPart(path), buffer, size);
}

RK_PLAT_API int ExtractFileName(const char* path, char* buffer, int size) {
  if (!path) return 0;
  return copyResult(std::string(fileNamePart(path)), buffer, size);
}

RK_PLAT_API int ExtractFileBaseName(const char* path, char* buffer, int size) {
  if (!path) return 0;
  std::string_view name = fileNamePart(path);
  size_t point = extensionPoint(name);
  return copyResult(std::string(point == std::string_view::npos ? name : name.substr(0, point)), buffer, size);
}

RK_PLAT_API int ExtractFileExtName(const char* path, char* buffer, int size) {
  if (!path) return 0;
  std::string_view name = fileNamePart(path);
  size_t point = extensionPoint(name);
  return copyResult(point == std::string_view::npos ? std::string() : std::string(name.substr(point + 1)), buffer,
                    size);
}

RK_PLAT_API int GetExecPathName(char* buffer, int size) { return copyResult(rk::programFolder(), buffer, size); }

RK_PLAT_API int GetConfPathName(char* buffer, int size) { return copyResult(rk::confFolder(), buffer, size); }

// The help file and the macro command files lie in the program folder.
RK_PLAT_API int GetHelpPathName(char* buffer, int size) { return copyResult(rk::programFolder(), buffer, size); }

RK_PLAT_API int GetMacroPathName(char* buffer, int size) { return copyResult(rk::programFolder(), buffer, size); }
