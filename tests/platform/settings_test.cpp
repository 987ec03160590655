// The settings store through the run-time library's Reg* calls: round
// trips of texts and integers, defaults, integers read from text, cuts to
// the caller's buffer, and the store's file and folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

// The path is asked for on each call because two tests move the store with RAKFEL_SETTINGS_HOME,
// and a path kept from before would name the wrong file. The check is EXPECT_TRUE since gtest's
// ASSERT_ macros cannot be used in a function that returns a value.
fs::path storeFile() {
  char path[1024];
  EXPECT_TRUE(rkGetSettingsFile(path, sizeof path));
  return fs::path(rk::nativePath(path));
}

// A file that cannot be opened gives an empty string, not a failure, so a check that some text is
// absent also passes when there is no file. Binary mode keeps the stored bytes and line ends as
// they are.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The 0x7F filling makes a missing terminator show: strlen would then run on through the filling
// and differ from n. For a stored "64" both are 2. size counts the terminator too.
std::string query(const char* section, const char* key, const char* def, int size = 256) {
  std::string buffer(size, '\x7F');
  int n = RegQueryStringValue(section, key, def, buffer.data(), size);
  EXPECT_EQ(static_cast<size_t>(n), std::strlen(buffer.c_str()));  // the result is the stored length
  return buffer.c_str();
}

TEST(Settings, TextsRoundTripExactly) {
  // The texts hold what a line of the form key=value could lose: outer blanks, paired and single
  // quotes, the characters = and ;, and backslashes. The default "<default>" equals none of them,
  // so an empty text that was stored differs from a key that is missing.
  const char* texts[] = {"plain", "", "  leading and trailing  ", "\"quoted\"", "\"", "a=b;c", "C:\\RAKFEL\\CONF"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ASSERT_NE(RegSetStringValue("Round", "Text", text), 0);
    EXPECT_EQ(query("Round", "Text", "<default>"), text);
  }
  ASSERT_NE(RegSetStringValue("Round", "Japanese", rkSjis("表示ソフト")), 0);
  EXPECT_EQ(query("round", "JAPANESE", ""), rkSjis("表示ソフト"));  // sections and keys without case
}

TEST(Settings, IntegersAreStoredAsDecimalText) {
  ASSERT_NE(RegSetIntValue("General", "DbCountMax", 64), 0);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int, so negating
  // that literal would not be an int expression.
  ASSERT_NE(RegSetIntValue("General", "Offset", -2147483647 - 1), 0);
  EXPECT_EQ(RegQueryIntValue("General", "DbCountMax", 0), 64);
  EXPECT_EQ(RegQueryIntValue("General", "Offset", 0), -2147483647 - 1);
  EXPECT_EQ(query("General", "DbCountMax", ""), "64");
  std::string file = readFile(storeFile());
  EXPECT_NE(file.find("[General]"), std::string::npos);
  EXPECT_NE(file.find("DbCountMax=64"), std::string::npos);
}

TEST(Settings, MissingOrUnreadableValuesGiveTheDefault) {
  ASSERT_NE(RegSetStringValue("Int", "text", "abc"), 0);
  ASSERT_NE(RegSetStringValue("Int", "lead", " 12px"), 0);
  ASSERT_NE(RegSetStringValue("Int", "empty", ""), 0);
  struct Case {
    const char* key;
    int expected;
  };
  // The default is -5 rather than 0, so a text wrongly read as zero would be noticed. " 12px"
  // skips the blank, reads 12 and stops at the p, while "abc" and "" have no digits and give -5.
  const Case cases[] = {{"text", -5}, {"lead", 12}, {"empty", -5}, {"missing", -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(RegQueryIntValue("Int", c.key, -5), c.expected);
  }
  EXPECT_EQ(query("Int", "missing", "fallback"), "fallback");
  EXPECT_EQ(query("No Section", "missing", nullptr), "");
  EXPECT_EQ(RegQueryIntValue(nullptr, "text", 7), 7);
  EXPECT_EQ(RegSetStringValue(nullptr, "k", "v"), 0);
  EXPECT_EQ(RegSetStringValue("s", nullptr, "v"), 0);
  EXPECT_EQ(RegSetStringValue("s", "k", "two\nlines"), 0);
}

TEST(Settings, LongTextIsCutToTheBufferWithoutSplittingACharacter) {
  std::string text = std::string("ab") + rkSjis("表");  // 4 bytes, the last one 0x5C
  ASSERT_NE(RegSetStringValue("Cut", "K", text.c_str()), 0);
  struct Case {
    int size;
    const char* kept;
  };
  // size includes the terminator, and a null kept stands for the whole text. With 5 all four bytes
  // fit. With 4 there is room for three, but the third would be a lead byte without its trail, so
  // only "ab" stays.
  const Case cases[] = {{5, nullptr}, {4, "ab"}, {3, "ab"}, {2, "a"}, {1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Two bytes beyond the size passed to the call act as a guard: for size 4 the buffer has 6
    // bytes, and bytes 4 and 5 must still be 0x7F afterwards.
    std::string buffer(c.size + 2, '\x7F');
    int n = RegQueryStringValue("Cut", "K", "", buffer.data(), c.size);
    std::string kept = c.kept ? c.kept : text;
    EXPECT_EQ(n, static_cast<int>(kept.size()));
    EXPECT_EQ(std::string(buffer.c_str()), kept);
    EXPECT_EQ(buffer.substr(c.size), "\x7F\x7F");
  }
  char buffer[4];
  EXPECT_EQ(RegQueryStringValue("Cut", "K", "", buffer, 0), 0);
  EXPECT_EQ(RegQueryStringValue("Cut", "K", "", nullptr, 4), 0);
}

TEST(Settings, FirstWriteCreatesTheStoreFolder) {
  fs::path home = rktest::privateRoot() / "deep" / "settings" / "home";
  const char* previous = std::getenv("RAKFEL_SETTINGS_HOME");
  // The value is copied before setenv, which may invalidate the pointer getenv returned. The
  // checks below are EXPECT_ ones, which go on after a failure, so the last line still puts the
  // variable back for later tests.
  std::string saved = previous ? previous : "";
  setenv("RAKFEL_SETTINGS_HOME", home.c_str(), 1);
  EXPECT_EQ(RegQueryIntValue("S", "K", 3), 3);
  EXPECT_FALSE(fs::exists(home));  // reading makes nothing
  EXPECT_NE(RegSetIntValue("S", "K", 4), 0);
  EXPECT_TRUE(fs::exists(storeFile()));
  EXPECT_EQ(storeFile().parent_path(), home);
  EXPECT_EQ(RegQueryIntValue("S", "K", 3), 4);
  setenv("RAKFEL_SETTINGS_HOME", saved.c_str(), 1);
}

// Storing the value a reader of the missing key was given changes nothing
// any later read gives: it is not written, and a store that holds nothing
// yet is not even made.
TEST(Settings, StoringTheDefaultAReaderWasGivenWritesNothing) {
  fs::path home = rktest::privateRoot() / "defaults" / "home";
  const char* previous = std::getenv("RAKFEL_SETTINGS_HOME");
  std::string saved = previous ? previous : "";
  setenv("RAKFEL_SETTINGS_HOME", home.c_str(), 1);
  // The read has to come first: it hands out the default 0 for the missing key, and the write that
  // follows stores that same 0.
  EXPECT_EQ(RegQueryIntValue("Window", "MDIMaximize", 0), 0);
  EXPECT_NE(RegSetIntValue("Window", "MDIMaximize", 0), 0) << "a success all the same";
  EXPECT_EQ(query("Frame", "Title", "plain"), "plain");
  EXPECT_NE(RegSetStringValue("Frame", "Title", "plain"), 0);
  EXPECT_FALSE(fs::exists(home)) << "nothing stored, no folder made";
  EXPECT_NE(RegSetIntValue("Window", "MDIMaximize", 1), 0);
  EXPECT_EQ(RegQueryIntValue("Window", "MDIMaximize", 0), 1);
  // The key now holds 1, so 0 is a real change and must be written. Reading with the default 5
  // then tells a stored 0 from a missing key.
  EXPECT_NE(RegSetIntValue("Window", "MDIMaximize", 0), 0) << "a stored key takes the default like any value";
  EXPECT_EQ(RegQueryIntValue("Window", "MDIMaximize", 5), 0);
  EXPECT_EQ(readFile(storeFile()).find("Title"), std::string::npos);
  setenv("RAKFEL_SETTINGS_HOME", saved.c_str(), 1);
}

TEST(Settings, WritingOneKeyKeepsTheOthers) {
  ASSERT_NE(RegSetStringValue("A", "one", "1"), 0);
  ASSERT_NE(RegSetStringValue("B", "two", "2"), 0);
  // This names the same section and key as the first write in another case, so it must replace "1"
  // in place. The searches below are case-sensitive and would find a second section or key spelled
  // the new way.
  ASSERT_NE(RegSetStringValue("a", "ONE", "uno"), 0);
  EXPECT_EQ(query("A", "one", ""), "uno");
  EXPECT_EQ(query("B", "two", ""), "2");
  std::string file = readFile(storeFile());
  EXPECT_EQ(file.find("[a]"), std::string::npos);  // the existing section took the value
  EXPECT_EQ(file.find("ONE"), std::string::npos);
}

}  // namespace
