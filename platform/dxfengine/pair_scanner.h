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
  // (" 10", "  0", "100"), read as the engine's reader reads it; false
  // leaves any other to the general parse.
  static bool shortCodeLine(const char* p, size_t length, int& code) {
    if (length == 0 || length > 3) return false;
    size_t i = 0;
    while (i + 1 < length && p[i] == ' ') ++i;
    int v = 0;
    for (; i < length; ++i) {
      unsigned digit = static_cast<unsigned>(p[i] - '0');
      if (digit > 9) return false;
      v = v * 10 + static_cast<int>(digit);
    }
    code = v;
    return true;
  }
  int nextAlone(int& code, std::string_view& value, bool& plain);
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

// The common pair, read where its caller stands: no refill due, both line
// ends found, a short code line; any other is left to nextAlone, which
// reads it from the start.
int PairScanner::next(int& code, std::string_view& value, bool& plain) {
  if (size_ - pos_ < refillBelow_ || bom_ || endCount_ - endAt_ < 2) return nextAlone(code, value, plain);
  uint64_t codeLine = ends_[endAt_], valueLine = ends_[endAt_ + 1];
  size_t codeFeed = codeLine >> kEntryShift, length = codeFeed - ((codeLine & kReturnBit) != 0) - pos_;
  size_t valueFeed = valueLine >> kEntryShift, valueStart = codeFeed + 1;
  size_t valueLength = valueFeed - ((valueLine & kReturnBit) != 0) - valueStart;
  if (((codeLine | valueLine) & kBadBit) || valueLength > valueMost_ || !shortCodeLine(data_ + pos_, length, code))
    return nextAlone(code, value, plain);
  plain = (valueLine & kUnplainBit) == 0;
  value = std::string_view(data_ + valueStart, valueLength);
  endAt_ += 2;
  pos_ = valueFeed + 1;
  return 1;
}

}  // namespace rk::dxf
