// The run-time library's settings functions (RegQueryStringValue and
// friends): texts and decimal integers by section and key, over the
// platform's settings store. Texts are cut to the caller's buffer without
// splitting a double-byte character.
//
// Beside them, the same store under the registry's rules, which the
// launcher's exports of the same names follow: a value is read only when
// it fits whole, the count of a read value includes its zero, integers are
// the value of leading digits, and names longer than the registry's key
// buffers are refused.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "../base/ini_file.h"
#include "../base/platform_internal.h"
#include "RkPlatform.h"
#include "RkRtl32.h"

namespace {

bool validName(const char* name) { return name && *name; }

// The key path "Software\Palvo\Rakfel\4.3/W\" plus the section, and the
// value name, each in a buffer of 253 bytes with its zero.
constexpr size_t kKeyPathBytes = 253;
constexpr size_t kKeyBaseBytes = 28;
constexpr size_t kIntTextBytes = 40;

bool namesFit(const char* section, const char* key) {
  return validName(section) && validName(key) && kKeyBaseBytes + std::strlen(section) < kKeyPathBytes &&
         std::strlen(key) < kKeyPathBytes;
}

// The value of the text's leading decimal digits (blanks and one sign
// before them); 0 when there are none.
int leadingDecimal(const char* text) {
  int value = 0;
  return rk::iniParseInt(text, value) ? value : 0;
}

int queryKeyString(const char* section, const char* key, const char* defaultText, char* buffer, int size) {
  if (!section || !key || !defaultText || !buffer || size < 1) return 0;
  std::string fallback = defaultText;  // the default may be the buffer itself
  buffer[0] = '\0';
  std::optional<std::string> value = namesFit(section, key) ? rk::settingsFind(section, key) : std::nullopt;
  if (!value && namesFit(section, key)) rk::settingsNoteDefault(section, key, fallback);
  if (value && value->size() < static_cast<size_t>(size)) {
    std::memcpy(buffer, value->c_str(), value->size() + 1);
    return static_cast<int>(value->size() + 1);
  }
  if (fallback.size() >= static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, fallback.c_str(), fallback.size() + 1);
  return static_cast<int>(fallback.size());
}

int setKeyString(const char* section, const char* key, const char* text) {
  if (!text || !namesFit(section, key)) return 0;
  return rk::settingsSet(section, key, text) ? 1 : 0;
}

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
    std::optional<std::string> text = rk::settingsFind(section, key);
    int value = 0;
    if (text && rk::iniParseInt(*text, value)) return value;
    if (!text) rk::settingsNoteDefault(section, key, std::to_string(defaultValue));
    return defaultValue;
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

// ---------------------------------------------------------------- the registry's rules

RK_PLAT_API int rkRegKeyQueryString(const char* section, const char* key, const char* defaultText, char* buffer,
                                    int size) {
  try {
    return queryKeyString(section, key, defaultText, buffer, size);
  } catch (...) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
}

RK_PLAT_API int rkRegKeyQueryInt(const char* section, const char* key, int defaultValue) {
  if (!section || !key) return defaultValue;
  char text[kIntTextBytes];
  std::snprintf(text, sizeof text, "%d", defaultValue);
  rkRegKeyQueryString(section, key, text, text, sizeof text);
  return leadingDecimal(text);
}

RK_PLAT_API int rkRegKeySetString(const char* section, const char* key, const char* text) {
  try {
    return setKeyString(section, key, text);
  } catch (...) {
    return 0;
  }
}

RK_PLAT_API int rkRegKeySetInt(const char* section, const char* key, int value) {
  char text[kIntTextBytes];
  std::snprintf(text, sizeof text, "%d", value);
  return rkRegKeySetString(section, key, text);
}
