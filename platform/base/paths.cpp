// Engine paths onto the file system, the one place where a path changes
// between the engine's code page 932 and the file system's bytes, in both
// directions. The engine names files with "\" (as written in its sources)
// or "/" (as the file system gives them); Linux names are UTF-8, separated
// by "/", and case-sensitive, so a component that does not exist as given is
// matched without regard to case among the entries of its folder. A native
// path code page 932 cannot hold reaches the engine as an alias.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "platform_internal.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool equalFoldAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The entry of `folder` whose name equals `name` without regard to case;
// empty when there is none. An exact match is preferred by the caller;
// among several spellings the smallest wins, so the choice never depends
// on the order of the folder's entries.
std::string findFolded(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* e = readdir(dir)) {
    if (equalFoldAscii(e->d_name, name) && (found.empty() || found > e->d_name)) found = e->d_name;
  }
  closedir(dir);
  return found;
}

// Splits an engine path at its separators; `absolute` tells whether it began
// with one. Empty components (doubled separators) are dropped.
std::vector<std::string> splitEnginePath(const char* path, bool& absolute) {
  std::vector<std::string> parts;
  size_t n = std::strlen(path);
  absolute = n > 0 && rkIsPathSeparatorAt(path, 0);
  std::string current;
  bool trail = false;  // path[i] follows a lead byte
  for (size_t i = 0; i < n; ++i) {
    // The same test as rkIsPathSeparatorAt, in one pass: "/" always
    // separates, "\\" unless it is a trail byte.
    bool separator = path[i] == '/' || (path[i] == '\\' && !trail);
    bool lead = !trail && rkIsSjisLead(static_cast<unsigned char>(path[i])) && i + 1 < n;
    trail = lead;
    if (separator) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
      continue;
    }
    current.push_back(path[i]);
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

std::string componentToNative(const std::string& sjis) {
  bool ok = true;
  std::string utf8 = rk::sjisToUtf8(sjis, &ok);
  return ok ? utf8 : sjis;  // bytes that are no code page 932 stay as they are
}

}  // namespace

namespace rk {

std::string nativePath(std::string_view enginePathText) {
  std::string path(enginePathText);
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  std::string aliased;
  if (aliasToNative(path, aliased)) return aliased;
  // "\\server\share" names a network share, which this platform has not.
  if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && path[0] == path[1] && path[0] == '\\') return {};
  bool absolute = false;
  std::vector<std::string> parts = splitEnginePath(path.c_str(), absolute);
  std::string out = absolute ? "/" : "";
  bool resolving = true;  // stop looking once a folder is missing
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name = componentToNative(parts[i]);
    std::string prefix = out;
    std::string candidate = prefix + name;
    if (resolving && name != "." && name != ".." && !exists(candidate)) {
      std::string folded = findFolded(prefix.empty() ? std::string(".") : prefix, name);
      if (!folded.empty()) {
        candidate = prefix + folded;
      } else {
        resolving = false;
      }
    }
    out = candidate;
    if (i + 1 < parts.size()) out.push_back('/');
  }
  if (out.empty()) return {};
  return out;
}

std::string enginePath(std::string_view native) {
  if (native.empty()) return {};
  std::string engine;
  if (representable(native, &engine)) return engine;
  if (aliasOfNative(native, engine)) return engine;
  return aliasFor(native);
}

}  // namespace rk

RK_PLAT_API int rkNativePath(const char* enginePathText, char* out, size_t size) {
  if (!enginePathText) return 0;
  std::string native = rk::nativePath(enginePathText);
  if (native.empty()) return 0;
  return rk::copyOut(native, out, size);
}
