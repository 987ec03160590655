// Registering the default stroke-font file of a folder and answering ids,
// paths and names of the registered fonts. Each entry keeps the folder it
// was found in, so a later registration never changes what an earlier id
// names: its path, name and glyphs always come from the same file.
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"
#include "font_state.h"

namespace tvfont {
namespace {

// The name after the last separator or after a drive prefix such as "X:".
std::string fileNameOf(const char* found) {
  std::string name = found;
  size_t start = 0;
  if (name.size() >= 2 && name[1] == ':') start = 2;
  for (size_t i = start; i < name.size(); ++i)
    if (rkIsPathSeparatorAt(name.c_str(), i)) start = i + 1;
  return name.substr(start);
}

bool hasFontExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot != std::string::npos && lstrcmpiA(name.c_str() + dot, ".tsf") == 0;
}

bool isDrivePrefix(const std::string& folder) {
  return folder.size() == 2 && folder[1] == ':' &&
         ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
}

}  // namespace

State& state() {
  static State s;
  return s;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (name.empty()) return folder;
  bool endsInSeparator = !folder.empty() && rkIsPathSeparatorAt(folder.c_str(), folder.size() - 1);
  if (folder.empty() || endsInSeparator || isDrivePrefix(folder)) return folder + name;
  return folder + "\\" + name;
}

FontEntry* entryOf(int id) {
  for (FontEntry& e : state().entries)
    if (e.id == id) return &e;
  return nullptr;
}

int registerFolder(const char* folder) {
  if (!folder || !*folder) return 0;
  std::string pattern = std::string(folder) + "\\" + kFontFileName;
  if (pattern.size() >= kPatternSize) return 0;  // the pattern's buffer holds no more
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int added = 0;
  do {
    std::string name = fileNameOf(found.cFileName);
    if (!hasFontExtension(name)) continue;
    state().entries.push_back(FontEntry{added++, folder, name, 0, nullptr});
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return added;
}

int fontIdOf(const char* path) {
  if (!path) return 0;
  for (const FontEntry& e : state().entries)
    if (lstrcmpiA(joinPath(e.folder, e.name).c_str(), path) == 0) return e.id;
  return 0;
}

int fontPathOf(int id, char* buffer) {
  const FontEntry* e = entryOf(id);
  if (!e || !buffer) return 0;
  rkSjisCopy(buffer, kTvFontPathSize, joinPath(e->folder, e->name).c_str());
  return 1;
}

int fontNameOf(int id, char* buffer) {
  const FontEntry* e = entryOf(id);
  if (!e || !buffer) return 0;
  std::string base = fileNameOf(joinPath(e->folder, e->name).c_str());
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  rkSjisCopy(buffer, kTvFontPathSize, base.c_str());
  CharLowerA(buffer);
  return 1;
}

}  // namespace tvfont
