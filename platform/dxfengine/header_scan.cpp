// Header scanning and the version codes of $ACADVER.
#include "header_scan.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "RkDxfEngine.h"
#include "group_reader.h"
#include "number_text.h"

namespace rk::dxf {

namespace {

// Finds the drawing version and code page near the start of a DXF and maps version text to codes.
// The scan pulls groups from a GroupReader through three states: outside a section, expecting its
// name, and inside HEADER. It ends at the first section's end, or at once when that section is not
// HEADER. The two version functions work on the text alone.
constexpr size_t kVersionTextMax = 11;  // what the import keeps of $ACADVER

// Where the scan stands between groups.
enum class ScanState { kOutside, kSectionName, kHeader };

}  // namespace

ScanResult scanHeader(std::string_view bytes, HeaderInfo& info, std::string& error) {
  GroupReader reader(bytes);
  return scanHeader(reader, info, error);
}

ScanResult scanHeader(GroupReader& reader, HeaderInfo& info, std::string& error) {
  info = HeaderInfo();
  Group g;
  ScanState state = ScanState::kOutside;
  std::string variable;
  bool first = true;
  for (;;) {
    int r = reader.next(g);
    // The flag is still set only when the very first group fails, which separates a non-DXF from a
    // damaged one.
    if (r < 0) {
      error = reader.error();
      return first ? ScanResult::kNotDxf : ScanResult::kMalformed;
    }
    // The 0 "EOF" pair arrives as a group of its own, so a 0 here means the bytes ran out first.
    if (r == 0) return ScanResult::kCut;
    first = false;
    std::string_view value = trimBlanks(g.value);
    if (g.code == 0 && value == "EOF") return ScanResult::kDone;
    switch (state) {
      case ScanState::kOutside:
        if (g.code == 0 && value == "SECTION") state = ScanState::kSectionName;
        break;
      case ScanState::kSectionName:
        if (g.code != 2 || value != "HEADER") return ScanResult::kDone;
        state = ScanState::kHeader;
        break;
      case ScanState::kHeader:
        if (g.code == 0) return ScanResult::kDone;
        // A variable's value is the group right after its name.
        if (variable == "$ACADVER") info.acadver.assign(value);
        if (variable == "$DWGCODEPAGE" && g.code == 3) info.codepage.assign(value);
        // Only a code 9 sets the name; any other group clears it, so a second value after $ACADVER
        // cannot overwrite the first.
        variable.assign(g.code == 9 ? value : std::string_view());
        break;
    }
  }
}

bool versionHasObjects(std::string_view acadver) {
  // One byte more than is copied, so the zeroed buffer stays terminated for strcasecmp.
  char text[kVersionTextMax + 1] = {};
  std::memcpy(text, acadver.data(), std::min(acadver.size(), kVersionTextMax));
  return strcasecmp(text, "AC1012") >= 0;
}

}  // namespace rk::dxf

RK_PLAT_API int32_t dxfEngineVersionCode(const char* acadver) {
  if (!acadver || strncasecmp(acadver, "AC", 2) != 0) return kDxfVersionR10;
  int number = 0;
  size_t digits = 0;
  // Stopping at six digits keeps the number small yet still exposes a text that is too long:
  // "AC10151" counts five and falls back to R10.
  for (const char* p = acadver + 2; *p >= '0' && *p <= '9' && digits < 6; ++p, ++digits) number = number * 10 + (*p - '0');
  if (digits != 4) return kDxfVersionR10;
  struct Step {
    int from;
    int32_t code;
  };
  // Descending order matters, as the first step not above the number wins: 1016 passes 1018 and
  // yields the code of 1015.
  static constexpr Step kSteps[] = {{1033, kDxfVersionLater}, {1032, kDxfVersion2018}, {1027, kDxfVersion2013},
                                    {1024, kDxfVersion2010},  {1021, kDxfVersion2007}, {1018, kDxfVersion2004},
                                    {1015, kDxfVersion2000},  {1014, kDxfVersionR14},  {1012, kDxfVersionR13},
                                    {1009, kDxfVersionR12}};
  for (const Step& s : kSteps)
    if (number >= s.from) return s.code;
  return kDxfVersionR10;
}
