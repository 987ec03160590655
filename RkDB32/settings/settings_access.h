// Access of the settings code to one drawing's settings blocks: the blocks
// by drawing id (null when there is no such drawing, or, for a change, when
// the drawing is protected) and the small range checks the setters share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "RkStore.h"
#include "RkTypes.h"

namespace rkset {

DbDefaults* defaultsOf(DrawingId id);
DbEnvironment* environmentOf(DrawingId id);
DbBlank* blankOf(DrawingId id);
// The blocks a setter may change: null also while the drawing is protected.
DbDefaults* changeableDefaultsOf(DrawingId id);
DbEnvironment* changeableEnvironmentOf(DrawingId id);

inline bool inRange(unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; }
inline bool isOneOrTwo(uint8_t value) { return value == 1 || value == 2; }
inline bool isSwitch(uint8_t value) { return value <= 1; }

// True when the field of `size` bytes holds a terminated text of at most
// maxLength bytes.
inline bool textFits(const char* field, size_t size, size_t maxLength) {
  const void* zero = std::memchr(field, '\0', size);
  return zero && static_cast<size_t>(static_cast<const char*>(zero) - field) <= maxLength;
}

// Copies a record out; 0 without a source or a destination.
template <class T>
int copyOut(const T* from, T* out) {
  if (!from || !out) return 0;
  *out = *from;
  return 1;
}

}  // namespace rkset
