// The browser library's entry and its state for the process: when RkFlBr32
// is loaded it keeps its own module (the owner of its dialog templates and
// strings), registers those resources and sets the remembered filter
// indexes; the shortcut states of the file list live here too.
#include "RkResources.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// The file list's mode codes that keep a shortcut state, in state order.
constexpr uint16_t kShortCutCodes[8] = {257, 273, 289, 321, 529, 545, 577, 33297};

int shortCutSlot(uint16_t code) {
  for (int i = 0; i < 8; ++i) {
    if (kShortCutCodes[i] == code) return i;
  }
  return -1;
}

__attribute__((constructor)) void sysFilebDllMain() {
  HMODULE self = rkModuleFromAddress(reinterpret_cast<const void*>(&sysFilebDllMain));
  library() = LibraryState{};
  library().instance = self;
  registerBrowserResources(self);
}

__attribute__((destructor)) void detachFromProcess() { rk::res::removeModule(library().instance); }

}  // namespace

LibraryState& library() {
  static LibraryState state;
  return state;
}

bool setShortCut(uint16_t code, uint8_t state) {
  int slot = shortCutSlot(code);
  if (slot < 0) return false;
  library().shortCut[slot] = state;
  return true;
}

}  // namespace fileb

RK_API uint8_t sysFilebGetShortCut(uint16_t code) {
  int slot = fileb::shortCutSlot(code);
  return slot < 0 ? 0 : fileb::library().shortCut[slot];
}
