// The group tokenizer: splitting pairs, blank lines, comments, negative
// codes, empty values, long values, the end-of-file mark and the read
// position kept on pair boundaries, also where pairs cross the read
// windows and the read-ahead buffer.
#include <algorithm>
#include <cstring>
#include <vector>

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
  // Each window also with more pairs behind it, as a pair mostly stands in
  // the file (a window cut short stays one).
  for (const Row& r : rows) {
    for (bool more : {false, true}) {
      SCOPED_TRACE(r.window + (more ? " +more" : ""));
      DxfGroup g{};
      dxfContext()->readPos = 0;
      std::string w = r.window;
      if (r.code == 1) w = std::string("1\nab\0cd\n10\n", 11);
      if (more && r.consumed != 0) w += "  0\nLINE\n  8\nLAYER-OF-SOME-LENGTH\n 10\n12.5\n";
      EXPECT_EQ(dxfSplitGroupLines(&g, w.data(), static_cast<uint32_t>(w.size())), r.consumed);
      if (r.value) {
        EXPECT_EQ(g.code, r.code);
        EXPECT_STREQ(g.value, r.value);
        EXPECT_EQ(dxfContext()->readPos, static_cast<uint32_t>(r.consumed));
      }
    }
  }
}

TEST(DxfTokenizer, CodeLinesReadAlikeWhereverThePairStands) {
  // A short pair with more pairs behind it takes another way than a pair a
  // window ends right after: both read every code line alike.
  const char* codes[] = {"  0", " 10", "100", "999", "  9", "010", "1 0", "0 1", " -1", "+10", "-10",
                         "12a", "a12", " 1 ", "   ", "1000", "  0 ", "7", "-32768", "65536"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    std::string alone = std::string(code) + "\nVALUE\n";
    std::string behind = alone + "  0\nLINE\n  8\nLAYER-OF-SOME-LENGTH\n";
    DxfGroup a{}, b{};
    EXPECT_EQ(dxfSplitGroupLines(&a, alone.data(), static_cast<uint32_t>(alone.size())),
              static_cast<int>(alone.size()));
    EXPECT_EQ(dxfSplitGroupLines(&b, behind.data(), static_cast<uint32_t>(behind.size())),
              static_cast<int>(alone.size()));
    EXPECT_EQ(a.code, b.code);
    EXPECT_STREQ(b.value, "VALUE");
  }
  DxfGroup g{};
  std::string ten = " 10\nx\n  0\nLINE\n  8\nLAYER-OF-SOME-LENGTH\n";
  ASSERT_GT(dxfSplitGroupLines(&g, ten.data(), static_cast<uint32_t>(ten.size())), 0);
  EXPECT_EQ(g.code, 10);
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

TEST(DxfTokenizer, ControlBytesAtEveryOffsetOfAValueLine) {
  // The line scan passes over text several bytes at a time: a zero byte,
  // a lone carriage return or the end-of-file mark must be seen wherever it
  // stands in the line, and the line feed after it still ends the pair.
  // With a pair behind it (`more`), the whole pair may also lie within the
  // bytes the short-pair split looks at first, and so may the byte.
  const std::string text = "ABCDEFGHIJKLMNOPQRSTU";
  for (size_t at = 0; at < text.size(); at++) {
    for (std::string more : {"", " 10\n0.000000\n  0\nLINE\n"}) {
      SCOPED_TRACE(std::to_string(at) + (more.empty() ? "" : " +more"));
      std::string line = text;
      std::string zero = "1\n" + line.replace(at, 1, 1, '\0') + "\n";
      std::string window = zero + more;
      DxfGroup g{};
      dxfContext()->readPos = 0;
      EXPECT_EQ(dxfSplitGroupLines(&g, window.data(), static_cast<uint32_t>(window.size())),
                static_cast<int>(zero.size()));
      EXPECT_EQ(std::string(g.value), text.substr(0, at));
      EXPECT_EQ(dxfContext()->readPos, zero.size());

      line = text;
      std::string cr = "1\r\n" + line.replace(at, 1, 1, '\r') + "\r\n";
      window = cr + more;
      EXPECT_EQ(dxfSplitGroupLines(&g, window.data(), static_cast<uint32_t>(window.size())),
                static_cast<int>(cr.size()));
      EXPECT_EQ(std::string(g.value), line) << "a carriage return inside a line is text";

      line = text;
      std::string mark = "1\n" + line.replace(at, 1, 1, '\x1A') + "\n" + more;
      EXPECT_EQ(dxfSplitGroupLines(&g, mark.data(), static_cast<uint32_t>(mark.size())), -1);

      // A control byte inside the code line ends its number.
      std::string code = " 1" + std::string(1, at % 2 ? '\r' : '\0') + "0\n" + text.substr(0, at) + "\n";
      window = code + more;
      EXPECT_EQ(dxfSplitGroupLines(&g, window.data(), static_cast<uint32_t>(window.size())),
                static_cast<int>(code.size()));
      EXPECT_EQ(g.code, 1);
      EXPECT_EQ(std::string(g.value), text.substr(0, at));
    }

    DxfGroup g{};
    std::string cut = "1\n" + text.substr(0, at + 1);
    EXPECT_EQ(dxfSplitGroupLines(&g, cut.data(), static_cast<uint32_t>(cut.size())), 0) << "no line end in the window";
  }
}

// A file of many pairs of varied lengths, some far longer than a one-pair
// window, with the offset after each pair recorded.
struct PairFile {
  std::string bytes;
  std::vector<std::string> values;  // as read: cut to the value limit
  std::vector<uint32_t> ends;       // file offset after each pair
};

PairFile manyPairs(int count) {
  PairFile f;
  for (int i = 0; i < count; i++) {
    size_t length = i % 97 == 0 ? 1000 + static_cast<size_t>(i) * 7 % 20000 : static_cast<size_t>(i) % 23;
    std::string value = std::to_string(i) + std::string(length, static_cast<char>('a' + i % 26));  // unique
    const char* end = i % 3 ? "\r\n" : "\n";
    f.bytes += std::string(i % 2 ? "  1" : "1") + end + value + end;
    f.values.push_back(value.substr(0, kDxfValueMax));
    f.ends.push_back(static_cast<uint32_t>(f.bytes.size()));
  }
  f.bytes += "0\nEOF\n";
  return f;
}

TEST(DxfTokenizer, PairsAcrossWindowsKeepTheirValuesAndPositions) {
  PairFile f = manyPairs(6000);
  ASSERT_GT(f.bytes.size(), 8u * kDxfListWindow) << "the file must outgrow the read-ahead buffer";
  std::string path = writeTemp("many.dxf", f.bytes);
  OpenFile file(path);
  dxfBeginRead(file.handle);
  // One-pair reads, list reads of up to 40 pairs and skips in turn: every
  // pair comes once, in order, and the position after each call is the
  // end of the last pair it took.
  size_t next = 0;
  for (int turn = 0; next < f.values.size(); turn++) {
    SCOPED_TRACE(next);
    DxfGroup g{};
    size_t target = std::min(next + static_cast<size_t>(turn % 40), f.values.size() - 1);
    switch (turn % 3) {
      case 0:
        ASSERT_EQ(dxfReadGroup(file.handle, &g), 1);
        EXPECT_EQ(g.code, 1);
        EXPECT_EQ(g.value, f.values[next]);
        next++;
        break;
      case 1: {
        DxfGroup* list = dxfReadGroupsUntil(file.handle, 1, f.values[target].c_str());
        ASSERT_NE(list, nullptr);
        for (const DxfGroup* p = list; p; p = p->next, next++) {
          ASSERT_LE(next, target);
          EXPECT_EQ(p->value, f.values[next]);
        }
        EXPECT_EQ(next, target + 1);
        dxfFreeGroups(list);
        EXPECT_EQ(dxfLiveGroups(), 0u) << "every node goes back to the pool";
        break;
      }
      default:
        ASSERT_EQ(dxfSkipUntil(file.handle, 1, f.values[target].c_str(), &g), 1);
        EXPECT_EQ(g.value, f.values[target]);
        next = target + 1;
        break;
    }
    EXPECT_EQ(dxfFilePosition(file.handle), f.ends[next - 1]);
  }
  DxfGroup g{};
  ASSERT_EQ(dxfReadGroup(file.handle, &g), 1);
  EXPECT_TRUE(dxfGroupIs(&g, 0, "EOF"));
}

TEST(DxfTokenizer, SeeksMoveTheReadAheadWindow) {
  PairFile f = manyPairs(3000);
  std::string path = writeTemp("seek.dxf", f.bytes);
  OpenFile file(path);
  dxfBeginRead(file.handle);
  // Back and forth over the file: each seek to a pair boundary reads on
  // from that pair, behind and far ahead of the buffer alike.
  for (size_t at : {2500u, 10u, 2999u, 0u, 1500u, 1501u, 700u}) {
    SCOPED_TRACE(at);
    ASSERT_EQ(dxfSeekTo(file.handle, at == 0 ? 0 : f.ends[at - 1]), 1);
    DxfGroup* list = dxfReadGroupsUntil(file.handle, 1, "");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->value, f.values[at]);
    EXPECT_EQ(list->next, nullptr);
    dxfFreeGroups(list);
    EXPECT_EQ(dxfFilePosition(file.handle), f.ends[at]);
  }
}

}  // namespace
