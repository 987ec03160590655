// The Win32 string helpers of code page 932: lstr* copies and comparisons,
// wsprintf, character classes and case changes. Double-byte characters are
// never split by a cut, and their trail bytes (which may look like ASCII
// letters or "\") are never taken for single characters.
#include <cstdio>
#include <cstring>

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

constexpr int kWsprintfMaxChars = 1024;  // wsprintf output, without the zero
constexpr UINT kAnsiCodePage = 0;        // CP_ACP: the process's page, 932 here
constexpr UINT kJapaneseCodePage = 932;

bool isAsciiUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Half-width katakana 0xA6-0xDF (the prolonged sound and voicing marks
// included) are letters; 0xA1-0xA5 are half-width punctuation.
bool isHalfWidthKana(unsigned char c) { return c >= 0xA6 && c <= 0xDF; }

unsigned char foldLower(unsigned char c) { return isAsciiUpper(c) ? static_cast<unsigned char>(c + 32) : c; }

// Compares byte by byte; `fold` folds ASCII letters, never a trail byte.
// Both texts agree up to the current byte, so a lead byte leads in both.
int compareTexts(const char* a, const char* b, bool fold) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  bool trail = false;
  for (size_t i = 0;; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (fold && !trail) {
      x = foldLower(x);
      y = foldLower(y);
    }
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
    trail = !trail && rkIsSjisLead(x);
  }
}

// Changes the case of ASCII letters in place, stepping over double-byte pairs.
void changeCase(char* text, bool upper) {
  for (size_t i = 0; text[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (rkIsSjisLead(c) && text[i + 1] != '\0') {
      ++i;
      continue;
    }
    if (upper && isAsciiLower(c)) text[i] = static_cast<char>(c - 32);
    if (!upper && isAsciiUpper(c)) text[i] = static_cast<char>(c + 32);
  }
}

// A "string" pointer whose high bits are zero carries one character, as in Win32.
bool isCharacterArgument(const char* text) { return reinterpret_cast<uintptr_t>(text) <= 0xFFFF; }

char* changeCaseCall(char* text, bool upper) {
  if (isCharacterArgument(text)) {
    unsigned char c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text));
    if (upper && isAsciiLower(c)) c = static_cast<unsigned char>(c - 32);
    if (!upper && isAsciiUpper(c)) c = static_cast<unsigned char>(c + 32);
    return reinterpret_cast<char*>(static_cast<uintptr_t>(c));
  }
  changeCase(text, upper);
  return text;
}

}  // namespace

RK_PLAT_API int lstrlenA(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

RK_PLAT_API char* lstrcpyA(char* dest, const char* src) {
  if (!dest || !src) return nullptr;
  std::memmove(dest, src, std::strlen(src) + 1);
  return dest;
}

RK_PLAT_API char* lstrcpynA(char* dest, const char* src, int maxCount) {
  if (!dest) return nullptr;
  if (maxCount <= 0) return dest;
  rkSjisCopy(dest, static_cast<size_t>(maxCount), src ? src : "");
  return dest;
}

RK_PLAT_API char* lstrcatA(char* dest, const char* src) {
  if (!dest || !src) return nullptr;
  std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
  return dest;
}

RK_PLAT_API int lstrcmpA(const char* a, const char* b) { return compareTexts(a, b, false); }

RK_PLAT_API int lstrcmpiA(const char* a, const char* b) { return compareTexts(a, b, true); }

RK_PLAT_API int wvsprintfA(char* buffer, const char* format, va_list args) {
  if (!buffer || !format) return -1;
  int n = std::vsnprintf(buffer, kWsprintfMaxChars + 1, format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return -1;
  }
  if (n <= kWsprintfMaxChars) return n;
  // Cut: a lead byte whose trail byte fell past the limit goes too.
  size_t last = kWsprintfMaxChars - 1;
  bool splitLead = rkIsSjisLead(static_cast<unsigned char>(buffer[last])) && !rkSjisIsTrailAt(buffer, last);
  size_t kept = splitLead ? last : kWsprintfMaxChars;
  buffer[kept] = '\0';
  return static_cast<int>(kept);
}

RK_PLAT_API int wsprintfA(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfA(buffer, format, args);
  va_end(args);
  return n;
}

RK_PLAT_API BOOL IsCharAlphaA(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return isAsciiUpper(b) || isAsciiLower(b) || isHalfWidthKana(b);
}

RK_PLAT_API BOOL IsCharAlphaNumericA(char c) { return IsCharAlphaA(c) || isAsciiDigit(static_cast<unsigned char>(c)); }

RK_PLAT_API BOOL IsCharUpperA(char c) { return isAsciiUpper(static_cast<unsigned char>(c)); }

RK_PLAT_API BOOL IsCharLowerA(char c) { return isAsciiLower(static_cast<unsigned char>(c)); }

RK_PLAT_API char* CharUpperA(char* text) { return changeCaseCall(text, true); }

RK_PLAT_API char* CharLowerA(char* text) { return changeCaseCall(text, false); }

RK_PLAT_API char* CharNextA(const char* p) {
  if (!p || *p == '\0') return const_cast<char*>(p);
  size_t width = rkIsSjisLead(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
  return const_cast<char*>(p + width);
}

// Walks from the start, since a byte alone cannot tell whether it trails.
RK_PLAT_API char* CharPrevA(const char* start, const char* p) {
  if (!start || !p || p <= start) return const_cast<char*>(start);
  const char* prev = start;
  for (const char* q = start; q < p && *q != '\0';) {
    prev = q;
    q = CharNextA(q);
  }
  return const_cast<char*>(prev);
}

RK_PLAT_API BOOL IsDBCSLeadByte(BYTE b) { return rkIsSjisLead(b) ? TRUE : FALSE; }

RK_PLAT_API BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
  if (codePage != kJapaneseCodePage && codePage != kAnsiCodePage) return FALSE;
  return IsDBCSLeadByte(b);
}
