// Source files read a chunk at a time: whatever the size of the window the
// engine reads through, lines, values and binary groups that cross its
// edges give the work file the whole bytes give, and a broken source fails
// with the same reason (the same line or offset).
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

class ReadWindow {
 public:
  explicit ReadWindow(size_t bytes) : previous_(rk::dxf::setReadWindow(bytes)) {}
  ~ReadWindow() { rk::dxf::setReadWindow(previous_); }
  ReadWindow(const ReadWindow&) = delete;
  ReadWindow& operator=(const ReadWindow&) = delete;

 private:
  size_t previous_;
};

std::string drawing() {
  std::string entities;
  for (int i = 0; i < 6; ++i)
    entities += lines({"0", "LINE", "8", "L" + std::to_string(i), "10", "  " + std::to_string(i) + ".500  ", "20",
                       "1e3", "11", "-0.25", "21", "+7"});
  entities += lines({"0", "TEXT", "8", "T", "1", "caret ^ and tab\there", "10", "0", "20", "0"});
  entities += lines({"0", "MTEXT", "8", "T", "1", std::string(700, 'm'), "10", "0", "20", "0"});
  return lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC", "0", "SECTION", "2",
                "ENTITIES"}) +
         entities + lines({"0", "ENDSEC", "0", "EOF"});
}

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct Source {
  const char* what;
  std::string bytes;
};

std::vector<Source> sources() {
  std::string plain = drawing();
  std::string broken = plain;
  broken.replace(broken.find("1e3"), 3, "1x3");  // a real that is none, far into the file
  std::string binary = binaryText(parseAscii(plain), 1);
  return {
      {"LF lines", plain},
      {"CR LF lines", withCrLf(plain)},
      {"a UTF-8 mark", "\xEF\xBB\xBF" + plain},
      {"no line end at the end", plain.substr(0, plain.size() - 1)},
      {"a code without its value at the end", plain.substr(0, plain.size() - 4)},  // "EOF\n" gone
      {"binary, one-byte codes", binary},
      {"binary, two-byte codes", binaryText(parseAscii(plain), 2)},
      {"a broken real", broken},
      {"a binary value cut at the end", binary.substr(0, binary.size() - 9)},
  };
}

}  // namespace

TEST(SourceWindow, EdgesOfTheWindowChangeNothing) {
  fs::path dir = rktest::makeTempDir("source_window");
  fs::path source = dir / "source.dxf", dest = dir / "out.dxf", log = dir / "read.log";
  for (const Source& s : sources()) {
    std::string whole, error;
    bool converts = rk::dxf::convertToWork(s.bytes, whole, error);
    writeFile(source, s.bytes);
    for (size_t window : {1, 2, 5, 64, 333}) {
      SCOPED_TRACE(std::string(s.what) + ", window " + std::to_string(window));
      ReadWindow small(window);
      fs::remove(dest);
      int32_t read = dxfEngineRead(log.c_str(), source.c_str(), nullptr);
      if (!converts) {
        EXPECT_EQ(read, kDxfEngineMalformed);
        EXPECT_NE(readFile(log).find(error), std::string::npos) << readFile(log) << " / " << error;
        continue;
      }
      ASSERT_EQ(read, kDxfEngineOk);
      ASSERT_EQ(dxfEngineWrite(dest.c_str(), 0, 1), kDxfEngineOk);
      EXPECT_EQ(readFile(dest), whole);
    }
  }
  dxfEngineReset();
}
