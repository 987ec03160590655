// ASCII and binary DXF tokenizing. ASCII: lines end in LF or CR LF, any
// length, the last one maybe without an end; blanks around numbers are
// allowed. Binary: after the sentinel, codes of one byte (255 escapes a
// two-byte code) or of two bytes, told from the first group, and values
// whose size follows from the code's kind.
#include "group_reader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "RkDxfEngine.h"
#include "group_codes.h"
#include "number_text.h"

namespace rk::dxf {

namespace {

constexpr std::string_view kUtf8Bom{"\xEF\xBB\xBF", 3};
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A DWG file opens with its version ("AC1015", "AC2.10", "MC0.0").
bool isDwgSignature(std::string_view bytes) {
  return startsWith(bytes, "AC1") || startsWith(bytes, "AC2.") || startsWith(bytes, "MC0.0");
}

// Bytes of a text that cannot stand in a DXF line: control bytes but the tab.
bool needsCaret(unsigned char b, bool escapeCaret) {
  return (b < 0x20 && b != '\t') || (escapeCaret && (b == '\t' || b == '^'));
}

// The window a source is read through, unless a line needs more.
constexpr size_t kWindowBytes = 1 << 20;
std::atomic<size_t> readWindow{kWindowBytes};

// The line feeds of 64 bytes as the bits of a word (bit i: byte i).
uint64_t lineFeedBits(const char* p) {
#ifdef __SSE2__
  const __m128i feed = _mm_set1_epi8('\n');
  uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feed)))) << (16 * i);
  }
  return bits;
#else
  uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) bits |= static_cast<uint64_t>(p[i] == '\n') << i;
  return bits;
#endif
}

// A group code line: an optional sign and digits, within 16 bits.
bool parseCode(std::string_view text, int& code) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size() || text.size() - i > 6) return false;
  int v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  code = negative ? -v : v;
  return code >= -32768 && code <= 32767;
}

uint64_t littleEndian(const unsigned char* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = n; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

}  // namespace

size_t setReadWindow(size_t bytes) { return readWindow.exchange(bytes ? bytes : kWindowBytes); }

size_t readWindowBytes() { return readWindow.load(std::memory_order_relaxed); }

SourceForm sourceFormOf(std::string_view bytes) {
  if (bytes.empty()) return SourceForm::kEmpty;
  if (startsWith(bytes, kBinarySentinel) || (bytes.size() < kBinarySentinel.size() && startsWith(kBinarySentinel, bytes)))
    return SourceForm::kBinary;
  if (isDwgSignature(bytes)) return SourceForm::kDwg;
  return SourceForm::kAscii;
}

GroupReader::GroupReader(std::string_view bytes) : data_(bytes.data()), size_(bytes.size()) { start(bytes); }

GroupReader::GroupReader(ByteSource& source, size_t window) : data_(nullptr), size_(0), source_(&source) {
  size_t standard = readWindow.load(std::memory_order_relaxed);
  windowBytes_ = window ? std::min(window, standard) : standard;
  fill(kBinarySentinel.size());
  start(std::string_view(data_, size_));
}

// `head`: the first bytes (at least as many as the sentinel has, where the source has them).
void GroupReader::start(std::string_view head) {
  binary_ = sourceFormOf(head) == SourceForm::kBinary;
  if (binary_) {
    pos_ = kBinarySentinel.size();
    if (size_ < pos_) fail("the binary sentinel is cut");
  } else if (startsWith(head, kUtf8Bom)) {
    pos_ = kUtf8Bom.size();
  }
}

// At least `need` bytes at hand from pos_ on, where the source has them: the
// bytes not yet read move to the front of the window (grown when it is too
// small) and the source fills the rest. Views into the window end here.
bool GroupReader::fill(size_t need) {
  if (size_ - pos_ >= need) return true;
  if (!source_ || sourceEnded_) return false;
  size_t kept = size_ - pos_;
  size_t least = std::max(need, windowBytes_);
  if (window_.size() < least) window_.resize(std::max(least, window_.size() * 2));
  std::memmove(window_.data(), window_.data() + pos_, kept);
  base_ += pos_;
  pos_ = 0;
  size_ = kept;
  data_ = window_.data();
  feeds_ = 0;
  while (size_ < window_.size()) {
    long n = source_->read(window_.data() + size_, window_.size() - size_);
    if (n <= 0) {
      sourceEnded_ = true;
      if (n < 0) fail("offset " + std::to_string(base_ + size_) + ": the source cannot be read");
      break;
    }
    size_ += static_cast<size_t>(n);
  }
  return size_ >= need;
}

int GroupReader::fail(std::string message) {
  if (!failed_) error_ = std::move(message);
  failed_ = true;
  return -1;
}

int GroupReader::next(Group& out) {
  if (failed_) return -1;
  if (done_) return 0;
  int r = binary_ ? nextBinary(out) : nextAscii(out);
  if (failed_) return -1;  // the source failed on the way
  if (r == 1) finishAt(out);
  return r;
}

// The pair 0 "EOF" ends the file; whatever follows it is ignored.
void GroupReader::finishAt(const Group& group) {
  if (group.code != 0) return;
  if (trimBlanks(group.value) == "EOF") done_ = true;
}

// ---------------------------------------------------------------- ASCII

// DXF lines are short: rather than a search per line, the line feeds of a
// block of 64 bytes are found at once and then taken one by one (feeds_
// holds those of the block at blockStart_ not yet taken, all at or after
// pos_). The first feed at or after pos_ in the window, or size_.
size_t GroupReader::nextFeedInBlocks() {
  for (size_t from = pos_;;) {
    size_t block = from & ~(kBlockBytes - 1);
    if (block >= size_) return size_;
    uint64_t bits;
    if (size_ - block >= kBlockBytes) {
      bits = lineFeedBits(data_ + block);
    } else {
      char last[kBlockBytes] = {};
      std::memcpy(last, data_ + block, size_ - block);
      bits = lineFeedBits(last);
    }
    bits &= ~uint64_t{0} << (from - block);
    if (bits) {
      blockStart_ = block;
      feeds_ = bits & (bits - 1);
      return block + static_cast<size_t>(__builtin_ctzll(bits));
    }
    from = block + kBlockBytes;
  }
}

// Before the window moves on in search of the end of a value that is not
// in it: of a value already longer than the bound, the bytes beyond the
// bound leave the window (they are never kept), so it does not grow with
// the value. False when the source has no more bytes.
bool GroupReader::passOver(bool& longValue) {
  if (source_ && size_ - pos_ > kLongestValueBytes) {
    size_ = pos_ + kLongestValueBytes;
    longValue = true;
  }
  return fill(size_ - pos_ + 1);
}

bool GroupReader::nextLine(std::string_view& line) {
  if (pos_ >= size_ && !fill(1)) return false;
  size_t feed = nextFeed();
  // A line that runs past the window: the window moves on (or grows) and the line is sought again.
  bool longValue = false;
  while (feed == size_ && passOver(longValue)) feed = nextFeed();
  const char* start = data_ + pos_;
  size_t length = feed - pos_;
  pos_ = feed < size_ ? feed + 1 : feed;
  if (longValue || length > kLongestValueBytes) {
    length = kLongestValueBytes;  // its line end is far beyond what is kept
  } else if (length > 0 && start[length - 1] == '\r') {
    --length;
  }
  line = std::string_view(start, length);
  ++line_;
  return true;
}

int GroupReader::nextAscii(Group& out) {
  std::string_view codeLine;
  if (!nextLine(codeLine)) {
    done_ = true;
    return 0;
  }
  int code = 0;
  std::string_view codeText = trimBlanks(codeLine);
  if (!parseCode(codeText, code))
    return fail("line " + std::to_string(line_) + ": group code \"" + std::string(codeText.substr(0, 40)) +
                "\" is not a number");
  std::string_view valueLine;
  // A code without its value line at the very end is dropped with the end.
  if (!nextLine(valueLine)) {
    done_ = true;
    return 0;
  }
  out.code = code;
  if (!asciiValue(out.code, valueLine, out)) return -1;
  return 1;
}

bool GroupReader::asciiValue(int code, std::string_view line, Group& out) {
  ValueKind kind = valueKindOf(code);
  switch (kind) {
    case ValueKind::kReal:
      if (realText(line, out.value, number_)) return true;
      break;
    case ValueKind::kInt16:
    case ValueKind::kInt32:
    case ValueKind::kInt64:
    case ValueKind::kBool:
      if (integerText(line, out.value, number_)) return true;
      break;
    case ValueKind::kChunk:
      out.value = sanitizedText(trimBlanks(line), false);
      return true;
    case ValueKind::kText:
    case ValueKind::kUnknown:
      out.value = sanitizedText(line, false);
      return true;
  }
  fail("line " + std::to_string(line_) + ": value \"" + std::string(line.substr(0, 40)) + "\" of group " +
       std::to_string(code) + " is not a number");
  return false;
}

std::string_view GroupReader::numberText(size_t length) { return std::string_view(number_, length); }

// Control bytes (and, for binary texts, the caret itself) in caret form, as
// the ASCII form of a DXF writes them: LF as "^J", "^" as "^ ".
std::string_view GroupReader::sanitizedText(std::string_view text, bool escapeCaret) {
  size_t i = 0;
  // Plain text passes eight bytes at a time while no byte of a word is below 0x20.
  constexpr uint64_t kEveryByte = 0x0101010101010101ull;
  while (!escapeCaret && text.size() - i >= sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word - kEveryByte * 0x20) & ~word & (kEveryByte * 0x80)) break;
    i += sizeof word;
  }
  while (i < text.size() && !needsCaret(static_cast<unsigned char>(text[i]), escapeCaret)) ++i;
  if (i == text.size()) return text;
  text_.assign(text.data(), i);
  for (; i < text.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (!needsCaret(b, escapeCaret)) {
      text_.push_back(static_cast<char>(b));
    } else if (b == '^') {
      text_.append("^ ");
    } else {
      text_.push_back('^');
      text_.push_back(static_cast<char>(b + 0x40));
    }
  }
  return text_;
}

// ---------------------------------------------------------------- binary

bool GroupReader::take(size_t n, const unsigned char*& at) {
  if (!fill(n)) return false;
  at = reinterpret_cast<const unsigned char*>(data_ + pos_);
  pos_ += n;
  return true;
}

bool GroupReader::readBinaryCode(int& code) {
  const unsigned char* p = nullptr;
  if (codeWidth_ == 0) codeWidth_ = (fill(2) && data_[pos_ + 1] == 0) ? 2 : 1;
  if (codeWidth_ == 2) {
    if (!take(2, p)) return false;
    code = static_cast<int16_t>(littleEndian(p, 2));
    return true;
  }
  if (!take(1, p)) return false;
  code = p[0];
  if (code != 255) return true;
  if (!take(2, p)) return false;
  code = static_cast<int16_t>(littleEndian(p, 2));
  return true;
}

int GroupReader::nextBinary(Group& out) {
  if (!fill(1)) {
    done_ = true;
    return 0;
  }
  size_t at = base_ + pos_;
  int code = 0;
  if (!readBinaryCode(code)) return fail("offset " + std::to_string(at) + ": the group code is cut");
  ValueKind kind = valueKindOf(code);
  if (kind == ValueKind::kUnknown)
    return fail("offset " + std::to_string(at) + ": group code " + std::to_string(code) + " is unknown");
  out.code = code;
  if (!readBinaryValue(code, out)) {
    if (failed_) return -1;
    return fail("offset " + std::to_string(at) + ": the value of group " + std::to_string(code) + " is cut");
  }
  return 1;
}

bool GroupReader::readBinaryValue(int code, Group& out) {
  const unsigned char* p = nullptr;
  switch (valueKindOf(code)) {
    case ValueKind::kText:
    case ValueKind::kUnknown: {
      const void* zero = std::memchr(data_ + pos_, 0, size_ - pos_);
      bool longValue = false;
      while (!zero && passOver(longValue)) zero = std::memchr(data_ + pos_, 0, size_ - pos_);
      if (!zero) return false;
      size_t length = static_cast<size_t>(static_cast<const char*>(zero) - (data_ + pos_));
      std::string_view text(data_ + pos_, length);
      if (longValue || length > kLongestValueBytes) text = text.substr(0, kLongestValueBytes);
      pos_ += length + 1;
      out.value = sanitizedText(text, true);
      return true;
    }
    case ValueKind::kReal: {
      if (!take(8, p)) return false;
      uint64_t bits = littleEndian(p, 8);
      double v = 0;
      std::memcpy(&v, &bits, sizeof v);
      if (v != v || v - v != 0) {
        fail("offset " + std::to_string(base_ + pos_ - 8) + ": the value of group " + std::to_string(code) +
             " is not a finite number");
        return false;
      }
      out.value = numberText(formatReal(v, number_));
      return true;
    }
    case ValueKind::kInt16:
      if (!take(2, p)) return false;
      out.value = numberText(formatInteger(static_cast<int16_t>(littleEndian(p, 2)), number_));
      return true;
    case ValueKind::kInt32:
      if (!take(4, p)) return false;
      out.value = numberText(formatInteger(static_cast<int32_t>(littleEndian(p, 4)), number_));
      return true;
    case ValueKind::kInt64:
      if (!take(8, p)) return false;
      out.value = numberText(formatInteger(static_cast<int64_t>(littleEndian(p, 8)), number_));
      return true;
    case ValueKind::kBool:
      if (!take(1, p)) return false;
      out.value = numberText(formatInteger(p[0], number_));
      return true;
    case ValueKind::kChunk: {
      if (!take(1, p)) return false;
      size_t length = p[0];
      if (!take(length, p)) return false;
      text_.clear();
      for (size_t i = 0; i < length; ++i) {
        text_.push_back(kHexDigits[p[i] >> 4]);
        text_.push_back(kHexDigits[p[i] & 15]);
      }
      out.value = text_;
      return true;
    }
  }
  return false;
}

}  // namespace rk::dxf
