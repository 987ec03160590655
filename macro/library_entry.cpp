// The library's entry: when RkMac32 is loaded into the process it remembers
// its module (the owner of its string table) and registers its messages;
// unloading drops them again. The global symbols live as long as the
// process (their memory belongs to the kernel's allocator).
#include "RkResources.h"
#include "messages.h"

namespace {

__attribute__((constructor)) void attachToProcess() {
  HMODULE self = rkModuleFromAddress(reinterpret_cast<const void*>(&attachToProcess));
  mac::libraryModule() = self;
  mac::registerMessages(self);
}

__attribute__((destructor)) void detachFromProcess() {
  rk::res::removeModule(mac::libraryModule());
}

}  // namespace
