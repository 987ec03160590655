// Builds the tiny TrueType fonts of the tests table by table (big-endian,
// as the format is) and installs the standard one for the test program.
#include "tiny_truetype.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "RkWinTest.h"
#include "rk_test_support.h"

namespace rktest {

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a TrueType font in memory and registers one fixed font for the test program. The small
// writers append big-endian values to growing byte vectors, and the table builders above them turn
// glyph outlines, character codes and the family name into tables. buildTinyTrueType collects
// these by tag and then writes the directory followed by the padded table bodies. tinyFontFamily
// feeds it a fixed glyph list, saves the result to a temporary file and adds that file once. A
// glyph's position in the list is its glyph number throughout, so loca, hmtx and cmap must all
// follow that order.
void u16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void u32(Bytes& b, uint32_t v) {
  u16(b, v >> 16);
  u16(b, v & 0xFFFF);
}
void pad4(Bytes& b) {
  while (b.size() % 4) b.push_back(0);
}

struct Box {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The first point seeds the box, so the origin is not drawn in by the zero defaults. Off-curve
// points count too: the curve of 'b' gets yMax 700 from its control point. A glyph without points
// gives an all-zero box.
Box boxOf(const TinyGlyph& g) {
  Box box;
  bool first = true;
  for (const auto& contour : g.contours) {
    for (const TinyPoint& p : contour) {
      if (first) box = {p.x, p.y, p.x, p.y};
      first = false;
      box = {std::min(box.xMin, p.x), std::min(box.yMin, p.y), std::max(box.xMax, p.x), std::max(box.yMax, p.y)};
    }
  }
  return box;
}

// A simple glyph: flags without short forms, so every coordinate is a
// 16-bit delta.
Bytes glyphData(const TinyGlyph& g) {
  Bytes b;
  // A glyph without contours has no data at all, not even a header; its two loca offsets are then
  // equal.
  if (g.contours.empty()) return b;
  Box box = boxOf(g);
  u16(b, static_cast<uint32_t>(g.contours.size()));
  u16(b, static_cast<uint16_t>(box.xMin));
  u16(b, static_cast<uint16_t>(box.yMin));
  u16(b, static_cast<uint16_t>(box.xMax));
  u16(b, static_cast<uint16_t>(box.yMax));
  // Starting at -1 makes each entry the index of the contour's last point: contours of 4 and 3
  // points give 3 and 6.
  int end = -1;
  for (const auto& contour : g.contours) {
    end += static_cast<int>(contour.size());
    u16(b, static_cast<uint32_t>(end));
  }
  u16(b, 0);  // no instructions
  for (const auto& contour : g.contours) {
    // Bit 0 marks a point on the curve. With the other bits clear there is one flag per point and
    // no repeat count.
    for (const TinyPoint& p : contour) b.push_back(p.on ? 1 : 0);
  }
  // The running value is not reset between contours, because deltas continue from the last point
  // of the previous one. The square's x values 100, 100, 500, 500 become 100, 0, 400, 0.
  int last = 0;
  for (const auto& contour : g.contours) {
    for (const TinyPoint& p : contour) {
      u16(b, static_cast<uint16_t>(p.x - last));
      last = p.x;
    }
  }
  // All x deltas come before all y deltas, so y starts again from 0. The square's y values give 0,
  // 400, 0, -400, the last stored as 0xFE70.
  last = 0;
  for (const auto& contour : g.contours) {
    for (const TinyPoint& p : contour) {
      u16(b, static_cast<uint16_t>(p.y - last));
      last = p.y;
    }
  }
  return b;
}

// Format 4, one segment per character and the closing 0xFFFF segment.
Bytes cmapTable(const std::vector<TinyGlyph>& glyphs) {
  // The format needs segments in rising code order, which the map provides. A code listed by two
  // glyphs goes to the later one.
  std::map<uint32_t, uint32_t> map;
  for (size_t g = 0; g < glyphs.size(); ++g) {
    for (uint32_t code : glyphs[g].codes) map[code] = static_cast<uint32_t>(g);
  }
  std::vector<std::pair<uint32_t, uint32_t>> segments(map.begin(), map.end());
  segments.push_back({0xFFFF, 0});
  uint32_t count = static_cast<uint32_t>(segments.size());
  Bytes sub;
  u16(sub, 4);
  // The length in bytes: 14 of header, 2 of padding between the code arrays, and four arrays of 2
  // bytes per segment.
  u16(sub, 16 + count * 8);
  u16(sub, 0);
  u16(sub, count * 2);
  // Finds the largest power of two not above the segment count, for the binary search fields. Ten
  // segments give power 8 and log 3, so the fields are 16, 3 and 4.
  uint32_t power = 1, log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  u16(sub, power * 2);
  u16(sub, log);
  u16(sub, count * 2 - power * 2);
  for (const auto& s : segments) u16(sub, s.first);
  u16(sub, 0);
  // The start codes equal the end codes since each segment covers one character.
  for (const auto& s : segments) u16(sub, s.first);
  // The glyph is code plus delta modulo 65536: 'a' (97) for glyph 1 stores 65440. The closing
  // segment's delta of 1 wraps 0xFFFF to glyph 0.
  for (const auto& s : segments) u16(sub, s.first == 0xFFFF ? 1 : (s.second - s.first) & 0xFFFF);
  // A zero range offset tells the reader to use the delta and no glyph array.
  for (size_t i = 0; i < segments.size(); ++i) u16(sub, 0);
  Bytes b;
  u16(b, 0);
  u16(b, 1);
  u16(b, 3);  // Windows, Unicode BMP
  u16(b, 1);
  // The subtable starts after the 4-byte header and this single 8-byte encoding record.
  u32(b, 12);
  b.insert(b.end(), sub.begin(), sub.end());
  return b;
}

Bytes nameTable(const std::string& family) {
  const std::pair<int, std::string> names[] = {{1, family}, {2, "Regular"}, {4, family}, {6, family}};
  Bytes strings, b;
  u16(b, 0);
  u16(b, static_cast<uint32_t>(std::size(names)));
  // The strings start after the 6-byte header and the 12-byte records: 54 for four names.
  u16(b, static_cast<uint32_t>(6 + 12 * std::size(names)));
  for (const auto& [id, text] : names) {
    u16(b, 3);
    u16(b, 1);
    u16(b, 0x0409);
    u16(b, static_cast<uint32_t>(id));
    u16(b, static_cast<uint32_t>(text.size() * 2));
    // The offset is taken before the text is appended, so it points at this name's start. Each
    // char becomes one 16-bit unit, which suits plain ASCII names.
    u16(b, static_cast<uint32_t>(strings.size()));
    for (char c : text) u16(strings, static_cast<unsigned char>(c));
  }
  b.insert(b.end(), strings.begin(), strings.end());
  return b;
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow. Padding goes on a copy, so
// the table keeps its true length for the directory.
uint32_t checksum(const Bytes& table) {
  Bytes t = table;
  pad4(t);
  uint32_t sum = 0;
  for (size_t i = 0; i < t.size(); i += 4) {
    sum += (uint32_t(t[i]) << 24) | (uint32_t(t[i + 1]) << 16) | (uint32_t(t[i + 2]) << 8) | t[i + 3];
  }
  return sum;
}

// The points run clockwise with y upwards, the TrueType direction for a filled outline.
TinyGlyph square(std::vector<uint32_t> codes) {
  return {std::move(codes), 600, {{{100, 0, true}, {100, 400, true}, {500, 400, true}, {500, 0, true}}}};
}

}  // namespace

std::vector<uint8_t> buildTinyTrueType(const std::string& family, int unitsPerEm, int ascender, int descender,
                                       const std::vector<TinyGlyph>& glyphs) {
  std::map<std::string, Bytes> tables;
  Bytes glyf, loca;
  int maxPoints = 0, maxContours = 0, maxAdvance = 0;
  // Starts as a zero box, so the font's box always includes the origin; the standard font gets
  // (0,0)-(500,700).
  Box all;
  for (const TinyGlyph& g : glyphs) {
    // The offset is recorded before the glyph is appended. With an empty glyph 0 and a square of
    // 34 bytes padded to 36, the offsets begin 0, 0, 36.
    u32(loca, static_cast<uint32_t>(glyf.size()));
    Bytes data = glyphData(g);
    glyf.insert(glyf.end(), data.begin(), data.end());
    pad4(glyf);
    int points = 0;
    for (const auto& c : g.contours) points += static_cast<int>(c.size());
    maxPoints = std::max(maxPoints, points);
    maxContours = std::max(maxContours, static_cast<int>(g.contours.size()));
    maxAdvance = std::max(maxAdvance, g.advance);
    Box b = boxOf(g);
    all = {std::min(all.xMin, b.xMin), std::min(all.yMin, b.yMin), std::max(all.xMax, b.xMax),
           std::max(all.yMax, b.yMax)};
  }
  // One entry more than there are glyphs, so that the last glyph's length can be computed as well.
  u32(loca, static_cast<uint32_t>(glyf.size()));
  tables["glyf"] = glyf;
  tables["loca"] = loca;

  // References into a std::map stay valid while further tables are inserted.
  Bytes& head = tables["head"];
  u32(head, 0x00010000);
  u32(head, 0x00010000);
  u32(head, 0);  // checksum adjustment, not checked
  u32(head, 0x5F0F3CF5);
  u16(head, 0x000B);
  u16(head, static_cast<uint32_t>(unitsPerEm));
  for (int i = 0; i < 4; ++i) u32(head, 0);  // created, modified
  u16(head, static_cast<uint16_t>(all.xMin));
  u16(head, static_cast<uint16_t>(all.yMin));
  u16(head, static_cast<uint16_t>(all.xMax));
  u16(head, static_cast<uint16_t>(all.yMax));
  u16(head, 0);  // mac style
  u16(head, 8);  // smallest readable size
  u16(head, 2);
  u16(head, 1);  // long offsets in loca
  u16(head, 0);

  Bytes& hhea = tables["hhea"];
  u32(hhea, 0x00010000);
  u16(hhea, static_cast<uint16_t>(ascender));
  u16(hhea, static_cast<uint16_t>(descender));
  u16(hhea, 0);
  u16(hhea, static_cast<uint32_t>(maxAdvance));
  for (int i = 0; i < 3; ++i) u16(hhea, 0);  // bearings, extent
  u16(hhea, 1);                              // caret upright
  for (int i = 0; i < 7; ++i) u16(hhea, 0);  // caret run and offset, reserved, metric format
  // The metric count equals the glyph count, so hmtx must hold a full advance and bearing pair for
  // every glyph.
  u16(hhea, static_cast<uint32_t>(glyphs.size()));

  Bytes& maxp = tables["maxp"];
  u32(maxp, 0x00010000);
  u16(maxp, static_cast<uint32_t>(glyphs.size()));
  u16(maxp, static_cast<uint32_t>(maxPoints));
  u16(maxp, static_cast<uint32_t>(maxContours));
  u16(maxp, 0);
  u16(maxp, 0);
  u16(maxp, 2);
  for (int i = 0; i < 8; ++i) u16(maxp, 0);

  Bytes& hmtx = tables["hmtx"];
  for (const TinyGlyph& g : glyphs) {
    u16(hmtx, static_cast<uint32_t>(g.advance));
    u16(hmtx, static_cast<uint16_t>(boxOf(g).xMin));
  }
  tables["cmap"] = cmapTable(glyphs);
  tables["name"] = nameTable(family);
  Bytes& post = tables["post"];
  // Version 3 of this table carries no glyph names.
  u32(post, 0x00030000);
  u32(post, 0);
  u16(post, static_cast<uint16_t>(-100));  // underline position
  u16(post, 50);                           // underline thickness
  for (int i = 0; i < 5; ++i) u32(post, 0);

  Bytes font;
  uint32_t count = static_cast<uint32_t>(tables.size());
  u32(font, 0x00010000);
  u16(font, count);
  // These search fields are fixed for 8 to 15 tables: 8 * 16 = 128, log 3, and the rest. With the
  // nine tables here the rest is 16.
  u16(font, 128);
  u16(font, 3);
  u16(font, count * 16 - 128);
  // Table offsets count from the start of the file, past the 12-byte header and 16 bytes per
  // directory entry: 156 for nine tables.
  uint32_t offset = 12 + count * 16;
  Bytes body;
  for (const auto& [tag, data] : tables) {  // std::map keeps the tags sorted
    for (char c : tag) font.push_back(static_cast<uint8_t>(c));
    u32(font, checksum(data));
    u32(font, offset + static_cast<uint32_t>(body.size()));
    // The directory keeps the unpadded length, while padding the body keeps the next offset a
    // multiple of 4.
    u32(font, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    pad4(body);
  }
  font.insert(font.end(), body.begin(), body.end());
  return font;
}

// The static initialiser runs on the first call only; later calls return the same pointer without
// building or installing again. The first call needs the private root that makeTempDir builds on.
const char* tinyFontFamily() {
  static const char* family = [] {
    const char* name = "RkTinyTestSans";
    std::vector<TinyGlyph> glyphs = {
        {{}, 500, {}},
        square({'a', 'c', 'd', 'e', 0x3042}),
        {{'b'}, 600, {{{100, 0, true}, {300, 700, false}, {500, 0, true}}}},
        {{'o'}, 600,
         {{{300, 0, true}, {500, 0, false}, {500, 400, false}, {300, 400, true}, {100, 400, false},
           {100, 0, false}}}},
        {{' ', 'n'}, 250, {}},
    };
    std::vector<uint8_t> bytes = buildTinyTrueType(name, 1000, 800, -200, glyphs);
    std::filesystem::path file = makeTempDir("tinyfont") / "rktiny.ttf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is added below.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    rk::wintest::addFontFile(file.string());
    return name;
  }();
  return family;
}

}  // namespace rktest
