// Our stand-in for the maker's outside run-time library: file calls over
// engine paths, path names, directory searches, the double-byte test and the
// settings store. Handles from OpenFile32 are 32-bit values that CloseHandle
// ((HANDLE)(intptr_t)h) closes.
#pragma once

#include <cstdint>

#include "RkPlatExport.h"
#include "RkWin.h"

// OpenFile32 mode bits (the flag word of the Windows OpenFile call).
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_DELETE 0x0200
#define OF_CREATE 0x1000
#define OF_EXIST 0x4000
#define HFILE_ERROR (-1)

// Opens, creates (truncating), deletes or tests a file. A handle opened with
// OF_SHARE_DENY_WRITE (or OF_SHARE_EXCLUSIVE, or any write access) holds a
// lock other handles and processes see: while it is open, opening the file
// for writing fails, and a deny-write open fails while a writer holds it.
// OF_EXIST opens, tests and closes again (the handle is only a success mark).
// Result: a handle, or -1 (HFILE_ERROR).
RK_PLAT_API int32_t OpenFile32(const char* path, uint32_t mode);
// Bytes read (0 at the end), (uint32_t)-1 on error.
RK_PLAT_API uint32_t _lread32(int32_t file, void* buffer, uint32_t count);
// Bytes written; anything but `count` is a failed write.
RK_PLAT_API uint32_t _lwrite32(int32_t file, const void* buffer, uint32_t count);
// New position, -1 on failure. Origin 0 start, 1 current, 2 end.
RK_PLAT_API int32_t _llseek32(int32_t file, int32_t offset, int origin);
// The same with 64-bit positions, for work files that may pass 2 GB.
RK_PLAT_API int64_t rkSeekFile64(int32_t file, int64_t offset, int origin);

// Path names. Results nonzero on success; every result is terminated and
// refused (0) rather than cut when it does not fit the buffer.
RK_PLAT_API int MakeFileName(const char* baseName, const char* extension, char* buffer, int size);
RK_PLAT_API int MakeFullPathName(const char* folder, const char* fileName, char* buffer, int size);
RK_PLAT_API int ExtractPathName(const char* path, char* buffer, int size);      // folder part
RK_PLAT_API int ExtractFileName(const char* path, char* buffer, int size);      // name part
RK_PLAT_API int ExtractFileBaseName(const char* path, char* buffer, int size);  // name without extension
RK_PLAT_API int ExtractFileExtName(const char* path, char* buffer, int size);   // extension without the point
RK_PLAT_API int GetExecPathName(char* buffer, int size);   // program folder
RK_PLAT_API int GetConfPathName(char* buffer, int size);   // configuration folder
RK_PLAT_API int GetHelpPathName(char* buffer, int size);   // folder of the help file
RK_PLAT_API int GetMacroPathName(char* buffer, int size);  // folder of the macro command files

// Directory search. Attribute bits of the find record.
#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20
struct find_t {
  char reserved[21];  // the search's own state
  uint8_t attrib;     // _A_ bits of the entry
  uint16_t wr_time;   // DOS time of the last change
  uint16_t wr_date;   // DOS date of the last change
  uint32_t size;      // bytes (files over 4 GB show 0xFFFFFFFF)
  char name[260];     // the entry's name, code page 932
};
// 0 when an entry was found (the record then describes it); nonzero when
// there is none (more). Normal files always match; folders, hidden and
// system entries only when their bits are asked for.
RK_PLAT_API unsigned _dos_findfirst(const char* pattern, unsigned attributes, struct find_t* record);
RK_PLAT_API unsigned _dos_findnext(struct find_t* record);
RK_PLAT_API unsigned _dos_findclose(struct find_t* record);  // releases a search ended early
RK_PLAT_API unsigned _dos_getfileattr(const char* path, unsigned* attributes);

// Directory lists of dialogs. DlgDirListLF fills the list box `listId` of
// the dialog with the entries of `pathPattern` (a folder and a pattern,
// "C:\DATA\*.PIW"): the matching files unless DDL_EXCLUSIVE, with
// DDL_DIRECTORY "[..]" (below a root) and the subfolders as "[name]", with
// DDL_DRIVES the drives as "[-x-]" (this platform's one drive is the root,
// "[-/-]"); the label `labelId` (0: none) shows the folder. The process's
// current directory is not changed. Nonzero, or 0 when the folder cannot be
// listed (the list then stays as it was). DlgDirSelectExLF reads the
// selected entry: a folder as "name\" (the parent as "..\"), a drive as
// "x:" (the root as "/"), both answering nonzero; a file as its name,
// answering 0; nothing selected: an empty text and 0. The combo-box forms
// do the same for a combo box.
#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000
RK_PLAT_API int DlgDirListLF(HWND dialog, const char* pathPattern, int listId, int labelId, UINT flags);
RK_PLAT_API BOOL DlgDirSelectExLF(HWND dialog, char* buffer, int size, int listId);
RK_PLAT_API int DlgDirListComboBoxA(HWND dialog, char* pathPattern, int comboId, int labelId, UINT flags);
RK_PLAT_API BOOL DlgDirSelectComboBoxExA(HWND dialog, char* buffer, int size, int comboId);

// Nonzero when byte `position` of `text` is the lead byte of a double-byte
// character of code page 932 (counted from the text's first byte).
RK_PLAT_API int IsDBCSLeadByteIntoStringPoint(const char* text, int position);

// The settings store: (section, key) pairs kept as text.
RK_PLAT_API int RegQueryStringValue(const char* section, const char* key, const char* defaultText,
                                    char* buffer, int size);  // length of the text stored in buffer
RK_PLAT_API int RegQueryIntValue(const char* section, const char* key, int defaultValue);
RK_PLAT_API int RegSetStringValue(const char* section, const char* key, const char* text);
RK_PLAT_API int RegSetIntValue(const char* section, const char* key, int value);
// The same store under the registry's rules (what the launcher's exports of
// the four names do): a value is read only when it fits with its zero
// (else the default is used), and the count of a read value includes its
// zero; every argument is needed; integers are the value of the leading
// decimal digits (0 without any); a section of more than 224 bytes or a
// key of more than 252 (the registry's 253-byte key buffers) is refused,
// the queries then giving the default.
RK_PLAT_API int rkRegKeyQueryString(const char* section, const char* key, const char* defaultText, char* buffer,
                                    int size);
RK_PLAT_API int rkRegKeyQueryInt(const char* section, const char* key, int defaultValue);
RK_PLAT_API int rkRegKeySetString(const char* section, const char* key, const char* text);
RK_PLAT_API int rkRegKeySetInt(const char* section, const char* key, int value);

// User-defined characters: the end-user area of code page 932 (lead bytes
// 0xF0..0xF9, 188 trail bytes each) that the screen font provides. The
// number of characters of the area, and the code of an index (lead byte in
// the high byte), 0 for an index outside the area.
RK_PLAT_API int GaijiGetAreaSize(HDC dc);
RK_PLAT_API uint16_t GaijiConvIndexToCode(HDC dc, int index);
