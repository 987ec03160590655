// Pictures of rasters for failing tests: a raster is written as a PNG file
// under the build's test folder so that a failure can be looked at.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "RkWin.h"

namespace rktest {

// The pixel at column x, row y (top row first).
using PixelAt = std::function<COLORREF(int x, int y)>;

// Writes the raster as an 8-bit RGB PNG; false when the file cannot be written.
bool writePng(const std::filesystem::path& path, int width, int height, const PixelAt& pixel);

// When the running test has failed: writes the raster as
// <test folder>/failed-rasters/<suite>.<test>-<name>.png, says so on
// standard error and returns the path (empty otherwise).
std::filesystem::path dumpRasterIfFailed(const std::string& name, int width, int height, const PixelAt& pixel);

}  // namespace rktest
