// The registry read calls the engine makes on HKEY_CLASSES_ROOT (the
// classes registered for file extensions and their programs). Headless,
// that root is the classes file of the configuration folder
// (rkGetClassesFile): an INI text whose sections are key paths below the
// root ("ExcelWorksheet\shell\open\command") and whose keys name the text
// values of that key, "@" its default value:
//
//   [.xls]
//   @=ExcelWorksheet
//
// A fresh machine has no classes file: the root has no keys. Key and value
// names match without regard to ASCII case; a key exists when a section
// names it or a key below it. Values are texts (REG_SZ); every size counts
// bytes, the terminating zero included. Other roots are not served.
#pragma once

#include "RkWin.h"

typedef struct HKEY__* HKEY;
typedef LONG LSTATUS;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019

#define REG_NONE 0
#define REG_SZ 1

#define ERROR_MORE_DATA 234
#define ERROR_NO_MORE_ITEMS 259

// Opens a key below `key` (null or "" opens `key` again): ERROR_SUCCESS and
// a handle to close with RegCloseKey, ERROR_FILE_NOT_FOUND when there is no
// such key, ERROR_INVALID_HANDLE for a key that is neither the classes root
// nor open. Options must be 0; the access wanted is not checked.
RK_PLAT_API LSTATUS RegOpenKeyA(HKEY key, const char* subKey, HKEY* result);
RK_PLAT_API LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// The default value of the key below `key` (null or "": of `key`). A key
// without one reads as the empty text. With a null buffer *size gets the
// bytes needed; a buffer of *size bytes too small gives ERROR_MORE_DATA and
// the bytes needed in *size.
RK_PLAT_API LSTATUS RegQueryValueA(HKEY key, const char* subKey, char* data, LONG* size);
// The named value of the key (null or "": its default value); a missing
// value is ERROR_FILE_NOT_FOUND. Type REG_SZ; sizes as RegQueryValueA.
RK_PLAT_API LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                                     DWORD* size);
// The name of the key's index-th direct subkey (in the order the classes
// file first names them). ERROR_NO_MORE_ITEMS past the last one;
// ERROR_MORE_DATA when the name with its zero does not fit in `size` bytes.
RK_PLAT_API LSTATUS RegEnumKeyA(HKEY key, DWORD index, char* name, DWORD size);
// The same; *nameSize gives the buffer's bytes and gets the name's length
// without its zero. Subkeys have no class text (an empty one is given) and
// no time of last change (zero).
RK_PLAT_API LSTATUS RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                                  char* className, DWORD* classSize, FILETIME* lastWrite);
// Closes an opened key; the classes root itself closes without effect.
RK_PLAT_API LSTATUS RegCloseKey(HKEY key);
