// The picture button's bitmap, scaled to the button by nearest-pixel
// sampling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace shell {

// A packed DIB of 24 bits per pixel, `width` by `height`, of the packed
// 24-bit source: target row y and column x take the source pixel at row
// (source height / height) * y and column (source width / width) * x, in
// the rows as stored. Empty when the source is no 24-bit uncompressed DIB
// within `size` bytes or a size is not positive.
std::vector<uint8_t> scalePicture(const uint8_t* dib, size_t size, int width, int height);

}  // namespace shell
