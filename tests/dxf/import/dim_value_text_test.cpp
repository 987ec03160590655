// The value text composed from several block texts: rows and roles of
// tolerance texts, the stack control pairs between them, texts that the
// layout cannot tell apart (lines of one text), the DIMENSION's own text
// applied to the main text, the word check, readable directions, framed
// values, and block texts kept as texts of their own.
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/access.h"
#include "RkDXF32/import_dims.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "import_fixture.h"

namespace {

// One input of compose: the string, the position handed to the layout and the letter height, which
// helps tell a value from its tolerance.
struct Text {
  std::string text;
  Vector at;
  double height;
};

// Result of compose. The 0xFF in decimals is a start value that survives when no number is
// replaced, so rows whose text keeps its digits expect 0xFF.
struct Composed {
  int ok = 0;
  std::string text;
  uint8_t decimals = 0xFF, grouping = 0;
};

Composed compose(const std::vector<Text>& texts, const char* own, DxfCvPrm& prm, uint8_t gapNegative = 0) {
  // The array is sized by the constant, not by texts, and the item after the last text is written
  // below, so texts must hold fewer than kDxfDimTextItems entries.
  std::vector<DxfDimTextItem> items(kDxfDimTextItems);
  for (size_t i = 0; i < texts.size(); i++) {
    StrAttr& a = items[i].attr;
    a.direction = {1, 0};
    a.height = texts[i].height;
    a.width = 0.6 * texts[i].height;
    a.refPosition = 1;
    a.slant = 90;
    dxfSetTextString(&a, texts[i].text.c_str());
    items[i].position = texts[i].at;
  }
  // The extra item takes over the first text's attributes but not its string. With the pointer
  // left in place, the cleanup at the end would free the first string twice.
  items[texts.size()].attr = items[0].attr;
  items[texts.size()].attr.text = nullptr;
  DxfDimension dim{};
  std::snprintf(dim.text, sizeof dim.text, "%s", own);
  dim.textGapNegative = gapNegative;
  StrAttr out{};
  out.refPosition = 1;
  Composed c;
  // The context stores the address of prm, not a copy, so the caller's object has to live as long
  // as anything reads it through the context.
  dxfContext()->prm = &prm;
  dxfContext()->scaleDivisor = 1;
  c.ok = dxfBuildDimensionText(0, &out, &c.decimals, &c.grouping, items.data(), static_cast<int>(texts.size()), &dim,
                               &prm, {0, 0}, nullptr, 50);
  if (out.text) c.text = out.text;
  // The composed string belongs to the caller. It is freed only after c.text has copied it.
  if (out.text) sysKrnlGlobalFreePtr(out.text);
  // The bound includes the extra item, so a string left there by the call is released as well.
  for (size_t i = 0; i <= texts.size(); i++)
    if (items[i].attr.text) sysKrnlGlobalFreePtr(items[i].attr.text);
  return c;
}

TEST(DimensionTextLayout, RowsRolesAndStackPairs) {
  // "50" (height 3.5) with +0.1 on top and -0.05 at the bottom to its right.
  std::vector<Text> tolerance = {{"50", {0, 0}, 3.5}, {"+0.1", {5, 1}, 2.5}, {"-0.05", {5, 0}, 2.5}};
  // One layout case: valueMode goes to inDimValueMode (1 replaces the number by the placeholder
  // pair 0x1C v, 0 keeps the digits), commonDiff to inCommonDiffMode, where 0 gives the old
  // layout.
  struct Row {
    const char* why;
    std::vector<Text> texts;
    const char* own;
    uint16_t valueMode, commonDiff;
    // Literals are split where a letter from a to f follows \x1C, because a hex escape takes every
    // hex digit after it: "\x1Cd" would be one escape, not the byte 0x1C and a d.
    const char* want;
    uint8_t decimals;
  } rows[] = {
      {"three rows as drawn", tolerance, "", 0, 1, "50\x1Cu+0.1\x1Cl\x1C" "d-0.05", 0xFF},
      {"three rows, the value measured", tolerance, "", 1, 1, "\x1Cv\x1Cu+0.1\x1Cl\x1C" "d-0.05", 0},
      {"one value", {{"R12.50", {0, 0}, 2.5}}, "", 1, 1, "R\x1Cv", 2},
      {"two pieces on one row", {{"12.5", {0, 0}, 2.5}, {"mm", {20, 0}, 2.5}}, "", 1, 1, "\x1Cvmm", 1},
      {"an upper part after the value (two rows)", {{"20", {0, 0}, 3.5}, {"+0.2", {7, 2}, 2.5}}, "", 1, 1,
       "\x1Cv\x1Cu+0.2", 0},
      {"old layout: an upper part", {{"20", {0, 0}, 3.5}, {"+0.2", {7, 2}, 2.5}}, "", 0, 0, "20\x1Cu+0.2", 0xFF},
      {"old layout refuses equal heights and keeps the first text", {{"20", {0, 0}, 2.5}, {"+0.2", {7, 2}, 2.5}}, "",
       0, 0, "20", 0xFF},
      {"own text around the value", {{"\x83\xD3" "20H7", {0, 0}, 2.5}}, "%%c<>H7", 1, 1, "\x83\xD3\x1CvH7", 0},
      {"own prefix not drawn: prefix and suffix dropped", {{"20H7", {0, 0}, 2.5}}, "%%c<>H7", 1, 1, "\x1CvH7", 0},
      {"own text without a placeholder", {{"REF", {0, 0}, 2.5}}, "REF", 1, 1, "REF", 0xFF},
      {"the decimal comma", {{"46,72", {0, 0}, 2.5}}, "", 1, 1, "\x1Cv", 2},
  };
  DxfCvPrm prm = dxftest::defaultParams();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Both modes are written for every row because prm is shared, so no row depends on the one
    // before it.
    prm.inDimValueMode = r.valueMode;
    prm.inCommonDiffMode = r.commonDiff;
    Composed c = compose(r.texts, r.own, prm);
    ASSERT_EQ(c.ok, 1);
    // Example: "R12.50" keeps its R, the number becomes the pair 0x1C v, and its two decimals are
    // reported in c.decimals. "12.5" and "mm" on one row join with nothing between them.
    EXPECT_EQ(c.text, r.want);
    EXPECT_EQ(c.decimals, r.decimals);
  }
}

TEST(DimensionTextLayout, LinesOfOneTextStayLines) {
  // Two texts one above the other at one x cannot be told apart as value
  // and tolerance: with the value measured they become lines of one text.
  DxfCvPrm prm = dxftest::defaultParams();
  prm.inDimValueMode = 1;
  Composed c = compose({{"FIRST", {0, 5}, 2.5}, {"SECOND", {0, 0}, 2.5}}, "", prm);
  ASSERT_EQ(c.ok, 1);
  EXPECT_EQ(c.text.find("\x1Cv"), std::string::npos) << "no placeholder";
  EXPECT_NE(c.text.find("FIRST"), std::string::npos);
  EXPECT_NE(c.text.find("SECOND"), std::string::npos);
  EXPECT_EQ(c.text.find("\\P"), std::string::npos) << "the joint became a line break";
}

// Block texts come laid out, their caret pairs read: the conversion of the
// joined lines takes a caret left in them as the text's own.
TEST(DimensionTextLayout, ACaretOfJoinedLinesIsTheirOwn) {
  DxfCvPrm prm = dxftest::defaultParams();
  prm.inDimValueMode = 1;
  Composed c = compose({{"A^J", {0, 5}, 2.5}, {"B^ ", {0, 0}, 2.5}}, "", prm);
  ASSERT_EQ(c.ok, 1);
  EXPECT_NE(c.text.find("A^J"), std::string::npos) << c.text;
  EXPECT_NE(c.text.find("B^ "), std::string::npos) << c.text;
  // Three bytes for "A^J", three for "B^ " and two for the joint make 8. A caret pair read a
  // second time would change the count.
  EXPECT_EQ(c.text.size(), 8u) << "one line break, the joint";
}

TEST(DimensionTextLayout, UserTextSwitchFramesAndLimits) {
  DxfCvPrm prm = dxftest::defaultParams();
  prm.inUserTextMode = 1;
  // With the switch at 0, an own text without a placeholder such as REF is what the composed text
  // shows. At 1 the drawn 12.5 decides, so the placeholder appears.
  EXPECT_EQ(compose({{"12.5", {0, 0}, 2.5}}, "REF", prm).text, "\x1Cv") << "the own text is not looked at";
  prm.inUserTextMode = 0;
  // A gapNegative of 255 marks a framed value: the pairs 0x1C a and 0x1C e enclose the
  // placeholder.
  EXPECT_EQ(compose({{"12.5", {0, 0}, 2.5}}, "", prm, 255).text, "\x1C" "a\x1Cv\x1C" "e");
  // Fifty long texts in one row stay within the composed text's bytes.
  std::vector<Text> many;
  // Equal y and height with x growing by 300 put the texts on one row. At 256 bytes apiece their
  // joined length far exceeds that of an ordinary dimension text.
  for (int i = 0; i < kDxfDimTextsMax; i++) many.push_back({std::string(256, 'a' + i % 26), {300.0 * i, 0}, 2.5});
  Composed c = compose(many, "", prm);
  ASSERT_EQ(c.ok, 1);
  EXPECT_LT(c.text.size(), kDxfComposedTextSize);
}

TEST(DimensionTextLayout, WordCheckAndReadableDirection) {
  DxfCvPrm prm = dxftest::defaultParams();
  prm.inDimValueMode = 1;
  prm.inDeleteFromText = 1;
  // The word list is comma separated and must be in Shift-JIS like the texts it is compared with.
  // It ends in a comma here and without one in the whole read below; both forms work.
  std::snprintf(prm.inDimValueSeparator, sizeof prm.inDimValueSeparator, "%s", rkSjis("REF,参考,"));
  struct Row {
    std::string text;
    uint16_t want;
  } rows[] = {{std::string("12 ") + rkSjis("参考"), 0}, {"REF 12", 0}, {"12", 1}};
  for (const Row& r : rows) {
    // dxfCheckValueWords reports by writing 0 into prm, so the mode is set back to 1 before each
    // row. Otherwise "12" would inherit the 0 left by "REF 12".
    prm.inDimValueMode = 1;
    dxfCheckValueWords(r.text.c_str(), 0, &prm);
    EXPECT_EQ(prm.inDimValueMode, r.want) << r.text;
  }
  prm.inDimValueMode = 1;
  prm.inDeleteFromText = 0;
  dxfCheckValueWords("REF", 0, &prm);
  EXPECT_EQ(prm.inDimValueMode, 1) << "without the switch the words are not looked for";

  // Directions pointing left or down are turned by half a turn and the reference position changes
  // with them: 9 becomes 1, 2 becomes 8 and 5 stays. But 1 becomes 7, not 9, so turning twice does
  // not lead back to the start.
  struct Dir {
    Vector in;
    uint8_t ref;
    Vector want;
    uint8_t wantRef;
  } dirs[] = {{{-1, 0}, 1, {1, 0}, 7}, {{-1, 0}, 9, {1, 0}, 1}, {{0, -1}, 2, {0, 1}, 8},
              {{1, 0}, 1, {1, 0}, 1},  {{-1, 0}, 5, {1, 0}, 5}};
  for (const Dir& d : dirs) {
    StrAttr a{};
    a.direction = d.in;
    a.refPosition = d.ref;
    dxfReadableDirection(&a);
    // Exact comparison is enough, since turning only changes signs, and a negated zero still
    // compares equal to 0.
    EXPECT_EQ(a.direction.x, d.want.x);
    EXPECT_EQ(a.direction.y, d.want.y);
    EXPECT_EQ(a.refPosition, d.wantRef);
  }
}

// ---------------------------------------------------------------- whole reads
class DimensionTextReads : public dxftest::ImportTest {};

std::string textGroups(Vector at, const std::string& text) {
  return "0\nTEXT\n8\n0\n10\n" + dxftest::num(at.x) + "\n20\n" + dxftest::num(at.y) + "\n40\n2.5\n1\n" + text + "\n";
}

// A block *D1 with one line at y = 5 plus the given texts. The line lets a test see whether the
// block's own geometry was drawn next to the dimension.
std::string dimBlock(const std::string& texts) {
  return "0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n5\n11\n10\n21\n5\n" + texts +
         "0\nENDBLK\n8\n0\n";
}

// A rotated dimension (type 0 plus 32) naming block *D1: origins (0, 0) and (10, 0), dimension
// line through (10, 5), text at (5, 6). It measures 10.
const std::string kDim = "0\nDIMENSION\n8\n0\n2\n*D1\n70\n32\n10\n10\n20\n5\n11\n5\n21\n6\n13\n0\n23\n0\n14\n10\n24\n0\n";

TEST_F(DimensionTextReads, BlockTextsKeptAsTextsOfTheirOwn) {
  // With mode 0 the drawn texts are not folded into the dimension: "10" and "mm" have to come out
  // as two text entities.
  prm.inDimTextMode = 0;
  ASSERT_EQ(readText(dxftest::r12(kDim, "", "", dimBlock(textGroups({4, 6}, "10") + textGroups({8, 6}, "mm")))), 1);
  auto dims = ofKind(kEntDiml);
  ASSERT_EQ(dims.size(), 1u);
  dxftest::Param p(dims[0]);
  EXPECT_TRUE(!p.p.diml.text.text || !p.p.diml.text.text[0]) << "the dimension keeps no text";
  EXPECT_EQ(ofKind(kEntAtex).size(), 2u);
  EXPECT_EQ(ofKind(kEntLine).size(), 0u);
}

TEST_F(DimensionTextReads, AWordOfTheListKeepsTheTextAsDrawn) {
  prm.inDeleteFromText = 1;
  std::snprintf(prm.inDimValueSeparator, sizeof prm.inDimValueSeparator, "%s", rkSjis("REF,参考"));
  std::string drawn = std::string("10 ") + rkSjis("参考");
  std::string second = kDim;
  // Only the block name changes, so both dimensions share their points and differ just in the text
  // their blocks draw.
  second.replace(second.find("*D1"), 3, "*D2");
  std::string blocks = dimBlock(textGroups({4, 6}, drawn));
  std::string other = dimBlock(textGroups({4, 6}, "10.0"));
  other.replace(other.find("*D1"), 3, "*D2");
  ASSERT_EQ(readText(dxftest::r12(kDim + second, "", "", blocks + other)), 1);
  auto dims = ofKind(kEntDiml);
  ASSERT_EQ(dims.size(), 2u);
  std::vector<std::string> texts;
  for (EntRecord* e : dims) {
    dxftest::Param p(e);
    // The text pointer may be null, and a std::string must not be built from null.
    texts.push_back(p.p.diml.text.text ? p.p.diml.text.text : "");
  }
  EXPECT_EQ(texts[0], drawn) << "the value of this dimension stays text";
  EXPECT_EQ(texts[1], "\x1Cv") << "the next dimension measures its value again";
  // A word found in the first block switches the value mode off for that dimension. The read has
  // to restore it, or the second dimension and the caller's parameters would keep the 0.
  EXPECT_EQ(prm.inDimValueMode, 1);
}

}  // namespace
