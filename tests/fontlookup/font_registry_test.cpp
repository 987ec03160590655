// Registering the default stroke-font file of a folder and looking fonts up
// by id, path and name: the fixed name in any case, folders without it or
// too long for the pattern, and later registrations that must not change
// what an earlier id names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tvfont_fixture.h"

namespace {

using tvfonttest::TsfFile;
using tvfonttest::TvFontCopy;

std::string folderWithFont(const std::string& name, const char* fileName = "TVORNWIN.TSF") {
  std::filesystem::path dir = rktest::makeTempDir(name);
  TsfFile().write(dir / fileName);
  return dir.string();
}

TEST(FontRegistry, TheFixedNameIsFoundInAnyCaseAsFontZero) {
  for (const char* fileName : {"TVORNWIN.TSF", "tvornwin.tsf", "TvornWin.tsf"}) {
    SCOPED_TRACE(fileName);
    TvFontCopy lib;
    ASSERT_TRUE(lib.ready());
    std::string folder = folderWithFont("reg_case", fileName);
    EXPECT_EQ(lib.setDir(folder.c_str()), 1);
    EXPECT_EQ(lib.path(0), folder + "\\" + fileName);
    char name[kTvFontPathSize] = "";
    EXPECT_EQ(lib.fontName(0, name), 1);
    EXPECT_STREQ(name, "tvornwin");
    EXPECT_EQ(lib.path(1), "");
    EXPECT_EQ(lib.fontName(1, name), 0);
  }
}

TEST(FontRegistry, AFolderWithoutTheFontRegistersNothingAndKeepsTheEarlierOne) {
  TvFontCopy lib;
  ASSERT_TRUE(lib.ready());
  std::string folder = folderWithFont("reg_kept");
  ASSERT_EQ(lib.setDir(folder.c_str()), 1);
  std::filesystem::path empty = rktest::makeTempDir("reg_empty");
  TsfFile().write(empty / "OTHER.TSF");  // any other font file is not the default
  struct Case {
    const char* why;
    std::string folder;
  };
  const Case cases[] = {{"no default font", empty.string()},
                        {"no such folder", (empty / "absent").string()},
                        {"empty text", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(lib.setDir(c.folder.c_str()), 0);
    EXPECT_EQ(lib.path(0), folder + "\\TVORNWIN.TSF");
  }
  EXPECT_EQ(lib.setDir(nullptr), 0);
  // Every font is id 0 (one fixed name per folder), so an unknown path and
  // the first font answer alike; the path tells them apart.
  EXPECT_EQ(lib.fontId((folder + "\\tvornwin.tsf").c_str()), 0);
  EXPECT_EQ(lib.fontId(nullptr), 0);
}

TEST(FontRegistry, AFolderTooLongForThePatternIsRefused) {
  // The pattern is the folder, "\" and the 12-byte name within 260 bytes.
  std::filesystem::path root = rktest::makeTempDir("reg_long");
  size_t rootLength = root.string().size() + 1;  // with the separator before the last component
  ASSERT_LT(rootLength, 200u);
  for (size_t length : {size_t{246}, size_t{247}}) {
    SCOPED_TRACE(length);
    std::filesystem::path dir = root / std::string(length - rootLength, 'd');
    std::filesystem::create_directories(dir);
    TsfFile().write(dir / "TVORNWIN.TSF");
    ASSERT_EQ(dir.string().size(), length);
    TvFontCopy lib;
    ASSERT_TRUE(lib.ready());
    EXPECT_EQ(lib.setDir(dir.string().c_str()), length == 246 ? 1 : 0);
  }
}

TEST(FontRegistry, JoiningAddsOneBackslashOnlyWhereNeeded) {
  TvFontCopy lib;
  ASSERT_TRUE(lib.ready());
  std::string folder = folderWithFont("reg_join");
  ASSERT_EQ(lib.setDir((folder + "/").c_str()), 1);
  EXPECT_EQ(lib.path(0), folder + "/TVORNWIN.TSF");
}

TEST(FontRegistry, APathCutToTheBufferStaysTerminated) {
  std::filesystem::path root = rktest::makeTempDir("reg_cut");
  std::filesystem::path dir = root / std::string(246 - root.string().size() - 1, 'c');
  std::filesystem::create_directories(dir);
  TsfFile().write(dir / "TVORNWIN.TSF");
  TvFontCopy lib;
  ASSERT_TRUE(lib.ready());
  ASSERT_EQ(lib.setDir(dir.string().c_str()), 1);
  char buffer[kTvFontPathSize + 8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(lib.fontPath(0, buffer), 1);
  EXPECT_EQ(std::strlen(buffer), 255u);  // 246 + 13 bytes cut to 255
  EXPECT_EQ(buffer[kTvFontPathSize], 'x');
  char name[kTvFontPathSize];
  EXPECT_EQ(lib.fontName(0, name), 1);  // the name is taken before the cut
  EXPECT_STREQ(name, "tvornwin");
}

}  // namespace
