// The run-time library's settings functions (RegQueryStringValue and
// friends): texts and decimal integers by section and key, over the
// platform's settings store. Texts are cut to the caller's buffer without
// splitting a double-byte character.
#include <string>

#include "../base/ini_file.h"
#include "../base/platform_internal.h"
#include "RkPlatform.h"
#include "RkRtl32.h"

namespace {

bool validName(const char* name) { return name && *name; }

}  // namespace

RK_PLAT_API int RegQueryStringValue(const char* section, const char* key, const char* defaultText, char* buffer,
                                    int size) {
  if (!buffer || size <= 0) return 0;
  try {
    std::string fallback = defaultText ? defaultText : "";
    std::string text = validName(section) && validName(key) ? rk::settingsGet(section, key, fallback) : fallback;
    return static_cast<int>(rkSjisCopy(buffer, static_cast<size_t>(size), text.c_str()));
  } catch (...) {
    buffer[0] = '\0';
    return 0;
  }
}

// The stored decimal text, or the default when the key is missing or its
// text holds no number.
RK_PLAT_API int RegQueryIntValue(const char* section, const char* key, int defaultValue) {
  if (!validName(section) || !validName(key)) return defaultValue;
  try {
    std::string text = rk::settingsGet(section, key, "");
    int value = 0;
    return rk::iniParseInt(text, value) ? value : defaultValue;
  } catch (...) {
    return defaultValue;
  }
}

RK_PLAT_API int RegSetStringValue(const char* section, const char* key, const char* text) {
  if (!validName(section) || !validName(key)) return 0;
  try {
    return rk::settingsSet(section, key, text ? text : "") ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

RK_PLAT_API int RegSetIntValue(const char* section, const char* key, int value) {
  if (!validName(section) || !validName(key)) return 0;
  try {
    return rk::settingsSet(section, key, std::to_string(value)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
