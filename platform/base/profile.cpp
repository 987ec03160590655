// The private profile calls (GetPrivateProfileStringA and friends) over INI
// files named by engine paths; a name without a folder lies in the
// configuration folder, or in the settings home when the configuration
// folder may not be written or is the program folder. Each call reads the file afresh; a write
// changes only its own lines and replaces the file as a whole (ini_file).
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkRunFiles.h"
#include "RkWin.h"
#include "ini_file.h"
#include "platform_internal.h"

namespace {

// Serialises the read-modify-write of profile files within the process.
std::mutex g_profileMutex;

// True when the name carries a folder (a separator, or a drive such as "C:").
bool hasFolder(const char* name) {
  bool trail = false;
  for (size_t i = 0; name[i] != '\0'; ++i) {
    if (!trail && (name[i] == '/' || name[i] == '\\')) return true;
    if (!trail && name[i] == ':' && i == 1) return true;
    trail = !trail && rkIsSjisLead(static_cast<unsigned char>(name[i]));
  }
  return false;
}

// A name without a folder: the file of the configuration folder, or the
// copy the settings home keeps of it once the configuration folder could
// not be written (that copy holds what was stored since).
std::string homeCopyPath(const char* fileName) { return rk::nativePath(rk::settingsFolder() + "/" + fileName); }

bool exists(const std::string& native) {
  struct stat st;
  return !native.empty() && ::stat(native.c_str(), &st) == 0;
}

std::string profilePath(const char* fileName) {
  if (!fileName || !*fileName) return {};
  if (hasFolder(fileName)) return rk::nativePath(fileName);
  std::string home = homeCopyPath(fileName);
  return exists(home) ? home : rk::nativePath(rk::confFolder() + "/" + fileName);
}

bool folderRefusesWriting(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Saves the changed profile; a file of the configuration folder that may
// not be written, or that lies in the program folder (only ever read), goes
// to the settings home instead.
bool saveProfile(const char* fileName, const std::string& path, const rk::IniText& ini) {
  std::string home = homeCopyPath(fileName);
  bool programFolders = !hasFolder(fileName) && path != home &&
                        rkSamePath(rk::confFolder().c_str(), rk::programFolder().c_str());
  errno = 0;
  if (!programFolders && rk::iniSave(path, ini)) return true;
  if (hasFolder(fileName) || path == home || (!programFolders && !folderRefusesWriting(errno))) return false;
  size_t slash = home.rfind('/');
  return slash != std::string::npos && rk::makeFolders(home.substr(0, slash)) && rk::iniSave(home, ini);
}

// Reads the profile file; a missing or unreadable one reads as empty.
rk::IniText readProfile(const char* fileName) {
  rk::IniText ini;
  rk::iniLoad(profilePath(fileName), ini);
  return ini;
}

// Copies a value, cut before a double-byte character that would not fit.
// A cut value gives size-1, the rest of the buffer zeroed.
DWORD copyValue(const std::string& text, char* buffer, DWORD size) {
  size_t n = rkSjisCutLength(text.data(), text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  if (n == text.size()) {
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
  }
  std::memset(buffer + n, 0, size - n);
  return size - 1;
}

// Copies names, each zero-terminated, then one more zero. Names that do not
// fit whole are left out; a cut list gives size-2, the rest of the buffer zeroed.
DWORD copyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  bool cut = false;
  for (const std::string& name : names) {
    if (name.empty()) continue;  // would read as the end of the list
    if (pos + name.size() + 2 > size) {
      cut = true;
      break;
    }
    std::memcpy(buffer + pos, name.c_str(), name.size() + 1);
    pos += name.size() + 1;
  }
  std::memset(buffer + pos, 0, cut ? size - pos : (pos == 0 ? 2 : 1));
  return cut ? size - 2 : static_cast<DWORD>(pos);
}

DWORD getString(const char* section, const char* key, const char* defaultText, char* buffer, DWORD size,
                const char* fileName) {
  std::lock_guard<std::mutex> lock(g_profileMutex);
  rk::IniText ini = readProfile(fileName);
  if (!section) return copyList(ini.sectionNames(), buffer, size);
  if (!key) return copyList(ini.keyNames(section), buffer, size);
  std::optional<std::string> value = ini.value(section, key);
  return copyValue(value ? *value : std::string(defaultText ? defaultText : ""), buffer, size);
}

bool writeString(const char* section, const char* key, const char* value, const char* fileName) {
  if (!rk::iniWritableName(section, false) || (key && !rk::iniWritableName(key, true)) ||
      (key && value && !rk::iniWritableValue(value))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string path = profilePath(fileName);
  std::lock_guard<std::mutex> lock(g_profileMutex);
  rk::IniText ini;
  if (!rk::iniLoad(path, ini)) {  // never replace a file that could not be read
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  bool changed = !key ? ini.removeSection(section) : !value ? ini.removeKey(section, key) : ini.setValue(section, key, value);
  if (changed && !saveProfile(fileName, path, ini)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

}  // namespace

RK_PLAT_API DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                                           char* buffer, DWORD size, const char* fileName) {
  if (!buffer || size == 0) return 0;
  try {
    return getString(section, key, defaultText, buffer, size, fileName);
  } catch (...) {
    buffer[0] = '\0';
    return 0;
  }
}

// Decimal text (sign, then digits up to the first other byte; none gives 0);
// the default when the key is missing or has an empty value.
RK_PLAT_API UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  try {
    std::lock_guard<std::mutex> lock(g_profileMutex);
    std::optional<std::string> value = readProfile(fileName).value(section, key);
    if (!value || value->empty()) return static_cast<UINT>(defaultValue);
    int number = 0;
    return rk::iniParseInt(*value, number) ? static_cast<UINT>(number) : 0;
  } catch (...) {
    return static_cast<UINT>(defaultValue);
  }
}

// A null key deletes the section, a null value the key. Lines that would
// break the file (a line break in any text, "=" in a key) are refused.
RK_PLAT_API BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                            const char* fileName) {
  if (!section || !fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    return writeString(section, key, value, fileName) ? TRUE : FALSE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

RK_PLAT_API DWORD GetPrivateProfileSectionA(const char* section, char* buffer, DWORD size, const char* fileName) {
  if (!buffer || size == 0) return 0;
  try {
    std::lock_guard<std::mutex> lock(g_profileMutex);
    return copyList(section ? readProfile(fileName).sectionEntries(section) : std::vector<std::string>{}, buffer,
                    size);
  } catch (...) {
    buffer[0] = '\0';
    return 0;
  }
}
