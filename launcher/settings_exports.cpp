// The five functions the launcher program exports: texts and decimal
// integers by section and key in the settings store the engine's profile
// calls use, under the registry's rules (what Windows keeps under the
// launcher's key of HKEY_CURRENT_USER), and the class registered for a
// file extension.
//
// The run-time library exports four of the same names with a contract of
// its own; the program gives its copies a version of their own
// (Rakfel.map), so the engine libraries inside the program keep calling
// the run-time library's.
#include <string>

#include "RkLauncher.h"
#include "RkRtl32.h"
#include "RkWinReg.h"

RK_PLAT_API int RegQueryStringValue(const char* section, const char* key, const char* defaultText, char* buffer,
                                    int size) {
  return rkRegKeyQueryString(section, key, defaultText, buffer, size);
}

RK_PLAT_API int RegQueryIntValue(const char* section, const char* key, int defaultValue) {
  return rkRegKeyQueryInt(section, key, defaultValue);
}

RK_PLAT_API int RegSetStringValue(const char* section, const char* key, const char* text) {
  return rkRegKeySetString(section, key, text);
}

RK_PLAT_API int RegSetIntValue(const char* section, const char* key, int value) {
  return rkRegKeySetInt(section, key, value);
}

RK_API int RegQueryOleServerClassName(const char* extension, char* buffer, int size) {
  if (!extension || !buffer || size < 1) return 0;
  buffer[0] = '\0';
  HKEY key = nullptr;
  std::string name = std::string(".") + extension;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
  DWORD bytes = static_cast<DWORD>(size);
  LSTATUS s = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(key);
  if (s != ERROR_SUCCESS) {
    buffer[0] = '\0';  // absent, or longer than the buffer: nothing cut
    return 0;
  }
  return static_cast<int>(bytes);
}
