// The output buffer of a work file of any size: address space reserved and
// grown in place, its pages made present a chunk at a time (one call per
// chunk rather than a page fault per page, which dominates writing a large
// file out of fresh memory).
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace rk::dxf {

class TextBuffer {
 public:
  TextBuffer() = default;
  ~TextBuffer();
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer&& other) noexcept;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  void append(const char* data, size_t n) {
    if (n > present_ - size_) grow(size_ + n);
    std::memcpy(data_ + size_, data, n);
    size_ += n;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  // Room for `n` more bytes at the end, to be filled and then committed.
  char* tail(size_t n) {
    if (n > present_ - size_) grow(size_ + n);
    return data_ + size_;
  }
  void commit(size_t n) { size_ += n; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Cuts the text back to `n` bytes (n no more than the size).
  void truncate(size_t n) { size_ = n < size_ ? n : size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  void grow(size_t needed);  // throws std::bad_alloc when no memory can be had
  void release();

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t present_ = 0;   // bytes whose pages were made present
  size_t reserved_ = 0;  // bytes of address space
};

}  // namespace rk::dxf
