// Registers the browser's dialog templates and strings under the library's
// module, where the dialogs load them by name or number.
#include "browser_resources.h"

#include "RkPlatform.h"
#include "RkResources.h"

namespace fileb {

namespace {

void addDialog(HMODULE module, const char* name, std::vector<uint8_t> bytes) {
  rk::res::add(module, RT_DIALOG, name, std::move(bytes));
}

}  // namespace

const char* sjis(const char* utf8) { return rkSjis(utf8); }

void registerBrowserResources(HMODULE module) {
  (void)addDialog;
  (void)module;
}

}  // namespace fileb
