// DXF dimensions on small inline files and on the helpers: the vector
// helpers and text-origin moves, the value number found in a drawn text,
// the override groups of the extended data, the dispatch by type and
// parameters, and whole reads where a DIMENSION becomes a native dimension,
// its block's entities, or (without a block) a dimension from its points.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/value_text.h"
#include "RkDXF32/import_dims.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "import_fixture.h"

namespace {

using dxftest::num;
using dxftest::Param;
using dxftest::r12;
constexpr double kPi = 3.14159265358979323846;

void expectNear(Vector got, Vector want, double tol = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

// ---------------------------------------------------------------- helpers
TEST(DimensionHelpers, NormalizeDegrees) {
  // Results lie from 0 up to 360, and one within 0.01 of 360 becomes 0. So 359.995 gives 0, and
  // -0.004, which is 359.996 after a turn, gives 0 too. 1e6 less 2777 turns (999720) leaves 280.
  struct Row {
    double in, want;
  } rows[] = {{-10, 350}, {359.995, 0}, {720, 0}, {0, 0}, {45, 45}, {-360, 0}, {-0.004, 0}, {1e6, 280}};
  for (const Row& r : rows) EXPECT_NEAR(dxfNormalizeDegrees(r.in), r.want, 1e-9) << r.in;
}

// An angle within one turn either way is normalised without the divisions:
// every such angle, about the ends of that range and where a + 360 rounds
// to 360 or 720, gives the bits the two remainders give.
TEST(DimensionHelpers, NormalizeDegreesWithinOneTurnAsTheRemaindersGiveIt) {
  // The reference calculation. The inner remainder lies between -360 and 360, adding 360 makes it
  // non-negative, and the outer remainder brings it below 360. For -10 that is -10, 350, 350.
  auto byRemainders = [](double a) {
    double r = std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
    return std::fabs(r - 360.0) < 0.01 ? 0.0 : r;
  };
  const double tiny = 1e-300;
  // Near zero the sum a + 360 rounds: 1e-14 is lost and gives 0, while 5e-14 rounds up to one step
  // of a double at 360 and returns as about 5.68e-14. A shortcut that hands small angles back
  // unchanged would differ in these cases. -0.0 must come out as plain 0.
  const double ins[] = {0.0, -0.0, tiny, -tiny, 1e-14, -1e-14, 0.1, -0.1, 10, 170, 180, -180, 359.99,
                        359.995, std::nextafter(360.0, 0.0), -std::nextafter(360.0, 0.0), 360, -360,
                        std::nextafter(360.0, 720.0), -std::nextafter(360.0, 720.0), 5e-14, -5e-14,
                        359.99999999999997, -359.99999999999997, 1e-5, -1e-5, 719.9, -719.9, 1e6,
                        std::nan(""), INFINITY, -INFINITY};
  for (double a : ins) {
    SCOPED_TRACE(a);
    double got = dxfNormalizeDegrees(a), want = byRemainders(a);
    // Comparing bytes tells -0.0 from 0.0 and lets a NaN match a NaN, which == would not. The
    // infinities and the NaN input all end as NaN.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " against " << want;
  }
}

TEST(DimensionHelpers, PointsBeyondAndBesideTheEnd) {
  // With beside false the point lies on the line p1 to p2, d past p2; with beside true it lies at
  // p2, d to the left of that direction. For a line going up, left is -x, hence {-1, 10}.
  // Coinciding points give no direction and return the end itself. A distance of 0.00001 counts as
  // zero: the tolerance of 1e-9 would show it if it were added.
  struct Row {
    bool beside;
    Vector p1, p2;
    double d;
    Vector want;
  } rows[] = {
      {false, {0, 0}, {10, 0}, 2, {12, 0}},   {false, {0, 0}, {10, 0}, -2, {8, 0}},
      {true, {0, 0}, {10, 0}, 2, {10, 2}},    {true, {0, 0}, {10, 0}, -2, {10, -2}},
      {false, {3, 3}, {3, 3}, 5, {3, 3}},     {true, {3, 3}, {3, 3}, 5, {3, 3}},
      {false, {0, 0}, {0, 10}, 0.00001, {0, 10}},
      {true, {0, 0}, {0, 10}, 1, {-1, 10}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.d);
    expectNear(r.beside ? dxfPointBesideEnd(r.p1, r.p2, r.d) : dxfPointBeyondEnd(r.p1, r.p2, r.d), r.want);
  }
  double a = 1, b = 2;
  uint8_t x = 3, y = 4;
  dxfSwapReal(&a, &b);
  dxfSwapByte(&x, &y);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(y, 3);
}

TEST(DimensionHelpers, MoveTextOrigin) {
  const double right[2] = {1, 0}, up[2] = {0, 1};
  // References 1 to 3 run up the left side, 4 to 6 up the middle and 7 to 9 up the right side.
  // With height 2 and width 10, going from 1 to 9 adds (10, 2), and from 5 to 1 takes off half of
  // each, (-5, -1). Along the direction (0, 1) the height points to -x, which gives (-2, 10).
  // References outside 1 to 9 are refused, and so is 1 to 9 for vertical text, while 1 to 7 is
  // allowed.
  struct Row {
    uint8_t from, to, vertical;
    const double* dir;
    int ok;
    Vector want;
  } rows[] = {
      {1, 9, 0, right, 1, {10, 2}}, {5, 1, 0, right, 1, {-5, -1}}, {1, 9, 0, up, 1, {-2, 10}},
      {1, 0, 0, right, 0, {}},      {0, 1, 0, right, 0, {}},       {1, 10, 0, right, 0, {}},
      {1, 9, 1, right, 0, {}},      {1, 7, 1, right, 1, {10, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.to));
    // The start value is one no row expects, so an accepted call that leaves out unwritten fails
    // the comparison.
    Vector out{-99, -99};
    ASSERT_EQ(dxfMoveTextOrigin({0, 0}, &out, 2, 10, r.dir, r.from, r.to, r.vertical), r.ok);
    if (r.ok) expectNear(out, r.want);
  }
}

// ---------------------------------------------------------------- value number
TEST(DimensionValueText, NumberBecomesThePlaceholder) {
  // A comma before three digits groups thousands ("1,234" has no decimals and grouping 1); before
  // one or two digits it is the decimal sign ("46,72" has two). "12.5 mm" loses its space and
  // reports grouping 2. Degrees with minutes are replaced as one value.
  struct Row {
    const char* in;
    int replaced;
    const char* want;
    int decimals;
    uint8_t grouping;
  } rows[] = {
      {"R12.50", 1, "R\x1Cv", 2, 0},
      {"1,234.5mm", 1, "\x1Cvmm", 1, 1},
      {"12.5 mm", 1, "\x1Cvmm", 1, 2},
      {"30\xDF" "15'", 1, "\x1Cv", 0, 0},
      {"46,72", 1, "\x1Cv", 2, 0},
      {"R11,4", 1, "R\x1Cv", 1, 0},
      {"1,234", 1, "\x1Cv", 0, 1},
      {"\x83\xD3" "45,6", 1, "\x83\xD3\x1Cv", 1, 0},
      {"20H7", 1, "\x1CvH7", 0, 0},
      {"REF", 0, "REF", -1, 0},
      {"\x82\x50\x82\x51", 1, "\x1Cv", 0, 0},  // double-byte digits
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    char text[64];
    // dxfMarkNumber rewrites the text in place, so it needs a writable copy and the full buffer
    // size. The pair may be longer than the number: "1" grows from one byte to two.
    std::strcpy(text, r.in);
    int decimals = -1;
    uint8_t grouping = 0;
    EXPECT_EQ(dxfMarkNumber(text, sizeof text, &decimals, &grouping), r.replaced);
    EXPECT_STREQ(text, r.want);
    // Without a replacement the decimals carry no result and are not compared. The grouping is
    // checked in either case and has to stay 0.
    if (r.replaced) {
      EXPECT_EQ(decimals, r.decimals);
    }
    EXPECT_EQ(grouping, r.grouping);
  }
}

TEST(DimensionValueText, NumberCharClasses) {
  // The class is a small code: 1 for a digit, negative numbers for the signs that may belong to a
  // value, 0 for other characters. Double-byte forms share the class of their single-byte
  // partners, as "." and 0x81 0x44 both give -1. extra is the number of further bytes, reported
  // for class 0 too, so that a scan can step over a whole character.
  struct Row {
    const char* p;
    int cls;
    uint8_t extra;
  } rows[] = {{"7", 1, 0},        {".", -1, 0},       {"\xDF", -2, 0},     {"'", -3, 0},
              {"\"", -4, 0},      {"R", -5, 0},       {",", -11, 0},       {" ", -12, 0},
              {"x", 0, 0},        {"\x82\x4F", 1, 1}, {"\x81\x44", -1, 1}, {"\x81\x8B", -2, 1},
              {"\x81\x8C", -3, 1}, {"\x81\x8D", -4, 1}, {"\x82\x71", -5, 1}, {"\x83\xD3", 0, 1}};
  for (const Row& r : rows) {
    // 9 is not a valid count, so the rows expecting 0 prove that extra is written even for
    // single-byte characters.
    uint8_t extra = 9;
    EXPECT_EQ(dxfNumberCharClass(r.p, &extra), r.cls) << r.p;
    EXPECT_EQ(extra, r.extra);
  }
}

TEST(DimensionValueText, LongTextsStayInTheirBuffer) {
  // The placeholder is longer than a one-digit number: a text that fills
  // its buffer is cut on a character boundary before the placeholder's
  // pair, never past the buffer and never inside the pair.
  struct Row {
    // The first input is 252 + 2 + 1 = 255 bytes, full with its zero. The pair would make it 256,
    // so the double-byte character before it goes and 254 bytes remain. In the second the pair
    // 0x1C u after the number no longer fits and is dropped whole. In the third one trailing b
    // makes room.
    std::string in, want;
  } rows[] = {
      {std::string(252, 'a') + "\x82\xA0" "1", std::string(252, 'a') + "\x1Cv"},
      {std::string(250, 'a') + "\x82\xA0" "1\x1Cu", std::string(250, 'a') + "\x82\xA0\x1Cv"},
      {"1" + std::string(254, 'b'), "\x1Cv" + std::string(253, 'b')},
  };
  for (const Row& r : rows) {
    char text[256];
    // The filler holds no zero, so a result that lost its terminator would read on into 0x55 bytes
    // and fail the comparison.
    std::memset(text, 0x55, sizeof text);
    ASSERT_LT(r.in.size(), sizeof text);
    std::memcpy(text, r.in.c_str(), r.in.size() + 1);
    int decimals = 0;
    uint8_t grouping = 0;
    ASSERT_EQ(dxfMarkNumber(text, sizeof text, &decimals, &grouping), 1);
    EXPECT_EQ(std::string(text), r.want);
  }
}

TEST(DimensionValueText, AGroupOneTextNeverEndsInHalfAPair) {
  // A DIMENSION's own text ending in a control byte or a lead byte without
  // its second byte: the composed template drops that byte, so no reader of
  // the pair takes the terminating zero for its second byte.
  DxfCvPrm prm{};
  // No fixture is used here, so the test fills the parameters and the context itself before it
  // builds a text.
  sysFilebSetDefaultDxfCvPrm(&prm);
  dxfContext()->prm = &prm;
  dxfContext()->scaleDivisor = 1;
  for (const char* in : {"\xA4H7\xE9\xC1\x12\x1C", "#H7\xE9?\xE6\x1C", "<>mm\x1C", "<>\x82", "\x1C"}) {
    SCOPED_TRACE(in);
    // Both settings of the switch are tried, because the own text takes a different way through
    // the builder when it is ignored.
    for (uint16_t user : {0, 1}) {
      prm.inUserTextMode = user;
      DxfDimension dim{};
      std::snprintf(dim.text, sizeof dim.text, "%s", in);
      StrAttr text{};
      uint8_t decimals = 0xFF, grouping = 0;
      // No block texts are passed (null items, count 0), so the result depends on the DIMENSION's
      // own text and the parameters.
      ASSERT_EQ(dxfBuildDimensionText(0, &text, &decimals, &grouping, nullptr, 0, &dim, &prm, {0, 0}, nullptr, 0), 1);
      // Even an own text of nothing but a lone control byte has to yield a string, not a null
      // pointer.
      ASSERT_NE(text.text, nullptr);
      std::string t = text.text;
      sysKrnlGlobalFreePtr(text.text);
      size_t at = 0;
      // The walk reads the text as its users do: 0x1C always takes the next byte with it, a lead
      // byte only when a valid second byte follows. For 0x1C v m m it stops at 0, 2 and 3 and ends
      // at 4.
      while (at < t.size()) {
        unsigned char c = static_cast<unsigned char>(t[at]);
        bool opens = c == 0x1C || rkIsSjisLead(c);
        // This has to come before the look at t[at + 1] below: failing here leaves the test, so
        // the next byte exists.
        ASSERT_FALSE(opens && at + 1 == t.size()) << "half a pair at the end";
        bool pair = c == 0x1C || (opens && rkIsSjisTrail(static_cast<unsigned char>(t[at + 1])));
        at += pair ? 2 : 1;
      }
    }
  }
}

// ---------------------------------------------------------------- reader
struct GroupList {
  // The nodes are linked by pointers into this vector. Copying a GroupList would leave the copy's
  // links pointing at the original's nodes, so build it where it is used and keep it alive while
  // the reader walks it.
  std::vector<DxfGroup> nodes;
  explicit GroupList(const std::vector<std::pair<int, std::string>>& pairs) {
    // The full size is set before any link is made, because a later growth could move the nodes
    // and break the pointers.
    nodes.resize(pairs.size());
    for (size_t i = 0; i < pairs.size(); i++) {
      nodes[i].code = static_cast<uint16_t>(pairs[i].first);
      // A value longer than the node's field is cut here, before the reader sees it.
      std::snprintf(nodes[i].value, sizeof nodes[i].value, "%s", pairs[i].second.c_str());
      nodes[i].next = i + 1 < pairs.size() ? &nodes[i + 1] : nullptr;
    }
  }
};

TEST(DimensionReader, ExtendedDataOverrides) {
  DxfCvPrm prm = dxftest::defaultParams();
  // Wraps override pairs in the application name, the DSTYLE mark and the opening brace. With
  // close false the closing brace is left out, as in data that breaks off.
  auto xd = [](std::vector<std::pair<int, std::string>> inner, bool close = true) {
    std::vector<std::pair<int, std::string>> out{{1001, "ACAD"}, {1000, "DSTYLE"}, {1002, "{"}};
    out.insert(out.end(), inner.begin(), inner.end());
    if (close) out.push_back({1002, "}"});
    return out;
  };
  // Overrides come in twos: a 1070 group with the variable's number, then a group with its value.
  // The number 999 has to take the 271 after it as its value. If it were skipped alone, the next
  // 271 would be read as the decimals and clamped to 6 instead of giving 2.
  struct Row {
    const char* why;
    std::vector<std::pair<int, std::string>> groups;
    uint16_t overshootMode;
    // A plain function pointer is enough, since the lambdas capture nothing. They read the filled
    // dimension, including defaults such as 10 decimals or -1 for unset.
    void (*check)(const DxfDimension&);
  } rows[] = {
      {"outside the braces nothing counts", {{1070, "271"}, {1070, "3"}}, 0,
       [](const DxfDimension& d) { EXPECT_EQ(d.decimals, 10); }},
      {"271 clamps to 6", xd({{1070, "271"}, {1070, "9"}}), 0, [](const DxfDimension& d) { EXPECT_EQ(d.decimals, 6); }},
      {"an unknown code consumes its value",
       xd({{1070, "999"}, {1070, "271"}, {1070, "271"}, {1070, "2"}}), 0,
       [](const DxfDimension& d) { EXPECT_EQ(d.decimals, 2); }},
      {"176 of 0 stays unset", xd({{1070, "176"}, {1070, "0"}}), 0,
       [](const DxfDimension& d) { EXPECT_EQ(d.lineColor, -1); }},
      {"176 maps the colour", xd({{1070, "176"}, {1070, "1"}}), 0,
       [](const DxfDimension& d) { EXPECT_EQ(d.lineColor, dxfColorMapNumber(1) & 0xFF); }},
      {"44 ignored in mode 0", xd({{1070, "44"}, {1040, "1.5"}}), 0,
       [](const DxfDimension& d) { EXPECT_EQ(d.overshoot, -1.0); }},
      {"44 taken in mode 1", xd({{1070, "44"}, {1040, "1.5"}}), 1,
       [](const DxfDimension& d) { EXPECT_EQ(d.overshoot, 1.5); }},
      {"75 and 76 inverted", xd({{1070, "75"}, {1070, "1"}, {1070, "76"}, {1070, "0"}}), 0,
       [](const DxfDimension& d) {
         EXPECT_EQ(d.ext1Shown, 0);
         EXPECT_EQ(d.ext2Shown, 1);
       }},
      {"147 below 0 frames", xd({{1070, "147"}, {1040, "-0.5"}}), 0,
       [](const DxfDimension& d) { EXPECT_EQ(d.textGapNegative, 255); }},
      {"XDATA without a closing brace", xd({{1070, "271"}, {1070, "4"}}, false), 0,
       [](const DxfDimension& d) { EXPECT_EQ(d.decimals, 4); }},
      {"78 and 277", xd({{1070, "78"}, {1070, "8"}, {1070, "277"}, {1070, "6"}}), 0,
       [](const DxfDimension& d) {
         EXPECT_EQ(d.zeroSuppress, 1);
         EXPECT_EQ(d.digitGrouping, 1);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    prm.inOvershootMode = r.overshootMode;
    GroupList list(r.groups);
    // d is left without an initialiser on purpose of the checks below: the defaults they expect
    // have to come from the reader.
    DxfDimension d;
    char name[kDxfValueMax + 1];
    // These lists hold extended data and no block name, and the reader returns 0; the list with a
    // group 2 in a later test returns 1.
    EXPECT_EQ(dxfDimensionFromGroups(list.nodes.data(), &d, name, &prm), 0);
    r.check(d);
  }
}

TEST(DimensionReader, SourceSwitchesOfArrowSizeAndOffset) {
  DxfCvPrm prm = dxftest::defaultParams();
  GroupList list({{1002, "{"}, {1070, "41"}, {1040, "2.5"}, {1070, "42"}, {1040, "0.7"}, {1002, "}"}});
  // With annot at 0 both overrides are taken although the sources are 1. With annot at 1 each
  // source decides for its own value: 0 takes it from the drawing, 1 leaves it at -1, the mark for
  // unset.
  struct Row {
    uint16_t annot, arrowSource, offsetSource;
    double arrow, offset;
  } rows[] = {{0, 1, 1, 2.5, 0.7}, {1, 0, 1, 2.5, -1}, {1, 1, 0, -1, 0.7}};
  for (const Row& r : rows) {
    prm.inAnnotPropSwitch = r.annot;
    prm.inArrowSizeSource = r.arrowSource;
    prm.inDimOffsetSource = r.offsetSource;
    DxfDimension d;
    // The name may be null when the caller does not need it. The same list serves all rows, so
    // reading must not change it.
    dxfDimensionFromGroups(list.nodes.data(), &d, nullptr, &prm);
    EXPECT_EQ(d.arrowSize, r.arrow);
    EXPECT_EQ(d.extOffset, r.offset);
  }
}

TEST(DimensionReader, TextsAreCutOnCharacterBoundaries) {
  // The text limit is 253 bytes, as the plain 300-byte text below shows. Here byte 253 is the
  // first half of a character, so the cut moves back to 252. The style name is built the same way,
  // with 58 bytes before its double-byte character.
  std::string text(252, 'a');
  text += "\x82\xA0";  // a double-byte character at bytes 253 and 254
  text += std::string(46, 'b');
  std::string style(58, 's');
  style += "\x82\xA0xyz";
  GroupList list({{1, text}, {3, style}, {2, "*D7"}, {70, "33"}, {10, "1"}, {20, "2"}, {52, "60"}});
  DxfDimension d;
  char name[kDxfValueMax + 1];
  // A null prm is accepted here: the list holds no extended data.
  ASSERT_EQ(dxfDimensionFromGroups(list.nodes.data(), &d, name, nullptr), 1);
  EXPECT_EQ(std::strlen(d.text), 252u);
  EXPECT_EQ(std::strlen(d.styleName), 58u);
  EXPECT_STREQ(name, "*D7");
  EXPECT_EQ(d.type, 33);
  // One bit for each coordinate group that was read, so a missing point can be told from one at 0.
  EXPECT_EQ(d.present1, kDxfDim10 | kDxfDim20);
  EXPECT_EQ(d.oblique, 60);
  GroupList shortText({{1, std::string(300, 'c')}});
  // d is reused on purpose: the 60 from the first list must not survive, so a call has to reset
  // every field it does not find.
  dxfDimensionFromGroups(shortText.nodes.data(), &d, name, nullptr);
  EXPECT_EQ(std::strlen(d.text), 253u);
  EXPECT_EQ(d.oblique, 90) << "group 52 absent";
}

// ---------------------------------------------------------------- dispatch
TEST(DimensionDispatch, TypeChoiceSwitchAndVersion) {
  DxfCvPrm prm = dxftest::defaultParams();
  // The low bits of type give the kind and 32, 64 and 128 are flags, so 160 is kind 0 and 163 is
  // kind 3. Flag 64 belongs to ordinates: 102 (6 + 32 + 64) is one, while 64 and 65 fall to
  // inNotDefConvert like the unknown 7. Switch 0 keeps the block, 1 rebuilds whatever the choice,
  // and 2 lets the choice decide. Version 0 keeps kinds 5 and 6 as blocks even under switch 1.
  struct Row {
    uint8_t type;
    // A pointer to the member lets each row name the choice that its type has to consult.
    uint16_t DxfCvPrm::*field;
    uint16_t choice, dimSwitch, version;
    int want;  // 1 rebuild, 0 block, 2 skip
  } rows[] = {
      {0, &DxfCvPrm::inHvaConvert, 0, 2, 1, 1},         {32, &DxfCvPrm::inHvaConvert, 4, 2, 1, 0},
      {160, &DxfCvPrm::inHvaConvert, 3, 2, 1, 1},       {33, &DxfCvPrm::inHeikouConvert, 4, 2, 1, 0},
      {33, &DxfCvPrm::inHeikouConvert, 4, 1, 1, 1},     {34, &DxfCvPrm::in2PointAngleLogic, 3, 2, 1, 0},
      {34, &DxfCvPrm::in2PointAngleLogic, 2, 2, 1, 1},  {35, &DxfCvPrm::inDiameterConvert, 2, 2, 1, 0},
      {163, &DxfCvPrm::inDiameterConvert, 0, 2, 1, 1},  {36, &DxfCvPrm::inRadiusConvert, 1, 2, 1, 0},
      {37, &DxfCvPrm::in3PointAngleConvert, 0, 2, 0, 0}, {37, &DxfCvPrm::in3PointAngleConvert, 0, 2, 1, 1},
      {38, &DxfCvPrm::inKijyunConvert, 0, 1, 0, 0},     {102, &DxfCvPrm::inKijyunConvert, 0, 1, 1, 1},
      {102, &DxfCvPrm::inKijyunConvert, 1, 2, 1, 0},    {64, &DxfCvPrm::inNotDefConvert, 5, 2, 1, 2},
      {65, &DxfCvPrm::inNotDefConvert, 4, 2, 1, 0},     {65, &DxfCvPrm::inNotDefConvert, 0, 2, 1, 1},
      {7, &DxfCvPrm::inNotDefConvert, 5, 1, 1, 1},      {0, &DxfCvPrm::inHvaConvert, 0, 0, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << int(r.type) << " choice " << r.choice << " switch " << r.dimSwitch);
    // The row works on a copy, so its choice does not reach the rows after it.
    DxfCvPrm p = prm;
    p.*(r.field) = r.choice;
    p.inDimStyleSwitch = r.dimSwitch;
    p.inVersion = r.version;
    EXPECT_EQ(dxfDimensionDecision(r.type, &p), r.want);
  }
}

// ---------------------------------------------------------------- whole reads
std::string line(Vector a, Vector b) {
  return "0\nLINE\n8\n0\n10\n" + num(a.x) + "\n20\n" + num(a.y) + "\n11\n" + num(b.x) + "\n21\n" + num(b.y) + "\n";
}

std::string mtext(Vector at, const std::string& text) {
  // Attachment 5 centres the text on its point, so the block's value sits in the middle above the
  // dimension line.
  return "0\nMTEXT\n8\n0\n10\n" + num(at.x) + "\n20\n" + num(at.y) + "\n40\n2.5\n71\n5\n1\n" + text + "\n";
}

std::string block(const std::string& name, const std::string& body) {
  return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n1\n10\n0\n20\n0\n" + body + "0\nENDBLK\n8\n0\n";
}

// A horizontal dimension from (0, 0) to (10, 0) with its line at y = 5.
std::string horizontal(const std::string& blockGroup, const std::string& more = "") {
  // blockGroup and more are complete code and value lines, each ending in a line break, or empty.
  // A missing break would shift every pair after it.
  return "0\nDIMENSION\n8\n0\n" + blockGroup + "70\n32\n10\n10\n20\n5\n11\n5\n21\n6\n13\n0\n23\n0\n14\n10\n24\n0\n" +
         more;
}

std::string horizontalBlock(const std::string& name = "*D1", const std::string& text = "10") {
  // Three lines (the dimension line and two extension lines) and one text. The tests below count
  // on exactly these when a block is kept.
  return block(name, line({0, 5}, {10, 5}) + line({0, 0}, {0, 6}) + line({10, 0}, {10, 6}) + mtext({5, 6}, text));
}

class Dimensions : public dxftest::ImportTest {
 protected:
  // Calculates the value from the stored kind and points, not from the text, so it checks the
  // geometry even when the text is just the placeholder.
  double valueOf(EntRecord* e) {
    Param p(e);
    double v = 0;
    sysCalcDimnAutoValue(p.p.diml.valueKind, p.p.diml.points, &v);
    return v;
  }
};

TEST_F(Dimensions, HorizontalWithBlockBecomesOneDiml) {
  ASSERT_EQ(readText(r12(horizontal("2\n*D1\n"), "", "", horizontalBlock())), 1);
  auto counts = dxftest::kindCounts(id);
  EXPECT_EQ(counts[kEntDiml], 1);
  // A rebuilt dimension replaces its block, so neither the three lines nor a symbol may remain.
  EXPECT_EQ(counts[kEntLine], 0) << "the block's lines are not drawn as well";
  EXPECT_EQ(counts[kEntSymb], 0);
  auto dims = ofKind(kEntDiml);
  ASSERT_EQ(dims.size(), 1u);
  Param p(dims[0]);
  // Points 0 and 1 are the measured origins, 2 and 3 the ends of the dimension line. Here each
  // origin moves straight up to y = 5.
  expectNear(p.p.diml.points[0], {0, 0});
  expectNear(p.p.diml.points[1], {10, 0});
  expectNear(p.p.diml.points[2], {0, 5});
  expectNear(p.p.diml.points[3], {10, 5});
  EXPECT_EQ(p.p.diml.valueKind, 0);
  EXPECT_NEAR(valueOf(dims[0]), 10, 1e-9);
  ASSERT_NE(p.p.diml.text.text, nullptr);
  EXPECT_STREQ(p.p.diml.text.text, "\x1Cv");
}

TEST_F(Dimensions, ObliqueAndAlignedGeometry) {
  // At 60 degrees the ends shift along the line by 5 / tan(60), about 2.89, and the value stays
  // 10. The aligned row measures from (0, 0) to (3, 4), so the value is 5 and the second end is
  // (-4, 3) + (3, 4) = (-1, 7). At 90 degrees rotation the line stands at x = 5 and measures in y.
  struct Row {
    const char* why;
    std::string dim;
    uint8_t kind;
    Vector end1, end2;
    double value;
  } rows[] = {
      {"oblique 60", horizontal("2\n*D1\n", "52\n60\n"), 6, {0 + 5 / std::tan(60 * kPi / 180), 5},
       {10 + 5 / std::tan(60 * kPi / 180), 5}, 10},
      {"aligned, 52 = 0 taken as 90",
       "0\nDIMENSION\n8\n0\n2\n*D1\n70\n33\n10\n-4\n20\n3\n11\n0\n21\n5\n13\n0\n23\n0\n14\n3\n24\n4\n52\n0\n", 0,
       {-4, 3}, {-1, 7}, 5},
      {"rotated 90 (vertical)",
       "0\nDIMENSION\n8\n0\n2\n*D1\n70\n32\n10\n5\n20\n0\n11\n5\n21\n5\n13\n0\n23\n0\n14\n0\n24\n10\n50\n90\n", 0,
       {5, 0}, {5, 10}, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Each row starts from an empty drawing, or the count of one dimension would include those of
    // the rows before.
    fresh();
    // The same block, with the text "10", serves all rows. The aligned row still has to give 5, so
    // the value comes from the points.
    ASSERT_EQ(readText(r12(r.dim, "", "", horizontalBlock())), 1);
    auto dims = ofKind(kEntDiml);
    ASSERT_EQ(dims.size(), 1u);
    Param p(dims[0]);
    EXPECT_EQ(p.p.diml.valueKind, r.kind);
    expectNear(p.p.diml.points[2], r.end1, 1e-9);
    expectNear(p.p.diml.points[3], r.end2, 1e-9);
    EXPECT_NEAR(valueOf(dims[0]), r.value, 1e-9);
  }
}

TEST_F(Dimensions, BlockValueTextKeepsItsDecimalsAndGrouping) {
  struct Row {
    const char* drawn;
    const char* own;
    const char* want;
    uint8_t decimals, grouping;
  } rows[] = {
      {"10,00", "", "\x1Cv", 2, 0},
      {"1,000.0", "", "\x1Cv", 1, 1},
      {"R10", "", "R\x1Cv", 0, 0},
      {"%%c10H7", "%%c<>H7", "\x83\xD3\x1CvH7", 0, 0},
      {"REF", "REF", "REF", 0, 0},
      {"10^ mm", "<>^ mm", "\x1Cv^mm", 0, 0},  // own text and block text both read their caret pairs
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.drawn);
    fresh();
    // An empty own text leaves group 1 out entirely instead of writing an empty value.
    std::string own = r.own[0] ? std::string("1\n") + r.own + "\n" : "";
    ASSERT_EQ(readText(r12(horizontal("2\n*D1\n", own), "", "", horizontalBlock("*D1", r.drawn))), 1);
    auto dims = ofKind(kEntDiml);
    ASSERT_EQ(dims.size(), 1u);
    Param p(dims[0]);
    ASSERT_NE(p.p.diml.text.text, nullptr);
    EXPECT_STREQ(p.p.diml.text.text, r.want);
    // REF has no number to measure, so its decimals and grouping are not compared.
    if (std::strcmp(r.want, "REF") != 0) {
      EXPECT_EQ(p.p.diml.decimals, r.decimals);
      EXPECT_EQ(p.p.diml.digitGrouping, r.grouping);
    }
  }
}

TEST_F(Dimensions, SwitchOnKeepsTheBlockInASymbol) {
  prm.inDimStyleSwitch = 0;
  // The line after the dimension shows that reading goes on outside the symbol once the block is
  // closed.
  ASSERT_EQ(readText(r12(horizontal("2\n*D1\n") + line({50, 50}, {60, 60}), "", "", horizontalBlock())), 1);
  auto counts = dxftest::kindCounts(id);
  EXPECT_EQ(counts[kEntDiml], 0);
  EXPECT_EQ(counts[kEntSymb], 1);
  EXPECT_EQ(counts[kEntLine], 4) << "three block lines and the line after the dimension";
  EXPECT_EQ(counts[kEntAtex], 1);
  int members = 0;
  // An entity that belongs to a symbol has its symbol field set. The three block lines must have
  // it and the separate line must not.
  for (EntRecord* e : ofKind(kEntLine)) members += e->symbol ? 1 : 0;
  EXPECT_EQ(members, 3);
}

TEST_F(Dimensions, RefusedRebuildKeepsTheBlock) {
  // Slope mode without group 10 and a rotated dimension whose ends meet.
  struct Row {
    const char* why;
    std::string dim;
    uint16_t hva;
  } rows[] = {
      {"slope mode without group 10",
       "0\nDIMENSION\n8\n0\n2\n*D1\n70\n32\n11\n5\n21\n6\n13\n0\n23\n0\n14\n10\n24\n0\n", 1},
      {"ends meet", "0\nDIMENSION\n8\n0\n2\n*D1\n70\n32\n10\n10\n20\n5\n13\n0\n23\n0\n14\n0\n24\n10\n", 0},
      {"a point beyond the bound", "0\nDIMENSION\n8\n0\n2\n*D1\n70\n32\n10\n1e300\n20\n5\n13\n0\n23\n0\n14\n10\n24\n0\n", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    // Switch 2 lets the row's choice count, and the choices 0 and 1 both ask for a rebuild. The
    // block therefore appears because the rebuild was refused, not because it was chosen.
    prm.inDimStyleSwitch = 2;
    prm.inHvaConvert = r.hva;
    ASSERT_EQ(readText(r12(r.dim, "", "", horizontalBlock())), 1);
    auto counts = dxftest::kindCounts(id);
    EXPECT_EQ(counts[kEntDiml], 0);
    EXPECT_EQ(counts[kEntSymb], 1);
    EXPECT_EQ(counts[kEntLine], 3);
  }
}

TEST_F(Dimensions, WithoutBlockRebuiltFromItsPoints) {
  // The file does contain *D1, so the row with *d1 shows that block names are compared with their
  // case. Without a drawn text the own text supplies the result: <> becomes the placeholder and
  // the rest stays, with "^ " read as a single caret.
  struct Row {
    const char* why;
    std::string groups;
    const char* want;
  } rows[] = {
      {"no group 2", "", "\x1Cv"},
      {"a missing block", "2\n*D9\n", "\x1Cv"},
      {"a name in another case", "2\n*d1\n", "\x1Cv"},
      {"own text around the value", "2\n*D9\n1\nL=<> mm\n", "L=\x1Cv mm"},
      {"own text with a caret", "2\n*D9\n1\nL=<>^ mm\n", "L=\x1Cv^mm"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    ASSERT_EQ(readText(r12(horizontal(r.groups) + line({50, 50}, {60, 60}), "", "", horizontalBlock())), 1);
    auto dims = ofKind(kEntDiml);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_NEAR(valueOf(dims[0]), 10, 1e-9);
    Param p(dims[0]);
    EXPECT_STREQ(p.p.diml.text.text, r.want);
    // One line means the unused block *D1 was not drawn.
    EXPECT_EQ(ofKind(kEntLine).size(), 1u) << "the next entity reads as usual";
    EXPECT_TRUE(rk::shownBoxes().empty());
  }
}

TEST_F(Dimensions, WithoutBlockUnderSwitchOnIsReportedOnce) {
  prm.inDimStyleSwitch = 0;
  // Switch 0 asks for the block, and neither dimension has one: the first names none, the second
  // names one that is not there. Both are left out and the line after them is still read.
  ASSERT_EQ(readText(r12(horizontal("") + horizontal("2\n*D9\n") + line({50, 50}, {60, 60}))), 1);
  auto counts = dxftest::kindCounts(id);
  EXPECT_EQ(counts[kEntDiml], 0);
  EXPECT_EQ(counts[kEntLine], 1);
  // Two dimensions are affected but a single message appears, so the report is not repeated for
  // each of them.
  EXPECT_EQ(rk::shownBoxes().size(), 1u);
}

TEST_F(Dimensions, PaperSpaceDimensionKeepsItsBlock) {
  // With "|PA" only paper-space entities are taken; a paper-space dimension
  // that falls back to its block keeps the block's entities.
  std::snprintf(prm.comment, sizeof prm.comment, "|PA");
  prm.inDimStyleSwitch = 0;
  dxfContext()->paperSwitch = -1;
  // Group 67 with 1 stands on the DIMENSION alone and the block's lines and text do not carry it.
  // Testing each of them by its own groups would drop them all.
  ASSERT_EQ(readText(r12(horizontal("2\n*D1\n", "67\n1\n"), "", "", horizontalBlock())), 1);
  auto counts = dxftest::kindCounts(id);
  EXPECT_EQ(counts[kEntSymb], 1);
  EXPECT_EQ(counts[kEntLine], 3);
}

TEST_F(Dimensions, DimensionInsideAnInsertedBlock) {
  // OUTER holds the dimension and *D1 holds its drawing, so the read goes two blocks deep from one
  // INSERT.
  std::string blocks = horizontalBlock() + block("OUTER", horizontal("2\n*D1\n"));
  std::string ents = "0\nINSERT\n8\n0\n2\nOUTER\n10\n20\n20\n0\n";
  ASSERT_EQ(readText(r12(ents, "", "", blocks)), 1);
  auto counts = dxftest::kindCounts(id);
  EXPECT_EQ(counts[kEntSymb], 1);
  // Inside an INSERT the dimension is drawn from its block, moved with it.
  std::vector<EntRecord*> lines = ofKind(kEntLine);
  ASSERT_EQ(lines.size(), 3u);
  Param p(lines[0]);
  // The block's first line starts at (0, 5), and the INSERT at (20, 0) moves it to (20, 5).
  expectNear(p.p.line.start, {20, 5});
}

// ---------------------------------------------------------------- the other kinds
std::string dimension(int type, const std::vector<std::pair<int, double>>& points, const std::string& more = "") {
  // The block name is always *D1, so the tests pass horizontalBlock to supply it. Points are given
  // as single coordinates, which lets a row leave one out.
  std::string s = "0\nDIMENSION\n8\n0\n2\n*D1\n70\n" + std::to_string(type) + "\n";
  for (auto& [code, v] : points) s += std::to_string(code) + "\n" + num(v) + "\n";
  return s + more;
}

double autoValue(uint8_t kind, const Vector* points) {
  double v = 0;
  sysCalcDimnAutoValue(kind, points, &v);
  return v;
}

TEST_F(Dimensions, AngularFromTwoLines) {
  // The arc's radius is the distance from the vertex (0, 0) to the arc point (10, 10) or (-10,
  // 10), the square root of 200 in both rows.
  const double r = std::sqrt(200.0);
  struct Row {
    const char* why;
    Vector arcPoint;
    Vector end1, end2;
  } rows[] = {
      {"first quadrant", {10, 10}, {r, 0}, {0, r}},
      {"second quadrant", {-10, 10}, {0, r}, {-r, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    fresh();
    // Groups 13 and 14 give a line on the x axis, 10 and 15 one on the y axis. Neither reaches (0,
    // 0), so the vertex has to be calculated as their intersection. The arc point in group 16
    // picks which of the four angles is meant, and the ends run counterclockwise around it.
    std::string d = dimension(34, {{13, 5}, {23, 0}, {14, 20}, {24, 0}, {10, 0}, {20, 20}, {15, 0}, {25, 5},
                                   {16, row.arcPoint.x}, {26, row.arcPoint.y}, {11, 1}, {21, 1}});
    ASSERT_EQ(readText(r12(d, "", "", horizontalBlock())), 1);
    auto dims = ofKind(kEntDima);
    ASSERT_EQ(dims.size(), 1u);
    Param p(dims[0]);
    EXPECT_EQ(p.p.dima.valueKind, 8);
    expectNear(p.p.dima.points[0], {0, 0});
    expectNear(p.p.dima.points[3], row.end1, 1e-9);
    expectNear(p.p.dima.points[4], row.end2, 1e-9);
    EXPECT_NEAR(autoValue(8, p.p.dima.points), 90, 1e-9);
  }
}

TEST_F(Dimensions, AngularFromThreePoints) {
  const double r = std::sqrt(50.0);
  // Here the vertex is given in group 15 and the two sides pass through groups 13 and 14. The arc
  // runs through (5, 5), so its radius is the square root of 50, and both ends lie at that
  // distance on their sides, not at the given points.
  std::string d = dimension(37, {{15, 0}, {25, 0}, {13, 10}, {23, 0}, {14, 0}, {24, 10}, {10, 5}, {20, 5}});
  ASSERT_EQ(readText(r12(d, "", "", horizontalBlock())), 1);
  auto dims = ofKind(kEntDima);
  ASSERT_EQ(dims.size(), 1u);
  Param p(dims[0]);
  expectNear(p.p.dima.points[3], {r, 0}, 1e-9);
  expectNear(p.p.dima.points[4], {0, r}, 1e-9);
  // The older data format keeps such a dimension as its block.
  fresh();
  prm.inVersion = 0;
  ASSERT_EQ(readText(r12(d, "", "", horizontalBlock())), 1);
  EXPECT_TRUE(ofKind(kEntDima).empty());
  EXPECT_EQ(ofKind(kEntSymb).size(), 1u);
}

TEST_F(Dimensions, RadiusAndDiameter) {
  // The foot is the text point dropped onto the line through the definition points: (15, 3) gives
  // (15, 0). A radius has kind 10, or 11 when the text lies beyond the centre or the leader length
  // is negative; DIMTIX 0 with a length of 0 stays at 10.
  struct Row {
    const char* why;
    std::string dim, header;
    int entityKind;
    uint8_t valueKind;
    // For a diameter the centre is the midpoint of the definition points. point1 is the end on the
    // text's side, but with DIMTIX 0 the opposite one, unless flag 128 marks a user-positioned
    // text. A text right over the centre would give no side, so its foot is set 0.01 away from it.
    Vector centre, point1, foot;
    double value;
  } rows[] = {
      {"radius beside its arc point", dimension(36, {{10, 0}, {20, 0}, {15, 10}, {25, 0}, {11, 15}, {21, 3}}), "",
       kEntDimr, 10, {0, 0}, {10, 0}, {15, 0}, 10},
      {"radius text beyond the centre", dimension(36, {{10, 0}, {20, 0}, {15, 10}, {25, 0}, {11, -3}, {21, 1}}), "",
       kEntDimr, 11, {0, 0}, {10, 0}, {-3, 0}, 10},
      {"radius, DIMTIX 0, group 40 = 0",
       dimension(36, {{10, 0}, {20, 0}, {15, 10}, {25, 0}, {11, -3}, {21, 1}, {40, 0}}), "9\n$DIMTIX\n70\n0\n",
       kEntDimr, 10, {0, 0}, {10, 0}, {-3, 0}, 10},
      {"radius, negative leader length", dimension(36, {{10, 0}, {20, 0}, {15, 10}, {25, 0}, {11, 40}, {21, 0},
                                                        {40, -2}}),
       "9\n$DIMTIX\n70\n0\n", kEntDimr, 11, {0, 0}, {10, 0}, {40, 0}, 10},
      {"diameter, DIMTIX 0", dimension(35, {{10, -5}, {20, 0}, {15, 5}, {25, 0}, {11, 8}, {21, 2}}),
       "9\n$DIMTIX\n70\n0\n", kEntDimd, 13, {0, 0}, {-5, 0}, {8, 0}, 10},
      {"diameter, text over the centre", dimension(35, {{10, -5}, {20, 0}, {15, 5}, {25, 0}, {11, 0}, {21, 3}}),
       "9\n$DIMTIX\n70\n0\n", kEntDimd, 13, {0, 0}, {5, 0}, {-0.01, 0}, 10},
      {"diameter without DIMTIX", dimension(35, {{10, -5}, {20, 0}, {15, 5}, {25, 0}, {11, -8}, {21, 2}}), "",
       kEntDimd, 13, {0, 0}, {-5, 0}, {-8, 0}, 10},
      {"diameter, user-positioned text", dimension(163, {{10, -5}, {20, 0}, {15, 5}, {25, 0}, {11, -8}, {21, 2}}),
       "9\n$DIMTIX\n70\n0\n", kEntDimd, 13, {0, 0}, {-5, 0}, {-8, 0}, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    ASSERT_EQ(readText(r12(r.dim, "", r.header, horizontalBlock())), 1);
    auto dims = ofKind(r.entityKind);
    ASSERT_EQ(dims.size(), 1u);
    Param p(dims[0]);
    // The diameter rows are read through dimr as well, so both kinds must keep these fields in the
    // same places.
    EXPECT_EQ(p.p.dimr.valueKind, r.valueKind);
    expectNear(p.p.dimr.points[0], r.centre);
    expectNear(p.p.dimr.points[1], r.point1);
    expectNear(p.p.dimr.points[2], r.foot);
    EXPECT_NEAR(autoValue(p.p.dimr.valueKind, p.p.dimr.points), r.value, 1e-9);
  }
  // Coinciding definition points keep the block.
  fresh();
  // The points differ by 0.00001 in x, which counts as coinciding: no radius direction can be
  // taken from them.
  ASSERT_EQ(readText(r12(dimension(36, {{10, 1}, {20, 1}, {15, 1.00001}, {25, 1}}), "", "", horizontalBlock())), 1);
  EXPECT_TRUE(ofKind(kEntDimr).empty());
  EXPECT_EQ(ofKind(kEntSymb).size(), 1u);
}

TEST_F(Dimensions, Ordinate) {
  // The dimension line crosses halfway between the feature (10, 5) and the leader end. For the Y
  // type that is x = (10 + 20) / 2 = 15, for the X type y = (5 + 15) / 2 = 10. Point 2 is the
  // origin carried to that line and point 3 the feature carried to it; point 6 coincides with
  // point 3.
  struct Row {
    const char* why;
    // Flag 64 separates the types: 102 is 38 + 64 and measures X, 38 measures Y.
    int type;
    Vector leaderEnd;
    Vector p2, p3, p6;
  } rows[] = {
      {"Y type", 38, {20, 5}, {15, 0}, {15, 5}, {15, 5}},
      {"X type", 102, {10, 15}, {0, 10}, {10, 10}, {10, 10}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    std::string d = dimension(r.type, {{10, 0}, {20, 0}, {13, 10}, {23, 5}, {14, r.leaderEnd.x}, {24, r.leaderEnd.y}});
    ASSERT_EQ(readText(r12(d, "", "", horizontalBlock())), 1);
    auto dims = ofKind(kEntDimo);
    ASSERT_EQ(dims.size(), 1u);
    Param p(dims[0]);
    EXPECT_EQ(p.p.dimo.valueKind, 7);
    expectNear(p.p.dimo.points[0], {0, 0});
    expectNear(p.p.dimo.points[1], {10, 5});
    expectNear(p.p.dimo.points[2], r.p2);
    expectNear(p.p.dimo.points[3], r.p3);
    expectNear(p.p.dimo.points[6], r.p6);
  }
  // A leader end on the feature point keeps the block.
  fresh();
  // The leader end equals the feature point, so there is no leader length to halve.
  ASSERT_EQ(readText(r12(dimension(38, {{10, 0}, {20, 0}, {13, 10}, {23, 5}, {14, 10}, {24, 5}}), "", "",
                         horizontalBlock())),
            1);
  EXPECT_TRUE(ofKind(kEntDimo).empty());
  EXPECT_EQ(ofKind(kEntSymb).size(), 1u);
}

TEST_F(Dimensions, EveryTypeWithoutBlockRebuiltFromPoints) {
  // The types come without flag 32 and the dimensions without group 2, so the points alone decide.
  // The aligned row spans (0, 0) to (3, 4) and gives 5; the ordinate lacks flag 64, so it measures
  // the feature's y, also 5.
  struct Row {
    int type;
    std::vector<std::pair<int, double>> points;
    int kind;
    double value;
  } rows[] = {
      {0, {{10, 10}, {20, 5}, {13, 0}, {23, 0}, {14, 10}, {24, 0}}, kEntDiml, 10},
      {1, {{10, -4}, {20, 3}, {13, 0}, {23, 0}, {14, 3}, {24, 4}}, kEntDiml, 5},
      {2, {{13, 5}, {23, 0}, {14, 20}, {24, 0}, {10, 0}, {20, 20}, {15, 0}, {25, 5}, {16, 10}, {26, 10}}, kEntDima, 90},
      {3, {{10, -5}, {20, 0}, {15, 5}, {25, 0}, {11, 8}, {21, 2}}, kEntDimd, 10},
      {4, {{10, 0}, {20, 0}, {15, 10}, {25, 0}, {11, 15}, {21, 3}}, kEntDimr, 10},
      {5, {{15, 0}, {25, 0}, {13, 10}, {23, 0}, {14, 0}, {24, 10}, {10, 5}, {20, 5}}, kEntDima, 90},
      {6, {{10, 0}, {20, 0}, {13, 10}, {23, 5}, {14, 20}, {24, 5}}, kEntDimo, 5},  // a Y ordinate
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    fresh();
    std::string d = "0\nDIMENSION\n8\n0\n70\n" + std::to_string(r.type) + "\n";
    for (auto& [code, v] : r.points) d += std::to_string(code) + "\n" + num(v) + "\n";
    // No block section is passed, so a dimension in the result cannot have taken anything from a
    // drawn block.
    ASSERT_EQ(readText(r12(d)), 1);
    auto dims = ofKind(r.kind);
    ASSERT_EQ(dims.size(), 1u);
    Param p(dims[0]);
    // The points sit in a different member for each kind. The last branch serves both radius and
    // diameter, which are read through dimr.
    const Vector* pts = r.kind == kEntDiml   ? p.p.diml.points
                        : r.kind == kEntDima ? p.p.dima.points
                        : r.kind == kEntDimo ? p.p.dimo.points
                                             : p.p.dimr.points;
    uint8_t vk = r.kind == kEntDiml   ? p.p.diml.valueKind
                 : r.kind == kEntDima ? p.p.dima.valueKind
                 : r.kind == kEntDimo ? p.p.dimo.valueKind
                                      : p.p.dimr.valueKind;
    EXPECT_NEAR(autoValue(vk, pts), r.value, 1e-6);
  }
}

}  // namespace
