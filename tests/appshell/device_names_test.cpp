// The printer change of the device-names block, byte by byte: the same
// total length is rewritten in place, any other is rebuilt with the
// driver kept and the default flag cleared, and a damaged block or a
// failed reallocation leaves the block as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "device_names.h"

namespace {

// A device-names block: the header words, then the texts at their offsets.
std::vector<uint8_t> namesBytes(uint16_t driver, uint16_t device, uint16_t output, uint16_t isDefault,
                                const std::vector<std::pair<uint16_t, std::string>>& texts, size_t size) {
  std::vector<uint8_t> b(size, 0);
  uint16_t words[] = {driver, device, output, isDefault};
  for (int i = 0; i < 4; ++i) {
    b[2 * i] = static_cast<uint8_t>(words[i]);
    b[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  for (const auto& [at, text] : texts) std::memcpy(b.data() + at, text.data(), text.size());
  return b;
}

// The usual block: "pdf" at 8, "Printer A" at 12, "LPT1:" at 22, default on.
std::vector<uint8_t> usual() {
  return namesBytes(8, 12, 22, 1, {{8, "pdf"}, {12, "Printer A"}, {22, "LPT1:"}}, 28);
}

class Block {
 public:
  explicit Block(const std::vector<uint8_t>& bytes) : handle_(GlobalAlloc(GMEM_MOVEABLE, bytes.size())) {
    std::memcpy(GlobalLock(handle_), bytes.data(), bytes.size());
    GlobalUnlock(handle_);
  }
  ~Block() { GlobalFree(handle_); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  HGLOBAL handle() const { return handle_; }
  std::vector<uint8_t> bytes() const {
    const auto* p = static_cast<const uint8_t*>(GlobalLock(handle_));
    std::vector<uint8_t> out(p, p + GlobalSize(handle_));
    GlobalUnlock(handle_);
    return out;
  }

 private:
  HGLOBAL handle_;
};

TEST(DeviceNames, NewPrintersAreWrittenInPlaceOrTheBlockIsRebuilt) {
  struct Case {
    const char* why;
    std::string printer, port;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"the same lengths", "Printer B", "LPT2:",
       namesBytes(8, 12, 22, 1, {{8, "pdf"}, {12, "Printer B"}, {22, "LPT2:"}}, 28)},
      {"the same total, split otherwise", "Printer AB", "LPT:",
       namesBytes(8, 12, 23, 1, {{8, "pdf"}, {12, "Printer AB"}, {23, "LPT:"}}, 28)},
      {"longer", "Colour Printer", "FILE:",
       namesBytes(8, 12, 27, 0, {{8, "pdf"}, {12, "Colour Printer"}, {27, "FILE:"}}, 33)},
      {"shorter", "P", "X:", namesBytes(8, 12, 14, 0, {{8, "pdf"}, {12, "P"}, {14, "X:"}}, 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Block block(usual());
    ASSERT_TRUE(shell::renameDevice(block.handle(), c.printer, c.port));
    EXPECT_EQ(block.bytes(), c.expected);
  }
}

TEST(DeviceNames, ADamagedBlockOrAFailedReallocationLeavesTheBlock) {
  struct Case {
    const char* why;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"an output offset beyond the block", namesBytes(8, 12, 40, 1, {{8, "pdf"}, {12, "Printer A"}}, 28)},
      {"an offset inside the header", namesBytes(4, 12, 22, 1, {{12, "Printer A"}, {22, "LPT1:"}}, 28)},
      {"a text without its end", namesBytes(8, 12, 22, 1, {{8, "pdf"}, {12, "Printer A"}, {22, "LPT1:x"}}, 28)},
      {"shorter than its header", std::vector<uint8_t>{8, 0, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Block block(c.bytes);
    EXPECT_FALSE(shell::renameDevice(block.handle(), "Colour Printer", "FILE:"));
    EXPECT_EQ(block.bytes(), c.bytes);
  }
  Block block(usual());
  rkHeapFailAfter(nullptr, 0);
  EXPECT_FALSE(shell::renameDevice(block.handle(), "Colour Printer", "FILE:"));
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(block.bytes(), usual());
  EXPECT_FALSE(shell::renameDevice(nullptr, "P", "X:"));
}

}  // namespace
