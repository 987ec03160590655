// Code page conversion of DXF texts. Whole texts go through the platform's
// UTF-8 to code page 932 conversion; the characters of escapes are tried
// one at a time and remembered.
#include "text_codec.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>

#include "RkDxfEngine.h"
#include "RkPlatform.h"

namespace rk::dxf {

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

struct NamedCodepage {
  const char* dxf;
  const char* iconv;
};

// Names that do not follow the ANSI_n, dos n and iso8859-n patterns.
constexpr NamedCodepage kNamedCodepages[] = {
    {"mac-roman", "MACINTOSH"}, {"big5", "BIG5"}, {"ksc5601", "EUC-KR"},
    {"johab", "JOHAB"},         {"gb2312", "GB2312"}, {"ANSI_1361", "JOHAB"},
};

// The size test comes first because a view has no terminating zero for strncasecmp to stop at.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Accepts one to five digits. Refusing the empty text matters to iconvNameOf, whose number stays
// empty when no pattern matched.
bool allDigits(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The code point of "\U+XXXX" at text[i], or -1.
long escapeAt(std::string_view text, size_t i) {
  // Seven bytes make an escape: three of mark and four hex digits. "\U+00E9" gives 0xE9, which is
  // 233.
  if (i + 7 > text.size() || text[i] != '\\' || text[i + 1] != 'U' || text[i + 2] != '+') return -1;
  long cp = 0;
  for (size_t k = i + 3; k < i + 7; ++k) {
    int h = hexValue(text[k]);
    if (h < 0) return -1;
    cp = cp * 16 + h;
  }
  return cp;
}

// Picks the length by the value: U+3042 falls in the three-byte branch and gives E3 81 82.
// Surrogates are not tested here; mapEscapes keeps them out.
void appendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Code page 932 text whose every lead byte has its trail byte; a lead byte
// without one (broken text, or one of another code page taken as 932)
// becomes "?", so no value can end inside a character.
bool pairsComplete(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!rkIsSjisLead(static_cast<unsigned char>(text[i]))) continue;
    if (i + 1 >= text.size() || !rkIsSjisTrail(static_cast<unsigned char>(text[i + 1]))) return false;
    // The trail byte is stepped over because its value can also be that of a lead byte.
    ++i;
  }
  return true;
}

void completePairs(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (!rkIsSjisLead(b)) {
      out.push_back(static_cast<char>(b));
    } else if (i + 1 < text.size() && rkIsSjisTrail(static_cast<unsigned char>(text[i + 1]))) {
      out.append(text.substr(i, 2));
      ++i;
    } else {
      // Only the lead byte is replaced. The byte after it is looked at again by itself, so 0x81
      // before a space becomes "? ".
      out.push_back('?');
    }
  }
}

}  // namespace

std::string iconvNameOf(std::string_view codepage) {
  // The table goes before the patterns, so "ANSI_1361" gives JOHAB and not CP1361. Equal lengths
  // turn the prefix test into a whole-name test.
  for (const NamedCodepage& n : kNamedCodepages)
    if (codepage.size() == std::string_view(n.dxf).size() && startsWithNoCase(codepage, n.dxf)) return n.iconv;
  std::string_view number;
  std::string prefix;
  if (startsWithNoCase(codepage, "ANSI_")) {
    number = codepage.substr(5);
    prefix = "CP";
  } else if (startsWithNoCase(codepage, "dos")) {
    number = codepage.substr(3);
    prefix = "CP";
  } else if (startsWithNoCase(codepage, "iso8859-")) {
    number = codepage.substr(8);
    prefix = "ISO-8859-";
  }
  // "ANSI_1252" gives CP1252 and "dos850" gives CP850, while "ANSI_932", "dos932" and unmatched
  // names give the empty string.
  if (!allDigits(number) || (prefix == "CP" && number == "932")) return {};
  return prefix + std::string(number);
}

TextCodec::TextCodec(std::string_view acadver, std::string_view codepage) {
  if (dxfEngineVersionCode(std::string(acadver).c_str()) >= kDxfVersion2007) {
    charset_ = Charset::kUtf8;
    return;
  }
  std::string name = iconvNameOf(codepage);
  if (name.empty()) return;
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == kNoIconv) return;
  // kOther is set only together with an open decoder, which asUtf8 relies on. A failed iconv_open
  // leaves the default, code page 932.
  decoder_ = cd;
  charset_ = Charset::kOther;
}

TextCodec::~TextCodec() {
  if (decoder_) iconv_close(static_cast<iconv_t>(decoder_));
}

// Must not be called for kCp932, which has no decoder; both callers test for that first.
std::string_view TextCodec::asUtf8(std::string_view text, std::string& out) {
  if (charset_ == Charset::kUtf8) return text;
  iconv_t cd = static_cast<iconv_t>(decoder_);
  out.clear();
  // Puts the decoder back in its initial state, as the previous text may have ended in the middle
  // of a sequence.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(text.data());
  size_t srcLeft = text.size();
  char buf[1024];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    // A full buffer (E2BIG) only needs another round, since iconv has already moved src and
    // srcLeft on. Other failures, an incomplete sequence at the end included, cost one source
    // byte, so the loop ends.
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A byte the code page does not define.
    out.push_back('?');
    ++src;
    --srcLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

bool TextCodec::encodeChar(char32_t c, std::string& out) {
  // A character without a code page 932 form is remembered as an empty string, so it too is
  // converted only once; out then stays unchanged.
  auto it = charCache_.find(c);
  if (it == charCache_.end()) {
    std::string utf8;
    appendUtf8(c, utf8);
    bool ok = true;
    std::string sjis = rk::utf8ToSjis(utf8, 0, &ok);
    it = charCache_.emplace(c, ok ? sjis : std::string()).first;
  }
  out += it->second;
  return !it->second.empty();
}

void TextCodec::mapEscapes(std::string_view cp932, std::string& out) {
  out.clear();
  for (size_t i = 0; i < cp932.size();) {
    unsigned char b = static_cast<unsigned char>(cp932[i]);
    // Pairs are copied whole because a trail byte can be 0x5C, the backslash: in 0x83 0x5C it
    // starts no escape.
    if (rkIsSjisLead(b) && i + 1 < cp932.size()) {
      out.append(cp932.substr(i, 2));
      i += 2;
      continue;
    }
    long cp = escapeAt(cp932, i);
    // A line feed written as an escape would break the work file's lines if mapped, so control
    // characters and surrogates stay escapes. The -1 of "no escape" also ends in the plain copy
    // below.
    bool control = cp < 0x20 || cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF);
    if (cp >= 0 && !control && encodeChar(static_cast<char32_t>(cp), out)) {
      i += 7;
      continue;
    }
    out.push_back(static_cast<char>(b));
    ++i;
  }
}

std::string_view TextCodec::toWork(std::string_view text, std::string& scratch) {
  bool ascii = isAscii(text);
  // Only a quick filter: a match may begin in a trail byte, which mapEscapes sorts out.
  bool escapes = text.find("\\U+") != std::string_view::npos;
  if (ascii && !escapes) return text;
  std::string_view cp932 = text;
  if (!ascii && charset_ != Charset::kCp932) {
    bool ok = true;
    converted_ = rk::utf8ToSjis(asUtf8(text, utf8_), '?', &ok);
    cp932 = converted_;
  } else if (!ascii && !pairsComplete(text)) {
    completePairs(text, converted_);
    cp932 = converted_;
  }
  // The view may point into converted_, which the next toWork call can overwrite.
  if (!escapes) return cp932;
  // The input may lie in converted_, so the mapped text needs the separate scratch; mapEscapes
  // clears its output before reading.
  mapEscapes(cp932, scratch);
  return scratch;
}

std::string_view TextCodec::toDown(std::string_view text, std::string& scratch) {
  // Code page 932 text is returned untouched, without the pair check of toWork.
  if (charset_ == Charset::kCp932 || isAscii(text)) return text;
  bool ok = true;
  scratch = rk::utf8ToSjis(asUtf8(text, utf8_), '?', &ok);
  return scratch;
}

}  // namespace rk::dxf
