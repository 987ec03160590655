// Exports of the DXF conversion-parameter dialogs of RkFlBr32: the import
// and export parameter dialogs with their second and third levels, and the
// number and name readers of their edit fields.
#pragma once

#include <cstddef>
#include <cstdint>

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
