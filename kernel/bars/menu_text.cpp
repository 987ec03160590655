// Menu item texts with their mnemonic group: "(" 0x1E letter 0x1F
// katakana ")" when the katakana is usable, else "(&letter)", placed before
// a trailing "..."; and the same text without the group, for captions.
#include "RkSys32/sub_commands.h"
#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "commands/command_links.h"

namespace {

constexpr char kEllipsis[] = "...";
constexpr size_t kEllipsisLength = 3;
constexpr size_t kGroupLength = 6;
constexpr size_t kAmpersandGroupLength = 4;

bool printable(unsigned char b) { return b > 0x20 && b < 0x7F; }
bool usableKatakana(unsigned char b) { return (b >= 0xA1 && b <= 0xDF) || b == 0x81 || printable(b); }

// Where a trailing "..." starts (not the trail of a double-byte character), else the length.
size_t ellipsisAt(const char* text, size_t length) {
  if (length < kEllipsisLength || std::strcmp(text + length - kEllipsisLength, kEllipsis) != 0) return length;
  size_t at = length - kEllipsisLength;
  return rkSjisIsTrailAt(text, at) ? length : at;
}

bool isGroup(const char* g) {
  return g[0] == '(' && g[1] == '\x1E' && g[3] == '\x1F' && g[5] == ')';
}

}  // namespace

RK_API int sysKrnlMakeMenuItemText(const char* text, uint8_t letter, uint8_t katakana, char* buffer, int size) {
  if (!text || !buffer || size < 1) return 0;
  const size_t length = std::strlen(text);
  if (!printable(letter)) {
    rkSjisCopy(buffer, static_cast<size_t>(size), text);
    return std::strlen(text) < static_cast<size_t>(size) ? 1 : 0;
  }
  const bool withKatakana = usableKatakana(katakana);
  const size_t group = withKatakana ? kGroupLength : kAmpersandGroupLength;
  if (length + group >= static_cast<size_t>(size)) {
    rkSjisCopy(buffer, static_cast<size_t>(size), text);
    return 0;
  }
  size_t stem = ellipsisAt(text, length);
  std::memcpy(buffer, text, stem);
  char* p = buffer + stem;
  if (withKatakana) {
    *p++ = '(';
    *p++ = '\x1E';
    *p++ = static_cast<char>(letter);
    *p++ = '\x1F';
    *p++ = static_cast<char>(katakana);
    *p++ = ')';
  } else {
    *p++ = '(';
    *p++ = '&';
    *p++ = static_cast<char>(letter);
    *p++ = ')';
  }
  std::memcpy(p, text + stem, length - stem);
  p[length - stem] = '\0';
  return 1;
}

// Only a well-formed group is taken off: a text that merely ends in six
// other bytes keeps them.
RK_API int sysKrnlRemoveMnemonic(const char* text, char* buffer, int size) {
  if (!text || !buffer || size < 1) return 0;
  const size_t length = std::strlen(text);
  size_t stem = ellipsisAt(text, length);
  std::string out(text);
  if (stem >= kGroupLength) {
    size_t at = stem - kGroupLength;
    if (!rkSjisIsTrailAt(text, at) && isGroup(text + at)) out.erase(at, kGroupLength);
  }
  rkSjisCopy(buffer, static_cast<size_t>(size), out.c_str());
  return out.size() < static_cast<size_t>(size) ? 1 : 0;
}

// A command's menu text as a menu item shows it.
void sysKrnlFormatMenuText(const char* text, uint8_t byte1, uint8_t byte2, char* out, int size) {
  if (!out || size < 1) return;
  sysKrnlMakeMenuItemText(text ? text : "", byte1, byte2, out, size);
}
