// Device-independent bitmaps: GetDIBits lays out rows bottom-up, padded
// to four bytes, at depths 1, 4, 8 and 24 with their colour tables;
// CreateDIBitmap refuses headers that break the rules for outside input;
// the packed form from files is refused when it is shorter than it says.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RkPlatform.h"
#include "RkWinTest.h"

namespace {

// SetUp clears the test state before taking the screen DC, and TearDown gives the DC back before
// it counts live objects. Each test must therefore delete its own bitmaps, including the one from
// sample(), which belongs to the caller.
class DibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    screen = GetDC(nullptr);
  }
  void TearDown() override {
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(rk::wintest::liveGdiObjects(), 0u);
  }
  // A 3 x 2 bitmap: top row red, green, blue; bottom row white, black, grey.
  HBITMAP sample() {
    HBITMAP b = CreateBitmap(3, 2, 1, 24, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ keep = SelectObject(dc, b);
    const COLORREF colours[] = {RGB(255, 0, 0),     RGB(0, 255, 0), RGB(0, 0, 255),
                                RGB(255, 255, 255), RGB(0, 0, 0),   RGB(128, 128, 128)};
    // Index i goes to column i % 3 and row i / 3, so i = 4, black, lands at (1, 1).
    for (int i = 0; i < 6; ++i) SetPixel(dc, i % 3, i / 3, colours[i]);
    // The bitmap must leave the DC before it is returned, because GetDIBits refuses a selected
    // bitmap.
    SelectObject(dc, keep);
    DeleteDC(dc);
    return b;
  }
  HDC screen = nullptr;
};

// BITMAPINFO declares only one table entry. This layout starts the same way but has room for the
// 256 entries an 8-bit image may need, so its address can be cast to BITMAPINFO*.
struct Info {
  BITMAPINFOHEADER header;
  RGBQUAD table[256];
};

TEST_F(DibTest, RowsComeBottomUpPaddedToFourBytesAtEachDepth) {
  HBITMAP b = sample();
  Info info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biBitCount = 24;
  // The image takes 24 bytes; the other 8 keep the filler value and reveal a write past the end.
  std::vector<uint8_t> bits(32, 0xEE);
  ASSERT_EQ(GetDIBits(screen, b, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.header.biSizeImage, 24u);
  // Pixels are stored blue, green, red, so red reads 0, 0, 255. Three pixels take 9 bytes, padded
  // to 12, and two such rows make 24.
  const uint8_t expected24[] = {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0,   // bottom row first, padded
                                0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bits.begin(), bits.begin() + 24), std::vector<uint8_t>(expected24, expected24 + 24))
      << "bottom row first, each padded with zeros";
  EXPECT_EQ(bits[24], 0xEE) << "nothing beyond the image";

  struct Case {
    int depth;
    uint32_t imageBytes;
    uint8_t firstByte;  // the bottom row's first byte: white, black, grey
  };
  // Three pixels need 1, 2 or 3 bytes at these depths, and each row is padded to 4, so all images
  // take 8 bytes. At depth 1, white, black and grey give the bits 1, 0, 1, or 0xA0. At depth 4,
  // white is entry 15 and black entry 0, or 0xF0.
  const Case cases[] = {{1, 8, 0x80 | 0x00 | 0x20}, {4, 8, 0xF0}, {8, 8, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    // Clearing header and table makes sure that what is checked below comes from this call and not
    // from the previous depth.
    info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biBitCount = static_cast<WORD>(c.depth);
    bits.assign(32, 0xEE);
    ASSERT_EQ(GetDIBits(screen, b, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.header.biSizeImage, c.imageBytes);
    EXPECT_EQ(bits[0], c.firstByte);
    EXPECT_EQ(info.table[c.depth == 1 ? 1 : 15].rgbRed, 255) << "white in the table";
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ keep = SelectObject(dc, b);
  EXPECT_EQ(GetDIBits(screen, b, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0)
      << "a selected bitmap is not read";
  SelectObject(dc, keep);
  DeleteDC(dc);
  DeleteObject(b);
}

TEST_F(DibTest, CreateDibitmapRefusesHeadersOutsideTheRules) {
  struct Case {
    const char* why;
    DWORD size;
    LONG width, height;
    WORD planes, depth;
    DWORD compression, used;
    bool made;
  };
  // The pairs sit on the limits: header sizes 40 and 124 pass while 39 and 125 fail, and a 4-bit
  // image may name 16 colours but not 17.
  const Case cases[] = {
      {"plain", 40, 2, 2, 1, 24, BI_RGB, 0, true},
      {"a version 5 header", 124, 2, 2, 1, 8, BI_RGB, 0, true},
      {"header too short", 39, 2, 2, 1, 24, BI_RGB, 0, false},
      {"header too long", 125, 2, 2, 1, 24, BI_RGB, 0, false},
      {"no width", 40, 0, 2, 1, 24, BI_RGB, 0, false},
      {"top-down height", 40, 2, -2, 1, 24, BI_RGB, 0, false},
      {"too wide", 40, 32768, 1, 1, 24, BI_RGB, 0, false},
      {"two planes", 40, 2, 2, 2, 24, BI_RGB, 0, false},
      {"16 bits", 40, 2, 2, 1, 16, BI_RGB, 0, false},
      {"compressed", 40, 2, 2, 1, 8, BI_RLE8, 0, false},
      {"more colours than the depth holds", 40, 2, 2, 1, 4, BI_RGB, 17, false},
      {"all colours of the depth", 40, 2, 2, 1, 4, BI_RGB, 16, true},
  };
  // The header goes to the start and the pixels are read from offset 1024. Bytes that a longer
  // header claims beyond the 40 copied in are zero.
  std::vector<uint8_t> block(2048, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    BITMAPINFOHEADER h{c.size, c.width, c.height, c.planes, c.depth, c.compression, 0, 0, 0, c.used, 0};
    std::memcpy(block.data(), &h, sizeof h);
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(block.data());
    HBITMAP b = CreateDIBitmap(screen, &h, CBM_INIT, block.data() + 1024, info, DIB_RGB_COLORS);
    EXPECT_EQ(b != nullptr, c.made);
    if (b) DeleteObject(b);
  }
}

TEST_F(DibTest, PackedDibsFromFilesAreRefusedWhenShort) {
  // A 2 x 1 DIB of 4 bits: header, 16 table entries, one row of 4 bytes.
  std::vector<uint8_t> packed(40 + 64 + 4, 0);
  // A biClrUsed of zero stands for the full table of the depth, 16 entries here, so the whole
  // block is 40 + 64 + 4 = 108 bytes.
  BITMAPINFOHEADER h{40, 2, 1, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(packed.data(), &h, sizeof h);
  // A table entry is stored blue, green, red, reserved, so the red byte has offset 2 within it.
  packed[40 + 4 * 1 + 2] = 255;  // entry 1 red
  packed[40 + 64] = 0x10;        // pixel 0: entry 1, pixel 1: entry 0
  // Only the length argument changes, from 0 to 107; the buffer itself stays complete, so refusal
  // has to come from checking the length.
  for (size_t cut = 0; cut < packed.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(rkCreateDIBitmapPacked(screen, packed.data(), cut), nullptr);
  }
  HBITMAP b = rkCreateDIBitmapPacked(screen, packed.data(), packed.size());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(rk::wintest::bitmapPixel(b, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(rk::wintest::bitmapPixel(b, 1, 0), RGB(0, 0, 0));
  DeleteObject(b);
  h.biClrUsed = 2;  // a shorter table moves the rows forward
  std::memcpy(packed.data(), &h, sizeof h);
  // With two entries the row starts at 40 + 8 = 48. The value 0x01 gives pixel 0 entry 0 and pixel
  // 1 entry 1, the red one set above.
  packed[40 + 8] = 0x01;
  b = rkCreateDIBitmapPacked(screen, packed.data(), 40 + 8 + 4);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(rk::wintest::bitmapPixel(b, 1, 0), RGB(255, 0, 0));
  DeleteObject(b);
}

}  // namespace
