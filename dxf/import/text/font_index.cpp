// The font table as the DXF import asks it: font names to the one-byte
// indexes texts store, kept in rakfel.fnt of the default-file folder
// (section "FontTable", value "index type"), a missing name appended;
// and the mapping of a STYLE's font file to a face or stroke-font name.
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

constexpr const char* kSection = "FontTable";
constexpr const char* kTableFile = "rakfel.fnt";
constexpr int kNoFont = 255;
constexpr int kLastFreeIndex = 253;
constexpr DWORD kKeysSize = 4096;

struct FontEntry {
  std::string name;
  int index;
  int type;
};

std::string tablePath() {
  char folder[MAX_PATH] = {}, path[MAX_PATH + 16] = {};
  if (!sysKrnlGetDefFilePathName(folder, sizeof folder)) return {};
  if (!sysKrnlMakeFullPathName(folder, kTableFile, path, sizeof path)) return {};
  return path;
}

void writeDefaults(const std::string& path) {
  WritePrivateProfileStringA(kSection, "TVORNWIN.TSF", "0 0", path.c_str());
  WritePrivateProfileStringA(kSection, rkSjis("ＭＳ 明朝"), "1 1", path.c_str());
  WritePrivateProfileStringA(kSection, rkSjis("ＭＳ ゴシック"), "2 1", path.c_str());
}

std::vector<FontEntry> readTable(const std::string& path) {
  std::vector<FontEntry> table;
  if (OpenFile32(path.c_str(), 0x4000) == -1) writeDefaults(path);
  std::vector<char> keys(kKeysSize, 0);
  DWORD n = GetPrivateProfileStringA(kSection, nullptr, "", keys.data(), kKeysSize, path.c_str());
  for (DWORD i = 0; i < n && keys[i];) {
    std::string key(&keys[i]);
    char value[16] = {};
    GetPrivateProfileStringA(kSection, key.c_str(), "0 0", value, sizeof value, path.c_str());
    int index = 0, type = 0;
    std::sscanf(value, "%d %d", &index, &type);
    table.push_back({key, index, type});
    i += static_cast<DWORD>(key.size()) + 1;
  }
  return table;
}

int lookup(const char* name, bool append) {
  if (!name || !name[0]) return kNoFont;
  std::string path = tablePath();
  if (path.empty()) return kNoFont;
  std::vector<FontEntry> table = readTable(path);
  for (const FontEntry& e : table)
    if (rk::dxfimport::equalsNoCase(e.name.c_str(), name)) return e.index;
  if (!append) return kNoFont;
  int index = 0;
  for (bool used = true; used && index <= kLastFreeIndex;) {
    used = false;
    for (const FontEntry& e : table) used = used || e.index == index;
    if (used) index++;
  }
  if (index > kLastFreeIndex) index = kLastFreeIndex + 1;
  char value[16];
  std::snprintf(value, sizeof value, "%d %d", index, std::strchr(name, '.') ? 0 : 1);
  if (!WritePrivateProfileStringA(kSection, name, value, path.c_str())) return kNoFont;
  return index;
}

struct FaceName {
  const char* file;
  const char* face;
};

}  // namespace

// The index of a font name (case ignored); a name the table lacks is added.
RK_API int sysFontGetIndex(const char* name) { return lookup(name, true); }
// The index of a font name the table holds; 255 when it does not.
RK_API int sysFontGetOnlyIndex(const char* name) { return lookup(name, false); }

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
    if (index != kNoFont) return index;
    return sysFontGetIndex(face[0] == '@' ? rkSjis("@ＭＳ ゴシック") : rkSjis("ＭＳ ゴシック"));
  }
  if (!dot || rk::dxfimport::equalsNoCase(dot, ".shx")) return sysFontGetIndex(fontFile);
  return kNoFont;
}
