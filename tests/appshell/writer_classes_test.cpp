// The drawing-object writer classes: the bit fields of the object and
// attribute words, the kinds' construction values, copies, the text's
// width and item count, and the words and bytes the writer puts out.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "TpwObjects.h"
#include "rk_test_support.h"

namespace {

// The case table's last brace fills these in declaration order, so {2, 7, 0, 0} means type 2,
// layer 7, colour 0 and line type 0.
struct Fields {
  int type, layer, color, lineType;
};

// Reads through the getters, while the test compares the raw words separately; a setter and getter
// that were wrong in the same way would still be caught.
Fields fieldsOf(const CTpwObject& o) { return {o.GetObjectType(), o.GetLayer(), o.GetColor(), o.GetLineType()}; }

TEST(WriterClasses, BitFieldsOfTheObjectAndAttributeWords) {
  struct Case {
    const char* why;
    // A plain function pointer, so the lambdas in the table can capture nothing and must work on
    // the object they are handed.
    void (*change)(CTpwObject&);
    uint32_t objectWord, attribute;
    Fields fields;
  };
  // In the object word the type sits in bits 8 to 15 and the layer in bits 0 to 7, so type 2 with
  // layer 7 is 0x207. The attribute word packs colour and line type the same way: 3 and 5 give
  // 0x305.
  const Case cases[] = {
      {"a new line", [](CTpwObject&) {}, 0x200, 0, {2, 0, 0, 0}},
      {"layer 7", [](CTpwObject& o) { o.SetLayer(7); }, 0x207, 0, {2, 7, 0, 0}},
      {"colour 3 then line type 5",
       [](CTpwObject& o) {
         o.SetColor(3);
         o.SetLineType(5);
       },
       0x200, 0x305, {2, 0, 3, 5}},
      {"line type keeps the colour and the upper bits",
       [](CTpwObject& o) {
         // The upper half must survive both setters, and each value is cut to its low byte: 0x1FF
         // becomes 0xFF and 0x102 becomes 2, which gives 0xABCDFF02.
         o.attribute = 0xABCD0000;
         o.SetColor(0x1FF);
         o.SetLineType(0x102);
       },
       0x200, 0xABCDFF02, {2, 0, 255, 2}},
      {"object type clears the upper bits and keeps the layer",
       [](CTpwObject& o) {
         // Unlike the attribute setters, this one drops the upper half: type 0x105 is cut to 5,
         // layer 9 stays, and the word becomes 0x0509.
         o.objectWord = 0xFFFF0209;
         o.SetObjectType(0x105);
       },
       0x0509, 0, {5, 9, 0, 0}},
      {"layer keeps the type byte only",
       [](CTpwObject& o) {
         o.objectWord = 0x12340203;
         o.SetLayer(4);
       },
       0x0204, 0, {2, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CTpwLine line;
    c.change(line);
    EXPECT_EQ(line.objectWord, c.objectWord);
    EXPECT_EQ(line.attribute, c.attribute);
    Fields f = fieldsOf(line);
    EXPECT_EQ(f.type, c.fields.type);
    EXPECT_EQ(f.layer, c.fields.layer);
    EXPECT_EQ(f.color, c.fields.color);
    EXPECT_EQ(f.lineType, c.fields.lineType);
  }
  CTpwObject o;
  // The group holds 16 bits, so the leading 1 of 0x12345 is lost.
  o.SetGroupNumber(0x12345);
  EXPECT_EQ(o.group, 0x2345u);
}

TEST(WriterClasses, KindsConstructAndCopyTheirWords) {
  CTpwObject plain;
  EXPECT_EQ(plain.objectWord, 0u);
  CTpwTerm term;
  // Just the low 16 bits are set, which is why type and layer both read 255 while the upper half
  // stays zero.
  EXPECT_EQ(term.objectWord, 0xFFFFu);
  EXPECT_EQ(term.GetObjectType(), 255);
  EXPECT_EQ(term.GetLayer(), 255);
  CTpwArcCirc arc;
  EXPECT_EQ(arc.GetObjectType(), 3);
  EXPECT_EQ(arc.second[0], 0xFE00u);
  arc.SetLayer(6);
  // The marks sit away from the start of each array, so a copy that took only the first elements
  // would fail below.
  arc.extra[2] = 77;
  arc.second[4] = 99;
  CTpwArcCirc copy(arc);
  EXPECT_EQ(copy.objectWord, arc.objectWord);
  EXPECT_EQ(copy.extra[2], 77u);
  EXPECT_EQ(copy.second[4], 99u);
  CTpwArcCirc assigned;
  assigned = arc;
  EXPECT_EQ(assigned.second[4], 99u);
  CTpwLine line;
  line.SetColor(4);
  CTpwLine other;
  other = line;
  EXPECT_EQ(other.GetColor(), 4);
}

// Allocates with new[] and is never freed by the test; once added, the string is left to the
// text's item list.
char* item(const char* text) {
  char* p = new char[std::strlen(text) + 1];
  std::strcpy(p, text);
  return p;
}

TEST(WriterClasses, TextsHalveTheirWidthCountItemsAndDuplicate) {
  struct Case {
    int type;
    int32_t width, halved;
  };
  // Type 5 alone is halved here, and the division rounds toward zero: -7 gives -3, where an
  // arithmetic shift would give -4. Types 4 and 0 keep their width.
  const Case cases[] = {{5, -7, -3}, {5, 7, 3}, {5, 1, 0}, {4, -7, -7}, {0, 9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.width));
    CTpwText t;
    t.SetObjectType(c.type);
    t.second[1] = static_cast<uint32_t>(c.width);
    t.SetHalfWidth();
    EXPECT_EQ(static_cast<int32_t>(t.second[1]), c.halved);
  }

  CTpwText text;
  EXPECT_EQ(text.second[0], 0xFE00u);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(text.IsFull());
  // The list is still empty at this point, so the answer must come from the count field and not
  // from the list's size.
  text.itemCount = 6;
  EXPECT_TRUE(text.IsFull());
  text.itemCount = 1;
  text.items.Add(item("mine"));
  text.SetLayer(3);
  text.second[2] = 55;

  CTpwText other;
  other.items.Add(item("theirs"));
  other.itemCount = 1;
  // The argument is the destination. The words are copied over, but the destination keeps its own
  // items, so the two lists never hold the same string pointer. A null destination is accepted and
  // changes nothing.
  text.Dup(&other);
  text.Dup(nullptr);
  EXPECT_EQ(other.GetLayer(), 3);
  EXPECT_EQ(other.second[2], 55u);
  ASSERT_EQ(other.items.GetSize(), 1);
  EXPECT_STREQ(static_cast<char*>(other.items.GetAt(0)), "theirs");
}

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty vector,
// which the size check then reports.
std::vector<uint8_t> bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Builds the word byte by byte, so the result does not depend on the host's byte order. The top
// byte is widened to unsigned before its shift, as a value of 0x80 or more would not fit a signed
// int. The caller must make sure that four bytes follow the position.
uint32_t wordAt(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(WriterClasses, TheWriterPutsOutWordsLittleEndianInFieldOrder) {
  auto dir = rktest::makeTempDir("tpw");
  auto path = dir / "out.tpw";
  {
    // Lives in an inner block so that it is destroyed before the file is read back; the size check
    // needs all output to be on disk by then.
    CTpwEnv env;
    EXPECT_EQ(env.rate, 1.0);
    env.SetCoodCvRate(0.5);
    EXPECT_EQ(env.rate, 0.5);
    EXPECT_EQ(env.IsEnablePenColor(), 0);
    env.penColor = 2;
    EXPECT_EQ(env.IsEnablePenColor(), 1);
    ASSERT_TRUE(env.Open(rk::enginePath(path.string()).c_str()));
    CTpwHead head;
    head.SetScale(2.5);
    EXPECT_EQ(head.TpwWrite(&env), 1);
    CTpwLine line;
    line.SetLayer(7);
    line.SetGroupNumber(0x1234);
    line.SetColor(3);
    EXPECT_EQ(line.TpwWrite(&env), 1);
    CTpwText text;
    text.itemCount = 2;
    EXPECT_EQ(text.TpwWrite(&env), 1);
  }
  std::vector<uint8_t> b = bytesOf(path);
  ASSERT_EQ(b.size(), 4096u + 7 * 4 + 15 * 4);
  double scale = 0;
  std::memcpy(&scale, b.data() + 8, sizeof scale);
  EXPECT_EQ(scale, 2.5);
  EXPECT_EQ(wordAt(b, 4096), 0x207u);
  EXPECT_EQ(wordAt(b, 4100), 0x1234u);
  EXPECT_EQ(wordAt(b, 4104), 0x300u);
  // The text follows the line at 4124. Its second block starts after seven words, at +28, and the
  // item count is the last of the 15 words, at +56.
  size_t text = 4096 + 28;
  EXPECT_EQ(wordAt(b, text + 28), 0xFE00u);
  EXPECT_EQ(wordAt(b, text + 56), 2u);
  CTpwHead head;
  EXPECT_EQ(head.TpwWrite(nullptr), 0);
}

TEST(WriterClasses, TheTextArrayStartsEmptyWithACurrentText) {
  CTpwTextArray array;
  ASSERT_NE(array.current, nullptr);
  EXPECT_TRUE(array.current->IsEmpty());
  EXPECT_EQ(array.counter, 0);
  array.texts.Add(new CTpwText);
  // Set by hand so that the zero expected below can only come from ClearText.
  array.counter = 1;
  array.ClearText();
  EXPECT_EQ(array.texts.GetSize(), 0);
  EXPECT_EQ(array.counter, 0);
}

}  // namespace
