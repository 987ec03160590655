// Texts of the work file: one Japanese text reaches code page 932 alike from
// an ANSI_932 file, a UTF-8 file and \U+ escapes (double-byte characters
// whose trail byte is 0x5C included); characters code page 932 lacks become
// "?", escapes of them stay; other code pages go through their own tables;
// long texts are cut on a character boundary; the down-converter keeps the
// same rules.
#include <gtest/gtest.h>

#include <string>

#include "RkDxfEngine.h"
#include "RkPlatform.h"
#include "dxf_test_groups.h"

using namespace rktest::dxf;

namespace {

// "表" and "ソ" end in the byte 0x5C in code page 932.
constexpr const char* kJapanese = "表示ソフト";

// Builds the smallest drawing that carries one TEXT entity. The text and layer bytes go in exactly
// as given, so the caller must already have them in the encoding that the version and code page
// call for. An empty codepage leaves out the $DWGCODEPAGE group altogether rather than writing an
// empty value.
std::string textDxf(const std::string& version, const std::string& codepage, const std::string& text,
                    const std::string& layer = "0") {
  std::string header = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", version});
  if (!codepage.empty()) header += lines({"9", "$DWGCODEPAGE", "3", codepage});
  return header + lines({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8", layer, "1", text, "0",
                         "ENDSEC", "0", "EOF"});
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function. After a
// failed conversion it therefore runs on, and the empty Record keeps entities[0] from being read
// when there is no entity.
Record workText(const std::string& source) {
  std::string work, error;
  EXPECT_TRUE(rk::dxf::convertToWork(source, work, error)) << error;
  EXPECT_EQ(rk::dxf::checkWorkFile(work), "");
  std::vector<Record> entities = records(section(parseAscii(work), "ENTITIES"));
  return entities.empty() ? Record{} : entities[0];
}

}  // namespace

TEST(DxfText, OneJapaneseTextGivesTheSameBytesFromEveryEncoding) {
  const std::string sjis = rkSjis(kJapanese);
  // Makes sure the sample really holds a character with the trail byte 0x5C, the backslash that
  // also starts a \U+ escape; without one the cases below would no longer cover that clash.
  ASSERT_EQ(sjis.substr(0, 2), "\x95\x5C");
  struct Case {
    const char* why;
    std::string source;
  };
  // The AC1021 row declares ANSI_1252 yet holds UTF-8, so there the version decides and not the
  // header. In the last row substr(0, 4) keeps two double-byte characters and the three escapes
  // supply the rest.
  const Case cases[] = {
      {"ANSI_932 AC1009", textDxf("AC1009", "ANSI_932", sjis, sjis)},
      {"dos932 AC1012", textDxf("AC1012", "dos932", sjis, sjis)},
      {"no code page AC1009", textDxf("AC1009", "", sjis, sjis)},
      {"UTF-8 AC1021", textDxf("AC1021", "ANSI_1252", kJapanese, kJapanese)},
      {"escapes AC1015", textDxf("AC1015", "ANSI_1252", "\\U+8868\\U+793A\\U+30BD\\U+30D5\\U+30C8",
                                 "\\U+8868\\U+793A\\U+30BD\\U+30D5\\U+30C8")},
      {"escapes among Japanese bytes", textDxf("AC1009", "ANSI_932", sjis.substr(0, 4) + "\\U+30BD\\U+30D5\\U+30C8",
                                               sjis)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Record text = workText(c.source);
    EXPECT_EQ(text.value(1), sjis);
    EXPECT_EQ(text.value(8), sjis);
  }
}

TEST(DxfText, CharactersOutsideCodePage932) {
  struct Case {
    const char* why;
    std::string source;
    std::string text;
  };
  // One "?" stands for one lost character, and reading picks up again right after it: 0x81
  // followed by a space gives "?", the space stays, and 0x95 0x5C is still read as a pair.
  const Case cases[] = {
      {"ANSI_1252 accents", textDxf("AC1009", "ANSI_1252", "Caf\xE9 cr\xE8me"), "Caf? cr?me"},
      {"dos850 accent", textDxf("AC1012", "dos850", "Caf\x82"), "Caf?"},
      {"UTF-8 accent", textDxf("AC1024", "", "Caf\xC3\xA9"), "Caf?"},
      {"broken UTF-8", textDxf("AC1024", "", "a\xC3(b"), "a?(b"},
      {"escape without a code page 932 form", textDxf("AC1015", "ANSI_1252", "\\U+2205 10"), "\\U+2205 10"},
      {"escape of a control character", textDxf("AC1015", "ANSI_1252", "a\\U+000Ab"), "a\\U+000Ab"},
      {"escape of the degree sign", textDxf("AC1015", "ANSI_1252", "90\\U+00B0"), "90" + std::string(rkSjis("°"))},
      {"Cyrillic from ANSI_1251", textDxf("AC1015", "ANSI_1251", "\xC6"), rkSjis("Ж")},
      {"unknown code page taken as it is", textDxf("AC1015", "ANSI_9999", "\x95\x5C"), "\x95\x5C"},
      {"lead byte at the end", textDxf("AC1009", "ANSI_932", "Caf\xE9"), "Caf?"},
      {"lead byte without trail byte", textDxf("AC1009", "ANSI_932", "\x81 x\x95\x5C"), "? x\x95\x5C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(workText(c.source).value(1), c.text);
  }
}

TEST(DxfText, CutsLongTextsOnACharacterBoundary) {
  std::string japanese;
  for (int i = 0; i < 150; ++i) japanese += rkSjis("表");
  EXPECT_EQ(workText(textDxf("AC1009", "ANSI_932", japanese)).value(1), japanese.substr(0, 260));
  // The single byte "A" shifts every pair, so byte 260 would be a lead byte; the cut falls back to
  // 1 + 258 = 259 bytes.
  EXPECT_EQ(workText(textDxf("AC1009", "ANSI_932", "A" + japanese)).value(1), "A" + japanese.substr(0, 258));
  std::string utf8;
  // Each character takes three bytes here but two in the work file. The limit counts converted
  // bytes: 130 characters remain, not the 86 that fit in 260 bytes of UTF-8.
  for (int i = 0; i < 150; ++i) utf8 += "表";
  EXPECT_EQ(workText(textDxf("AC1021", "", utf8)).value(1), japanese.substr(0, 260));
}

TEST(DxfText, DownConversionKeepsTheRulesOfTheWorkFile) {
  const std::string source = textDxf("AC1021", "ANSI_1252", "Caf\xC3\xA9 \xE2\x88\x85 表 \xF0\x9F\x98\x80 \\U+00B0");
  std::string down, error;
  ASSERT_TRUE(rk::dxf::downConvert(source, down, error)) << error;
  Groups groups = parseAscii(down);
  // The header has to change along with the text, since the reader further down picks its table by
  // this code page.
  EXPECT_EQ(section(groups, "HEADER"),
            (Groups{{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_932"}}));
  const std::string japanese = rkSjis("表");
  // The four-byte UTF-8 character gives a single "?". The degree sign stays an escape here,
  // although code page 932 has it.
  EXPECT_EQ(records(section(groups, "ENTITIES")).at(0).value(1), "Caf? ? " + japanese + " ? \\U+00B0");
  // Read back, the escape becomes its character.
  std::string work;
  ASSERT_TRUE(rk::dxf::convertToWork(down, work, error)) << error;
  EXPECT_EQ(records(section(parseAscii(work), "ENTITIES")).at(0).value(1),
            "Caf? ? " + japanese + " ? " + rkSjis("°"));
}
