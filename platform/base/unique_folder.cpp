// Private folders of one run (mkdtemp): a name nobody else gets, so two runs
// of a program at once never share their work files.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "RkPlatform.h"
#include "platform_internal.h"

RK_PLAT_API int rkCreateUniqueFolder(const char* parent, const char* prefix, char* buffer, size_t size) {
  if (!parent || !*parent || !prefix || !buffer || size == 0) return 0;
  std::string native = rk::nativePath(parent);
  if (native.empty()) return 0;
  if (native.back() != '/') native.push_back('/');
  std::string name = rk::sjisToUtf8(prefix);
  if (name.find_first_of("/\\") != std::string::npos) return 0;  // a name, not a path
  std::string pattern = native + name + "XXXXXX";
  if (!mkdtemp(pattern.data())) return 0;
  std::string made = rk::enginePath(pattern);
  if (!rk::copyOut(made, buffer, size)) {
    ::rmdir(pattern.c_str());
    return 0;
  }
  return 1;
}
