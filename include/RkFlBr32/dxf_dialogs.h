// Exports of the DXF conversion-parameter dialogs of RkFlBr32: the import
// and export parameter dialogs with their second and third levels, the
// number and name readers of their edit fields, the DXF file list and the
// parameter file operation dialog, and the common dialog's record and the
// name resolution these two share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkCommDlg.h"
#include "RkDxfCvPrm.h"
#include "RkExport.h"
#include "RkWin.h"

// ---------------------------------------------------------------- parameter dialogs
// The import (mode bit 0) or export dialog over a copy of record, which
// takes the copy back after OK. 1 OK, 2 Cancel; 0 without an owner window
// (nothing opened, record unchanged).
RK_API int sysFilebEditDxfCvPrm(HWND owner, DxfCvPrm* record, uint8_t mode);

// ---------------------------------------------------------------- numbers and names typed
// The value of text: a macro expression (so "1/4" is 0.25), or the plain
// decimal number while a parameter file is being read. 1 with a value in
// [lo, hi] stored in out; 0 with lo or hi stored for a value below or above
// them; 0 with out untouched when the text does not evaluate.
RK_API int sysFilebTextToInt(const char* text, int lo, int hi, int* out);
RK_API int sysFilebTextToReal(const char* text, double lo, double hi, double* out);
// 0 to 9 for a text whose value is one of them, else -1.
RK_API int sysFilebTextToDigit(const char* text);
// 1 when text is empty or made of letters, digits, "$", "*", "-", "_" (and
// "," with allowComma); the text is then turned to upper case in place.
RK_API int sysFilebCheckTypeName(char* text, uint8_t allowComma);
// The text an edit field shows for a real (out holds kRkValueTextSize bytes):
// 0 "0", 0.5 "0.5", 2e-6 "2e-006", 123456789 "1.23457e+008".
RK_API void sysFilebRealToText(double value, char* out);

// ---------------------------------------------------------------- DXF file list and parameter files
// Mode bits of the DXF file list and of the parameter file operation dialog.
constexpr uint16_t kDxfListRead = 0x01;      // the file must exist; read-only and lock questions
constexpr uint16_t kDxfListWrite = 0x02;     // the save dialog; the hierarchy box; the drawing's name proposed
constexpr uint16_t kDxfListAnyFile = 0x10;   // an existing file is taken without those questions
constexpr int kDxfListFailed = 0xFFFF;

// A DXF file to read or write, and the parameter file for its conversion
// (prmPath in and out; prm gets its record, hierarchy the state of the
// hierarchy box). 1 OK (in read mode 2 for a read-only file taken, 3 for a
// locked one), 0 cancelled, 0xFFFF failed. dxfPath is written on Cancel too.
RK_API int tvsFilebGetDxfFileList(const char* title, char* dxfPath, uint16_t dxfPathSize, char* prmPath,
                                  uint16_t prmPathSize, DxfCvPrm* prm, uint8_t* hierarchy, uint16_t mode);
// The parameter file operation dialog; 1 with the folder and name of the
// parameter file named (261 bytes each), else 0 and both untouched.
RK_API int sysFilebSetDxfParams(HWND owner, char* folder, char* name, uint8_t mode);
// The operation dialog over the remembered parameter file; 1 when a file
// is named afterwards.
RK_API int sysFilebDxfPrmFileDialog(HWND owner);

// The common file dialog's record of both dialogs: the file and title
// buffers (260 bytes each) emptied, the first filter, this library's
// template and hook, no read-only box, and the file required to exist with
// mode bit 0. Nothing without a record or buffers.
RK_API void sysFilebFillOpenFileName(HWND owner, LPOFNHOOKPROC hook, const char* templateName, const char* filter,
                                     char* file, char* title, const char* initialFolder, const char* caption,
                                     uint16_t mode, OPENFILENAMEA* record);

// Statuses of the name resolution of the two dialogs.
constexpr int kNameEditNew = 0;       // a file that does not exist
constexpr int kNameEditExists = 1;    // an existing file
constexpr int kNameEditFolder = 2;    // a folder
constexpr int kNameEditPattern = 3;   // a wild card
constexpr int kNameEditEmpty = 4;     // nothing to resolve
// The name field's text (control 1152) of a common file dialog as a full
// path into out (size bytes), a name without extension completed with
// defaultExtension; the field then shows the completed name. A status.
RK_API int sysFilebReadNameEdit(HWND dialog, const char* defaultExtension, size_t size, char* out);
// The same over a text and the dialog's folder: shown receives the text the
// field is to show after a completion (empty when it keeps its own).
RK_API int filebResolveNameText(const char* text, const char* dialogFolder, const char* defaultExtension, size_t size,
                                char* out, char* shown, size_t shownSize);
