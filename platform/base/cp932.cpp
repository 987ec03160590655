// Code page 932 (Shift-JIS as Windows has it): byte classes, cuts that never
// split a double-byte character, and conversion to and from UTF-8 through
// glibc iconv "CP932" (not "SHIFT_JIS", which maps 0x5C to a yen sign).
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "RkPlatform.h"

namespace {

// One iconv descriptor per direction, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; an input byte that does not convert is skipped (and the
  // replacement, if any, written). Returns false when anything was replaced.
  bool run(std::string_view in, std::string& out, char replacement, size_t badStep) {
    out.clear();
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    bool clean = true;
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[512];
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof buf;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: an unconvertible or incomplete sequence.
      clean = false;
      if (replacement) out.push_back(replacement);
      size_t step = badStep;
      if (badStep == 0) step = utf8BadStep(src, srcLeft);
      if (step > srcLeft) step = srcLeft;
      src += step;
      srcLeft -= step;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    return clean;
  }

 private:
  static size_t utf8SequenceLength(unsigned char b) {
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC2 && b < 0xE0) return 2;
    return 1;
  }
  // Bytes to skip at a sequence that does not convert: the lead byte and the
  // continuation bytes that belong to it, so a broken sequence never takes
  // the next character with it.
  static size_t utf8BadStep(const char* src, size_t left) {
    size_t length = utf8SequenceLength(static_cast<unsigned char>(src[0]));
    size_t step = 1;
    while (step < length && step < left && (static_cast<unsigned char>(src[step]) & 0xC0) == 0x80) ++step;
    return step;
  }
  iconv_t cd_;
};

std::mutex& convMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

RK_PLAT_API int rkIsSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

RK_PLAT_API int rkIsSjisTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

RK_PLAT_API size_t rkSjisCutLength(const char* text, size_t length, size_t maxBytes) {
  if (!text) return 0;
  size_t i = 0;
  while (i < length) {
    size_t width = 1;
    if (rkIsSjisLead(static_cast<unsigned char>(text[i])) && i + 1 < length && text[i + 1] != '\0') width = 2;
    if (i + width > maxBytes) break;
    i += width;
  }
  return i;
}

RK_PLAT_API size_t rkSjisCopy(char* dest, size_t size, const char* src) {
  if (!dest || size == 0) return 0;
  if (!src) {
    dest[0] = '\0';
    return 0;
  }
  size_t n = rkSjisCutLength(src, std::strlen(src), size - 1);
  std::memmove(dest, src, n);
  dest[n] = '\0';
  return n;
}

RK_PLAT_API int rkSjisIsTrailAt(const char* text, size_t pos) {
  if (!text) return 0;
  size_t i = 0;
  while (i < pos) {
    if (text[i] == '\0') return 0;
    if (rkIsSjisLead(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0') {
      if (i + 1 == pos) return 1;
      i += 2;
    } else {
      i += 1;
    }
  }
  return 0;
}

RK_PLAT_API int rkIsUtf8(const char* text, size_t length) {
  if (!text) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < length;) {
    unsigned char b = p[i];
    size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > length) return 0;
    for (size_t k = 1; k < n; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return 0;
    // Overlong three- and four-byte forms, surrogates and code points past U+10FFFF.
    if ((b == 0xE0 && p[i + 1] < 0xA0) || (b == 0xED && p[i + 1] >= 0xA0) || (b == 0xF0 && p[i + 1] < 0x90) ||
        (b == 0xF4 && p[i + 1] >= 0x90))
      return 0;
    i += n;
  }
  return 1;
}

RK_PLAT_API int rkIsPathSeparatorAt(const char* text, size_t pos) {
  if (!text) return 0;
  if (text[pos] == '/') return 1;
  return text[pos] == '\\' && !rkSjisIsTrailAt(text, pos);
}

namespace rk {

std::string utf8ToSjis(std::string_view utf8, char replacement, bool* ok) {
  std::lock_guard<std::mutex> lock(convMutex());
  static Converter conv("CP932", "UTF-8");
  std::string out;
  bool clean = conv.run(utf8, out, replacement, 0);
  if (ok) *ok = clean;
  return out;
}

std::string sjisToUtf8(std::string_view sjis, bool* ok) {
  std::lock_guard<std::mutex> lock(convMutex());
  static Converter conv("UTF-8", "CP932");
  std::string out;
  bool clean = conv.run(sjis, out, '?', 1);
  if (ok) *ok = clean;
  return out;
}

}  // namespace rk

RK_PLAT_API const char* rkSjis(const char* utf8Literal) {
  if (!utf8Literal) return "";
  static std::mutex m;
  static std::map<std::string, std::unique_ptr<std::string>> interned;
  std::lock_guard<std::mutex> lock(m);
  auto it = interned.find(utf8Literal);
  if (it == interned.end()) {
    bool ok = true;
    auto converted = std::make_unique<std::string>(rk::utf8ToSjis(utf8Literal, '?', &ok));
    it = interned.emplace(utf8Literal, std::move(converted)).first;
  }
  return it->second->c_str();
}
