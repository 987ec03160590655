// Value texts: degrees-minutes-seconds both ways, expressions read as
// integers, reals and vectors, lengths in the drawing's unit, the
// double-byte check, and the value-input messages with their bounds.
#include <string>

#include "../../kernel/value_units.h"
#include "kernel_fixture.h"

namespace {

using kerneltest::KernelTest;

// A null minutes or seconds leaves out that field together with its sign, so "30", "15" and null
// give a text that ends after the minute sign.
std::string dms(const char* degrees, const char* minutes, const char* seconds) {
  std::string text = degrees;
  text += rkSjis("°");
  if (minutes) text += std::string(minutes) + rkSjis("′");
  if (seconds) text += std::string(seconds) + rkSjis("″");
  return text;
}

TEST(ValueText, DegreesMinutesAndSecondsReadAsDegrees) {
  struct Case {
    std::string text;
    double degrees;
  };
  // The fields add up as degrees + minutes / 60 + seconds / 3600: 30 + 0.25 + 0.01 = 30.26. The
  // sign belongs to the whole angle even when the degrees are -0, so "-0 30" is -0.5. A field may
  // be an expression: "1+1 30" is 2 + 0.5.
  const Case cases[] = {
      {"30.5", 30.5},
      {"30 15 36", 30.26},
      {"-0 30", -0.5},
      {"-30 30", -30.5},
      {dms("30", "15", "36"), 30.26},
      {dms("30", nullptr, nullptr) + "15", 30.25},
      {"1+1 30", 2.5},
      {"30  36", 30.01},  // an empty minutes field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 0;
    ASSERT_EQ(sysKrnlDmsTextToReal(c.text.c_str(), &value), 1);
    EXPECT_NEAR(value, c.degrees, 1e-12);
  }
}

// A refusal covers the whole text, even where its first fields could be read alone, as in "30 15
// 36 7".
TEST(ValueText, TextsThatAreNoAnglesAreRefused) {
  const std::string cases[] = {
      "abc",
      "30 15 36 7",                   // a fourth field
      std::string(40, '1') + " 0",    // a field longer than 39 characters
      std::string("30 ") + rkSjis("図"),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    double value = 99;
    EXPECT_EQ(sysKrnlDmsTextToReal(text.c_str(), &value), 0);
  }
  EXPECT_EQ(sysKrnlDmsTextToReal(nullptr, nullptr), 0);
}

TEST(ValueText, DegreesBecomeDegreesMinutesAndSecondsText) {
  struct Case {
    double degrees;
    std::string text;
  };
  // Zero fields at the end are dropped but zeros before a later field stay, so one second reads 0
  // 0 1. The whole degrees do not wrap at 360: 7200.5 leaves 0.5, which is 30 minutes, but 1e300
  // leaves 5760.
  const Case cases[] = {
      {30.26, dms("30", "15", "36")},
      {30.25, dms("30", "15", nullptr)},
      {30.0, dms("30", nullptr, nullptr)},
      {-30.5, "-" + dms("30", "30", nullptr)},
      {1.0 / 3600.0, dms("0", "0", "1")},
      {59.99999, dms("60", nullptr, nullptr)},  // 59 59 59.96 rounds up through every field
      {7200.5, dms("0", "30", nullptr)},
      {1e300, dms("5760", nullptr, nullptr)},  // no fraction left; the whole degrees still wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    char buffer[32];
    // The result is the length in bytes without the terminator; each sign is a Shift-JIS pair and
    // counts as two.
    EXPECT_EQ(sysKrnlRealToDmsText(c.degrees, buffer, sizeof buffer), static_cast<int>(c.text.size()));
    EXPECT_EQ(std::string(buffer), c.text);
  }
  // Four bytes hold 30 and the terminator with one to spare. The degree sign needs two, so it is
  // left out whole and not cut in half.
  char small[4];
  EXPECT_EQ(sysKrnlRealToDmsText(30.26, small, sizeof small), 2) << "the degree sign does not fit";
  EXPECT_STREQ(small, "30");
}

TEST(ValueText, ExpressionsBecomeIntegersRealsAndVectors) {
  int32_t i = 0;
  EXPECT_EQ(sysKrnlTextToInt("2+3*4", &i), 1);
  EXPECT_EQ(i, 14);
  // The integer reading gives 2 for 2.5, while the real reading below keeps fractions inside the
  // expression: 1/50 must stay 0.02 for 1/(1/50) to be 50.
  EXPECT_EQ(sysKrnlTextToInt("10/4", &i), 1);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(sysKrnlTextToInt("x", &i), 0);
  double d = 0;
  EXPECT_EQ(sysKrnlTextToReal("1/(1/50)", &d, 0), 1);
  EXPECT_DOUBLE_EQ(d, 50.0);
  EXPECT_EQ(sysKrnlTextToReal("2", &d, kValueLength), 1);
  EXPECT_DOUBLE_EQ(d, 2.0) << "millimetres without an active drawing";
  EXPECT_EQ(sysKrnlTextToReal("30 15 36", &d, kValueAngle), 1);
  EXPECT_NEAR(d, 30.26, 1e-12);
  Vector v{};
  EXPECT_EQ(sysKrnlTextToVector("1.5, -2", &v), 1);
  EXPECT_DOUBLE_EQ(v.x, 1.5);
  EXPECT_DOUBLE_EQ(v.y, -2.0);
  EXPECT_EQ(sysKrnlTextToVector("1.5", &v), 0);
  char text[16];
  EXPECT_EQ(sysKrnlIntToText(-42, text, sizeof text), 3);
  EXPECT_STREQ(text, "-42");
  EXPECT_EQ(sysKrnlRealToText(0.1, text, sizeof text, 0), 3);
  EXPECT_STREQ(text, "0.1");
  EXPECT_EQ(sysKrnlRealToText(12.345678912, text, sizeof text, 0), 9);
  EXPECT_STREQ(text, "12.345679");
}

TEST(ValueText, LengthsConvertBetweenTheDrawingsUnitAndMillimetres) {
  struct Case {
    int unit;
    double typed;
    double millimetres;
  };
  // Two inches are 2 * 25.4 = 50.8 millimetres. Unit 9 is none of the named units and counts as
  // millimetres, so the value passes unchanged.
  const Case cases[] = {{krnl::kUnitMillimetre, 2, 2},
                        {krnl::kUnitMetre, 2, 2000},
                        {krnl::kUnitKilometre, 2, 2000000},
                        {krnl::kUnitInch, 2, 50.8},
                        {9, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_DOUBLE_EQ(krnl::lengthFromUnit(c.typed, c.unit), c.millimetres);
    EXPECT_NEAR(krnl::lengthToUnit(c.millimetres, c.unit), c.typed, 1e-12);
  }
  EXPECT_DOUBLE_EQ(sysKrnlLengthFromUnit(2), 2.0);
  EXPECT_DOUBLE_EQ(sysKrnlLengthToUnit(2), 2.0);
}

TEST(ValueText, DoubleByteCharactersPassOnlyInsideQuotes) {
  struct Case {
    std::string text;
    int ok;
  };
  // A double-byte character passes between quotes but is refused again after the closing quote, so
  // the check has to follow the quotes as it goes.
  const Case cases[] = {
      {"", 1},
      {"1+2", 1},
      {std::string("\"") + rkSjis("図面") + "\"", 1},
      {std::string("1+") + rkSjis("図"), 0},
      {std::string("\"a\"") + rkSjis("図"), 0},
      {"12\x81", 0},  // a lone lead byte at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sysKrnlCheckValueText(c.text.c_str()), c.ok);
  }
  int32_t i = 0;
  EXPECT_EQ(sysKrnlTextToInt((std::string("1") + rkSjis("図")).c_str(), &i), 0);
}

TEST_F(KernelTest, ValueMessagesShowTheirBoundsThroughTheCatalogue) {
  std::vector<rk::ShownBox> boxes;
  // The responder answers in place of a user and keeps the boxes in the order of the calls; its
  // IDOK is what the message functions hand back.
  rk::setBoxResponder([&boxes](const rk::ShownBox& box) {
    boxes.push_back(box);
    return IDOK;
  });
  EXPECT_EQ(sysKrnlIntRangeMessage(1, 100), IDOK);
  // kValueExclusive makes both comparison signs strict. Reals are written without needless digits,
  // so 2 stays 2 and 1e3 shows as 1000.
  EXPECT_EQ(sysKrnlRealRangeMessage(0.5, 2, kValueExclusive), IDOK);
  EXPECT_EQ(sysKrnlRealRangeMessage(-1.25, 1e3, 0), IDOK);
  EXPECT_EQ(sysKrnlBadValueMessage(), IDOK);
  ASSERT_EQ(boxes.size(), 4u);  // the box ends each line with a line feed
  EXPECT_EQ(boxes[0].text, std::string(rkSjis("数値の入力範囲は 1 ≦ x ≦ 100 です。")) + "\n");
  EXPECT_EQ(boxes[1].text, std::string(rkSjis("数値の入力範囲は 0.5 ＜ x ＜ 2 です。")) + "\n");
  EXPECT_EQ(boxes[2].text, std::string(rkSjis("数値の入力範囲は -1.25 ≦ x ≦ 1000 です。")) + "\n");
  EXPECT_EQ(boxes[3].text, std::string(rkSjis("無効な入力値です。")) + "\n");
  for (const rk::ShownBox& box : boxes) {
    EXPECT_EQ(box.caption, rkSjis("T-Vorn Larchet [警告]"));
    EXPECT_EQ(box.style, 0x30u);
  }
}

}  // namespace
