// Reading back the PDF files the printer stand-in writes, through poppler's
// tools: a field of pdfinfo's answer and the pixels of a page's image as
// pdfimages extracts them (no resampling).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rk_test_support.h"

namespace rktest {

// What a shell command writes to its standard output.
inline std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

// A field of pdfinfo's answer ("Pages:", "Page size:"); empty when none.
inline std::string pdfInfo(const std::filesystem::path& pdf, const char* field) {
  std::istringstream lines(commandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null"));
  std::string name = field;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(name, 0) == 0) {
      size_t at = line.find_first_not_of(' ', name.size());
      return at == std::string::npos ? std::string() : line.substr(at);
    }
  }
  return {};
}

// The pixels of the n-th image of a PDF as RGB bytes, rows top down (gray
// and black-and-white images widened: an image of only black and white
// comes out as a bitmap of one bit a pixel, 1 for black); empty when there
// is none.
inline std::vector<uint8_t> pdfImage(const std::filesystem::path& pdf, int n, int* width, int* height) {
  std::filesystem::path folder = makeTempDir("images");
  commandOutput("pdfimages -f 1 -l 99 '" + pdf.string() + "' '" + (folder / "i").string() + "' 2>/dev/null");
  std::vector<std::filesystem::path> files;
  for (const auto& f : std::filesystem::directory_iterator(folder)) files.push_back(f.path());
  std::sort(files.begin(), files.end());
  *width = *height = 0;
  if (n < 0 || n >= static_cast<int>(files.size())) return {};
  std::ifstream in(files[static_cast<size_t>(n)], std::ios::binary);
  std::string magic;
  int maxValue = 1;
  in >> magic >> *width >> *height;
  if (magic != "P4") in >> maxValue;
  in.get();
  size_t w = static_cast<size_t>(*width), h = static_cast<size_t>(*height);
  size_t rowBytes = magic == "P6" ? 3 * w : magic == "P5" ? w : (w + 7) / 8;
  std::vector<uint8_t> bytes(rowBytes * h);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (magic == "P6") return bytes;
  std::vector<uint8_t> rgb;
  rgb.reserve(3 * w * h);
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x) {
      uint8_t g = magic == "P5" ? bytes[y * rowBytes + x]
                                : ((bytes[y * rowBytes + x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
      rgb.insert(rgb.end(), {g, g, g});
    }
  }
  return rgb;
}

}  // namespace rktest
