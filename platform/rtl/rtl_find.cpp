// The DOS directory search of our run-time library stand-in: _dos_findfirst
// and _dos_findnext over the platform's directory search, with the DOS
// attribute filter, and _dos_getfileattr. The search's handle is kept in the
// record's reserved bytes; a search that runs out releases it at once.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../base/file_access.h"
#include "../base/find.h"
#include "RkPlatform.h"
#include "RkRtl32.h"

namespace {

// The reserved bytes: a mark, then the handle value (little-endian), 0 once
// the search has nothing left.
constexpr char kStateMark[4] = {'R', 'k', 'F', 'n'};
constexpr size_t kHandleOffset = 4;
// Entries that appear only when their bits are asked for.
constexpr unsigned kSelectiveBits = _A_HIDDEN | _A_SYSTEM | _A_SUBDIR | _A_VOLID;
constexpr uint32_t kSizeOverflow = 0xFFFFFFFF;
// The Win32 attribute bits that DOS has, at the same values.
constexpr DWORD kDosAttributeBits = 0x3F;
static_assert(sizeof(find_t::reserved) >= kHandleOffset + 4);

void storeState(find_t* record, uint32_t handleValue) {
  std::memset(record->reserved, 0, sizeof record->reserved);
  std::memcpy(record->reserved, kStateMark, sizeof kStateMark);
  for (size_t i = 0; i < 4; ++i) record->reserved[kHandleOffset + i] = static_cast<char>((handleValue >> (8 * i)) & 0xFF);
}

// The handle of the record's search; false when the record holds none.
bool loadState(const find_t* record, uint32_t& handleValue) {
  if (std::memcmp(record->reserved, kStateMark, sizeof kStateMark) != 0) return false;
  handleValue = 0;
  for (size_t i = 0; i < 4; ++i) {
    handleValue |= static_cast<uint32_t>(static_cast<unsigned char>(record->reserved[kHandleOffset + i])) << (8 * i);
  }
  return true;
}

HANDLE asHandle(uint32_t value) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)); }

bool wanted(const rk::FoundEntry& entry, unsigned attributes) {
  unsigned dosBits = entry.attributes & kDosAttributeBits;
  return (dosBits & kSelectiveBits & ~attributes) == 0;
}

void fillRecord(const rk::FoundEntry& entry, find_t* record) {
  record->attrib = static_cast<uint8_t>(entry.attributes & kDosAttributeBits);
  rkDosDateTimeFromUnix(entry.lastWrite.tv_sec, &record->wr_date, &record->wr_time);
  record->size = entry.size > kSizeOverflow ? kSizeOverflow : static_cast<uint32_t>(entry.size);
  std::memset(record->name, 0, sizeof record->name);
  std::memcpy(record->name, entry.name.c_str(), entry.name.size() + 1);  // the listing keeps names below MAX_PATH
}

unsigned fail(DWORD code) {
  SetLastError(code);
  return code;
}

// Hands out the search's next entry, releasing the search when it was the
// last. Returns 0 when an entry was handed out.
unsigned handOut(rk::FindObject& search, HANDLE handle, find_t* record) {
  const rk::FoundEntry* entry = search.next();
  if (!entry) {
    if (handle) CloseHandle(handle);
    storeState(record, 0);
    return fail(ERROR_NO_MORE_FILES);
  }
  fillRecord(*entry, record);
  if (search.exhausted()) {
    if (handle) CloseHandle(handle);
    storeState(record, 0);
  }
  return 0;
}

}  // namespace

RK_PLAT_API unsigned _dos_findfirst(const char* pattern, unsigned attributes, struct find_t* record) {
  if (!record) return fail(ERROR_INVALID_PARAMETER);
  storeState(record, 0);
  std::vector<rk::FoundEntry> all;
  if (!rk::findEntries(pattern, all)) return GetLastError();
  std::vector<rk::FoundEntry> entries;
  for (rk::FoundEntry& e : all) {
    if (wanted(e, attributes)) entries.push_back(std::move(e));
  }
  if (entries.empty()) return fail(ERROR_FILE_NOT_FOUND);
  bool more = entries.size() > 1;
  auto search = std::make_shared<rk::FindObject>(std::move(entries));
  HANDLE handle = nullptr;
  if (more) {
    handle = rk::handleInsert(search);
    if (!handle) return GetLastError();
    storeState(record, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
  }
  return handOut(*search, handle, record);
}

RK_PLAT_API unsigned _dos_findnext(struct find_t* record) {
  if (!record) return fail(ERROR_INVALID_PARAMETER);
  uint32_t value = 0;
  if (!loadState(record, value)) return fail(ERROR_INVALID_PARAMETER);
  auto search = value ? rk::handleLookupAs<rk::FindObject>(asHandle(value), rk::HandleKind::kFind) : nullptr;
  if (!search) {
    storeState(record, 0);
    return fail(ERROR_NO_MORE_FILES);
  }
  return handOut(*search, asHandle(value), record);
}

RK_PLAT_API unsigned _dos_findclose(struct find_t* record) {
  if (!record) return fail(ERROR_INVALID_PARAMETER);
  uint32_t value = 0;
  if (loadState(record, value) && value && rk::handleLookup(asHandle(value), rk::HandleKind::kFind)) {
    CloseHandle(asHandle(value));
  }
  storeState(record, 0);
  return 0;
}

RK_PLAT_API unsigned _dos_getfileattr(const char* path, unsigned* attributes) {
  if (!attributes) return fail(ERROR_INVALID_PARAMETER);
  std::string native;
  if (!rk::resolvePath(path, native)) return GetLastError();
  struct stat st;
  if (stat(native.c_str(), &st) != 0 && lstat(native.c_str(), &st) != 0) {
    return rk::setErrorFromErrno(errno, native);
  }
  size_t slash = native.find_last_of('/');
  *attributes = rk::win32Attributes(st, slash == std::string::npos ? native : native.substr(slash + 1)) & kDosAttributeBits;
  return 0;
}
