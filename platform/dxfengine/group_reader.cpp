// ASCII and binary DXF tokenizing. ASCII: lines end in LF or CR LF, any
// length, the last one maybe without an end; blanks around numbers are
// allowed. Binary: after the sentinel, codes of one byte (255 escapes a
// two-byte code) or of two bytes, told from the first group, and values
// whose size follows from the code's kind.
#include "group_reader.h"

#include <bit>
#include <cstring>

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

// The first line feed in [p, end), or end. DXF lines are short, so eight
// bytes are tested at a time instead of calling a library search per line:
// the lowest byte of the word that equals 10 marks it (a borrow only ever
// marks bytes above a true match).
const char* findLineFeed(const char* p, const char* end) {
  static_assert(std::endian::native == std::endian::little, "the lowest byte comes first");
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL, kFeeds = 0x0A0A0A0A0A0A0A0AULL;
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    uint64_t x = word ^ kFeeds;
    uint64_t found = (x - kOnes) & ~x & kHighs;
    if (found) return p + (__builtin_ctzll(found) >> 3);
    p += 8;
  }
  while (p < end && *p != '\n') ++p;
  return p;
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

SourceForm sourceFormOf(std::string_view bytes) {
  if (bytes.empty()) return SourceForm::kEmpty;
  if (startsWith(bytes, kBinarySentinel) || (bytes.size() < kBinarySentinel.size() && startsWith(kBinarySentinel, bytes)))
    return SourceForm::kBinary;
  if (isDwgSignature(bytes)) return SourceForm::kDwg;
  return SourceForm::kAscii;
}

GroupReader::GroupReader(std::string_view bytes) : data_(bytes.data()), size_(bytes.size()) {
  binary_ = sourceFormOf(bytes) == SourceForm::kBinary;
  if (binary_) {
    pos_ = kBinarySentinel.size();
    if (size_ < pos_) fail("the binary sentinel is cut");
  } else if (startsWith(bytes, kUtf8Bom)) {
    pos_ = kUtf8Bom.size();
  }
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
  if (r == 1) finishAt(out);
  return r;
}

// The pair 0 "EOF" ends the file; whatever follows it is ignored.
void GroupReader::finishAt(const Group& group) {
  if (group.code != 0) return;
  if (trimBlanks(group.value) == "EOF") done_ = true;
}

// ---------------------------------------------------------------- ASCII

bool GroupReader::nextLine(std::string_view& line) {
  if (pos_ >= size_) return false;
  const char* start = data_ + pos_;
  const char* end = data_ + size_;
  const char* p = findLineFeed(start, end);
  size_t length = static_cast<size_t>(p - start);
  pos_ += p < end ? length + 1 : length;
  if (length > 0 && start[length - 1] == '\r') --length;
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
  if (size_ - pos_ < n) return false;
  at = reinterpret_cast<const unsigned char*>(data_ + pos_);
  pos_ += n;
  return true;
}

bool GroupReader::readBinaryCode(int& code) {
  const unsigned char* p = nullptr;
  if (codeWidth_ == 0) codeWidth_ = (size_ - pos_ >= 2 && data_[pos_ + 1] == 0) ? 2 : 1;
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
  if (pos_ >= size_) {
    done_ = true;
    return 0;
  }
  size_t at = pos_;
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
      if (!zero) return false;
      size_t length = static_cast<size_t>(static_cast<const char*>(zero) - (data_ + pos_));
      std::string_view text(data_ + pos_, length);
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
        fail("offset " + std::to_string(pos_ - 8) + ": the value of group " + std::to_string(code) +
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
