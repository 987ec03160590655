// The output buffer of a work file of any size: address space reserved and
// grown in place, its pages made present a chunk at a time. Given a sink,
// the text's final start moves out to it once the text in memory passes the
// spill limit, so a large text reuses a small warm buffer; only what may
// still be cut back stays in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rk::dxf {

// Bytes a spilling buffer keeps in memory before it moves its final start
// out (setSpillLimit changes it).
constexpr size_t kDefaultSpillLimit = 1 << 20;

// Where the final text of buffers goes when it moves out of memory.
class SpillSink {
 public:
  // Takes the next final text of the buffer `id`; false when it cannot (the
  // text then stays in memory).
  virtual bool take(int id, std::string_view text) = 0;

 protected:
  ~SpillSink() = default;
};

class TextBuffer {
 public:
  TextBuffer() = default;
  ~TextBuffer();
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer&& other) noexcept;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  void append(const char* data, size_t n) {
    if (n > room_ - size_) makeRoom(n);
    std::memcpy(data_ + size_, data, n);
    size_ += n;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  // Room for `n` more bytes at the end, to be filled and then committed.
  char* tail(size_t n) {
    if (n > room_ - size_) makeRoom(n);
    return data_ + size_;
  }
  void commit(size_t n) { size_ += n; }
  // The length of the whole text (moved out and in memory).
  size_t size() const { return spilled_ + size_; }
  bool empty() const { return size() == 0; }
  // Cuts the text back to `n` bytes (n no more than the size, and not before
  // the last keepFrom() mark).
  void truncate(size_t n);

  // Lets the final text move out to `sink` as the buffer `id`.
  void spillInto(SpillSink* sink, int id);
  // The text before `n` is final: it is never cut back below `n`.
  // Without a mark all of it is final.
  void keepFrom(size_t n) { keep_ = n; }
  // Moves all of the text out now; false when some of it may still be cut
  // back or the sink refuses it.
  bool moveAllOut();
  // The text in memory: all of it after what moved out.
  std::string_view resident() const { return {data_, size_}; }

 private:
  void makeRoom(size_t n);  // throws std::bad_alloc when no memory can be had
  void populate(size_t needed);
  void spillFinal();
  bool moveOut(size_t n);
  void release();

  char* data_ = nullptr;
  size_t size_ = 0;         // bytes in memory (the text after the moved-out ones)
  size_t room_ = 0;         // bytes in memory up to which appends need no check
  size_t present_ = 0;      // bytes whose pages were made present
  size_t reserved_ = 0;     // bytes of address space
  size_t keep_ = SIZE_MAX;  // the earliest place the text may still be cut
  size_t spilled_ = 0;      // bytes moved out
  SpillSink* sink_ = nullptr;  // none: the text stays in memory
  int id_ = 0;
};

}  // namespace rk::dxf
