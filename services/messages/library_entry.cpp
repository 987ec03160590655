// The library's entry: when RkSrvc32 is loaded it keeps its own instance
// (the owner of the catalogue and of the box templates) and registers its
// resources; unloading drops them again.
#include "RkResources.h"
#include "box_templates.h"
#include "catalogue.h"

namespace msg {

namespace {

HINSTANCE& instanceSlot() {
  static HINSTANCE instance = nullptr;
  return instance;
}

__attribute__((constructor)) void attachToProcess() {
  HMODULE self = rkModuleFromAddress(reinterpret_cast<const void*>(&attachToProcess));
  instanceSlot() = self;
  registerCatalogue(self);
  registerBoxTemplates(self);
}

__attribute__((destructor)) void detachFromProcess() { rk::res::removeModule(instanceSlot()); }

}  // namespace

HINSTANCE moduleInstance() { return instanceSlot(); }

}  // namespace msg
