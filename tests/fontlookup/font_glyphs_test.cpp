// Glyphs served by the font lookup from .tsf files the tests write: strokes
// into polylines, codes without glyphs, single bytes widened, glyphs in and
// across the 33000-byte pieces, unended glyphs, short and broken files,
// failed loads that leave nothing, the cache, a second user of the same
// blocks and the release of every block when the library goes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tvfont_fixture.h"

namespace {

using tvfonttest::Glyph;
using tvfonttest::kChunk;
using tvfonttest::MainWindow;
using tvfonttest::query;
using tvfonttest::Stroke;
using tvfonttest::TsfFile;
using tvfonttest::TvFontCopy;
using Lines = std::vector<std::vector<std::pair<double, double>>>;

constexpr uint16_t kFullA = 0x8260;  // full-width A
constexpr uint16_t kKanji = 0x889F;

class FontGlyphs : public ::testing::Test {
 protected:
  void SetUp() override { blocksBefore_ = rkFileMappingLiveBlocks(); }
  void TearDown() override {
    lib_.unload();
    EXPECT_EQ(rkFileMappingLiveBlocks(), blocksBefore_);  // the library's unload released every block
  }
  // Writes the file as the folder's default font and registers it.
  void useFont(const TsfFile& file, const std::string& name = "glyphs") {
    folder_ = rktest::makeTempDir(name);
    file.write(folder_ / "TVORNWIN.TSF");
    ASSERT_TRUE(lib_.ready());
    ASSERT_EQ(lib_.setDir(folder_.string().c_str()), 1);
  }
  std::filesystem::path fontFile() const { return folder_ / "TVORNWIN.TSF"; }

  size_t blocksBefore_ = 0;
  MainWindow main_;
  TvFontCopy lib_;
  std::filesystem::path folder_;
};

TEST_F(FontGlyphs, StrokesBecomePolylines) {
  struct Case {
    const char* why;
    std::vector<Stroke> strokes;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"two polylines", {{0, 1, 2}, {1, 3, 4}, {1, 5, 6}, {0, 7, 8}, {1, 9, 10}, {7, 0, 0}},
       {{{1, 2}, {3, 4}, {5, 6}}, {{7, 8}, {9, 10}}}},
      {"any other command adds a point", {{0, 200, 255}, {-3, 0, 1}, {5, 2, 3}, {7, 9, 9}},
       {{{200, 255}, {0, 1}, {2, 3}}}},
      {"points before the first start are dropped", {{1, 1, 1}, {2, 2, 2}, {0, 3, 3}, {1, 4, 4}, {7, 0, 0}},
       {{{3, 3}, {4, 4}}}},
      {"only the end command", {{7, 0, 0}}, {}},
      {"a lone start", {{0, 6, 6}, {7, 0, 0}}, {{{6, 6}}}},
  };
  TsfFile file;
  uint16_t code = kKanji;
  for (const Case& c : cases) file.glyph(code++, c.strokes);
  useFont(file);
  code = kKanji;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Glyph g = query(lib_, 0, code++);
    ASSERT_EQ(g.result, 1);
    EXPECT_EQ(g.polylines, static_cast<int32_t>(c.lines.size()));
    EXPECT_EQ(g.lines(), c.lines);
  }
}

TEST_F(FontGlyphs, CodesWithoutGlyphsAnswerZero) {
  TsfFile file;
  file.glyph(0x8140, {{0, 1, 1}, {7, 0, 0}});  // index 0 never holds a glyph
  file.glyph(kFullA, {{0, 1, 1}, {1, 2, 2}, {7, 0, 0}});
  file.entry(tvfonttest::charIndex(0x8141), 900000);  // beyond the data
  useFont(file);
  struct Case {
    const char* why;
    uint32_t code;
  };
  const Case cases[] = {{"index 0", 0x8140},         {"an empty index entry", kKanji},
                        {"an entry beyond the data", 0x8141}, {"a byte without full-width form", 0x7F},
                        {"a control byte", 0x0A},     {"a lead byte above the table", 0xFC40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(query(lib_, 0, c.code).result, 0);
  }
  EXPECT_EQ(query(lib_, 1, kFullA).result, 0);  // no font 1
}

TEST_F(FontGlyphs, ASingleByteAnswersItsFullWidthGlyph) {
  TsfFile file;
  file.glyph(kFullA, {{0, 10, 20}, {1, 30, 40}, {7, 0, 0}});
  file.glyph(0x834A, {{0, 5, 5}, {1, 6, 6}, {7, 0, 0}});  // katakana KA, the widened 0xB6
  useFont(file);
  Glyph wide = query(lib_, 0, kFullA);
  Glyph narrow = query(lib_, 0, 'A');
  ASSERT_EQ(narrow.result, 1);
  EXPECT_EQ(narrow.counts, wide.counts);  // the one cached glyph
  EXPECT_EQ(narrow.lines(), (Lines{{{10, 20}, {30, 40}}}));
  EXPECT_EQ(query(lib_, 0, 0xB6).lines(), (Lines{{{5, 5}, {6, 6}}}));
}

TEST_F(FontGlyphs, TheSameCodeAnswersTheSameArrays) {
  TsfFile file;
  file.glyph(kKanji, {{0, 1, 1}, {1, 2, 2}, {7, 0, 0}});
  useFont(file);
  Glyph first = query(lib_, 0, kKanji);
  Glyph second = query(lib_, 0, kKanji);
  ASSERT_EQ(first.result, 1);
  EXPECT_EQ(first.counts, second.counts);
  EXPECT_EQ(first.points, second.points);
}

TEST_F(FontGlyphs, AStrokeCrossingAPieceEndIsReadOnInTheNextPiece) {
  TsfFile file;
  // Its second stroke's three bytes lie at kChunk - 1, kChunk and kChunk + 1.
  file.glyphAt(0x8942, kChunk - 4, {{0, 9, 8}, {1, 7, 6}, {1, 5, 4}, {7, 0, 0}});
  file.glyphAt(0x8943, 2 * kChunk + 100, {{0, 11, 12}, {7, 0, 0}});  // in the short last piece
  useFont(file);
  EXPECT_EQ(query(lib_, 0, 0x8942).lines(), (Lines{{{9, 8}, {7, 6}, {5, 4}}}));
  EXPECT_EQ(query(lib_, 0, 0x8943).lines(), (Lines{{{11, 12}}}));
}

TEST_F(FontGlyphs, AGlyphAtTheStartOfTheSecondPiece) {
  TsfFile file;
  file.glyph(kKanji, {{0, 1, 1}, {7, 0, 0}});
  file.glyphAt(0x8941, kChunk, {{0, 1, 2}, {1, 3, 4}, {7, 0, 0}});
  useFont(file);
  EXPECT_EQ(query(lib_, 0, 0x8941).lines(), (Lines{{{1, 2}, {3, 4}}}));
  EXPECT_EQ(query(lib_, 0, kKanji).lines(), (Lines{{{1, 1}}}));
}

TEST_F(FontGlyphs, AGlyphThatRunsOffTheDataHasNoGlyph) {
  TsfFile file;
  file.glyph(0x8941, {{0, 1, 1}, {7, 0, 0}});
  file.glyph(0x8942, {{0, 1, 1}, {1, 2, 2}});  // no end command before the end of the file
  useFont(file);
  EXPECT_EQ(query(lib_, 0, 0x8942).result, 0);
  EXPECT_EQ(query(lib_, 0, 0x8941).result, 1);
}

TEST_F(FontGlyphs, AFileShorterThanItsIndexIsNoFontUntilItIsWhole) {
  TsfFile file;
  file.glyph(kKanji, {{0, 4, 4}, {7, 0, 0}});
  std::vector<uint8_t> bytes = file.bytes();
  std::vector<uint8_t> shortIndex(bytes.begin(), bytes.begin() + tvfonttest::kIndexBytes - 1);
  folder_ = rktest::makeTempDir("short_index");
  TsfFile::writeBytes(fontFile(), shortIndex);
  ASSERT_EQ(lib_.setDir(folder_.string().c_str()), 1);
  EXPECT_EQ(query(lib_, 0, kKanji).result, 0);
  EXPECT_EQ(rkFileMappingLiveBlocks(), blocksBefore_);  // the failed load kept no block
  TsfFile::writeBytes(fontFile(), bytes);  // the next query tries again
  EXPECT_EQ(query(lib_, 0, kKanji).lines(), (Lines{{{4, 4}}}));
}

TEST_F(FontGlyphs, AnIndexAloneLoadsWithNoGlyphs) {
  TsfFile file;
  file.entry(tvfonttest::charIndex(kKanji), 1);
  useFont(file);
  EXPECT_EQ(query(lib_, 0, kKanji).result, 0);
}

TEST_F(FontGlyphs, ALoadFailsWithoutTheMainWindowAndLaterSucceeds) {
  TsfFile file;
  file.glyph(kKanji, {{0, 4, 4}, {7, 0, 0}});
  useFont(file);
  rkSetAppMainWindow(nullptr);
  EXPECT_EQ(query(lib_, 0, kKanji).result, 0);
  rkSetAppMainWindow(main_.get());
  EXPECT_EQ(query(lib_, 0, kKanji).result, 1);
}

TEST_F(FontGlyphs, ABlockThatCannotBeMadeFailsTheLoadAndLeavesNothing) {
  TsfFile file;
  file.glyphAt(kKanji, 2 * kChunk + 5, {{0, 4, 4}, {7, 0, 0}});  // three pieces: seven blocks
  useFont(file);
  for (long n = 0; n < 7; ++n) {
    SCOPED_TRACE(n);
    rkHeapFailAfter(nullptr, n);
    EXPECT_EQ(query(lib_, 0, kKanji).result, 0);
    rkHeapFailAfter(nullptr, -1);
    EXPECT_EQ(rkFileMappingLiveBlocks(), blocksBefore_);
  }
  EXPECT_EQ(query(lib_, 0, kKanji).result, 1);
  EXPECT_EQ(rkFileMappingLiveBlocks(), blocksBefore_ + 7);
}

TEST_F(FontGlyphs, ALaterFolderLeavesFontZeroWithTheEarlierFile) {
  TsfFile first;
  first.glyph(kKanji, {{0, 1, 1}, {7, 0, 0}});
  useFont(first, "first_folder");
  TsfFile second;
  second.glyph(kKanji, {{0, 2, 2}, {1, 3, 3}, {7, 0, 0}});
  std::filesystem::path other = rktest::makeTempDir("second_folder");
  second.write(other / "TVORNWIN.TSF");
  ASSERT_EQ(lib_.setDir(other.string().c_str()), 1);  // registered again as id 0
  EXPECT_EQ(lib_.path(0), folder_.string() + "\\TVORNWIN.TSF");
  EXPECT_EQ(query(lib_, 0, kKanji).lines(), (Lines{{{1, 1}}}));
}

TEST_F(FontGlyphs, ASecondUserFindsTheBlocksFilledAndReadsNothing) {
  TsfFile file;
  file.glyph(0x8941, {{0, 1, 1}, {7, 0, 0}});
  file.glyphAt(0x8942, kChunk + 10, {{0, 2, 2}, {7, 0, 0}});
  useFont(file);
  ASSERT_EQ(query(lib_, 0, 0x8941).result, 1);
  size_t blocksLoaded = rkFileMappingLiveBlocks();
  // The file changes on disk; a second user of the same application sees
  // what the first one read.
  TsfFile changed;
  changed.glyph(0x8941, {{0, 9, 9}, {7, 0, 0}});
  changed.glyphAt(0x8942, kChunk + 10, {{0, 8, 8}, {7, 0, 0}});
  changed.write(fontFile());
  {
    TvFontCopy second;
    ASSERT_TRUE(second.ready());
    ASSERT_EQ(second.setDir(folder_.string().c_str()), 1);
    EXPECT_EQ(query(second, 0, 0x8941).lines(), (Lines{{{1, 1}}}));
    EXPECT_EQ(query(second, 0, 0x8942).lines(), (Lines{{{2, 2}}}));
    EXPECT_EQ(rkFileMappingLiveBlocks(), blocksLoaded);
  }
  // The second user's unload closed only its own handles: the first still
  // decodes from its pieces.
  EXPECT_EQ(query(lib_, 0, 0x8942).lines(), (Lines{{{2, 2}}}));
  EXPECT_EQ(rkFileMappingLiveBlocks(), blocksLoaded);
}

TEST_F(FontGlyphs, UsersOfAnotherMainWindowLoadTheirOwnCopy) {
  TsfFile file;
  file.glyph(kKanji, {{0, 1, 1}, {7, 0, 0}});
  useFont(file);
  ASSERT_EQ(query(lib_, 0, kKanji).result, 1);
  TsfFile changed;
  changed.glyph(kKanji, {{0, 9, 9}, {7, 0, 0}});
  changed.write(fontFile());
  MainWindow otherApplication;
  TvFontCopy second;
  ASSERT_TRUE(second.ready());
  ASSERT_EQ(second.setDir(folder_.string().c_str()), 1);
  EXPECT_EQ(query(second, 0, kKanji).lines(), (Lines{{{9, 9}}}));
}

}  // namespace
