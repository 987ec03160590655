// Line breaking for the message box. A segment ends at a line feed (which is
// consumed) or after 66 bytes; the segments go into the broken text each with
// a line feed of its own, as far as the broken text's buffer allows.
#include "line_break.h"

#include <algorithm>
#include <cstring>

#include "RkPlatform.h"
#include "RkRtl32.h"

namespace msg {

namespace {

constexpr int kWidthMargin = 4;

// The offset of the next line feed at or after `pos`, or `length`; the
// second byte of a double-byte character is never taken for one.
size_t nextLineFeed(const char* text, size_t pos, size_t length) {
  while (pos < length && text[pos] != '\n') {
    pos += (rkIsSjisLead(static_cast<unsigned char>(text[pos])) && pos + 1 < length) ? 2 : 1;
  }
  return pos;
}

struct Segment {
  size_t length;  // bytes of the segment
  size_t next;    // where the next segment begins
};

Segment segmentAt(const char* text, size_t pos, size_t length) {
  size_t feed = nextLineFeed(text, pos, length);
  if (feed - pos > kBoxLineBytes) {
    size_t cut = IsDBCSLeadByteIntoStringPoint(text + pos, static_cast<int>(kBoxLineBytes - 1))
                     ? kBoxLineBytes - 1
                     : kBoxLineBytes;
    return {cut, pos + cut};
  }
  return {feed - pos, feed < length ? feed + 1 : length};
}

}  // namespace

BrokenText breakLines(const char* text, HDC dc, char* out, size_t outSize) {
  BrokenText result{kWidthMargin, 0, 0};
  if (!out || outSize == 0) return result;
  out[0] = '\0';
  size_t length = text ? std::strlen(text) : 0;
  size_t used = 0;
  int widest = 0;
  int segmentHeight = 0;
  for (size_t pos = 0; pos < length;) {
    Segment segment = segmentAt(text, pos, length);
    size_t room = outSize - 1 - used;  // bytes left for this segment and its line feed
    if (room < 1) break;
    if (segment.length + 1 > room) {
      segment.length = rkSjisCutLength(text + pos, segment.length, room - 1);
      segment.next = length;  // the rest does not fit
    }
    std::memcpy(out + used, text + pos, segment.length);
    used += segment.length;
    out[used++] = '\n';
    out[used] = '\0';
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text + pos, static_cast<int>(segment.length), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
    segmentHeight = size.cy;
    ++result.segments;
    pos = segment.next;
  }
  result.width = widest + kWidthMargin;
  result.height = segmentHeight * (result.segments + 1);
  return result;
}

}  // namespace msg
