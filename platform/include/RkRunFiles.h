// The files a run writes besides its results. They all live in the run
// folder of the process: one private folder (made with mkdtemp under the
// temporary folder) holding a marker of the process that made it, removed
// when the process ends and by a later run once that process is gone. A
// destination is replaced through an unnamed file of its own folder, named
// only to be renamed over it. Nothing is ever removed by the form of its
// name: only run folders with their marker, and the files a marker records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkPlatExport.h"

// ---------------------------------------------------------------- the run folder
// The run folder's engine path (made on the first call, in the temporary
// folder: $TMPDIR, else /tmp). 0 when it cannot be made or does not fit;
// rkRunFolderProblem then says why.
RK_PLAT_API int rkGetRunFolder(char* buffer, size_t size);
// A further run folder of this process inside `parent` (an engine path),
// made the same way: the engine path in `buffer`, 1, or 0 (errno set).
// rkRemoveRunFolder removes one that this process made, with everything
// in it; any other folder stays.
RK_PLAT_API int rkCreateRunFolder(const char* parent, char* buffer, size_t size);
RK_PLAT_API void rkRemoveRunFolder(const char* folder);
// Removes the file `path` (an engine path) directly inside a run folder of
// this process: 1 when it is gone (or was not there), 0 for any other path
// or when it stays. The run's own name goes whatever the file's attributes
// and share locks say: those may belong to another name of the same file
// (a link to a user's file), which stays as it is.
RK_PLAT_API int rkRemoveRunFile(const char* path);
// 1 when `folder` (an engine path) is the run folder of a live run (of
// this process or another): the owner's alone, with the marker of a process
// that still runs. 0 for any other folder.
RK_PLAT_API int rkIsRunFolder(const char* folder);
// The system error that kept the run folder from being made (0 when none)
// and its text in `buffer` (UTF-8; empty when none).
RK_PLAT_API int rkRunFolderProblem(char* buffer, size_t size);
// Removes the run folders in `folder` (an engine path) whose process no
// longer runs, with the files their markers record; how many went. Every
// run does this for its temporary folder when it makes its own.
RK_PLAT_API int rkRemoveStaleRunFolders(const char* folder);

// ---------------------------------------------------------------- replacing a destination
// A new file, open for reading and writing (an RkRtl32 handle), that is to
// take the place of `destination` (an engine path) when complete: unnamed
// in the destination's folder where the file system allows, else a named
// file recorded in the run folder's marker. -1 (last error set) when none
// can be made: the folder is missing, may not be written, is full.
RK_PLAT_API int32_t rkReplacementOpen(const char* destination);
// Puts the file in the destination's place (renamed over it) and closes
// the handle: 1, or 0 when the destination may not be replaced (a folder,
// read-only, held by a handle) or the rename fails; the file is gone then
// and the destination as it was.
RK_PLAT_API int rkReplacementCommit(int32_t file);
// Closes the handle; the file goes, the destination stays as it was.
RK_PLAT_API void rkReplacementDiscard(int32_t file);
// Copies a finished file into the destination's place the same way: 1, or
// 0 with the destination as it was.
RK_PLAT_API int rkReplaceWithCopyOf(const char* source, const char* destination);
// Puts a finished file (a file of the run folder) in the destination's
// place: renamed over it where both lie on one file system, else copied as
// rkReplaceWithCopyOf copies (the file then stays where it was); with the
// permissions a new file gets. 1, or 0 with the destination as it was.
RK_PLAT_API int rkReplaceWithFile(const char* source, const char* destination);

// ---------------------------------------------------------------- what failed
// The system error of the last write that failed (0 when none since
// rkForgetWriteFailure) and the engine path of the file it was for.
RK_PLAT_API int rkLastWriteFailure(char* enginePath, size_t size);
RK_PLAT_API void rkForgetWriteFailure(void);

// ---------------------------------------------------------------- helpers
// 1 while a process with that id exists (also one this process may not
// signal), 0 when none does or the id is not positive.
RK_PLAT_API int rkProcessIsRunning(int pid);
// 1 when the two engine paths name the same file: the same file-system
// object when both exist, else the same folder and the same name without
// regard to case (as the engine's paths find a name). 0 otherwise or for
// a path that cannot be mapped.
RK_PLAT_API int rkSamePath(const char* a, const char* b);
// Appends `size` bytes to the file (created when missing) in one write of
// a descriptor opened for appending, so that lines of several processes
// never mix. 1 written whole, 0 otherwise (errno tells why).
RK_PLAT_API int rkAppendToFile(const char* path, const void* bytes, size_t size);
