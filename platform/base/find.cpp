// Directory searches: DOS wildcard matching over code page 932 names, the
// listing of one folder, and FindFirstFileA/FindNextFileA/FindClose over
// the handle table. Names go out in code page 932.
#include "find.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "RkPlatform.h"
#include "file_access.h"
#include "platform_internal.h"

namespace {

// FILETIME counts 100 ns steps since 1601-01-01.
constexpr int64_t kFileTimeUnixOffset = 116444736000000000LL;

unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Byte length of the character at `pos` of `text`: 2 for a lead byte with a
// following byte, else 1.
size_t unitLength(std::string_view text, size_t pos) {
  return (rkIsSjisLead(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
}

bool unitsEqual(std::string_view a, size_t ia, size_t la, std::string_view b, size_t ib, size_t lb) {
  if (la != lb) return false;
  if (la == 1) return foldAscii(static_cast<unsigned char>(a[ia])) == foldAscii(static_cast<unsigned char>(b[ib]));
  return a.compare(ia, la, b, ib, lb) == 0;  // double-byte characters have no case
}

// "*" and "?" over characters; on a mismatch the last "*" takes one more
// character (no recursion, so no pattern makes it slow).
bool globMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    size_t ln = unitLength(name, n);
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      size_t lp = unitLength(pattern, p);
      if ((lp == 1 && pattern[p] == '?') || unitsEqual(pattern, p, lp, name, n, ln)) {
        p += lp;
        n += ln;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    starN += unitLength(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

int64_t fileTimeTicks(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 10000000 + t.tv_nsec / 100 + kFileTimeUnixOffset;
}

FILETIME toFileTime(const struct timespec& t) {
  int64_t ticks = std::max<int64_t>(fileTimeTicks(t), 0);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return ft;
}

// Where the folder part of a pattern ends: behind its last separator, or
// behind a drive's ":" when no separator follows. 0 when there is none.
size_t nameStart(const char* pattern) {
  bool drive = ((pattern[0] | 0x20) >= 'a' && (pattern[0] | 0x20) <= 'z') && pattern[1] == ':';
  size_t start = drive ? 2 : 0;
  for (size_t i = start; pattern[i]; ++i) {
    if ((pattern[i] == '/' || pattern[i] == '\\') && rkIsPathSeparatorAt(pattern, i)) start = i + 1;
  }
  return start;
}

// The native folder a pattern searches; empty when it cannot be mapped.
std::string searchFolder(const char* pattern, size_t start) {
  if (start == 0) return ".";
  return rk::nativePath(std::string(pattern, start));
}

// A listed name as the engine sees it: converted on its own, and where
// code page 932 cannot hold it, the name of its alias when the search went
// through the alias's folder; else "?" for what it lacks (no file the
// engine can open by that name).
std::string listedName(const char* pattern, size_t start, const std::string& nativeFolder, const char* nativeName) {
  std::string sjis;
  if (rk::representable(nativeName, &sjis)) return sjis;
  std::string alias;
  std::string engineFolder(pattern, start);
  for (size_t i = 0; i < engineFolder.size(); ++i)
    if (rkIsPathSeparatorAt(engineFolder.c_str(), i)) engineFolder[i] = '/';
  while (!engineFolder.empty() && engineFolder.back() == '/') engineFolder.pop_back();
  if (!engineFolder.empty() && rk::aliasOfNative(nativeFolder + "/" + nativeName, alias)) {
    size_t slash = alias.rfind('/');
    if (slash != std::string::npos && alias.compare(0, slash, engineFolder) == 0 && slash == engineFolder.size())
      return alias.substr(slash + 1);
  }
  return rk::utf8ToSjis(nativeName, '?');
}

bool entryOf(int dirFd, const char* nativeName, std::string engineName, rk::FoundEntry& out) {
  struct stat st;
  if (fstatat(dirFd, nativeName, &st, 0) != 0 && fstatat(dirFd, nativeName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;  // gone since it was listed
  }
  out.attributes = rk::win32Attributes(st, engineName);
  out.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  out.lastWrite = st.st_mtim;
  out.lastAccess = st.st_atim;
  out.statusChange = st.st_ctim;
  out.name = std::move(engineName);
  return true;
}

bool lessByFoldedName(const rk::FoundEntry& a, const rk::FoundEntry& b) {
  size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = foldAscii(static_cast<unsigned char>(a.name[i]));
    unsigned char y = foldAscii(static_cast<unsigned char>(b.name[i]));
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

void fillFindData(const rk::FoundEntry& entry, WIN32_FIND_DATAA* data) {
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = entry.attributes;
  data->ftCreationTime = toFileTime(entry.statusChange);
  data->ftLastAccessTime = toFileTime(entry.lastAccess);
  data->ftLastWriteTime = toFileTime(entry.lastWrite);
  data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFF);
  std::memcpy(data->cFileName, entry.name.c_str(), entry.name.size() + 1);  // listing kept it below MAX_PATH
}

}  // namespace

namespace rk {

FindObject::FindObject(std::vector<FoundEntry> entries) : HandleObject(HandleKind::kFind), entries_(std::move(entries)) {}

FindObject::~FindObject() = default;

const FoundEntry* FindObject::next() { return index_ < entries_.size() ? &entries_[index_++] : nullptr; }

bool FindObject::release() {
  entries_.clear();
  entries_.shrink_to_fit();
  index_ = 0;
  return true;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (globMatch(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos) {
    return globMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

bool findEntries(const char* pattern, std::vector<FoundEntry>& out) {
  out.clear();
  if (!pattern) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  size_t start = nameStart(pattern);
  std::string_view namePattern(pattern + start);
  std::string folder = searchFolder(pattern, start);
  std::unique_ptr<DIR, DirCloser> dir(folder.empty() ? nullptr : opendir(folder.c_str()));
  if (!dir) {
    SetLastError(folder.empty() || errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return false;
  }
  while (dirent* e = readdir(dir.get())) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::string engineName = listedName(pattern, start, folder, e->d_name);
    if (engineName.size() >= MAX_PATH || !wildcardMatch(namePattern, engineName)) continue;
    FoundEntry entry;
    if (entryOf(dirfd(dir.get()), e->d_name, std::move(engineName), entry)) out.push_back(std::move(entry));
  }
  if (out.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  std::sort(out.begin(), out.end(), lessByFoldedName);
  return true;
}

}  // namespace rk

RK_PLAT_API HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<rk::FoundEntry> entries;
  if (!rk::findEntries(pattern, entries)) return INVALID_HANDLE_VALUE;
  auto search = std::make_shared<rk::FindObject>(std::move(entries));
  fillFindData(*search->next(), data);
  HANDLE handle = rk::handleInsert(search);
  return handle ? handle : INVALID_HANDLE_VALUE;
}

RK_PLAT_API BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto search = rk::handleLookupAs<rk::FindObject>(find, rk::HandleKind::kFind);
  if (!search) return FALSE;
  const rk::FoundEntry* entry = search->next();
  if (!entry) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  fillFindData(*entry, data);
  return TRUE;
}

RK_PLAT_API BOOL FindClose(HANDLE find) {
  if (!rk::handleLookup(find, rk::HandleKind::kFind)) return FALSE;
  return rk::handleRemove(find) == 1 ? TRUE : FALSE;
}
