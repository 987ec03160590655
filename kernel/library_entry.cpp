// The library's entry: when RkSys32 is loaded into the process it remembers
// its own module handle (the owner of its resources and window classes)
// and registers its resources; unloading drops them again.
#include "RkResources.h"
#include "kernel_resources.h"
#include "kernel_state.h"

namespace krnl {

Kernel& kernel() {
  static Kernel* k = new Kernel;  // lives as long as the process
  return *k;
}

}  // namespace krnl

namespace {

__attribute__((constructor)) void attachToProcess() {
  HMODULE self = rkModuleFromAddress(reinterpret_cast<const void*>(&attachToProcess));
  krnl::kernel().instance = self;
  krnl::registerKernelResources(self);
}

__attribute__((destructor)) void detachFromProcess() { rk::res::removeModule(krnl::kernel().instance); }

}  // namespace
