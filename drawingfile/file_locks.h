// The lock a drawing keeps on its file (an open deny-write handle), the
// temporary name of a save and the replacement of a destination by a
// finished temporary file; shared by the picture save, the symbol save and
// the attribute rewrite.
#pragma once

#include <cstdint>
#include <string>

#include "RkStore.h"

namespace nf {

bool hasLock(const DbCtrl* db);
// Closes the drawing's lock handle and marks it as none.
void releaseLock(DbCtrl* db);
// Opens the file for reading with others denied writing as the drawing's lock.
void takeLock(DbCtrl* db, const char* path);
// The first open drawing with that file name (case folded) that is not protected.
DbCtrl* unprotectedDrawingOf(const char* path);
void closeFile(int32_t file);

// The temporary file of a save: a new empty file of the destination's
// folder, created exclusively under a name of this process's own
// (RKSAV<pid>-<n>.TMP), so that no user's file is ever written or taken
// for it. Its path, or empty when none can be made.
constexpr const char* kSaveTemporaryPrefix = "RKSAV";
constexpr const char* kSaveTemporarySuffix = ".TMP";
std::string newTemporaryFor(const char* path);
// True when the path's own extension is "TMP" (any case).
bool isTemporaryPath(const char* path);
// True when the file exists and may not be written.
bool isReadOnlyFile(const char* path);
// Puts the finished temporary file in the destination's place: the
// destination must not be held by anyone (deny-write test), then the
// temporary file is renamed over it. On failure the temporary file is
// deleted and the destination stays as it was.
bool replaceWith(const char* temporary, const char* destination);
void deleteFile(const char* path);

}  // namespace nf
