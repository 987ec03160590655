// The colour file (user, virtual-line and extent colours of slots 9 to 27)
// and the plot pen colour file: values of three decimal numbers; a field
// that is missing takes the default's, one that is no number from 0 to 255
// takes the default's with a warning.
#include <string>

#include "render/colour_table.h"
#include "render/settings_values.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr const char* kUserDefaults[8] = {"191 0 0",   "0 191 0",     "191 191 0",   "0 0 191",
                                          "191 0 191", "0 191 191",   "192 192 192", "85 85 85"};
constexpr const char* kExtentDefaults[3] = {"0 255 255", "255 0 0", "255 0 255"};
constexpr const char* kPlotPenDefaults[kPlotPenCount] = {"0 0 0",     "255 0 0",  "0 0 255", "0 255 0",
                                                         "255 255 0", "128 0 255", "64 0 0", "255 0 255"};
constexpr long kMaxChannel = 255;

// One group of slots of the colour file.
struct ColourSection {
  const char* section;
  int firstSlot;
  int count;
  const char* const* defaults;
};

constexpr ColourSection kSections[] = {{"UserColor", 9, 8, kUserDefaults},
                                       {"ClineColor", 17, 8, kUserDefaults},
                                       {"ExtentColor", 25, 3, kExtentDefaults}};

std::string keyOf(int k) { return "Color" + std::to_string(k); }

// The three channels of a value; `where` names it in warnings.
void channels(const std::string& value, const char* fallback, const std::string& where, int out[3]) {
  std::vector<std::string> fields = splitFields(value);
  std::vector<std::string> defaults = splitFields(fallback);
  for (size_t k = 0; k < 3; ++k) {
    long v = 0;
    parseInt(defaults[k], &v);
    out[k] = static_cast<int>(v);
    if (k >= fields.size()) continue;
    long read = 0;
    if (parseInt(fields[k], &read) && read >= 0 && read <= kMaxChannel) {
      out[k] = static_cast<int>(read);
    } else {
      warn(where.c_str(), ("field " + std::to_string(k + 1) + " is no number from 0 to 255: \"" + fields[k] + "\"").c_str());
    }
  }
}

COLORREF asColour(const int c[3]) { return RGB(c[0], c[1], c[2]); }

}  // namespace

bool registerUserColours(HDC dc) {
  std::string file = settingsFile("ColFileName", "RAKFEL.COL");
  bool all = true;
  for (const ColourSection& s : kSections) {
    for (int k = 0; k < s.count; ++k) {
      std::string key = keyOf(k + 1);
      std::string value = profileValue(file, s.section, key.c_str(), s.defaults[k]);
      int c[3];
      channels(value, s.defaults[k], file + " [" + s.section + "] " + key, c);
      all = registerSlot(dc, s.firstSlot + k, asColour(c)) && all;
    }
  }
  return all;
}

// The plot pen colours: the defaults, then the values of penplot.col (a key
// that is missing or empty keeps its default).
void readPlotPens(int table[kPlotPenCount][3]) {
  std::string file = programFile("penplot.col");
  for (int k = 0; k < kPlotPenCount; ++k) {
    std::string key = keyOf(k + 1);
    std::string value = profileValue(file, "PenColor", key.c_str(), "");
    if (value.empty()) value = kPlotPenDefaults[k];
    channels(value, kPlotPenDefaults[k], file + " [PenColor] " + key, table[k]);
  }
}

}  // namespace rkvgdi
