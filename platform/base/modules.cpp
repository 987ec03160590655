// Loading libraries by their Windows names: "rksys32.dll" or "TVornRk.Dll"
// maps, without regard to case, onto lib<Name>.so, <Name>.so or the name
// itself in the program folder, loaded with dlopen. Module handles are the
// loader's own; a table of the ones we gave out keeps bad values away from it.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "platform_internal.h"

namespace {

struct LoadedModule {
  std::string enginePath;  // where it was found, code page 932
  int references = 0;      // LoadLibraryA calls not yet matched by FreeLibrary
};

struct ModuleTable {
  std::mutex mutex;
  std::map<void*, LoadedModule> loaded;
};

ModuleTable& modules() {
  static ModuleTable t;
  return t;
}

bool endsWithFold(const std::string& text, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[text.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != suffix[i]) return false;
  }
  return true;
}

bool hasSeparator(const char* name) {
  for (size_t i = 0; name[i]; ++i) {
    if ((name[i] == '/' || name[i] == '\\') && rkIsPathSeparatorAt(name, i)) return true;
  }
  return false;
}

// The names a bare module name may have in the program folder, in the order
// they are tried: a ".dll" name (or one without extension) is a shared
// library lib<Name>.so or <Name>.so; any other name (a ".tvc" plug-in) is
// taken as it is.
std::vector<std::string> candidateNames(const std::string& name) {
  std::string stem = name;
  bool dll = endsWithFold(name, ".dll");
  if (dll) stem.resize(name.size() - 4);
  bool noExtension = !dll && name.find('.') == std::string::npos;
  if (!dll && !noExtension) return {name};
  return {"lib" + stem + ".so", stem + ".so", name};
}

bool isRegularFile(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The native path of the module file, empty when there is none.
std::string findModuleFile(const char* name) {
  if (hasSeparator(name)) {
    std::string native = rk::nativePath(name);
    return isRegularFile(native) ? native : std::string();
  }
  std::string folder = rk::programFolder();
  for (const std::string& candidate : candidateNames(name)) {
    std::string native = rk::nativePath(folder + "/" + candidate);
    if (!native.empty() && isRegularFile(native)) return native;
  }
  return {};
}

HMODULE remember(void* handle, const std::string& native) {
  ModuleTable& t = modules();
  std::lock_guard<std::mutex> lock(t.mutex);
  LoadedModule& module = t.loaded[handle];
  module.enginePath = rk::enginePath(native);
  ++module.references;
  return static_cast<HMODULE>(handle);
}

bool isLoaded(HMODULE module) {
  ModuleTable& t = modules();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.loaded.count(module) != 0;
}

std::string programPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = '\0';
  return rk::enginePath(buf);
}

}  // namespace

RK_PLAT_API HMODULE LoadLibraryA(const char* name) {
  if (!name || !*name) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string native = findModuleFile(name);
  if (native.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Every symbol is bound now, so a library that needs something missing
  // fails here rather than at its first call.
  void* handle = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  return remember(handle, native);
}

RK_PLAT_API FARPROC GetProcAddress(HMODULE module, const char* name) {
  // Small values are ordinals, which shared libraries do not have.
  if (!isLoaded(module) || reinterpret_cast<uintptr_t>(name) <= 0xFFFF) {
    SetLastError(isLoaded(module) ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* symbol = dlsym(module, name);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  FARPROC proc;
  static_assert(sizeof proc == sizeof symbol);
  std::memcpy(&proc, &symbol, sizeof proc);
  return proc;
}

RK_PLAT_API BOOL FreeLibrary(HMODULE module) {
  {
    ModuleTable& t = modules();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.loaded.find(module);
    if (it == t.loaded.end()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    if (--it->second.references == 0) t.loaded.erase(it);
  }
  return dlclose(module) == 0 ? TRUE : FALSE;
}

RK_PLAT_API DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  std::string path;
  if (!module) {
    path = programPath();
  } else {
    ModuleTable& t = modules();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.loaded.find(module);
    if (it != t.loaded.end()) path = it->second.enginePath;
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // As Windows does: a name too long is cut (never inside a double-byte
  // character), the result is then the buffer size.
  size_t copied = rkSjisCopy(buffer, size, path.c_str());
  if (copied < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return static_cast<DWORD>(copied);
}
