// The kernel's dialog records and the parent stack of open kernel dialogs
// (made at start-up with the dialog heap): the top owns the next dialog or
// message box of any library.
#pragma once

#include <cstdint>

#include "RkWin.h"

struct DialogEditEntry;    // a registered edit control of a kernel dialog
struct DialogScrollEntry;  // a registered scroll bar of a kernel dialog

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

namespace krnl {

constexpr int kDialogStackSize = 10;

bool createDialogStack();  // the dialog heap (64 KB) and an empty stack
void destroyDialogStack();
int dialogStackDepth();
DialogRecord* topDialogRecord();  // null when the stack is empty

}  // namespace krnl
