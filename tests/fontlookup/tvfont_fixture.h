// Helpers of the font lookup tests: stroke-font files written byte by byte
// (index, then glyph data), and private copies of the TvFont library, so
// that each test starts from a library with nothing registered and two
// copies stand for two users of the same fonts within one application.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RkAutomation.h"
#include "RkPlatform.h"
#include "RkWin.h"
#include "TvFont.h"
#include "rk_test_support.h"

namespace tvfonttest {

constexpr size_t kIndexBytes = 31584;
constexpr size_t kChunk = 33000;

struct Stroke {
  int8_t command;
  uint8_t x, y;
};

inline int charIndex(uint16_t code) {
  int lead = code >> 8, trail = code & 0xFF;
  return (lead - (lead <= 0x9F ? 0x81 : 0xC1)) * 188 + trail - (trail <= 0x7E ? 0x40 : 0x41);
}

// A stroke-font file: 7896 index entries, then the glyph data.
class TsfFile {
 public:
  // The glyph's strokes at `offset` of the glyph data (zeros fill any gap).
  void glyphAt(uint16_t code, size_t offset, const std::vector<Stroke>& strokes) {
    index_[charIndex(code)] = static_cast<uint32_t>(offset + 1);
    std::vector<uint8_t> bytes;
    for (const Stroke& s : strokes) bytes.insert(bytes.end(), {static_cast<uint8_t>(s.command), s.x, s.y});
    put(offset, bytes);
  }
  void glyph(uint16_t code, const std::vector<Stroke>& strokes) { glyphAt(code, data_.size(), strokes); }
  void entry(int index, uint32_t value) { index_[index] = value; }
  void put(size_t offset, const std::vector<uint8_t>& bytes) {
    if (data_.size() < offset + bytes.size()) data_.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), data_.begin() + static_cast<long>(offset));
  }
  void padTo(size_t size) { data_.resize(size); }
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out;
    for (uint32_t v : index_)
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    out.insert(out.end(), data_.begin(), data_.end());
    return out;
  }
  void write(const std::filesystem::path& path) const { writeBytes(path, bytes()); }
  static void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::vector<uint32_t> index_ = std::vector<uint32_t>(7896);
  std::vector<uint8_t> data_;
};

// One private copy of the library, unloaded when the object goes.
class TvFontCopy {
 public:
  TvFontCopy() {
    static int copies = 0;
    std::filesystem::path dir = rktest::makeTempDir("tvfont_copy_" + std::to_string(++copies));
    std::filesystem::path file = dir / ("libTvFontCopy" + std::to_string(copies) + ".so");
    std::filesystem::copy_file(std::filesystem::path(RK_BIN_DIR) / "libTvFont.so", file);
    module_ = LoadLibraryA(file.c_str());
    if (!module_) return;
    bind(setDir, "TvSetFontDirPath");
    bind(fontId, "TvGetFontID");
    bind(fontPath, "TvGetFontPath");
    bind(fontName, "TvGetFontName");
    bind(font, "TvGetFont");
  }
  template <typename Fn>
  void bind(Fn& fn, const char* name) {
    FARPROC proc = GetProcAddress(module_, name);
    fn = nullptr;
    if (proc) std::memcpy(&fn, &proc, sizeof fn);
  }
  ~TvFontCopy() {
    if (module_) FreeLibrary(module_);
  }
  TvFontCopy(const TvFontCopy&) = delete;
  TvFontCopy& operator=(const TvFontCopy&) = delete;
  bool ready() const { return module_ && setDir && fontId && fontPath && fontName && font; }
  void unload() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }

  std::string path(int id) {
    char buffer[kTvFontPathSize] = "unchanged";
    return fontPath(id, buffer) ? std::string(buffer) : std::string();
  }

  decltype(&TvSetFontDirPath) setDir = nullptr;
  decltype(&TvGetFontID) fontId = nullptr;
  decltype(&TvGetFontPath) fontPath = nullptr;
  decltype(&TvGetFontName) fontName = nullptr;
  decltype(&TvGetFont) font = nullptr;

 private:
  HMODULE module_ = nullptr;
};

// The answer of one glyph query.
struct Glyph {
  int result = 0;
  int32_t polylines = -1;
  int32_t* counts = nullptr;
  TvFontPoint** points = nullptr;
  std::vector<std::vector<std::pair<double, double>>> lines() const {
    std::vector<std::vector<std::pair<double, double>>> out;
    for (int32_t i = 0; i < polylines; ++i) {
      out.emplace_back();
      for (int32_t k = 0; k < counts[i]; ++k) out.back().emplace_back(points[i][k].x, points[i][k].y);
    }
    return out;
  }
};

inline Glyph query(TvFontCopy& lib, int id, uint32_t code) {
  Glyph g;
  g.result = lib.font(id, code, &g.polylines, &g.counts, &g.points);
  return g;
}

// A top-level window that stands for the application's main window.
class MainWindow {
 public:
  MainWindow() {
    window_ = CreateWindowExA(0, "Static", "main", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    rkSetAppMainWindow(window_);
  }
  ~MainWindow() {
    rkSetAppMainWindow(nullptr);
    DestroyWindow(window_);
  }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

}  // namespace tvfonttest
