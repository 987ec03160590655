// PNG pictures of the rasters of failing tests, written with libpng row by
// row; a pixel outside the surface (CLR_INVALID) shows as mid grey.
#include "raster_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace rktest {

namespace {

// Turns a pixel callback into an RGB PNG file, and for a test does so only once that test has
// failed. dumpRasterIfFailed picks the path and calls writePng, which owns the file, the libpng
// structs and a single row buffer. writeImage then pulls the picture through rowOf one row at a
// time, so the whole raster is never held here. A file or libpng failure comes back as false, and
// from there as an empty path.
constexpr png_byte kOutside = 128;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// The caller sizes row to at least 3 * width bytes; pixel x = 2 fills bytes 6, 7 and 8.
void rowOf(int y, int width, const PixelAt& pixel, std::vector<png_byte>& row) {
  for (int x = 0; x < width; ++x) {
    COLORREF c = pixel(x, y);
    // CLR_INVALID has all bits set, so without this test its channels would read 255 and pass for
    // white.
    bool outside = c == CLR_INVALID;
    row[3 * x] = outside ? kOutside : GetRValue(c);
    row[3 * x + 1] = outside ? kOutside : GetGValue(c);
    row[3 * x + 2] = outside ? kOutside : GetBValue(c);
  }
}

// Everything libpng does for one image, under its error jump.
bool writeImage(png_structp png, png_infop info, FILE* file, int width, int height, const PixelAt& pixel,
                std::vector<png_byte>& row) {
  // libpng reports an error by jumping back here, so this stands before the calls that can fail.
  // The row buffer belongs to the caller, so the jump skips no destructor.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    rowOf(y, width, pixel, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool writePng(const std::filesystem::path& path, int width, int height, const PixelAt& pixel) {
  if (width < 1 || height < 1) return false;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failed creations, since the destroy call accepts a null png.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  bool written = writeImage(png, info, file.get(), width, height, pixel, row);
  png_destroy_write_struct(&png, &info);
  return written;
}

std::filesystem::path dumpRasterIfFailed(const std::string& name, int width, int height, const PixelAt& pixel) {
  if (!::testing::Test::HasFailure()) return {};
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path folder = std::filesystem::path(RK_TEST_BIN_DIR) / "failed-rasters";
  // With an error code the call does not throw; a folder that could not be made shows up as
  // writePng failing to open the file.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string file = std::string(test ? test->test_suite_name() : "test") + "." + (test ? test->name() : "raster") +
                     "-" + name + ".png";
  std::filesystem::path path = folder / file;
  if (!writePng(path, width, height, pixel)) return {};
  std::fprintf(stderr, "raster written to %s\n", path.c_str());
  return path;
}

}  // namespace rktest
