// Code page 932 and UTF-16, the encoding of dialog templates: through the
// UTF-8 converters of cp932.cpp and a plain UTF-8 <-> UTF-16 step.
#include <cstring>
#include <string>

#include "RkPlatform.h"

namespace {

// CP_ACP is taken as page 932; with any other page both conversion calls fail with
// ERROR_INVALID_PARAMETER.
bool supportedPage(UINT codePage) { return codePage == CP_ACP || codePage == 932; }

// Above 0xFFFF a code point takes two units: U+1F600 less 0x10000 is 0xF600, whose upper ten bits
// give 0xD83D and lower ten 0xDE00.
void appendUtf16(std::u16string& out, uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// UTF-8 from our own converter, so it is well formed.
std::u16string utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The mask strips the length marker from the lead byte: C3 A9 has one extra byte, so C3 & 0x1F
    // is 3, and the next step makes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    appendUtf16(out, cp);
    i += extra + 1;
  }
  return out;
}

// Each branch holds 7, 11, 16 or 21 bits, six per trailing byte: U+3042 becomes E3 81 82.
// Surrogates must not get here; utf16ToUtf8 joins or replaces them first.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string utf16ToUtf8(const uint16_t* text, size_t length) {
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    uint32_t cp = text[i];
    // A pair counts only when both halves are in range; the length test keeps the look-ahead
    // inside the text. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = '?';  // a lone surrogate
    }
    appendUtf8(out, cp);
  }
  return out;
}

}  // namespace

RK_PLAT_API int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int length, uint16_t* out,
                                    int outSize) {
  if (!supportedPage(codePage) || !text || length == 0 || length < -1 || outSize < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With length -1 the terminating zero is converted and counted too; with an explicit length none
  // is added to the output.
  size_t bytes = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
  std::u16string wide = utf8ToUtf16(rk::sjisToUtf8(std::string_view(text, bytes)));
  // A size query: the result counts UTF-16 units, so a surrogate pair counts as two.
  if (!out || outSize == 0) return static_cast<int>(wide.size());
  // All or nothing: when the buffer is too small, nothing is written to it.
  if (wide.size() > static_cast<size_t>(outSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, wide.data(), wide.size() * sizeof(uint16_t));
  return static_cast<int>(wide.size());
}

RK_PLAT_API int WideCharToMultiByte(UINT codePage, DWORD, const uint16_t* text, int length, char* out,
                                    int outSize, const char*, BOOL* usedDefault) {
  if (!supportedPage(codePage) || !text || length == 0 || length < -1 || outSize < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t units = 0;
  if (length < 0) {
    while (text[units]) ++units;
    ++units;  // the zero
  } else {
    units = static_cast<size_t>(length);
  }
  bool ok = true;
  // The caller's own default character is ignored; '?' is passed in its place.
  std::string narrow = rk::utf8ToSjis(utf16ToUtf8(text, units), '?', &ok);
  // Set ahead of the size checks, so a size query or a buffer that is too small reports it as
  // well.
  if (usedDefault) *usedDefault = ok ? FALSE : TRUE;
  // The size is in bytes, so a double-byte character counts as two.
  if (!out || outSize == 0) return static_cast<int>(narrow.size());
  if (narrow.size() > static_cast<size_t>(outSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, narrow.data(), narrow.size());
  return static_cast<int>(narrow.size());
}
