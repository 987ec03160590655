// The lock a drawing keeps on its file (an open deny-write handle) and the
// replacement of a destination by a finished file; shared by the picture
// save, the symbol save and the attribute rewrite.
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

// The file a save writes in the destination's place: unnamed in the
// destination's folder until it is complete, so that nothing of it is left
// when the run is stopped. A handle open for reading and writing, or -1.
int32_t openReplacement(const char* path);
// Puts the complete file in the destination's place: the destination must
// not be held by anyone (deny-write test), then the file is renamed over
// it and its handle closed. On failure the file is gone and the
// destination stays as it was.
bool commitReplacement(int32_t file, const char* destination);
void discardReplacement(int32_t file);
// True when the path's own extension is "TMP" (any case).
bool isTemporaryPath(const char* path);
// True when the file exists and may not be written.
bool isReadOnlyFile(const char* path);
void deleteFile(const char* path);

}  // namespace nf
