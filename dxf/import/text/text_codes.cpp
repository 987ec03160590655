// The DXF text conversion's byte work: the filter of unshowable bytes (also
// those a DXF writes in caret form), the percent codes of TEXT, the
// backslash codes and braces of MTEXT (with the result bounded), the oblique
// angle as a slant and block names as symbol names. Every pass works in
// fixed buffers over at most 254 input bytes.
#include <cctype>
#include <cstring>

#include "RkDXF32/import_steps.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "../import_internal.h"

namespace {

constexpr size_t kWork = 256;

bool isLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A DXF value writes a control byte as "^" and the byte + 64 ("^J" a line
// feed, "^Z" 0x1A) and a caret of the text as "^ ": whether `next`, the
// byte after a "^", makes such a pair. Any other caret is the text's own
// (older writers leave it bare).
bool caretPair(char next) { return next == ' ' || (next >= 0x40 && next <= 0x5F); }

// The result buffer of one conversion: bytes past its room are dropped
// whole (a double-byte character or control pair never half written).
struct Out {
  char bytes[kDxfMtextResultMax + 8] = {};
  size_t n = 0;
  size_t room = kWork;
  bool add(const char* p, size_t k) {
    if (n + k > room) return false;
    std::memcpy(bytes + n, p, k);
    n += k;
    return true;
  }
  bool byte(char c) { return add(&c, 1); }
  bool pair(char letter) {
    char p[2] = {0x1C, letter};
    return add(p, 2);
  }
  bool dbcs(uint16_t code) {
    char p[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return add(p, 2);
  }
};

struct Decoration {
  int s = 0;  // 0 none, 9 overline, 10 underline, 19 both
  int f = 0;
};

void underline(Decoration& d, Out& o) {
  switch (d.s) {
    case 0: o.pair('o'); d.s = 10; break;
    case 9: d.f = 9; o.pair('o'); d.s = 19; break;
    case 10: o.pair('e'); d.s = 0; break;
    case 19: if (d.f == 9) o.pair('p'); d.s = 9; break;
  }
}

void overline(Decoration& d, Out& o) {
  switch (d.s) {
    case 0: o.pair('p'); d.s = 9; break;
    case 10: d.f = 10; o.pair('p'); d.s = 19; break;
    case 9: o.pair('e'); d.s = 0; break;
    case 19: if (d.f == 10) o.pair('o'); d.s = 10; break;
  }
}

const uint16_t kFullWidthPunct[] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B,
    0x8143, 0x817C, 0x8144, 0x815E};  // 32..47

uint16_t fullWidthOf(int n) {
  if (n >= 32 && n <= 47) return kFullWidthPunct[n - 32];
  if (n >= '0' && n <= '9') return static_cast<uint16_t>(0x824F + (n - '0'));
  if (n >= 'A' && n <= 'Z') return static_cast<uint16_t>(0x8260 + (n - 'A'));
  if (n >= 'a' && n <= 'z') return static_cast<uint16_t>(0x8281 + (n - 'a'));
  switch (n) {
    case 58: return 0x8146; case 59: return 0x8147; case 60: return 0x8183; case 61: return 0x8181;
    case 62: return 0x8184; case 63: return 0x8148; case 64: return 0x8197; case 91: return 0x816D;
    case 92: return 0x818F; case 93: return 0x816E; case 94: return 0x814F; case 95: return 0x8151;
    case 96: return 0x8165; case 123: return 0x816F; case 124: return 0x8162; case 125: return 0x8170;
    case 126: return 0x8150; case 127: return 0x818B; case 128: return 0x817D; case 129: return 0x83D3;
    default: return 0;
  }
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Most texts are plain: printable ASCII without a caret or a percent sign.
// Every pass below leaves such bytes as they stand (the caret pairs, the
// filter and the percent codes copy each to its own place), so a plain
// run is passed over without the per-byte work. The length of the plain
// run that `text` starts with.
struct PlainBytes {
  bool of[256] = {};
  constexpr PlainBytes() {
    for (int b = 0x20; b <= 0x7E; ++b) of[b] = b != '^' && b != '%';
  }
};
constexpr PlainBytes kPlain;
size_t plainRun(const char* text) {
  size_t n = 0;
  while (kPlain.of[static_cast<uint8_t>(text[n])]) ++n;
  return n;
}

void cutTo254(char* text) {
  size_t n = std::strlen(text);
  if (n <= kDxfTextMax) return;
  text[rkSjisCutLength(text, n, kDxfTextMax)] = 0;
}

}  // namespace

void rk::dxfimport::readCaretPairs(char* text, bool replace) {
  size_t o = plainRun(text);
  for (size_t i = o; text[i];) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (isLead(b) && text[i + 1]) {  // its trail byte may be 0x5E
      text[o++] = text[i++];
      text[o++] = text[i++];
    } else if (b == '^' && caretPair(text[i + 1])) {
      // The caret of the text, or a control byte, which no text shows.
      if (text[i + 1] == ' ') text[o++] = '^';
      else if (replace) text[o++] = '+';
      i += 2;
    } else {
      text[o++] = text[i++];
    }
  }
  text[o] = 0;
}

RK_API uint16_t dxfFilterText(char* text, DxfCvPrm* prm) {
  if (!text) return 0;
  bool replace = dxfCommentHasEt(prm) == 1;
  rk::dxfimport::readCaretPairs(text, replace);
  cutTo254(text);
  if (size_t n = plainRun(text); !text[n]) return static_cast<uint16_t>(n);  // every byte stays
  char work[kWork + 1] = {};
  std::strncpy(work, text, kWork);
  size_t o = 0;
  for (size_t i = 0; work[i];) {
    uint8_t b = static_cast<uint8_t>(work[i]);
    uint8_t t = static_cast<uint8_t>(work[i + 1]);
    // Printable ASCII first: the library call is left for the rest.
    if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF) || std::isalnum(b)) {
      text[o++] = work[i++];
    } else if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) && t) {
      if (b != 0x85 && ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC))) {
        text[o++] = work[i];
        text[o++] = work[i + 1];
      } else if (replace) {
        text[o++] = '+';
        text[o++] = '+';
      }
      i += 2;
    } else {
      if (replace) text[o++] = '+';
      i++;
    }
  }
  text[o] = 0;
  return static_cast<uint16_t>(o);
}

RK_API double dxfObliqueToSlant(double a) {
  if (a >= -45 && a <= 45) return 90 - a;
  if (a >= 315) return 90 - (a - 360);
  if (a <= -315) return 90 - (a + 360);
  if (a > 45 && a < 270) return 45;
  if (a >= 270 && a < 315) return 135;
  if (a > -270 && a < -45) return 135;
  return 45;
}

RK_API void dxfSymbolNameFromBlock(char* name) {
  char out[9] = {};
  size_t n = 0;
  if (name[0] == '*' && name[1] != 'R') {
    for (const char* p = name + 1; *p && n < 8; p++) out[n++] = *p;
  } else {
    out[n++] = 'S';
    for (const char* p = name; *p && n < 8; p++) out[n++] = *p;
  }
  for (size_t i = 0; i < n; i++)
    if (!std::isalnum(static_cast<unsigned char>(out[i]))) out[i] = 'X';
  out[n] = 0;
  std::strcpy(name, out);
}

RK_API int dxfPercentNumberCode(const char* p, char* out) {
  out[0] = 0;
  if (p[0] != '%' || p[1] != '%') return 0;
  if (digit(p[2]) && digit(p[3])) {
    int n = (p[2] - '0') * 10 + (p[3] - '0');
    if (n >= 32) {
      uint16_t c = fullWidthOf(n);
      out[0] = static_cast<char>(c >> 8);
      out[1] = static_cast<char>(c & 0xFF);
      out[2] = 0;
      return 4;
    }
    if (digit(p[4])) {
      int m = n * 10 + (p[4] - '0');
      if (m >= 32 && m <= 129) {
        uint16_t c = fullWidthOf(m);
        out[0] = static_cast<char>(c >> 8);
        out[1] = static_cast<char>(c & 0xFF);
        out[2] = 0;
        return 5;
      }
    }
  }
  return 0;
}

RK_API int dxfPercentCodeLength(const char* p) {
  size_t left = strnlen(p, 5);
  if (left < 4) return static_cast<int>(left);
  if (isLead(static_cast<uint8_t>(p[2]))) return 4;
  if (digit(p[2])) {
    int k = 0;
    while (k < 3 && digit(p[2 + k])) k++;
    return k >= 3 ? 5 : 2 + k;
  }
  return 3;
}

// One percent code at p into the result; the bytes consumed.
static size_t percentCode(const char* p, Out& o, Decoration& d, uint16_t* singles, uint16_t* doubles) {
  char c = p[2];
  switch (c) {
    case 'u': case 'U': underline(d, o); return 3;
    case 'o': case 'O': overline(d, o); return 3;
    case 'd': case 'D': o.dbcs(0x818B); ++*doubles; return 3;
    case 'p': case 'P': o.dbcs(0x817D); ++*doubles; return 3;
    case 'c': case 'C': o.dbcs(0x83D3); ++*doubles; return 3;
    case '%': o.dbcs(0x8193); ++*doubles; return 3;
    default: break;
  }
  char ch[3];
  int k = dxfPercentNumberCode(p, ch);
  if (k) {
    o.add(ch, 2);
    ++*doubles;
    return static_cast<size_t>(k);
  }
  if (dxfCommentHasEt(dxfContext()->prm) == 1) {
    o.byte('+');
    ++*singles;
  }
  int len = dxfPercentCodeLength(p);
  return len > 0 ? static_cast<size_t>(len) : 1;
}

// The byte a caret pair of an MTEXT stands for: its line feed breaks the
// line, its carriage return is nothing, its tab a blank, and any other
// control byte is shown as the filter shows one.
static void caretByte(char next, Out& o, uint16_t* singles) {
  switch (next) {
    case 'J': o.pair('n'); return;
    case 'M': return;
    case ' ': o.byte('^'); break;
    case 'I': o.byte(' '); break;
    default:
      if (dxfCommentHasEt(dxfContext()->prm) != 1) return;
      o.byte('+');
      break;
  }
  ++*singles;
}

// Copies one ordinary character, counting it.
static size_t plainChar(const char* p, Out& o, uint16_t* singles, uint16_t* doubles) {
  uint8_t b = static_cast<uint8_t>(p[0]);
  if (b == 0xF0 && p[1]) {
    o.dbcs(0x8140);
    ++*doubles;
    return 2;
  }
  if (isLead(b) && p[1]) {
    o.add(p, 2);
    ++*doubles;
    return 2;
  }
  o.byte(p[0]);
  ++*singles;
  return 1;
}

RK_API void dxfConvertPercentCodes(char* text, uint16_t* singleCount, uint16_t* doubleCount) {
  *singleCount = *doubleCount = 0;
  if (!text) return;
  // A plain text within the kept length is one character per byte, as it stands.
  if (size_t n = plainRun(text); !text[n] && n <= kDxfTextMax) {
    *singleCount = static_cast<uint16_t>(n);
    return;
  }
  char in[kDxfMtextResultMax + 1];
  rk::dxfimport::copyCut(in, kDxfTextMax + 1, text);
  Out o;
  o.room = kWork;
  Decoration d;
  for (size_t i = 0; in[i];) {
    auto b = static_cast<uint8_t>(in[i]);
    if (b < 0x80 && b != '%') {  // most bytes: one character that stands as it is
      o.byte(in[i++]);
      ++*singleCount;
    } else if (in[i] == '%' && in[i + 1] == '%' && in[i + 2]) {
      i += percentCode(in + i, o, d, singleCount, doubleCount);
    } else {
      i += plainChar(in + i, o, singleCount, doubleCount);
    }
  }
  o.bytes[o.n] = 0;
  std::memcpy(text, o.bytes, o.n + 1);
}

static void convertMtextCodes(char** text, uint16_t* singleCount, uint16_t* doubleCount, bool carets) {
  *singleCount = *doubleCount = 0;
  if (!text || !*text) return;
  char in[kDxfTextMax + 1];
  rk::dxfimport::copyCut(in, sizeof in, *text);
  Out o;
  o.room = kDxfMtextResultMax;
  Decoration d;
  bool stacking = false;
  for (size_t i = 0; in[i];) {
    char c = in[i];
    uint8_t b = static_cast<uint8_t>(c);
    if (c == '\\' && in[i + 1]) {
      char k = in[i + 1];
      if (std::strchr("ACFHQTWf", k)) {
        const char* semi = std::strchr(in + i, ';');
        i = semi ? static_cast<size_t>(semi - in) + 1 : std::strlen(in);
        continue;
      }
      switch (k) {
        case 'L': if (d.s == 0 || d.s == 9) { if (d.s == 9) d.f = 9; o.pair('o'); d.s += 10; } break;
        case 'O': if (d.s == 0 || d.s == 10) { if (d.s == 10) d.f = 10; o.pair('p'); d.s += 9; } break;
        case 'l': if (d.s == 10) { o.pair('e'); d.s = 0; } else if (d.s == 19) { if (d.f == 9) o.pair('p'); d.s = 9; } break;
        case 'o': if (d.s == 9) { o.pair('e'); d.s = 0; } else if (d.s == 19) { if (d.f == 10) o.pair('o'); d.s = 10; } break;
        case 'P': case 'X': o.pair('n'); break;
        case 'S': stacking = true; o.pair('u'); break;
        case 'U':
          if (in[i + 2] == '+' && strnlen(in + i + 3, 4) == 4) {
            if (!std::strncmp(in + i + 3, "00B0", 4)) o.dbcs(0x818B);
            else if (!std::strncmp(in + i + 3, "00B1", 4)) o.dbcs(0x817D);
            else if (!std::strncmp(in + i + 3, "2205", 4)) o.dbcs(0x83D3);
            i += 7;
            continue;
          }
          break;
        case '\\': case '{': case '}': o.byte(k); ++*singleCount; break;
        case '~': o.byte(' '); ++*singleCount; break;
        default: o.add(in + i, 2); break;
      }
      i += 2;
      continue;
    }
    if (b == 0x81 && in[i + 1] == '}') {
      stacking = true;
      o.add(in + i, 2);
      i += 2;
    } else if (c == '^' && stacking) {
      // The parts' divider, written "^ " in caret form; a bare one keeps
      // the byte after it (the sign of a lower tolerance).
      o.pair('l');
      o.pair('d');
      i += in[i + 1] == ' ' ? 2 : 1;
    } else if (c == '^' && carets && caretPair(in[i + 1])) {
      caretByte(in[i + 1], o, singleCount);
      i += 2;
    } else if (c == ';' && stacking) {
      stacking = false;
      o.pair('c');
      i++;
    } else if (c == '{' || c == '}') {
      ++*singleCount;
      i++;
    } else if (c == ',' && stacking) {
      o.byte('.');
      i++;
    } else {
      i += plainChar(in + i, o, singleCount, doubleCount);
    }
  }
  o.bytes[o.n] = 0;
  uint16_t s2, d2;
  char result[kDxfMtextResultMax + 8];
  std::memcpy(result, o.bytes, o.n + 1);
  // The percent pass never grows a text past its buffer.
  char percent[kDxfMtextResultMax + 8];
  std::memcpy(percent, result, o.n + 1);
  dxfConvertPercentCodes(percent, &s2, &d2);
  size_t n = std::strlen(percent);
  if (n != std::strlen(*text)) {
    void* grown = sysKrnlGlobalReAllocPtr(*text, n + 1, 2);
    if (!grown) return;
    *text = static_cast<char*>(grown);
  }
  std::memcpy(*text, percent, n + 1);
}

RK_API void dxfConvertMtextCodes(char** text, uint16_t* singleCount, uint16_t* doubleCount) {
  convertMtextCodes(text, singleCount, doubleCount, true);
}

void rk::dxfimport::convertMtextCodesAgain(char** text, uint16_t* singleCount, uint16_t* doubleCount) {
  convertMtextCodes(text, singleCount, doubleCount, false);
}
