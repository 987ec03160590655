// Locating and reading the values of the colour, plot pen and line-type
// files through the kernel's paths and settings and the platform's private
// profile files.
#include "render/settings_values.h"

#include <cstdlib>

#include "RkSys32.h"
#include "RkTypes.h"
#include "RkWin.h"

namespace rkvgdi {

namespace {

constexpr const char* kSystemSection = "System Generation";

// Falls back to the bare name when the path cannot be built, so callers get a name without a
// folder instead of an empty or partial path.
std::string inFolder(const char* folder, const char* name) {
  char path[kRkPathSize] = {};
  if (!sysKrnlMakeFullPathName(folder, name, path, sizeof path)) return name;
  return path;
}

}  // namespace

std::string settingsFile(const char* key, const char* name) {
  char folder[kRkPathSize] = {};
  sysKrnlGetDefFilePathName(folder, sizeof folder);
  std::string fallback = inFolder(folder, name);
  char path[kRkPathSize] = {};
  sysKrnlGetProfileString(kSystemSection, key, fallback.c_str(), path, sizeof path);
  // A setting that is present but blank also yields the fallback, so the result is empty only if
  // the fallback is.
  return path[0] ? path : fallback;
}

std::string programFile(const char* name) {
  char folder[kRkPathSize] = {};
  sysKrnlGetModulePathName(folder, sizeof folder);
  return inFolder(folder, name);
}

std::string profileValue(const std::string& file, const char* section, const char* key, const char* fallback) {
  char buffer[kValueBufferSize] = {};
  GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file.c_str());
  return buffer;
}

std::vector<std::string> splitFields(const std::string& value) {
  std::vector<std::string> fields;
  size_t start = 0;
  // The <= lets one more pass run after a closing blank, which yields an empty last field. "1  2 "
  // gives "1", "", "2", "", and the last is dropped below; an empty value ends with no fields.
  while (start <= value.size()) {
    size_t blank = value.find(' ', start);
    if (blank == std::string::npos) blank = value.size();
    fields.push_back(value.substr(start, blank - start));
    start = blank + 1;
  }
  if (!fields.empty() && fields.back().empty()) fields.pop_back();  // a closing blank ends the value
  return fields;
}

bool parseInt(const std::string& field, long* out) {
  size_t i = field[0] == '+' || field[0] == '-' ? 1 : 0;
  // Refuses an empty field and a lone sign. Nine characters, sign included, keep the value at most
  // 999999999, which fits a 32-bit long; *out stays untouched on failure.
  if (field.size() <= i || field.size() > 9) return false;
  for (size_t k = i; k < field.size(); ++k) {
    if (field[k] < '0' || field[k] > '9') return false;
  }
  *out = std::strtol(field.c_str(), nullptr, 10);
  return true;
}

}  // namespace rkvgdi
