// The buffered reader's bytes as they lie in its buffer, for the record
// reader of this library: a record wholly inside the buffer is decoded
// where it lies instead of being copied out first.
#pragma once

#include <cstdint>

namespace rkdb {

// The next n bytes of the file, passed over, when the file is current and
// all n lie in the buffer; null (nothing passed) otherwise. Valid until the
// next read, skip or seek through the buffer.
const uint8_t* xReadSpan(int32_t file, uint32_t n);

// The unread bytes of the buffer, nothing passed, when the file is current
// (null otherwise), their number in *available; xReadPass then passes the
// first n of them. Valid until the next read, skip or seek through the buffer.
const uint8_t* xReadPeek(int32_t file, uint32_t* available);
void xReadPass(uint32_t n);

// The logical position of the file, as xSeek(file, 0) gives it.
int64_t xReadTell(int32_t file);

}  // namespace rkdb
