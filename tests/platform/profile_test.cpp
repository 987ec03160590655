// Private profile files: reads with defaults, matching without case,
// enumeration, deletes, safe cuts of long values and lists, integers, and
// writes that keep every other line of the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

// Puts small ini files in place, calls the private profile functions on them and compares both the
// returned counts and the bytes left in the buffer or the file. A name without a folder leads to
// the configuration folder, where confFile looks for the same file; a name with a folder is used
// directly. Where a size limit matters, the buffer is larger than the size passed on and filled
// with 0x7F, so a write beyond the limit shows.
fs::path confFile(const std::string& name) { return rktest::privateRoot() / "conf" / name; }

// Binary mode keeps \r\n and \n apart, which the tests on preserved lines depend on; an existing
// file is emptied first.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text is cut by the returned count and not at the first zero, so a wrong count shows up in
// the comparison. The count leaves out the closing zero and must therefore stay below size.
std::string getString(const char* section, const char* key, const char* def, const char* file, DWORD size = 256) {
  std::string buffer(size, '\x7F');
  DWORD n = GetPrivateProfileStringA(section, key, def, buffer.data(), size, file);
  EXPECT_LT(n, size);
  return std::string(buffer.data(), n);
}

// A list result (names, each zero-terminated, then one more zero) as names
// joined by "|".
std::string joinList(const char* list, DWORD length) {
  std::string out;
  // Callers pass the returned count plus one, since the count leaves out the final zero: "ab"
  // alone gives count 3 and becomes "ab||".
  for (DWORD i = 0; i < length; ++i) out.push_back(list[i] == '\0' ? '|' : list[i]);
  return out;
}

// Holds the cases the readers must tell apart: blanks around key and value, a quoted value with
// blanks inside, a quote that is never closed, a key with nothing behind it and a section name of
// two words.
const char kFixture[] =
    "; settings of the test\r\n"
    "[General]\r\n"
    "DbCountMax=64\r\n"
    "  Spaced Key  =   spaced value   \r\n"
    "Quoted=\"  kept blanks  \"\r\n"
    "HalfQuoted=\"open\r\n"
    "Empty=\r\n"
    "\r\n"
    "[System Generation]\r\n"
    "DefFileName=C:\\RAKFEL\\RAKFEL.DEF\r\n"
    "AutoSave=15\r\n";

TEST(Profile, WriteThenReadRoundTripCreatesFileSectionAndKeyInTheConfigurationFolder) {
  // The file must be absent at first, or the test would not show that a write creates it.
  EXPECT_FALSE(fs::exists(confFile("fresh.ini")));
  EXPECT_TRUE(WritePrivateProfileStringA("Window", "Pos", "10 20 300 400", "fresh.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("Window", "State", "1", "fresh.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("Other", "Name", rkSjis("図面"), "fresh.ini"));
  ASSERT_TRUE(fs::exists(confFile("fresh.ini")));
  // A new file gets plain \n line ends, keys stand in the order they were written, and the text
  // stays in code page 932 without conversion.
  EXPECT_EQ(readFile(confFile("fresh.ini")), std::string("[Window]\nPos=10 20 300 400\nState=1\n[Other]\nName=") +
                                                 rkSjis("図面") + "\n");
  EXPECT_EQ(getString("Window", "Pos", "", "fresh.ini"), "10 20 300 400");
  EXPECT_EQ(getString("Other", "Name", "", "fresh.ini"), rkSjis("図面"));
  EXPECT_TRUE(WritePrivateProfileStringA("Window", "Pos", "0 0 1 1", "fresh.ini"));
  EXPECT_EQ(getString("Window", "Pos", "", "fresh.ini"), "0 0 1 1");
}

TEST(Profile, ReadsWithoutRegardToCaseTrimmedAndUnquoted) {
  writeFile(confFile("fix.ini"), kFixture);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // Blanks around the key and the value are dropped, but those inside a pair of quotes survive. A
  // lone opening quote stays part of the value. A key that is present but empty gives "" and not
  // the default.
  const Case cases[] = {
      {"General", "DbCountMax", "64"},
      {"GENERAL", "dbcountmax", "64"},
      {"system generation", "DEFFILENAME", "C:\\RAKFEL\\RAKFEL.DEF"},
      {"General", "Spaced Key", "spaced value"},
      {"General", "Quoted", "  kept blanks  "},
      {"General", "HalfQuoted", "\"open"},
      {"General", "Empty", ""},
      {"General", "Missing", "<default>"},
      {"Missing", "DbCountMax", "<default>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(getString(c.section, c.key, "<default>", "fix.ini"), c.expected);
  }
  // A null default counts as an empty one.
  EXPECT_EQ(getString("General", "Missing", nullptr, "fix.ini"), "");
  EXPECT_EQ(getString("General", "DbCountMax", "<default>", "no-such-file.ini"), "<default>");
}

TEST(Profile, EnumeratesKeysAndSectionsInFileOrder) {
  // The added section has the same name apart from case. Neither its new key Later nor its second
  // dbcountmax may appear, because the first section of a name is the one that counts.
  writeFile(confFile("fix.ini"), std::string(kFixture) + "[general]\r\nLater=1\r\ndbcountmax=2\r\n");
  char buffer[256];
  DWORD n = GetPrivateProfileStringA("General", nullptr, "", buffer, sizeof buffer, "fix.ini");
  EXPECT_EQ(joinList(buffer, n + 1), "DbCountMax|Spaced Key|Quoted|HalfQuoted|Empty||");
  n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, "fix.ini");
  EXPECT_EQ(joinList(buffer, n + 1), "General|System Generation||");  // each section once
  n = GetPrivateProfileStringA("Missing", nullptr, "", buffer, sizeof buffer, "fix.ini");
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buffer[0], '\0');
  // This call returns whole key=value lines, where a null key above returns the names only.
  n = GetPrivateProfileSectionA("system generation", buffer, sizeof buffer, "fix.ini");
  EXPECT_EQ(joinList(buffer, n + 1), "DefFileName=C:\\RAKFEL\\RAKFEL.DEF|AutoSave=15||");
}

// A list that does not fit loses whole names from its end, never part of one, and the call then
// returns size - 2 however few names were kept.
TEST(Profile, ListTooLongForTheBufferIsCutAtAKeyBoundary) {
  writeFile(confFile("keys.ini"), "[S]\nab=1\ncdef=2\ngh=3\n");
  struct Case {
    DWORD size;
    const char* expected;  // up to and including the final zero
    DWORD result;
  };
  // The full list takes 3 + 5 + 3 bytes and one closing zero, 12 in all, and returns 11. With size
  // 8, "cdef" would need 9 bytes, so only "ab" stays; the result is still 6, and the unused bytes
  // are zero.
  const Case cases[] = {
      {12, "ab|cdef|gh||", 11},  // exactly enough
      {11, "ab|cdef||", 9},      // "gh" does not fit whole: size-2
      {9, "ab|cdef||", 7},
      {8, "ab||", 6},
      {4, "ab||", 2},
      {3, "||", 1},
      {2, "||", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Four spare bytes behind the size passed on catch a write that goes too far.
    std::string buffer(c.size + 4, '\x7F');
    DWORD n = GetPrivateProfileStringA("S", nullptr, "", buffer.data(), c.size, "keys.ini");
    EXPECT_EQ(n, c.result);
    std::string shown = joinList(buffer.data(), c.size);
    EXPECT_EQ(shown.substr(0, std::strlen(c.expected)), c.expected);
    // The search starts at the zero behind the last kept name, or at the start when no name fits.
    EXPECT_EQ(shown.find_first_not_of('|', std::strlen(c.expected) - 2), std::string::npos);  // zeroed to the end
    EXPECT_EQ(buffer.substr(c.size), "\x7F\x7F\x7F\x7F");  // nothing written past the buffer
  }
}

// A cut value must not end in half of a double-byte character, or a reader would take the lone
// lead byte together with whatever follows it.
TEST(Profile, ValueLongerThanTheBufferIsCutSafely) {
  // "abc" then two double-byte characters: the second one's trail byte is 0x5C.
  std::string value = std::string("abc") + rkSjis("図表");
  ASSERT_EQ(value.size(), 7u);
  writeFile(confFile("long.ini"), "[S]\nK=" + value + "\n");
  struct Case {
    DWORD size;
    const char* kept;
    DWORD result;
  };
  // A cut returns size - 1, even when fewer bytes were kept. With size 7 there is room for 6
  // bytes, but the sixth would be the lead byte of the last character: 5 bytes are kept and 6 is
  // returned.
  const Case cases[] = {
      {8, nullptr, 7},  // fits whole: the value and its length
      {7, "abc\x90\x7D", 6},  // a cut would split the second character
      {6, "abc\x90\x7D", 5},
      {5, "abc", 4},  // a cut would split the first one
      {4, "abc", 3},
      {2, "a", 1},
      {1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string buffer(c.size + 2, '\x7F');
    DWORD n = GetPrivateProfileStringA("S", "K", "", buffer.data(), c.size, "long.ini");
    EXPECT_EQ(n, c.result);
    std::string kept = c.kept ? c.kept : value;
    // Read up to the first zero, since the returned count can be larger than the text that was
    // kept.
    EXPECT_EQ(std::string(buffer.c_str()), kept);
    EXPECT_EQ(buffer.substr(c.size), "\x7F\x7F");
  }
  // A default is cut like a value: one byte has room only for the closing zero.
  char one[1] = {'x'};
  EXPECT_EQ(GetPrivateProfileStringA("S", "Missing", "default", one, 1, "long.ini"), 0u);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", nullptr, 10, "long.ini"), 0u);
}

// The default of -1 tells two outcomes apart: a key that is missing or empty gives the default,
// while text without leading digits gives 0.
TEST(Profile, ReadsIntegersAsDecimalText) {
  writeFile(confFile("int.ini"),
            "[N]\nplain=42\nneg=-7\nplus=+3\nlead=12abc\ntext=abc\nempty=\nblank=  5  \nhuge=99999999999\n");
  struct Case {
    const char* key;
    int expected;
  };
  // Digits are read up to the first other character, so "12abc" gives 12, and a number too large
  // for an int stops at 2147483647.
  const Case cases[] = {{"plain", 42}, {"neg", -7},   {"plus", 3},   {"lead", 12},         {"text", 0},
                        {"empty", -1}, {"blank", 5}, {"missing", -1}, {"huge", 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The function returns UINT; the cast brings negative values such as -7 back.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("N", c.key, -1, "int.ini")), c.expected);
  }
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("N", "plain", -1, "no-such-file.ini")), -1);
}

// Compares the file as a whole, so a lost comment, blank line or \r would fail.
TEST(Profile, WriteKeepsEveryOtherLineAsItWas) {
  struct Case {
    const char* why;
    const char* section;
    const char* key;
    const char* value;
    const char* expected;
  };
  // The last line has no line end on purpose of the third case, where one must be added before a
  // new key can follow.
  const char* before = "; head comment\r\n[A]\r\nx=1\r\n; inside\r\ny = 2\r\n\r\n; about B\r\n[B]\r\nz=3";
  // A changed line keeps the file's spelling of the key but loses the blanks around the equals
  // sign: "y = 2" becomes "y=20". A new key goes before the blank line that closes its section.
  // Deleting a section takes everything up to the next header, including the comment about B. A
  // null expected means that the file must stay as it was.
  const Case cases[] = {
      {"change a value", "a", "Y", "20", "; head comment\r\n[A]\r\nx=1\r\n; inside\r\ny=20\r\n\r\n; about B\r\n[B]\r\nz=3"},
      {"new key behind the last key of its section", "A", "w", "0",
       "; head comment\r\n[A]\r\nx=1\r\n; inside\r\ny = 2\r\nw=0\r\n\r\n; about B\r\n[B]\r\nz=3"},
      {"new key in a last section without line end", "B", "q", "9",
       "; head comment\r\n[A]\r\nx=1\r\n; inside\r\ny = 2\r\n\r\n; about B\r\n[B]\r\nz=3\r\nq=9\r\n"},
      {"new section at the end", "C", "k", "v",
       "; head comment\r\n[A]\r\nx=1\r\n; inside\r\ny = 2\r\n\r\n; about B\r\n[B]\r\nz=3\r\n[C]\r\nk=v\r\n"},
      {"delete a key", "A", "x", nullptr, "; head comment\r\n[A]\r\n; inside\r\ny = 2\r\n\r\n; about B\r\n[B]\r\nz=3"},
      {"delete a section", "a", nullptr, nullptr, "; head comment\r\n[B]\r\nz=3"},
      {"delete a missing key", "A", "none", nullptr, nullptr},
      {"same value again", "B", "Z", "3", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    writeFile(confFile("keep.ini"), before);
    EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, "keep.ini"));
    EXPECT_EQ(readFile(confFile("keep.ini")), c.expected ? c.expected : before);
  }
}

TEST(Profile, DeletedKeysAndSectionsReadAsMissing) {
  writeFile(confFile("del.ini"), kFixture);
  // A null value deletes the key; a null key, as used further down, deletes the whole section.
  EXPECT_TRUE(WritePrivateProfileStringA("general", "DBCOUNTMAX", nullptr, "del.ini"));
  EXPECT_EQ(getString("General", "DbCountMax", "gone", "del.ini"), "gone");
  EXPECT_EQ(getString("General", "Quoted", "", "del.ini"), "  kept blanks  ");
  EXPECT_TRUE(WritePrivateProfileStringA("System Generation", nullptr, nullptr, "del.ini"));
  EXPECT_EQ(getString("System Generation", "AutoSave", "gone", "del.ini"), "gone");
  // Deleting from a file that does not exist still counts as success.
  EXPECT_TRUE(WritePrivateProfileStringA("Nowhere", nullptr, nullptr, "absent.ini"));
  EXPECT_FALSE(fs::exists(confFile("absent.ini")));  // deleting nothing makes no file
}

// Each refused text would read back as something else: a line break could start a new section, an
// equals sign would end the key early and a bracket would end the section name.
TEST(Profile, RefusesWritesThatWouldBreakTheFile) {
  writeFile(confFile("safe.ini"), kFixture);
  struct Case {
    const char* why;
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"line break in a value", "General", "K", "one\r\n[Injected]\r\nx=1"},
      {"line break in a key", "General", "K\nx", "1"},
      {"= in a key", "General", "K=x", "1"},
      {"] in a section", "Gen]eral", "K", "1"},
      {"empty section", "", "K", "1"},
      {"null section", nullptr, "K", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, "safe.ini"));
    // A refusal must come before anything is written, so the file keeps each byte.
    EXPECT_EQ(readFile(confFile("safe.ini")), kFixture);
  }
}

TEST(Profile, WriteNeverReplacesAFileItCannotRead) {
  // A folder under the file's name exists but cannot be read as a file, which a write must not
  // mistake for a missing file.
  fs::create_directories(confFile("folder.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "v", "folder.ini"));
  EXPECT_TRUE(fs::is_directory(confFile("folder.ini")));
  EXPECT_EQ(getString("S", "K", "dflt", "folder.ini"), "dflt");
  // Looks for names beginning with .rkini, which a failed write must not leave in the
  // configuration folder.
  for (const auto& entry : fs::directory_iterator(rktest::privateRoot() / "conf")) {
    EXPECT_EQ(entry.path().filename().string().rfind(".rkini", 0), std::string::npos);  // no temporary left
  }
}

TEST(Profile, NameWithAFolderIsTakenAsItStands) {
  fs::path dir = rktest::makeTempDir("profile-folder");
  std::string slashPath = (dir / "own.ini").string();
  std::string backslashPath = slashPath;
  // The same path spelled with backslashes is used for the write and the one with slashes for the
  // read, so both must lead to one file.
  for (char& ch : backslashPath) {
    if (ch == '/') ch = '\\';
  }
  EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "v", backslashPath.c_str()));
  EXPECT_TRUE(fs::exists(dir / "own.ini"));
  EXPECT_FALSE(fs::exists(confFile("own.ini")));
  EXPECT_EQ(getString("S", "K", "", slashPath.c_str()), "v");
  std::string upper = (dir / "OWN.INI").string();  // the file system's case does not matter
  EXPECT_EQ(getString("s", "k", "", upper.c_str()), "v");
}

// The program folder is only read: a configuration folder that is the
// program folder keeps its file, the change goes to a copy in the settings
// home, and reads of the name find the copy from then on.
TEST(Profile, AWriteToAFileOfTheProgramFolderGoesToTheSettingsHome) {
  // A copy left there from before would be found in place of the file in the configuration folder,
  // so it is removed first.
  fs::path home = rktest::privateRoot() / "settings" / "shipped.ini";
  fs::remove(home);
  writeFile(confFile("shipped.ini"), "[S]\nA=1\n");
  // The time is compared as well as the content, because rewriting the same bytes would leave the
  // content equal.
  auto written = fs::last_write_time(confFile("shipped.ini"));
  // Makes the configuration folder count as the program folder for the write.
  rkSetProgramFolder((rktest::privateRoot() / "conf").c_str());
  EXPECT_EQ(getString("S", "A", "", "shipped.ini"), "1");
  EXPECT_TRUE(WritePrivateProfileStringA("S", "B", "2", "shipped.ini"));
  // Set back at once, so the reads below run under the usual folder and must still find the copy.
  rkSetProgramFolder(RK_BIN_DIR);
  EXPECT_EQ(readFile(confFile("shipped.ini")), "[S]\nA=1\n");
  EXPECT_EQ(fs::last_write_time(confFile("shipped.ini")), written);
  // The copy starts from the whole original, so it holds A as well as the new B.
  EXPECT_EQ(readFile(home), "[S]\nA=1\nB=2\n");
  EXPECT_EQ(getString("S", "B", "", "shipped.ini"), "2") << "the copy is read from then on";
  EXPECT_EQ(getString("S", "A", "", "shipped.ini"), "1");
  // Takes the copy away again, since it would go on hiding the file of that name in the
  // configuration folder.
  fs::remove(home);
}

}  // namespace
