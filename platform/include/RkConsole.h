// What an unattended run shows and hears on Linux: plain message lines on
// standard error, the status line a terminal shows while a conversion
// runs, the user's cancel by SIGINT, SIGTERM or SIGHUP, the cheap poll
// long jobs call, and the stop of a child that may clean up after itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkPlatExport.h"

// ---------------------------------------------------------------- messages
// Writes one line (UTF-8, without its line feed) to standard error; a
// status line on show is erased first and drawn again behind the line.
RK_PLAT_API void rkConsoleSay(const char* utf8Line);
// A warning line as rkConsoleSay writes it: "<program>: warning: <text>",
// the running program's name first as on every line of Rakfel.
RK_PLAT_API void rkConsoleWarn(const char* utf8Text);
// The text of a system error number (strerror), for messages.
RK_PLAT_API void rkErrnoText(int error, char* buffer, size_t size);
// Why `enginePath` cannot be read as a regular file: empty when it can be
// opened for reading, else a plain cause ("No such file or directory",
// "is a directory", "is a FIFO", ...).
RK_PLAT_API void rkFileReadProblem(const char* enginePath, char* buffer, size_t size);
// Why `enginePath` cannot be written as a regular file in its folder; empty
// when nothing stands in the way that a check can see.
RK_PLAT_API void rkFileWriteProblem(const char* enginePath, char* buffer, size_t size);

// ---------------------------------------------------------------- status line
// Shown only while standard error is a terminal: "k of n" (for a list), the
// file's name, the step and the percentage of the tracked file read; drawn
// at each step's start, redrawn at most ten times a second as the
// percentage moves, and erased by rkStatusEnd. While it is on show, what
// the children of rkProcessStart write on standard error reaches the
// terminal through this process, a line at a time. Not a terminal: these
// calls print nothing.
RK_PLAT_API void rkStatusBegin(const char* utf8Name, int index, int count);  // count 0: no list
// A new step (each one is also a point of rkTestPause).
RK_PLAT_API void rkStatusStep(const char* step);
// The file (an RkRtl32 handle) whose read position gives the percentage;
// -1 stops tracking.
RK_PLAT_API void rkStatusTrackFile(int32_t file);
RK_PLAT_API void rkStatusEnd(void);
// 1 when status lines are drawn (standard error is a terminal).
RK_PLAT_API int rkStatusShown(void);

// ---------------------------------------------------------------- cancel and poll
// Nonzero while the poll has work: a status line on show or a cancel asked
// for. Long loops read it first and call rkPoll only when it is set, so a
// poll without either costs one load.
RK_PLAT_API volatile int rkPollPending;  // a declaration: extern "C" alone defines nothing
// 0 once a cancel was asked for, else 1; redraws the status line when due.
RK_PLAT_API int rkPoll(void);
// SIGINT, SIGTERM and SIGHUP become the user's cancel: the first asks for
// it, a second ends the process at once.
RK_PLAT_API void rkCancelOnSignals(void);
// The signal that asked for the cancel, 0 when none did.
RK_PLAT_API int rkCancelRequested(void);
// A child's process that must not outlive its own work: on SIGINT, SIGTERM
// or SIGHUP the files of `engineFolder` (when given) and the folder are
// removed, the running child of rkProcessStart is killed, and the process
// ends by that signal. Null folder: the folder is forgotten.
RK_PLAT_API void rkCleanUpOnSignals(const char* engineFolder);
// A file (a native path) that the clean-up of rkCleanUpOnSignals removes
// too while it is being written; null forgets it.
RK_PLAT_API void rkCleanUpFileOnSignals(const char* nativePath);
// Asks a child to end (SIGTERM to its group), waits up to graceMs, then
// kills it (rkProcessKill). 1 when it is gone and reaped.
struct RkProcess;
RK_PLAT_API int rkProcessStop(struct RkProcess* process, int64_t graceMs);

// ---------------------------------------------------------------- tests
// Waits when the environment's RK_TEST_PAUSE is "point:milliseconds" for
// this point (left early on a cancel), so that the programs' tests can
// send a signal while a given step runs; the line "paused at <point>" on
// standard error says the wait began. Without it: nothing.
RK_PLAT_API void rkTestPause(const char* point);
