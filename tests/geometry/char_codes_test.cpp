// Character code conversion against golden full-width output for every
// single byte (the expected characters written as UTF-8 and turned into
// code page 932 by the platform, so both agree), voiced marks, the control
// pairs of dimension texts, JIS codes and the symbol text numbers.
#include <gtest/gtest.h>

#include <string>

#include "RkEnti32/char_codes.h"
#include "RkPlatform.h"

namespace {

// The full-width character of each printable ASCII byte 0x20..0x7E.
const char* const kAscii[] = {
    "　", "！", "¨", "＃", "＄", "％", "＆", "´", "（", "）", "＊", "＋", "，", "－", "．", "／",
    "０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "：", "；", "＜", "＝", "＞", "？",
    "＠", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ", "Ｍ", "Ｎ", "Ｏ",
    "Ｐ", "Ｑ", "Ｒ", "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ", "［", "￥", "］", "＾", "＿",
    "｀", "ａ", "ｂ", "ｃ", "ｄ", "ｅ", "ｆ", "ｇ", "ｈ", "ｉ", "ｊ", "ｋ", "ｌ", "ｍ", "ｎ", "ｏ",
    "ｐ", "ｑ", "ｒ", "ｓ", "ｔ", "ｕ", "ｖ", "ｗ", "ｘ", "ｙ", "ｚ", "｛", "｜", "｝", "￣"};

// The full-width character of each half-width katakana byte 0xA1..0xDF.
const char* const kKana[] = {
    "。", "「", "」", "、", "・", "ヲ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ", "ョ", "ッ", "ー",
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ",
    "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ",
    "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "゛", "゜"};

static_assert(sizeof kAscii / sizeof kAscii[0] == 0x7F - 0x20);
static_assert(sizeof kKana / sizeof kKana[0] == 0xE0 - 0xA1);

// The expected CP932 character of a single byte (a full-width space for
// the bytes without a full-width form).
std::string expectedFull(int b) {
  if (b >= 0x20 && b <= 0x7E) return rkSjis(kAscii[b - 0x20]);
  if (b >= 0xA1 && b <= 0xDF) return rkSjis(kKana[b - 0xA1]);
  return rkSjis("　");
}

std::string plain(const std::string& source) {
  std::string out(2 * source.size() + 1, '\x7F');
  tvsStrCharToSjis(source.c_str(), out.data());
  return out.c_str();
}

std::string dimension(const std::string& source) {
  std::string out(6 * source.size() + 3, '\x7F');
  sysStrCharToSjis(source.c_str(), out.data());
  return out.c_str();
}

const std::string kOpen = "\x1cs";
const std::string kClose = "\x1ct";

TEST(CharCodes, EveryByteHasItsFullWidthFormInBothConverters) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string source(1, static_cast<char>(b));
    std::string full = expectedFull(b);
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(plain(source), full);
    std::string framed = full;
    if (full == rkSjis("　") || full == rkSjis("，")) framed = kOpen + full + kClose;
    if (full == rkSjis("．")) framed = kOpen + full + kClose;
    EXPECT_EQ(dimension(source), framed);
  }
  EXPECT_EQ(plain(""), "");
  EXPECT_EQ(dimension(""), "");
}

TEST(CharCodes, PlatformAgreesOnTheSignsThatDifferBetweenTables) {
  EXPECT_EQ(std::string(rkSjis("－")), "\x81\x7c");
  EXPECT_EQ(std::string(rkSjis("￥")), "\x81\x8f");
  EXPECT_EQ(std::string(rkSjis("￣")), "\x81\x50");
  EXPECT_EQ(std::string(rkSjis("¨")), "\x81\x4e");
}

TEST(CharCodes, VoicedMarksCombineOnlyWhereTheSoundHasAVoicedForm) {
  struct Row {
    const char* source;  // half-width, as UTF-8
    const char* full;
  } rows[] = {
      {"ｶﾞ", "ガ"}, {"ﾄﾞ", "ド"}, {"ﾊﾞ", "バ"}, {"ﾊﾟ", "パ"}, {"ﾎﾟ", "ポ"},
      {"ｳﾞ", "ウ゛"}, {"ｶﾟ", "カ゜"}, {"ﾏﾞ", "マ゛"}, {"ﾞ", "゛"}, {"ｶﾞﾞ", "ガ゛"},
      {"A1", "Ａ１"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    EXPECT_EQ(plain(rkSjis(r.source)), rkSjis(r.full));
    EXPECT_EQ(dimension(rkSjis(r.source)), rkSjis(r.full));
  }
}

TEST(CharCodes, DimensionTextsFrameSpacesCommasAndTheDecimalPart) {
  EXPECT_EQ(dimension("12.5"), std::string(rkSjis("１２")) + kOpen + rkSjis("．５") + kClose);
  EXPECT_EQ(dimension("1,000"), std::string(rkSjis("１")) + kOpen + rkSjis("，") + kClose + rkSjis("０００"));
  EXPECT_EQ(dimension(std::string("30.5") + rkSjis("°")),
            std::string(rkSjis("３０")) + kOpen + rkSjis("．５") + kClose + rkSjis("°"));
  EXPECT_EQ(dimension("1 2"), std::string(rkSjis("１")) + kOpen + rkSjis("　") + kClose + rkSjis("２"));
  // Double-byte characters pass through; a lone lead byte is no character.
  EXPECT_EQ(dimension(rkSjis("φ寸法")), rkSjis("φ寸法"));
  EXPECT_EQ(dimension("\x88"), kOpen + rkSjis("　") + kClose);
  // A degree sign without an open span writes no close.
  EXPECT_EQ(dimension(rkSjis("°")), rkSjis("°"));
}

TEST(CharCodes, JisCodesOfShiftJisAndOfSingleBytes) {
  EXPECT_EQ(tvsStrSJisToJis(0x8140), 0x2121);
  EXPECT_EQ(tvsStrSJisToJis(0x889F), 0x3021);
  EXPECT_EQ(tvsStrSJisToJis(0x859F), 0x2A21);
  EXPECT_EQ(tvsStrSJisToJis(0xE040), 0x5F21);
  struct Row {
    uint8_t byte;
    uint16_t jis;
  } rows[] = {{'0', 0x2330}, {'A', 0x2341}, {'a', 0x2361}, {'"', 0x2149}, {'\'', 0x2147}, {' ', 0x2121},
              {'~', 0x2131}, {0xA0, 0x2121}, {0xB1, 0x2522}, {0xDD, 0x2573}, {0xDE, 0x212B}, {0x1F, 0},
              {0x7F, 0}, {0x9F, 0}, {0xE0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.byte);
    EXPECT_EQ(tvsStrAsciiToJis(r.byte), r.jis);
  }
}

TEST(CharCodes, SymbolTextNumbersRoundTripAndRefuseNumbersWithoutCharacter) {
  struct Row {
    uint32_t n;
    const char* sjis;
  } rows[] = {{1, "\x85\x9f"}, {94, "\x85\xfc"}, {95, "\x86\x40"}, {7990, "\xef\xfc"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    char text[3] = {1, 1, 1};
    EXPECT_EQ(sysStrSyTextNoToSjis(r.n, text), 3u);
    EXPECT_EQ(std::string(text), r.sjis);
    EXPECT_EQ(sysStrSyTSjisToTextNo(text), static_cast<int32_t>(r.n - 1));
  }
  for (uint32_t n : {0u, 7991u, 0xFFFFFFFFu}) {
    char text[3] = {1, 1, 1};
    EXPECT_EQ(sysStrSyTextNoToSjis(n, text), 1u);
    EXPECT_EQ(text[0], '\0');
  }
}

}  // namespace
