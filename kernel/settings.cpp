// The kernel's access to the system's settings store: four forwarders to the
// run-time library's settings functions, and the reader of one integer field
// of a blank-separated value (window positions and the like).
#include <climits>
#include <cstdint>
#include <cstring>

#include "RkRtl32.h"
#include "RkSys32.h"

namespace {

bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The start of the n-th blank-separated field, or null when the text has no
// such field. Fields are separated by single blanks, so "1  2" has an empty
// second field. An n below 1 would step over blanks until none is left, so
// it has no field at all.
const char* fieldStart(const char* text, int n) {
  if (n < 1) return nullptr;
  const char* p = text;
  for (int i = 1; i < n; ++i) {
    const char* blank = std::strchr(p, ' ');
    if (!blank || blank[1] == '\0') return nullptr;
    p = blank + 1;
  }
  return p;
}

// Decimal value of a field: leading white space, an optional sign, digits up
// to the first other byte (none gives 0). Values beyond int are clamped.
int decimalValue(const char* p) {
  while (isWhiteSpace(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
  }
  if (negative) return static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

RK_API int sysKrnlGetProfileString(const char* section, const char* key, const char* defaultText,
                                   char* buffer, int size) {
  return RegQueryStringValue(section, key, defaultText, buffer, size);
}

RK_API int sysKrnlGetProfileInt(const char* section, const char* key, int defaultValue) {
  return RegQueryIntValue(section, key, defaultValue);
}

RK_API int sysKrnlWriteProfileString(const char* section, const char* key, const char* text) {
  return RegSetStringValue(section, key, text);
}

RK_API int sysKrnlWriteProfileInt(const char* section, const char* key, int value) {
  return RegSetIntValue(section, key, value);
}

RK_API int sysKrnlGetStringIntValue(const char* text, int n, int defaultValue) {
  if (!text || text[0] == '\0') return defaultValue;
  const char* field = fieldStart(text, n);
  return field ? decimalValue(field) : defaultValue;
}
