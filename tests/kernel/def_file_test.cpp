// The definition-file reader: lines, tokens, quotes, comments, the text's
// end marks, double-byte characters and the limits of a line and a file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kernel_fixture.h"

namespace {

using kerneltest::KernelTest;
using Lines = std::vector<std::vector<std::string>>;

// The engine hands out its folder as text in its own form; nativePath turns it into a path the
// standard streams can open, and writeConf turns the result back with enginePath.
std::filesystem::path confFolder() {
  char folder[4096] = "";
  rkGetConfFolder(folder, sizeof folder);
  return rk::nativePath(folder);
}

// Binary mode keeps CR LF, zero and 0x1A bytes as given. The stream is a temporary, so the file is
// closed before the path is returned and a reader can open it at once. An existing file of that
// name is replaced.
std::string writeConf(const std::string& name, const std::string& bytes) {
  std::filesystem::path native = confFolder() / name;
  std::ofstream(native, std::ios::binary) << bytes;
  return rk::enginePath(native.string());
}

// Every line up to the end: its tokens.
Lines readAll(const std::string& bytes, int n, int m, int hash = 0) {
  DefinitionFile* f = sysKrnlOpenDefFile(writeConf("read.def", bytes).c_str(), n, m);
  EXPECT_NE(f, nullptr);
  // A function that returns a value cannot use ASSERT, so a failed open is reported above and
  // gives no lines.
  Lines lines;
  if (!f) return lines;
  char** tokens = nullptr;
  // A count of 0 is an empty line and is kept; a negative count ends the loop. The tokens are
  // copied into strings before the next read.
  int count;
  while ((count = sysKrnlReadDefLine(f, &tokens, hash)) >= 0) lines.emplace_back(tokens, tokens + count);
  EXPECT_EQ(sysKrnlReadDefLine(f, &tokens, hash), -1) << "the end stays the end";
  sysKrnlCloseDefFile(f);
  return lines;
}

TEST_F(KernelTest, TheReaderSplitsLinesIntoTokens) {
  struct Case {
    const char* why;
    std::string bytes;
    int n, m, hash;
    Lines want;
  };
  // A line end just before the end of the file yields one more empty line, hence the closing {} in
  // many cases. With n 2 and m 3 a line holds 6 bytes: ABCDEF is cut to the token ABC, then GH
  // follows as its own line.
  const Case cases[] = {
      {"a quoted token keeps blanks and ;", "MENUITEM \"a b;c\" x\n", 5, 60, 0, {{"MENUITEM", "a b;c", "x"}, {}}},
      {"; starts a comment", "A B ; C D\n;only\n", 5, 60, 0, {{"A", "B"}, {}, {}}},
      {"an unclosed quote drops the rest", "A \"b c\nD\n", 5, 60, 0, {{"A"}, {"D"}, {}}},
      {"CR LF gives an empty line", "A\r\nB\r\n", 5, 60, 0, {{"A"}, {}, {"B"}, {}, {}}},
      {"a zero byte ends after the line so far", std::string("A B\0C\nD\n", 8), 5, 60, 0, {{"A", "B"}}},
      {"0x1A ends after the line so far", "A\nB\x1A" "C\n", 5, 60, 0, {{"A"}, {"B"}}},
      {"the last line needs no line end", "A\nB", 5, 60, 0, {{"A"}, {"B"}}},
      {"trail bytes 0x5C 0x3B 0x22 never delimit", "\x95\x5C \x81\x3B\x81\x22x \"\x81\x22\"\n", 5, 60, 0,
       {{"\x95\x5C", "\x81\x3B\x81\x22x", "\x81\x22"}, {}}},
      {"a lead byte keeps a line end after it", "A\x81\nB\n", 5, 60, 0, {{"A\x81\nB"}, {}}},
      {"tokens are cut to m on a character", "ab\x95\x5C" "c abc\x95\x5C\n", 5, 4, 0, {{"ab\x95\x5C", "abc"}, {}}},
      {"at most n tokens", "A B C D\n", 2, 60, 0, {{"A", "B"}, {}}},
      {"a line over n*m bytes goes on as the next line", "ABCDEFGH\n", 2, 3, 0, {{"ABC"}, {"GH"}, {}}},
      {"with the hash flag only # lines", "#a b\nc\n #d\n#e", 5, 60, 1, {{"#a", "b"}, {"#e"}}},
      {"a character wider than the line is dropped", "\x95\x5C" "A\n", 1, 1, 0, {{"A"}, {}}},
      {"blanks and tabs only", " \t \n", 5, 60, 0, {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(readAll(c.bytes, c.n, c.m, c.hash), c.want);
  }
}

TEST_F(KernelTest, TheReaderRefusesWhatItCannotRead) {
  EXPECT_EQ(sysKrnlOpenDefFile(rk::enginePath((confFolder() / "absent.def").string()).c_str(), 5, 60), nullptr);
  std::string path = writeConf("small.def", "A\n");
  EXPECT_EQ(sysKrnlOpenDefFile(path.c_str(), 0, 60), nullptr);
  EXPECT_EQ(sysKrnlOpenDefFile(path.c_str(), 5, 0), nullptr);
  EXPECT_EQ(sysKrnlOpenDefFile(path.c_str(), 1000, 1000), nullptr) << "the buffers do not fit the reader's heap";
  EXPECT_EQ(sysKrnlOpenDefFile(nullptr, 5, 60), nullptr);
  EXPECT_EQ(sysKrnlReadDefLine(nullptr, nullptr, 0), -1);
  sysKrnlCloseDefFile(nullptr);
}

// A file over 32767 bytes keeps only its whole lines: a command name cut
// short could name another command.
TEST_F(KernelTest, AFileOverTheLimitDropsItsCutLine) {
  // Lines of 10 bytes are added until the text has 32760. The 22 bytes of the last line then cross
  // the limit after 7 of them.
  std::string text;
  while (text.size() < 32767 - 10) text += "AAAA BBBB\n";
  size_t whole = text.size();
  text += "MENUITEM PictFileSave\n";
  ASSERT_GT(text.size(), 32767u);
  Lines lines = readAll(text, 5, 60);
  ASSERT_FALSE(lines.empty());
  // 32760 / 10 gives 3276 lines, plus the empty one after the last line end.
  EXPECT_EQ(lines.size(), whole / 10 + 1);
  EXPECT_EQ(lines[lines.size() - 2], (std::vector<std::string>{"AAAA", "BBBB"}));
  EXPECT_TRUE(lines.back().empty()) << "the cut line is not read";
}

}  // namespace
