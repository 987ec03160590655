// What the dialog API and the script dialog engine share: the entry
// arrays of a dialog record, the typed edits' value texts, the template
// units of created controls, and the engine's subclassing and dialog
// procedure.
#pragma once

#include <cstdint>

#include "RkWin.h"
#include "dialog_stack.h"

namespace krnl {

constexpr uint32_t kEditText = 0;
constexpr uint32_t kEditInt = 1;
constexpr uint32_t kEditReal = 2;
constexpr uint32_t kTypedEditLimit = 1024;
constexpr int kEditTextMax = 1024;  // characters read from an edit
constexpr double kRealBound = 1e150;

// Registrations; false when an array cannot be made or grown.
bool registerEditEntry(DialogRecord* record, HWND edit);
bool registerScrollEntry(DialogRecord* record, HWND bar);
bool registerSampleStatic(DialogRecord* record, HWND control);
bool registerSampleButton(DialogRecord* record, HWND control);
void freeDialogArrays(DialogRecord* record);
DialogEditEntry* findEditEntry(DialogRecord* record, HWND edit);
DialogScrollEntry* findScrollEntry(DialogRecord* record, HWND bar);
// The entry of an edit in the top record or, failing that, in the records
// below it.
DialogEditEntry* findEditEntryFromTop(HWND edit);
// Rewrites the edit's text from the entry's stored value (integer and real
// edits) and clears its modified flag.
void showEditValue(const DialogEditEntry& entry);
bool realInRange(const DialogEditEntry& entry, double value);
// Reads a typed edit's text against its entry's type, flags and range: 1
// with the value stored in the entry, 0 when refused (its message shown),
// -1 for an empty text or a text edit (nothing read).
int readTypedEdit(DialogEditEntry* entry);
int formatReal(double value, uint32_t flags, char* buffer, int size);

// The engine's part.
INT_PTR ScriptDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void subclassEdit(HWND edit);
void subclassSampleStatic(HWND control);
void subclassSampleButton(HWND control);
// The select-whole-text mark of the next registered edit to get the focus.
void markSelectWholeText();
// Runs the kernel's empty macro dialog for the running command; its result.
int dlgRunMacroDialog();

}  // namespace krnl
