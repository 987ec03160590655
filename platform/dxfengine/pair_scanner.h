// The raw pairs of an ASCII DXF: the line ends of a chunk found at once, 64
// bytes at a time, then each code line read as a plain number, each value
// line handed out as it stands, with whether it is plain (ASCII, no
// backslash). The scan stops at the first line the engine's plainest
// reading would not take as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "group_reader.h"

namespace rk::dxf {


// What each byte of a three-byte code line adds to it, by column: its
// digit's worth in the low bits, and a bit of its own where the column
// takes no such byte (none of them sets two), where the second column holds
// a blank and where the first holds a digit (both: a blank after a digit).
struct CodeColumns {
  static constexpr uint32_t kNoFirst = 1u << 16, kNoSecond = 1u << 17, kNoThird = 1u << 18;
  static constexpr uint32_t kNone = kNoFirst | kNoSecond | kNoThird;
  static constexpr uint32_t kBlankSecond = 1u << 19, kDigitFirst = 1u << 20;
  static constexpr uint32_t kBlankAfterDigit = kBlankSecond | kDigitFirst;
  uint32_t column[3][256] = {};
  constexpr CodeColumns() {
    for (unsigned b = 0; b < 256; ++b) {
      bool digit = b >= '0' && b <= '9', blank = b == ' ';
      uint32_t d = digit ? b - '0' : 0;
      column[0][b] = digit ? d * 100 + kDigitFirst : blank ? 0 : kNoFirst;
      column[1][b] = digit ? d * 10 : blank ? kBlankSecond : kNoSecond;
      column[2][b] = digit ? d : kNoThird;
    }
  }
};
inline constexpr CodeColumns kCodeColumns;

class PairScanner {
 public:
  // Values of up to `valueMost` bytes; a longer one stops the scan.
  PairScanner(std::string_view bytes, size_t valueMost);
  PairScanner(ByteSource& source, size_t valueMost);
  PairScanner(const PairScanner&) = delete;
  PairScanner& operator=(const PairScanner&) = delete;

  // 1 a pair (the value valid until the next call; `plain` when it holds
  // ASCII only and no backslash), 0 no bytes left, -1 a pair the scan does
  // not take: a byte-order mark, a line holding a control byte but the tab
  // (or a CR not right before its LF), a code line that is no plain number
  // (blanks, a sign, up to six digits within 16 bits), a longer line or one
  // the bytes end inside (why() tells).
  inline int next(int& code, std::string_view& value, bool& plain);
  // Hands the pairs one by one to `visit(code, value, plain)` as next()
  // gives them, until it returns false (1), no bytes are left (0) or a pair
  // the scan does not take comes (-1).
  template <typename Visit>
  int forEach(Visit&& visit);
  // Whether the bytes end where the scan stands.
  bool atEnd();
  const char* why() const { return why_; }
  // The end of the bytes at hand: a value is readable up to here.
  const char* end() const { return data_ + size_; }

 private:
  static constexpr size_t kBlockBytes = 64;
  static constexpr size_t kChunkBytes = 16 << 10;

  // The bits of a line end's entry below its line feed's offset.
  static constexpr uint64_t kUnplainBit = 1, kBadBit = 2, kReturnBit = 4;
  static constexpr int kEntryShift = 3;

  // The common code line of up to three bytes, blanks in front of digits
  // (" 10", "  0", "100"; three bytes off a table without a branch on them),
  // read as the engine's reader reads it; false leaves any other to the
  // general parse.
  static bool shortCodeLine(const char* p, size_t length, int& code) {
    if (length != 3) return shorterCodeLine(p, length, code);
    const CodeColumns& t = kCodeColumns;
    uint32_t sum = t.column[0][static_cast<unsigned char>(p[0])] + t.column[1][static_cast<unsigned char>(p[1])] +
                   t.column[2][static_cast<unsigned char>(p[2])];
    code = static_cast<int>(sum & 0xffff);
    return (sum & CodeColumns::kNone) == 0 && (sum & CodeColumns::kBlankAfterDigit) != CodeColumns::kBlankAfterDigit;
  }
  static bool shorterCodeLine(const char* p, size_t length, int& code) {
    if (length == 0 || length > 2) return false;
    size_t i = length == 2 && p[0] == ' ' ? 1 : 0;
    int v = 0;
    for (; i < length; ++i) {
      unsigned digit = static_cast<unsigned>(p[i] - '0');
      if (digit > 9) return false;
      v = v * 10 + static_cast<int>(digit);
    }
    code = v;
    return true;
  }
  static bool commonPair(const char* data, size_t pos, const uint64_t* entries, size_t valueMost, int& code,
                         std::string_view& value, bool& plain, size_t& after);
  int nextAlone(int& code, std::string_view& value, bool& plain);
  void setFastEnd();
  int fail(const char* why);
  bool lineEnd(uint64_t& entry);
  bool indexChunk();
  void indexFrom(size_t at);
  void fill();

  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  size_t valueMost_;
  size_t refillBelow_;  // bytes left at which the window takes more of the source
  size_t fastEnd_ = 0;  // where a pair may start that needs no refill (none after a byte-order mark)
  bool ended_ = false;
  bool bom_ = false;
  ByteSource* source_ = nullptr;
  std::vector<char> window_;
  const char* why_ = nullptr;
  // The line ends found ahead of pos_, each the offset of its line feed
  // shifted up by three over the bits kReturnBit, kBadBit and kUnplainBit.
  std::vector<uint64_t> ends_;
  size_t endAt_ = 0, endCount_ = 0;
  // Where the finding goes on: the next block, the bits of its first block
  // that lie ahead, and what the line it stands in holds so far.
  size_t indexed_ = 0;
  uint64_t firstBits_ = ~uint64_t{0};
  bool lineBad_ = false, lineUnplain_ = false, returnBefore_ = false;
};

// The common pair at `pos` off its two line ends: a short code line, no
// bad byte, a value of up to `valueMost` bytes; false leaves it to
// nextAlone, which reads it from the start.
[[gnu::always_inline]] inline bool PairScanner::commonPair(const char* data, size_t pos, const uint64_t* entries,
                                                          size_t valueMost, int& code, std::string_view& value,
                                                          bool& plain, size_t& after) {
  uint64_t codeLine = entries[0], valueLine = entries[1];
  size_t codeFeed = codeLine >> kEntryShift, length = codeFeed - ((codeLine & kReturnBit) != 0) - pos;
  size_t valueFeed = valueLine >> kEntryShift, valueStart = codeFeed + 1;
  size_t valueLength = valueFeed - ((valueLine & kReturnBit) != 0) - valueStart;
  if (((codeLine | valueLine) & kBadBit) || valueLength > valueMost || !shortCodeLine(data + pos, length, code))
    return false;
  plain = (valueLine & kUnplainBit) == 0;
  value = std::string_view(data + valueStart, valueLength);
  after = valueFeed + 1;
  return true;
}

int PairScanner::next(int& code, std::string_view& value, bool& plain) {
  size_t after = 0;
  if (pos_ >= fastEnd_ || endCount_ - endAt_ < 2 ||
      !commonPair(data_, pos_, ends_.data() + endAt_, valueMost_, code, value, plain, after))
    return nextAlone(code, value, plain);
  endAt_ += 2;
  pos_ = after;
  return 1;
}

// The common pairs of the line ends at hand read in a loop of its own, the
// scan's place in registers; each other pair through nextAlone.
template <typename Visit>
int PairScanner::forEach(Visit&& visit) {
  int code = 0;
  std::string_view value;
  bool plain = false;
  for (;;) {
    const char* data = data_;
    const uint64_t* entries = ends_.data();
    const size_t fastEnd = fastEnd_, count = endCount_, valueMost = valueMost_;
    size_t pos = pos_, at = endAt_, after = 0;
    while (pos < fastEnd && count - at >= 2 &&
           commonPair(data, pos, entries + at, valueMost, code, value, plain, after)) {
      pos = after;
      at += 2;
      if (!visit(code, value, plain)) {
        pos_ = pos;
        endAt_ = at;
        return 1;
      }
    }
    pos_ = pos;
    endAt_ = at;
    int r = nextAlone(code, value, plain);
    if (r != 1) return r;
    if (!visit(code, value, plain)) return 1;
  }
}

}  // namespace rk::dxf
