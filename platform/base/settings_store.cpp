// The settings store behind the run-time library's Reg* calls: (section,
// key) pairs kept as text in one INI file (rkGetSettingsFile). On Windows
// they lie under the launcher's registry key "Software\Palvo\Rakfel\4.3/W\"
// plus the section; here that prefix is implied and the section is the
// file's section. Values are quoted where needed so every text reads back
// exactly as it was stored; a key is stored only when the value differs from
// what a reader of the missing key was given.
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "RkPlatform.h"
#include "ini_file.h"
#include "platform_internal.h"

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr size_t kMaxStorePathBytes = 4096;

std::mutex g_storeMutex;

// The defaults readers were given for keys the store lacks. Storing such a
// default changes nothing any later read gives, so it is not written: a run
// that changes no setting leaves the settings home as it found it.
std::map<std::string, std::string>& givenDefaults() {
  static std::map<std::string, std::string> defaults;
  return defaults;
}

std::string defaultKey(std::string_view section, std::string_view key) {
  std::string k = std::string(section) + '\n' + std::string(key);
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return k;
}

// The store's file as an engine path; empty when it cannot be named.
std::string storeEnginePath() {
  std::string path(kMaxStorePathBytes, '\0');
  if (!rkGetSettingsFile(path.data(), path.size())) return {};
  path.resize(path.find('\0'));
  return path;
}

}  // namespace

namespace rk {

bool makeFolders(const std::string& nativeFolder) {
  for (size_t slash = nativeFolder.find('/', 1);; slash = nativeFolder.find('/', slash + 1)) {
    std::string part = nativeFolder.substr(0, slash);
    if (::mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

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
  if (value) return *value;
  settingsNoteDefault(section, key, fallback);
  return std::string(fallback);
}

void settingsNoteDefault(std::string_view section, std::string_view key, std::string_view given) {
  try {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    givenDefaults()[defaultKey(section, key)] = std::string(given);
  } catch (...) {
  }
}

bool settingsSet(std::string_view section, std::string_view key, std::string_view value) {
  if (!iniWritableName(section, false) || !iniWritableName(key, true) || !iniWritableValue(value)) return false;
  try {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    std::string folder = nativePath(settingsFolder());
    std::string path = nativePath(storeEnginePath());
    if (folder.empty() || path.empty()) return false;
    IniText ini;
    if (!iniLoad(path, ini)) return false;  // never replace a store that could not be read
    if (!ini.value(section, key)) {
      auto given = givenDefaults().find(defaultKey(section, key));
      if (given != givenDefaults().end() && given->second == value) return true;
    }
    if (!ini.setValue(section, key, iniQuoteForRoundTrip(value))) return true;
    return makeFolders(folder) && iniSave(path, ini);
  } catch (...) {
    return false;
  }
}

}  // namespace rk

RK_PLAT_API int rkMakeFolders(const char* folder) {
  if (!folder || !*folder) return 0;
  try {
    std::string native = rk::nativePath(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return !native.empty() && rk::makeFolders(native) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
