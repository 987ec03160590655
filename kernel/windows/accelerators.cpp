// Keys of the frame's message loop: the kernel's own accelerator table
// (resource 101 of the kernel, loaded on first use) offered for the frame;
// the accelerator file's table joins it when the accelerator file is built.
#include "kernel_resources.h"
#include "kernel_state.h"
#include "window_seams.h"
#include "windows/frame_window.h"

namespace {

struct KernelKeys {
  HACCEL table = nullptr;
  bool tried = false;
};

KernelKeys& keys() {
  static KernelKeys k;
  return k;
}

HACCEL kernelTable() {
  KernelKeys& k = keys();
  if (!k.tried) {
    k.table = LoadAcceleratorsA(krnl::kernel().instance, MAKEINTRESOURCEA(krnl::kAcceleratorKernelKeys));
    k.tried = true;
  }
  return k.table;
}

}  // namespace

int sysKrnlTranslateAccel(MSG* message) {
  HWND frame = krnl::frame().frame;
  if (!frame || !message) return 0;
  HACCEL table = kernelTable();
  return table && TranslateAcceleratorA(frame, table, message) ? 1 : 0;
}

void sysKrnlFreeAccelTables() {
  KernelKeys& k = keys();
  if (k.table) DestroyAcceleratorTable(k.table);
  k = KernelKeys();
}
