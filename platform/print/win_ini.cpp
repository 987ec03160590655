// The Windows profile: win.ini of the configuration folder through the
// private profile calls, the printers its "devices" section lists, and
// each printer's settings in its own section, read and written field by
// field. An unusable field makes the printer's settings unreadable.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "print_internal.h"

namespace rk::print {

namespace {

constexpr DWORD kValueBytes = 400;

// A missing key and a key with an empty value both come back as an empty string, which
// readSettings takes as "not set". Longer values are cut to 399 characters plus the terminating
// zero.
std::string profileValue(const char* section, const char* key) {
  char buffer[kValueBytes] = "";
  GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, kWinIni);
  return buffer;
}

bool isSplit(char c) { return c == ',' || c == ' ' || c == '\t'; }

// The n-th field (0-based) of a value split at "," or blanks; empty fields
// between two separators are skipped, as the engine splits them.
std::string field(const std::string& value, int n) {
  size_t at = 0;
  for (int i = 0;; ++i) {
    while (at < value.size() && isSplit(value[at])) ++at;
    size_t end = at;
    while (end < value.size() && !isSplit(value[end])) ++end;
    // Separators were skipped just before, so an empty span here means the text has run out. For
    // "a, b", n = 1 gives "b" and n = 2 ends here with an empty string.
    if (at == end) return {};
    if (i == n) return value.substr(at, end - at);
    at = end;
  }
}

// A decimal number of millimetres with at most one place, as tenths; false
// for anything else.
bool parseTenths(const std::string& text, int* out) {
  if (text.empty() || text.size() > 8) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The negated comparison also rejects NaN, which strtod accepts as text. The end check refuses
  // trailing text such as "210mm", and the upper limit keeps the result at 100000 tenths or less.
  if (*end != '\0' || !(v >= 0.0) || v > 10000.0) return false;
  *out = static_cast<int>(std::lround(v * 10.0));
  return true;
}

bool parseInt(const std::string& text, int low, int high, int* out) {
  // Six characters at most keep strtol far from overflow, so the range check below sees the true
  // value. Both bounds are inclusive.
  if (text.empty() || text.size() > 6) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

// Table names are tried before the size form, so a name containing an "x" is never split. The size
// goes into locals first, so a failed parse leaves the settings untouched.
bool parsePaper(const std::string& text, PrinterSettings* s) {
  for (const Paper& p : paperList()) {
    if (strcasecmp(p.name, text.c_str()) == 0) {
      s->paperCode = p.code;
      s->widthTenths = p.widthTenths;
      s->lengthTenths = p.lengthTenths;
      return true;
    }
  }
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0, l = 0;
  if (!parseTenths(text.substr(0, x), &w) || !parseTenths(text.substr(x + 1), &l) || w < 10 || l < 10) return false;
  s->paperCode = DMPAPER_USER;
  // "297x210" gives w = 2970 and l = 2100, stored as width 2100 and length 2970.
  s->widthTenths = std::min(w, l);  // upright: the orientation turns it
  s->lengthTenths = std::max(w, l);
  return true;
}

bool parseOrientation(const std::string& text, short* out) {
  if (strcasecmp(text.c_str(), "portrait") == 0 || text == "1") {
    *out = DMORIENT_PORTRAIT;
    return true;
  }
  if (strcasecmp(text.c_str(), "landscape") == 0 || text == "2") {
    *out = DMORIENT_LANDSCAPE;
    return true;
  }
  return false;
}

// Writes the form parseTenths reads back: 2100 becomes "210" and 2159 becomes "215.9".
std::string tenthsText(int tenths) {
  std::string s = std::to_string(tenths / 10);
  if (tenths % 10) s += "." + std::to_string(tenths % 10);
  return s;
}

std::string paperText(const PrinterSettings& s) {
  if (const Paper* p = paperByCode(s.paperCode)) return p->name;
  return tenthsText(s.widthTenths) + "x" + tenthsText(s.lengthTenths);
}

}  // namespace

std::optional<PrinterEntry> findPrinter(const char* name) {
  if (!name || !*name) return std::nullopt;
  char value[kValueBytes] = "";
  // This default tells an absent printer from one listed with an empty value; the latter still
  // yields an entry, with both fields empty.
  const char* missing = "\x01";
  GetPrivateProfileStringA("devices", name, missing, value, sizeof value, kWinIni);
  if (std::strcmp(value, missing) == 0) return std::nullopt;
  return PrinterEntry{name, field(value, 0), field(value, 1)};
}

bool validSettings(const PrinterSettings& s) {
  if (s.dpi < kMinDpi || s.dpi > kMaxDpi) return false;
  if (s.widthTenths < 10 || s.lengthTenths < 10 || s.marginTenths < 0) return false;
  if (s.orientation != DMORIENT_PORTRAIT && s.orientation != DMORIENT_LANDSCAPE) return false;
  if (s.paperCode != DMPAPER_USER && !paperByCode(s.paperCode)) return false;
  // Values that are each in range can still clash, such as margins wider than the paper; only the
  // geometry shows that.
  return pageGeometry(s).has_value();
}

// A value that is not set leaves the field as PrinterSettings initialises it. The closing
// validSettings call checks the combination, since each parser sees just its own field.
std::optional<PrinterSettings> readSettings(const std::string& name) {
  PrinterSettings s;
  const char* section = name.c_str();
  std::string v = profileValue(section, "paper");
  if (!v.empty() && !parsePaper(v, &s)) return std::nullopt;
  v = profileValue(section, "orientation");
  if (!v.empty() && !parseOrientation(v, &s.orientation)) return std::nullopt;
  v = profileValue(section, "dpi");
  if (!v.empty() && !parseInt(v, kMinDpi, kMaxDpi, &s.dpi)) return std::nullopt;
  v = profileValue(section, "margin");
  if (!v.empty() && !parseTenths(v, &s.marginTenths)) return std::nullopt;
  v = profileValue(section, "truetype");
  int trueType = 1;
  if (!v.empty() && !parseInt(v, 0, 1, &trueType)) return std::nullopt;
  s.trueType = trueType != 0;
  if (!validSettings(s)) return std::nullopt;
  return s;
}

// The chain stops at the first failed write, and keys written before it keep their new values. The
// settings are not validated here, so callers need validSettings first.
bool writeSettings(const std::string& name, const PrinterSettings& s) {
  const char* section = name.c_str();
  return WritePrivateProfileStringA(section, "paper", paperText(s).c_str(), kWinIni) &&
         WritePrivateProfileStringA(section, "orientation",
                                    s.orientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait", kWinIni) &&
         WritePrivateProfileStringA(section, "dpi", std::to_string(s.dpi).c_str(), kWinIni) &&
         WritePrivateProfileStringA(section, "margin", tenthsText(s.marginTenths).c_str(), kWinIni) &&
         WritePrivateProfileStringA(section, "truetype", s.trueType ? "1" : "0", kWinIni);
}

// For 210 x 297 mm upright at 600 dpi with a 5 mm margin, the paper is 4961 x 7016 pixels, the
// offset 118, and the printable area 4725 x 6780 pixels or 200 x 287 mm.
std::optional<PageGeometry> pageGeometry(const PrinterSettings& s) {
  double w = s.widthTenths / 10.0, h = s.lengthTenths / 10.0, m = s.marginTenths / 10.0;
  if (s.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
  auto pixels = [&](double mm) { return static_cast<int>(std::lround(mm * s.dpi / 25.4)); };
  PageGeometry g{};
  g.paperWidthMm = w;
  g.paperHeightMm = h;
  g.paperWidth = pixels(w);
  g.paperHeight = pixels(h);
  g.offsetX = g.offsetY = pixels(m);
  // Subtracting the rounded offsets, rather than converting the printable millimetres, makes both
  // margins and the area add up exactly to the paper's pixels.
  g.width = g.paperWidth - 2 * g.offsetX;
  g.height = g.paperHeight - 2 * g.offsetY;
  g.widthMm = static_cast<int>(std::lround(w - 2 * m));
  g.heightMm = static_cast<int>(std::lround(h - 2 * m));
  // Margins that use up the page leave zero or negative sizes, which are refused here in pixels as
  // well as in whole millimetres.
  if (g.width < 1 || g.height < 1 || g.widthMm < 1 || g.heightMm < 1) return std::nullopt;
  if (g.paperWidth > 32767 || g.paperHeight > 32767) return std::nullopt;
  return g;
}

}  // namespace rk::print

// Goes to the same file as readSettings and writeSettings, so a program asking for a printer's
// section sees the stored settings.
RK_PLAT_API DWORD GetProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                    DWORD size) {
  return GetPrivateProfileStringA(section, key, defaultText, buffer, size, rk::print::kWinIni);
}

RK_PLAT_API UINT GetProfileIntA(const char* section, const char* key, int defaultValue) {
  return GetPrivateProfileIntA(section, key, defaultValue, rk::print::kWinIni);
}

RK_PLAT_API BOOL WriteProfileStringA(const char* section, const char* key, const char* value) {
  return WritePrivateProfileStringA(section, key, value, rk::print::kWinIni);
}
