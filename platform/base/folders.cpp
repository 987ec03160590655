// The folders the engine asks for: the program folder (where the executables,
// libraries and shipped data lie), the configuration folder, the temporary
// folder and the folder of the settings store. Environment variables let
// tests give every test program folders of its own.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "RkPlatform.h"
#include "platform_internal.h"

namespace {

std::mutex g_mutex;
std::string g_programFolderOverride;  // engine path; empty: the executable's folder

std::string executableFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  std::string path(buf);
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A closing "\\" that is the trail byte of a double-byte character (such as
// the 0x5C of "表") belongs to the name and stays.
std::string withoutClosingSeparator(std::string folder) {
  while (folder.size() > 1 && rkIsPathSeparatorAt(folder.c_str(), folder.size() - 1)) folder.pop_back();
  return folder;
}

std::string envFolder(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  return withoutClosingSeparator(rk::enginePath(value));
}

}  // namespace

namespace rk {

int copyOut(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0 || text.size() + 1 > size) return 0;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 1;
}

std::string programFolder() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_programFolderOverride.empty()) return g_programFolderOverride;
  }
  return rk::enginePath(executableFolder());
}

std::string confFolder() {
  std::string env = envFolder("RAKFEL_CONF_DIR");
  if (!env.empty()) return env;
  std::string setting = withoutClosingSeparator(settingsGet("System Generation", "ConfPath", ""));
  if (!setting.empty()) return setting;
  return programFolder();
}

std::string tempFolder() {
  std::string env = envFolder("TMPDIR");
  return env.empty() ? std::string("/tmp") : env;
}

std::string settingsFolder() {
  std::string env = envFolder("RAKFEL_SETTINGS_HOME");
  if (!env.empty()) return env;
  std::string xdg = envFolder("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg + "/rakfel";
  std::string home = envFolder("HOME");
  if (home.empty()) home = "/tmp";
  return home + "/.config/rakfel";
}

}  // namespace rk

RK_PLAT_API int rkGetProgramFolder(char* buffer, size_t size) { return rk::copyOut(rk::programFolder(), buffer, size); }

RK_PLAT_API void rkSetProgramFolder(const char* folderOrNull) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_programFolderOverride = folderOrNull ? withoutClosingSeparator(folderOrNull) : std::string();
}

RK_PLAT_API int rkGetConfFolder(char* buffer, size_t size) { return rk::copyOut(rk::confFolder(), buffer, size); }

RK_PLAT_API UINT GetWindowsDirectoryA(char* buffer, UINT size) {
  std::string folder = rk::confFolder();
  if (!buffer || size <= folder.size()) return static_cast<UINT>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<UINT>(folder.size());
}

RK_PLAT_API int rkGetTempFolder(char* buffer, size_t size) { return rk::copyOut(rk::tempFolder(), buffer, size); }

RK_PLAT_API int rkGetSettingsFile(char* buffer, size_t size) {
  return rk::copyOut(rk::settingsFolder() + "/settings.ini", buffer, size);
}
