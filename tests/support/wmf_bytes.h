// Standard metafile bytes for tests: the 18-byte header and the records,
// each given as its function followed by its parameter words.
#pragma once

#include <cstdint>
#include <vector>

namespace rktest {

inline std::vector<uint8_t> wmfBytes(const std::vector<std::vector<uint16_t>>& records, uint16_t objects = 0) {
  std::vector<uint8_t> out;
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  size_t words = 9;
  for (const auto& r : records) words += 3 + r.size() - 1;
  for (uint16_t v : {1, 9, 0x300}) put16(v);
  put16(static_cast<uint16_t>(words));
  put16(static_cast<uint16_t>(words >> 16));
  put16(objects);
  put16(10);
  put16(0);
  put16(0);
  for (const auto& r : records) {  // r[0] the function, then the parameters
    auto size = static_cast<uint32_t>(3 + r.size() - 1);
    put16(static_cast<uint16_t>(size));
    put16(static_cast<uint16_t>(size >> 16));
    for (uint16_t v : r) put16(v);
  }
  return out;
}

}  // namespace rktest
