// The device-names block, read and written field by field. Its texts are
// read within the block's size only, so a damaged record is refused rather
// than read past its end.
#include "device_names.h"

#include <cstring>

namespace shell {
namespace {

// Four 16-bit words of two bytes each; a text offset below 8 would point into them.
constexpr size_t kHeaderBytes = 8;

struct Layout {
  uint16_t driver, device, output, isDefault;
};

uint16_t wordAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void putWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The zero-ended text at `offset`; false when it does not end within the block.
bool textAt(const uint8_t* block, size_t size, uint16_t offset, std::string* out) {
  // A valid offset is 8 or more and inside the block, so the search length below is at least 1.
  if (offset < kHeaderBytes || offset >= size) return false;
  const void* end = std::memchr(block + offset, 0, size - offset);
  if (!end) return false;
  out->assign(reinterpret_cast<const char*>(block + offset), static_cast<const uint8_t*>(end) - (block + offset));
  return true;
}

// A movable block locked for the length of a change.
class Locked {
 public:
  // GlobalLock gives null on failure; bytes() then returns null and the destructor skips the
  // unlock, so callers test bytes() first.
  explicit Locked(HGLOBAL block) : block_(block), bytes_(static_cast<uint8_t*>(GlobalLock(block))) {}
  ~Locked() {
    if (bytes_) GlobalUnlock(block_);
  }
  // A copy would unlock the block a second time.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  uint8_t* bytes() const { return bytes_; }

 private:
  HGLOBAL block_;
  uint8_t* bytes_;
};

void writeHeader(uint8_t* block, const Layout& l) {
  putWord(block, l.driver);
  putWord(block + 2, l.device);
  putWord(block + 4, l.output);
  putWord(block + 6, l.isDefault);
}

void writeText(uint8_t* block, uint16_t offset, const std::string& text) {
  std::memcpy(block + offset, text.c_str(), text.size() + 1);
}

}  // namespace

bool renameDevice(HGLOBAL names, const std::string& printer, const std::string& port) {
  if (!names) return false;
  size_t size = GlobalSize(names);
  Layout old{};
  std::string driver, device, output;
  {
    // This scope drops the lock before the block is locked again or reallocated; the texts live on
    // as copies.
    Locked lock(names);
    const uint8_t* b = lock.bytes();
    if (!b || size < kHeaderBytes) return false;
    old = {wordAt(b), wordAt(b + 2), wordAt(b + 4), wordAt(b + 6)};
    if (!textAt(b, size, old.driver, &driver) || !textAt(b, size, old.device, &device) ||
        !textAt(b, size, old.output, &output))
      return false;
  }
  size_t newTexts = printer.size() + 1 + port.size() + 1;
  size_t oldTexts = device.size() + 1 + output.size() + 1;
  size_t driverEnd = old.driver + driver.size() + 1;
  // Half-open ranges overlap when each starts before the other ends. A driver "abc" at 8 ends at
  // 12, so a device at 12 is clear of it, while one at 10 forces the rebuild.
  bool overDriver = old.driver < old.device + newTexts && old.device < driverEnd;
  if (newTexts == oldTexts && old.device + newTexts <= size && !overDriver) {
    Locked lock(names);
    if (!lock.bytes()) return false;
    // Starting from the old words keeps the driver offset and the default flag; the rebuild below
    // sets the flag to 0.
    Layout now = old;
    now.output = static_cast<uint16_t>(old.device + printer.size() + 1);
    writeText(lock.bytes(), now.device, printer);
    writeText(lock.bytes(), now.output, port);
    writeHeader(lock.bytes(), now);
    return true;
  }
  Layout now{old.driver, 0, 0, 0};
  size_t deviceAt = driverEnd;
  size_t newSize = deviceAt + newTexts;
  // Tested before the casts, which would otherwise cut the offsets, and before the block is
  // touched.
  if (newSize > UINT16_MAX) return false;  // the offsets are 16-bit words
  now.device = static_cast<uint16_t>(deviceAt);
  now.output = static_cast<uint16_t>(deviceAt + printer.size() + 1);
  if (!GlobalReAlloc(names, newSize, GMEM_MOVEABLE | GMEM_ZEROINIT)) return false;
  Locked lock(names);
  if (!lock.bytes()) return false;
  // GMEM_ZEROINIT clears only bytes added by growth, so the old contents are wiped here; the
  // driver text comes back from its copy.
  std::memset(lock.bytes(), 0, newSize);
  writeHeader(lock.bytes(), now);
  writeText(lock.bytes(), now.driver, driver);
  writeText(lock.bytes(), now.device, printer);
  writeText(lock.bytes(), now.output, port);
  return true;
}

}  // namespace shell
