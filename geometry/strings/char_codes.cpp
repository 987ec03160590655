// Character code conversion between half-width characters, full-width
// Shift-JIS (code page 932) and JIS X 0208 codes, and the symbol text
// numbers. Letters and digits are the ASCII sets whatever the platform says
// above 0x7F, so the result does not depend on the locale.
#include "RkEnti32/char_codes.h"

#include <cstddef>

namespace {

constexpr uint16_t kFullSpace = 0x8140;
constexpr uint16_t kFullComma = 0x8143;
constexpr uint16_t kFullStop = 0x8144;
constexpr uint16_t kDegreeSign = 0x818B;
constexpr unsigned char kControl = 0x1C;
constexpr unsigned char kSpanOpen = 's';
constexpr unsigned char kSpanClose = 't';
constexpr unsigned char kVoicedMark = 0xDE;
constexpr unsigned char kSemiVoicedMark = 0xDF;
constexpr int kSymbolRowBias = 3981;  // 94 * JIS row byte of row 10 + cell byte of cell 1

struct CharCode {
  unsigned char byte;
  uint16_t sjis;
};

// Full-width forms of the ASCII signs and the half-width punctuation.
constexpr CharCode kSigns[] = {
    {0x20, 0x8140}, {0x21, 0x8149}, {0x22, 0x814E}, {0x23, 0x8194}, {0x24, 0x8190}, {0x25, 0x8193},
    {0x26, 0x8195}, {0x27, 0x814C}, {0x28, 0x8169}, {0x29, 0x816A}, {0x2A, 0x8196}, {0x2B, 0x817B},
    {0x2C, 0x8143}, {0x2D, 0x817C}, {0x2E, 0x8144}, {0x2F, 0x815E}, {0x3A, 0x8146}, {0x3B, 0x8147},
    {0x3C, 0x8183}, {0x3D, 0x8181}, {0x3E, 0x8184}, {0x3F, 0x8148}, {0x40, 0x8197}, {0x5B, 0x816D},
    {0x5C, 0x818F}, {0x5D, 0x816E}, {0x5E, 0x814F}, {0x5F, 0x8151}, {0x60, 0x814D}, {0x7B, 0x816F},
    {0x7C, 0x8162}, {0x7D, 0x8170}, {0x7E, 0x8150}, {0xA1, 0x8142}, {0xA2, 0x8175}, {0xA3, 0x8176},
    {0xA4, 0x8141}, {0xA5, 0x8145}, {0xB0, 0x815B}, {0xDE, 0x814A}, {0xDF, 0x814B},
};

// Full-width katakana of the half-width katakana 0xA6..0xAF and 0xB1..0xDD.
constexpr uint16_t kKanaLow[] = {0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362};
constexpr uint16_t kKanaHigh[] = {
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356,
    0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384,
    0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393};

bool isDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool isUpper(unsigned char b) { return b >= 'A' && b <= 'Z'; }
bool isLower(unsigned char b) { return b >= 'a' && b <= 'z'; }
bool isSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isSjisTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
bool takesVoicedMark(unsigned char b) { return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }
bool takesSemiVoicedMark(unsigned char b) { return b >= 0xCA && b <= 0xCE; }

uint16_t signCode(unsigned char b) {
  for (const CharCode& c : kSigns) {
    if (c.byte == b) return c.sjis;
  }
  return 0;
}

// True for the bytes the full-width table converts (the rest become spaces).
bool isConvertible(unsigned char b) {
  return isUpper(b) || isDigit(b) || isLower(b) || signCode(b) != 0 || (b >= 0xA1 && b <= 0xDF);
}

// The full-width Shift-JIS code of a single byte (without voiced marks).
uint16_t fullWidth(unsigned char b) {
  if (isUpper(b) || isDigit(b)) return static_cast<uint16_t>(b + 0x821F);
  if (isLower(b)) return static_cast<uint16_t>(b + 0x8220);
  if (uint16_t s = signCode(b)) return s;
  if (b >= 0xA6 && b <= 0xAF) return kKanaLow[b - 0xA6];
  if (b >= 0xB1 && b <= 0xDD) return kKanaHigh[b - 0xB1];
  return kFullSpace;
}

// The code of the character at s[i]; consumes a following voiced mark that
// combines with it (i is left on the last byte used).
uint16_t convertAt(const unsigned char* s, size_t& i) {
  unsigned char b = s[i];
  uint16_t code = fullWidth(b);
  if (takesVoicedMark(b) && s[i + 1] == kVoicedMark) {
    ++i;
    return static_cast<uint16_t>(code + 1);
  }
  if (takesSemiVoicedMark(b) && s[i + 1] == kSemiVoicedMark) {
    ++i;
    return static_cast<uint16_t>(code + 2);
  }
  return code;
}

unsigned char* put(unsigned char* d, uint16_t code) {
  *d++ = static_cast<unsigned char>(code >> 8);
  *d++ = static_cast<unsigned char>(code);
  return d;
}

unsigned char* putControl(unsigned char* d, unsigned char letter) {
  *d++ = kControl;
  *d++ = letter;
  return d;
}

}  // namespace

RK_API void tvsStrCharToSjis(const char* source, char* destination) {
  if (!destination) return;
  auto* d = reinterpret_cast<unsigned char*>(destination);
  const auto* s = reinterpret_cast<const unsigned char*>(source ? source : "");
  for (size_t i = 0; s[i]; ++i) d = put(d, convertAt(s, i));
  *d = 0;
}

RK_API void sysStrCharToSjis(const char* source, char* destination) {
  if (!destination) return;
  auto* d = reinterpret_cast<unsigned char*>(destination);
  const auto* s = reinterpret_cast<const unsigned char*>(source ? source : "");
  bool spanOpen = false;
  for (size_t i = 0; s[i]; ++i) {
    if (!isConvertible(s[i]) && isSjisLead(s[i]) && isSjisTrail(s[i + 1])) {
      if (((s[i] << 8) | s[i + 1]) == kDegreeSign && spanOpen) {
        d = putControl(d, kSpanClose);
        spanOpen = false;
      }
      *d++ = s[i];
      *d++ = s[++i];
      continue;
    }
    uint16_t code = convertAt(s, i);
    if (code == kFullSpace || code == kFullComma) {
      d = put(putControl(d, kSpanOpen), code);
      d = putControl(d, kSpanClose);
    } else if (code == kFullStop) {
      d = put(putControl(d, kSpanOpen), code);
      spanOpen = true;
    } else {
      d = put(d, code);
    }
  }
  if (spanOpen) d = putControl(d, kSpanClose);
  *d = 0;
}

RK_API uint16_t tvsStrSJisToJis(uint16_t code) {
  int lead = code >> 8;
  int trail = code & 0xFF;
  int t = trail >= 0x80 ? trail - 1 : trail;
  int r = lead <= 0x9F ? 2 * (lead - 0x71) : 2 * (lead - 0xB1);
  int jis = t < 0x9E ? ((r + 1) << 8) | (t - 0x1F) : ((r + 2) << 8) | (t - 0x7D);
  return static_cast<uint16_t>(jis);
}

RK_API uint16_t tvsStrAsciiToJis(uint8_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c > 0xDF) return 0;
  if (isDigit(c) || isUpper(c) || isLower(c)) return static_cast<uint16_t>(0x2300 | c);
  // The JIS forms of the quotation mark and the apostrophe are the closing
  // quotes, not the diaeresis and acute accent the string converters write.
  if (c == '"') return 0x2149;
  if (c == '\'') return 0x2147;
  return tvsStrSJisToJis(fullWidth(c));
}

RK_API uint32_t sysStrSyTextNoToSjis(uint32_t n, char* destination) {
  if (!destination) return 0;
  if (n < 1 || n > kRkSymbolTextMax) {
    destination[0] = '\0';
    return 1;
  }
  int j1 = static_cast<int>(0xAA + (n - 1) / 94) - 0x80;
  int j2 = static_cast<int>(0xA1 + (n - 1) % 94) - 0x80;
  int trail = j1 % 2 ? j2 + 31 : j2 + 125;
  if (trail > 0x7E) ++trail;
  int half = (j1 - 33) / 2;
  int lead = half > 30 ? half + 0xC1 : half + 0x81;
  destination[0] = static_cast<char>(lead);
  destination[1] = static_cast<char>(trail);
  destination[2] = '\0';
  return 3;
}

RK_API int32_t sysStrSyTSjisToTextNo(const char* text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
  int b1 = s[0];
  int b2 = s[0] ? s[1] : 0;
  if (isSjisLead(s[0]) && isSjisTrail(s[1])) {
    uint16_t jis = static_cast<uint16_t>(tvsStrSJisToJis(static_cast<uint16_t>((s[0] << 8) | s[1])) | 0x8080);
    b1 = jis >> 8;
    b2 = jis & 0xFF;
  }
  return 94 * (b1 & 0x7F) + (b2 & 0x7F) - kSymbolRowBias;
}
