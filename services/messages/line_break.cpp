// Line breaking for the message box. A piece ends at a line feed (which is
// consumed) or after 66 bytes; the pieces go into the broken text each with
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

struct Piece {
  size_t length;  // bytes of the piece
  size_t next;    // where the next piece begins
};

Piece pieceAt(const char* text, size_t pos, size_t length) {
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
  int pieceHeight = 0;
  for (size_t pos = 0; pos < length;) {
    Piece piece = pieceAt(text, pos, length);
    size_t room = outSize - 1 - used;  // bytes left for this piece and its line feed
    if (room < 1) break;
    if (piece.length + 1 > room) {
      piece.length = rkSjisCutLength(text + pos, piece.length, room - 1);
      piece.next = length;  // the rest does not fit
    }
    std::memcpy(out + used, text + pos, piece.length);
    used += piece.length;
    out[used++] = '\n';
    out[used] = '\0';
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text + pos, static_cast<int>(piece.length), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
    pieceHeight = size.cy;
    ++result.pieces;
    pos = piece.next;
  }
  result.width = widest + kWidthMargin;
  result.height = pieceHeight * (result.pieces + 1);
  return result;
}

}  // namespace msg
