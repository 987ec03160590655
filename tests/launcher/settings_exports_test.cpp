// The launcher's five settings exports inside the built Rakfel: a probe
// preloaded into the program finds them by name in the program itself,
// writes through them what the kernel's profile calls read back (the
// kernel still reaching the run-time library's functions of the same
// names), and reads a class of the classes file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RkPlatform.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LauncherSettingsExports, TheProgramExportsThemBesideTheKernelsOwn) {
  fs::path dir = rktest::makeTempDir("settings_exports");
  fs::path conf = dir / "conf";
  fs::create_directories(conf);
  std::ofstream(conf / "classes.ini") << "[.xls]\r\n@=ExcelWorksheet\r\n[.dwg]\r\n";
  fs::path out = dir / "probe.txt";
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string command = "RAKFEL_CONF_DIR=" + quoted(conf.string()) + " RAKFEL_SETTINGS_HOME=" +
                        quoted((dir / "settings").string()) + " RK_SETTINGS_PROBE_OUT=" + quoted(out.string()) +
                        " ASAN_OPTIONS=" + quoted(std::string(asan ? asan : "") + ":verify_asan_link_order=0") +
                        " LD_PRELOAD=" + quoted(RK_SETTINGS_PROBE) + " " +
                        quoted((fs::path(RK_BIN_DIR) / "Rakfel").string()) + " 2>" +
                        quoted((dir / "stderr.txt").string());
  ASSERT_EQ(std::system(command.c_str()), 0) << readText(dir / "stderr.txt");
  EXPECT_EQ(readText(out),
            "RegQueryStringValue in Rakfel\n"
            "RegQueryIntValue in Rakfel\n"
            "RegSetStringValue in Rakfel\n"
            "RegSetIntValue in Rakfel\n"
            "RegQueryOleServerClassName in Rakfel\n"
            "set 1\n"
            "kernel reads 17 [from the launcher]\n"  // the run-time library's count
            "export reads 18 [from the launcher]\n"  // the registry's count, its zero included
            "set int 1\n"
            "kernel int -5, export int -5\n"
            "long section 0\n"
            "class 15 [ExcelWorksheet]\n"
            "class in 14 bytes 0 []\n"
            "class of dwg 0 []\n");
}

}  // namespace
