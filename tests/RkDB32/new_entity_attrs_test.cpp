// The attributes of a new entity by kind, composed from the drawing's
// default styles: colours, pens and line type per kind (kinds without a rule
// keep the caller's), the layer from the drawing when no ribbon answers, and
// the text attributes per text style.
#include <cstring>

#include "db_test_util.h"

namespace {

using dbtest::DbTest;

// Gives each test a new drawing whose default styles hold chosen numbers, so that a value taken
// from the wrong style shows up as a wrong number in the expectations.
class NewEntityAttrs : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    id = tvsDbNewCreate();
    ASSERT_NE(id, 0);
    // Distinct values in every style that feeds an Attr.
    DefAttr attr{3, 4, 5, 2};
    // These four arrive as main colour 3, line type 4, first pen 5 and real/virtual mode 2, which
    // is what the kEntLine row and the checks common to the kinds expect.
    ASSERT_EQ(tvsDbSetDefAttr(id, &attr), 1);
    DefHole hole{6, 7};
    ASSERT_EQ(tvsDbSetDefHole(id, &hole), 1);
    // The style is read before it is written back, so only the colour and pen change and the other
    // fields keep the drawing's own values.
    DefDimension d{};
    ASSERT_EQ(tvsDbGetDefDimension(id, &d), 1);
    d.color = 8, d.pen = 7;
    ASSERT_EQ(tvsDbSetDefDimension(id, &d), 1);
    DefDimnText t{};
    ASSERT_EQ(tvsDbGetDefDimnText(id, &t), 1);
    t.color = 9, t.pen = 6;
    ASSERT_EQ(tvsDbSetDefDimnText(id, &t), 1);
    DefPointer p{};
    ASSERT_EQ(tvsDbGetDefPointer(id, &p), 1);
    p.color = 10, p.pen = 4, p.textColor = 11, p.textPen = 3;
    ASSERT_EQ(tvsDbSetDefPointer(id, &p), 1);
    DefCline c{21, 2.0};
    ASSERT_EQ(tvsDbSetDefCline(id, &c), 1);
    ASSERT_EQ(tvsDbSetCurrentLayer(id, 42), 1);
  }
  DrawingId id = 0;
};

TEST_F(NewEntityAttrs, ColoursPensAndLineTypeFollowTheKind) {
  struct Case {
    uint8_t kind;
    uint8_t color1, color2, pen1, pen2, lineType;
  };
  // 99 is used by none of the styles set above, so finding it afterwards proves that the field was
  // not written.
  const uint8_t kept = 99;  // the caller's value, for kinds without a rule
  // A row can mix sources. For kEntHole, colour 3, pen 5 and line type 4 come from DefAttr, while
  // second colour 7 and second pen 6 come from DefHole{6, 7}. kEntDiml takes 8 and 7 from the
  // dimension style, 9 and 6 from the dimension text style, and the fixed line type 1 instead of
  // the drawing's 4.
  const Case cases[] = {
      {kEntLine, 3, 0, 5, 0, 4},      {8, 3, 0, 5, 0, 4},          {kEntSpln, 3, 0, 5, 0, 4},
      {kEntPont, 3, 0, 0, 0, 1},      {kEntHole, 3, 7, 5, 6, 4},   {kEntAtex, 3, 0, 5, 0, 1},
      {kEntPlst, 3, 0, 5, 0, 1},      {kEntWinObj, 3, 0, 5, 0, 1}, {kEntDiml, 8, 9, 7, 6, 1},
      {kEntDims, 8, 9, 7, 6, 1},      {kEntLlin, 10, 11, 4, 3, 1}, {kEntMakr, 10, 11, 4, 3, 1},
      {kEntSymb, 3, 0, 0, 0, 0},      {kEntRpict, 3, 0, 0, 0, 1},  {kEntParamr, 2, 0, 1, 0, 1},
      {kEntShet, kept, kept, kept, kept, kept}, {47, kept, kept, kept, kept, kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Attr a{};
    a.color1 = a.color2 = a.pen1 = a.pen2 = a.lineType = kept;
    // Both start out non-zero, so the zeros checked below show that the call clears them.
    a.groupSet = 0x3FF;
    a.propCount = 3;
    ASSERT_EQ(tvsDbGetDefEntAttr(id, c.kind, &a), 1);
    EXPECT_EQ(a.color1, c.color1);
    EXPECT_EQ(a.color2, c.color2);
    EXPECT_EQ(a.pen1, c.pen1);
    EXPECT_EQ(a.pen2, c.pen2);
    EXPECT_EQ(a.lineType, c.lineType);
    // Every kind, the sheet included:
    EXPECT_EQ(a.realVirtual, 2);
    EXPECT_EQ(a.virtualColor, 21);
    EXPECT_EQ(a.groupSet, 0);
    EXPECT_EQ(a.propCount, 0);
    EXPECT_EQ(a.layer, 42) << "without a ribbon the drawing's current layer";
  }
}

TEST_F(NewEntityAttrs, TextAttributesFollowTheTextStyleOfTheKind) {
  DefText text{};
  ASSERT_EQ(tvsDbGetDefText(id, &text), 1);
  text.direction = kRkHalfPi;
  text.height = 3, text.width = 2, text.lineSpacing = 1.5, text.charSpacing = 0.5, text.font = 4, text.bold = 2;
  text.refPosition = 0;  // stored as 5
  ASSERT_EQ(tvsDbSetDefText(id, &text), 1);
  // In the kEntSytx row the 7 comes back as reference position, the 8 as height, and the angle
  // kRkPi as the unit vector (-1, 0).
  DefSymbText symb{7, 8, 9, 0.1, kRkPi, 3, 2};
  ASSERT_EQ(tvsDbSetDefSymbText(id, &symb), 1);
  DefPointer pointer{};
  ASSERT_EQ(tvsDbGetDefPointer(id, &pointer), 1);
  pointer.height = 6, pointer.italic = 2, pointer.font = 5;
  ASSERT_EQ(tvsDbSetDefPointer(id, &pointer), 1);

  char kept[] = "kept";
  struct Case {
    uint8_t kind;
    int result;
    uint8_t font;
    double dirX, dirY, height, lineSpacing;
    uint8_t ref, bold, italic, clip;
  };
  const Case cases[] = {
      {kEntAtex, 1, 4, 0, 1, 3, 1.5, 5, 2, 1, 1},
      {kEntSytx, 1, 0, -1, 0, 8, 0, 7, 0, 0, 2},
      {kEntDimk, 1, 0, 1, 0, 5, 1, 4, 1, 1, 1},
      {kEntBaln, 1, 5, 1, 0, 6, 1, 4, 1, 2, 1},  // clip 1 whatever the style holds
      {kEntLlin, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {kEntLine, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    StrAttr s{};
    // Values that no expected row contains: they reveal a skipped write for kinds with a text
    // style, and an unwanted one for kinds that return 0.
    s.font = 77;
    s.vOffset = s.hOffset = 9;
    s.textLength = 12;
    s.text = kept;
    ASSERT_EQ(tvsDbGetDefStrAttr(id, c.kind, &s), c.result);
    EXPECT_EQ(s.text, kept) << "the text pointer is never touched";
    if (c.result == 0) {
      EXPECT_EQ(s.font, 77) << "the record is left alone";
      continue;
    }
    EXPECT_EQ(s.font, c.font);
    // The angle goes through sine and cosine, and kRkHalfPi does not give an exact 0, hence the
    // tolerance.
    EXPECT_NEAR(s.direction.x, c.dirX, 1e-12);
    EXPECT_NEAR(s.direction.y, c.dirY, 1e-12);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.lineSpacing, c.lineSpacing);
    EXPECT_EQ(s.refPosition, c.ref);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.italic, c.italic);
    EXPECT_EQ(s.clip, c.clip);
    EXPECT_EQ(s.vOffset, 0);
    EXPECT_EQ(s.hOffset, 0);
    EXPECT_EQ(s.textLength, 0);
  }
}

}  // namespace
