// The layout of the native drawing and symbol files shared by the writer
// and the reader: section and item ids, sizes, the generation table, and
// small little-endian helpers over a byte vector. Holds no state.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace nf {

// ---------------------------------------------------------------- container
constexpr uint32_t kDirectoryOffset = 2;     // the entries follow the count
constexpr uint32_t kDirectoryEntryBytes = 10;
constexpr uint32_t kDirectorySlots = 6;
constexpr uint32_t kFirstSectionOffset = kDirectoryOffset + kDirectoryEntryBytes * kDirectorySlots;  // 62

constexpr uint16_t kSecRevision = 0;
constexpr uint16_t kSecPreview = 1;
constexpr uint16_t kSecInfo = 2;
constexpr uint16_t kSecEntities = 3;

// ---------------------------------------------------------------- items of section 2
constexpr uint16_t kItemFileInfo = 0;
constexpr uint16_t kItemPicInfo = 1;
constexpr uint16_t kItemProperties = 2;
constexpr uint16_t kItemReference = 3;
constexpr uint16_t kItemEnvironment = 4;
constexpr uint16_t kItemDefaults = 5;
constexpr uint16_t kItemParamCount = 6;
constexpr uint16_t kItemGridRef = 7;
constexpr uint16_t kItemPenWidths = 8;
constexpr uint16_t kItemEnvAdditions = 9;
constexpr uint16_t kItemDefAdditions = 10;
constexpr uint16_t kItemConversion = 11;
constexpr uint32_t kItemHeadBytes = 6;  // 16-bit id, 32-bit length

constexpr uint32_t kReferenceBytes = 48;
constexpr uint32_t kViewRecordBytes = 38;
constexpr uint32_t kLayerFlagBytes = 255;
constexpr uint32_t kMaxLayerIndex = 254;  // stored indexes 0..254 are layers 1..255
constexpr uint32_t kMaxStoredNameBytes = 40;
constexpr uint32_t kGroupSlots = 10;
constexpr uint32_t kMaxProperties = 255;
constexpr uint32_t kPropNameMax = 16;
constexpr uint32_t kPropValueMax = 64;
constexpr uint32_t kFileInfoTextMax = 20;
constexpr uint32_t kRevisionMax = 30;
constexpr uint32_t kDimScaleTextMax = 11;

// Part mask of item 1.
constexpr uint32_t kPicViews = 0x01;
constexpr uint32_t kPicLayers = 0x04;
constexpr uint32_t kPicGroups = 0x08;
constexpr uint32_t kPicTecIll = 0x10;
constexpr uint32_t kPicEntityCount = 0x20;

// Presence bits of item 0.
constexpr uint16_t kInfoFlags = 0x01;
constexpr uint16_t kInfoProject = 0x02;
constexpr uint16_t kInfoDrawing = 0x04;
constexpr uint16_t kInfoComment = 0x08;
constexpr uint16_t kInfoPassword = 0x10;
constexpr uint16_t kInfoCreated = 0x20;
constexpr uint16_t kInfoUpdated = 0x40;

// Preview image limits.
constexpr uint32_t kImageHeaderRoom = 1068;  // 40-byte header and 256 colours
constexpr uint32_t kImageMaxColours = 256;
constexpr uint32_t kImageHeaderMinForUsed = 36;

// ---------------------------------------------------------------- records of section 3
constexpr uint8_t kRecordFill = 49;
constexpr uint8_t kRecordSymbolText = 54;
constexpr uint8_t kRecordParamDimension5 = 53;
constexpr uint8_t kFirstSkippedRecord = 55;
constexpr uint32_t kRecordFixedBytes = 18;  // symbol byte, header and chain mask
constexpr double kTinyMagnitude = 1e-12;
constexpr double kTinyReal = 1e-6;

// ---------------------------------------------------------------- generations
constexpr const char* kRevisionGen1 = "T-Vorn Larchet V3.0/W";
constexpr const char* kRevisionGen2 = "T-Vorn Larchet V4.0/W";
// 1 or 2 for a known revision text, 0 for any other.
inline int generationOf(const char* revision) {
  if (std::strcmp(revision, kRevisionGen1) == 0) return 1;
  if (std::strcmp(revision, kRevisionGen2) == 0) return 2;
  return 0;
}

// ---------------------------------------------------------------- bytes
inline uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t getU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline double getF64(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Stores the N (1, 2, 4 or 8) low bytes of v at p, lowest first, and
// returns the byte after them. On a little-endian machine those are the
// value's own first N bytes, copied in one store; elsewhere they are spelt
// out byte by byte.
template <size_t N>
inline uint8_t* storeLE(uint8_t* p, uint64_t v) {
  static_assert(N == 1 || N == 2 || N == 4 || N == 8);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, N);
  } else {
    for (size_t i = 0; i < N; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  return p + N;
}
inline uint8_t* storeF64(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return storeLE<8>(p, bits);
}

// Appends little-endian values to a byte buffer that only grows: cleared
// for the next record, it keeps its room. A run of values goes in with one
// room check: reserve() the most it can take, store through the pointer,
// then commit() where the stores ended.
class Bytes {
 public:
  void u8(uint8_t v) { put<1>(v); }
  void u16(uint16_t v) { put<2>(v); }
  void u32(uint32_t v) { put<4>(v); }
  void f64(double v) { commit(storeF64(reserve(8), v)); }
  void raw(const void* p, size_t n) {
    if (n) std::memcpy(room(n), p, n);
  }
  // A 16-bit length and the text's bytes (no zero).
  void text16(const char* text, size_t max) { text16(text, strnlen(text, max), 0); }
  void text16(const char* text, size_t n, int) {
    u16(static_cast<uint16_t>(n));
    raw(text, n);
  }
  void patchU32(size_t at, uint32_t v) { storeLE<4>(store_.data() + at, v); }
  void patchU8(size_t at, uint8_t v) { store_[at] = v; }
  void patchU16(size_t at, uint16_t v) { storeLE<2>(store_.data() + at, v); }
  // Where the next n bytes go, not yet counted in.
  uint8_t* reserve(size_t n) {
    if (store_.size() - size_ < n) grow(n);
    return store_.data() + size_;
  }
  // Counts in the bytes stored up to end (inside the last reserve()).
  void commit(const uint8_t* end) { size_ = static_cast<size_t>(end - store_.data()); }
  size_t size() const { return size_; }
  const uint8_t* data() const { return store_.data(); }
  void clear() { size_ = 0; }
  // Drops the bytes from n on (n at most size()).
  void cutTo(size_t n) { size_ = n; }

 private:
  // The next n bytes of the buffer, counted in.
  uint8_t* room(size_t n) {
    uint8_t* p = reserve(n);
    size_ += n;
    return p;
  }
  void grow(size_t n) { store_.resize(std::max(2 * store_.size(), size_ + n + kFirstRoom)); }
  template <size_t N>
  void put(uint64_t v) {
    storeLE<N>(room(N), v);
  }

  static constexpr size_t kFirstRoom = 256;
  std::vector<uint8_t> store_;  // its size is the room; size_ bytes of it are in use
  size_t size_ = 0;
};

// Reads little-endian values from a bounded span; the first short read
// sticks, and every later read fails.
class Span {
 public:
  Span(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool take(void* to, size_t n) {
    if (!ok_ || n > n_ - at_) return ok_ = false;
    if (n) std::memcpy(to, p_ + at_, n);
    at_ += n;
    return true;
  }
  bool skip(size_t n) {
    if (!ok_ || n > n_ - at_) return ok_ = false;
    at_ += n;
    return true;
  }
  uint8_t u8() {
    uint8_t b[1] = {0};
    take(b, 1);
    return b[0];
  }
  uint16_t u16() {
    uint8_t b[2] = {0, 0};
    take(b, 2);
    return getU16(b);
  }
  uint32_t u32() {
    uint8_t b[4] = {0, 0, 0, 0};
    take(b, 4);
    return getU32(b);
  }
  double f64() {
    uint8_t b[8] = {0};
    if (!take(b, 8)) return 0.0;
    return getF64(b);
  }
  // A 16-bit length and that many bytes into a field of `size` bytes
  // (terminated); a text longer than `max` (or the field) is refused.
  bool text16(char* field, size_t size, size_t max) {
    uint16_t n = u16();
    if (!ok_ || n > max || n + 1u > size) return ok_ = false;
    if (!take(field, n)) return false;
    field[n] = 0;
    return true;
  }
  bool ok() const { return ok_; }
  size_t left() const { return n_ - at_; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace nf
