// The picture buttons: nearest-pixel scaling of the picture with the
// ratios in floating point, unreadable pictures refused, and the about box
// and picture window painting it over their buttons.
#include <string>
#include <vector>

#include "RkResources.h"
#include "RkWinTest.h"
#include "picture_scale.h"
#include "shell_fixture.h"

namespace {

// The pixel (x, y) of a packed 24-bit DIB, counted in the rows as stored.
COLORREF pixelOf(const std::vector<uint8_t>& dib, int x, int y) {
  // Only the two low bytes of the width are read, which is enough for the small pictures of these
  // tests.
  int width = static_cast<int>(dib[4] | dib[5] << 8);
  // Stored rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
  size_t row = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  const uint8_t* p = dib.data() + 40 + row * static_cast<size_t>(y) + static_cast<size_t>(x) * 3;
  // The bytes of a pixel are stored as blue, green, red, so they are read in reverse.
  return RGB(p[2], p[1], p[0]);
}

// A source whose every pixel has its own colour: red = column, green = stored row.
std::vector<uint8_t> numbered(int width, int height) {
  std::vector<uint8_t> dib = rk::res::solidDib(width, height, RGB(0, 0, 0));
  size_t row = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = dib.data() + 40 + row * static_cast<size_t>(y) + static_cast<size_t>(x) * 3;
      // The column and row must fit in a byte, so neither side may exceed 256 pixels. The constant
      // blue shows up any mix-up of channels or padding.
      p[2] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[0] = 200;
    }
  return dib;
}

TEST(PictureScale, TargetPixelsTakeTheNearestSourcePixel) {
  struct Case {
    const char* why;
    int sw, sh, tw, th;
    std::vector<int> columns;  // source column of each target column
    std::vector<int> rows;     // source row of each target row
  };
  // The source column is the target column times the ratio, rounded down. From 8 to 3 the ratio is
  // 2.67, so column 2 takes 5.33, that is 5. A ratio cut to the whole number 2 would give 4.
  const Case cases[] = {
      {"2 x 2 grown to 5 x 3", 2, 2, 5, 3, {0, 0, 0, 1, 1}, {0, 0, 1}},
      {"8 x 8 shrunk to 3 x 3", 8, 8, 3, 3, {0, 2, 5}, {0, 2, 5}},
      {"the same size", 3, 2, 3, 2, {0, 1, 2}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<uint8_t> source = numbered(c.sw, c.sh);
    std::vector<uint8_t> out = shell::scalePicture(source.data(), source.size(), c.tw, c.th);
    // The size must be right before any pixel is read, because pixelOf does not check its bounds.
    ASSERT_EQ(out.size(), 40 + ((static_cast<size_t>(c.tw) * 3 + 3) & ~size_t{3}) * static_cast<size_t>(c.th));
    EXPECT_EQ(out[14], 24);
    for (int y = 0; y < c.th; ++y)
      for (int x = 0; x < c.tw; ++x)
        EXPECT_EQ(pixelOf(out, x, y), RGB(c.columns[x], c.rows[y], 200)) << x << "," << y;
  }
}

TEST(PictureScale, UnreadablePicturesAndSizesGiveNothing) {
  std::vector<uint8_t> good = numbered(4, 4);
  // One byte short is enough for a refusal, as the last row is then incomplete.
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<uint8_t> eightBits = good;
  eightBits[14] = 8;
  std::vector<uint8_t> compressed = good;
  compressed[16] = BI_RLE8;
  std::vector<uint8_t> hugeHeader = good;
  // This is the second byte of the header's size field, so the header claims 4096 bytes more than
  // its 40, far beyond the whole picture.
  hugeHeader[1] = 0x10;
  struct Case {
    const char* why;
    const std::vector<uint8_t>* dib;
    int width, height;
  };
  const Case cases[] = {
      {"rows cut short", &cut, 2, 2},       {"8 bits a pixel", &eightBits, 2, 2},
      {"compressed", &compressed, 2, 2},    {"a header beyond the bytes", &hugeHeader, 2, 2},
      {"no width", &good, 0, 2},            {"a negative height", &good, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_TRUE(shell::scalePicture(c.dib->data(), c.dib->size(), c.width, c.height).empty());
  }
  EXPECT_TRUE(shell::scalePicture(nullptr, 0, 2, 2).empty());
  // Twelve bytes do not even hold the 40-byte header, so the picture must be refused before its
  // fields are trusted.
  EXPECT_TRUE(shell::scalePicture(good.data(), 12, 2, 2).empty());
}

class PictureButtons : public shelltest::ShellTest {};

TEST_F(PictureButtons, TheAboutBoxShowsItsCaptionAndThePicture) {
  startApp();
  std::string caption;
  COLORREF corner = 0, middle = 0;
  // The responder must be set before OnAppAbout, which does not return until the dialog ends.
  // Caption and pixels are read inside it while the window exists, and the IDOK it sends closes
  // the dialog and becomes the returned value.
  rk::wintest::setModalResponder([&](HWND dialog, int) {
    char text[64] = "";
    GetWindowTextA(dialog, text, sizeof text);
    caption = text;
    HWND button = GetDlgItem(dialog, shell::kPictureButtonId);
    RECT r{};
    GetClientRect(button, &r);
    corner = rk::wintest::clientPixel(button, 0, 0);
    middle = rk::wintest::clientPixel(button, r.right / 2, r.bottom / 2);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    return true;
  });
  EXPECT_EQ(app_->OnAppAbout(), IDOK);
  EXPECT_EQ(caption, rkSjis("バージョン情報"));
  EXPECT_EQ(corner, RGB(192, 0, 0)) << "the picture's frame";
  EXPECT_EQ(middle, RGB(0, 0, 160)) << "the picture's square";
}

TEST_F(PictureButtons, ThePictureWindowIsModelessOverItsParent) {
  startApp();
  HWND window = app_->CreatePictureWindow(rkGetAppMainWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetParent(window), rkGetAppMainWindow());
  // The window is visible although no modal dialog has run, which is what makes it modeless.
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 0);
  pump();  // the dialog and its button paint
  HWND button = GetDlgItem(window, shell::kPictureButtonId);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(rk::wintest::clientPixel(button, 0, 0), RGB(192, 0, 0));
  // No modal loop ends this window, so the test destroys it itself.
  DestroyWindow(window);
}

}  // namespace
