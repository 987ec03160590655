// Decoding one glyph of a loaded font into polylines: the index entry names
// the glyph's offset in the glyph data, whose 3-byte strokes (command, x, y)
// are read across the pieces byte by byte until the end command. Command 0
// starts a polyline, any other adds a point to it; points before the first
// start belong to no polyline and are dropped. A glyph that runs off the
// end of the data without its end command has no glyph.
#include <cstring>
#include <memory>

#include "font_state.h"

namespace tvfont {
namespace {

constexpr int8_t kStart = 0;
constexpr int8_t kEnd = 7;
constexpr size_t kStrokeBytes = 3;

// Reads the glyph data of one font byte by byte from an offset, crossing
// from piece to piece.
class DataReader {
 public:
  DataReader(const LoadedFont& font, uint64_t offset) : font_(font), at_(offset) {}
  // False at the end of the data or when the piece is missing.
  bool next(uint8_t* out) {
    if (at_ >= font_.dataBytes) return false;
    size_t piece = static_cast<size_t>(at_ / kChunkBytes);
    if (piece >= font_.chunks.size() || !font_.chunks[piece].data) return false;
    *out = font_.chunks[piece].data[at_ % kChunkBytes];
    ++at_;
    return true;
  }

 private:
  const LoadedFont& font_;
  uint64_t at_;
};

uint32_t indexEntry(const LoadedFont& font, int index) {
  const uint8_t* p = font.indexView + static_cast<size_t>(index) * 4;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The character index of a double-byte code, -1 outside 1 to 7895.
int charIndexOf(uint32_t code) {
  uint32_t lead = code >> 8 & 0xFF, trail = code & 0xFF;
  int index = static_cast<int>((lead - (lead <= 0x9F ? 0x81 : 0xC1)) * 188 + trail - (trail <= 0x7E ? 0x40 : 0x41));
  return index >= 1 && index <= kLastCharIndex ? index : -1;
}

// Strokes from the offset into the record; false when the data end first.
bool decodeStrokes(const LoadedFont& font, uint64_t offset, GlyphRecord& glyph) {
  DataReader reader(font, offset);
  for (;;) {
    uint8_t stroke[kStrokeBytes];
    for (uint8_t& b : stroke)
      if (!reader.next(&b)) return false;
    int8_t command = static_cast<int8_t>(stroke[0]);
    if (command == kEnd) return true;
    TvFontPoint point{static_cast<double>(stroke[1]), static_cast<double>(stroke[2])};
    if (command == kStart)
      glyph.points.emplace_back();
    else if (glyph.points.empty())
      continue;  // before the first start: no polyline to add to
    glyph.points.back().push_back(point);
  }
}

}  // namespace

const GlyphRecord* glyphOf(LoadedFont& font, uint32_t code) {
  int index = charIndexOf(code);
  if (index < 0) return nullptr;
  uint32_t entry = indexEntry(font, index);
  if (entry == 0) return nullptr;
  auto cached = font.cache.find(code);
  if (cached != font.cache.end()) return cached->second.get();
  auto glyph = std::make_unique<GlyphRecord>();
  glyph->code = code;
  if (!decodeStrokes(font, static_cast<uint64_t>(entry) - 1, *glyph)) return nullptr;
  glyph->polylines = static_cast<int32_t>(glyph->points.size());
  for (std::vector<TvFontPoint>& line : glyph->points) {
    glyph->counts.push_back(static_cast<int32_t>(line.size()));
    glyph->pointers.push_back(line.data());
  }
  GlyphRecord* out = glyph.get();
  font.cache.emplace(code, std::move(glyph));
  return out;
}

}  // namespace tvfont
