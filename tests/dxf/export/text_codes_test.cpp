// The export's byte-level text helpers: cuts that never split a double-byte
// character, and the underline and overline codes taken off or put round.
#include <gtest/gtest.h>

#include <string>

#include "../../../dxf/export/text_pieces.h"
#include "RkPlatform.h"

namespace {

using rk::dxfexport::boundaryWithin;
using rk::dxfexport::dxfStripOverUnderCodes;
using rk::dxfexport::dxfWrapUnderline;

TEST(TextCodes, CutsEndOnACharacterBoundary) {
  const std::string kanji = rkSjis("図面");  // two double-byte characters
  struct Case {
    std::string text;
    size_t max, cut;
  } cases[] = {
      {"abc", 5, 3},           // fits whole
      {"abcdef", 4, 4},        // single bytes: cut at the limit
      {"a" + kanji, 2, 1},     // the first character would be split: cut before it
      {"a" + kanji, 3, 3},
      {kanji + "x", 4, 4},
      {kanji, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(boundaryWithin(c.text, c.max), c.cut) << c.text << " " << c.max;
}

TEST(TextCodes, StripTakesOffEveryUnderlineAndOverlineCode) {
  struct Case {
    std::string text, left;
    int result;
  } cases[] = {
      {"%%uAB%%u", "AB", 1},
      {"%%oA%%uB%%o%%u", "AB", 1},
      {"%%u%%o", "", 0},
      {"50%%d %%c10", "50%%d %%c10", 1},  // other codes stay
      {"%%%u", "%", 1},
      {"100%%", "100%%", 1},
      {"", "", 0},
      {"%%U", "%%U", 1},  // only the codes as the export writes them
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(dxfStripOverUnderCodes(t), c.result) << c.text;
    EXPECT_EQ(t, c.left) << c.text;
  }
  std::string japanese = rkSjis("%%u図面%%u");
  EXPECT_EQ(dxfStripOverUnderCodes(japanese), 1);
  EXPECT_EQ(japanese, rkSjis("図面"));
}

TEST(TextCodes, WrapUnderlinesACutText) {
  std::string t = "AB";
  dxfWrapUnderline(t);
  EXPECT_EQ(t, "%%uAB%%u");
  std::string longText(200, 'x');
  dxfWrapUnderline(longText);
  EXPECT_EQ(longText, "%%u" + std::string(153, 'x') + "%%u");
  std::string pairs = "x";  // a double-byte character across byte 153 is left out whole
  for (int i = 0; i < 80; i++) pairs += rkSjis("図");
  dxfWrapUnderline(pairs);
  EXPECT_EQ(pairs.size(), 3 + 153 + 3u);
  EXPECT_EQ(pairs.substr(3, 153), "x" + pairs.substr(4, 152));
  EXPECT_EQ(pairs.substr(pairs.size() - 3), "%%u");
}

}  // namespace
