// Values far longer than the work file keeps, around the bound up to which
// the reader keeps a line: the work file gets the same 260-byte head, cut
// on a code page 932 character boundary, whether the source is read whole
// or through a window of any size, in ASCII or binary form, and the groups
// after the value come through unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RkDxfEngine.h"
#include "dxf_test_groups.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;
using namespace rktest::dxf;

namespace {

constexpr size_t kBound = 256 * 260;  // the bytes of a line the reader keeps
constexpr size_t kWritten = 260;      // the bytes of a value the work file keeps

class ReadWindow {
 public:
  explicit ReadWindow(size_t bytes) : previous_(rk::dxf::setReadWindow(bytes)) {}
  ~ReadWindow() { rk::dxf::setReadWindow(previous_); }
  ReadWindow(const ReadWindow&) = delete;
  ReadWindow& operator=(const ReadWindow&) = delete;

 private:
  size_t previous_;
};

std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string drawing(const char* acadver, const std::string& value) {
  return lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", acadver, "0", "ENDSEC", "0", "SECTION", "2",
                "ENTITIES", "0", "TEXT", "8", "T", "10", "1", "20", "2", "40", "2.5", "1", value, "0", "LINE", "8",
                "L", "10", "0", "20", "0", "11", "5", "21", "6", "0", "ENDSEC", "0", "EOF"});
}

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

TEST(LongValue, TheWorkFileKeepsTheSameHeadOfAValueOfAnyLength) {
  fs::path dir = rktest::makeTempDir("long_value");
  fs::path source = dir / "long.dxf", dest = dir / "out.dxf";
  std::string kana = "\x82\xA0";  // code page 932 "あ"
  struct Row {
    const char* what;
    std::string bytes;
    std::string kept;  // the work file's value
  } rows[] = {
      {"one byte characters, CR LF lines", withCrLf(drawing("AC1009", std::string(4 * kBound, 'x'))),
       std::string(kWritten, 'x')},
      {"a byte short of the bound", drawing("AC1009", std::string(kBound - 1, 'x')), std::string(kWritten, 'x')},
      {"the bound", withCrLf(drawing("AC1009", std::string(kBound, 'x'))), std::string(kWritten, 'x')},
      {"a byte past the bound", drawing("AC1009", std::string(kBound + 1, 'x')), std::string(kWritten, 'x')},
      {"code page 932: a double-byte character across the cut", drawing("AC1009", "a" + repeat(kana, kBound)),
       "a" + repeat(kana, (kWritten - 1) / 2)},
      {"code page 932: double-byte characters up to the cut", drawing("AC1009", repeat(kana, kBound)),
       repeat(kana, kWritten / 2)},
      {"UTF-8", drawing("AC1021", "ab" + repeat("\xE3\x81\x82", kBound)), "ab" + repeat(kana, (kWritten - 2) / 2)},
      {"binary", binaryText(parseAscii(drawing("AC1009", std::string(3 * kBound + 5, 'y'))), 2),
       std::string(kWritten, 'y')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string whole, error;
    ASSERT_TRUE(rk::dxf::convertToWork(row.bytes, whole, error)) << error;
    EXPECT_EQ(rk::dxf::checkWorkFile(whole), "");
    std::vector<Record> entities = records(section(parseAscii(whole), "ENTITIES"));
    ASSERT_EQ(recordNames(entities), (std::vector<std::string>{"TEXT", "LINE"}));
    EXPECT_TRUE(entities[0].value(1) == row.kept) << entities[0].value(1).size() << " bytes kept";
    EXPECT_EQ(entities[1].value(21), "6");
    writeFile(source, row.bytes);
    for (size_t window : {size_t{7}, size_t{4096}, size_t{0}}) {
      SCOPED_TRACE("window " + std::to_string(window));
      ReadWindow small(window);
      fs::remove(dest);
      ASSERT_EQ(dxfEngineRead(nullptr, source.c_str(), nullptr), kDxfEngineOk);
      ASSERT_EQ(dxfEngineWrite(dest.c_str(), 0, 1), kDxfEngineOk);
      EXPECT_TRUE(readFile(dest) == whole);
    }
  }
  dxfEngineReset();
}
