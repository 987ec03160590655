// Module handles without loading: the module holding an address (each
// library finds its own handle this way) and a loaded module by its Windows
// name. Handles are the loader's own, the same LoadLibraryA returns.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkResources.h"

namespace {

std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

std::string baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The file names a Windows module name may have (lower case).
bool nameMatches(const std::string& file, const std::string& wanted) {
  std::string f = lowered(file), w = lowered(wanted);
  std::string stem = w;
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".dll") == 0) stem.resize(stem.size() - 4);
  return f == w || f == "lib" + stem + ".so" || f == stem + ".so";
}

struct Search {
  std::string wanted;
  std::string found;
};

int visit(struct dl_phdr_info* info, size_t, void* data) {
  Search* search = static_cast<Search*>(data);
  if (info->dlpi_name && info->dlpi_name[0] && nameMatches(baseName(info->dlpi_name), search->wanted)) {
    search->found = info->dlpi_name;
    return 1;
  }
  return 0;
}

HMODULE handleOfLoaded(const char* file) {
  void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return nullptr;
  dlclose(handle);  // the module stays loaded: NOLOAD only looked it up
  return static_cast<HMODULE>(handle);
}

}  // namespace

RK_PLAT_API HMODULE rkModuleFromAddress(const void* address) {
  Dl_info info;
  void* map = nullptr;
  if (!address || !dladdr1(address, &info, &map, RTLD_DL_LINKMAP) || !map) return nullptr;
  return static_cast<HMODULE>(map);
}

RK_PLAT_API HMODULE GetModuleHandleA(const char* name) {
  if (!name) {
    void* handle = dlopen(nullptr, RTLD_LAZY);
    if (handle) dlclose(handle);
    return static_cast<HMODULE>(handle);
  }
  std::string wanted = name;
  size_t slash = wanted.find_last_of("/\\");
  if (slash != std::string::npos) wanted = wanted.substr(slash + 1);
  Search search{wanted, {}};
  dl_iterate_phdr(visit, &search);
  if (search.found.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return handleOfLoaded(search.found.c_str());
}
