// Exports of the property files: property data files (.PDF), plain-text
// lists of user properties, two lines per property, loaded into and saved
// from PropDataRec arrays; and the property forms file, a private-profile
// file of named column layouts for listing user properties, and the dialogs
// in which the user defines those forms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkWin.h"

// ---------------------------------------------------------------- property data files
constexpr uint16_t kRkPropLoadFailed = 65535;  // a load refused or failed

// Loads the properties of a .PDF file into `records` (capacity slots);
// slots it does not fill are cleared. The number loaded, or
// kRkPropLoadFailed (a message says why; the array may be partly filled).
// More properties than slots: the user is asked whether to load as many as
// fit.
RK_API uint16_t sysProptLoadDataFile(const char* path, PropDataRec* records, uint16_t capacity);
// Writes `count` records to "saveprop.tmp" in the target's folder, then
// puts it in the target's place in one step. 1 saved; 0 failed (a message
// says why, except at a record with an empty name), the target untouched
// and the temporary file removed.
RK_API int sysProptSaveDataFile(const char* path, const PropDataRec* records, uint16_t count);

// ---------------------------------------------------------------- property forms file
constexpr size_t kRkFormNameSize = 33;         // a form name, at most 32 bytes, and its zero
constexpr size_t kRkFormValuePropSize = 205;   // the columns' property names, comma-separated
constexpr size_t kRkFormTitleNameSize = 398;   // the columns' titles, comma-separated
constexpr size_t kRkFormValuePropChars = 203;  // the ValueProp a read takes at most
constexpr size_t kRkFormTitleNameChars = 395;  // the TitleName a read takes at most
constexpr size_t kRkFormNamesBufferSize = 1088;  // the form names an enumeration reads

// One property form: a named table layout for listing user properties.
struct FormRec {
  char name[kRkFormNameSize];
  char ValueProp[kRkFormValuePropSize];  // the property names of the columns, separated by commas
  char TitleName[kRkFormTitleNameSize];  // the column titles, separated by commas
  uint16_t NumCols;                      // the number of columns, not 0
};
static_assert(sizeof(FormRec) == 638 && offsetof(FormRec, NumCols) == 636);

// The forms file the process uses into `buffer`: 1, or 0 when the buffer
// is null or the path and its zero do not fit. The first call takes the
// profile value PftFileName of "System Generation" (by default
// TVORNWIN.PFT in the program folder).
RK_API int sysPropGetPropFormFile(char* buffer, int size);
// The form names of the file, each ended by a zero byte, the list by a
// second one; the number of bytes the profile call copied. A file without
// names gives the built-in form's name (result 5).
RK_API int sysPropReadEnumFormNames(char* buffer, uint16_t size, const char* file);
// The form `name` of the file: 1 when its section gives a ValueProp, a
// TitleName and a non-zero NumCols; the built-in form when the name is
// the built-in one and its section gives no ValueProp; else 0.
RK_API int sysPropReadFormRec(FormRec* out, const char* name, const char* file);
// The forms listed in the file that read, in order, into `forms` (every
// listed name counts when `forms` is null); the count. A file without
// names gives the built-in form.
RK_API int sysPropReadEnumFormRecs(FormRec* forms, const char* file);
// Writes the forms' sections and lists exactly them in the file (sections
// of forms no longer listed stay); the count, 0 when a write fails.
RK_API int sysPropSaveEnumFormRecs(const FormRec* forms, uint16_t count, const char* file);

// ---------------------------------------------------------------- the form editor
constexpr uint32_t kRkFormsAllowHiddenNames = 0x10;  // property names may begin with "~" or "_~"

// Lets the user define the forms of the forms file in use in the form
// list dialog, owned by `parent`, and its column dialogs. 1 when the user
// accepted and the forms were written back; 0 when cancelled, when the file
// gives no form or more forms than the editor holds (message 12002), or
// when the write fails (message 11202).
RK_API int sysPropEditForms(HWND parent, uint32_t flags);
