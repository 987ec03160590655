// The kernel's dialog records and the parent stack of open kernel dialogs
// (made at start-up with the dialog heap): the top owns the next dialog or
// message box of any library.
#pragma once

#include <cstdint>

#include "RkSys32/dialogs.h"
#include "RkWin.h"

namespace krnl {

constexpr int kDialogStackSize = 10;

bool createDialogStack();  // the dialog heap (64 KB) and an empty stack
void destroyDialogStack();
int dialogStackDepth();
DialogRecord* topDialogRecord();  // null when the stack is empty
// The record of a window, searched from the top of the stack down.
DialogRecord* findDialogRecord(HWND window);
// A zeroed record from the dialog heap (result -1), and its release.
DialogRecord* newDialogRecord();
void freeDialogRecord(DialogRecord* record);
// Push and pop with the first-push and last-pop effects; the record stays
// the caller's (false when the stack is full or the record null).
bool pushDialogRecord(DialogRecord* record);
DialogRecord* popDialogRecord();
// The record at depth `index` from the top (0 the top), null past the bottom.
DialogRecord* dialogRecordFromTop(int index);

}  // namespace krnl
