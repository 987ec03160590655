// Numbers and dimension values to text: rounding away from zero, units and
// their suffixes, degrees-minutes-seconds, zero omission, grouping, the
// prefixes by value kind, broken dimensions, templates, the 254-byte bound
// cut at a character boundary, and the measuring of values from points.
#include <cmath>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "db_test_util.h"

namespace {

using dbtest::DbTest;

std::string number(double value, uint8_t decimals, uint8_t mode, uint8_t unit = 0) {
  char out[kRkValueTextSize];
  // Filled so that a buffer nobody wrote to cannot pass for an empty text, which some cases
  // expect.
  std::memset(out, 'x', sizeof out);
  // The answer is 1 even for an unknown mode or a value that is no number; those show only in the
  // empty text.
  EXPECT_EQ(sysCalcNumberToText(&unit, out, value, decimals, mode), 1);
  return out;
}

std::string sjis(const char* utf8) { return rkSjis(utf8); }

TEST(ValueText, NumbersInEachMode) {
  struct Case {
    const char* why;
    double value;
    uint8_t decimals, mode, unit;
    std::string text;
  };
  // 0.125 is exact in binary, so it is a true half, and rounding to even would give 0.12. Lengths
  // are divided by the unit: 1500 / 1000 is 1.5 m. For 10.999999 degrees the seconds come to
  // 59.9964, round to 60 and carry through the minutes to 11 degrees. 7200.25 loses 7200, and 0.25
  // * 60 is 15 minutes.
  const Case cases[] = {
      {"three decimals", 12.5, 3, 0, 0, "12.500"},
      {"exact half away from zero", 0.125, 2, 0, 0, "0.13"},
      {"negative half away from zero", -0.125, 2, 0, 0, "-0.13"},
      {"a tiny negative value has no sign", -5e-7, 2, 0, 0, "0.00"},
      {"a small negative value printing as zero has no sign", -0.001, 2, 0, 0, "0.00"},
      {"mode 2 prints like mode 0", 90, 1, 2, 0, "90.0"},
      {"inches", 25.4, 2, 1, 3, "1.00 in."},
      {"metres", 1500, 1, 1, 1, "1.5 m"},
      {"kilometres", 2500000, 1, 1, 2, "2.5 km"},
      {"millimetres", 7, 0, 1, 0, "7 mm"},
      {"an unknown unit: no conversion, no suffix", 7, 0, 1, 9, "7"},
      {"a negative length printing as zero", -0.0001, 1, 1, 1, "0.0 m"},
      {"dms", 30.5, 0, 3, 0, sjis("30°30′0″")},
      {"dms carried into degrees", 10.999999, 0, 3, 0, sjis("11°0′0″")},
      {"dms of a negative value below a degree", -0.5, 0, 3, 0, sjis("-0°30′0″")},
      {"dms of a negative value", -30.5, 0, 3, 0, sjis("-30°30′0″")},
      {"dms of a tiny negative value", -5e-7, 0, 3, 0, sjis("0°0′0″")},
      {"dms wraps at 7200", 7200.25, 0, 3, 0, sjis("0°15′0″")},
      {"an unknown mode", 1, 2, 9, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(number(c.value, c.decimals, c.mode, c.unit), c.text);
  }
}

TEST(ValueText, ANumberNeverPassesTheValueTextBound) {
  // In full this would take 301 digits, a point and 255 decimals, 557 characters, so the text is
  // cut at 254. Only its start is compared, as the later digits depend on how 1e300 is stored.
  std::string text = number(1e300, 255, 0);
  EXPECT_EQ(text.size(), 254u);
  EXPECT_EQ(text.substr(0, 4), "1000");
  EXPECT_EQ(number(std::nan(""), 2, 3), "") << "no degrees of a value that is no number";
}

TEST(ValueText, ZeroOmissionCutsTrailingZerosOfAFraction) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Zeros are cut only behind a decimal point: 100 keeps its zeros, 12.000 loses the point as
  // well, and the zero inside 1.05 stays.
  const Case cases[] = {{"12.500", "12.5"}, {"12.000", "12"}, {"100", "100"}, {"0.000", "0"}, {"1.05", "1.05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char text[32];
    // The text is shortened in place, so each literal is first copied to a buffer that can be
    // written.
    std::strcpy(text, c.in);
    EXPECT_EQ(sysCalcZeroOmit(text), 1);
    EXPECT_STREQ(text, c.out);
  }
}

TEST(ValueText, MeasuresFollowTheValueKind) {
  Vector p[12] = {};
  p[0] = {0, 0}, p[1] = {10, 0}, p[2] = {0, 10};  // points 1..3
  p[3] = {3, 14};                                  // point 4: 5 from point 3
  p[11] = {3, 20};                                 // point 12: 6 from point 4
  struct Case {
    uint8_t kind;
    double value;
  };
  // From point 3 (0, 10) to point 4 (3, 14) is 5 by the 3-4-5 triangle. Seen from point 1, points
  // 2 and 3 lie 90 degrees apart. With a radius of 10, the kinds 13 and 16 give twice that, kind
  // 14 gives 10 * cos 45° = 7.07 and kind 15 the quarter arc, 15.71.
  const Case cases[] = {{0, 5},   {7, 5},   {3, 6},  {5, 10},           {8, 90},
                        {10, 10}, {13, 20}, {16, 20}, {14, 10 * std::cos(kRkPi / 4)}, {15, 10 * kRkHalfPi}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    double v = -1;
    ASSERT_EQ(sysCalcDimnAutoValue(c.kind, p, &v), 1);
    EXPECT_NEAR(v, c.value, 1e-9);
  }
  // Seen from the first point the other two lie in the same direction; the difference of 0 is read
  // as a full turn.
  Vector same[3] = {{0, 0}, {1, 0}, {2, 0}};
  double v = -1;
  ASSERT_EQ(sysCalcDimnAutoValue(9, same, &v), 1);
  EXPECT_NEAR(v, 360, 1e-9) << "equal directions give a full turn";
  // Set again to a value no measure gives, so that the check after the refusal shows the result
  // was left alone.
  v = -1;
  EXPECT_EQ(sysCalcDimnAutoValue(17, p, &v), 0);
  EXPECT_EQ(v, -1);
}

class DimensionText : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    id = tvsDbNewCreate();
    ASSERT_NE(id, 0);
  }
  void setUnits(uint8_t length, uint8_t angle) {
    EnvUnit u{length, angle};
    ASSERT_EQ(tvsDbSetEnvUnit(id, &u), 1);
  }
  // The buffer is input and output at once: it goes in holding the template and comes back with
  // the text, whose length is the answer. In the format, the first byte is the number of decimals,
  // the second the zero omission, the third the grouping (1 commas, 2 blanks), and a fifth byte of
  // 1 makes the buffer's content count as a template.
  std::string text(uint8_t kind, double value, const uint8_t (&format)[5], const DimnBreakAttr* broken = nullptr,
                   double scale = 1, const char* tmpl = "") {
    char out[kRkValueTextSize];
    std::strcpy(out, tmpl);
    uint16_t n = sysCalcDimnDataToText(sysDbGetCtrlPtr(id), kind, out, value, format, broken, scale);
    EXPECT_EQ(n, std::strlen(out));
    return out;
  }
  DrawingId id = 0;
};

TEST_F(DimensionText, PlainValueTexts) {
  // Both add 20; only the second member, the flag, differs.
  const DimnBreakAttr broken{20, 1}, brokenOff{20, 0};
  struct Case {
    const char* why;
    uint8_t kind;
    double value;
    uint8_t format[5];
    const DimnBreakAttr* broken;
    double scale;
    std::string text;
  };
  // The addition comes before the scale: (10 + 20) * 2 = 60. Kind 5 adds twice, 80 + 2 * 20 = 120.
  // Zero omission leaves 7.07 alone as it ends in no zero, but turns 1234.50 into 1234.5, and the
  // comma grouping asked for there is ignored for an angle.
  const Case cases[] = {
      {"a broken linear dimension", 0, 80, {0, 0, 0, 0, 0}, &broken, 1, "100"},
      {"value kind 5 doubles the addition", 5, 80, {0, 0, 0, 0, 0}, &broken, 1, "120"},
      {"value kind 7 at zero skips it", 7, 0, {0, 0, 0, 0, 0}, &broken, 1, "0"},
      {"a broken flag that is off", 0, 80, {0, 0, 0, 0, 0}, &brokenOff, 1, "80"},
      {"the scale applies to value and addition", 1, 10, {0, 0, 0, 0, 0}, &broken, 2, "60"},
      {"no addition for radius dimensions", 10, 5, {1, 0, 0, 0, 0}, &broken, 1, "R5.0"},
      {"chamfer with zero omission", 14, 7.0710678118654755, {2, 1, 0, 0, 0}, nullptr, 1, "C7.07"},
      {"diameter", 16, 10, {0, 0, 0, 0, 0}, nullptr, 1, sjis("φ10")},
      {"grouping with commas", 0, 1234567.891, {3, 0, 1, 0, 0}, nullptr, 1, "1,234,567.891"},
      {"grouping with blanks", 0, 1234567.891, {3, 0, 2, 0, 0}, nullptr, 1, "1 234 567.891"},
      {"three digits are not grouped", 0, 123.4, {1, 0, 1, 0, 0}, nullptr, 1, "123.4"},
      {"the sign is not counted among the digits", 0, -123456, {0, 0, 1, 0, 0}, nullptr, 1, "-123,456"},
      {"a negative value of four digits", 0, -1234, {0, 0, 1, 0, 0}, nullptr, 1, "-1,234"},
      {"an angle", 8, 90, {1, 0, 0, 0, 0}, nullptr, 1, sjis("90.0°")},
      {"an angle with zero omission, never grouped", 9, 1234.5, {2, 1, 1, 0, 0}, nullptr, 1, sjis("1234.5°")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(text(c.kind, c.value, c.format, c.broken, c.scale), c.text);
  }
}

TEST_F(DimensionText, UnitsOfTheDrawing) {
  const uint8_t oneDecimal[5] = {1, 0, 0, 0, 0};
  setUnits(1, 1);
  // Converted to metres like a plain number, but a dimension text gets no unit suffix.
  EXPECT_EQ(text(0, 1500, oneDecimal), "1.5");
  EXPECT_EQ(text(8, 30.5, oneDecimal), sjis("30°30′0″"));
  // Written straight into the drawing's environment because the setter would not accept it; the
  // text then comes back empty with length 0.
  sysDbGetCtrlPtr(id)->environment.unit.angle = 5;  // no unit the setter takes
  EXPECT_EQ(text(8, 30.5, oneDecimal), "");
  EXPECT_EQ(sysCalcDimnDataToText(nullptr, 0, nullptr, 1, oneDecimal, nullptr, 1), 0);
}

TEST_F(DimensionText, TemplatesReceiveTheFormattedValue) {
  const uint8_t changed[5] = {1, 0, 0, 0, 1};
  // The placeholder is the byte 0x1C followed by v. The hex escape ends by itself there, as v is
  // no hex digit.
  EXPECT_EQ(text(0, 25, changed, nullptr, 1, "L=\x1Cv mm"), "L=25.0 mm");
  EXPECT_EQ(text(0, 25, changed, nullptr, 1, "\x1Cv/\x1Cv"), "25.0/25.0");
  setUnits(1, 0);
  EXPECT_EQ(text(0, 2500, changed, nullptr, 1, "\x1Cv m"), "2.5 m") << "converted before the expansion";
  EXPECT_EQ(text(8, 45, changed, nullptr, 1, "A\x1Cv"), sjis("A45.0°"));
  setUnits(0, 1);
  // In degrees, minutes and seconds the decimals of the format have no effect.
  EXPECT_EQ(text(9, 45.5, changed, nullptr, 1, "\x1Cv"), sjis("45°30′0″"));
}

TEST_F(DimensionText, TemplateExpansionsStayWithinTheBound) {
  const uint8_t format[3] = {1, 0, 0};
  char out[kRkValueTextSize];
  // A double-byte character that would straddle the 254th byte is left out.
  std::string tmpl = std::string(253, 'a') + sjis("寸");
  // 253 bytes and a character of two make 255, one over the bound. Cutting at 254 would leave half
  // a character, so it is dropped whole.
  ASSERT_EQ(sysCalcValueToText(id, 0, tmpl.c_str(), out, 1, format), 1);
  EXPECT_EQ(std::string(out), std::string(253, 'a'));

  // A placeholder whose text would reach the bound is not expanded.
  tmpl = std::string(251, 'b') + "\x1Cv" + "c";
  // 251 + 4 bytes of 12.5 would make 255. The value is left out whole, not cut, and the c behind
  // it is not copied either.
  ASSERT_EQ(sysCalcValueToText(id, 0, tmpl.c_str(), out, 12.5, format), 1);
  EXPECT_EQ(std::string(out), std::string(251, 'b')) << "and the expansion ends there";
  tmpl = std::string(250, 'b') + "\x1Cv";
  // One byte less in front and the value fits exactly: 250 + 4 = 254.
  ASSERT_EQ(sysCalcValueToText(id, 0, tmpl.c_str(), out, 12.5, format), 1);
  EXPECT_EQ(std::string(out), std::string(250, 'b') + "12.5");

  // A long template is cut.
  tmpl = std::string(600, 'z');
  ASSERT_EQ(sysCalcValueToText(id, 0, tmpl.c_str(), out, 1, format), 1);
  EXPECT_EQ(std::strlen(out), 254u);
}

TEST_F(DimensionText, TemplatesWithoutADrawingOrATemplate) {
  const uint8_t format[3] = {1, 0, 0};
  char out[kRkValueTextSize] = "untouched";
  // An unknown drawing is refused before the buffer is touched, while a missing template, below,
  // empties it. Both answer 0, so only the buffer tells them apart.
  EXPECT_EQ(sysCalcValueToText(99, 0, "\x1Cv", out, 1, format), 0);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(sysCalcValueToText(id, 0, nullptr, out, 1, format), 0);
  EXPECT_STREQ(out, "");
}

}  // namespace
