// The kernel's process-wide state beside its modules' own: its module
// handle, the caller's instance, how far start-up came, the kernel heap,
// the settings read at start-up and the busy states the idle test reads.
#pragma once

#include "RkWin.h"
#include "startup_settings.h"

namespace krnl {

struct Kernel {
  HINSTANCE instance = nullptr;        // RkSys32 itself: its resources and classes
  HINSTANCE callerInstance = nullptr;  // kept, not otherwise used
  bool systemReady = false;            // sysKrnlInitSystemLibrary reached its last step
  bool libraryTableReady = false;      // sysKrnlInitLibraryTable completed
  HANDLE heap = nullptr;               // the kernel heap
  StartupSettings settings;
  int checkBoxWidth = 13;              // one image of the system check-box strip
  int checkBoxHeight = 13;
  int dragMode = 0;                    // the kernel's mouse drag in progress (0: none)
  bool menuOpen = false;               // a menu is open (reported by the menu help)
};

Kernel& kernel();

}  // namespace krnl
