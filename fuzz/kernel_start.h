// Shared by the fuzz targets that need the kernel with a frame and a few
// commands: the start-up (boxes answered OK) and commands of those names
// that do what the default procedure does.
#pragma once

#include <cstdlib>

#include "RkPlatform.h"
#include "RkResources.h"
#include "RkSys32.h"

namespace rkfuzz {

inline uint32_t idleProc(CommandRecord* c, uint32_t message, DrawWindowRecord* w, WPARAM wParam, LPARAM lParam) {
  return tvsCmdDefCmdProc(c, message, w, wParam, lParam);
}

// The kernel with its frame and library table; aborts when a step fails.
inline void startKernel() {
  rk::setBoxResponder([](const rk::ShownBox&) { return IDOK; });
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  HWND frame = sysKrnlCreateFrameWindow(0);
  if (!frame || sysKrnlInitLibraryTable() != 1) std::abort();
}

// Registers a command of each name (their strings from firstString up).
template <size_t N>
void registerIdleCommands(const char* const (&names)[N], UINT firstString) {
  HMODULE kernel = GetModuleHandleA("RkSys32.dll");
  for (const char* name : names) {
    rk::res::addString(kernel, firstString, name);
    CommandTableEntry entry{firstString++, 0, 0, 0, 0, 0, 0, 0, 0, 0, idleProc};
    if (!tvsCmdRegisterCommand(nullptr, &entry)) std::abort();
  }
}

}  // namespace rkfuzz
