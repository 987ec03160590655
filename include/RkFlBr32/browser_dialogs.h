// Exports of the browser's dialogs and of what they share: file information
// of any generation, folder listings and their sorts, the file search and
// its matching rules, previews, the password, attribute, folder, property,
// set-up, common file and file select dialogs, and the save format choice.
// Dialogs are modal and owned by the top of the kernel's dialog stack;
// results are 16-bit values (negative ones sign-extended).
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkFileInfo.h"
#include "RkFlBr32/browser_records.h"
#include "RkRecords.h"
#include "RkWin.h"

// ---------------------------------------------------------------- file information
// The information of a drawing file of any generation; 1, or 0 (message
// 10807 for a kind without information when warn is 1). On success a
// property table (count above 0) is the caller's, freed with
// sysKrnlGlobalFreePtr; on failure the record owns none.
RK_API int sysFilebReadFileInfo(const char* path, FilebFileInfo* info, uint16_t warn);

// ---------------------------------------------------------------- listings and sorts
// The plain files of the folder with the extension (no dot, wild cards
// allowed) as a chain sorted by the current listing order; 1 (also for no
// file: count 0), or 0 after a message.
RK_API int filebListDirectory(HWND owner, const char* folder, FilebDirEntry** first, uint16_t* count,
                              const char* extension);
// Modes 1/2 name up/down, 4/8 created date up/down, 16/32 updated date
// up/down (files without dates last). 1; 0 when a date sort has no memory
// for the dates (the chain is then sorted by name ascending).
RK_API int sysFilebSortAppointFiles(FilebDirEntry* first, uint16_t count, uint16_t mode);
// Modes 1/2 by name, 4 newest DOS date first, 8 oldest first; 1.
RK_API int sysFilebSortDirEntries(FilebDirEntry* first, uint16_t count, uint16_t mode);

// ---------------------------------------------------------------- search
// 1 when the file name matches the pattern ("?" any byte or the end, "*"
// the rest; base name and extension apart, without regard to case).
RK_API int filebMatchFileName(const char* fileName, const char* pattern);
// 1 when the file and its information meet every criterion.
RK_API int filebMatchSearch(const char* fileName, const SearchCriteria* criteria, const FilebFileInfo* info);
// The twelve date fields of the search (at most two characters each) as
// bounds; 1 when any field held text.
RK_API int filebReadSearchDates(const char* const fields[12], SearchDates* out);
// The search dialog over a folder (the name picked goes to result, 260
// bytes) or over the open file dialog that owns it (its list is narrowed
// to the matches). 1 after OK, 0 when cancelled or failed.
RK_API int tvsFilebGetSearchFile(const char* title, const char* helpKeyword, const char* folder,
                                 const char* extension, char* result);

// ---------------------------------------------------------------- previews
// The preview of a drawing file into image (its loaded field tells); 1 or
// 0, messages only with warn (12519 always).
RK_API int sysFilebReadImage(HWND window, const char* path, FilebThumbImage* image, uint16_t warn);
// The preview of one file in a small dialog; 1 after it was closed, 0.
RK_API int tvsFilebViewImageDialog(const char* caption, const char* path);
// The previews of a folder as a grid of 15; 1 with the folder and the name
// (260 bytes) of the file picked, 0, or 0xFFFF when the folder dialog failed.
RK_API int tvsFilebGetImagePathName(const char* title, const char* helpKeyword, const FilterEntry* filters,
                                    uint16_t filterCount, uint16_t flags, char* folder, uint16_t folderSize,
                                    char* fileName);

// ---------------------------------------------------------------- dates typed in the dialogs
// Three two-digit date fields as a stored date (the year by the browser's
// year rule); 1, or 0 for an empty or non-numeric field, a month outside
// 1..12 or a day the month does not have.
RK_API int filebTypedDate(const char* year, const char* month, const char* day, uint32_t* date);

// ---------------------------------------------------------------- password, attributes, folders
// Mode 0 enter a new password (copied back on OK), 1 verify the file's, 2
// verify the current one; the buffer holds 21 bytes. 1, 0, or -1 when the
// dialog cannot be made.
RK_API int sysFilebGetPassWord(char* password, uint16_t mode);
// The attribute dialog over the record (modes 1 view only, 2 dates fixed,
// 4 no property editing, 8 dates and texts fixed); 1 after OK, 0, -1 after
// the abort button.
RK_API int tvsFilebGetFileAttr(const char* text, const char* helpKeyword, FilebFileInfo* info, uint16_t mode);
// A folder picked in the change-directory dialog into path (which gives the
// start and holds size + 1 bytes); 1, 0, or -1 after the abort button.
RK_API int tvsFilebGetDirectoryName(const char* title, const char* helpKeyword, char* path, int size);

// ---------------------------------------------------------------- save format
// The revision text a save over path (or a save without a file) is to
// carry, written to revision (22 bytes); 1, or 0 when cancelled or the
// file cannot be read.
RK_API int sysFilebGetFileRevision(const char* path, char* revision);

// ---------------------------------------------------------------- properties
// The property list over the caller's array of capacity records, count of
// them in use. On OK the new count (visible then hidden ones) or in pick
// mode the line picked; -1 cancelled; -2 when it cannot be run; 0 without
// an owner. Modes: 1 unique names, 2 no save, 4 pick, 8 read-only, 16
// hidden names shown.
RK_API int tvsFilebProptGetList(const char* caption, const char* helpKeyword, PropDataRec* records, uint16_t count,
                                uint16_t capacity, uint16_t mode);

// ---------------------------------------------------------------- set-up and common file dialogs
// A settings file of one extension: 3 OK, 4 save, 5 read (the full path in
// name, 260 bytes), 2 cancelled, 1 stopped, 0 when it cannot be set up.
RK_API int sysFilebGetSetUpFile(const char* title, const char* helpKeyword, char* folder, const char* extension,
                                char* name, uint16_t flags);
// The system's open (mode bit 0) or save (bit 1) dialog over the filters
// (all files without any); 1 with the path, else 0.
RK_API int tvsFilebCommonDlgGetFile(const char* title, const char* initialFolder, char* path, uint16_t pathSize,
                                    const FilterEntry* filters, uint16_t filterCount, uint16_t mode);
// A save dialog on the folder that confirms itself at once (the folder's
// listings are read again); nothing is written.
RK_API void filebTouchFileDialog(const char* folder);

// ---------------------------------------------------------------- file select
// One file of the extension from the folder's list by name, date or size;
// 1 with the full path in result, 0, or 0xFFFF when the folder dialog failed.
RK_API int tvsFilebGetSelectFile(const char* title, const char* folder, const char* extension, char* result,
                                 uint16_t resultSize);

// ---------------------------------------------------------------- the drawing-file dialog
// FileListMode bits: open, save, attribute change, and the family.
constexpr uint16_t kFileListOpen = 0x0001;
constexpr uint16_t kFileListSave = 0x0002;
constexpr uint16_t kFileListAttrChange = 0x0004;
constexpr uint16_t kFileListFamily1 = 0x0100;
constexpr uint16_t kFileListFamily2 = 0x0200;
// FileListOption bits.
constexpr uint16_t kFileListNoList = 0x01;        // the file list box disabled
constexpr uint16_t kFileListNoAttributes = 0x02;  // attributes neither read, checked nor copied back
constexpr uint16_t kFileListSearch = 0x04;        // the search button enabled
constexpr uint16_t kFileListImages = 0x10;        // the image and image-list buttons enabled
constexpr uint16_t kFileListAskProtected = 0x20;  // questions for write-protected and locked files

// The drawing-file dialog for opening, saving or changing the attributes
// of drawing files. 1 with the chosen file's folder in path and its name
// (and attributes) in result; 0 when cancelled or it cannot be prepared
// (or the folder does not fit path); -1 when the image list's folder
// dialog was aborted.
RK_API int tvsFilebGetFileList(const char* title, const char* helpKeyword, const FilterEntry* filters,
                               uint16_t filterCount, uint32_t unused1, uint32_t unused2, uint16_t options, char* path,
                               uint16_t pathSize, FileListResult* result, uint16_t mode);
// The dialog's hook: set-up on WM_INITDIALOG, the controls on WM_COMMAND.
RK_API UINT_PTR sysFilebFileListHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The OK of the dialog in the open and save modes and in the
// attribute-change mode: 1 when the common dialog is to act on it (the
// file confirmed, or a folder, drive or pattern to navigate to), 0 when the
// dialog stays (or, changing attributes, has been ended).
RK_API int sysFilebConfirmFile(HWND dialog);
RK_API int sysFilebApplyFileAttr(HWND dialog);
// The attribute limits of the older file generations; 1, or 0 after the
// message of the first one broken.
RK_API int sysFilebCheckOldAttr(const FilebFileInfo* info);
// The password gate of a confirmed file: 1 when it is passed (the working
// record's password typed in the open and attribute-change modes, the
// stored password of the destination when saving), 0 otherwise or for a
// null path.
RK_API int sysFilebCheckPassword(HWND dialog, const char* path);
// A name typed in the dialog as a full path (out of size bytes) from the
// dialog's folder ("\x" on its drive, "C:\x" as it stands, "C:x" in that
// drive's folder, anything else inside the folder); 0 when it would be 260
// bytes or more.
RK_API int filebResolveTypedName(const char* text, const char* dialogFolder, char* out, size_t size);
