// The process's own values: its id, its limit of open files and its
// environment, which the children started later inherit. Names and values
// are engine texts (code page 932) and are kept in UTF-8, as children and
// the terminal read them; a value that is an alias path is kept as the
// native path it stands for.
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "platform_internal.h"

namespace {

std::string toNative(const char* text) {
  std::string aliased;
  if (rk::aliasToNative(text, aliased)) return aliased;
  bool ok = true;
  std::string utf8 = rk::sjisToUtf8(text, &ok);
  return ok ? utf8 : std::string(text);
}

std::string toEngine(const char* text) {
  bool ok = true;
  std::string sjis = rk::utf8ToSjis(text, '?', &ok);
  return ok ? sjis : std::string(text);
}

bool validName(const char* name) { return name && *name && !std::strchr(name, '='); }

}  // namespace

RK_PLAT_API DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

RK_PLAT_API UINT SetHandleCount(UINT count) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  rlim_t wanted = count;
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) wanted = limit.rlim_max;
  if (limit.rlim_cur == RLIM_INFINITY || wanted <= limit.rlim_cur) {
    return limit.rlim_cur == RLIM_INFINITY ? UINT_MAX : static_cast<UINT>(limit.rlim_cur);
  }
  limit.rlim_cur = wanted;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<UINT>(limit.rlim_cur);
}

RK_PLAT_API DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size) {
  if (!validName(name)) return 0;
  const char* value = std::getenv(toNative(name).c_str());
  if (!value) return 0;
  std::string text = toEngine(value);
  DWORD length = static_cast<DWORD>(text.size());
  if (!buffer || size <= length) return length + 1;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return length;
}

RK_PLAT_API BOOL SetEnvironmentVariableA(const char* name, const char* value) {
  if (!validName(name)) return FALSE;
  std::string native = toNative(name);
  if (!value) return unsetenv(native.c_str()) == 0 ? TRUE : FALSE;
  return setenv(native.c_str(), toNative(value).c_str(), 1) == 0 ? TRUE : FALSE;
}
