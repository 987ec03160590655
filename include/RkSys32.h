// Exports of the system kernel RkSys32 that every library calls: the shared
// allocator, locked global memory, the settings store, path helpers and the
// two display shorteners. Settings and most path calls forward to RkRtl32.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"

// ---------------------------------------------------------------- shared allocator
// Zeroed blocks of the kernel's own heap; the flags are accepted and ignored.
// Null when memory is exhausted. A block is freed only by sysKrnlGlobalFreePtr.
RK_API void* sysKrnlGlobalAllocPtr(uint32_t flags, size_t size);
// The block resized (it may move); grown bytes are zero. Null for a null
// pointer or when memory is exhausted; the old block then stays as it was.
RK_API void* sysKrnlGlobalReAllocPtr(void* block, size_t size, uint32_t flags);
// 1 after freeing; 0 for null.
RK_API int sysKrnlGlobalFreePtr(void* block);

// Locked movable global memory (clipboard, embedded objects): the GMEM_
// flags are passed through. Null (or 0) on any failure; a failure leaves the
// object and its lock as they were.
RK_API void* sysKrnlGlobalAllocPtrEx(uint32_t flags, size_t size);
RK_API void* sysKrnlGlobalReAllocPtrEx(void* locked, size_t size, uint32_t flags);
RK_API int sysKrnlGlobalFreePtrEx(void* locked);

// Frees the rows of a paper-scale list (when its count is not 0 and rows are
// set) and clears count and rows; 1 when rows were freed, else 0. The list
// record itself belongs to the caller.
RK_API int sysKrnlReadPScaleDataFree(PaperScaleList* list);

// ---------------------------------------------------------------- settings
// The settings store of RkRtl32, by section and key.
RK_API int sysKrnlGetProfileString(const char* section, const char* key, const char* defaultText,
                                   char* buffer, int size);  // length of the text in buffer
RK_API int sysKrnlGetProfileInt(const char* section, const char* key, int defaultValue);
RK_API int sysKrnlWriteProfileString(const char* section, const char* key, const char* text);
RK_API int sysKrnlWriteProfileInt(const char* section, const char* key, int value);
// The n-th (1-based) blank-separated field of text as a decimal integer;
// the default when the text is empty or has no n-th field.
RK_API int sysKrnlGetStringIntValue(const char* text, int n, int defaultValue);

// ---------------------------------------------------------------- paths
// Forwarders to RkRtl32 (nonzero on success; results never cut).
RK_API int sysKrnlMakeFileName(const char* baseName, const char* extension, char* buffer, int size);
RK_API int sysKrnlMakeFullPathName(const char* folder, const char* fileName, char* buffer, int size);
RK_API int sysKrnlRemovePathName(const char* path, char* buffer, int size);   // folder part
RK_API int sysKrnlRemoveFileName(const char* path, char* buffer, int size);   // file-name part
RK_API int sysKrnlGetFileBaseName(const char* path, char* buffer, int size);  // name without extension
RK_API int sysKrnlGetFileExtName(const char* path, char* buffer, int size);   // extension, no point
RK_API int sysKrnlGetModulePathName(char* buffer, int size);    // program folder
RK_API int sysKrnlGetDefFilePathName(char* buffer, int size);   // configuration folder

// Shorten a path (drive or first component, "...\", file name) or a file
// name (first maxLength bytes and "...") for a display field; 1, or 0 when
// refused. A file name needs a buffer of at least maxLength + 5 bytes.
RK_API int sysKrnlGetCompPathName(const char* path, char* buffer, int size, int maxLength);
RK_API int sysKrnlGetCompFileName(const char* name, char* buffer, int size, int maxLength);

// The ribbon bar's attribute values and its paper-scale list.
#include "RkSys32/paper_scale.h"
#include "RkSys32/ribbon.h"

// ---------------------------------------------------------------- start-up, frame, dialogs, utilities
#include "RkSys32/bars.h"
#include "RkSys32/command_bar.h"
#include "RkSys32/commands.h"
#include "RkSys32/dialogs.h"
#include "RkSys32/frame.h"
#include "RkSys32/hooks.h"
#include "RkSys32/kernel_commands.h"
#include "RkSys32/menus.h"
#include "RkSys32/point_input.h"
#include "RkSys32/ring_list.h"
#include "RkSys32/startup.h"
#include "RkSys32/utilities.h"
#include "RkSys32/windows.h"
