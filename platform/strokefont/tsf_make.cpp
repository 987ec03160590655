// Build-time tool: turns our glyph source (glyphs.txt) into the default
// stroke-font file TVORNWIN.TSF. Points of the 0..20 design grid become
// font grid units (236 per cell, origin at 10,10); the file is the glyph
// index table (7896 little-endian entries) followed by the glyph strokes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the entire glyph source in memory before writing any output. main hands each line to
// parseLine, which splits it into polylines for parsePolyline and closes the glyph with an end
// stroke; charIndex then gives the glyph its place. A map keyed by that index collects the glyphs,
// and one pass over it lays out both the index table and the stroke area. A bad line ends the run
// with exit code 1.
constexpr int kIndexEntries = 7896;
constexpr int kDesignCell = 20;
constexpr int kGridCell = 236;
constexpr int kGridOrigin = 10;
constexpr uint8_t kMove = 0, kDraw = 1, kEnd = 7;
constexpr size_t kMaxStrokes = 405;

struct Stroke {
  uint8_t command, x, y;
};

// Double-byte code to table index, or -1. The second lead range subtracts 0xC1 to follow on from
// 0x9F: 0xE040 gives 31 * 188 = 5828. Trails above 0x7E subtract one more because 0x7F is skipped.
// 0x8140 would be index 0 and is refused; 0xEAFC gives 7895, the last.
int charIndex(int code) {
  int lead = code >> 8, trail = code & 0xFF;
  if (lead < 0x81 || lead > 0xFC || (lead > 0x9F && lead < 0xE0) || trail < 0x40 || trail > 0xFC || trail == 0x7F)
    return -1;
  int index = (lead - (lead <= 0x9F ? 0x81 : 0xC1)) * 188 + trail - (trail <= 0x7E ? 0x40 : 0x41);
  return index >= 1 && index < kIndexEntries ? index : -1;
}

uint8_t toGrid(int v) {
  // 1 gives 10 + lround(11.8) = 22, and 20 gives 246, which still fits a byte.
  return static_cast<uint8_t>(kGridOrigin + std::lround(static_cast<double>(v) * kGridCell / kDesignCell));
}

// One polyline "x,y x,y ..." into strokes; false on a malformed point.
bool parsePolyline(const std::string& text, std::vector<Stroke>* out) {
  std::istringstream in(text);
  std::string point;
  bool first = true;
  while (in >> point) {
    int x = 0, y = 0;
    char tail = 0;
    // The %c catches anything behind the second number: "3,4x" converts three items and is
    // refused.
    if (std::sscanf(point.c_str(), "%d,%d%c", &x, &y, &tail) != 2) return false;
    if (x < 0 || x > kDesignCell || y < 0 || y > kDesignCell) return false;
    out->push_back({first ? kMove : kDraw, toGrid(x), toGrid(y)});
    first = false;
  }
  return true;
}

bool parseLine(const std::string& line, int* code, std::vector<Stroke>* strokes) {
  std::istringstream in(line);
  std::string hex, name;
  if (!(in >> hex >> name)) return false;
  *code = static_cast<int>(std::strtol(hex.c_str(), nullptr, 16));
  std::string rest, polyline;
  std::getline(in, rest);
  std::istringstream polylines(rest);
  while (std::getline(polylines, polyline, ';'))
    if (!parsePolyline(polyline, strokes)) return false;
  strokes->push_back({kEnd, 0, 0});
  // The count includes the end stroke, which leaves 404 for moves and draws.
  return strokes->size() <= kMaxStrokes;
}

void putU32(std::ostream& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  out.write(bytes, 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tsf_make glyphs.txt out.tsf\n";
    return 2;
  }
  std::ifstream source(argv[1]);
  if (!source) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::map<int, std::vector<Stroke>> glyphs;  // by character index, so the area is in code order
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
    int code = 0;
    std::vector<Stroke> strokes;
    int index = -1;
    if (!parseLine(line, &code, &strokes) || (index = charIndex(code)) < 0 || glyphs.count(index)) {
      std::cerr << argv[1] << ":" << number << ": bad, out-of-range or repeated glyph\n";
      return 1;
    }
    glyphs[index] = strokes;
  }
  std::vector<uint32_t> table(kIndexEntries, 0);
  std::vector<Stroke> area;
  for (const auto& [index, strokes] : glyphs) {
    // Byte offset into the stroke area plus one, so that 0 stays free for "no glyph": after a
    // first glyph of 3 strokes at 1, the next is at 10.
    table[index] = static_cast<uint32_t>(area.size() * 3 + 1);
    area.insert(area.end(), strokes.begin(), strokes.end());
  }
  std::string temp = std::string(argv[2]) + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (uint32_t entry : table) putU32(out, entry);
    for (const Stroke& s : area) {
      const char bytes[3] = {static_cast<char>(s.command), static_cast<char>(s.x), static_cast<char>(s.y)};
      out.write(bytes, 3);
    }
    // Stream errors stick, so this one test also covers the writes above.
    if (!out.flush()) {
      std::cerr << temp << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot be replaced\n";
    return 1;
  }
  return 0;
}
