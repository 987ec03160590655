// Files a run names for itself: work files, the temporary file of a save and
// the runner's private folder carry the id of the process that made them
// (prefix, pid, optionally "-" and a few letters or digits, suffix), so that
// a later run tells the leftovers of a killed run from files still in use
// and never takes a user's file for one of its own.
#pragma once

#include <cstddef>

#include "RkPlatExport.h"

// 1 while a process with that id exists (also one this process may not
// signal), 0 when none does or the id is not positive.
RK_PLAT_API int rkProcessIsRunning(int pid);
// 1 when the two engine paths name the same file: the same file-system
// object when both exist, else the same folder and the same name without
// regard to case (as the engine's paths find a name). 0 otherwise or for
// a path that cannot be mapped.
RK_PLAT_API int rkSamePath(const char* a, const char* b);
// Creates a new empty file prefix<pid>-<n>suffix inside `folder` (an engine
// path), exclusively (an existing name is never opened: the next n is
// tried), closes it and writes its engine path to `out`. 1, or 0 when no
// such file can be made or the path does not fit (nothing is left then).
RK_PLAT_API int rkCreateRunFile(const char* folder, const char* prefix, const char* suffix, char* out, size_t size);
// Removes the entries of `folder` named prefix<pid>suffix or
// prefix<pid>-<letters or digits>suffix (prefix and suffix without regard
// to case) whose process no longer runs: a file is deleted, a folder loses
// its files and is removed. Any other entry stays. Returns how many went.
RK_PLAT_API int rkRemoveStaleRunFiles(const char* folder, const char* prefix, const char* suffix);
// Appends `size` bytes to the file (created when missing) in one write of
// a descriptor opened for appending, so that lines of several processes
// never mix. 1 written whole, 0 otherwise (errno tells why).
RK_PLAT_API int rkAppendToFile(const char* path, const void* bytes, size_t size);
