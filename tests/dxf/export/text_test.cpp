// The TEXT writer seen in the exported text: one TEXT per piece, line
// breaks, upper and lower parts, underline carried over a break, the
// reference position, the oblique angle from the slant, the fit-mode groups
// per version, width factors, and texts that end inside a character pair.
#include <cstring>
#include <vector>

#include "export_fixture.h"

namespace {

using dxfexporttest::countOf;

struct Text {
  std::string value;
  double x = 0, y = 0, height = 0, factor = 0, oblique = 0;
  bool fitGroups = false, group73 = false;
};

// The TEXT entities of an exported file, in order.
std::vector<Text> textsOf(const std::string& dxf) {
  std::vector<Text> out;
  for (size_t at = dxf.find("  0\r\nTEXT\r\n"); at != std::string::npos; at = dxf.find("  0\r\nTEXT\r\n", at + 1)) {
    size_t end = dxf.find("\r\n  0\r\n", at + 5);  // the next entity, not a value "   0"
    std::string body = dxf.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
    auto value = [&](const char* code) {
      size_t p = body.find(std::string("\r\n") + code + "\r\n");
      if (p == std::string::npos) return std::string();
      p += std::strlen(code) + 4;
      return body.substr(p, body.find("\r\n", p) - p);
    };
    Text t;
    t.value = value("  1");
    t.x = std::atof(value(" 10").c_str());
    t.y = std::atof(value(" 20").c_str());
    t.height = std::atof(value(" 40").c_str());
    t.factor = std::atof(value(" 41").c_str());
    t.oblique = std::atof(value(" 51").c_str());
    t.fitGroups = !value(" 72").empty() && !value(" 11").empty() && !value(" 21").empty();
    t.group73 = !value(" 73").empty();
    out.push_back(t);
  }
  return out;
}

class TextWriter : public dxfexporttest::ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    fresh();
  }
  void fresh() {
    freshDocument();
    sysDbGetCtrlPtr(id)->environment.pScale.factor = 1.0;
  }
};

TEST_F(TextWriter, LayoutTable) {
  struct Row {
    const char* why;
    std::string text;
    uint8_t ref;
    std::vector<std::string> values;
    std::vector<double> ys;
  } rows[] = {
      {"two lines: the first one line spacing + height higher", "AB\x1CnCD", 1, {"AB", "CD"}, {26, 20}},
      {"value, upper and lower parts, rest", "10\x1Cu+1\x1Cl-2\x1C" "c mm", 1, {"10", "+1", "-2", " mm"}, {}},
      {"underline across a break", "\x1CoAB\x1CnCD", 1, {"%%uAB", "%%uCD"}, {}},
      {"centred block", "AB\x1CnCD", 5, {"AB", "CD"}, {20 + 6 - 5.5, 20 - 5.5}},
      {"an empty text writes no TEXT", "", 1, {}, {}},
      {"a wave dash and a triangle become their own characters", "\x85\x64\x85\x63", 1, {}, {}},
      {"a text ending in a lead byte", "AB\x83", 1, {"AB"}, {}},
      {"a text ending in a control byte", "AB\x1C", 1, {"AB"}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    text({10, 20}, r.text, 5.0, r.ref);
    std::string out = memory(1);
    ASSERT_FALSE(out.empty());
    std::vector<Text> texts = textsOf(out);
    if (r.text.rfind("\x85", 0) == 0) {
      EXPECT_TRUE(texts.empty()) << "the marks are drawn as LINEs, not as TEXT";
      continue;
    }
    ASSERT_EQ(texts.size(), r.values.size()) << out;
    for (size_t i = 0; i < texts.size(); i++) {
      EXPECT_EQ(texts[i].value, r.values[i]) << i;
      if (!r.ys.empty()) {
        EXPECT_NEAR(texts[i].y, r.ys[i], 1e-6) << i;
      }
    }
  }
}

TEST_F(TextWriter, PartsSitWhereTheNativeTextPutsThem) {
  text({0, 0}, "10\x1Cu+1\x1Cl-2\x1C" "c mm");
  std::vector<Text> t = textsOf(memory(1));
  ASSERT_EQ(t.size(), 4u);
  EXPECT_GT(t[1].y, t[0].y) << "the upper part is raised";
  EXPECT_NEAR(t[2].y, t[0].y, 1e-6) << "the lower part stands on the baseline";
  EXPECT_NEAR(t[2].x, t[1].x, 1e-6) << "where the upper part started";
  EXPECT_LT(t[1].height, t[0].height);
  EXPECT_GT(t[3].x, t[1].x) << "the rest after the longer part";
  EXPECT_NEAR(t[3].height, t[0].height, 1e-6);
}

TEST_F(TextWriter, ObliqueAngleFromTheSlant) {
  struct Row {
    double slantDegrees;
    double oblique;
  } rows[] = {{90, 0}, {30, 0}, {60, 30}, {120, -30}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.slantDegrees);
    fresh();
    text({0, 0}, "AB", 5.0, 1, r.slantDegrees * M_PI / 180);
    std::vector<Text> t = textsOf(memory(1));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NEAR(t[0].oblique, r.oblique, 1e-6);
  }
}

TEST_F(TextWriter, FitGroupsPerSwitchAndVersion) {
  text({0, 0}, "AB");
  struct Row {
    uint16_t fitSwitch;  // 0 "ON", 1 "OFF"
    uint16_t version;
    bool fit, has73;
  } rows[] = {{1, 1, false, false}, {0, 0, true, false}, {0, 1, true, true}, {0, 2, true, true}, {0, 3, true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.fitSwitch) + "/" + std::to_string(r.version));
    prm.outStrWidthSwitch = r.fitSwitch;
    std::vector<Text> t = textsOf(memory(r.version));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].fitGroups, r.fit);
    EXPECT_EQ(t[0].group73, r.has73);
  }
}

TEST_F(TextWriter, WidthFactorFromTheCountedCharacters) {
  text({10, 20}, "AB\x1CnCD");
  std::vector<Text> t = textsOf(memory(1));
  ASSERT_EQ(t.size(), 2u);
  // Two single-byte characters of width 2.5 and spacing 0.5, the last
  // spacing dropped: 5.5 long, over (0.67 x 2 - 0.17) x height 5.
  EXPECT_NEAR(t[0].factor, 5.5 / 1.17 / 5, 1e-6);
  EXPECT_NEAR(t[0].x, 10, 1e-6);
  EXPECT_NEAR(t[0].height, 5, 1e-6);
}

TEST_F(TextWriter, APieceWithoutCharactersKeepsItsNaturalWidth) {
  text({0, 0}, "\x1Co");
  std::vector<Text> t = textsOf(memory(1));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].value, "%%u");
  EXPECT_NEAR(t[0].factor, 1.0, 1e-9);
}

// Changes the text attributes of a text entity.
template <class Edit>
void editText(EntRecord* e, Edit edit) {
  StrAttr a{};
  ASSERT_EQ(sysDbGetStrAttr(e, &a), 1);
  edit(a);
  ASSERT_EQ(sysDbSetStrAttr(e, &a), 1);
  EntParam holder{};
  holder.kind = kEntAtex;
  holder.atex.text = a;
  sysDbFreeStrData(&holder);
}

// No TEXT of width factor 0: a piece that measures no length would get two
// equal fit points; it is written left-aligned at its point instead, with
// the text's own width over its height.
TEST_F(TextWriter, ATextThatMeasuresNoLengthIsLeftAlignedWithItsNativeWidthRatio) {
  int windowsFont = sysFontGetIndex("Rk Export Windows Face");
  ASSERT_NE(windowsFont, 255);
  struct Row {
    const char* why;
    uint8_t font;
    double height, width, factor;
  } rows[] = {
      {"a text of no character width", 0, 5.0, 0.0, 1.0},
      {"a Windows-font text below one pixel of its window", static_cast<uint8_t>(windowsFont), 1e-4, 1.2e-4, 1.2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    EntRecord* e = text({10, 20}, "Flag", r.height);
    editText(e, [&](StrAttr& a) {
      a.font = r.font;
      a.width = r.width;
      a.charSpacing = 0;
    });
    std::vector<Text> t = textsOf(memory(1));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_FALSE(t[0].fitGroups) << "no fit alignment of two equal points";
    EXPECT_NEAR(t[0].factor, r.factor, 1e-6);
    EXPECT_NEAR(t[0].height, r.height, 1e-6);
    EXPECT_NEAR(t[0].x, 10, 1e-6);
    EXPECT_NEAR(t[0].y, 20, 1e-6);
  }
}

// No TEXT of height 0: every line of a text has the text's height, and a
// text of no height (as a faulty source leaves one) takes the drawing's
// default text sizes, its lines apart.
TEST_F(TextWriter, EveryLineOfATextHasItsHeight) {
  const DefText& defaults = sysDbGetCtrlPtr(id)->defaults.text;
  ASSERT_GT(defaults.height, 0);
  struct Row {
    const char* why;
    double height, expected;
  } rows[] = {{"a text of height 5", 5.0, 5.0}, {"a text of no height", 0.0, defaults.height}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    fresh();
    EntRecord* e = text({10, 20}, "AB\x1CnCD\x1CnEF", r.height);
    if (r.height == 0) editText(e, [](StrAttr& a) { a.width = a.charSpacing = a.lineSpacing = 0; });
    std::vector<Text> t = textsOf(memory(1));
    ASSERT_EQ(t.size(), 3u);
    for (size_t i = 0; i < t.size(); i++) {
      EXPECT_NEAR(t[i].height, r.expected, 1e-6) << i;
      EXPECT_GT(t[i].factor, 0) << i;
      if (i > 0) {
        EXPECT_LT(t[i].y, t[i - 1].y - r.expected + 1e-6) << i;
      }
    }
  }
}

// A byte that would end a reader's line or file (DXF readers, ours among
// them, stop at 0x1A as at an end of file) is written in caret form, and
// so is a caret of the text ("^ "), lest "^D" read as a control byte; the
// trail byte 0x5E of a double-byte character stays as it is.
TEST_F(TextWriter, NoByteOfATextEndsTheFileOrALine) {
  text({0, 0}, "A\x1A" "B\rC^D\x83\x5E");
  line({0, 0}, {10, 0});
  std::string out = memory(1);
  EXPECT_EQ(out.find('\x1A'), std::string::npos);
  std::vector<Text> t = textsOf(out);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].value, "A^ZB^MC^ D\x83\x5E");
  ASSERT_EQ(save(path("sub.dxf"), 1), 1);
  dxfexporttest::Run run = dxfexporttest::checker(path("sub.dxf"));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(countOf(run.out, "\"type\": \"LINE\""), 1u) << "read on past the text";
}

TEST_F(TextWriter, ManyPartsAreAllWritten) {
  std::string many;
  for (int i = 0; i < 40; i++) many += "A\x1Cu1\x1C" "c";  // two pieces each: more than 64 in all
  text({0, 0}, many.substr(0, 254));
  std::string out = memory(1);
  size_t pieces = countOf(out, "  0\r\nTEXT\r\n");
  EXPECT_GT(pieces, 64u) << "the table grows as the text needs";
}

TEST_F(TextWriter, TheCheckerReadsTexts) {
  text({10, 20}, rkSjis("図面AB") + std::string("\x1Cn") + "CD");
  ASSERT_EQ(save(path("t.dxf"), 1), 1);
  dxfexporttest::Run run = dxfexporttest::checker(path("t.dxf"));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(countOf(run.out, "\"type\": \"TEXT\""), 2u);
  EXPECT_NE(run.out.find("\"text\": \"図面AB\""), std::string::npos) << run.out;
}

}  // namespace
