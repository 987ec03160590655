// HKEY_CLASSES_ROOT over the classes file of the configuration folder: key
// handles in the handle table, key paths checked and joined without
// splitting a double-byte character, and the read calls (open, default and
// named values, subkey enumeration, close). Every call reads the file
// afresh, so what a test or the user writes there counts at once.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RkPlatform.h"
#include "RkWinReg.h"
#include "handles.h"
#include "ini_file.h"
#include "platform_internal.h"

namespace {

constexpr const char* kClassesFileName = "classes.ini";
constexpr const char* kDefaultValueName = "@";

// An opened key: its path below the root ("" is the root itself).
class RegKey final : public rk::HandleObject {
 public:
  explicit RegKey(std::string path) : HandleObject(rk::HandleKind::kRegKey), path_(std::move(path)) {}
  bool release() override { return true; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string classesEnginePath() { return rk::confFolder() + "/" + kClassesFileName; }

// The classes file; a missing or unreadable one is an empty root.
rk::IniText loadClasses() {
  rk::IniText ini;
  if (!rk::iniLoad(rk::nativePath(classesEnginePath()), ini)) return rk::IniText();
  return ini;
}

// Whether byte `at` of `path` is a "\" that separates components (not the
// trail byte of a double-byte character).
bool isSeparatorAt(std::string_view path, size_t at) {
  if (path[at] != '\\') return false;
  for (size_t i = 0; i < at; ++i) {
    if (!rkIsSjisLead(static_cast<unsigned char>(path[i]))) continue;
    if (i + 1 == at) return false;
    ++i;
  }
  return true;
}

// A relative key path is one or more non-empty components joined by "\".
bool validRelativePath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !isSeparatorAt(path, i)) continue;
    if (i == start) return false;  // an empty component
    start = i + 1;
  }
  return true;
}

std::string joinPath(const std::string& parent, std::string_view sub) {
  return parent.empty() ? std::string(sub) : parent + "\\" + std::string(sub);
}

// Whether the section lies below the key `path`; `rest` then gets the part
// of its name behind `path` and the separator.
bool below(std::string_view section, std::string_view path, std::string_view* rest) {
  if (path.empty()) {
    *rest = section;
    return !section.empty();
  }
  if (section.size() <= path.size() + 1 || !isSeparatorAt(section, path.size())) return false;
  if (!rk::iniSameName(section.substr(0, path.size()), path)) return false;
  *rest = section.substr(path.size() + 1);
  return true;
}

bool keyExists(const rk::IniText& ini, const std::string& path) {
  if (path.empty()) return true;
  for (const std::string& section : ini.sectionNames()) {
    std::string_view rest;
    if (rk::iniSameName(section, path) || below(section, path, &rest)) return true;
  }
  return false;
}

// The direct subkeys of `path`, each once, in the order the file first
// names them (sections of deeper keys name their ancestors too).
std::vector<std::string> subkeyNames(const rk::IniText& ini, const std::string& path) {
  std::vector<std::string> names;
  for (const std::string& section : ini.sectionNames()) {
    std::string_view rest;
    if (!below(section, path, &rest) || !validRelativePath(rest)) continue;
    size_t end = 0;
    while (end < rest.size() && !isSeparatorAt(rest, end)) ++end;
    std::string_view name = rest.substr(0, end);
    bool known = false;
    for (const std::string& n : names) known = known || rk::iniSameName(n, name);
    if (!known) names.emplace_back(name);
  }
  return names;
}

// The path of an open key or of the root; false for any other handle.
bool keyPath(HKEY key, std::string* out) {
  if (key == HKEY_CLASSES_ROOT) {
    out->clear();
    return true;
  }
  std::shared_ptr<RegKey> k = rk::handleLookupAs<RegKey>(reinterpret_cast<HANDLE>(key), rk::HandleKind::kRegKey);
  if (!k) return false;
  *out = k->path();
  return true;
}

// The path of the key `subKey` below `key` (null or "": `key` itself).
LSTATUS subkeyPath(HKEY key, const char* subKey, std::string* out) {
  std::string parent;
  if (!keyPath(key, &parent)) return ERROR_INVALID_HANDLE;
  if (!subKey || !*subKey) {
    *out = parent;
    return ERROR_SUCCESS;
  }
  if (!validRelativePath(subKey)) return ERROR_FILE_NOT_FOUND;
  *out = joinPath(parent, subKey);
  return ERROR_SUCCESS;
}

// Copies a text value with its zero as the registry does: the bytes needed
// when there is no buffer, ERROR_MORE_DATA when it does not fit.
LSTATUS copyValue(const std::string& text, BYTE* data, DWORD* size) {
  DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (!data) {
    if (size) *size = needed;
    return ERROR_SUCCESS;
  }
  if (!size) return ERROR_INVALID_PARAMETER;
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, text.c_str(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LSTATUS openKey(HKEY key, const char* subKey, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::string path;
  if (LSTATUS s = subkeyPath(key, subKey, &path); s != ERROR_SUCCESS) return s;
  if (!keyExists(loadClasses(), path)) return ERROR_FILE_NOT_FOUND;
  HANDLE h = rk::handleInsert(std::make_shared<RegKey>(path));
  if (!h) return ERROR_NOT_ENOUGH_MEMORY;
  *result = reinterpret_cast<HKEY>(h);
  return ERROR_SUCCESS;
}

// The value of an existing key; false when the key has no value of the name.
bool readValue(const rk::IniText& ini, const std::string& path, const char* name, std::string* out) {
  if (path.empty()) return false;  // the root holds no values
  std::optional<std::string> v = ini.value(path, name && *name ? name : kDefaultValueName);
  if (!v) return false;
  *out = *v;
  return true;
}

}  // namespace

RK_PLAT_API int rkGetClassesFile(char* buffer, size_t size) { return rk::copyOut(classesEnginePath(), buffer, size); }

RK_PLAT_API LSTATUS RegOpenKeyA(HKEY key, const char* subKey, HKEY* result) { return openKey(key, subKey, result); }

RK_PLAT_API LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM, HKEY* result) {
  if (options != 0) return ERROR_INVALID_PARAMETER;
  return openKey(key, subKey, result);
}

RK_PLAT_API LSTATUS RegQueryValueA(HKEY key, const char* subKey, char* data, LONG* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (LSTATUS s = subkeyPath(key, subKey, &path); s != ERROR_SUCCESS) return s;
  rk::IniText ini = loadClasses();
  if (!keyExists(ini, path)) return ERROR_FILE_NOT_FOUND;
  std::string text;
  readValue(ini, path, nullptr, &text);  // no default value reads as ""
  DWORD bytes = size && *size > 0 ? static_cast<DWORD>(*size) : 0;
  LSTATUS s = copyValue(text, reinterpret_cast<BYTE*>(data), &bytes);
  if (size) *size = static_cast<LONG>(bytes);
  return s;
}

RK_PLAT_API LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                                     DWORD* size) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!keyPath(key, &path)) return ERROR_INVALID_HANDLE;
  rk::IniText ini = loadClasses();
  std::string text;
  if (!keyExists(ini, path)) return ERROR_FILE_NOT_FOUND;  // the key went from the file
  if (!readValue(ini, path, valueName, &text)) return ERROR_FILE_NOT_FOUND;
  if (type) *type = REG_SZ;
  return copyValue(text, data, size);
}

RK_PLAT_API LSTATUS RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                                  char* className, DWORD* classSize, FILETIME* lastWrite) {
  if (!name || !nameSize || reserved || (className && !classSize)) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!keyPath(key, &path)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> names = subkeyNames(loadClasses(), path);
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  const std::string& found = names[index];
  if (*nameSize < found.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(name, found.c_str(), found.size() + 1);
  *nameSize = static_cast<DWORD>(found.size());
  if (className && *classSize > 0) className[0] = '\0';
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

RK_PLAT_API LSTATUS RegEnumKeyA(HKEY key, DWORD index, char* name, DWORD size) {
  DWORD length = size;
  return RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
}

RK_PLAT_API LSTATUS RegCloseKey(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  HANDLE h = reinterpret_cast<HANDLE>(key);
  if (!rk::handleLookup(h, rk::HandleKind::kRegKey)) return ERROR_INVALID_HANDLE;
  rk::handleRemove(h);
  return ERROR_SUCCESS;
}
