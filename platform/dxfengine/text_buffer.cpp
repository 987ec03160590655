// Reserved, growing, chunk-populated anonymous memory (mmap, mremap,
// madvise MADV_POPULATE_WRITE; a kernel without the latter just takes the
// page faults), and the move of a text's final start to its sink.
#include "text_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <new>
#include <utility>

#include "RkDxfEngine.h"

namespace rk::dxf {

namespace {

constexpr size_t kFirstReservation = 64 << 10;
constexpr size_t kLargestChunk = 8 << 20;
constexpr size_t kPage = 4096;

std::atomic<size_t> spillLimit{kDefaultSpillLimit};

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

size_t setSpillLimit(size_t bytes) { return spillLimit.exchange(bytes ? bytes : kDefaultSpillLimit); }

TextBuffer::~TextBuffer() { release(); }

TextBuffer::TextBuffer(TextBuffer&& other) noexcept { *this = std::move(other); }

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    room_ = std::exchange(other.room_, 0);
    present_ = std::exchange(other.present_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
    keep_ = std::exchange(other.keep_, SIZE_MAX);
    spilled_ = std::exchange(other.spilled_, 0);
    sink_ = std::exchange(other.sink_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void TextBuffer::release() {
  if (data_) munmap(data_, reserved_);
  data_ = nullptr;
  size_ = room_ = present_ = reserved_ = spilled_ = 0;
  keep_ = SIZE_MAX;
  sink_ = nullptr;
  id_ = 0;
}

void TextBuffer::truncate(size_t n) {
  assert(n >= spilled_);  // the marks keep every possible cut in memory
  n = std::max(n, spilled_);
  if (n < size()) size_ = n - spilled_;
}

void TextBuffer::spillInto(SpillSink* sink, int id) {
  sink_ = sink;
  id_ = id;
}

void TextBuffer::makeRoom(size_t n) {
  size_t limit = spillLimit.load(std::memory_order_relaxed);
  bool spilling = sink_ != nullptr;
  if (spilling && size_ + n > limit) spillFinal();
  if (size_ + n > present_) populate(size_ + n);
  // A spilling text comes back here each time it passes the limit.
  room_ = spilling ? std::max(std::min(present_, limit), size_ + n) : present_;
}

void TextBuffer::populate(size_t needed) {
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

// Moves the final text out when it is at least half of what is in memory
// (so the text kept, moved to the front, costs no more than the text
// written).
void TextBuffer::spillFinal() {
  size_t final = std::min(keep_, size());
  if (final <= spilled_) return;
  size_t moving = final - spilled_;
  if (moving >= size_ - moving) moveOut(moving);
}

bool TextBuffer::moveAllOut() {
  if (size_ == 0) return true;
  return sink_ && keep_ >= size() && moveOut(size_);
}

// A sink that refuses the text keeps it in memory from then on; nothing of
// it is lost.
bool TextBuffer::moveOut(size_t n) {
  if (!sink_->take(id_, std::string_view(data_, n))) {
    sink_ = nullptr;
    return false;
  }
  std::memmove(data_, data_ + n, size_ - n);
  size_ -= n;
  spilled_ += n;
  return true;
}

}  // namespace rk::dxf
