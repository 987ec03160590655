// The names the export gives layers and line types: every byte a DXF name
// may not hold replaced by "_" (the characters no version of the format
// allows in a name, control bytes, and bytes that are no code page 932
// character), double-byte characters kept whole, and names kept apart that
// a DXF reader would take for one (DXF compares names without regard to
// the case of ASCII letters).
#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "RkPlatform.h"
#include "export_internal.h"

namespace rk::dxfexport {

namespace {

// The full-width characters an R13 layer name cannot keep (code page 932).
constexpr uint16_t kReplacedWide[] = {0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A,
                                      0x8181, 0x8160, 0x8162, 0x8151, 0x814F, 0x818F, 0x8197, 0x8165, 0x8175,
                                      0x816F, 0x8176, 0x8170, 0x8147, 0x817B, 0x8146, 0x8196, 0x8141, 0x8183,
                                      0x8142, 0x8184, 0x815E, 0x817C, 0x8145, 0x8148};
constexpr const char* kNeverInAName = "<>/\\\":;?*|,=`";

bool replacedWide(uint8_t lead, uint8_t trail) {
  uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
  for (uint16_t c : kReplacedWide)
    if (c == code) return true;
  return false;
}

bool trailByte(uint8_t c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// A single byte a name may hold: printable ASCII but the never-allowed
// characters, and the half-width katakana.
bool nameByte(uint8_t c) {
  if (c >= 0x20 && c < 0x7F) return std::strchr(kNeverInAName, c) == nullptr;
  return c >= 0xA1 && c <= 0xDF;
}

// The length of `name` cut to at most `max` bytes on a character boundary.
size_t cutLength(const char* name, size_t max) {
  size_t n = 0;
  while (name[n]) {
    size_t step = leadByte(static_cast<uint8_t>(name[n])) && name[n + 1] ? 2 : 1;
    if (n + step > max) break;
    n += step;
  }
  return n;
}

}  // namespace

void cleanName(char* out, size_t size, const char* name, bool wideRule) {
  size_t o = 0;
  for (size_t i = 0; name[i] && o + 1 < size;) {
    uint8_t c = static_cast<uint8_t>(name[i]);
    if (leadByte(c) && trailByte(static_cast<uint8_t>(name[i + 1]))) {
      if (o + 2 >= size) break;
      bool replaced = wideRule && replacedWide(c, static_cast<uint8_t>(name[i + 1]));
      out[o++] = replaced ? '_' : name[i];
      out[o++] = replaced ? '_' : name[i + 1];
      i += 2;
      continue;
    }
    out[o++] = nameByte(c) ? name[i] : '_';  // a lead byte without its trail too
    i++;
  }
  out[o] = 0;
}

bool sameName(const char* a, const char* b) {
  for (size_t i = 0;; i++) {
    uint8_t x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
    if (std::toupper(x) != std::toupper(y)) return false;
    if (!x) return true;
    if (leadByte(x) && a[i + 1]) {  // the trail byte is compared as it is
      if (a[i + 1] != b[i + 1]) return false;
      i++;
    }
  }
}

void keepApart(char* name, size_t size, const std::function<bool(const char*)>& taken) {
  if (!taken(name)) return;
  std::string base(name);
  for (int n = 2;; n++) {
    std::string suffix = "_" + std::to_string(n);
    size_t keep = cutLength(base.c_str(), size - 1 - suffix.size());
    std::string candidate = base.substr(0, keep) + suffix;
    if (!taken(candidate.c_str())) {
      std::memcpy(name, candidate.c_str(), candidate.size() + 1);
      return;
    }
  }
}

}  // namespace rk::dxfexport
