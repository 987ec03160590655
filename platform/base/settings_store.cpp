// The settings store behind the run-time library's Reg* calls: (section,
// key) pairs kept as text in one INI file (rkGetSettingsFile). On Windows
// they lie under the launcher's registry key "Software\Palvo\Rakfel\4.3/W\"
// plus the section; here that prefix is implied and the section is the
// file's section. Values are quoted where needed so every text reads back
// exactly as it was stored.
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "RkPlatform.h"
#include "ini_file.h"
#include "platform_internal.h"

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr size_t kMaxStorePathBytes = 4096;

std::mutex g_storeMutex;

// The store's file as an engine path; empty when it cannot be named.
std::string storeEnginePath() {
  std::string path(kMaxStorePathBytes, '\0');
  if (!rkGetSettingsFile(path.data(), path.size())) return {};
  path.resize(path.find('\0'));
  return path;
}

// Makes the store's folder and the folders above it (native path).
bool makeFolders(const std::string& nativeFolder) {
  for (size_t slash = nativeFolder.find('/', 1);; slash = nativeFolder.find('/', slash + 1)) {
    std::string part = nativeFolder.substr(0, slash);
    if (::mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

namespace rk {

std::optional<std::string> settingsFind(std::string_view section, std::string_view key) {
  try {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    IniText ini;
    iniLoad(nativePath(storeEnginePath()), ini);
    return ini.value(section, key);
  } catch (...) {
    return std::nullopt;
  }
}

std::string settingsGet(std::string_view section, std::string_view key, std::string_view fallback) {
  std::optional<std::string> value = settingsFind(section, key);
  return value ? *value : std::string(fallback);
}

bool settingsSet(std::string_view section, std::string_view key, std::string_view value) {
  if (!iniWritableName(section, false) || !iniWritableName(key, true) || !iniWritableValue(value)) return false;
  try {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    std::string folder = nativePath(settingsFolder());
    if (folder.empty() || !makeFolders(folder)) return false;
    std::string path = nativePath(storeEnginePath());
    IniText ini;
    if (!iniLoad(path, ini)) return false;  // never replace a store that could not be read
    if (!ini.setValue(section, key, iniQuoteForRoundTrip(value))) return true;
    return iniSave(path, ini);
  } catch (...) {
    return false;
  }
}

}  // namespace rk
