// The Win32-shaped services of our platform layer: the types, constants and
// calls the engine was written against, implemented headlessly on Linux in
// platform/. Only what the engine calls is here; it grows with the engine.
// Handles are opaque pointer-width values; WPARAM/LPARAM/LRESULT are
// pointer-width as on 64-bit Windows.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "RkPlatExport.h"

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef intptr_t (*FARPROC)();

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define MAX_PATH 260

// ---------------------------------------------------------------- errors
RK_PLAT_API DWORD GetLastError(void);
RK_PLAT_API void SetLastError(DWORD code);
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_SHARING_VIOLATION 32
#define ERROR_NOT_SUPPORTED 50
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_OPEN_FAILED 110
#define ERROR_DISK_FULL 112
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_ALREADY_EXISTS 183
#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_DIRECTORY 267

// ---------------------------------------------------------------- private heaps
// A heap with a maximum size refuses (null) an allocation that would make its
// live bytes exceed that maximum; maximum 0 grows without limit. Destroying a
// heap frees everything still allocated in it.
#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010
RK_PLAT_API HANDLE HeapCreate(DWORD options, size_t initialSize, size_t maximumSize);
RK_PLAT_API BOOL HeapDestroy(HANDLE heap);
RK_PLAT_API void* HeapAlloc(HANDLE heap, DWORD flags, size_t bytes);
RK_PLAT_API void* HeapReAlloc(HANDLE heap, DWORD flags, void* block, size_t bytes);
RK_PLAT_API BOOL HeapFree(HANDLE heap, DWORD flags, void* block);
RK_PLAT_API size_t HeapSize(HANDLE heap, DWORD flags, const void* block);

// ---------------------------------------------------------------- global memory
// Movable global memory objects with lock counts (clipboard, embedded objects).
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_DISCARDED 0x4000  // GlobalFlags: a movable object without data (allocated with no bytes)
#define GMEM_INVALID_HANDLE 0x8000
RK_PLAT_API HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
RK_PLAT_API HGLOBAL GlobalReAlloc(HGLOBAL mem, size_t bytes, UINT flags);
RK_PLAT_API HGLOBAL GlobalFree(HGLOBAL mem);  // null on success, mem on failure
RK_PLAT_API void* GlobalLock(HGLOBAL mem);
RK_PLAT_API BOOL GlobalUnlock(HGLOBAL mem);  // nonzero while still locked
RK_PLAT_API HGLOBAL GlobalHandle(const void* lockedAddress);
RK_PLAT_API UINT GlobalFlags(HGLOBAL mem);  // lock count in GMEM_LOCKCOUNT
RK_PLAT_API size_t GlobalSize(HGLOBAL mem);

// ---------------------------------------------------------------- memory blocks by name
// File mappings backed by the paging file only (file INVALID_HANDLE_VALUE):
// process-local blocks of zero-filled memory. Creating a name that exists
// gives a new handle to the same block and sets ERROR_ALREADY_EXISTS (the
// size asked for is then ignored); a null name makes a block of its own. A
// block lives while any handle or view of it does. Views of one block
// share its address. The data come from a private heap of the platform, so
// the heap fault switch for any heap also reaches them.
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F
RK_PLAT_API HANDLE CreateFileMappingA(HANDLE file, void* security, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                                      const char* name);
// The block's data from `offset` (bytes 0: to its end); null when the
// range lies outside the block.
RK_PLAT_API void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes);
RK_PLAT_API BOOL UnmapViewOfFile(const void* view);

// ---------------------------------------------------------------- private profile files
// INI files: sections and keys match without regard to case; a null key
// lists the keys of a section (each zero-terminated, a second zero at the
// end), a null section lists the sections; writing a null key deletes the
// section, a null value deletes the key. A file name without a folder lies in
// the configuration folder. Values longer than the buffer are cut, always
// terminated, never split inside a double-byte character.
RK_PLAT_API DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                                           char* buffer, DWORD size, const char* fileName);
// The configuration folder (where the settings files of the Windows folder
// lie); the length written, or the size needed when the buffer is too small.
RK_PLAT_API UINT GetWindowsDirectoryA(char* buffer, UINT size);
RK_PLAT_API UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                                       const char* fileName);
RK_PLAT_API BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                            const char* fileName);
RK_PLAT_API DWORD GetPrivateProfileSectionA(const char* section, char* buffer, DWORD size, const char* fileName);

// ---------------------------------------------------------------- strings (code page 932)
RK_PLAT_API int lstrlenA(const char* text);
RK_PLAT_API char* lstrcpyA(char* dest, const char* src);
RK_PLAT_API char* lstrcpynA(char* dest, const char* src, int maxCount);  // copies at most maxCount-1, terminates
RK_PLAT_API char* lstrcatA(char* dest, const char* src);
RK_PLAT_API int lstrcmpA(const char* a, const char* b);
RK_PLAT_API int lstrcmpiA(const char* a, const char* b);  // folds ASCII letters only
RK_PLAT_API int wsprintfA(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
RK_PLAT_API int wvsprintfA(char* buffer, const char* format, va_list args);  // at most 1024 bytes + zero
RK_PLAT_API BOOL IsCharAlphaNumericA(char c);
RK_PLAT_API BOOL IsCharAlphaA(char c);
RK_PLAT_API BOOL IsCharUpperA(char c);
RK_PLAT_API BOOL IsCharLowerA(char c);
RK_PLAT_API char* CharUpperA(char* text);  // in place, ASCII letters, lead/trail pairs untouched
RK_PLAT_API char* CharLowerA(char* text);
RK_PLAT_API char* CharNextA(const char* p);
RK_PLAT_API char* CharPrevA(const char* start, const char* p);
RK_PLAT_API BOOL IsDBCSLeadByte(BYTE b);                 // code page 932
RK_PLAT_API BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);  // 932, or 0 (the ANSI page, 932 here); other pages: FALSE

// ---------------------------------------------------------------- files and folders
// Paths are engine paths (code page 932, "\" or "/" separators); a name that
// is not found as given is looked up without regard to case in its folder.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define MOVEFILE_REPLACE_EXISTING 0x00000001
RK_PLAT_API BOOL CloseHandle(HANDLE handle);
RK_PLAT_API BOOL DeleteFileA(const char* path);
RK_PLAT_API BOOL MoveFileA(const char* from, const char* to);  // fails when `to` exists
RK_PLAT_API BOOL MoveFileExA(const char* from, const char* to, DWORD flags);
RK_PLAT_API BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists);
RK_PLAT_API DWORD GetFileAttributesA(const char* path);
RK_PLAT_API BOOL SetFileAttributesA(const char* path, DWORD attributes);  // READONLY toggles write permission
RK_PLAT_API BOOL CreateDirectoryA(const char* path, void* security);
RK_PLAT_API BOOL RemoveDirectoryA(const char* path);
RK_PLAT_API DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
RK_PLAT_API DWORD GetTempPathA(DWORD size, char* buffer);  // ends in "/"
RK_PLAT_API DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
// The volume holding the folder `root`: clusters of one sector each, a
// sector being the file system's fragment; counts above 32 bits show as
// 0xFFFFFFFF. FALSE when the folder cannot be reached.
RK_PLAT_API BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                                   DWORD* freeClusters, DWORD* totalClusters);

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME;

typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
} WIN32_FIND_DATAA;

// DOS wildcards ("*", "?"; "*.*" matches every name), matched without
// regard to case; "." and ".." are never listed.
RK_PLAT_API HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
RK_PLAT_API BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
RK_PLAT_API BOOL FindClose(HANDLE find);

// ---------------------------------------------------------------- modules
// A Windows module name ("rksys32.dll", "TVornRk.Dll", "a.tvc") maps, without
// regard to case, to the matching shared library of the program folder
// (lib<Name>.so, <Name>.so or the name itself); a path with a folder is taken
// as it stands (still matched without regard to case).
RK_PLAT_API HMODULE LoadLibraryA(const char* name);
RK_PLAT_API FARPROC GetProcAddress(HMODULE module, const char* name);
RK_PLAT_API BOOL FreeLibrary(HMODULE module);
RK_PLAT_API DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);  // null: the program

// ---------------------------------------------------------------- process
RK_PLAT_API DWORD GetCurrentProcessId(void);
// Raises the process's soft limit of open files to `count` (never above the
// hard limit, never lowering it); the limit in force afterwards.
RK_PLAT_API UINT SetHandleCount(UINT count);
// The process environment (names and values are engine texts, code page
// 932; children started later inherit it). GetEnvironmentVariableA gives the
// value's length (copied when it fits in size bytes with its zero, else the
// size needed, its zero counted); 0 when the name is not set.
RK_PLAT_API DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);
// A null value removes the name. FALSE for an empty name or one holding "=".
RK_PLAT_API BOOL SetEnvironmentVariableA(const char* name, const char* value);

// ---------------------------------------------------------------- time
typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME;
RK_PLAT_API void GetSystemTime(SYSTEMTIME* out);  // UTC, from the platform clock
RK_PLAT_API void GetLocalTime(SYSTEMTIME* out);   // local time of the process
RK_PLAT_API DWORD GetTickCount(void);             // milliseconds of the platform clock
// Waits the milliseconds on the platform clock: a virtual clock is advanced
// at once, the real clock is slept on.
RK_PLAT_API void Sleep(DWORD ms);
RK_PLAT_API BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime);
RK_PLAT_API BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME* time);

// ---------------------------------------------------------------- message boxes
// Every message box of every library goes through the platform's message-box
// sink (RkPlatform.h): tests script the answers; an unattended run takes the
// default button at once and writes caption and text to standard error.
#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_TYPEMASK 0x0000000F
#define MB_ICONHAND 0x00000010
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0
#define MB_DEFBUTTON1 0x00000000
#define MB_DEFBUTTON2 0x00000100
#define MB_DEFBUTTON3 0x00000200
#define MB_DEFMASK 0x00000F00
#define MB_APPLMODAL 0x00000000
#define MB_SYSTEMMODAL 0x00001000
#define MB_TASKMODAL 0x00002000
#define MB_SETFOREGROUND 0x00010000
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
RK_PLAT_API int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);
RK_PLAT_API BOOL MessageBeep(UINT type);

// ---------------------------------------------------------------- wide text
// Code page 932 (or 0, the ANSI page) to UTF-16 and back; dialog templates
// hold UTF-16. Counts are in units of the target; a length of -1 means
// zero-terminated (the zero is converted and counted). With a null or zero
// output the needed count is returned. 0 on failure.
#define CP_ACP 0
RK_PLAT_API int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, uint16_t* out,
                                    int outSize);
RK_PLAT_API int WideCharToMultiByte(UINT codePage, DWORD flags, const uint16_t* text, int length, char* out,
                                    int outSize, const char* defaultChar, BOOL* usedDefault);

// ---------------------------------------------------------------- graphics and windows
#include "RkWinGdi.h"
#include "RkWinUser.h"

// ---------------------------------------------------------------- atoms
// The process's local atom table: a name (1 to RK_ATOM_NAME_MAX bytes of
// code page 932, matched without regard to ASCII case) gets a 16-bit atom
// from 0xC000 up; adding a name again counts a reference, DeleteAtom drops
// one and frees the atom with the last. Empty or longer names give 0.
#define RK_ATOM_NAME_MAX 616
RK_PLAT_API ATOM AddAtomA(const char* name);
RK_PLAT_API ATOM FindAtomA(const char* name);
RK_PLAT_API ATOM DeleteAtom(ATOM atom);  // 0 on success, else the atom
// Copies the name, cut to size - 1 bytes without splitting a character;
// the bytes copied, 0 for an unknown atom or no buffer.
RK_PLAT_API UINT GetAtomNameA(ATOM atom, char* buffer, int size);
