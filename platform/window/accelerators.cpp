// Accelerator tables: from resources (8-byte entries, the last flagged
// 0x80) or from arrays, and the translation of key downs and characters
// into WM_COMMAND.
#include "window_internal.h"

using namespace rk::win;

namespace {

// Keeps each table as a vector of ACCEL in the shared sys() state, under a number that serves as
// its handle. Both creating calls end in storeTable; the others look the handle up again, so a
// destroyed one is simply not found. TranslateAcceleratorA walks a table in order and lets
// entryMatches judge the entries against the message.
constexpr uint16_t kLastEntry = 0x80;
constexpr size_t kResourceEntrySize = 8;

HACCEL storeTable(std::vector<ACCEL> entries) {
  uintptr_t handle = newUserHandle();
  sys().accelerators[handle] = std::move(entries);
  return reinterpret_cast<HACCEL>(handle);
}

bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool modifiersMatch(const ACCEL& a, bool alt) {
  return ((a.fVirt & FSHIFT) != 0) == held(VK_SHIFT) && ((a.fVirt & FCONTROL) != 0) == held(VK_CONTROL) &&
         ((a.fVirt & FALT) != 0) == alt;
}

// A virtual-key entry wants the exact Shift, Control and Alt state, so one for Ctrl+S does not
// fire on Ctrl+Shift+S. A character entry ignores its Shift and Control flags, and tells Alt by
// the message being WM_SYSCHAR.
bool entryMatches(const ACCEL& a, const MSG& m) {
  bool keyDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  bool character = m.message == WM_CHAR || m.message == WM_SYSCHAR;
  if (a.fVirt & FVIRTKEY) {
    return keyDown && a.key == (m.wParam & 0xFFFF) && modifiersMatch(a, held(VK_MENU));
  }
  if (!character || a.key != (m.wParam & 0xFFFF)) return false;
  return ((a.fVirt & FALT) != 0) == (m.message == WM_SYSCHAR);
}

}  // namespace

RK_PLAT_API HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (!entries || count < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return storeTable(std::vector<ACCEL>(entries, entries + count));
}

RK_PLAT_API HACCEL LoadAcceleratorsA(HINSTANCE module, const char* name) {
  const std::vector<uint8_t>* bytes = resourceBytes(module, RT_ACCELERATOR, name);
  if (!bytes || bytes->size() < kResourceEntrySize) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::vector<ACCEL> entries;
  // Stops at the flagged entry or when fewer than 8 bytes are left: 20 bytes without a flag give
  // two entries.
  for (size_t at = 0; at + kResourceEntrySize <= bytes->size(); at += kResourceEntrySize) {
    const uint8_t* p = bytes->data() + at;
    uint16_t flags = static_cast<uint16_t>(p[0] | (p[1] << 8));
    ACCEL a{};
    // The end flag is masked off: flags 0x89 store 0x09, FCONTROL | FVIRTKEY.
    a.fVirt = static_cast<BYTE>(flags & 0x7F);
    a.key = static_cast<WORD>(p[2] | (p[3] << 8));
    a.cmd = static_cast<WORD>(p[4] | (p[5] << 8));
    entries.push_back(a);
    if (flags & kLastEntry) break;
  }
  return storeTable(std::move(entries));
}

RK_PLAT_API BOOL DestroyAcceleratorTable(HACCEL table) {
  return sys().accelerators.erase(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

RK_PLAT_API int CopyAcceleratorTableA(HACCEL table, ACCEL* out, int size) {
  auto it = sys().accelerators.find(reinterpret_cast<uintptr_t>(table));
  if (it == sys().accelerators.end()) return 0;
  int count = static_cast<int>(it->second.size());
  // Without a buffer the call only reports how many entries there are.
  if (!out) return count;
  int n = std::min(count, size);
  for (int i = 0; i < n; ++i) out[i] = it->second[static_cast<size_t>(i)];
  return n;
}

RK_PLAT_API int TranslateAcceleratorA(HWND window, HACCEL table, MSG* msg) {
  auto it = sys().accelerators.find(reinterpret_cast<uintptr_t>(table));
  if (!msg || !find(window) || it == sys().accelerators.end()) return 0;
  for (const ACCEL& a : it->second) {
    if (!entryMatches(a, *msg)) continue;
    // The 1 in the high word marks the command as coming from an accelerator. Nothing of the table
    // is read after the send, which matters if the command's handler destroys it.
    send(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
