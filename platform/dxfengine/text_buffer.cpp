// Reserved, growing, chunk-populated anonymous memory (mmap, mremap,
// madvise MADV_POPULATE_WRITE; a kernel without the latter just takes the
// page faults).
#include "text_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace rk::dxf {

namespace {

constexpr size_t kFirstReservation = 64 << 10;
constexpr size_t kLargestChunk = 8 << 20;
constexpr size_t kPage = 4096;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

TextBuffer::~TextBuffer() { release(); }

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      present_(std::exchange(other.present_, 0)),
      reserved_(std::exchange(other.reserved_, 0)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    present_ = std::exchange(other.present_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
  }
  return *this;
}

void TextBuffer::release() {
  if (data_) munmap(data_, reserved_);
  data_ = nullptr;
  size_ = present_ = reserved_ = 0;
}

void TextBuffer::grow(size_t needed) {
  if (needed > reserved_) {
    size_t reservation = roundUp(std::max({needed, reserved_ * 2, kFirstReservation}), kPage);
    void* p = data_ ? mremap(data_, reserved_, reservation, MREMAP_MAYMOVE)
                    : mmap(nullptr, reservation, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(p);
    reserved_ = reservation;
  }
  // The next chunk grows with the buffer: small texts stay small.
  size_t chunk = std::clamp(present_, kFirstReservation, kLargestChunk);
  size_t present = std::min(reserved_, roundUp(std::max(needed, present_ + chunk), kPage));
  madvise(data_ + present_, present - present_, MADV_POPULATE_WRITE);
  present_ = present;
}

}  // namespace rk::dxf
