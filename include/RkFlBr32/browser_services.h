// The browser's small services that its dialogs and the parameter reader
// share: file sizes, folders and roots, free disk space, today's date in
// Japan, the info mask of a path's kind, the filter string of the common
// file dialogs, the owner of a new dialog and its place on the kernel's
// dialog stack, help, the input method, memory, and the shortcut states of
// the file list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkExport.h"
#include "RkFileInfo.h"
#include "RkFlBr32/browser_records.h"
#include "RkWin.h"

// ---------------------------------------------------------------- files and folders
// Size in bytes of the first normal file matching path (wildcards allowed);
// 1, or 0 when none matches (size then untouched).
RK_API int sysFilebGetFileSize(const char* path, uint32_t* size);
// 1 when path names a folder, or an existing entry of fewer than 4 bytes (a
// root such as "A:"). Otherwise, with fallback set, path (a buffer of size
// bytes) is overwritten with the program folder and that call's result
// returned; else 0. No critical-error box is shown meanwhile.
RK_API int sysFilebCheckDirectory(char* path, int size, uint8_t fallback);
// 1 when a normal file matches path and path holds no wild card; else 0,
// with message 10812 (a wild card) or 12540 (none found) when messageFlag.
RK_API int sysFilebFileExists(const char* path, uint8_t messageFlag);
// 1 when a separator (not a trail byte) stands after the path's first byte.
RK_API int sysFilebHasFolder(const char* path);
// The root of path with its closing separator into out (size bytes):
// "\\server\share\" (cut to size - 1), "C:\", or "/" for a path that
// begins with one separator (this platform's one drive); 1, or 0.
RK_API int sysFilebGetRootPath(const char* path, char* out, int size);
// Total and free KB of the volume of path's root; 1, or 0 without a root
// (a network share that cannot be asked gives 0 KB and 1).
RK_API int sysFilebGetDiskSpace(const char* path, uint32_t* totalKB, uint32_t* freeKB);
// 1 when first and second make one double-byte character of code page 932.
RK_API int sysFilebIsDbcsPair(uint8_t first, uint8_t second);

// ---------------------------------------------------------------- dates
// Today in Japan (the UTC clock nine hours ahead); year minus 1900.
RK_API int sysFilebGetToday(uint16_t* year, uint16_t* month, uint16_t* day);
// The created and updated dates of info set to today; nothing else; 1.
RK_API int sysFilebGetDefAttr(FilebFileInfo* info);

// ---------------------------------------------------------------- kinds and filters
// The FileInfoMask of the path's kind; 0 for kinds 0 and 9 (with message
// 10807 when messageFlag is 1).
RK_API uint16_t sysFilebGetInfoMask(const char* path, uint8_t messageFlag);
// The filter string of the common file dialogs ("description", 0, "*.ext",
// 0 per entry, then one more 0) into out of size bytes; 1, or 0 for an
// entry without extension or a string that does not fit (nothing is then
// written beyond size).
RK_API int sysFilebBuildFilter(const FilterEntry* entries, uint16_t count, char* out, size_t size);

// ---------------------------------------------------------------- dialogs
// The owner of a new dialog (the top of the kernel's dialog stack, else the
// frame); null after a beep and message 12503 when there is none.
RK_API HWND sysFilebGetOwnerWindow(void);
RK_API int sysFilebPushDialog(HWND window);
RK_API void sysFilebPopDialog(void);
// EndDialog with the 16-bit result sign-extended, then the pop.
RK_API void sysFilebEndDialog(HWND window, int16_t result);
// Centres window over reference (the desktop for null), size kept; 0 for
// no window.
RK_API int sysFilebCenterWindow(HWND reference, HWND window);
// The folder a common file dialog shows (its label, or the process's
// current directory when the label is shortened) into out; its length, or
// 0 after message 10811 when it does not fit max bytes.
RK_API uint16_t sysFilebGetDialogDir(HWND dialog, char* out, uint16_t max);
// Help on the running command; the keyword is not used.
RK_API int sysFilebCallHelp(const char* keyword);
// Opens the input method of the edit on EN_SETFOCUS, closes it on EN_KILLFOCUS.
RK_API void sysFilebSwitchIme(HWND edit, uint16_t notification);
// Kernel memory (zeroed for flags 0); null after a beep and message 10816.
RK_API void* sysFilebAlloc(size_t size, uint32_t flags);

// ---------------------------------------------------------------- file list state
// The shortcut state of one of the file list's eight mode codes (257, 273,
// 289, 321, 529, 545, 577, 33297); 0 for any other code.
RK_API uint8_t sysFilebGetShortCut(uint16_t code);
