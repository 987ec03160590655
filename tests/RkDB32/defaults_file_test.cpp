// The defaults file: a written file reads back into another drawing as the
// same file, sections read in order and a key that stops a section leaves
// everything after it alone, the older hatch sections lose to the current
// ones, and values too long for their fields are refused with a message.
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "RkWin.h"
#include "db_test_util.h"
#include "rk_test_support.h"

namespace {

using dbtest::DbTest;

// Pi divided by 180. The expected angles are built with the same product as the reader's, so 45
// degrees can even be compared exactly further down.
constexpr double kDeg = 0.017453292519943295;  // the reader's factor

// Binary mode keeps the line endings as they are on disk, so comparing two results compares the
// files byte for byte. A file that cannot be opened gives an empty string, which is why callers
// check the write first.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces whatever the file held. The stream closes when the function returns, so the text is on
// disk before a reader opens it.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Every field of the defaults given a value unlike its start value; angles
// are whole or half degrees and parts-list reals have one decimal, so the
// file's forms keep them exactly.
void giveDistinctDefaults(DbDefaults& d) {
  // These lists fill the structs by position: a field inserted in the middle of a struct shifts
  // every later value here without necessarily failing to compile.
  d.dimension = DefDimension{5, 6, 2, 1, 0, 11.5, 2.25, 3.125, 7, 8, 45 * kDeg, 4, 2, 1, 6.5, 3, 2, "1/20", 3, 9};
  d.dimnText = DefDimnText{3, 4, 6, 7, 1.5, 2.5, 80 * kDeg, 2, 2, 2, 2};
  d.text = DefText{7, 6, 5, 4, 3, 75 * kDeg, 12.5 * kDeg, 4, 60, 3, 2, 2, 2};
  d.hole = DefHole{4, 9};
  // In the hatch arrays an angle is held in radians and the interval after it as a plain number,
  // so only the angle takes the factor.
  d.fill.single[0][0] = 30 * kDeg, d.fill.single[0][1] = 3;
  d.fill.single[1][0] = -60 * kDeg, d.fill.single[1][1] = 4;
  for (int t = 0; t < 2; ++t) {
    // Even places are angles and odd places intervals. Type 0 gets 10 degrees, 3, 30 degrees, 5
    // and type 1 gets 20 degrees, 4, 40 degrees, 6, so a swap between types or places shows.
    for (int i = 0; i < 4; ++i) d.fill.cross[t][i] = i % 2 == 0 ? (10 * (i + t + 1)) * kDeg : 2 + i + t;
  }
  d.fill.dbl[0] = 15 * kDeg, d.fill.dbl[1] = 6, d.fill.dbl[2] = 1.5;
  d.fill.earth[0] = 5 * kDeg, d.fill.earth[1] = 12;
  d.fill.cylinder[0] = 90 * kDeg, d.fill.cylinder[1] = 2.5, d.fill.cylinder[2] = 3.5;
  // Only place 0 is an angle. The rest become 11 to 14 here and 21 to 24 for the running bricks,
  // so a value read into the wrong array or place can be recognised.
  for (int i = 0; i < 5; ++i) d.fill.stackBrick[i] = i == 0 ? 20 * kDeg : 10 + i;
  for (int i = 0; i < 5; ++i) d.fill.runBrick[i] = i == 0 ? 40 * kDeg : 20 + i;
  d.techIllAngles[0] = 35 * kDeg, d.techIllAngles[1] = 25 * kDeg;
  d.cline = DefCline{20, 3.5};
  d.symbText = DefSymbText{3, 12, 11, 70 * kDeg, 180 * kDeg, 5, 2};
  d.pointShape = 1;
  d.pointer = DefPointer{3, 4, 5, 6, 7, 8, 1.5, 2.5, 60 * kDeg, 7, 2, 2, 4.5, 2, 11};
  // Gives 3 to 18, a different number for each of the sixteen formats, so the last one reads back
  // as 18.
  for (int i = 0; i < 16; ++i) d.partsList.formats[i] = static_cast<uint8_t>(i + 3);
  d.partsList.titleHeight = 6.5, d.partsList.titleWidth = 5.5, d.partsList.titleCharSpacing = 1.5;
  d.partsList.titleLineSpacing = 2.5, d.partsList.titleSlant = 80 * kDeg, d.partsList.titleDirection = 90 * kDeg;
  d.partsList.titleFont = 2, d.partsList.titleBold = 2, d.partsList.titleItalic = 2;
  d.partsList.valueHeight = 4.5, d.partsList.valueWidth = 3.5, d.partsList.valueCharSpacing = 0.5;
  d.partsList.valueLineSpacing = 7.5, d.partsList.valueSlant = 85 * kDeg;
  d.partsList.valueFont = 3, d.partsList.valueBold = 2, d.partsList.valueItalic = 2;
  d.winObj = 0;
  std::strcpy(d.entryTexts[0], "abc");
  // Eight characters are the longest entry text these tests see accepted; nine are refused in the
  // test of long texts.
  std::strcpy(d.entryTexts[4], "12345678");
  d.cdiff[0] = 0.5, d.cdiff[1] = 0.25, d.cdiff[2] = -0.25;
  d.attr = DefAttr{7, 8, 6, 2};
}

class DefaultsFile : public DbTest {
 protected:
  void SetUp() override {
    // Must come first: the base set-up deletes every open drawing and would take the source and
    // target with it.
    DbTest::SetUp();
    dir = rktest::makeTempDir("defaults").string();
    source = tvsDbNewCreate();
    giveDistinctDefaults(sysDbGetCtrlPtr(source)->defaults);
    // The target keeps the start values, so a field that still equals them after a read was not
    // read.
    target = tvsDbNewCreate();
  }
  // The source drawing's defaults written to a file of that name.
  std::string written(const char* name) {
    std::string path = dir + "/" + name;
    // A fatal assertion needs a function returning void, so a failed write is only recorded here
    // and the test goes on with the path.
    EXPECT_EQ(tvsDbWriteDefFile(source, path.c_str()), 1);
    return path;
  }
  // Refers to the target's live defaults, not to a copy, so a reference taken once also shows what
  // later reads store.
  const DbDefaults& read() { return sysDbGetCtrlPtr(target)->defaults; }
  // Start values come from a new drawing rather than from constants. They are copied out before
  // the drawing that owns them is deleted.
  DbDefaults fresh() {
    DrawingId id = tvsDbNewCreate();
    DbDefaults d = sysDbGetCtrlPtr(id)->defaults;
    tvsDbDelete(id);
    return d;
  }
  std::string dir;
  DrawingId source = 0, target = 0;
};

TEST_F(DefaultsFile, AWrittenFileReadsBackAsTheSameFile) {
  std::string first = written("first.def");
  ASSERT_EQ(tvsDbReadDefFile(target, first.c_str()), 1);
  std::string second = dir + "/second.def";
  ASSERT_EQ(tvsDbWriteDefFile(target, second.c_str()), 1);
  // A field the reader skips would leave the target's start value in the second file and break the
  // match. A field the writer skips is missing from both files, so the checks below look at stored
  // values too.
  EXPECT_EQ(slurp(first), slurp(second));

  const DbDefaults& d = read();
  EXPECT_EQ(d.dimension.color, 5);
  EXPECT_STREQ(d.dimension.scaleText, "1/20");
  // Angles pass through degrees and back, so they are compared within a few units in the last
  // place, while plain numbers are compared exactly.
  EXPECT_DOUBLE_EQ(d.dimension.slantAngle, 45 * kDeg);
  EXPECT_EQ(d.dimension.leaderLength, 9);
  EXPECT_EQ(d.text.refPosition, 7);
  EXPECT_DOUBLE_EQ(d.text.direction, 12.5 * kDeg);
  EXPECT_DOUBLE_EQ(d.fill.single[1][0], -60 * kDeg);
  EXPECT_EQ(d.fill.stackBrick[3], 13) << "width offset";
  EXPECT_EQ(d.fill.stackBrick[4], 14) << "height offset";
  EXPECT_EQ(d.cline.color, 20);
  EXPECT_DOUBLE_EQ(d.symbText.direction, kRkPi);
  EXPECT_EQ(d.pointer.markSize, 11);
  EXPECT_EQ(d.partsList.formats[15], 18);
  EXPECT_EQ(d.partsList.valueLineSpacing, 7.5);
  EXPECT_EQ(d.winObj, 0);
  EXPECT_STREQ(d.entryTexts[4], "12345678");
  EXPECT_EQ(d.cdiff[2], -0.25);
  EXPECT_EQ(d.attr.lineType, 8);
  EXPECT_EQ(d.attr.realVirtual, 2);

  // The file's own forms: angles in degrees, parts-list reals with one
  // decimal, centre-line colour before its length, no older hatch sections.
  char value[80];
  GetPrivateProfileStringA("DIMENSION", "SSLTA", "", value, sizeof value, first.c_str());
  EXPECT_STREQ(value, "45.000000");
  GetPrivateProfileStringA("PARTSLIST", "TITLEHEIG", "", value, sizeof value, first.c_str());
  EXPECT_STREQ(value, "6.5");
  // The fallback "none" comes back only when the key is absent; an empty fallback could not tell
  // an absent key from an empty one.
  GetPrivateProfileStringA("FILLTYPE1", "SINGANG", "none", value, sizeof value, first.c_str());
  EXPECT_STREQ(value, "none");
  // The profile calls look keys up by name and cannot show their order, so the order is checked in
  // the raw text.
  std::string text = slurp(first);
  EXPECT_LT(text.find("CLCOL"), text.find("CLLENG"));
  EXPECT_LT(text.find("[COLOR]"), text.find("[REALMODE]"));
}

TEST_F(DefaultsFile, AKeyMissingInASectionStopsTheReadExactlyThere) {
  std::string path = written("partial.def");
  // A null value deletes the key, whereas an empty string would leave it present with no text.
  ASSERT_TRUE(WritePrivateProfileStringA("DIMNTEXT", "HINT", nullptr, path.c_str()));
  const DbDefaults start = fresh();
  // The answer is 0, yet nothing is rolled back: a caller that gets 0 may hold a drawing with part
  // of the file's values.
  EXPECT_EQ(tvsDbReadDefFile(target, path.c_str()), 0);
  const DbDefaults& d = read();
  EXPECT_EQ(d.dimension.color, 5) << "the section before is read";
  EXPECT_EQ(d.dimnText.width, 7) << "the keys before the missing one are stored";
  EXPECT_EQ(d.dimnText.charSpacing, start.dimnText.charSpacing);
  EXPECT_EQ(d.dimnText.slant, start.dimnText.slant) << "the keys after it are not";
  EXPECT_EQ(d.text.height, start.text.height) << "nor the later sections";
  EXPECT_EQ(d.attr.color, start.attr.color);
}

TEST_F(DefaultsFile, KeysWithTheirOwnAnswerWhenAbsent) {
  // Two behaviours are covered: an absent CLIP or FONT stores a fixed answer, 1 or 0, while the
  // other three keys leave the drawing's value. None of them stops the read.
  std::string path = written("optional.def");
  ASSERT_TRUE(WritePrivateProfileStringA("TEXT", "CLIP", nullptr, path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("SYMBTEXT", "FONT", nullptr, path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("DIMENSION", "SCLTEXT", nullptr, path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("CDIFF", "UPTX", nullptr, path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("ENTRYTEXT", "TEXT1", nullptr, path.c_str()));
  EXPECT_EQ(tvsDbReadDefFile(target, path.c_str()), 1);
  const DbDefaults& d = read();
  EXPECT_EQ(d.text.clip, 1);
  EXPECT_EQ(d.symbText.font, 0);
  EXPECT_STREQ(d.dimension.scaleText, "1/1") << "kept";
  EXPECT_EQ(d.cdiff[1], 0.1) << "kept";
  // The key after the deleted UPTX is still read, so the gap does not end its section.
  EXPECT_EQ(d.cdiff[2], -0.25);
  EXPECT_STREQ(d.entryTexts[0], "") << "kept";
}

TEST_F(DefaultsFile, WithoutTheWindowObjectSectionTheReadGoesToTheEnd) {
  std::string path = written("nowinobj.def");
  // With both key and value null the call removes the whole section.
  ASSERT_TRUE(WritePrivateProfileStringA("WINOBJ", nullptr, nullptr, path.c_str()));
  EXPECT_EQ(tvsDbReadDefFile(target, path.c_str()), 1);
  EXPECT_EQ(read().winObj, 1) << "kept";
  EXPECT_EQ(read().attr.color, 7) << "the sections after it are read";
  EXPECT_EQ(read().cdiff[0], 0.5);
}

TEST_F(DefaultsFile, CurrentHatchSectionsWinOverTheOlderOnes) {
  std::string path = written("hatch.def");
  ASSERT_TRUE(WritePrivateProfileStringA("FILLSNGL", "TYPE1ANG", nullptr, path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("FILLTYPE1", "SINGANG", "30", path.c_str()));
  // The source wrote 6 for this interval, so the 8 expected below can only have come from the
  // older section, used because the current key is deleted next.
  ASSERT_TRUE(WritePrivateProfileStringA("FILLTYPE2", "CROSINT2", "8", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("FILLCROSS", "TYPE2INT2", nullptr, path.c_str()));
  ASSERT_EQ(tvsDbReadDefFile(target, path.c_str()), 1);
  EXPECT_DOUBLE_EQ(read().fill.single[0][0], 30 * kDeg);
  EXPECT_EQ(read().fill.cross[1][3], 8);

  // The older section still says 30, so reading 60 shows that the current key wins whenever it is
  // present.
  ASSERT_TRUE(WritePrivateProfileStringA("FILLSNGL", "TYPE1ANG", "60", path.c_str()));
  ASSERT_EQ(tvsDbReadDefFile(target, path.c_str()), 1);
  EXPECT_DOUBLE_EQ(read().fill.single[0][0], 60 * kDeg);

  // An absent hatch key keeps the value, through its six-decimal form.
  DrawingId other = tvsDbNewCreate();
  sysDbGetCtrlPtr(other)->defaults.fill.earth[1] = 1.0 / 3.0;
  ASSERT_TRUE(WritePrivateProfileStringA("FILLEARTH", "INTV", nullptr, path.c_str()));
  ASSERT_EQ(tvsDbReadDefFile(other, path.c_str()), 1);
  // Compared exactly on purpose: an untouched 1/3 would differ from 0.333333. A kept hatch value
  // is therefore rounded to six decimals by every read.
  EXPECT_EQ(sysDbGetCtrlPtr(other)->defaults.fill.earth[1], 0.333333);
}

TEST_F(DefaultsFile, AnEmptyHatchKeyStopsTheRead) {
  const DbDefaults start = fresh();
  std::string path = written("emptyhatch.def");
  // The key is present but empty. Unlike an absent hatch key, which keeps the value, this ends the
  // read.
  ASSERT_TRUE(WritePrivateProfileStringA("FILLSNGL", "TYPE1ANG", "", path.c_str()));
  EXPECT_EQ(tvsDbReadDefFile(target, path.c_str()), 0);
  EXPECT_EQ(read().hole.color, 9) << "read before the hatches";
  EXPECT_EQ(read().techIllAngles[0], start.techIllAngles[0]) << "not after them";
}

TEST_F(DefaultsFile, WithoutADimensionSectionNothingIsRead) {
  const DbDefaults start = fresh();
  std::string path = dir + "/only.def";
  // An older hatch section alone is not enough: the read stops at the missing dimension section
  // before it reaches any hatch.
  writeText(path, "[FILLTYPE1]\nSINGANG=30\n");
  EXPECT_EQ(tvsDbReadDefFile(target, path.c_str()), 0);
  EXPECT_EQ(read().fill.single[0][0], start.fill.single[0][0]);
  EXPECT_EQ(tvsDbReadDefFile(target, (dir + "/none.def").c_str()), 0);
  EXPECT_EQ(tvsDbReadDefFile(99, path.c_str()), 0);
}

TEST_F(DefaultsFile, ValuesAreStoredWithoutChecksCutToTheirWidth) {
  std::string path = written("raw.def");
  // 258 is 0x102, and its low byte is 2.
  ASSERT_TRUE(WritePrivateProfileStringA("DIMENSION", "DIMNCOL", "258", path.c_str()));
  // Leading blanks are skipped and the letters after the number ignored, leaving -1, which is 255
  // in an unsigned byte.
  ASSERT_TRUE(WritePrivateProfileStringA("DIMENSION", "DPLCE", "  -1xyz", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("DIMENSION", "SSLTA", "45", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("DIMENSION", "DSCAL", "0x10", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("DIMENSION", "TMLEN", "abc", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("TEXT", "TREFE", "0", path.c_str()));
  // Too large for an integer, so it stops at the largest one, whose low byte is 0xFF, giving 255
  // in the length.
  ASSERT_TRUE(WritePrivateProfileStringA("TEXT", "LEN", "99999999999999999999", path.c_str()));
  ASSERT_EQ(tvsDbReadDefFile(target, path.c_str()), 1);
  const DbDefaults& d = read();
  EXPECT_EQ(d.dimension.color, 2);
  EXPECT_EQ(d.dimension.decimals, 255);
  EXPECT_EQ(d.dimension.slantAngle, 0.7853981633974483);
  EXPECT_EQ(d.dimension.scale, 0.0) << "only decimal forms";
  EXPECT_EQ(d.dimension.termLength, 0.0);
  EXPECT_EQ(d.text.refPosition, 0) << "stored as read";
  EXPECT_EQ(d.text.length, 255) << "saturated, then cut to its byte";
  DefText t{};
  // The getter answers 5 where 0 is stored, so code that looks at the defaults directly and code
  // that asks the getter see different values.
  ASSERT_EQ(tvsDbGetDefText(target, &t), 1);
  EXPECT_EQ(t.refPosition, 5);
}

TEST_F(DefaultsFile, TextsTooLongForTheirFieldsAreRefusedWithAMessage) {
  std::string path = written("long.def");
  ASSERT_TRUE(WritePrivateProfileStringA("DIMENSION", "SCLTEXT", "1/1234567890", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("ENTRYTEXT", "TEXT2", "123456789", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("ENTRYTEXT", "TEXT3", std::string(120, 'x').c_str(), path.c_str()));
  // Clears earlier boxes so that the count below covers this read alone.
  rk::clearShownBoxes();
  EXPECT_EQ(tvsDbReadDefFile(target, path.c_str()), 1) << "the read goes on";
  const DbDefaults& d = read();
  EXPECT_STREQ(d.dimension.scaleText, "1/1");
  // The text is dropped whole and not cut to its first eight characters, so the field keeps its
  // start value.
  EXPECT_STREQ(d.entryTexts[1], "");
  EXPECT_STREQ(d.entryTexts[2], "");
  EXPECT_STREQ(d.entryTexts[0], "abc");
  // One box for each refused text, in the order of reading. The assertion is fatal because the
  // lines below index the list.
  ASSERT_EQ(rk::shownBoxes().size(), 3u);
  const std::string& box = rk::shownBoxes()[0].text;
  EXPECT_NE(box.find(path), std::string::npos);
  EXPECT_NE(box.find("[DIMENSION] SCLTEXT"), std::string::npos);
  EXPECT_NE(rk::shownBoxes()[1].text.find("[ENTRYTEXT] TEXT2"), std::string::npos);
}

TEST_F(DefaultsFile, SectionReadersAndWritersWorkOnOneBlock) {
  std::string path = dir + "/blocks.def";
  double cdiff[3] = {1, 2, 3};
  // The file does not exist yet. These keys fall back on the caller's own numbers, so the array
  // comes back unchanged with the answer 1, while the hole reader below answers 0.
  EXPECT_EQ(tvsDbReadDefStyleCdiff(path.c_str(), cdiff), 1) << "keys that keep never stop";
  EXPECT_EQ(cdiff[2], 3);
  DefHole hole{};
  EXPECT_EQ(tvsDbReadDefStyleHole(path.c_str(), &hole), 0);
  DefHole out{5, 6};
  // Writing one section creates the file; the blocks after it are added to the same file.
  ASSERT_EQ(tvsDbWriteDefStyleHole(path.c_str(), &out), 1);
  ASSERT_EQ(tvsDbReadDefStyleHole(path.c_str(), &hole), 1);
  EXPECT_EQ(hole.pen, 5);
  EXPECT_EQ(hole.color, 6);
  ASSERT_EQ(tvsDbWriteDefStylePoint(path.c_str(), 4), 1);
  uint8_t shape = 0;
  ASSERT_EQ(tvsDbReadDefStylePoint(path.c_str(), &shape), 1);
  EXPECT_EQ(shape, 4);
  double single[2][2] = {{0, 0}, {0, 0}};
  const double written[2][2] = {{90 * kDeg, 2}, {45 * kDeg, 3}};
  ASSERT_EQ(tvsDbWriteDefStyleFillSingle(path.c_str(), written), 1);
  ASSERT_EQ(tvsDbReadDefStyleFillSingle(path.c_str(), single), 1);
  EXPECT_DOUBLE_EQ(single[1][0], 45 * kDeg);
  EXPECT_EQ(single[1][1], 3);
  DefPartsList plst{};
  EXPECT_EQ(tvsDbReadDefStylePlst(path.c_str(), &plst, 0), 0);
}

}  // namespace
