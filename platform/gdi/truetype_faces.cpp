// Installed TrueType faces: the FreeType library and its cache of opened
// faces, the alias table of the engine's two Japanese face names, the
// fontconfig match of every other name (the nearest installed face standing
// in for one that is not installed, said once on standard error), the fonts
// made lately, fonts added by tests, and the family listing of
// EnumFontFamiliesA.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "RkConsole.h"
#include "RkPlatform.h"
#include "truetype.h"

namespace rk::gdi {

namespace {

constexpr int kMaxFaceBytes = LF_FACESIZE - 1;  // a listed name and its zero fit LOGFONT's field
constexpr long kMaxPixelSize = 32767;           // the device coordinate range
constexpr int kDefaultCellHeight = 16;          // lfHeight 0
constexpr int kBoldDivisor = 24;                // emboldening: the em size over this

// The engine's default Japanese faces and the installed faces that stand for them.
struct Alias {
  const char* face;    // UTF-8 as the engine names it
  const char* family;  // fontconfig family
};
constexpr Alias kAliases[] = {
    {"ＭＳ 明朝", "Noto Serif CJK JP"},
    {"ＭＳ ゴシック", "Noto Sans CJK JP"},
};

struct FaceKey {
  std::string file;
  int index;
  bool operator<(const FaceKey& o) const { return file != o.file ? file < o.file : index < o.index; }
};

struct Match;

struct MadeKey {
  LONG height, width, escapement, weight;
  BYTE italic, underline, strikeOut;
  std::array<char, LF_FACESIZE> face;  // zeros after the name
  bool operator<(const MadeKey& o) const {
    return std::tie(height, width, escapement, weight, italic, underline, strikeOut, face) <
           std::tie(o.height, o.width, o.escapement, o.weight, o.italic, o.underline, o.strikeOut, o.face);
  }
};

struct Faces {
  FT_Library library = nullptr;
  bool tried = false;
  std::map<FaceKey, FT_Face> open;  // kept to the end of the process
  std::map<std::string, std::shared_ptr<Match>> matches;  // by family and style; null: no such face
  // Fonts made lately, by what of their LOGFONT they depend on (null: none
  // can be made): a drawing makes the same few fonts for every text.
  std::map<MadeKey, std::shared_ptr<const TrueTypeFont>> made;
  std::set<std::string> said;       // families whose stand-in (or its lack) was said
  bool hidden = false;              // tests: fontconfig asked without any font
};

Faces& faces() {
  static Faces* f = new Faces;  // lives as long as the process
  return *f;
}

// fontconfig's configuration with the installed fonts and those tests add,
// given back at exit.
class Config {
 public:
  Config() : config_(FcInitLoadConfigAndFonts()) {}
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;
  ~Config() {
    if (config_) FcConfigDestroy(config_);
  }
  FcConfig* get() const { return config_; }

 private:
  FcConfig* config_;
};

FcConfig* config() {
  static Config c;
  if (faces().hidden) {
    static FcConfig* empty = FcConfigCreate();  // no font in it, kept to the end of the process
    return empty;
  }
  return c.get();
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

FT_Face faceAt(const std::string& file, int index) {
  Faces& f = faces();
  auto found = f.open.find({file, index});
  if (found != f.open.end()) return found->second;
  FT_Library library = freeType();
  FT_Face face = nullptr;
  if (!library || FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  f.open[{file, index}] = face;
  return face;
}

// What fontconfig matched for a family: the file and face, whether it is
// bold and italic itself, and, when it is another family standing in for
// one that is not installed, that family's name.
struct Match {
  std::string file;
  int index = 0;
  bool bold = false;
  bool italic = false;
  std::string standIn;  // empty: the family asked for
};

// The nearest installed face to a family, weight and slant; the engine's
// texts are Japanese, so among faces of other families one that covers
// Japanese comes first. False when fontconfig finds no face at all.
bool fontconfigMatch(const std::string& family, int weight, bool italic, Match* out) {
  FcConfig* c = config();
  if (!c) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : FW_NORMAL));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(c, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(c, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  bool same = false;
  FcChar8* name = nullptr;
  std::string first;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (i == 0) first = reinterpret_cast<const char*>(name);
    if (equalsIgnoringCase(family, reinterpret_cast<const char*>(name))) same = true;
  }
  FcChar8* file = nullptr;
  int index = 0, matchedWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (found) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    *out = {reinterpret_cast<const char*>(file), index, matchedWeight >= FC_WEIGHT_DEMIBOLD, slant != FC_SLANT_ROMAN,
            same ? std::string() : (first.empty() ? std::string(reinterpret_cast<const char*>(file)) : first)};
  }
  FcPatternDestroy(match);
  return found;
}

// Says once per process and family which face stands in for one that is
// not installed, or that none does, as a warning line of the program.
void sayStandIn(const std::string& family, const Match* m) {
  if (m && m->standIn.empty()) return;
  if (!faces().said.insert(family).second) return;
  std::string face = "TrueType face \"" + family + "\" is not installed";
  rkConsoleWarn((face + (m ? "; \"" + m->standIn + "\" stands in for it" : " and no face stands in for it")).c_str());
}

// fontconfig's answers are kept: fonts are made for every run of text.
bool matchFamily(const std::string& family, int weight, bool italic, Match* out) {
  std::string key = family + '\n' + std::to_string(weight) + (italic ? "i" : "r");
  auto& cache = faces().matches;
  auto found = cache.find(key);
  if (found == cache.end()) {
    auto m = std::make_shared<Match>();
    found = cache.emplace(key, fontconfigMatch(family, weight, italic, m.get()) ? m : nullptr).first;
  }
  sayStandIn(family, found->second.get());
  if (!found->second) return false;
  *out = *found->second;
  return true;
}

long scaled(long units, double scale) { return std::lround(units * scale); }

// The face's ascent and descent in font units: the Windows metrics of its
// OS/2 table when it has one, else the horizontal header's.
void verticalUnits(FT_Face face, long* ascent, long* descent) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent;
    *descent = os2->usWinDescent;
    return;
  }
  *ascent = face->ascender;
  *descent = -face->descender;
  if (*ascent + *descent <= 0) {
    *ascent = face->units_per_EM;
    *descent = 0;
  }
}

// The em size in pixels that a LOGFONT height asks for: negative, the
// character height; positive, the cell height; 0, a 16-pixel cell.
double emPixels(FT_Face face, LONG height) {
  if (height < 0) return -static_cast<double>(height);
  long ascent = 0, descent = 0;
  verticalUnits(face, &ascent, &descent);
  double cell = height == 0 ? kDefaultCellHeight : height;
  return cell * face->units_per_EM / static_cast<double>(ascent + descent);
}

int averageWidthUnits(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
  FT_UInt x = FT_Get_Char_Index(face, 'x');
  if (x && FT_Load_Glyph(face, x, FT_LOAD_NO_SCALE) == 0) return static_cast<int>(face->glyph->advance.x);
  return face->units_per_EM / 2;
}

void fillMetrics(TrueTypeFont& t, const LOGFONTA& log) {
  FT_Face face = t.face;
  double sy = t.sizeY / 64.0 / face->units_per_EM;
  double sx = t.sizeX / 64.0 / face->units_per_EM;
  long ascent = 0, descent = 0;
  verticalUnits(face, &ascent, &descent);
  TEXTMETRICA& tm = t.metrics;
  tm.tmAscent = scaled(ascent, sy);
  tm.tmDescent = scaled(descent, sy);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - std::lround(t.sizeY / 64.0));
  tm.tmAveCharWidth = std::max<LONG>(1, scaled(averageWidthUnits(face), sx));
  tm.tmMaxCharWidth = std::max<LONG>(tm.tmAveCharWidth, scaled(face->max_advance_width, sx));
  tm.tmWeight = log.lfWeight != 0 ? log.lfWeight : FW_NORMAL;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFC;
  tm.tmDefaultChar = 0x81;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = log.lfItalic;
  tm.tmUnderlined = log.lfUnderline;
  tm.tmStruckOut = log.lfStrikeOut;
  tm.tmPitchAndFamily = 0x01 | 0x02 | TMPF_TRUETYPE;  // variable pitch, vector, TrueType
  tm.tmCharSet = SHIFTJIS_CHARSET;
  t.underlinePosition = std::max(1L, scaled(-face->underline_position, sy));
  t.underlineThickness = std::max(1L, scaled(face->underline_thickness, sy));
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  long strike = os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : ascent / 3;
  t.strikeoutPosition = scaled(strike, sy);
}

}  // namespace

FT_Library freeType() {
  Faces& f = faces();
  if (!f.tried) {
    f.tried = true;
    if (FT_Init_FreeType(&f.library) != 0) f.library = nullptr;
  }
  return f.library;
}

std::string familyFor(const char* face) {
  if (!face) return {};
  for (const Alias& a : kAliases) {
    if (lstrcmpiA(face, rkSjis(a.face)) == 0) return a.family;
  }
  bool ok = true;
  std::string utf8 = rk::sjisToUtf8(face, &ok);
  return ok ? utf8 : std::string();
}

namespace {

constexpr size_t kMostMadeFonts = 256;  // beyond this the fonts made are forgotten

// What of a LOGFONT the font made from it depends on.
MadeKey madeKey(const LOGFONTA& log) {
  MadeKey k{log.lfHeight, log.lfWidth, log.lfEscapement, log.lfWeight, log.lfItalic, log.lfUnderline,
            log.lfStrikeOut, {}};
  std::memcpy(k.face.data(), log.lfFaceName, strnlen(log.lfFaceName, LF_FACESIZE));
  return k;
}

std::shared_ptr<const TrueTypeFont> makeTrueType(const LOGFONTA& log) {
  std::string family = familyFor(log.lfFaceName);
  Match m;
  if (family.empty() || !matchFamily(family, log.lfWeight, log.lfItalic != 0, &m)) return nullptr;
  FT_Face face = faceAt(m.file, m.index);
  if (!face) return nullptr;
  auto t = std::make_shared<TrueTypeFont>();
  t->face = face;
  double em = emPixels(face, log.lfHeight);
  if (em > kMaxPixelSize) return nullptr;
  t->sizeY = std::max<FT_F26Dot6>(1, std::lround(em * 64));
  t->sizeX = t->sizeY;
  if (log.lfWidth != 0) {
    double average = averageWidthUnits(face) * em / face->units_per_EM;
    if (average > 0) t->sizeX = std::max<FT_F26Dot6>(1, std::lround(em * std::labs(log.lfWidth) / average * 64));
  }
  t->escapement = log.lfEscapement / 10.0 * M_PI / 180.0;
  t->obliqued = log.lfItalic != 0 && !m.italic;
  if (log.lfWeight >= FW_BOLD - 100 && !m.bold) t->emboldening = std::max<FT_Pos>(1, t->sizeY / kBoldDivisor);
  if (FT_Set_Char_Size(face, t->sizeX, t->sizeY, 72, 72) != 0) return nullptr;
  fillMetrics(*t, log);
  return t;
}

}  // namespace

std::shared_ptr<const TrueTypeFont> openTrueType(const LOGFONTA& log) {
  if (log.lfOutPrecision != OUT_TT_PRECIS && log.lfOutPrecision != OUT_TT_ONLY_PRECIS) return nullptr;
  if (std::labs(log.lfHeight) > kMaxPixelSize || std::labs(log.lfWidth) > kMaxPixelSize) return nullptr;
  auto& made = faces().made;
  MadeKey key = madeKey(log);
  // A stand-in was said (once for its family) when the font was first made.
  if (auto it = made.find(key); it != made.end()) return it->second;
  if (made.size() >= kMostMadeFonts) made.clear();
  return made[key] = makeTrueType(log);
}

std::vector<std::string> installedFamilies() {
  std::vector<std::string> listed;
  for (const Alias& a : kAliases) listed.push_back(rkSjis(a.face));
  std::set<std::string> sorted;
  if (FcConfig* c = config()) {
    FcPattern* pattern = FcPatternBuild(nullptr, FC_SCALABLE, FcTypeBool, FcTrue, FC_OUTLINE, FcTypeBool, FcTrue,
                                        static_cast<char*>(nullptr));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(c, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcChar8* name = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch) continue;
      bool ok = true;
      std::string sjis = rk::utf8ToSjis(reinterpret_cast<const char*>(name), '?', &ok);
      if (ok && !sjis.empty() && sjis.size() <= static_cast<size_t>(kMaxFaceBytes)) sorted.insert(sjis);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  for (const std::string& name : sorted) {
    bool seen = std::any_of(listed.begin(), listed.end(),
                            [&](const std::string& l) { return lstrcmpiA(l.c_str(), name.c_str()) == 0; });
    if (!seen) listed.push_back(name);
  }
  return listed;
}

}  // namespace rk::gdi

using namespace rk::gdi;

namespace rk::wintest {

RK_PLAT_API_CPP bool addFontFile(const std::string& nativePath) {
  FcConfig* c = config();
  if (!c || FcConfigAppFontAddFile(c, reinterpret_cast<const FcChar8*>(nativePath.c_str())) != FcTrue) return false;
  faces().matches.clear();
  faces().made.clear();
  return true;
}

RK_PLAT_API_CPP void hideInstalledFonts(bool hidden) {
  faces().hidden = hidden;
  faces().matches.clear();
  faces().made.clear();
}

}  // namespace rk::wintest

RK_PLAT_API int EnumFontFamiliesA(HDC dc, const char* family, FONTENUMPROCA proc, LPARAM data) {
  if (!dcOf(dc) || !proc) return 0;
  int answer = 1;
  for (const std::string& name : installedFamilies()) {
    if (family && lstrcmpiA(family, name.c_str()) != 0) continue;
    LOGFONTA log{};
    log.lfWeight = FW_NORMAL;
    log.lfCharSet = SHIFTJIS_CHARSET;
    log.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lstrcpynA(log.lfFaceName, name.c_str(), LF_FACESIZE);
    TEXTMETRICA tm{};
    answer = proc(&log, &tm, TRUETYPE_FONTTYPE, data);
    if (answer == 0) break;
  }
  return answer;
}
