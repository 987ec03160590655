// The library's entry: when RkEnti32 is loaded it keeps its own module
// handle (the owner of the form editor's dialog templates) and registers
// its resources; unloading drops them again.
#include "RkResources.h"
#include "property/form_editor.h"

namespace rkprop {

namespace {

HINSTANCE& instanceSlot() {
  static HINSTANCE instance = nullptr;
  return instance;
}

__attribute__((constructor)) void attachToProcess() {
  HMODULE self = rkModuleFromAddress(reinterpret_cast<const void*>(&attachToProcess));
  instanceSlot() = self;
  registerFormTemplates(self);
}

__attribute__((destructor)) void detachFromProcess() { rk::res::removeModule(instanceSlot()); }

}  // namespace

HINSTANCE libraryInstance() { return instanceSlot(); }

}  // namespace rkprop
