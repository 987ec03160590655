// The engine's settings file, byte for byte: the defaults, and the run
// settings over the version codes, modes and adjustments the callers use;
// RTH_PATH names the settings file's own folder, also when the temporary
// folder came without a closing separator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_engine.h"
#include "rk_test_support.h"
#include "runner.h"

namespace fs = std::filesystem;

namespace {

// An entry is a key line and a value line that starts with one space, both ended by CR LF.
std::string pair(const std::string& key, const std::string& value) { return key + "\r\n " + value + "\r\n"; }

// The run settings the runner must write, key by key.
std::string expectedRunSettings(int version, int adjustment, int mode, const std::string& folder) {
  std::string t = pair("CMD_ALL", "---------------");
  // The version keys differ in order as well as in value on the two sides of 4, and the comparison
  // is byte for byte, so the order here is part of what is checked.
  if (version <= 4)
    t += pair("ORG_VER", "-1") + pair("CNV_VER", "-1") + pair("VER_DOWN", "4");
  else
    t += pair("VER_DOWN", "4") + pair("VER_CNV", "1") + pair("ORG_VER", std::to_string(version)) + pair("CNV_VER", "4");
  t += pair("LTYPE_REPAIR_ID", "1") + pair("DWGCDPG_R14", "ANSI_932") + pair("DWGCDPG_R13J", "dos932") +
       pair("NEWLINE_MODE", "1") + pair("KANJI_MODE", "0");
  if (mode == 0)
    t += pair("FILTER_POLICY", "1") + pair("ADJ_FIX_FULL_D", "1") + pair("ADJ_FIX_HALF_D", "1") +
         pair("ADJ_EACH_FONT", "2") + pair("ACADFONT_DEF", "TXT");
  // This value line has no leading space, so pair() cannot build it.
  t += "RTH_PATH\r\n" + folder + "/RTH/\r\n";
  // Only an adjustment above 0 turns the key on; -1 and 0 both write 0.
  t += pair("ADJUST_TEXTLEN", adjustment > 0 ? "1" : "0") + pair("DECIMAL_NUM", "10");
  if (mode != 0) {
    // Mode -1 writes OEMSPEC -1 and positive modes write 1. Mode 100 still gets no SPACE_COMBINE;
    // 101 is the first tested value that does.
    t += pair("BLKCNV_GENERAL", "2") + pair("OEMSPEC", mode < 0 ? "-1" : "1");
    if (mode > 100) t += pair("SPACE_COMBINE", "1");
  }
  return t;
}

}  // namespace

TEST(RunnerSettings, DefaultsByteForByte) {
  fs::path file = rktest::makeTempDir("settings_defaults") / "dxfcv.chg";
  // The old content is longer than the defaults, so any of it left behind would show at the end of
  // the file.
  rktest::dxf::writeFile(file, std::string(5000, 'x'));  // created anew, not overwritten in place
  ASSERT_EQ(writeDefaultSettings(file.c_str()), 1);
  EXPECT_EQ(rktest::dxf::readFile(file),
            "ORG_VER\r\n -1\r\nCNV_VER\r\n 4\r\nVER_DOWN\r\n 4\r\nVAR_MEASUREMENT\r\n 1\r\nNEWLINE_MODE\r\n 0\r\n"
            "KANJI_MODE\r\n 0\r\nLTYPE_REPAIR_ID\r\n 1\r\nDWGCDPG_R14\r\n ANSI_932\r\nDWGCDPG_R13J\r\n dos932\r\n"
            "DECIMAL_NUM\r\n 6\r\nOEMSPEC\r\n 1\r\n");
  // A folder that does not exist is reported with 0; the writer does not create it.
  EXPECT_EQ(writeDefaultSettings((file.parent_path() / "missing" / "dxfcv.chg").c_str()), 0);
}

TEST(RunnerSettings, RunSettingsByteForByte) {
  fs::path dir = rktest::makeTempDir("settings_run");
  fs::path file = dir / "dxfcv.chg";
  // The values lie on both sides of each switch: versions 4 and 5, modes -1, 0 and 1, modes 100
  // and 101, adjustments 0 and 1.
  for (int version : {2, 4, 5, 6, 7})
    for (int mode : {-1, 0, 1, 100, 101})
      for (int adjustment : {-1, 0, 1}) {
        SCOPED_TRACE(testing::Message() << "version " << version << " mode " << mode << " adjustment " << adjustment);
        // The same file is written for each combination, so a shorter text must fully replace a
        // longer one before it.
        ASSERT_EQ(writeRunSettings(file.c_str(), version, adjustment, mode), 1);
        EXPECT_EQ(rktest::dxf::readFile(file), expectedRunSettings(version, adjustment, mode, dir.string()));
      }
  // One text in full, as the export of a down-converted source would see it.
  ASSERT_EQ(writeRunSettings(file.c_str(), 7, 1, -1), 1);
  // Written out rather than built by expectedRunSettings(), so a mistake in that helper cannot
  // hide here.
  EXPECT_EQ(rktest::dxf::readFile(file),
            "CMD_ALL\r\n ---------------\r\nVER_DOWN\r\n 4\r\nVER_CNV\r\n 1\r\nORG_VER\r\n 7\r\nCNV_VER\r\n 4\r\n"
            "LTYPE_REPAIR_ID\r\n 1\r\nDWGCDPG_R14\r\n ANSI_932\r\nDWGCDPG_R13J\r\n dos932\r\nNEWLINE_MODE\r\n 1\r\n"
            "KANJI_MODE\r\n 0\r\nRTH_PATH\r\n" + dir.string() + "/RTH/\r\nADJUST_TEXTLEN\r\n 1\r\nDECIMAL_NUM\r\n 10\r\n"
            "BLKCNV_GENERAL\r\n 2\r\nOEMSPEC\r\n -1\r\n");
}

TEST(RunnerSettings, TemporaryFolderWithoutClosingSeparator) {
  fake::resetEngine();
  fs::path dir = rktest::makeTempDir("settings_folder");
  fs::path temp = dir / "temp";
  fs::create_directories(temp);
  rktest::dxf::writeFile(dir / "source.dxf", "x");
  RunContext context;
  context.engine = &fake::kTable;
  context.programFolder = dir.string();
  context.timeoutMs = 10000;
  std::string tempText = temp.string();
  // With a closing separator in the path the test would no longer cover its case.
  ASSERT_FALSE(tempText.ends_with("/"));
  ASSERT_EQ(convertWithEngine(context, (dir / "source.dxf").c_str(), (dir / "out.dxf").c_str(), tempText.c_str(), 0,
                              0, 1),
            1);
  // The engine reports version 6 by default, so no reset comes between and call 1 is the read,
  // whose settings are the run settings.
  std::string settingsCall = fake::g_engine.calls.at(1);
  fs::path settings = settingsCall.substr(settingsCall.rfind(' ') + 1);
  EXPECT_EQ(settings.filename(), "dxfcv.chg");
  // Joined without a separator, the run folder would land beside temp under a name starting with
  // "temp", and its parent would be dir.
  EXPECT_EQ(settings.parent_path().parent_path(), temp);
  EXPECT_EQ(fake::g_engine.settingsSeen.at(1), expectedRunSettings(6, 0, 1, settings.parent_path().string()));
}
