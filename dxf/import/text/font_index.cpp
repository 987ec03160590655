// The font of a STYLE's font file as the DXF import maps it: a TrueType file
// to its face name (the Japanese faces by a table, a vertical "@" kept), a
// shape file to its own name; both looked up in the renderer's font table.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RkDXF32/font_index.h"
#include "RkDXF32/import_steps.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "../import_internal.h"

namespace {

struct FaceName {
  const char* file;
  const char* face;
};

}  // namespace

RK_API int dxfFontIndexOfFile(const char* fontFile) {
  static const FaceName kFaces[] = {{"MS Mincho.ttf", "ＭＳ 明朝"},
                                    {"MS PMincho.ttf", "ＭＳ Ｐ明朝"},
                                    {"MS Gothic.ttf", "ＭＳ ゴシック"},
                                    {"MS PGothic.ttf", "ＭＳ Ｐゴシック"}};
  const char* dot = std::strchr(fontFile, '.');
  if (dot && rk::dxfimport::equalsNoCase(dot, ".ttf")) {
    bool vertical = fontFile[0] == '@';
    const char* file = vertical ? fontFile + 1 : fontFile;
    std::string face;
    for (const FaceName& f : kFaces)
      if (rk::dxfimport::equalsNoCase(file, f.file)) face = rkSjis(f.face);
    if (face.empty()) face.assign(file, std::strchr(file, '.') ? std::strchr(file, '.') - file : std::strlen(file));
    if (vertical) face = "@" + face;
    int index = sysFontGetIndex(face.c_str());
    if (index != kRkNoFont) return index;
    return sysFontGetIndex(face[0] == '@' ? rkSjis("@ＭＳ ゴシック") : rkSjis("ＭＳ ゴシック"));
  }
  if (!dot || rk::dxfimport::equalsNoCase(dot, ".shx")) return sysFontGetIndex(fontFile);
  return kRkNoFont;
}
