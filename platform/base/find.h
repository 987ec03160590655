// The directory search shared by FindFirstFileA and _dos_findfirst: the
// entries of one folder whose names match a DOS wildcard pattern, taken at
// the start of the search and handed out one by one.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "handles.h"

namespace rk {

struct FoundEntry {
  std::string name;  // code page 932, as the engine sees it
  DWORD attributes;  // FILE_ATTRIBUTE_ bits (their low byte is the DOS _A_ bits)
  uint64_t size;     // bytes; 0 for folders
  struct timespec lastWrite;
  struct timespec lastAccess;
  struct timespec statusChange;
};

// A search in progress: its handle lives in the handle table.
class RK_PLAT_API_CPP FindObject final : public HandleObject {
 public:
  explicit FindObject(std::vector<FoundEntry> entries);
  ~FindObject() override;
  // The next entry, or null when none is left.
  const FoundEntry* next();
  bool exhausted() const { return index_ >= entries_.size(); }
  bool release() override;

 private:
  std::vector<FoundEntry> entries_;
  size_t index_ = 0;
};

// 1 when `name` (code page 932) matches the DOS pattern: "*" any run of
// characters, "?" one character (a double-byte character is one), ASCII
// letters without regard to case; a closing ".*" also matches a name
// without extension, so "*.*" matches every name.
RK_PLAT_API_CPP bool wildcardMatch(std::string_view pattern, std::string_view name);

// The entries of the pattern's folder (its part before the last separator;
// the current folder when there is none) whose names match its last
// component, "." and ".." never among them, sorted by name without regard
// to case. false with ERROR_PATH_NOT_FOUND when the folder cannot be read,
// ERROR_FILE_NOT_FOUND when nothing matches.
RK_PLAT_API_CPP bool findEntries(const char* pattern, std::vector<FoundEntry>& out);

}  // namespace rk
