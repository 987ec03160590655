// The text conversion: percent codes with their character counts, the byte
// filter, oblique angles, symbol names from block names, width estimates,
// MTEXT codes and the bound of a converted MTEXT text, and the placement of
// vertical and aligned texts and of an MTEXT beside its embedded object.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "RkSys32.h"
#include "import_fixture.h"

namespace {

class DxfText : public dxftest::ImportTest {
 protected:
  std::string percent(const std::string& in, uint16_t* s = nullptr, uint16_t* d = nullptr) {
    char text[300] = {};
    std::strncpy(text, in.c_str(), sizeof text - 1);
    uint16_t singles = 0, doubles = 0;
    dxfConvertPercentCodes(text, &singles, &doubles);
    if (s) *s = singles;
    if (d) *d = doubles;
    return text;
  }
  std::string mtext(const std::string& in, uint16_t* s = nullptr) {
    auto* block = static_cast<char*>(sysKrnlGlobalAllocPtr(66, in.size() + 1));
    std::memcpy(block, in.c_str(), in.size() + 1);
    uint16_t singles = 0, doubles = 0;
    dxfConvertMtextCodes(&block, &singles, &doubles);
    if (s) *s = singles;
    std::string out = block;
    sysKrnlGlobalFreePtr(block);
    return out;
  }
  std::string filtered(const std::string& in) {
    char text[400] = {};
    std::memcpy(text, in.data(), in.size());
    dxfFilterText(text, &prm);
    return text;
  }
};

TEST_F(DxfText, PercentCodesBecomeNativeCharacters) {
  struct Row {
    const char* in;
    std::string out;
    int singles, doubles;
  } rows[] = {
      {"%%uABC%%u", "\x1Co" "ABC" "\x1C" "e", 3, 0},
      {"%%oA%%uB%%oC", "\x1Cp" "A" "\x1Co" "B" "C", 3, 0},
      {"%%320", "\x81\x40" "0", 1, 1},
      {"%%129", "\x83\xD3", 0, 1},
      {"%%999", "\x82\x83" "9", 1, 1},
      {"%%d", "\x81\x8B", 0, 1},
      {"%%p%%c%%%", "\x81\x7D\x83\xD3\x81\x93", 0, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    uint16_t s = 0, d = 0;
    EXPECT_EQ(percent(r.in, &s, &d), r.out);
    EXPECT_EQ(s, r.singles);
    EXPECT_EQ(d, r.doubles);
  }
}

TEST_F(DxfText, UnknownPercentNumberUnderBothCommentSwitches) {
  EXPECT_EQ(percent("%%200"), "+");
  std::strcpy(prm.comment, "|ET");
  dxfContext()->textSwitch = -1;
  EXPECT_EQ(percent("%%200"), "");
}

TEST_F(DxfText, FilterCutsAndReplacesUnshowableBytes) {
  std::string longText(300, 'a');
  EXPECT_EQ(filtered(longText).size(), 254u);
  std::string lead(253, 'a');
  lead += "\x82\xA0" "bbbb";  // byte 254 is a lead byte
  EXPECT_EQ(filtered(lead).size(), 253u);
  EXPECT_EQ(filtered("\x85\x40" "x"), "++x");
  EXPECT_EQ(filtered("\xA0" "x"), "+x");
  EXPECT_EQ(filtered("\xF0" "A"), "+A");
  std::strcpy(prm.comment, "|ET");
  dxfContext()->textSwitch = -1;
  EXPECT_EQ(filtered("\x85\x40" "x\xA0"), "x");
}

// A DXF writes a control byte inside a value as "^" and the byte + 64 and
// a caret of the text as "^ ": the filter reads them as the bytes they
// stand for, a control byte shown as any other. A caret before any other
// byte is the text's own, and a trail byte 0x5E of a double-byte character
// ("\x83\x5E", katakana ta) starts no pair.
TEST_F(DxfText, FilterReadsCaretPairsAsTheBytesTheyStandFor) {
  struct Row {
    const char* in;
    const char* out;
    const char* outEt;  // under "|ET"
  } rows[] = {
      {"A^ZB^MC^JD^IE", "A+B+C+D+E", "ABCDE"},
      {"x^ 2", "x^2", "x^2"},
      {"^^^ ^@^_", "+^++", "^"},
      {"x^2^a^", "x^2^a^", "x^2^a^"},
      {"\x83\x5EJ\x83\x5E ", "\x83\x5EJ\x83\x5E ", "\x83\x5EJ\x83\x5E "},
      {"\xF0^J", "+^J", "^J"},  // a lead byte the filter passes alone, and its trail
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    prm = dxftest::defaultParams();
    dxfContext()->textSwitch = -1;
    EXPECT_EQ(filtered(r.in), r.out);
    std::strcpy(prm.comment, "|ET");
    dxfContext()->textSwitch = -1;
    EXPECT_EQ(filtered(r.in), r.outEt);
  }
}

TEST_F(DxfText, ObliqueAnglesAndBlockNames) {
  struct Angle {
    double oblique, slant;
  } angles[] = {{60, 45}, {-60, 135}, {350, 100}, {-350, 80}, {270, 135}, {-270, 45}, {0, 90}};
  for (const Angle& a : angles) {
    SCOPED_TRACE(a.oblique);
    EXPECT_DOUBLE_EQ(dxfObliqueToSlant(a.oblique), a.slant);
  }
  struct Name {
    const char* block;
    const char* symbol;
  } names[] = {{"*U12", "U12"}, {"*R1", "SXR1"}, {"DOOR-1", "SDOORX1"}, {"ABCDEFGHIJ", "SABCDEFG"}};
  for (const Name& n : names) {
    SCOPED_TRACE(n.block);
    char name[16];
    std::strcpy(name, n.block);
    dxfSymbolNameFromBlock(name);
    EXPECT_STREQ(name, n.symbol);
  }
}

TEST_F(DxfText, WidthEstimates) {
  EXPECT_NEAR(dxfEstimateTextWidth("ABC", 1), 4.653338, 1e-9);
  EXPECT_NEAR(dxfEstimateTextWidth("\x82\xA0\x82\xA2", 1), 2.066668, 1e-9);
  EXPECT_DOUBLE_EQ(dxfEstimateTextWidth("", 1), 0);
  EXPECT_NEAR(dxfEstimateMtextWidth("\\fArial|b0;ABC", 1), dxfEstimateTextWidth("ABC", 1), 1e-12);
}

// A plain run (printable ASCII without a caret or a percent sign) is passed
// over as it stands; where it ends, at a code, an unshowable byte, a
// double-byte character or the kept length, the passes read on as before.
TEST_F(DxfText, APlainRunEndsWhereACodeOrAnotherByteBegins) {
  struct Row {
    std::string in, filteredOut, percentOut;
    int singles, doubles;
  } rows[] = {
      {"PLAIN TEXT 123", "PLAIN TEXT 123", "PLAIN TEXT 123", 14, 0},
      {"AB^JC", "AB+C", "AB^JC", 5, 0},
      {"AB^ C", "AB^C", "AB^ C", 5, 0},
      {"AB%%dC", "AB%%dC", "AB\x81\x8B" "C", 3, 1},
      {"AB%C", "AB%C", "AB%C", 4, 0},
      {"AB\x7F" "C", "AB+C", "AB\x7F" "C", 4, 0},
      {"AB\tC", "AB+C", "AB\tC", 4, 0},
      {"AB\x82\xA0" "C", "AB\x82\xA0" "C", "AB\x82\xA0" "C", 3, 1},
      {std::string(254, 'a'), std::string(254, 'a'), std::string(254, 'a'), 254, 0},
      {std::string(255, 'a'), std::string(254, 'a'), std::string(254, 'a'), 254, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(filtered(r.in), r.filteredOut);
    uint16_t s = 0, d = 0;
    EXPECT_EQ(percent(r.in, &s, &d), r.percentOut);
    EXPECT_EQ(s, r.singles);
    EXPECT_EQ(d, r.doubles);
  }
  // The estimate adds a plain run's characters one by one as before, to
  // the bit: the values the character-by-character walk gave.
  struct Width {
    const char* text;
    double want;
  } widths[] = {{"A", 4.6666829999999999},  {"AB", 10.476682999999998},     {"ABC", 16.286683},
                {"A%B", 16.286683},         {"%A", 10.476682999999998},     {"A%", 10.476682999999998},
                {"AB%%dC", 19.786683},      {"x\x82\xA0y", 14.676682999999999}, {"il.: WV", 22.493359000000002},
                {"12.5%%%", 18.573341499999998}};
  for (const Width& w : widths) EXPECT_EQ(dxfEstimateTextWidth(w.text, 3.5), w.want) << w.text;
}

TEST_F(DxfText, MtextCodesBecomeControlPairs) {
  struct Row {
    const char* in;
    std::string out;
    int singles;  // -1: not checked
  } rows[] = {
      {"\\S+0.1^ -0.1;", "\x1Cu" "+0.1" "\x1Cl" "\x1C" "d" "-0.1" "\x1C" "c", -1},
      {"\\U+2205", "\x83\xD3", -1},
      {"A\\PB", "A\x1Cn" "B", -1},
      {"{\\LAB\\l}", "\x1Co" "AB" "\x1C" "e", 4},
      {"\\fArial|b0;ABC", "ABC", 3},
      // Caret pairs: a line feed breaks the line, a carriage return is
      // nothing, a tab a blank, "^ " the caret; "^Z" is shown as "+".
      {"A^JB^MC^ID^ E^ZF^2", "A\x1Cn" "BC D^E+F^2", 11},
      {"\x83\x5EJ", "\x83\x5EJ", 1},
      // The divider of a stack is "^ "; a bare one keeps the sign after it.
      {"\\S+0.1^-0.1;", "\x1Cu" "+0.1" "\x1Cl" "\x1C" "d" "-0.1" "\x1C" "c", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    uint16_t s = 0;
    EXPECT_EQ(mtext(r.in, &s), r.out);
    if (r.singles >= 0) {
      EXPECT_EQ(s, r.singles);
    }
  }
}

TEST_F(DxfText, StackingStopsAtTheResultBoundOnACharacterBoundary) {
  // Every "^" grows to four bytes: the result would pass its bound.
  for (const char* unit : {"^a", "\x82\xA0^"}) {
    SCOPED_TRACE(unit);
    std::string stacked = "\\S";
    while (stacked.size() < 250) stacked += unit;
    std::string out = mtext(stacked);
    EXPECT_LE(out.size(), kDxfMtextResultMax);
    // No half of a double-byte character or of a control pair at the end.
    size_t i = 0;
    while (i < out.size()) {
      uint8_t b = static_cast<uint8_t>(out[i]);
      i += (b == 0x1C || (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
    }
    EXPECT_EQ(i, out.size());
  }
}

// Every scanner of the text codes, on every format code cut after each of
// its bytes, reads nothing past the text's terminating zero: each text lies
// in a block of exactly its size, so a read beyond it is caught.
TEST_F(DxfText, EveryFormatCodeCutAtEveryLengthEndsTheScan) {
  const char* codes[] = {
      "\\A1;", "\\C3;", "\\Farial|b0;", "\\H2.5x;", "\\Q15;", "\\T1.2;", "\\W0.8;", "\\fArial|b1|i0;",
      "\\L", "\\l", "\\O", "\\o", "\\P", "\\X", "\\S1^2;", "\\S1/2;", "\\S1#2;", "\\U+2205",
      "\\U+00B0", "\\\\", "\\{", "\\}", "\\~", "\\K", "{\\LAB\\l}", "^J", "\x81}1^2;", "\x82\xA0",
      "\x85\x40", "\xF0\x41", "%%u", "%%O", "%%d", "%%P", "%%c", "%%%", "%%32", "%%129", "%%200", "%%999",
      "%%\x82\xA0", "%%x",
  };
  for (const char* code : codes) {
    for (const char* before : {"", "AB", "\x82\xA0"}) {
      std::string whole = std::string(before) + code;
      for (size_t cut = std::strlen(before); cut <= whole.size(); ++cut) {
        std::string text = whole.substr(0, cut);
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        auto exact = [&] {
          std::unique_ptr<char[]> copy(new char[text.size() + 1]);
          std::memcpy(copy.get(), text.c_str(), text.size() + 1);
          return copy;
        };
        double w = dxfEstimateMtextWidth(exact().get(), 1.0);
        EXPECT_TRUE(w >= 0 && w < 1e3);
        w = dxfEstimateTextWidth(exact().get(), 1.0);
        EXPECT_TRUE(w >= 0 && w < 1e3);
        for (size_t i = 0; i < text.size(); ++i) {
          std::unique_ptr<char[]> at = exact();
          EXPECT_LE(dxfMtextWidthClass(at.get() + i), 37);
          EXPECT_LE(dxfTextWidthClass(at.get() + i), 37);
        }
        std::unique_ptr<char[]> percentText = exact();
        uint16_t s = 0, d = 0;
        dxfConvertPercentCodes(percentText.get(), &s, &d);
        EXPECT_LE(std::strlen(percentText.get()), text.size());
        std::unique_ptr<char[]> filterText = exact();
        EXPECT_LE(dxfFilterText(filterText.get(), &prm), text.size());
        EXPECT_LE(mtext(text).size(), kDxfMtextResultMax);
      }
    }
  }
}

TEST_F(DxfText, ABackslashEndingAnMtextAddsNothingToItsLength) {
  // "A" and "B" each advance by twice (1.0 - 0.17); the backslash is the
  // last character and has no width of its own.
  EXPECT_NEAR(dxfEstimateMtextWidth("AB\\", 1), 4 * 0.83, 1e-12);
  EXPECT_DOUBLE_EQ(dxfEstimateMtextWidth("\\", 1), 0);
  EXPECT_EQ(mtext("AB\\"), "AB\\");
}

TEST_F(DxfText, LayoutWithoutTextChangesNothing) {
  StrAttr attr{};
  attr.height = 1.5;
  DxfTextPlace place{};
  DxfXform* root = dxfNewRootXform();
  EXPECT_EQ(dxfLayoutText(&attr, &place, root, &prm), 0);
  EXPECT_EQ(dxfLayoutMtext(&attr, &place, root, &prm, 1), 0);
  EXPECT_DOUBLE_EQ(attr.height, 1.5);
  dxfFreeXformChain(root);
}

// TEXT entities read whole: aligned text sized by its two points, and a
// text in a vertical style turned down.
class DxfTextEntities : public dxftest::ImportTest {
 protected:
  StrAttr onlyText() {
    FindHndl find{};
    EntityHndl h{};
    StrAttr a{};
    if (tvsEnthGetFirst(id, &find, &h)) sysDbGetStrAttr(h.ent, &a);
    return a;
  }
};

TEST_F(DxfTextEntities, AlignedTextTakesItsSizeFromThePoints) {
  ASSERT_EQ(readText(dxftest::r12("0\nTEXT\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n40\n2\n72\n3\n1\nAB\n")), 1);
  StrAttr a = onlyText();
  EXPECT_NEAR(a.height, 8.547009, 1e-6);
  EXPECT_NEAR(a.width, 8.547009, 1e-6);
  EXPECT_NEAR(a.charSpacing, 1.452991, 1e-6);
}

// The groups after 101 belong to an MTEXT's embedded object (its own
// point, direction, sizes and attachment): the text keeps its own. Its 72
// (flow direction, 3 top to bottom) and 73 (line spacing style) are no
// justification that would size it from its one point.
TEST_F(DxfTextEntities, MtextKeepsItsPlacementBesideAnEmbeddedObject) {
  const std::string own =
      "0\nMTEXT\n8\n0\n10\n1657.96\n20\n2717.73\n40\n100\n41\n86.47\n71\n7\n72\n3\n1\nX\n73\n1\n11\n0\n21\n1\n";
  const std::string object =
      "101\nEmbedded Object\n70\n1\n10\n1.0\n20\n0.0\n30\n0.0\n11\n1657.96\n21\n2717.73\n31\n0.0\n40\n86.47\n"
      "41\n0.0\n42\n66.7\n43\n100.0\n71\n2\n72\n1\n44\n86.47\n45\n500.0\n73\n0\n74\n0\n46\n0.0\n";
  for (const std::string& mtext : {own, own + object}) {
    SCOPED_TRACE(mtext.size());
    fresh();
    ASSERT_EQ(readText(dxftest::r12(mtext)), 1);
    FindHndl find{};
    EntityHndl h{};
    ASSERT_TRUE(tvsEnthGetFirst(id, &find, &h));
    dxftest::Param p(h.ent);
    EXPECT_DOUBLE_EQ(p.p.atex.refPoint.x, 1657.96);
    EXPECT_DOUBLE_EQ(p.p.atex.refPoint.y, 2717.73);
    EXPECT_DOUBLE_EQ(p.p.atex.text.height, 100);
    EXPECT_GT(p.p.atex.text.width, 10);
    EXPECT_DOUBLE_EQ(p.p.atex.text.direction.x, 0);
    EXPECT_DOUBLE_EQ(p.p.atex.text.direction.y, 1);
    EXPECT_EQ(p.p.atex.text.refPosition, 1);
  }
}

// An MTEXT without a direction (11/21) is turned by its rotation (50, in
// degrees, in its own plane: a mirrored one turns it the other way); a
// direction stands before it, and a 50 after the column type (75) is a
// column's height.
TEST_F(DxfTextEntities, MtextWithoutADirectionIsTurnedByItsRotation) {
  struct Row {
    const char* what;
    std::string groups;
    Vector direction;
  } rows[] = {
      {"rotation", "50\n90\n", {0, 1}},
      {"rotation in a mirrored plane", "50\n30\n210\n0\n220\n0\n230\n-1\n", {-std::sqrt(3.0) / 2, 0.5}},
      {"direction and rotation", "11\n-1\n21\n0\n50\n90\n", {-1, 0}},
      {"rotation, then column heights", "50\n45\n75\n2\n76\n2\n50\n2\n50\n10\n50\n12\n",
       {std::sqrt(0.5), std::sqrt(0.5)}},
      {"column heights only", "75\n2\n76\n1\n50\n90\n", {1, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    ASSERT_EQ(readText(dxftest::r12("0\nMTEXT\n8\n0\n10\n5\n20\n5\n40\n2\n1\nAB\n" + r.groups)), 1);
    StrAttr a = onlyText();
    EXPECT_NEAR(a.direction.x, r.direction.x, 1e-12);
    EXPECT_NEAR(a.direction.y, r.direction.y, 1e-12);
  }
}

TEST_F(DxfTextEntities, VerticalStyleTurnsTheTextDown) {
  std::string styles = "0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n2\nV\n70\n4\n3\ntxt.shx\n0\nENDTAB\n";
  struct Row {
    int justify, reference;
  } rows[] = {{0, 2}, {1, 5}, {2, 8}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.justify);
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    std::string text = "0\nTEXT\n8\n0\n7\nV\n10\n0\n20\n0\n11\n0\n21\n0\n40\n2\n72\n" + std::to_string(r.justify) + "\n1\nAB\n";
    ASSERT_EQ(readText(dxftest::r12(text, styles)), 1);
    StrAttr a = onlyText();
    EXPECT_EQ(a.refPosition, r.reference);
    EXPECT_NEAR(a.direction.x, 0, 1e-9);
    EXPECT_NEAR(a.direction.y, -1, 1e-9);
  }
}

}  // namespace
