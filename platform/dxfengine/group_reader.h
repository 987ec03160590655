// The DXF group reader: turns the bytes of an ASCII or binary DXF into group
// pairs (code, value text). Numbers come out in their shortest exact text,
// whatever the file's form, so the two forms of one drawing give the same
// pairs; control bytes of texts come out caret-encoded ("^J"), so no value
// holds a line end, a zero or an end-of-file mark. Reading stops after the
// pair 0 "EOF" or at the end of the bytes; it fails on a non-number where
// the code needs one, an unknown code or a cut value of a binary file. The
// bytes are all at hand, or come from a source through a small window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "group_codes.h"

namespace rk::dxf {

enum class SourceForm { kAscii, kBinary, kDwg, kEmpty };

// The form of a file's bytes: the binary sentinel, a DWG signature, no bytes
// at all, or (anything else) ASCII text.
SourceForm sourceFormOf(std::string_view bytes);

// The most bytes of one line (or binary text value) that are kept: many
// times what becomes of a value in the work file (kMaxValueBytes, cut
// there on a character boundary after the conversion to code page 932,
// which shrinks no text by more than a few times), so the work file never
// changes, while a line of any length costs bounded memory: the rest of
// it is passed over as it streams by.
constexpr size_t kLongestValueBytes = 256 * kMaxValueBytes;

struct Group {
  int code = 0;
  std::string_view value;  // valid until the next call of next()
};

// The window a source is read through (setReadWindow changes it); readers
// of their own size their buffers after it.
size_t readWindowBytes();

// Bytes that come a chunk at a time (a file read in chunks rather than
// mapped: the chunks land in one small warm buffer).
class ByteSource {
 public:
  // Up to `n` bytes into `into`: how many, 0 at the end, -1 when reading fails.
  virtual long read(char* into, size_t n) = 0;
  // Back to the first byte, for one more pass; false when it cannot be done.
  virtual bool rewind() = 0;

 protected:
  ~ByteSource() = default;
};

class GroupReader {
 public:
  explicit GroupReader(std::string_view bytes);
  // Reads `source` to its end through a window of its bytes (of about
  // `window` bytes when given, for a reader that will look at little).
  explicit GroupReader(ByteSource& source, size_t window = 0);
  GroupReader(const GroupReader&) = delete;
  GroupReader& operator=(const GroupReader&) = delete;

  // 1 a group was read, 0 the end (after 0 "EOF" or the last byte), -1 a
  // failure (error() tells why; every later call gives -1 too).
  int next(Group& out);
  const std::string& error() const { return error_; }
  bool binary() const { return binary_; }

 private:
  int nextAscii(Group& out);
  int nextBinary(Group& out);
  bool nextLine(std::string_view& line);
  // The next line feed from the read position (size_ when none is in the
  // window); the feeds of the current block are taken without a call.
  size_t nextFeed() {
    if (!feeds_) return nextFeedInBlocks();
    size_t feed = blockStart_ + static_cast<size_t>(__builtin_ctzll(feeds_));
    feeds_ &= feeds_ - 1;
    return feed;
  }
  size_t nextFeedInBlocks();
  bool asciiValue(int code, std::string_view line, Group& out);
  bool readBinaryCode(int& code);
  bool readBinaryValue(int code, Group& out);
  bool take(size_t n, const unsigned char*& at);
  void start(std::string_view head);
  bool fill(size_t need);
  bool passOver(bool& longValue);
  std::string_view sanitizedText(std::string_view text, bool escapeCaret);
  std::string_view numberText(size_t length);
  int fail(std::string message);
  void finishAt(const Group& group);

  // The bytes at hand: all of them, or a window of a source's.
  const char* data_;
  size_t size_;
  size_t pos_ = 0;
  ByteSource* source_ = nullptr;
  std::vector<char> window_;
  size_t windowBytes_ = 0;
  size_t base_ = 0;  // the source offset of data_[0]
  bool sourceEnded_ = false;
  size_t line_ = 0;        // ASCII: number of the last line read
  // ASCII: the line feeds not yet taken of the block of bytes at
  // blockStart_ (bit i: byte blockStart_ + i).
  static constexpr size_t kBlockBytes = 64;
  size_t blockStart_ = 0;
  uint64_t feeds_ = 0;
  bool binary_ = false;
  int codeWidth_ = 0;      // binary: 1 or 2 bytes, 0 until the first group
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  std::string text_;       // a value rewritten (caret-encoded, chunk as hex)
  char number_[32] = {};   // a value formatted as a number
};

// The bytes that open a binary DXF.
constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

}  // namespace rk::dxf
