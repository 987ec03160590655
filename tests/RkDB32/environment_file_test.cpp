// The environment file: a written file reads back into another drawing as
// the same file, the paper scale is translated through the ribbon's list
// (presets, the drawing's own entry, an empty list), required keys stop the
// read and the later sections answer for themselves; and a new drawing
// holds the start values, then the defaults file, then the environment file.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "RkSys32.h"
#include "RkWin.h"
#include "db_test_util.h"
#include "rk_test_support.h"

namespace {

using dbtest::DbTest;

// One degree in radians. The environment holds its angles in radians while the file has them in
// degrees, so 15 * kDeg is written as 15.000000.
constexpr double kDeg = 0.017453292519943295;

// Read in binary so that line ends are compared too. A file that cannot be opened gives an empty
// string, so callers first assert that it was written.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A missing key gives "(none)", which tells it apart from a key with an empty value. Values are
// cut to 79 characters.
std::string valueOf(const std::string& path, const char* section, const char* key) {
  char value[80];
  GetPrivateProfileStringA(section, key, "(none)", value, sizeof value, path.c_str());
  return value;
}

// Neighbouring values mostly differ, as in the pen colours 8 down to 1, so that swapped or shifted
// fields show up after a read. 65535 is the largest value a 16-bit display width can hold.
void giveDistinctEnvironment(DbEnvironment& e) {
  e.dimensionMode = {3, 0, 0, 1};
  e.unit = {2, 1};
  e.display = {0, 1, 1, 1, 1, 1, 0, 0};
  e.textBoxMode = 4;
  e.textRatio[0] = 80, e.textRatio[1] = 40, e.textRatio[2] = 7;
  e.index[0] = 10 * kDeg, e.index[1] = 15 * kDeg;
  e.cursor = {25, 3};
  e.clineType = 9;
  e.pScale = EnvPScale{6, "1/30", 30};
  e.arcDivide = {1, 2.5 * kDeg};
  e.penNum = {1, {8, 7, 6, 5, 4, 3, 2, 1}};
  e.grid = EnvGrid{1, 1, 2.5, 3.5, 300, 400, 60 * kDeg, 4.5, 500};
  e.paning[0] = 0.5, e.paning[1] = 2.5;
  e.paramExec = 1;
  e.penWidth = {1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}};
  e.penDispWidth = {1, {1, 2, 3, 4, 5, 6, 7, 65535}};
  e.annotate = {1, 2.5};
  e.systemProp = 1;
  e.antDosCv = 1;
}

class EnvironmentFile : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The scale list is ended first, so that each test starts with an empty one; those that need
    // the list call withBuiltInScales.
    sysKrnlTermRibbonPScale();
    dir = rktest::makeTempDir("environment").string();
    source = tvsDbNewCreate();
    giveDistinctEnvironment(sysDbGetCtrlPtr(source)->environment);
    // The target keeps the start values of a new drawing, while the source has the distinct ones,
    // so a value found in the target after a read must have come from the file.
    target = tvsDbNewCreate();
  }
  void TearDown() override {
    sysKrnlTermRibbonPScale();
    DbTest::TearDown();
  }
  // Writing again under the same name puts the source's current values back, which tests use after
  // changing the source. EXPECT is used because ASSERT cannot return from a function with a
  // result.
  std::string written(const char* name) {
    std::string path = dir + "/" + name;
    EXPECT_EQ(tvsDbWriteEnvFile(source, path.c_str()), 1);
    return path;
  }
  // This is a reference to the target's live settings, which the next read changes; a test that
  // needs the earlier values must copy them.
  const DbEnvironment& read() { return sysDbGetCtrlPtr(target)->environment; }
  void withBuiltInScales() {
    ASSERT_EQ(sysKrnlInitRibbonPScale(), 1);  // no list file in the configuration folder
    PaperScaleList list{};
    ASSERT_EQ(sysKrnlGetRibbonPScaleData(&list), 1);
    // Seven entries are six presets and, at index 6, the drawing's own scale.
    ASSERT_EQ(list.count, 7);
    // The list handed out has to be released by its receiver.
    sysKrnlReadPScaleDataFree(&list);
  }
  std::string dir;
  DrawingId source = 0, target = 0;
};

TEST_F(EnvironmentFile, AWrittenFileReadsBackAsTheSameFile) {
  withBuiltInScales();
  std::string first = written("first.env");
  ASSERT_EQ(tvsDbReadEnvFile(target, first.c_str()), 1);
  std::string second = dir + "/second.env";
  ASSERT_EQ(tvsDbWriteEnvFile(target, second.c_str()), 1);
  EXPECT_EQ(slurp(first), slurp(second));

  // Equal files alone would not show a field that the writer leaves out both times, so single
  // fields are checked as well.
  const DbEnvironment& e = read();
  EXPECT_EQ(e.dimensionMode.sstd, 3);
  EXPECT_EQ(e.unit.length, 2);
  EXPECT_EQ(e.unit.angle, 1);
  EXPECT_EQ(e.textBoxMode, 4);
  EXPECT_DOUBLE_EQ(e.index[0], 10 * kDeg) << "start angle";
  EXPECT_DOUBLE_EQ(e.index[1], 15 * kDeg) << "step angle";
  EXPECT_EQ(e.cursor.type, 25);
  EXPECT_EQ(e.pScale.index, 6) << "the list's last entry: the drawing's own scale";
  EXPECT_STREQ(e.pScale.text, "1/30");
  EXPECT_EQ(e.pScale.factor, 30);
  EXPECT_EQ(e.penNum.colors[7], 1);
  EXPECT_EQ(e.grid.markY, 400);
  EXPECT_DOUBLE_EQ(e.grid.angle, 60 * kDeg);
  EXPECT_EQ(e.grid.slantMark, 500);
  EXPECT_EQ(e.paning[1], 2.5);
  EXPECT_EQ(e.penWidth.widths[7], 0.8);
  EXPECT_EQ(e.penDispWidth.widths[7], 65535);
  EXPECT_EQ(e.annotate.offset, 2.5);
  EXPECT_EQ(e.annotate.flag, 0) << "the flag is not in the file";
  EXPECT_EQ(e.antDosCv, 1);
  EXPECT_EQ(valueOf(first, "DPSCAL", "PSCAL"), "6");
  EXPECT_EQ(valueOf(first, "ANNOT", "FLAG"), "(none)");
  EXPECT_EQ(valueOf(first, "INDEX", "ADANG"), "15.000000");
}

TEST_F(EnvironmentFile, APresetScaleGivesItsTextAndFactorAndTheOwnIndex) {
  withBuiltInScales();
  std::string path = written("preset.env");
  ASSERT_TRUE(WritePrivateProfileStringA("DPSCAL", "PSCAL", "3", path.c_str()));
  // The text in the file contradicts the preset on purpose: the preset must win, giving 1/10 and
  // the factor 10, and the index becomes 6 rather than staying 3.
  ASSERT_TRUE(WritePrivateProfileStringA("DPSCAL", "NPTEXT", "1/1", path.c_str()));
  ASSERT_EQ(tvsDbReadEnvFile(target, path.c_str()), 1);
  EXPECT_STREQ(read().pScale.text, "1/10");
  EXPECT_EQ(read().pScale.factor, 10);
  EXPECT_EQ(read().pScale.index, 6);
}

TEST_F(EnvironmentFile, TheWriterTakesTheListsEntryOrTheDrawingsOwnScale) {
  withBuiltInScales();
  // Index 4 picks the list's 1/50 over the 1/30 the drawing holds. The file still gets 6 as its
  // index, so the scale comes back as the drawing's own.
  sysDbGetCtrlPtr(source)->environment.pScale.index = 4;
  std::string path = written("entry.env");
  EXPECT_EQ(valueOf(path, "DPSCAL", "PSCAL"), "6");
  EXPECT_EQ(valueOf(path, "DPSCAL", "NPTEXT"), "1/50");
  EXPECT_EQ(valueOf(path, "DPSCAL", "NPSCAL"), "50.000000");

  sysDbGetCtrlPtr(source)->environment.pScale.index = 200;  // past the end: the drawing's own
  path = written("past.env");
  EXPECT_EQ(valueOf(path, "DPSCAL", "NPTEXT"), "1/30");
  EXPECT_EQ(valueOf(path, "DPSCAL", "NPSCAL"), "30.000000");
}

TEST_F(EnvironmentFile, AnEmptyScaleListGivesIndexZeroWhichTheSetterTakesBack) {
  std::string path = written("nolist.env");  // no ribbon: the list is empty
  EXPECT_EQ(valueOf(path, "DPSCAL", "NPTEXT"), "1/30");
  ASSERT_EQ(tvsDbReadEnvFile(target, path.c_str()), 1);
  EnvPScale scale{};
  ASSERT_EQ(tvsDbGetEnvPScale(target, &scale), 1);
  EXPECT_EQ(scale.index, 0);
  EXPECT_STREQ(scale.text, "1/30");
  EXPECT_EQ(tvsDbSetEnvPScale(target, &scale), 1) << "a get-then-set keeps working";
}

TEST_F(EnvironmentFile, TheLaterSectionsAnswerForThemselvesWhenAbsent) {
  std::string path = written("short.env");
  for (const char* s : {"PRMEXE", "PENWDT", "PENDWDT", "ANNOT", "SYSPROP", "ANTDOSCV"}) {
    // A null key removes the whole section, not just one value.
    ASSERT_TRUE(WritePrivateProfileStringA(s, nullptr, nullptr, path.c_str()));
  }
  // The target is given the distinct values first, so the defaults checked below must have been
  // set by the read and cannot be left over from the new drawing.
  giveDistinctEnvironment(sysDbGetCtrlPtr(target)->environment);
  ASSERT_EQ(tvsDbReadEnvFile(target, path.c_str()), 1);
  const DbEnvironment& e = read();
  EXPECT_EQ(e.paramExec, 0);
  EXPECT_EQ(e.penWidth.on, 0);
  for (double w : e.penWidth.widths) EXPECT_EQ(w, 0.3);
  for (uint16_t w : e.penDispWidth.widths) EXPECT_EQ(w, 1);
  EXPECT_EQ(e.annotate.offset, 1);
  EXPECT_EQ(e.systemProp, 0);
  EXPECT_EQ(e.antDosCv, 0);
  EXPECT_EQ(e.textRatio[2], 7);

  // With a null value only this key goes. It is optional too: the read succeeds and the value
  // falls from 7 to 0.
  ASSERT_TRUE(WritePrivateProfileStringA("TEXTSCL", "DECUP", nullptr, path.c_str()));
  ASSERT_EQ(tvsDbReadEnvFile(target, path.c_str()), 1);
  EXPECT_EQ(read().textRatio[2], 0);
}

TEST_F(EnvironmentFile, ARequiredKeyMissingStopsTheReadThere) {
  std::string path = written("stop.env");
  // An empty value counts as missing here.
  ASSERT_TRUE(WritePrivateProfileStringA("GRID", "IMRK", "", path.c_str()));
  // A copy is needed, since read() would follow the changes made by the failing read.
  const DbEnvironment start = read();
  EXPECT_EQ(tvsDbReadEnvFile(target, path.c_str()), 0);
  EXPECT_EQ(read().grid.slantInterval, 4.5) << "keys before it are stored";
  EXPECT_EQ(read().grid.slantMark, start.grid.slantMark);
  EXPECT_EQ(read().grid.angle, start.grid.angle) << "the key after it is not";
  EXPECT_EQ(read().paning[0], start.paning[0]) << "nor the later sections";
  EXPECT_EQ(read().pScale.factor, 30) << "the sections before are read";
  // A file that does not exist fails in the same way.
  EXPECT_EQ(tvsDbReadEnvFile(target, (dir + "/none.env").c_str()), 0);
}

TEST_F(EnvironmentFile, APaperScaleTheReaderCannotUseStopsItWithAMessage) {
  struct Case {
    const char* why;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"a preset past the six", "PSCAL", "7"},
      {"a negative preset", "PSCAL", "-1"},
      {"a text of 12 characters", "NPTEXT", "1/1234567890"},
  };
  // Each round writes the file anew and takes a new target, so that one case's bad value and
  // partly read settings cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string path = written("bad.env");
    ASSERT_TRUE(WritePrivateProfileStringA("DPSCAL", c.key, c.value, path.c_str()));
    tvsDbDelete(target);
    target = tvsDbNewCreate();
    const DbEnvironment start = read();
    // Cleared so that the single box expected below belongs to this read; its text must name the
    // section and the key at fault.
    rk::clearShownBoxes();
    EXPECT_EQ(tvsDbReadEnvFile(target, path.c_str()), 0);
    EXPECT_STREQ(read().pScale.text, "1/1");
    EXPECT_EQ(read().pScale.index, 0);
    EXPECT_EQ(read().penNum.on, start.penNum.on) << "nothing after it is read";
    EXPECT_EQ(read().clineType, 9) << "the sections before it are";
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_NE(rk::shownBoxes()[0].text.find(std::string("[DPSCAL] ") + c.key), std::string::npos);
  }
}

TEST_F(EnvironmentFile, ValuesAreStoredWithoutRangeChecks) {
  std::string path = written("raw.env");
  ASSERT_TRUE(WritePrivateProfileStringA("CURSOR", "CURSOR", "12", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("GRID", "MRKX", "70000", path.c_str()));
  ASSERT_EQ(tvsDbReadEnvFile(target, path.c_str()), 1);
  EXPECT_EQ(read().cursor.type, 12);
  // 70000 does not fit the field, so 4464 is what remains.
  EXPECT_EQ(read().grid.markX, 70000 - 65536) << "cut to its 16 bits";
}

// ---------------------------------------------------------------- a new drawing
class NewDrawingSettings : public DbTest {
 protected:
  // These settings outlast a test, and a new drawing in a later one would read the files they
  // name, so both are emptied again.
  void TearDown() override {
    sysKrnlWriteProfileString("System Generation", "DefFileName", "");
    sysKrnlWriteProfileString("System Generation", "EnvFileName", "");
    DbTest::TearDown();
  }
};

TEST_F(NewDrawingSettings, ANewDrawingReadsTheFilesTheSettingsName) {
  std::string dir = rktest::makeTempDir("creation").string();
  std::string def = dir + "/my.def", env = dir + "/my.env";
  DrawingId first = tvsDbNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(first);
  db->defaults.attr.color = 9;
  // Two defaults and two environment values are changed, so that each file leaves its own trace in
  // the next drawing.
  db->defaults.text.height = 12.5;
  db->environment.grid.intervalX = 7.5;
  db->environment.pScale = EnvPScale{6, "1/25", 25};
  ASSERT_EQ(tvsDbWriteDefFile(first, def.c_str()), 1);
  ASSERT_EQ(tvsDbWriteEnvFile(first, env.c_str()), 1);
  ASSERT_TRUE(sysKrnlWriteProfileString("System Generation", "DefFileName", def.c_str()));
  ASSERT_TRUE(sysKrnlWriteProfileString("System Generation", "EnvFileName", env.c_str()));
  // The drawing is deleted so that number 1 is free again and the next one is created from the
  // files rather than sharing the changed values.
  tvsDbDelete(first);

  DrawingId id = tvsDbNewCreate();  // the first of the list again
  ASSERT_EQ(id, 1);
  const DbCtrl* made = sysDbGetCtrlPtr(id);
  EXPECT_EQ(made->defaults.attr.color, 9);
  EXPECT_EQ(made->defaults.text.height, 12.5);
  EXPECT_EQ(made->defaults.cline.color, 18) << "start values stay where the file agrees";
  EXPECT_EQ(made->environment.grid.intervalX, 7.5);
  EXPECT_STREQ(made->environment.pScale.text, "1/25");
  // This step was not changed above, so it has gone through the file as 45 degrees and must come
  // back as pi / 4.
  EXPECT_DOUBLE_EQ(made->environment.index[1], kRkPi / 4) << "the step of the start values";
  // A second drawing open beside the first reads the files as well.
  EXPECT_EQ(tvsDbNewCreate(), 2);
  EXPECT_EQ(sysDbGetCtrlPtr(2)->defaults.attr.color, 9);
}

}  // namespace
