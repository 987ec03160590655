// The pair scan: the line ends of a chunk found ahead, off the classes of
// its bytes taken 64 at a time (SSE2 where the machine has it), each with
// whether its line holds a bad or an unplain byte and ends in a CR; the
// pairs then read off that list, the code line parsed as the engine's
// reader parses it.
#include "pair_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rk::dxf {

namespace {

constexpr std::string_view kUtf8Bom{"\xEF\xBB\xBF", 3};
constexpr size_t kCodeLineMost = 16;  // blanks, a sign and six digits, with room
constexpr size_t kWindowBytes = 1 << 20;

// The classes of 64 bytes as the bits of words (bit i: byte i).
struct ByteClasses {
  uint64_t feeds = 0;    // line feeds
  uint64_t returns = 0;  // CRs
  uint64_t bad = 0;      // bytes below 0x20 but the tab, and CRs not right before a line feed
  uint64_t unplain = 0;  // bytes outside ASCII, and backslashes
};

// A CR in the last byte is left to the next block, which tells whether a line feed follows it.
[[gnu::always_inline]] inline ByteClasses classesOf(const unsigned char* p) {
  ByteClasses c;
#ifdef __SSE2__
  const __m128i feed = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), tab = _mm_set1_epi8('\t');
  const __m128i lowest = _mm_set1_epi8(0x1f), slash = _mm_set1_epi8('\\');
  auto bits = [](__m128i m, int i) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m))) << (16 * i);
  };
  for (int i = 0; i < 4; ++i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    __m128i isFeed = _mm_cmpeq_epi8(v, feed), isReturn = _mm_cmpeq_epi8(v, cr);
    __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, lowest), v);
    __m128i allowed = _mm_or_si128(_mm_or_si128(isFeed, isReturn), _mm_cmpeq_epi8(v, tab));
    c.feeds |= bits(isFeed, i);
    c.returns |= bits(isReturn, i);
    c.bad |= bits(_mm_andnot_si128(allowed, below), i);
    c.unplain |= bits(_mm_or_si128(v, _mm_cmpeq_epi8(v, slash)), i);  // the high bit, or all bits of a backslash
  }
#else
  for (int i = 0; i < 64; ++i) {
    uint64_t bit = uint64_t{1} << i;
    unsigned char b = p[i];
    if (b == '\n') c.feeds |= bit;
    else if (b == '\r') c.returns |= bit;
    else if (b < 0x20 && b != '\t') c.bad |= bit;
    if (b >= 0x80 || b == '\\') c.unplain |= bit;
  }
#endif
  c.bad |= c.returns & ~(c.feeds >> 1) & ~(uint64_t{1} << 63);
  return c;
}

// A code line the engine and the import read alike: blanks, a sign and
// up to six digits within 16 bits. The blanks in front, right-aligning the
// code, are passed over eight at a time where `readable` allows.
bool parseCodeLine(const char* p, const char* e, const char* readable, int& code) {
  if (readable - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    uint64_t others = word ^ (0x0101010101010101ull * ' ');  // the bytes that are no blank
    p = others ? std::min(e, p + (__builtin_ctzll(others) >> 3)) : std::min(e, p + 8);
  }
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
  bool negative = p < e && *p == '-';
  if (p < e && (*p == '-' || *p == '+')) ++p;
  int v = 0;
  size_t n = 0;
  for (; p < e && static_cast<unsigned>(*p - '0') < 10; ++p)
    if (++n <= 6) v = v * 10 + (*p - '0');
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
  if (p != e || n == 0 || n > 6) return false;
  code = negative ? -v : v;
  return code >= -32768 && code <= 32767;
}

}  // namespace

PairScanner::PairScanner(std::string_view bytes, size_t valueMost)
    : data_(bytes.data()), size_(bytes.size()), valueMost_(valueMost),
      refillBelow_(2 * (valueMost + kCodeLineMost + 4)), ended_(true), ends_(kChunkBytes + 1) {
  bom_ = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  setFastEnd();
}

PairScanner::PairScanner(ByteSource& source, size_t valueMost)
    : valueMost_(valueMost), refillBelow_(2 * (valueMost + kCodeLineMost + 4)), source_(&source),
      window_(std::max(kWindowBytes, 4 * refillBelow_)), ends_(kChunkBytes + 1) {
  data_ = window_.data();
  fill();
  bom_ = std::string_view(data_, size_).substr(0, kUtf8Bom.size()) == kUtf8Bom;
  setFastEnd();
}

void PairScanner::setFastEnd() {
  fastEnd_ = bom_ || size_ < refillBelow_ ? 0 : size_ - refillBelow_;
}

int PairScanner::fail(const char* why) {
  why_ = why;
  return -1;
}

int PairScanner::nextAlone(int& code, std::string_view& value, bool& plain) {
  if (size_ - pos_ < refillBelow_) fill();
  if (bom_) return fail("a byte-order mark");
  if (pos_ == size_) return 0;
  uint64_t codeLine = 0, valueLine = 0;
  if (!lineEnd(codeLine)) return fail("a code line the work file does not have");
  size_t codeFeed = codeLine >> kEntryShift, codeEnd = codeFeed - ((codeLine & kReturnBit) != 0);
  if ((codeLine & kBadBit) || codeEnd - pos_ > kCodeLineMost) return fail("a code line the work file does not have");
  if (!shortCodeLine(data_ + pos_, codeEnd - pos_, code) &&
      !parseCodeLine(data_ + pos_, data_ + codeEnd, data_ + size_, code))
    return fail("a group code that is no plain number");
  size_t valueStart = codeFeed + 1;
  if (!lineEnd(valueLine)) return fail("a value line the work file does not have");
  size_t valueFeed = valueLine >> kEntryShift, valueEnd = valueFeed - ((valueLine & kReturnBit) != 0);
  if ((valueLine & kBadBit) || valueEnd - valueStart > valueMost_) return fail("a value line the work file does not have");
  plain = (valueLine & kUnplainBit) == 0;
  value = std::string_view(data_ + valueStart, valueEnd - valueStart);
  pos_ = valueFeed + 1;
  return 1;
}

bool PairScanner::atEnd() {
  fill();
  return pos_ == size_;
}

// The next line end found; false where the bytes hold no more.
inline bool PairScanner::lineEnd(uint64_t& entry) {
  while (endAt_ == endCount_)
    if (!indexChunk()) return false;
  entry = ends_[endAt_++];
  return true;
}

// The line ends of the next chunk, in place of those read. A line carries
// its bad and unplain bytes from block to block until its line feed.
[[gnu::noinline]] bool PairScanner::indexChunk() {
  if (indexed_ >= size_) return false;
  endAt_ = 0;
  size_t count = 0, stop = std::min(size_, indexed_ + kChunkBytes);
  uint64_t* out = ends_.data();
  for (; indexed_ < stop; indexed_ += kBlockBytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(data_) + indexed_;
    ByteClasses c;
    if (size_ - indexed_ >= kBlockBytes) {
      c = classesOf(p);
    } else {
      unsigned char last[kBlockBytes] = {};  // bytes past the end read as zeros, which end no line
      std::memcpy(last, p, size_ - indexed_);
      c = classesOf(last);
    }
    uint64_t from = firstBits_;
    firstBits_ = ~uint64_t{0};
    bool bad = lineBad_ || (returnBefore_ && !(c.feeds & 1)), unplain = lineUnplain_;
    uint64_t returnBefore = (c.returns << 1) | uint64_t{returnBefore_};
    uint64_t feeds = c.feeds & from;
    if (!bad && !unplain && !((c.bad | c.unplain) & from)) {
      // Plain lines only, the common block: four line ends at a time, a write past the last overwritten later.
      while (feeds)
        for (int j = 0; j < 4; ++j) {
          unsigned i = static_cast<unsigned>(std::countr_zero(feeds)) & 63;
          out[count] = (indexed_ + i) << kEntryShift | ((returnBefore >> i) & 1) * kReturnBit;
          count += feeds != 0;
          feeds &= feeds - 1;
        }
      returnBefore_ = (c.returns >> 63) != 0;
      continue;
    }
    for (; feeds; feeds &= feeds - 1) {
      uint64_t bit = feeds & (0 - feeds), line = (bit - 1) & from;
      size_t feed = indexed_ + static_cast<size_t>(__builtin_ctzll(feeds));
      out[count++] = feed << kEntryShift | ((returnBefore & bit) ? kReturnBit : 0) |
                     ((bad || (c.bad & line)) ? kBadBit : 0) | ((unplain || (c.unplain & line)) ? kUnplainBit : 0);
      bad = unplain = false;
      from = ~((bit << 1) - 1);
    }
    lineBad_ = bad || (c.bad & from);
    lineUnplain_ = unplain || (c.unplain & from);
    returnBefore_ = (c.returns >> 63) != 0;
  }
  endCount_ = count;
  return true;
}

// The finding starts over at `at`, the start of a line.
void PairScanner::indexFrom(size_t at) {
  endAt_ = endCount_ = 0;
  indexed_ = at & ~(kBlockBytes - 1);
  firstBits_ = ~uint64_t{0} << (at - indexed_);
  lineBad_ = lineUnplain_ = returnBefore_ = false;
}

// More bytes of the source behind the ones not yet scanned.
void PairScanner::fill() {
  if (ended_ || !source_) return;
  size_t kept = size_ - pos_;
  std::memmove(window_.data(), window_.data() + pos_, kept);
  pos_ = 0;
  indexFrom(0);
  size_ = kept;
  while (size_ < window_.size()) {
    long n = source_->read(window_.data() + size_, window_.size() - size_);
    if (n <= 0) {
      // A failed read ends the bytes here: the scan then fails on a cut line or a missing EOF.
      ended_ = true;
      break;
    }
    size_ += static_cast<size_t>(n);
  }
  setFastEnd();
}

}  // namespace rk::dxf
