// The group tokenizer: splitting pairs, blank lines, comments, negative
// codes, empty values, long values, the end-of-file mark and the read
// position kept on pair boundaries.
#include <cstring>

#include "import_fixture.h"

namespace {

using dxftest::OpenFile;
using dxftest::writeTemp;

TEST(DxfTokenizer, SplitsPairsAsTheTableSays) {
  struct Row {
    std::string window;
    int consumed;
    int code;
    const char* value;
  } rows[] = {
      {"  0\r\nLINE\r\n", 11, 0, "LINE"},
      {"  0\nLINE\n", 9, 0, "LINE"},
      {"\r\n0\r\nSECTION\r\n", 14, 0, "SECTION"},
      {"-1\nX\n", 5, 65535, "X"},
      {"8\n\n", 3, 8, ""},
      {"0\nLI", 0, -1, nullptr},
      {"0\n\x1A", -1, -1, nullptr},
      {"1\nab\0cd\n10\n", 8, 1, "ab"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.window);
    DxfGroup g{};
    dxfContext()->readPos = 0;
    std::string w = r.window;
    if (r.code == 1) w = std::string("1\nab\0cd\n10\n", 11);
    EXPECT_EQ(dxfSplitGroupLines(&g, w.data(), static_cast<uint32_t>(w.size())), r.consumed);
    if (r.value) {
      EXPECT_EQ(g.code, r.code);
      EXPECT_STREQ(g.value, r.value);
      EXPECT_EQ(dxfContext()->readPos, static_cast<uint32_t>(r.consumed));
    }
  }
}

TEST(DxfTokenizer, OnePairReadSkipsCommentsAndNegativeCodesAndChecksEmptyValues) {
  std::string path = writeTemp("t.dxf", "999\ncomment\n-1\nx\n0\nSECTION\n1\n\n40\n\n");
  OpenFile f(path);
  dxfBeginRead(f.handle);
  DxfGroup g{};
  ASSERT_EQ(dxfReadGroup(f.handle, &g), 1);
  EXPECT_TRUE(dxfGroupIs(&g, 0, "SECTION"));
  EXPECT_EQ(dxfFilePosition(f.handle), dxfContext()->readPos);
  ASSERT_EQ(dxfReadGroup(f.handle, &g), 1);  // an empty text is accepted
  EXPECT_EQ(g.code, 1);
  EXPECT_EQ(dxfReadGroup(f.handle, &g), 0);  // an empty real is not
}

TEST(DxfTokenizer, ListReadKeepsCommentsAndEndsAtTheMatch) {
  std::string path = writeTemp("t.dxf", "999\nc\n0\nLINE\n8\nA\n0\nSEQEND\n0\nEOF\n");
  OpenFile f(path);
  dxfBeginRead(f.handle);
  DxfGroup* list = dxfReadGroupsUntil(f.handle, 0, "SEQEND");
  ASSERT_NE(list, nullptr);
  int n = 0;
  const DxfGroup* last = list;
  for (const DxfGroup* g = list; g; g = g->next, n++) last = g;
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(dxfGroupIs(last, 0, "SEQEND"));
  EXPECT_EQ(dxfFilePosition(f.handle), 26u);
  dxfFreeGroups(list);
  DxfGroup g{};
  ASSERT_EQ(dxfReadGroup(f.handle, &g), 1);
  EXPECT_TRUE(dxfGroupIs(&g, 0, "EOF"));
}

TEST(DxfTokenizer, LongValuesAreCutAndOverlongPairsFail) {
  std::string v300(300, 'a');
  std::string path = writeTemp("t.dxf", "1\n" + v300 + "\n0\nEOF\n");
  {
    OpenFile f(path);
    dxfBeginRead(f.handle);
    DxfGroup g{};
    ASSERT_EQ(dxfReadGroup(f.handle, &g), 1);  // a one-pair read reads to the pair's end
    EXPECT_EQ(std::strlen(g.value), 260u);
    ASSERT_EQ(dxfReadGroup(f.handle, &g), 1);
    EXPECT_TRUE(dxfGroupIs(&g, 0, "EOF"));
  }
  std::string huge(40000, 'b');
  std::string path2 = writeTemp("t2.dxf", "1\n" + huge + "\n0\nEOF\n");
  OpenFile f(path2);
  dxfBeginRead(f.handle);
  EXPECT_EQ(dxfReadGroupsUntil(f.handle, 0, "EOF"), nullptr);
  EXPECT_EQ(dxfLiveGroups(), 0u);
}

TEST(DxfTokenizer, ALastLineWithoutLineEndIsComplete) {
  std::string path = writeTemp("t.dxf", "0\nEOF");
  OpenFile f(path);
  dxfBeginRead(f.handle);
  DxfGroup g{};
  ASSERT_EQ(dxfReadGroup(f.handle, &g), 1);
  EXPECT_TRUE(dxfGroupIs(&g, 0, "EOF"));
}

TEST(DxfTokenizer, EndOfFileMarkFailsReads) {
  std::string path = writeTemp("t.dxf", "0\nLINE\n8\n\x1A\n");
  OpenFile f(path);
  dxfBeginRead(f.handle);
  EXPECT_EQ(dxfReadGroupsUntil(f.handle, 0, "EOF"), nullptr);
  DxfGroup g{};
  dxfSeekTo(f.handle, 0);
  EXPECT_EQ(dxfSkipUntil(f.handle, 0, "EOF", &g), 0);
}

TEST(DxfTokenizer, SectionNames) {
  std::string path = writeTemp("t.dxf", "0\nSECTION\n2\nENTITIES\n0\nSECTION\n2\nOTHER\n0\nEOF\n");
  OpenFile f(path);
  dxfBeginRead(f.handle);
  EXPECT_EQ(dxfReadSectionName(f.handle), 3);
  EXPECT_EQ(dxfReadSectionName(f.handle), -1);
  EXPECT_EQ(dxfReadSectionName(f.handle), 6);
}

}  // namespace
