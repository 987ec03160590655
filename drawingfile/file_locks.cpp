// File locks of drawings and the replacement of a saved file. The
// replacement renames over the destination so that a failure at any step
// leaves the previous file in place.
#include "file_locks.h"

#include <cstring>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkRunFiles.h"
#include "RkWin.h"

namespace nf {

namespace {
constexpr uint32_t kNoLock = 0xFFFFFFFFu;
constexpr uint32_t kExistDenyWrite = OF_EXIST | OF_SHARE_DENY_WRITE;

// The offset of the file name inside the path.
size_t fileNameStart(const char* path) {
  size_t start = 0;
  size_t n = std::strlen(path);
  for (size_t i = 0; i < n; ++i) {
    if (rkIsPathSeparatorAt(path, static_cast<int>(i))) start = i + 1;
  }
  return start;
}
}  // namespace

// Both 0 and kNoLock stand for no lock, so a drawing that never had one and one whose lock was
// released or refused are treated alike.
bool hasLock(const DbCtrl* db) { return db && db->lockHandle != 0 && db->lockHandle != kNoLock; }

void closeFile(int32_t file) {
  if (file != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
}

void releaseLock(DbCtrl* db) {
  if (!hasLock(db)) return;
  closeFile(static_cast<int32_t>(db->lockHandle));
  db->lockHandle = kNoLock;
}

void takeLock(DbCtrl* db, const char* path) {
  // A lock already held is kept, even if path differs; overwriting it would lose the open handle.
  // Callers that want another file locked must call releaseLock first.
  if (!db || hasLock(db)) return;
  int32_t h = OpenFile32(path, OF_READ | OF_SHARE_DENY_WRITE);
  db->lockHandle = h == -1 ? kNoLock : static_cast<uint32_t>(h);
}

DbCtrl* unprotectedDrawingOf(const char* path) {
  // Drawings without a file name are passed over, so an empty path finds none.
  for (DbCtrl* db = sysDbGetCtrlPtr(sysDbGetFirstID()); db; db = db->next) {
    if (!(db->status & kDbStatusProtected) && db->fileName[0] && lstrcmpiA(db->fileName, path) == 0) return db;
  }
  return nullptr;
}

int32_t openReplacement(const char* path) { return rkReplacementOpen(path); }

void discardReplacement(int32_t file) { rkReplacementDiscard(file); }

bool isTemporaryPath(const char* path) {
  const char* name = path + fileNameStart(path);
  // The dot is looked for in the name alone, so a folder called "x.tmp" does not make the file "a"
  // in it temporary.
  const char* dot = std::strrchr(name, '.');
  return dot && lstrcmpiA(dot + 1, "TMP") == 0;
}

bool isReadOnlyFile(const char* path) {
  DWORD a = GetFileAttributesA(path);
  // The value for a missing file has every bit set and would pass the read-only test by itself, so
  // it is ruled out first.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

void deleteFile(const char* path) { OpenFile32(path, OF_DELETE); }

bool commitReplacement(int32_t file, const char* destination) {
  bool exists = GetFileAttributesA(destination) != INVALID_FILE_ATTRIBUTES;
  // The test runs just for a destination that exists, since a first save has nothing to hold it.
  // When it is refused the replacement is discarded here, so the caller must not use or discard
  // the handle again.
  if (exists && OpenFile32(destination, kExistDenyWrite) == -1) {
    rkReplacementDiscard(file);
    return false;
  }
  return rkReplacementCommit(file) == 1;
}

}  // namespace nf
