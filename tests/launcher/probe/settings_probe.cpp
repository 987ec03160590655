// Preloaded into the built Rakfel by the settings-export tests: before the
// program's main runs, it finds the five exports by name (dlsym over the
// whole process), calls them, calls the kernel's profile calls beside
// them, writes one line per finding to $RK_SETTINGS_PROBE_OUT and ends the
// process. Linked against the kernel, it starts after the engine's
// libraries have.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RkSys32.h"

namespace {

using QueryString = int (*)(const char*, const char*, const char*, char*, int);
using QueryInt = int (*)(const char*, const char*, int);
using SetString = int (*)(const char*, const char*, const char*);
using SetInt = int (*)(const char*, const char*, int);
using ClassName = int (*)(const char*, char*, int);

// The base name of the module that defines the symbol, "-" when none does.
std::string definer(void* symbol) {
  Dl_info info{};
  if (!symbol || !dladdr(symbol, &info) || !info.dli_fname) return "-";
  std::string path = info.dli_fname;
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <typename Fn>
Fn find(FILE* out, const char* name) {
  void* symbol = dlsym(RTLD_DEFAULT, name);
  std::fprintf(out, "%s in %s\n", name, definer(symbol).c_str());
  return reinterpret_cast<Fn>(symbol);
}

void probe(FILE* out) {
  auto queryString = find<QueryString>(out, "RegQueryStringValue");
  auto queryInt = find<QueryInt>(out, "RegQueryIntValue");
  auto setString = find<SetString>(out, "RegSetStringValue");
  auto setInt = find<SetInt>(out, "RegSetIntValue");
  auto className = find<ClassName>(out, "RegQueryOleServerClassName");
  if (!queryString || !queryInt || !setString || !setInt || !className) return;
  char text[64] = "";
  std::fprintf(out, "set %d\n", setString("Probe", "Text", "from the launcher"));
  int n = sysKrnlGetProfileString("Probe", "Text", "", text, sizeof text);
  std::fprintf(out, "kernel reads %d [%s]\n", n, text);
  n = queryString("Probe", "Text", "", text, sizeof text);
  std::fprintf(out, "export reads %d [%s]\n", n, text);
  std::fprintf(out, "set int %d\n", setInt("Probe", "Number", -5));
  std::fprintf(out, "kernel int %d, export int %d\n", sysKrnlGetProfileInt("Probe", "Number", 0),
               queryInt("Probe", "Number", 0));
  std::fprintf(out, "long section %d\n", setString(std::string(225, 's').c_str(), "K", "v"));
  n = className("xls", text, sizeof text);
  std::fprintf(out, "class %d [%s]\n", n, text);
  n = className("xls", text, 14);
  std::fprintf(out, "class in 14 bytes %d [%s]\n", n, text);
  n = className("dwg", text, sizeof text);
  std::fprintf(out, "class of dwg %d [%s]\n", n, text);
}

__attribute__((constructor)) void runProbe() {
  const char* path = std::getenv("RK_SETTINGS_PROBE_OUT");
  if (!path) return;
  FILE* out = std::fopen(path, "w");
  if (!out) _exit(3);
  probe(out);
  std::fclose(out);
  _exit(0);
}

}  // namespace
