// Paths code page 932 cannot hold: the engine gets an alias it can hold,
// every file call, listing, child argument and environment value maps it
// back to the very file, messages show the real name, and names that read
// alike or are long keep aliases of their own; a path code page 932 holds
// gets no alias.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkWin.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAliasRoot = "/rakfel-alias/";

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isAlias(const std::string& engine) { return engine.rfind(kAliasRoot, 0) == 0; }

std::string nameOf(const std::string& engine) { return engine.substr(engine.rfind('/') + 1); }

}  // namespace

TEST(PathAliases, APathCodePage932HoldsIsConvertedAndGetsNoAlias) {
  fs::path dir = rktest::makeTempDir("aliases_plain");
  std::string native = (dir / "図面.dxf").string();
  std::string engine = rk::enginePath(native);
  EXPECT_FALSE(isAlias(engine));
  EXPECT_EQ(engine, rkSjis(native.c_str()));
  EXPECT_EQ(rk::nativePath(engine), native);
  EXPECT_EQ(rk::enginePath("relative.dxf"), "relative.dxf");
}

TEST(PathAliases, ANameCodePage932CannotHoldReachesTheVeryFile) {
  fs::path dir = rktest::makeTempDir("aliases_cafe");
  fs::path native = dir / "café.dxf";
  std::string engine = rk::enginePath(native.string());
  ASSERT_TRUE(isAlias(engine)) << engine;
  EXPECT_EQ(nameOf(engine), "caf_.dxf");
  EXPECT_EQ(rk::enginePath(native.string()), engine) << "the same alias again";
  EXPECT_EQ(rk::nativePath(engine), native.string());
  EXPECT_EQ(rk::displayPath(engine), native.string());

  int32_t file = OpenFile32(engine.c_str(), OF_CREATE | OF_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite32(file, "drawing", 7), 7u);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  EXPECT_EQ(readText(native), "drawing") << "written under its real name";

  // A file beside it reached through the alias's folder.
  std::string folder = engine.substr(0, engine.rfind('/'));
  std::string beside = folder + "/" + rkSjis("図面.piw");
  file = OpenFile32(beside.c_str(), OF_CREATE | OF_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  EXPECT_TRUE(fs::exists(dir / "図面.piw"));

  // Listed through the alias's folder, the name is the alias's; through
  // the real folder, "?" for what code page 932 lacks.
  WIN32_FIND_DATAA data{};
  HANDLE found = FindFirstFileA((folder + "/*.dxf").c_str(), &data);
  ASSERT_NE(found, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "caf_.dxf");
  FindClose(found);
  found = FindFirstFileA((rk::enginePath(dir.string()) + "/*.dxf").c_str(), &data);
  ASSERT_NE(found, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "caf?.dxf");
  FindClose(found);
}

TEST(PathAliases, ChildrenAndTheEnvironmentGetTheRealPath) {
  fs::path dir = rktest::makeTempDir("aliases_child");
  fs::path native = dir / "café.dxf";
  std::ofstream(native) << "x";
  std::string engine = rk::enginePath(native.string());
  ASSERT_TRUE(isAlias(engine));
  const char* argv[] = {"/bin/sh", "-c", "test -f \"$1\"", "sh", engine.c_str(), nullptr};
  RkProcess child{};
  ASSERT_EQ(rkProcessStart(argv, &child), 1);
  int code = -1;
  ASSERT_EQ(rkProcessWait(&child, -1, &code), 1);
  EXPECT_EQ(code, 0) << "the child found the file by the argument";
  ASSERT_TRUE(SetEnvironmentVariableA("RK_TEST_ALIAS", engine.c_str()));
  EXPECT_STREQ(std::getenv("RK_TEST_ALIAS"), native.c_str());
  SetEnvironmentVariableA("RK_TEST_ALIAS", nullptr);
}

TEST(PathAliases, BytesValidInNeitherEncodingAreShownEscaped) {
  fs::path dir = rktest::makeTempDir("aliases_bytes");
  fs::path native = dir / "bad\xff\xfe.dxf";
  std::ofstream(native) << "x";
  std::string engine = rk::enginePath(native.string());
  ASSERT_TRUE(isAlias(engine));
  EXPECT_EQ(nameOf(engine), "bad__.dxf");
  EXPECT_EQ(rk::nativePath(engine), native.string());
  EXPECT_EQ(rk::displayPath(engine), dir.string() + "/bad\\xff\\xfe.dxf");
  EXPECT_EQ(OpenFile32(engine.c_str(), OF_EXIST) != HFILE_ERROR, true);
  // A name in code page 932 bytes is no UTF-8 either: it gets an alias too.
  fs::path sjis = dir / rkSjis("図面.dxf");
  std::ofstream(sjis) << "y";
  std::string sjisEngine = rk::enginePath(sjis.string());
  EXPECT_TRUE(isAlias(sjisEngine));
  EXPECT_EQ(rk::nativePath(sjisEngine), sjis.string());
}

TEST(PathAliases, NamesThatReadAlikeOrAreLongKeepAliasesOfTheirOwn) {
  fs::path dir = rktest::makeTempDir("aliases_alike");
  std::set<std::string> aliases;
  for (const char* name : {"café.dxf", "cafè.dxf", "cafê.dxf"}) {
    std::string engine = rk::enginePath((dir / name).string());
    EXPECT_EQ(nameOf(engine), "caf_.dxf");
    EXPECT_EQ(rk::nativePath(engine), (dir / name).string());
    aliases.insert(engine);
  }
  EXPECT_EQ(aliases.size(), 3u);
  std::string longName;
  while (longName.size() + 2 <= 251) longName += "é";
  longName += ".dxf";
  std::string engine = rk::enginePath((dir / longName).string());
  EXPECT_LT(engine.size(), 260u) << "fits the engine's paths";
  EXPECT_EQ(engine.substr(engine.size() - 4), ".dxf") << "the extension is kept";
  EXPECT_EQ(rk::nativePath(engine), (dir / longName).string());
}
