// Fuzzes the font lookup's reader of stroke-font files. An input of at
// least an index's length is the font file as it stands; a shorter one is
// spread into one: its first bytes become the index entries of a run of
// codes, the rest the glyph data, placed just before the end of the first
// piece when the first byte is odd so that strokes cross into the second.
// Every code of the run (and a few single bytes) is asked twice: answers
// must be well formed and the same arrays, and once the registry is
// emptied again no memory block may be left.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RkAutomation.h"
#include "RkPlatform.h"
#include "RkWin.h"
#include "TvFont.h"
#include "font_state.h"

namespace {

constexpr size_t kRunCodes = 64;           // index entries 1 to 64
constexpr size_t kNearPieceEnd = 32990;    // glyph data placed close to the first piece's end
constexpr uint32_t kSingleBytes[] = {0x20, 0x41, 0x7A, 0xB1, 0xDF};

// The double-byte code of a character index (the inverse of the lookup's index).
uint32_t codeOf(size_t index) {
  size_t lead = index / 188, trail = index % 188;
  uint32_t l = static_cast<uint32_t>(lead + (lead <= 0x1E ? 0x81 : 0xC1));
  uint32_t t = static_cast<uint32_t>(trail + (trail <= 0x3E ? 0x40 : 0x41));
  return l << 8 | t;
}

std::vector<uint8_t> fontFileOf(const uint8_t* data, size_t size) {
  if (size >= tvfont::kIndexBytes) return std::vector<uint8_t>(data, data + size);
  std::vector<uint8_t> file(tvfont::kIndexBytes, 0);
  size_t entries = std::min(size, kRunCodes * 4);
  std::memcpy(file.data() + 4, data, entries);
  if (size > 0 && (data[0] & 1)) file.resize(file.size() + kNearPieceEnd, 0);
  file.insert(file.end(), data + entries, data + size);
  return file;
}

struct Folder {
  std::filesystem::path native;
  std::string engine;
};

const Folder& folder() {
  static Folder f = [] {
    Folder made;
    made.native = std::filesystem::temp_directory_path() / ("tvfont_fuzz_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(made.native);
    made.engine = rk::enginePath(made.native.string());
    return made;
  }();
  return f;
}

void writeFile(const std::vector<uint8_t>& bytes) {
  FILE* out = std::fopen((folder().native / tvfont::kFontFileName).c_str(), "wb");
  if (!out) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
  std::fclose(out);
}

void checkGlyph(uint32_t code) {
  int32_t lines = -1, *counts = nullptr;
  TvFontPoint** points = nullptr;
  if (!TvGetFont(0, code, &lines, &counts, &points)) return;
  if (lines < 0 || (lines > 0 && (!counts || !points))) std::abort();
  for (int32_t i = 0; i < lines; ++i) {
    if (counts[i] < 1 || !points[i]) std::abort();
    for (int32_t k = 0; k < counts[i]; ++k)
      if (points[i][k].x < 0 || points[i][k].x > 255 || points[i][k].y < 0 || points[i][k].y > 255) std::abort();
  }
  int32_t again = -1, *counts2 = nullptr;
  TvFontPoint** points2 = nullptr;
  if (TvGetFont(0, code, &again, &counts2, &points2) != 1 || again != lines || counts2 != counts || points2 != points)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HWND main = [] {
    HWND w = CreateWindowExA(0, "Static", "main", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    rkSetAppMainWindow(w);
    return w;
  }();
  if (!main) std::abort();
  writeFile(fontFileOf(data, size));
  if (TvSetFontDirPath(folder().engine.c_str()) != 1) std::abort();
  for (size_t i = 1; i <= kRunCodes; ++i) checkGlyph(codeOf(i));
  for (uint32_t c : kSingleBytes) checkGlyph(c);
  checkGlyph(0x8140);
  tvfont::state().entries.clear();
  tvfont::state().loaded.clear();
  if (rkFileMappingLiveBlocks() != 0) std::abort();
  return 0;
}
