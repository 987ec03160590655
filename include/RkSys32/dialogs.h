// Exports of the kernel's dialog parent stack (the top owns the next dialog
// or message box of any library) and of the abort dialog and its message
// pump, which long jobs call for every step of work.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkWin.h"

// 1, or 0 for a null window, no dialog heap, an exhausted heap or a full
// stack of 10.
RK_API int sysDlgPushWindowHandle(HWND window);
RK_API void sysDlgPopWindowHandle(void);
RK_API HWND sysDlgGetParentWindow(void);  // the top dialog, else the frame
// Centres the window over its parent's client area (the screen when the
// parent is minimised), then back inside the screen; 0 for no window.
RK_API int sysDlgMoveToCenter(HWND window, int redraw);

// The modeless abort dialog with the text, or 0 (refused while a kernel drag
// runs or a menu is open).
RK_API HWND sysAbortCreateDialogBox(const char* text);
// 1 to go on, 0 once the user cancelled; without a dialog 1 at once.
RK_API int sysAbortDispatchMessage(void);
RK_API int sysAbortIsUserAbort(void);
// 0 without a dialog; else the result of destroying it.
RK_API int sysAbortDestroyDialogBox(void);

// ---------------------------------------------------------------- the dialog API of command libraries
// A dialog is addressed by its record, each control by its id; positions
// and sizes are template units (x and widths x base unit / 4, y and heights
// x base unit / 8). Every call fails quietly: 0, or -1 for the list and
// combo calls that give an index, a count or a length and for the caption
// getter. Typed-edit calls need the edit's registration in the record.
// A registered edit control of a kernel dialog: a typed field with its
// last accepted value and range.
struct DialogEditEntry {
  HWND window;
  uint32_t type;    // 0 text, 1 integer, 2 real
  uint32_t flags;   // value flags (length, angle, form escapes, numbers only, input method, exclusive)
  uint32_t limit;   // text limit last given to the control, 0 its own maximum
  int32_t intValue;
  int32_t intMin;
  int32_t intMax;
  double realValue;
  double realMin;
  double realMax;
  uint32_t wordBreakMode;  // 1 the control's own word breaking, 0 the kernel's
  // The control's own word-break procedure while the kernel's is installed:
  // kept per edit, so that edits switched in any order get their own back.
  EDITWORDBREAKPROCA savedWordBreak;
};

// A registered scroll bar of a kernel dialog.
struct DialogScrollEntry {
  HWND window;
  int32_t lineStep;  // 1
  int32_t pageStep;  // 10
};

// One open kernel dialog; its address is the dialog handle of the dialog API.
struct DialogRecord {
  HWND window;                // the dialog window
  int32_t result;             // -1 for pushed windows and dialog-API dialogs
  uint32_t validating;        // 1 while the edits are validated
  uint32_t editCapacity;
  uint32_t editCount;
  DialogEditEntry* edits;
  uint32_t staticCapacity;    // colour and line-type samples among the statics
  uint32_t staticCount;
  HWND* statics;
  uint32_t buttonCapacity;    // colour and line-type check and radio buttons
  uint32_t buttonCount;
  HWND* buttons;
  uint32_t scrollCapacity;
  uint32_t scrollCount;
  DialogScrollEntry* scrolls;
};

struct LibraryFileRecord;
// Runs the library's template modally with the script dialog engine; the
// end code, 0 for a null library, a library without module, a full stack
// or no record.
RK_API int tvsDlgDialogBox(LibraryFileRecord* library, uint32_t id);
RK_API int tvsDlgGetDialogBoxText(DialogRecord* record, char* buffer, int size);
RK_API int tvsDlgSetDialogBoxText(DialogRecord* record, const char* text);
RK_API int tvsDlgGetDialogBoxSize(DialogRecord* record, int* width, int* height);
RK_API int tvsDlgSetDialogBoxSize(DialogRecord* record, int width, int height);
RK_API void tvsDlgRedrawDialog(DialogRecord* record);
RK_API int tvsDlgCreateEditText(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style, const char* text, uint32_t flags);
RK_API int tvsDlgCreateEditIntValue(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style, int32_t value, uint32_t flags);
RK_API int tvsDlgCreateEditRealValue(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style, double value, uint32_t flags);
RK_API int tvsDlgCreateStaticText(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style, const char* text);
RK_API int tvsDlgCreateButton(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style, const char* text);
RK_API int tvsDlgCreateListBox(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style);
RK_API int tvsDlgCreateComboBox(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style);
RK_API int tvsDlgCreateScrollBar(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style);
RK_API int sysDlgCreateBitmapButton(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style);
RK_API int tvsDlgChangeEditText(DialogRecord* record, int id, const char* text, uint32_t flags);
RK_API int tvsDlgChangeEditIntValue(DialogRecord* record, int id, int32_t value, uint32_t flags);
RK_API int tvsDlgChangeEditRealValue(DialogRecord* record, int id, double value, uint32_t flags);
RK_API int tvsDlgGetEditType(DialogRecord* record, int id);
RK_API int tvsDlgSetEditType(DialogRecord* record, int id, int type);
RK_API uint32_t tvsDlgGetEditFlag(DialogRecord* record, int id);
RK_API uint32_t tvsDlgSetEditFlag(DialogRecord* record, int id, uint32_t flags);
RK_API int tvsDlgSetEditLimitText(DialogRecord* record, int id, uint32_t limit);
RK_API int tvsDlgGetEditSelect(DialogRecord* record, int id, int* start, int* end);
RK_API int tvsDlgSetEditSelect(DialogRecord* record, int id, int start, int end);
RK_API int tvsDlgReplaceEditSelect(DialogRecord* record, int id, const char* text);
RK_API int tvsDlgGetEditText(DialogRecord* record, int id, char* buffer, int size);
RK_API int tvsDlgSetEditText(DialogRecord* record, int id, const char* text);
RK_API int tvsDlgGetEditIntValue(DialogRecord* record, int id, int32_t* value);
RK_API int tvsDlgSetEditIntValue(DialogRecord* record, int id, int32_t value);
RK_API int tvsDlgGetEditIntRange(DialogRecord* record, int id, int32_t* minimum, int32_t* maximum);
RK_API int tvsDlgSetEditIntRange(DialogRecord* record, int id, int32_t minimum, int32_t maximum);
RK_API int tvsDlgGetEditRealValue(DialogRecord* record, int id, double* value);
RK_API int tvsDlgSetEditRealValue(DialogRecord* record, int id, double value);
RK_API int tvsDlgGetEditRealRange(DialogRecord* record, int id, double* minimum, double* maximum);
RK_API int tvsDlgSetEditRealRange(DialogRecord* record, int id, double minimum, double maximum);
RK_API int DialogEditWordBreakProc(char* text, int current, int count, int code);
RK_API int sysDlgSetEditWordBreak(DialogRecord* record, int id, int mode);
RK_API int sysDlgPutEditGaijiChar(DialogRecord* record, int id, int symbol);
RK_API int sysDlgPutEditUserChar(DialogRecord* record, int id, int character);
RK_API int tvsDlgDestroyDialogItem(DialogRecord* record, int id);
RK_API int tvsDlgIsDialogItemEnabled(DialogRecord* record, int id);
RK_API int tvsDlgEnableDialogItem(DialogRecord* record, int id, int enable);
RK_API int tvsDlgIsDialogItemVisible(DialogRecord* record, int id);
RK_API int tvsDlgShowDialogItem(DialogRecord* record, int id, int show);
RK_API int tvsDlgGetDialogItemText(DialogRecord* record, int id, char* buffer, int size);
RK_API int tvsDlgSetDialogItemText(DialogRecord* record, int id, const char* text);
RK_API void tvsDlgSetDialogItemFocus(DialogRecord* record, int id);
RK_API int tvsDlgGetButtonCheck(DialogRecord* record, int id);
RK_API int tvsDlgSetButtonCheck(DialogRecord* record, int id, int state);
RK_API int tvsDlgSetRadioButtonCheck(DialogRecord* record, int first, int last, int id);
RK_API HBITMAP sysDlgGetButtonBitmapHandle(DialogRecord* record, int id);
RK_API HBITMAP sysDlgSetButtonBitmapHandle(DialogRecord* record, int id, HBITMAP bitmap, int repaint);
RK_API int tvsDlgAddListBoxString(DialogRecord* record, int id, const char* text);
RK_API int tvsDlgInsertListBoxString(DialogRecord* record, int id, int index, const char* text);
RK_API int tvsDlgDeleteListBoxString(DialogRecord* record, int id, int index);
RK_API int tvsDlgResetListBox(DialogRecord* record, int id);
RK_API int tvsDlgGetListBoxString(DialogRecord* record, int id, int index, char* buffer, int size);
RK_API int tvsDlgGetListBoxCount(DialogRecord* record, int id);
RK_API int tvsDlgGetListBoxSelCount(DialogRecord* record, int id);
RK_API int tvsDlgGetListBoxCurrSel(DialogRecord* record, int id);
RK_API int tvsDlgSetListBoxCurrSel(DialogRecord* record, int id, int index);
RK_API int tvsDlgGetListBoxSelItems(DialogRecord* record, int id, int* items, int size);
RK_API int tvsDlgGetListBoxSelItem(DialogRecord* record, int id, int index);
RK_API int tvsDlgSetListBoxSelItem(DialogRecord* record, int id, int index, int select);
RK_API int tvsDlgSetListBoxTabStops(DialogRecord* record, int id, const int* stops, int count);
RK_API int tvsDlgSetListBoxHorzExtent(DialogRecord* record, int id, int characters);
RK_API int tvsDlgGetListBoxTopIndex(DialogRecord* record, int id);
RK_API int tvsDlgSetListBoxTopIndex(DialogRecord* record, int id, int index);
RK_API int tvsDlgAddComboBoxString(DialogRecord* record, int id, const char* text);
RK_API int tvsDlgInsertComboBoxString(DialogRecord* record, int id, int index, const char* text);
RK_API int tvsDlgDeleteComboBoxString(DialogRecord* record, int id, int index);
RK_API int tvsDlgDeleteComboBoxItemData(DialogRecord* record, int id, int index);
RK_API int tvsDlgGetComboBoxString(DialogRecord* record, int id, int index, char* buffer, int size);
RK_API int tvsDlgAddComboBoxItemData(DialogRecord* record, int id, int32_t value);
RK_API int tvsDlgInsertComboBoxItemData(DialogRecord* record, int id, int index, int32_t value);
RK_API int32_t tvsDlgGetComboBoxItemData(DialogRecord* record, int id, int index);
RK_API int32_t tvsDlgSetComboBoxItemData(DialogRecord* record, int id, int index, int32_t value);
RK_API int tvsDlgGetComboBoxCount(DialogRecord* record, int id);
RK_API int tvsDlgGetComboBoxCurrSel(DialogRecord* record, int id);
RK_API int tvsDlgSetComboBoxCurrSel(DialogRecord* record, int id, int index);
RK_API int tvsDlgSetComboBoxLimitText(DialogRecord* record, int id, int limit);
RK_API int tvsDlgGetScrollBarPos(DialogRecord* record, int id, int* position);
RK_API int tvsDlgSetScrollBarPos(DialogRecord* record, int id, int position, int redraw);
RK_API int tvsDlgGetScrollBarRange(DialogRecord* record, int id, int* minimum, int* maximum);
RK_API int tvsDlgSetScrollBarRange(DialogRecord* record, int id, int minimum, int maximum, int redraw);
RK_API int tvsDlgGetScrollBarStep(DialogRecord* record, int id, int* line, int* page);
RK_API int tvsDlgSetScrollBarStep(DialogRecord* record, int id, int line, int page);

// The kernel's text-entry dialog over an edit: 1 when it ended with OK, the
// typed text copied into the buffer (which holds the text to start with),
// cut to size - 1 bytes; 0 otherwise, and at once for a null window or
// buffer, a size below 1, or while a text entry runs already.
RK_API int dlgRunTextEntry(HWND edit, char* buffer, int size, int start, int end, uint32_t limit, int barFont);
// A copy of the module's dialog template in movable zeroed global memory
// (66 bytes larger than the resource) with the face (code page 932) and
// point size as its font, or the resource's own font part without a face.
// Null for id 0, a missing, empty, extended or truncated template, a face
// that does not fit, or no memory. The caller locks and frees it.
RK_API HGLOBAL dlgLoadTemplateWithFont(HMODULE module, uint32_t id, const char* face, int points);
