// The engine's settings file dxfcv.chg: key lines and value lines, CR LF,
// every value line after a blank but RTH_PATH's. The defaults stand in the
// file while a source is analysed; the run settings replace them for the read.
#include <cstdio>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkWin.h"
#include "runner.h"

namespace {

constexpr int kDownConversionAbove = 4;  // version codes above it are converted by the engine

struct Setting {
  const char* key;
  const char* value;
};

constexpr Setting kDefaults[] = {{"ORG_VER", "-1"},        {"CNV_VER", "4"},           {"VER_DOWN", "4"},
                                 {"VAR_MEASUREMENT", "1"}, {"NEWLINE_MODE", "0"},      {"KANJI_MODE", "0"},
                                 {"LTYPE_REPAIR_ID", "1"}, {"DWGCDPG_R14", "ANSI_932"}, {"DWGCDPG_R13J", "dos932"},
                                 {"DECIMAL_NUM", "6"},     {"OEMSPEC", "1"}};
// Used for version codes of 4 and below: ORG_VER and CNV_VER are both -1 here, where a code of 6
// would write 6 and 4 instead.
constexpr Setting kUnconverted[] = {{"ORG_VER", "-1"}, {"CNV_VER", "-1"}, {"VER_DOWN", "4"}};
constexpr Setting kTextKeys[] = {{"LTYPE_REPAIR_ID", "1"}, {"DWGCDPG_R14", "ANSI_932"}, {"DWGCDPG_R13J", "dos932"},
                                 {"NEWLINE_MODE", "1"},    {"KANJI_MODE", "0"}};
constexpr Setting kFontKeys[] = {{"FILTER_POLICY", "1"}, {"ADJ_FIX_FULL_D", "1"}, {"ADJ_FIX_HALF_D", "1"},
                                 {"ADJ_EACH_FONT", "2"}, {"ACADFONT_DEF", "TXT"}};

// Each setting takes two lines, the value after one blank: ORG_VER with -1 becomes "ORG_VER", CR
// LF, " -1", CR LF. RTH_PATH cannot go through here, because its value line has no leading blank.
void put(std::string& text, const char* key, const char* value) {
  text += key;
  text += "\r\n ";
  text += value;
  text += "\r\n";
}

template <size_t N>
void put(std::string& text, const Setting (&settings)[N]) {
  for (const Setting& s : settings) put(text, s.key, s.value);
}

// The settings path's folder, its closing separator included.
std::string folderWithSeparator(const char* path) {
  std::string p(path);
  size_t cut = 0;
  // The last hit wins, so "run/a/dxfcv.chg" gives "run/a/", and a bare file name leaves cut at 0
  // and gives an empty folder.
  for (size_t i = 0; i < p.size(); ++i)
    if (rkIsPathSeparatorAt(p.c_str(), i)) cut = i + 1;
  return p.substr(0, cut);
}

int writeText(const char* path, const std::string& text) {
  if (!path) return 0;
  int32_t file = OpenFile32(path, OF_CREATE | OF_WRITE);
  if (file == HFILE_ERROR) return 0;
  uint32_t written = _lwrite32(file, text.data(), static_cast<uint32_t>(text.size()));
  // The close runs whatever the write returned, so the handle is released on both paths. The
  // result is 1 only with the full byte count and a good close.
  BOOL closed = CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  return written == text.size() && closed ? 1 : 0;
}

}  // namespace

int writeDefaultSettings(const char* settingsPath) {
  std::string text;
  put(text, kDefaults);
  return writeText(settingsPath, text);
}

int writeRunSettings(const char* settingsPath, int version, int adjustment, int mode) {
  // Tested before any text is built: folderWithSeparator makes a std::string from this path, which
  // must not be null.
  if (!settingsPath) return 0;
  std::string text;
  put(text, "CMD_ALL", "---------------");
  if (version <= kDownConversionAbove) {
    put(text, kUnconverted);
  } else {
    char code[16];
    std::snprintf(code, sizeof code, "%1d", version);
    put(text, "VER_DOWN", "4");
    put(text, "VER_CNV", "1");
    put(text, "ORG_VER", code);
    put(text, "CNV_VER", "4");
  }
  put(text, kTextKeys);
  // Mode 0 alone gets the font keys; the other modes get the block below instead. Mode 1 writes
  // OEMSPEC 1, mode 101 adds SPACE_COMBINE, and mode -1 writes OEMSPEC -1.
  if (mode == 0) put(text, kFontKeys);
  text += "RTH_PATH\r\n" + folderWithSeparator(settingsPath) + "RTH/\r\n";
  put(text, "ADJUST_TEXTLEN", adjustment > 0 ? "1" : "0");
  put(text, "DECIMAL_NUM", "10");
  if (mode != 0) {
    put(text, "BLKCNV_GENERAL", "2");
    put(text, "OEMSPEC", mode < 0 ? "-1" : "1");
    if (mode > 100) put(text, "SPACE_COMBINE", "1");
  }
  return writeText(settingsPath, text);
}
