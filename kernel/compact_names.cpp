// The kernel's two display shorteners: a path becomes its drive or first
// component, "...\" and its file name; a file name becomes its first bytes
// and "...". Both are double-byte aware (a 0x5C trail byte is no separator,
// a cut never splits a character) and refuse rather than cut a result.
#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkTypes.h"

namespace {

constexpr size_t kMaxInputLength = kRkPathSize;  // longer texts are refused
constexpr char kPathEllipsis[] = "...\\";
constexpr size_t kPathEllipsisLength = sizeof kPathEllipsis - 1;
constexpr char kNameEllipsis[] = "...";
constexpr size_t kNameEllipsisLength = sizeof kNameEllipsis - 1;
// A file name is kept whole up to this many bytes beyond maxLength: its
// shortened form would be no shorter.
constexpr int kNameSlack = 4;
// Room a shortened file name needs beyond maxLength: "..." and the zero,
// and one more byte so that a name kept whole (maxLength + 4) fits too.
constexpr int kNameBufferExtra = 5;

// Length of text, or kMaxInputLength + 1 for anything longer (bounded scan).
size_t boundedLength(const char* text) { return strnlen(text, kMaxInputLength + 1); }

bool isSeparatorAt(const char* text, size_t pos) {
  return (text[pos] == '\\' || text[pos] == '/') && rkIsPathSeparatorAt(text, pos);
}

// Index behind the first separator of text, 0 when it has none.
size_t firstComponentEnd(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (isSeparatorAt(text, i)) return i + 1;
  }
  return 0;
}

// The text behind the last separator that is not the first byte; the whole
// text when there is none.
const char* fileNamePart(const char* text, size_t length) {
  for (size_t i = length; i-- > 1;) {
    if (isSeparatorAt(text, i)) return text + i + 1;
  }
  return text;
}

// Copies text with its zero when it fits; 0 otherwise.
int copyWhole(const char* text, size_t length, char* buffer, int size) {
  if (length + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, text, length + 1);
  return 1;
}

}  // namespace

RK_API int sysKrnlGetCompPathName(const char* path, char* buffer, int size, int maxLength) {
  if (!path || !buffer || size < 1) return 0;
  size_t length = boundedLength(path);
  if (length > kMaxInputLength) return 0;
  if (maxLength >= 0 && length <= static_cast<size_t>(maxLength)) return copyWhole(path, length, buffer, size);

  // A closing separator is dropped, so that the last folder shows as the name.
  char work[kMaxInputLength + 1];
  std::memcpy(work, path, length + 1);
  if (length > 3 && isSeparatorAt(work, length - 1)) work[--length] = '\0';

  size_t prefix = firstComponentEnd(work, length);
  if (prefix == 0) return 0;  // no folder to leave out
  const char* name = fileNamePart(work, length);
  size_t nameLength = std::strlen(name);
  if (prefix + kPathEllipsisLength + nameLength + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, work, prefix);
  std::memcpy(buffer + prefix, kPathEllipsis, kPathEllipsisLength);
  std::memcpy(buffer + prefix + kPathEllipsisLength, name, nameLength + 1);
  return 1;
}

RK_API int sysKrnlGetCompFileName(const char* name, char* buffer, int size, int maxLength) {
  if (!name || !buffer || maxLength < 0) return 0;
  if (static_cast<long long>(size) < static_cast<long long>(maxLength) + kNameBufferExtra) return 0;
  size_t length = boundedLength(name);
  if (length > kMaxInputLength) return 0;
  if (length > 3 && isSeparatorAt(name, length - 1)) return 0;  // a folder, not a name
  if (length <= static_cast<size_t>(maxLength) + kNameSlack) return copyWhole(name, length, buffer, size);

  size_t kept = rkSjisCutLength(name, length, static_cast<size_t>(maxLength));
  std::memcpy(buffer, name, kept);
  std::memcpy(buffer + kept, kNameEllipsis, kNameEllipsisLength + 1);
  return 1;
}
