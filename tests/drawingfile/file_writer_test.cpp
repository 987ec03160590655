// The save's buffered writer: records built in its buffer that end exactly
// at the buffer's end, run past it or are larger than the whole buffer,
// and puts of any size around them reach the file whole and in order; the
// buffer goes out as soon as it is full, and a patch comes back to the end.
#include "../../drawingfile/file_io.h"
#include "native_file_fixture.h"

namespace nftest {
namespace {

constexpr size_t kBuffer = nf::kWriteBufferBytes;

// One step of a writer's life: a record of n bytes built in its buffer, or
// a put of n bytes.
struct Step {
  bool record;
  size_t n;
};

class FileWriterTest : public NativeFileTest {
 protected:
  // Opens `name` for a writer; the handle, closed by the fixture.
  int32_t open(const std::string& name) {
    file_ = OpenFile32(path(name).c_str(), OF_CREATE | OF_WRITE);
    return file_;
  }
  void TearDown() override {
    if (file_ != HFILE_ERROR) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file_)));
    NativeFileTest::TearDown();
  }
  int32_t file_ = HFILE_ERROR;
};

// The next n bytes of a counting pattern, which shows any byte lost,
// doubled or moved.
std::vector<uint8_t> pattern(size_t from, size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((from + i) * 7 + (from + i) / 251);
  return b;
}

bool run(nf::FileWriter& w, const Step& s, std::vector<uint8_t>& expected) {
  std::vector<uint8_t> bytes = pattern(expected.size(), s.n);
  expected.insert(expected.end(), bytes.begin(), bytes.end());
  if (!s.record) return w.put(bytes.data(), static_cast<uint32_t>(bytes.size()));
  nf::Bytes& b = w.pending();
  uint8_t* q = b.reserve(s.n);
  if (s.n) std::memcpy(q, bytes.data(), s.n);
  b.commit(q + s.n);
  return w.appended();
}

TEST_F(FileWriterTest, EveryByteReachesTheFileInOrder) {
  struct Row {
    const char* name;
    std::vector<Step> steps;
  };
  const Row rows[] = {
      {"a record ending exactly at the buffer's end", {{false, 100}, {true, kBuffer - 100}, {true, 55}}},
      {"records filling the buffer exactly twice", {{true, kBuffer / 2}, {true, kBuffer / 2}, {true, kBuffer}}},
      {"a record running past the buffer's end", {{true, kBuffer - 3}, {true, 70000}, {false, 9}, {true, 40}}},
      {"a record larger than the whole buffer", {{false, 17}, {true, 2 * kBuffer + 5}, {true, 3}}},
      {"puts larger than the buffer around records", {{true, 21}, {false, 3 * kBuffer + 1}, {true, 8}, {false, kBuffer}}},
      {"small steps only", {{true, 1}, {false, 0}, {true, 0}, {false, 2}, {true, 3}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(open("writer.bin"), HFILE_ERROR);
    std::vector<uint8_t> expected;
    nf::FileWriter w(file_);
    for (const Step& s : row.steps) {
      ASSERT_TRUE(run(w, s, expected));
      EXPECT_EQ(w.position(), expected.size());
      size_t onDisk = std::filesystem::file_size(path("writer.bin"));
      EXPECT_LT(expected.size() - onDisk, kBuffer) << "a full buffer goes out at once";
    }
    ASSERT_TRUE(w.flush());
    EXPECT_EQ(readAll(path("writer.bin")), expected);
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file_)));
    file_ = HFILE_ERROR;
  }
}

// A patch behind the buffer writes its value there and leaves the writer at
// the end, whatever the buffer held.
TEST_F(FileWriterTest, PatchGoesBackAndReturnsToTheEnd) {
  ASSERT_NE(open("patch.bin"), HFILE_ERROR);
  std::vector<uint8_t> expected;
  nf::FileWriter w(file_);
  ASSERT_TRUE(run(w, {true, kBuffer + 10}, expected));
  ASSERT_TRUE(run(w, {false, 30}, expected));
  ASSERT_TRUE(w.patchU32(kBuffer + 2, 0x04030201u));
  for (uint8_t i = 0; i < 4; ++i) expected[kBuffer + 2 + i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(w.position(), expected.size());
  ASSERT_TRUE(run(w, {true, 12}, expected));
  ASSERT_TRUE(w.flush());
  EXPECT_EQ(readAll(path("patch.bin")), expected);
}

}  // namespace
}  // namespace nftest
