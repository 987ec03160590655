// Stroke fonts written by the rendering tests: the table index of a
// double-byte code, a .tsf whose chosen characters are each one square over
// the whole cell, and a configuration folder of the test's own holding such
// a font as the default font for as long as the object lives.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rk_test_support.h"

namespace rendertest {

// The entry of a double-byte code in the 7896-entry index of a .tsf.
inline int strokeCharIndex(int code) {
  int lead = code >> 8, trail = code & 0xFF;
  return (lead - (lead <= 0x9F ? 0x81 : 0xC1)) * 188 + trail - (trail <= 0x7E ? 0x40 : 0x41);
}

// A .tsf in which each of `codes` is one square over the cell (grid 10 to 246).
inline void writeSquareStrokeFont(const std::filesystem::path& path, const std::vector<int>& codes) {
  std::vector<uint32_t> table(7896, 0);
  for (int code : codes) table[strokeCharIndex(code)] = 1;
  const uint8_t square[] = {0, 10, 10, 1, 246, 10, 1, 246, 246, 1, 10, 246, 1, 10, 10, 7, 0, 0};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (uint32_t v : table) {
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.write(b, 4);
  }
  out.write(reinterpret_cast<const char*>(square), sizeof square);
}

// RAKFEL_CONF_DIR pointed at a fresh folder whose default font has the
// given square characters; the previous folder comes back on destruction.
class SquareFontFolder {
 public:
  SquareFontFolder(const char* name, const std::vector<int>& codes) {
    const char* conf = std::getenv("RAKFEL_CONF_DIR");
    saved_ = conf ? conf : "";
    std::filesystem::path dir = rktest::makeTempDir(name);
    setenv("RAKFEL_CONF_DIR", dir.c_str(), 1);
    writeSquareStrokeFont(dir / "TVORNWIN.TSF", codes);
  }
  ~SquareFontFolder() { setenv("RAKFEL_CONF_DIR", saved_.c_str(), 1); }
  SquareFontFolder(const SquareFontFolder&) = delete;
  SquareFontFolder& operator=(const SquareFontFolder&) = delete;

 private:
  std::string saved_;
};

}  // namespace rendertest
