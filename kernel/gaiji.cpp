// User-defined characters: the codes of user characters 1..128 and special
// symbols 0..12 from the base index on, and the conversion of texts in
// place between form escapes (two bytes each, CR LF standing for the line
// symbol) and the characters. Walks never pass the terminating zero.
#include "gaiji.h"

#include <cstdint>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"

namespace krnl {

namespace {

constexpr int kUserCharacters = 128;
constexpr int kSpecialSymbols = 13;
constexpr int kLastEscape = 140;     // escapes 0..140 from the base index
constexpr int kLineSymbol = 132;     // the escape 0x1C 'n', also CR LF
constexpr int kTrailsPerLead = 188;
constexpr unsigned char kEscapeMark = 0x1C;
// Escapes 130..140 as 0x1C and a letter.
constexpr char kLetters[] = "udnlcstpove";

struct Area {
  int size = 0;
  int base = 0;
  int firstLead = 0;
  int leadOfBase = -1;
  int leadOfLast = -1;
};

Area& area() {
  static Area a;
  return a;
}

// Holds the screen's device context for the length of a conversion.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

int trailPosition(unsigned char trail) {
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  if (trail >= 0x80 && trail <= 0xFC) return trail - 0x80 + 63;
  return -1;
}

// The index of a two-byte code in the area, -1 for none.
int indexOfCode(unsigned char lead, unsigned char trail) {
  const Area& a = area();
  int position = trailPosition(trail);
  if (lead < a.firstLead || position < 0) return -1;
  int index = (lead - a.firstLead) * kTrailsPerLead + position;
  return index < a.size ? index : -1;
}

bool codeOfEscape(HDC dc, int k, uint8_t* out) {
  uint16_t code = GaijiConvIndexToCode(dc, area().base + k);
  if (!code) return false;
  out[0] = static_cast<uint8_t>(code >> 8);
  out[1] = static_cast<uint8_t>(code & 0xFF);
  return true;
}

// The escape number of the two bytes at p, -1 for none.
int escapeAt(const unsigned char* p) {
  unsigned char c = p[0], d = p[1];
  if (c == '\r' && d == '\n') return kLineSymbol;
  if (c == 0x84 && d >= 0x9F && d <= 0xFC) return d - 0x9F;
  if (c == 0x85 && d >= 0x40 && d <= 0x61) return d - 0x40 + 94;
  if (c == 0x85 && d == 0x63) return 128;
  if (c == 0x85 && d == 0x64) return 129;
  if (c == kEscapeMark && d != 0) {
    for (int i = 0; kLetters[i]; ++i) {
      if (kLetters[i] == static_cast<char>(d)) return 130 + i;
    }
  }
  return -1;
}

void writeEscape(int k, unsigned char* p) {
  if (k <= 93) {
    p[0] = 0x84;
    p[1] = static_cast<unsigned char>(0x9F + k);
  } else if (k <= 127) {
    p[0] = 0x85;
    p[1] = static_cast<unsigned char>(k - 94 + 0x40);
  } else if (k <= 129) {
    p[0] = 0x85;
    p[1] = static_cast<unsigned char>(k == 128 ? 0x63 : 0x64);
  } else {
    p[0] = kEscapeMark;
    p[1] = static_cast<unsigned char>(kLetters[k - 130]);
  }
}

size_t characterLength(const unsigned char* p) { return rkIsSjisLead(p[0]) && p[1] != 0 ? 2 : 1; }

}  // namespace

void sysKrnlInitGaiji() {
  Area& a = area();
  ScreenDc dc;
  a.size = GaijiGetAreaSize(dc.get());
  a.firstLead = GaijiConvIndexToCode(dc.get(), 0) >> 8;
  a.base = RegQueryIntValue("General", "GaijiIndex", 0);
  uint16_t first = GaijiConvIndexToCode(dc.get(), a.base);
  uint16_t last = GaijiConvIndexToCode(dc.get(), a.base + kLastEscape);
  a.leadOfBase = first ? first >> 8 : -1;
  a.leadOfLast = last ? last >> 8 : -1;
}

}  // namespace krnl

using namespace krnl;

RK_API int sysKrnlGetUserFontCode(int n, uint8_t* out) {
  if (!out || n < 1 || n > kUserCharacters) return 0;
  ScreenDc dc;
  return codeOfEscape(dc.get(), n, out) ? 1 : 0;
}

RK_API int sysKrnlGetGaijiFontCode(int i, uint8_t* out) {
  if (!out || i < 0 || i >= kSpecialSymbols) return 0;
  ScreenDc dc;
  return codeOfEscape(dc.get(), kUserCharacters + i, out) ? 1 : 0;
}

RK_API void sysKrnlConvFormToGaijiText(char* text) {
  if (!text) return;
  ScreenDc dc;
  unsigned char* p = reinterpret_cast<unsigned char*>(text);
  while (*p) {
    int k = escapeAt(p);
    uint8_t code[2];
    if (k >= 0 && codeOfEscape(dc.get(), k, code)) {
      p[0] = code[0];
      p[1] = code[1];
      p += 2;
      continue;
    }
    p += characterLength(p);
  }
}

RK_API void sysKrnlConvGaijiToFormText(char* text) {
  if (!text) return;
  const Area& a = area();
  unsigned char* p = reinterpret_cast<unsigned char*>(text);
  while (*p) {
    if (p[0] == '\r' && p[1] == '\n') {
      writeEscape(kLineSymbol, p);
      p += 2;
      continue;
    }
    size_t length = characterLength(p);
    if (length == 2 && (p[0] == a.leadOfBase || p[0] == a.leadOfLast)) {
      int k = indexOfCode(p[0], p[1]) - a.base;
      if (indexOfCode(p[0], p[1]) >= 0 && k >= 0 && k <= kLastEscape) writeEscape(k, p);
    }
    p += length;
  }
}
