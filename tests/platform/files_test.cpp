// OpenFile32 and the file calls: the mode table (create truncates, exclusive
// create, existence test, delete), read/write/seek, the deny-write lock
// against a second handle and against another process, read-only files,
// rename over, copies, folders and the handle table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../platform/base/handles.h"
#include "RkPathNames.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;

namespace {

// Goes through the standard library rather than the calls under test. The temporary stream closes
// at the end of the statement, so the content is written out before a test opens the file.
void writeFile(const fs::path& p, const std::string& content) { std::ofstream(p, std::ios::binary) << content; }

// A file that cannot be opened reads as an empty string, so a test for absence needs fs::exists
// instead.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string engine(const fs::path& p) { return rk::enginePath(p.string()); }

// OpenFile32 returns 32 bits while CloseHandle and GetFileSize take a pointer-sized HANDLE. Going
// through intptr_t keeps the sign, so -1 becomes all ones and not 0xFFFFFFFF in a 64-bit pointer.
HANDLE asHandle(int32_t file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

// Closes an OpenFile32 handle at the end of a scope.
class OpenFile {
 public:
  // Only for modes that leave a handle open. An existence test or a delete also returns something
  // other than HFILE_ERROR, and the destructor would then close a value that is no open handle.
  OpenFile(const fs::path& p, uint32_t mode) : file_(OpenFile32(engine(p).c_str(), mode)) {}
  ~OpenFile() {
    if (file_ != HFILE_ERROR) CloseHandle(asHandle(file_));
  }
  // A copy would close the same handle a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int32_t get() const { return file_; }
  bool ok() const { return file_ != HFILE_ERROR; }

 private:
  int32_t file_;
};

// Runs the lock probe in a child process: 0 when its open succeeded.
int probe(uint32_t mode, const fs::path& p) {
  std::string program = std::string(RK_TEST_BIN_DIR) + "/lock_probe";
  char modeText[16];
  // Written in hex without a prefix, so 0x4020 reaches the child as "4020".
  std::snprintf(modeText, sizeof modeText, "%x", mode);
  std::string path = p.string();
  const char* argv[] = {program.c_str(), modeText, path.c_str(), nullptr};
  RkProcess child;
  // A child that cannot be started or waited for gives -1, which is neither the 0 nor the 1 the
  // tests expect, so a broken launch does not pass for a refused open.
  if (!rkProcessStart(argv, &child)) return -1;
  int code = -1;
  if (rkProcessWait(&child, -1, &code) != 1) return -1;
  return code;
}

}  // namespace

TEST(OpenFile32, ModeTable) {
  fs::path dir = rktest::makeTempDir("open_modes");
  fs::path file = dir / "f.piw";
  struct Case {
    const char* why;
    bool exists;
    uint32_t mode;
    bool opens;
    const char* contentAfter;  // null: the file is gone
    DWORD error;               // when it does not open
  };
  // The mode words are sums: 0x1011 is create (0x1000), exclusive (0x10) and write (0x1). Access
  // sits in the lowest digit, sharing in the next, and the actions create, delete (0x200) and
  // existence test (0x4000) above them.
  const Case cases[] = {
      {"read", true, 0x0, true, "data", 0},
      {"read of a missing file", false, 0x0, false, nullptr, ERROR_FILE_NOT_FOUND},
      {"write keeps the content", true, 0x1, true, "data", 0},
      {"write does not create", false, 0x1, false, nullptr, ERROR_FILE_NOT_FOUND},
      {"exclusive write", true, 0x11, true, "data", 0},
      {"deny-write read", true, 0x20, true, "data", 0},
      {"deny-write read-write", true, 0x22, true, "data", 0},
      {"create a new file", false, 0x1001, true, "", 0},
      {"create truncates", true, 0x1001, true, "", 0},
      {"exclusive create of an existing file truncates", true, 0x1011, true, "", 0},
      {"exclusive create read-write", false, 0x1012, true, "", 0},
      {"delete", true, 0x200, true, nullptr, 0},
      {"delete of a missing file", false, 0x200, false, nullptr, ERROR_FILE_NOT_FOUND},
      {"existence test", true, 0x4020, true, "data", 0},
      {"existence test of a missing file", false, 0x4020, false, nullptr, ERROR_FILE_NOT_FOUND},
      {"access value 3", true, 0x3, false, "data", ERROR_INVALID_PARAMETER},
  };
  // Each row has to bring the count back to this value, the refused opens included, so a handle
  // leaked on a failure path shows up in the row that leaked it.
  size_t baseline = rk::handleLiveCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Removes what the row before left behind. A missing file is no error for fs::remove, so this
    // also works after a delete row.
    fs::remove(file);
    if (c.exists) writeFile(file, "data");
    // Clears the code of an earlier row, which could otherwise satisfy the check below.
    SetLastError(0);
    int32_t h = OpenFile32(engine(file).c_str(), c.mode);
    EXPECT_EQ(h != HFILE_ERROR, c.opens);
    if (!c.opens) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    // An existence test and a delete succeed without leaving a handle open. For 0x4020 the live
    // count must be back at the baseline although nothing is closed here.
    bool keepsHandle = c.opens && !(c.mode & (OF_EXIST | OF_DELETE));
    if (keepsHandle) {
      EXPECT_EQ(CloseHandle(asHandle(h)), TRUE);
    }
    EXPECT_EQ(rk::handleLiveCount(), baseline);
    if (c.contentAfter) {
      EXPECT_EQ(readFile(file), c.contentAfter);
    } else {
      EXPECT_FALSE(fs::exists(file));
    }
  }
  EXPECT_TRUE(rk::handleTableCheck());
}

TEST(OpenFile32, ReadsWritesAndSeeks) {
  fs::path file = rktest::makeTempDir("open_rw") / "rw.bin";
  OpenFile f(file, 0x1012);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(_lwrite32(f.get(), "hello world", 11), 11u);
  EXPECT_EQ(_llseek32(f.get(), 0, 0), 0);
  char buf[16] = {};
  EXPECT_EQ(_lread32(f.get(), buf, 5), 5u);
  EXPECT_STREQ(buf, "hello");
  // Origin 1 counts from the current position: 5 after the read, plus 1, is 6, which skips the
  // space. Origin 0 counts from the start and 2 from the end; 3 is no origin and is refused below.
  EXPECT_EQ(_llseek32(f.get(), 1, 1), 6);
  // Asks for 16 with 5 left: a short count is a success, and the next read gives 0.
  EXPECT_EQ(_lread32(f.get(), buf, 16), 5u);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(_lread32(f.get(), buf, 16), 0u);  // end of file
  EXPECT_EQ(_llseek32(f.get(), -5, 2), 6);
  EXPECT_EQ(_llseek32(f.get(), -7, 1), -1);  // before the start: refused
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(_llseek32(f.get(), 0, 1), 6);  // position unchanged
  EXPECT_EQ(_llseek32(f.get(), 0, 3), -1);
  EXPECT_EQ(_llseek32(f.get(), 0, 2), 11);
  // The seek to the end left the position at 11, so this byte extends the file to 12.
  EXPECT_EQ(_lwrite32(f.get(), "!", 1), 1u);
  EXPECT_EQ(GetFileSize(asHandle(f.get()), nullptr), 12u);
  // A write of no bytes reports 0, not the error value -1.
  EXPECT_EQ(_lwrite32(f.get(), buf, 0), 0u);
}

// Work files may pass 2 GB: the 64-bit seek reaches and reports positions
// beyond what the 32-bit one can, which refuses them and stays put.
TEST(OpenFile32, SeeksPastTwoGigabytesWithTheWideSeek) {
  fs::path file = rktest::makeTempDir("open_wide") / "wide.bin";
  OpenFile f(file, 0x1012);  // create, read and write
  ASSERT_TRUE(f.ok());
  // 3 << 30 is 3,221,225,472, above the 32-bit limit of 2,147,483,647. The int64_t operand is
  // needed because the shift would overflow an int.
  const int64_t far = int64_t{3} << 30;  // a sparse file: nothing is stored below it
  ASSERT_EQ(rkSeekFile64(f.get(), far, 0), far);
  ASSERT_EQ(_lwrite32(f.get(), "z", 1), 1u);
  EXPECT_EQ(rkSeekFile64(f.get(), 0, 1), far + 1);
  EXPECT_EQ(rkSeekFile64(f.get(), -1, 2), far);
  EXPECT_EQ(_llseek32(f.get(), 0, 2), -1);  // too far for a 32-bit position
  // The refused 32-bit seek aimed at the end, far + 1. The position must still be far, or the read
  // below would find no byte.
  EXPECT_EQ(rkSeekFile64(f.get(), 0, 1), far);
  char c = 0;
  EXPECT_EQ(_lread32(f.get(), &c, 1), 1u);
  EXPECT_EQ(c, 'z');
  // The read moved the position to far + 1, so this offset leads to -1, one byte before the start.
  EXPECT_EQ(rkSeekFile64(f.get(), -far - 2, 1), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
}

// A reader under a deny-write or exclusive lock reads ahead of what it is
// asked for. Whatever mix of reads and seeks it is given, it hands out the
// bytes and positions a plain reader of the same file hands out.
TEST(OpenFile32, LockedReaderReadsWhatAPlainReaderReads) {
  fs::path file = rktest::makeTempDir("open_window") / "window.bin";
  std::string bytes(200'000, '\0');
  // i * 131 alone repeats every 256 bytes, and a read wrong by 256 would look right. Adding i /
  // 251 makes bytes that far apart differ.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 251);
  writeFile(file, bytes);
  constexpr int kNoSeek = -1;
  struct Step {
    int origin;
    int32_t offset;
    uint32_t count;
  };
  // The steps run in order, each from where the last one left both readers: 10, then 4106, then
  // 100 back to 4006 and a read of 50 up to 4056. The refused seek goes 300,000 back from 200,000
  // and must move neither reader. The last read starts at 100,000, asks for 150,000 and can get
  // only 100,000.
  const Step steps[] = {
      {kNoSeek, 0, 10},      {kNoSeek, 0, 4096},   {1, -100, 50},       // back inside what was read
      {1, 70'000, 8},        {0, 5, 70'000},       {kNoSeek, 0, 3},     // past it; a read larger than it
      {2, -3, 16},           {kNoSeek, 0, 16},     {1, -300'000, 4},    // short at the end; at the end; refused
      {0, 199'990, 4},       {1, -199'000, 65'536}, {0, 0, 65'535},     // across a refill
      {kNoSeek, 0, 2},       {2, 0, 1},            {0, 100'000, 0},
      {kNoSeek, 0, 150'000},
  };
  for (uint32_t mode : {0x20u, 0x10u}) {
    SCOPED_TRACE(mode);
    OpenFile locked(file, mode), plain(file, 0x0);
    ASSERT_TRUE(locked.ok() && plain.ok());
    for (size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(i);
      const Step& s = steps[i];
      if (s.origin != kNoSeek) {
        EXPECT_EQ(_llseek32(locked.get(), s.offset, s.origin), _llseek32(plain.get(), s.offset, s.origin));
      }
      // The fillers differ, so a byte that is counted but not stored shows up as a mismatch.
      std::string a(s.count, 'a'), b(s.count, 'b');
      uint32_t got = _lread32(locked.get(), a.data(), s.count);
      ASSERT_EQ(got, _lread32(plain.get(), b.data(), s.count));
      EXPECT_TRUE(a.compare(0, got, b, 0, got) == 0);
      // A seek by 0 from the current position reports where the caller stands. It must not give
      // away how far the locked reader has read ahead.
      EXPECT_EQ(_llseek32(locked.get(), 0, 1), _llseek32(plain.get(), 0, 1));
    }
  }
  OpenFile locked(file, 0x20);
  char head[4];
  ASSERT_EQ(_lread32(locked.get(), head, 4), 4u);
  EXPECT_EQ(std::string(head, 4), bytes.substr(0, 4));
  // Only 4 bytes were asked for, but the size must still be that of the whole file.
  EXPECT_EQ(GetFileSize(asHandle(locked.get()), nullptr), bytes.size());
}

TEST(OpenFile32, HandlesAllowOnlyTheirAccess) {
  fs::path file = rktest::makeTempDir("open_access") / "a.txt";
  writeFile(file, "abc");
  char buf[4];
  {
    OpenFile reader(file, 0x0);
    ASSERT_TRUE(reader.ok());
    // Failure is -1 as an unsigned value, which keeps it apart from the 0 of a read at the end of
    // the file.
    EXPECT_EQ(_lwrite32(reader.get(), "x", 1), static_cast<uint32_t>(-1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  {
    OpenFile writer(file, 0x1);
    ASSERT_TRUE(writer.ok());
    EXPECT_EQ(_lread32(writer.get(), buf, 1), static_cast<uint32_t>(-1));
  }
  {
    OpenFile exclusiveReader(file, 0x10);  // takes a write lock, still no writing
    ASSERT_TRUE(exclusiveReader.ok());
    EXPECT_EQ(_lwrite32(exclusiveReader.get(), "x", 1), static_cast<uint32_t>(-1));
    EXPECT_EQ(_lread32(exclusiveReader.get(), buf, 3), 3u);
  }
  // The refused writes left no trace, and opening with 0x1 did not truncate.
  EXPECT_EQ(readFile(file), "abc");
}

TEST(OpenFile32, StaleAndBadHandlesAreRefused) {
  fs::path file = rktest::makeTempDir("open_stale") / "a.txt";
  writeFile(file, "abc");
  int32_t h = OpenFile32(engine(file).c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  // Handles are multiples of 4 from 0x100 up, which is why 0x101 and 7 in the list below cannot be
  // live ones.
  EXPECT_GE(h, 0x100);
  EXPECT_EQ(h % 4, 0);
  ASSERT_EQ(CloseHandle(asHandle(h)), TRUE);
  EXPECT_EQ(CloseHandle(asHandle(h)), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A new open does not hand the closed value out again at once.
  int32_t next = OpenFile32(engine(file).c_str(), 0);
  // If the value came straight back, code still holding the closed handle would reach the newly
  // opened file.
  EXPECT_NE(next, h);
  CloseHandle(asHandle(next));
  char buf[4];
  for (int32_t bad : {h, 0, -1, 0x101, 7}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(_lread32(bad, buf, 1), static_cast<uint32_t>(-1));
    EXPECT_EQ(_lwrite32(bad, "x", 1), static_cast<uint32_t>(-1));
    EXPECT_EQ(_llseek32(bad, 0, 0), -1);
  }
  EXPECT_EQ(CloseHandle(nullptr), FALSE);
  // 0xFFFFFFFF could also be the low half of a real size, so the last error is what confirms the
  // failure.
  EXPECT_EQ(GetFileSize(asHandle(h), nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(OpenFile32, LockTableBetweenTwoHandles) {
  fs::path file = rktest::makeTempDir("locks_same_process") / "drawing.piw";
  struct Case {
    const char* why;
    uint32_t holder;
    uint32_t other;
    bool otherOpens;
  };
  // Two rules decide the rows. A deny-write holder shuts out whatever would write, create or
  // delete, and a writer shuts out whatever asks to deny writing. The existence test 0x4020
  // carries the deny-write bit, so it passes beside a 0x20 holder but fails beside a 0x11 one. A
  // plain read (0x0) asks for no lock and gets in beside either.
  const Case cases[] = {
      {"deny-write holder refuses a writer", 0x20, 0x1, false},
      {"deny-write holder refuses an exclusive writer", 0x20, 0x11, false},
      {"deny-write holder refuses a create", 0x20, 0x1001, false},
      {"deny-write holder refuses an exclusive create", 0x20, 0x1011, false},
      {"deny-write holder refuses a deny-write writer", 0x20, 0x22, false},
      {"deny-write holder refuses a delete", 0x20, 0x200, false},
      {"deny-write holders share", 0x20, 0x20, true},
      {"deny-write holder lets a reader in", 0x20, 0x0, true},
      {"deny-write holder passes an existence test", 0x20, 0x4020, true},
      {"writer refuses a deny-write open", 0x1, 0x20, false},
      {"writer fails an existence test", 0x11, 0x4020, false},
      {"writer refuses a second writer", 0x11, 0x1, false},
      {"writer lets a plain reader in", 0x11, 0x0, true},
      {"deny-write writer refuses a deny-write open", 0x22, 0x20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    writeFile(file, "kept");
    // Lives for one turn of the loop, so its lock is gone before the next row rewrites the file
    // and opens it with another mode.
    OpenFile holder(file, c.holder);
    ASSERT_TRUE(holder.ok());
    SetLastError(0);
    // Opened without the OpenFile class, because the delete and existence rows give no handle to
    // close.
    int32_t other = OpenFile32(engine(file).c_str(), c.other);
    EXPECT_EQ(other != HFILE_ERROR, c.otherOpens);
    if (other == HFILE_ERROR) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      EXPECT_EQ(readFile(file), "kept");  // a refused create or delete leaves the file whole
    } else if (!(c.other & (OF_EXIST | OF_DELETE))) {
      CloseHandle(asHandle(other));
    }
  }
}

TEST(OpenFile32, DenyWriteHolderStillReadsAndReleasesOnClose) {
  fs::path file = rktest::makeTempDir("locks_holder") / "drawing.piw";
  writeFile(file, "drawing");
  int32_t holder = OpenFile32(engine(file).c_str(), 0x20);
  ASSERT_NE(holder, HFILE_ERROR);
  // This refused open falls between the holder's open and its read, so it also shows that a failed
  // attempt does not disturb the holder.
  EXPECT_EQ(OpenFile32(engine(file).c_str(), 0x1), HFILE_ERROR);
  char buf[8] = {};
  EXPECT_EQ(_lread32(holder, buf, 7), 7u);
  EXPECT_STREQ(buf, "drawing");
  ASSERT_EQ(CloseHandle(asHandle(holder)), TRUE);
  OpenFile writer(file, 0x1);
  EXPECT_TRUE(writer.ok());
}

TEST(OpenFile32, LocksHoldAgainstAnotherProcess) {
  fs::path file = rktest::makeTempDir("locks_child") / "drawing.piw";
  writeFile(file, "kept");
  {
    OpenFile holder(file, 0x20);
    ASSERT_TRUE(holder.ok());
    // The child is a program of its own and sees none of this process's memory, so a refusal here
    // needs a lock that the system keeps. 1 is a refused open, 0 one that succeeded.
    EXPECT_EQ(probe(0x1, file), 1);
    EXPECT_EQ(probe(0x1001, file), 1);
    EXPECT_EQ(probe(0x200, file), 1);
    EXPECT_EQ(probe(0x20, file), 0);
    EXPECT_EQ(probe(0x4020, file), 0);
    EXPECT_EQ(readFile(file), "kept");
  }
  {
    OpenFile writer(file, 0x11);
    ASSERT_TRUE(writer.ok());
    EXPECT_EQ(probe(0x20, file), 1);
    // The existence test is refused by the writer's lock here, though the file is there; the plain
    // read below still gets in.
    EXPECT_EQ(probe(0x4020, file), 1);
    EXPECT_EQ(probe(0x0, file), 0);
  }
  EXPECT_EQ(probe(0x1, file), 0);  // released with the handle
}

TEST(Files, ReadOnlyFileRefusesWriting) {
  fs::path dir = rktest::makeTempDir("read_only");
  fs::path file = dir / "locked.piw";
  fs::path other = dir / "other.piw";
  writeFile(file, "kept");
  writeFile(other, "other");
  ASSERT_EQ(SetFileAttributesA(engine(file).c_str(), FILE_ATTRIBUTE_READONLY), TRUE);
  EXPECT_NE(GetFileAttributesA(engine(file).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // These modes would write, create or delete. The create modes must be refused before they
  // truncate, which the check for "kept" below confirms.
  for (uint32_t mode : {0x1u, 0x11u, 0x22u, 0x1001u, 0x1011u, 0x200u}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(OpenFile32(engine(file).c_str(), mode), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_EQ(OpenFile32(engine(file).c_str(), 0x4001), HFILE_ERROR);  // not writable now
  EXPECT_NE(OpenFile32(engine(file).c_str(), 0x4020), HFILE_ERROR);  // but there, and readable
  EXPECT_NE(OpenFile32(engine(file).c_str(), 0x4010), HFILE_ERROR);
  // On a POSIX system deleting a file or renaming over it asks for rights to the folder, not to
  // the file. The refusals here and in the next line must therefore come from a look at the
  // read-only attribute.
  EXPECT_EQ(DeleteFileA(engine(file).c_str()), FALSE);
  EXPECT_EQ(MoveFileExA(engine(other).c_str(), engine(file).c_str(), MOVEFILE_REPLACE_EXISTING), FALSE);
  EXPECT_EQ(CopyFileA(engine(other).c_str(), engine(file).c_str(), FALSE), FALSE);
  EXPECT_EQ(readFile(file), "kept");
  {
    OpenFile reader(file, 0x20);
    EXPECT_TRUE(reader.ok());
  }
  {
    // An exclusive open that only reads must not depend on being allowed to write the file.
    OpenFile exclusiveReader(file, 0x10);
    EXPECT_TRUE(exclusiveReader.ok());
  }
  ASSERT_EQ(SetFileAttributesA(engine(file).c_str(), FILE_ATTRIBUTE_NORMAL), TRUE);
  EXPECT_EQ(GetFileAttributesA(engine(file).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  OpenFile writer(file, 0x1);
  EXPECT_TRUE(writer.ok());
}

TEST(Files, MoveRefusesOrReplacesInOneStep) {
  fs::path dir = rktest::makeTempDir("move");
  fs::path from = dir / "new.TMP", to = dir / "plan.piw";
  writeFile(from, "new");
  writeFile(to, "old");
  // MoveFileA refuses an existing destination; replacing takes MoveFileExA with the flag, as
  // below.
  EXPECT_EQ(MoveFileA(engine(from).c_str(), engine(to).c_str()), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(readFile(to), "old");
  {
    OpenFile lock(to, 0x20);  // another drawing holds the destination
    ASSERT_TRUE(lock.ok());
    EXPECT_EQ(MoveFileExA(engine(from).c_str(), engine(to).c_str(), MOVEFILE_REPLACE_EXISTING), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(DeleteFileA(engine(to).c_str()), FALSE);
    EXPECT_EQ(readFile(to), "old");
  }
  // Works only now that the block above has ended and released its lock.
  ASSERT_EQ(MoveFileExA(engine(from).c_str(), engine(to).c_str(), MOVEFILE_REPLACE_EXISTING), TRUE);
  EXPECT_EQ(readFile(to), "new");
  EXPECT_FALSE(fs::exists(from));
  // The move above took the source away, so this is the missing-source case.
  EXPECT_EQ(MoveFileA(engine(from).c_str(), engine(dir / "x").c_str()), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(MoveFileA(engine(to).c_str(), engine(dir / "moved.piw").c_str()), TRUE);
  EXPECT_EQ(readFile(dir / "moved.piw"), "new");
  // Another spelling of the same file is no conflict with itself.
  EXPECT_EQ(MoveFileA(engine(dir / "moved.piw").c_str(), engine(dir / "MOVED.PIW").c_str()), TRUE);
  // Read through the standard library under the lowercase name, so the move to the other spelling
  // must leave the file reachable by this one.
  EXPECT_EQ(readFile(dir / "moved.piw"), "new");
}

TEST(Files, CopyNeverLosesTheSourceOrALockedDestination) {
  fs::path dir = rktest::makeTempDir("copy");
  fs::path from = dir / "a.piw", to = dir / "b.piw";
  writeFile(from, "source");
  // TRUE as the last argument means that an existing destination is refused, so the same call
  // fails further down once b.piw exists.
  ASSERT_EQ(CopyFileA(engine(from).c_str(), engine(to).c_str(), TRUE), TRUE);
  EXPECT_EQ(readFile(to), "source");
  writeFile(to, "dest");
  EXPECT_EQ(CopyFileA(engine(from).c_str(), engine(to).c_str(), TRUE), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(readFile(to), "dest");
  {
    OpenFile lock(to, 0x20);
    EXPECT_EQ(CopyFileA(engine(from).c_str(), engine(to).c_str(), FALSE), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(readFile(to), "dest");
  }
  // A.PIW finds a.piw, since names match without regard to case. A copy that truncated its
  // destination first would empty its own source here.
  EXPECT_EQ(CopyFileA(engine(from).c_str(), engine(dir / "A.PIW").c_str(), FALSE), FALSE);  // itself
  EXPECT_EQ(readFile(from), "source");
  ASSERT_EQ(CopyFileA(engine(from).c_str(), engine(to).c_str(), FALSE), TRUE);
  EXPECT_EQ(readFile(to), "source");
  ASSERT_EQ(SetFileAttributesA(engine(from).c_str(), FILE_ATTRIBUTE_READONLY), TRUE);
  ASSERT_EQ(CopyFileA(engine(from).c_str(), engine(dir / "c.piw").c_str(), TRUE), TRUE);
  // The read-only mark travels with the copy.
  EXPECT_NE(GetFileAttributesA(engine(dir / "c.piw").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(CopyFileA(engine(dir / "missing").c_str(), engine(dir / "d.piw").c_str(), FALSE), FALSE);
  // A missing source must not leave an empty destination behind.
  EXPECT_FALSE(fs::exists(dir / "d.piw"));
}

TEST(Files, FoldersAndAttributes) {
  fs::path dir = rktest::makeTempDir("folders");
  std::string sub = engine(dir) + "\\Sub";
  ASSERT_EQ(CreateDirectoryA(sub.c_str(), nullptr), TRUE);
  EXPECT_EQ(CreateDirectoryA(sub.c_str(), nullptr), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Only the last folder of a path is created. The missing "no" gives ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(CreateDirectoryA((engine(dir) + "\\no\\deeper").c_str(), nullptr), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA(sub.c_str()) & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  writeFile(dir / "Sub" / "f.txt", "x");
  EXPECT_EQ(OpenFile32(sub.c_str(), 0), HFILE_ERROR);  // a folder is no file
  EXPECT_EQ(DeleteFileA(sub.c_str()), FALSE);
  EXPECT_EQ(RemoveDirectoryA(sub.c_str()), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_EQ(RemoveDirectoryA((sub + "\\f.txt").c_str()), FALSE);
  // Compared as a whole, not masked: a plain file has the archive attribute and nothing else. It
  // was written as f.txt, so this also checks the search without regard to case.
  EXPECT_EQ(GetFileAttributesA((sub + "\\F.TXT").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_EQ(DeleteFileA((sub + "\\F.TXT").c_str()), TRUE);
  EXPECT_EQ(DeleteFileA((sub + "\\F.TXT").c_str()), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RemoveDirectoryA(sub.c_str()), TRUE);
  EXPECT_EQ(GetFileAttributesA(sub.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA((sub + "\\x").c_str()), INVALID_FILE_ATTRIBUTES);
  // Sub itself is gone by now, so the error names the path. While Sub was there, a missing file in
  // it gave ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  writeFile(dir / ".hidden", "x");
  // A leading dot in the name is what makes the file hidden.
  EXPECT_NE(GetFileAttributesA((engine(dir) + "/.hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(Files, FifoIsRefusedWithoutBlocking) {
  fs::path fifo = rktest::makeTempDir("fifo") / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  // A blocking open of a pipe waits until someone opens the other end. Nobody does here, so such
  // an open would hang the test rather than fail it.
  EXPECT_EQ(OpenFile32(engine(fifo).c_str(), 0x0), HFILE_ERROR);
  EXPECT_EQ(OpenFile32(engine(fifo).c_str(), 0x1), HFILE_ERROR);
  EXPECT_EQ(OpenFile32(engine(fifo).c_str(), 0x4020), HFILE_ERROR);
}

TEST(Files, JapaneseNamesAreUtf8OnDisk) {
  fs::path dir = rktest::makeTempDir("japanese");
  // In Shift-JIS the second byte of 表 is 0x5C, the same as a backslash, so splitting the name byte
  // by byte at separators would cut it in two. The check below looks for the file under its UTF-8
  // name.
  std::string name = engine(dir) + "\\" + rkSjis("表計算.piw");
  int32_t h = OpenFile32(name.c_str(), 0x1001);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite32(h, "abc", 3), 3u);
  CloseHandle(asHandle(h));
  EXPECT_EQ(readFile(dir / "表計算.piw"), "abc");
}

TEST(Files, FullPathNamesSpellEachFileOneWay) {
  fs::path dir = rktest::makeTempDir("full_names");
  fs::create_directory(dir / "Sub");
  writeFile(dir / "Sub" / "Part.piw", "x");
  // The expected spelling: forward slashes, and upper and lower case as on disk.
  const std::string part = engine(dir) + "/Sub/Part.piw";
  struct Case {
    std::string name, full;
  } cases[] = {
      {engine(dir) + "\\Sub\\Part.piw", part},
      {engine(dir) + "\\sub\\PART.PIW", part},                  // spelled as the folder holds it
      {engine(dir) + "/Sub/none/.././/Part.piw", part},           // dots resolved, the file need not exist
      {engine(dir) + "/Sub/new.piw", engine(dir) + "/Sub/new.piw"},  // no such file yet
      {"rel.piw", rk::enginePath((fs::current_path() / "rel.piw").string())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buf[1024];
    char* last = nullptr;
    DWORD n = GetFullPathNameA(c.name.c_str(), sizeof buf, buf, &last);
    // On success the result is the length without the closing null, so it cuts the string exactly.
    EXPECT_EQ(std::string(buf, n), c.full);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::string(last), c.full.substr(c.full.rfind('/') + 1));
  }
  char small[4] = "zz";
  // For a buffer that is too small the result counts the closing null too, hence the + 1, and the
  // buffer stays as it was. A result larger than the size passed in is how a caller notices.
  EXPECT_EQ(GetFullPathNameA(part.c_str(), sizeof small, small, nullptr), part.size() + 1);  // the size needed
  EXPECT_STREQ(small, "zz");
  // Neither an empty nor a null name can be resolved, and 0 is the failure value.
  EXPECT_EQ(GetFullPathNameA("", sizeof small, small, nullptr), 0u);
  EXPECT_EQ(GetFullPathNameA(nullptr, sizeof small, small, nullptr), 0u);
}

TEST(Files, TempAndCurrentFolders) {
  // The temp folder lies under the tests' private root and ends in a slash, unlike the current
  // folder below.
  std::string expected = rk::enginePath((rktest::privateRoot() / "tmp").string()) + "/";
  char buf[1024];
  DWORD n = GetTempPathA(sizeof buf, buf);
  EXPECT_EQ(n, expected.size());
  EXPECT_EQ(std::string(buf), expected);
  char small[4] = "zz";
  EXPECT_EQ(GetTempPathA(sizeof small, small), expected.size() + 1);  // the size needed
  EXPECT_STREQ(small, "zz");
  n = GetCurrentDirectoryA(sizeof buf, buf);
  EXPECT_EQ(std::string(buf, n), rk::enginePath(fs::current_path().string()));
  // A size of 0 with no buffer asks only for the room needed: the length found above plus the
  // closing null.
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), n + 1);
}
