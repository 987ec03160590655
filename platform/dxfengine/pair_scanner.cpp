// The pair scan: the bytes classed 64 at a time (SSE2 where the machine has
// it), a line's end and its classes read off the bits of its block, the
// code line parsed as the engine's reader parses it.
#include "pair_scanner.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rk::dxf {

namespace {

constexpr std::string_view kUtf8Bom{"\xEF\xBB\xBF", 3};
constexpr size_t kCodeLineMost = 16;  // blanks, a sign and six digits, with room
constexpr size_t kWindowBytes = 1 << 20;

// `feedAfter`: the byte after the 64 is a line feed.
ByteClasses classesOf(const unsigned char* p, bool feedAfter) {
  ByteClasses c;
  uint64_t returns = 0;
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
    returns |= bits(isReturn, i);
    c.bad |= bits(_mm_andnot_si128(allowed, below), i);
    c.unplain |= bits(_mm_or_si128(v, _mm_cmpeq_epi8(v, slash)), i);  // the high bit, or all bits of a backslash
  }
#else
  for (int i = 0; i < 64; ++i) {
    uint64_t bit = uint64_t{1} << i;
    unsigned char b = p[i];
    if (b == '\n') c.feeds |= bit;
    else if (b == '\r') returns |= bit;
    else if (b < 0x20 && b != '\t') c.bad |= bit;
    if (b >= 0x80 || b == '\\') c.unplain |= bit;
  }
#endif
  c.bad |= returns & ~((c.feeds >> 1) | (uint64_t{feedAfter} << 63));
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

// The common code line of up to three bytes, blanks in front of digits
// (" 10", "  0", "100"): read as parseCodeLine reads it; false leaves any
// other to parseCodeLine.
inline bool shortCodeLine(const char* p, size_t length, int& code) {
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

}  // namespace

PairScanner::PairScanner(std::string_view bytes, size_t valueMost)
    : data_(bytes.data()), size_(bytes.size()), valueMost_(valueMost),
      refillBelow_(2 * (valueMost + kCodeLineMost + 4)), ended_(true) {
  bom_ = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
}

PairScanner::PairScanner(ByteSource& source, size_t valueMost)
    : valueMost_(valueMost), refillBelow_(2 * (valueMost + kCodeLineMost + 4)), source_(&source),
      window_(std::max(kWindowBytes, 4 * refillBelow_)) {
  data_ = window_.data();
  fill();
  bom_ = std::string_view(data_, size_).substr(0, kUtf8Bom.size()) == kUtf8Bom;
}

int PairScanner::fail(const char* why) {
  why_ = why;
  return -1;
}

int PairScanner::next(int& code, std::string_view& value, bool& plain) {
  if (size_ - pos_ < refillBelow_) fill();
  if (bom_) return fail("a byte-order mark");
  if (pos_ == size_) return 0;
  size_t codeEnd = 0, valueStart = 0, valueEnd = 0, after = 0;
  if (!lineAt(pos_, kCodeLineMost, codeEnd, valueStart, plain)) return fail("a code line the work file does not have");
  if (!shortCodeLine(data_ + pos_, codeEnd - pos_, code) &&
      !parseCodeLine(data_ + pos_, data_ + codeEnd, data_ + size_, code))
    return fail("a group code that is no plain number");
  if (!lineAt(valueStart, valueMost_, valueEnd, after, plain)) return fail("a value line the work file does not have");
  value = std::string_view(data_ + valueStart, valueEnd - valueStart);
  pos_ = after;
  return 1;
}

bool PairScanner::atEnd() {
  fill();
  return pos_ == size_;
}

__attribute__((always_inline)) inline bool PairScanner::lineAt(size_t at, size_t most, size_t& textEnd, size_t& next, bool& plain) {
  size_t block = at & ~(kBlockBytes - 1);
  const ByteClasses& c = block == classedBlock_ ? classes_ : classify(block);
  uint64_t from = ~uint64_t{0} << (at - block);
  uint64_t feeds = c.feeds & from;
  if (!feeds) return lineAcross(at, most, textEnd, next, plain);
  // Most lines end in the block they start in.
  uint64_t line = ((feeds & (0 - feeds)) - 1) & from;
  size_t feed = block + static_cast<size_t>(__builtin_ctzll(feeds));
  textEnd = feed > at && data_[feed - 1] == '\r' ? feed - 1 : feed;
  next = feed + 1;
  plain = (c.unplain & line) == 0;
  return !(c.bad & line) && textEnd - at <= most;
}
[[gnu::noinline]] bool PairScanner::lineAcross(size_t at, size_t most, size_t& textEnd, size_t& next, bool& plain) {
  size_t limit = std::min(size_, at + most + 2);
  size_t block = at & ~(kBlockBytes - 1);
  uint64_t from = ~uint64_t{0} << (at - block);
  uint64_t bad = 0, unplain = 0, feeds;
  for (;; block += kBlockBytes, from = ~uint64_t{0}) {
    if (block >= limit) return false;
    const ByteClasses& c = classesAt(block);
    feeds = c.feeds & from;
    uint64_t line = feeds ? ((feeds & (0 - feeds)) - 1) & from : from;  // the line's bytes in this block
    bad |= c.bad & line;
    unplain |= c.unplain & line;
    if (feeds) break;
  }
  size_t feed = block + static_cast<size_t>(__builtin_ctzll(feeds));
  textEnd = feed > at && data_[feed - 1] == '\r' ? feed - 1 : feed;
  next = feed + 1;
  plain = unplain == 0;
  return !bad && textEnd - at <= most;
}
// The classes of the block at `block` (bytes past the end read as zeros).
const ByteClasses& PairScanner::classesAt(size_t block) {
  return block == classedBlock_ ? classes_ : classify(block);
}
[[gnu::noinline]] const ByteClasses& PairScanner::classify(size_t block) {
  classedBlock_ = block;
  const auto* p = reinterpret_cast<const unsigned char*>(data_) + block;
  if (size_ - block > kBlockBytes) {
    classes_ = classesOf(p, p[kBlockBytes] == '\n');
  } else {
    unsigned char last[kBlockBytes] = {};
    std::memcpy(last, p, size_ - block);
    classes_ = classesOf(last, false);
  }
  return classes_;
}
// More bytes of the source behind the ones not yet scanned.
void PairScanner::fill() {
  if (ended_ || !source_) return;
  size_t kept = size_ - pos_;
  std::memmove(window_.data(), window_.data() + pos_, kept);
  pos_ = 0;
  classedBlock_ = kNoBlock;
  size_ = kept;
  while (size_ < window_.size()) {
    long n = source_->read(window_.data() + size_, window_.size() - size_);
    if (n <= 0) {
      // A failed read ends the bytes here: the scan then fails on a cut line or a missing EOF.
      ended_ = true;
      return;
    }
    size_ += static_cast<size_t>(n);
  }
}

}  // namespace rk::dxf
