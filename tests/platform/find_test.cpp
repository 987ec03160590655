// Directory searches: DOS wildcards ("*.piw", "*.*", "?", no match), names in
// code page 932, the DOS attribute filter, DOS date and time fields, and a
// search that runs out releasing its state.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../platform/base/find.h"
#include "../../platform/base/handles.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;

namespace {

// Paths handed to the functions under test go through here and then get a DOS-style part such as
// "\\*.piw" appended. Host-side calls (std::ofstream, utimensat) keep using the fs::path itself.
std::string engine(const fs::path& p) { return rk::enginePath(p.string()); }

// a.piw, ab.piw, B.PIW, c.txt, README, .hidden.piw, 表.piw and the folder sub.
fs::path makeFixture(const std::string& name) {
  fs::path dir = rktest::makeTempDir(name);
  // Each file's content is its own name, so the tests can predict its size. The temporary stream
  // is destroyed at the end of its statement, which flushes and closes the file before a search
  // looks at it.
  for (const char* f : {"a.piw", "ab.piw", "B.PIW", "c.txt", "README", ".hidden.piw", "表.piw"}) {
    std::ofstream(dir / f) << f;
  }
  fs::create_directories(dir / "sub");
  return dir;
}

// Returns the names in the order the search delivers them. The callers compare whole vectors, so
// that order is part of what is tested: case is ignored and the code page 932 name comes last.
std::vector<std::string> findAll(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern.c_str(), &data);
  // A search that cannot start gives an empty list and has no handle to close. No match and a
  // missing folder therefore look alike to the caller.
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
  } while (FindNextFileA(h, &data));
  // The last error has to be read before FindClose, since a later call may replace it. It shows
  // that the loop ended because the names ran out and not because of some other failure.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_EQ(FindClose(h), TRUE);
  return names;
}

// Here zero means success, the reverse of FindNextFileA. The loop makes no _dos_findclose call: it
// runs until _dos_findnext fails, and that is the point where the search state is released.
std::vector<std::string> dosFindAll(const std::string& pattern, unsigned attributes) {
  std::vector<std::string> names;
  find_t record;
  for (unsigned r = _dos_findfirst(pattern.c_str(), attributes, &record); r == 0; r = _dos_findnext(&record)) {
    names.push_back(record.name);
  }
  return names;
}

// Searches report names in code page 932, so the expected name is converted too instead of using
// the source literal's bytes.
const std::string kHyouPiw = std::string(rkSjis("表")) + ".piw";

}  // namespace

TEST(FindFirstFile, MatchesDosWildcards) {
  fs::path dir = makeFixture("find_patterns");
  std::string root = engine(dir);
  using Names = std::vector<std::string>;
  struct Case {
    const char* why;
    std::string pattern;
    Names expected;
  };
  // "?.piw" leaves out ab.piw, which has two characters before the point, but takes the
  // double-byte name, whose one character fills two bytes. The hidden file is listed although
  // nothing asks for it, unlike in the _dos_findfirst tests. No list holds "." or "..".
  const Case cases[] = {
      {"extension, any case", root + "\\*.piw", {".hidden.piw", "a.piw", "ab.piw", "B.PIW", kHyouPiw}},
      {"*.* matches names without a point", root + "\\*.*",
       {".hidden.piw", "a.piw", "ab.piw", "B.PIW", "c.txt", "README", "sub", kHyouPiw}},
      {"star alone", root + "/*", {".hidden.piw", "a.piw", "ab.piw", "B.PIW", "c.txt", "README", "sub", kHyouPiw}},
      {"question mark is one character", root + "\\?.piw", {"a.piw", "B.PIW", kHyouPiw}},
      {"prefix", root + "\\A*", {"a.piw", "ab.piw"}},
      {"exact name in another case", root + "\\readme", {"README"}},
      {"no match", root + "\\*.none", {}},
      {"missing folder", root + "\\none\\*.piw", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(findAll(c.pattern), c.expected);
  }
  // The table cannot tell the two kinds of failure apart, because both give an empty list. The
  // last error can: the first folder exists without a match, the second folder does not exist.
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA((root + "\\*.none").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileA((root + "\\none\\*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(FindFirstFile, ReportsSizeAttributesAndReleasesItsHandle) {
  fs::path dir = makeFixture("find_data");
  // Handles are counted relative to this value, so ones already open elsewhere do not disturb the
  // final check.
  size_t baseline = rk::handleLiveCount();
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((engine(dir) + "\\sub").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(FindClose(h), TRUE);
  h = FindFirstFileA((engine(dir) + "\\" + kHyouPiw).c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::string(data.cFileName), kHyouPiw);
  // The content is the unconverted name. In a UTF-8 source that is 7 bytes, while cFileName holds
  // 6, so the size must not be taken from the reported name.
  EXPECT_EQ(data.nFileSizeLow, std::string("表.piw").size());
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  // FILETIME counts 100-nanosecond steps from 1601 and its high half grows by one about every
  // seven minutes, so a real file date cannot leave it at zero.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_EQ(FindClose(h), TRUE);
  // Closing the same handle again must fail and must not lower the live count a second time.
  EXPECT_EQ(FindClose(h), FALSE);
  EXPECT_EQ(rk::handleLiveCount(), baseline);
}

TEST(Wildcards, MatchCharactersNotBytes) {
  const std::string a = rkSjis("ア");   // 0x83 0x41: its trail byte is an "A"
  const std::string sa = rkSjis("ァ");  // 0x83 0x40
  struct Case {
    const char* why;
    std::string pattern, name;
    bool matches;
  };
  // The pattern "\x83" + "a" is joined from two pieces because "\x83a" would be read as one hex
  // escape. Its second byte, 0x61, would match the trail byte 0x41 if case were folded byte by
  // byte. In the last row six "a"s can be placed among 200 in about 82 billion ways, so a matcher
  // that tried them all would not finish in useful time.
  const Case cases[] = {
      {"*.* without a point", "*.*", "README", true},
      {"closing .* may match nothing", "plan.*", "plan", true},
      {"extension in another case", "*.piw", "A.PIW", true},
      {"question mark needs a character", "a?c", "ac", false},
      {"question mark takes a double-byte character", "?", a, true},
      {"question mark takes one character only", "?", "ab", false},
      {"trail bytes have no case", std::string("\x83") + "a", a, false},
      {"double-byte characters compare whole", a, sa, false},
      {"stars backtrack", "*a*b*c", "xaxbxbxc", true},
      {"many stars, no match", "*a*a*a*a*a*a*b", std::string(200, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(rk::wildcardMatch(c.pattern, c.name), c.matches);
  }
}

TEST(DosFind, FiltersByDosAttributes) {
  fs::path dir = makeFixture("dos_filter");
  ASSERT_EQ(SetFileAttributesA((engine(dir) + "\\c.txt").c_str(), FILE_ATTRIBUTE_READONLY), TRUE);
  std::string pattern = engine(dir) + "\\*.*";
  using Names = std::vector<std::string>;
  struct Case {
    const char* why;
    unsigned attributes;
    Names expected;
  };
  // The attribute argument adds kinds of entry to the plain files and does not select only that
  // kind. The read-only c.txt is therefore in every list, while the folder and the hidden file
  // each appear only when their own bit is given.
  const Case cases[] = {
      {"plain files, read-only included", _A_NORMAL, {"a.piw", "ab.piw", "B.PIW", "c.txt", "README", kHyouPiw}},
      {"read-only asked: the same", _A_RDONLY, {"a.piw", "ab.piw", "B.PIW", "c.txt", "README", kHyouPiw}},
      {"folders asked", _A_SUBDIR, {"a.piw", "ab.piw", "B.PIW", "c.txt", "README", "sub", kHyouPiw}},
      {"hidden asked", _A_HIDDEN, {".hidden.piw", "a.piw", "ab.piw", "B.PIW", "c.txt", "README", kHyouPiw}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(dosFindAll(pattern, c.attributes), c.expected);
  }
  find_t record;
  ASSERT_EQ(_dos_findfirst((engine(dir) + "\\c.txt").c_str(), 0, &record), 0u);
  EXPECT_EQ(record.attrib, _A_RDONLY | _A_ARCH);
  // The attribute filter holds for an exact name as well: the folder exists but was not asked for.
  EXPECT_NE(_dos_findfirst((engine(dir) + "\\sub").c_str(), 0, &record), 0u);
  EXPECT_NE(_dos_findfirst((engine(dir) + "\\*.none").c_str(), 0, &record), 0u);
}

TEST(DosFind, RecordsDosDateTimeAndSize) {
  fs::path dir = rktest::makeTempDir("dos_time");
  fs::path file = dir / "plan.piw";
  std::ofstream(file) << std::string(1234, 'x');
  struct tm t = {};
  // tm_year counts from 1900 and tm_mon from 0, so month 5 is June and shows up as 6 in the DOS
  // date below.
  t.tm_year = 2021 - 1900;
  t.tm_mon = 5;
  t.tm_mday = 15;
  t.tm_hour = 13;
  t.tm_min = 45;
  t.tm_sec = 37;
  // A negative value lets mktime work out whether summer time applies; a fixed one could shift the
  // local hour that is checked below.
  t.tm_isdst = -1;
  // The first entry is the access time, the second the modification time. They are set after the
  // file is written and closed, as writing would change the modification time again.
  struct timespec times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  find_t record;
  ASSERT_EQ(_dos_findfirst((engine(dir) + "\\*.PIW").c_str(), 0, &record), 0u);
  EXPECT_STREQ(record.name, "plan.piw");
  EXPECT_EQ(record.size, 1234u);
  // Years count from 1980: 2021 gives 41, so the packed date is 20992 + 192 + 15 = 21199.
  EXPECT_EQ(record.wr_date, (41 << 9) | (6 << 5) | 15);
  // 37 seconds halve to 18, dropping the odd second: 26624 + 1440 + 18 = 28082.
  EXPECT_EQ(record.wr_time, (13 << 11) | (45 << 5) | 18);  // two-second steps
  EXPECT_EQ(record.attrib, _A_ARCH);
}

TEST(DosFind, ReleasesItsStateWhenItRunsOutOrIsClosed) {
  fs::path dir = makeFixture("dos_release");
  std::string pattern = engine(dir) + "\\*.piw";
  size_t baseline = rk::handleLiveCount();
  find_t record;
  // Four visible names match, so the search has to keep one live handle between calls.
  ASSERT_EQ(_dos_findfirst(pattern.c_str(), 0, &record), 0u);
  EXPECT_EQ(rk::handleLiveCount(), baseline + 1);
  while (_dos_findnext(&record) == 0) {
  }
  EXPECT_EQ(rk::handleLiveCount(), baseline);  // ran out: released without a close
  // With the state gone, asking for more must fail cleanly, yet a close on the same record still
  // reports success.
  EXPECT_NE(_dos_findnext(&record), 0u);
  EXPECT_EQ(_dos_findclose(&record), 0u);

  ASSERT_EQ(_dos_findfirst(pattern.c_str(), 0, &record), 0u);
  ASSERT_EQ(_dos_findnext(&record), 0u);
  EXPECT_EQ(_dos_findclose(&record), 0u);  // ended early
  EXPECT_EQ(rk::handleLiveCount(), baseline);
  EXPECT_NE(_dos_findnext(&record), 0u);

  ASSERT_EQ(_dos_findfirst((engine(dir) + "\\README").c_str(), 0, &record), 0u);
  EXPECT_EQ(rk::handleLiveCount(), baseline);  // one match keeps nothing
  EXPECT_NE(_dos_findnext(&record), 0u);
  EXPECT_TRUE(rk::handleTableCheck());
}

TEST(DosFind, GetsAttributesOfAPath) {
  fs::path dir = makeFixture("dos_attr");
  // The starting value equals none of the expected results, so a call that succeeds without
  // writing to it would be noticed.
  unsigned attributes = 0xFF;
  EXPECT_EQ(_dos_getfileattr((engine(dir) + "\\A.PIW").c_str(), &attributes), 0u);
  EXPECT_EQ(attributes, static_cast<unsigned>(_A_ARCH));
  EXPECT_EQ(_dos_getfileattr((engine(dir) + "\\sub\\").c_str(), &attributes), 0u);
  EXPECT_EQ(attributes, static_cast<unsigned>(_A_SUBDIR));
  EXPECT_EQ(_dos_getfileattr((engine(dir) + "\\.hidden.piw").c_str(), &attributes), 0u);
  EXPECT_EQ(attributes, static_cast<unsigned>(_A_ARCH | _A_HIDDEN));
  // The return value is itself the error code, so there is no need to ask GetLastError.
  EXPECT_EQ(_dos_getfileattr((engine(dir) + "\\none").c_str(), &attributes), static_cast<unsigned>(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(_dos_getfileattr((engine(dir) + "\\none\\x").c_str(), &attributes), 0u);
  EXPECT_NE(_dos_getfileattr(nullptr, &attributes), 0u);
  EXPECT_NE(_dos_getfileattr((engine(dir) + "\\a.piw").c_str(), nullptr), 0u);
}
