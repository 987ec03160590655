// The font table: font names to the one-byte indexes texts store, read from
// rakfel.fnt of the default-file folder (section "FontTable", each key a
// font name, its value "index type"). Owns the process-wide entries; a name
// the table lacks is appended to the file and the table read again. The
// drawings keep only the indexes, so the names stay for later runs: where
// the table may not be written (the program folder is only read) they go
// to a copy of it in the settings home, which later runs read instead.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/stroke_fonts.h"
#include "RkMsgId.h"
#include "RkRtl32.h"
#include "RkPlatform.h"
#include "RkConsole.h"
#include "RkRunFiles.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "render/font_table.h"
#include "render/vgdi_context.h"

namespace rkfont {
namespace {

constexpr const char* kSection = "FontTable";
constexpr const char* kTableFile = "rakfel.fnt";
constexpr const char* kSettingsSection = "System Generation";
constexpr const char* kSettingsKey = "FntFileName";
constexpr const char* kNoEntry = "NO_ENTRY";
constexpr const char* kCopySection = "Copy";  // of the settings home's table: the table it stands for
constexpr const char* kCopyKey = "Of";
constexpr uint16_t kExclamation = 0x30;
constexpr DWORD kFirstKeysSize = 4096;
constexpr DWORD kValueSize = 10;
constexpr int kHighestIndex = 254;

struct TableState {
  bool loaded = false;
  std::string path;    // the table file in use
  std::string origin;  // the table file the settings name
  bool takesNames = false;
  std::vector<FontTableEntry> entries;
};
TableState& state() {
  static TableState s;
  return s;
}

bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void writeDefaultTable(const std::string& path) {
  WritePrivateProfileStringA(kSection, "TVORNWIN.TSF", "0 0", path.c_str());
  WritePrivateProfileStringA(kSection, rkSjis("ＭＳ 明朝"), "1 1", path.c_str());
  WritePrivateProfileStringA(kSection, rkSjis("ＭＳ ゴシック"), "2 1", path.c_str());
}

// The table file the settings name: their choice, else (with a message
// when the chosen file is missing) rakfel.fnt of the default-file folder.
std::string namedTable() {
  char path[MAX_PATH] = {};
  std::string folder = defaultFileFolder();
  if (folder.empty() || !sysKrnlMakeFullPathName(folder.c_str(), kTableFile, path, sizeof path)) return {};
  std::string defaultPath = path;
  char chosen[MAX_PATH] = {};
  sysKrnlGetProfileString(kSettingsSection, kSettingsKey, defaultPath.c_str(), chosen, sizeof chosen);
  if (chosen[0] && fileExists(chosen)) return chosen;
  if (chosen[0] && defaultPath != chosen)
    sysMsgIdBoxGetAnswer(kMsgFontTableMissing, kMsgCaptionWarning, kExclamation);
  return defaultPath;
}

// The settings home's rakfel.fnt: where the names go that a table which may
// not be written (one of the program folder, a read-only one) cannot take.
// It names the table it stands for, and stands for that one only.
std::string homeTable() {
  char settings[MAX_PATH] = {};
  char folder[MAX_PATH] = {};
  if (!rkGetSettingsFile(settings, sizeof settings) || !ExtractPathName(settings, folder, sizeof folder)) return {};
  char path[MAX_PATH] = {};
  return sysKrnlMakeFullPathName(folder, kTableFile, path, sizeof path) ? std::string(path) : std::string();
}

std::string originOf(const std::string& home) {
  char origin[MAX_PATH] = {};
  GetPrivateProfileStringA(kCopySection, kCopyKey, "", origin, sizeof origin, home.c_str());
  return origin;
}

// True when names may be added to the file: it is no file of the program
// folder (only ever read) and it, or its folder, may be written.
bool mayTakeNames(const std::string& path) {
  char program[MAX_PATH] = {};
  char folder[MAX_PATH] = {};
  if (!rkGetProgramFolder(program, sizeof program) || !ExtractPathName(path.c_str(), folder, sizeof folder)) return false;
  if (rkSamePath(folder, program)) return false;
  char problem[256] = "";
  rkFileWriteProblem(path.c_str(), problem, sizeof problem);
  return problem[0] == 0;
}

// The table file in use: the named one, or the settings home's copy of it
// once names went there; a missing table starts as the three default
// entries, in the named file where it may take names, else in the run
// folder until the first name is added.
std::string chooseTablePath(bool* takesNames) {
  TableState& s = state();
  s.origin = namedTable();
  if (s.origin.empty()) return {};
  std::string home = homeTable();
  if (!home.empty() && fileExists(home) && rkSamePath(originOf(home).c_str(), s.origin.c_str())) {
    *takesNames = true;
    return home;
  }
  *takesNames = mayTakeNames(s.origin);
  if (fileExists(s.origin)) return s.origin;
  if (*takesNames) {
    writeDefaultTable(s.origin);
    if (fileExists(s.origin)) return s.origin;
  }
  char run[MAX_PATH] = {};
  if (!rkGetRunFolder(run, sizeof run)) return {};
  std::string fresh = std::string(run) + "/" + kTableFile;
  writeDefaultTable(fresh);
  *takesNames = false;
  return fileExists(fresh) ? fresh : std::string();
}

// Moves the table in use to the settings home's copy, which names take.
bool moveToHome() {
  TableState& s = state();
  std::string home = homeTable();
  if (home.empty()) return false;
  char folder[MAX_PATH] = {};
  if (!ExtractPathName(home.c_str(), folder, sizeof folder) || !rkMakeFolders(folder)) return false;
  if (!CopyFileA(s.path.c_str(), home.c_str(), FALSE)) return false;
  SetFileAttributesA(home.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only original still takes names here
  if (!WritePrivateProfileStringA(kCopySection, kCopyKey, s.origin.c_str(), home.c_str())) return false;
  s.path = home;
  s.takesNames = true;
  return true;
}

// Every key of the section: the buffer grows until the list fits whole.
std::vector<std::string> readKeys(const std::string& path) {
  std::vector<std::string> keys;
  for (DWORD size = kFirstKeysSize;; size *= 2) {
    std::vector<char> buffer(size, 0);
    DWORD n = GetPrivateProfileStringA(kSection, nullptr, kNoEntry, buffer.data(), size, path.c_str());
    if (n + 2 >= size && size < (1u << 26)) continue;
    if (std::strcmp(buffer.data(), kNoEntry) == 0) return keys;
    for (DWORD i = 0; i < n && buffer[i];) {
      keys.emplace_back(&buffer[i]);
      i += static_cast<DWORD>(keys.back().size()) + 1;
    }
    return keys;
  }
}

// One key's entry; false (with a warning) for a value outside the table's range.
bool readEntry(const std::string& path, const std::string& key, FontTableEntry* out) {
  char value[kValueSize + 1] = {};
  GetPrivateProfileStringA(kSection, key.c_str(), "0 0", value, kValueSize, path.c_str());
  int index = 0, type = 0;
  std::sscanf(value, "%d %d", &index, &type);
  std::string where = path + " [" + kSection + "] " + key;
  if (index < 0 || index > kHighestIndex || (type != kRkFontStroke && type != kRkFontWindows)) {
    rkvgdi::warn(where.c_str(), ("an index from 0 to 254 and a type 0 or 1 are needed: \"" + std::string(value) +
                                 "\"; the entry is skipped").c_str());
    return false;
  }
  if (key.size() >= sizeof out->name) {
    rkvgdi::warn(where.c_str(), "the name is longer than 259 bytes; the entry is skipped");
    return false;
  }
  out->index = static_cast<uint8_t>(index);
  out->type = static_cast<uint8_t>(type);
  std::memcpy(out->name, key.c_str(), key.size() + 1);
  std::string base = baseNameOf(out->name);
  std::memcpy(out->base, base.c_str(), base.size() + 1);
  return true;
}

void readTable() {
  TableState& s = state();
  s.entries.clear();
  for (const std::string& key : readKeys(s.path)) {
    FontTableEntry e{};
    if (readEntry(s.path, key, &e)) s.entries.push_back(e);
  }
}

const FontTableEntry* entryNamed(const char* name) {
  for (const FontTableEntry& e : state().entries)
    if (lstrcmpiA(e.name, name) == 0) return &e;
  return nullptr;
}

// The smallest index no entry uses; 255 when all of 0 to 254 are taken.
int freeIndex() {
  std::vector<bool> used(kHighestIndex + 1, false);
  for (const FontTableEntry& e : state().entries) used[e.index] = true;
  for (int i = 0; i <= kHighestIndex; ++i)
    if (!used[i]) return i;
  return kRkNoFont;
}

int appendName(const char* name) {
  int index = freeIndex();
  if (index == kRkNoFont) return kRkNoFont;
  char value[16];
  std::snprintf(value, sizeof value, "%d %d", index, std::strchr(name, '.') ? kRkFontStroke : kRkFontWindows);
  if (!state().takesNames && !moveToHome()) return kRkNoFont;
  if (!WritePrivateProfileStringA(kSection, name, value, state().path.c_str())) return kRkNoFont;
  readTable();
  const FontTableEntry* e = entryNamed(name);
  return e ? e->index : kRkNoFont;
}

int lookup(const char* name, bool append) {
  if (!name || !name[0] || std::strlen(name) >= MAX_PATH) return kRkNoFont;
  try {
    if (!ensureFontTable()) return kRkNoFont;
    if (const FontTableEntry* e = entryNamed(name)) return e->index;
    return append ? appendName(name) : kRkNoFont;
  } catch (...) {
    return kRkNoFont;
  }
}

}  // namespace

std::string defaultFileFolder() {
  char folder[MAX_PATH] = {};
  if (!sysKrnlGetDefFilePathName(folder, sizeof folder)) return {};
  return folder;
}

std::string baseNameOf(const char* fileName) {
  char base[MAX_PATH] = {};
  if (!ExtractFileBaseName(fileName, base, sizeof base)) return {};
  return base;
}

bool ensureFontTable() {
  TableState& s = state();
  if (s.loaded) return true;
  s.path = chooseTablePath(&s.takesNames);
  if (s.path.empty()) return false;
  readTable();
  s.loaded = true;
  return true;
}

void freeFontTable() {
  TableState& s = state();
  s.entries.clear();
  s.entries.shrink_to_fit();
  s.path.clear();
  s.origin.clear();
  s.takesNames = false;
  s.loaded = false;
}

const std::vector<FontTableEntry>& fontTable() { return state().entries; }

const FontTableEntry* fontEntryOf(uint8_t index) {
  for (const FontTableEntry& e : state().entries)
    if (e.index == index) return &e;
  return nullptr;
}

}  // namespace rkfont

RK_API int sysFontGetIndex(const char* name) { return rkfont::lookup(name, true); }

RK_API int sysFontGetOnlyIndex(const char* name) { return rkfont::lookup(name, false); }

namespace rkfont {

// The entry sysFontGetType describes: the index's own, else the first of
// the table; null when there is none.
const FontTableEntry* typedEntry(uint8_t font, bool* found) {
  if (!ensureFontTable()) return nullptr;
  const FontTableEntry* e = fontEntryOf(font);
  *found = e != nullptr;
  if (!e && !fontTable().empty()) e = &fontTable().front();
  return e;
}

int fontTypeOf(uint8_t font, uint8_t* type) {
  *type = kRkFontStroke;
  try {
    bool found = false;
    const FontTableEntry* e = typedEntry(font, &found);
    if (!e) return 0;
    *type = e->type;
    return found ? e->index : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace rkfont

RK_API int sysFontGetType(uint8_t font, char* name, uint8_t* type) {
  if (!name || !type) return kRkNoFont;
  name[0] = '\0';
  *type = kRkFontStroke;
  try {
    bool found = false;
    const rkfont::FontTableEntry* e = rkfont::typedEntry(font, &found);
    if (!e) return 0;
    // Both names are shorter than MAX_PATH: they go whole.
    const char* shown = e->type == kRkFontWindows && found ? e->name : e->base;
    std::memcpy(name, shown, std::strlen(shown) + 1);
    *type = e->type;
    return found ? e->index : 0;
  } catch (...) {
    return 0;
  }
}
