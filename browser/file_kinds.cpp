// Classification of a file name into a file kind by its extension. The
// extension is the text from the last "." to the end, unless a separator
// follows that point (then the point belongs to a folder name). The path is
// read in place, so a path of any length is classified without a copy.
#include <cstring>

#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkWin.h"

namespace {

// Extensions in the order they are compared; entry i gives kind i + 1.
constexpr const char* kKindExtensions[] = {".PIW", ".SYW", ".PI3", ".SY3", ".PR3", ".SH3", ".VU2",
                                           ".SY2", ".PR2", ".SH2", ".DXF", ".TVG", ".SYD"};

// True when a path separator stands anywhere behind position `from`.
bool separatorFollows(const char* path, size_t from) {
  for (size_t i = from + 1; path[i] != '\0'; ++i) {
    if ((path[i] == '\\' || path[i] == '/') && rkIsPathSeparatorAt(path, i)) return true;
  }
  return false;
}

FileKind kindOfExtension(const char* extension) {
  FileKind kind = 1;
  for (const char* known : kKindExtensions) {
    if (lstrcmpiA(extension, known) == 0) return kind;
    ++kind;
  }
  return kFileKindDxf;  // every other extension
}

}  // namespace

RK_API FileKind sysFilebCheckFileExt(const char* path) {
  if (!path) return kFileKindNone;
  const char* dot = std::strrchr(path, '.');
  if (!dot || separatorFollows(path, static_cast<size_t>(dot - path))) return kFileKindNone;
  return kindOfExtension(dot);
}
