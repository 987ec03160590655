// The output buffer of a work file of any size: address space reserved and
// grown in place, its pages made present a chunk at a time. Given a scratch
// folder, the text's final start moves out to an unnamed file there once the
// memory part passes the spill limit, so a large text reuses a small warm
// buffer; only what may still be cut back stays in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>


namespace rk::dxf {

// Bytes a spilling buffer keeps in memory before it moves its final start
// out (setSpillLimit changes it).
constexpr size_t kDefaultSpillLimit = 1 << 20;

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
  // The length of the whole text (in memory and moved out).
  size_t size() const { return spilled_ + size_; }
  bool empty() const { return size() == 0; }
  // Cuts the text back to `n` bytes (n no more than the size, and not before
  // the last keepFrom() mark).
  void truncate(size_t n);

  // Lets the text move out to a scratch file in `nativeFolder`.
  void spillInto(std::string nativeFolder);
  // The text before `n` is final: it is never cut back below `n`.
  // Without a mark all of it is final.
  void keepFrom(size_t n) { keep_ = n; }
  // The text, when none of it was moved out.
  std::string_view view() const { return {data_, size_}; }
  bool spilled() const { return spilled_ > 0; }
  // Writes the whole text at the position of `fd`.
  bool writeTo(int fd) const;
  // Appends the whole text to `out`; false when the moved-out part cannot be read.
  bool appendTo(std::string& out) const;

 private:
  void makeRoom(size_t n);   // throws std::bad_alloc when no memory can be had
  void populate(size_t needed);
  void spillFinal();
  void release();

  char* data_ = nullptr;
  size_t size_ = 0;      // bytes in memory (the text after the spilled ones)
  size_t room_ = 0;      // bytes in memory up to which appends need no check
  size_t present_ = 0;   // bytes whose pages were made present
  size_t reserved_ = 0;  // bytes of address space
  size_t keep_ = SIZE_MAX;  // the earliest place the text may still be cut
  size_t spilled_ = 0;      // bytes moved out, at the start of the scratch file
  std::string spillFolder_;  // empty: the text stays in memory
  int spillFd_ = -1;
};

}  // namespace rk::dxf
