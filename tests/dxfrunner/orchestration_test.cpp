// The runner's steps on a scripted engine and a stand-in dconv: the order
// and arguments of the engine calls, the log switch, the down-conversion of
// newer versions and the judgement of its result, the messages, the command
// line, and that no run leaves anything but the destination (and the logs).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"
#include "fake_engine.h"
#include "rk_test_support.h"
#include "runner.h"

namespace fs = std::filesystem;

namespace {

// The expected texts are UTF-8; boxes() converts each shown text from Shift-JIS before it is
// compared with them.
constexpr const char* kChildStartFailed = "子プロセスの起動に失敗しました。作業を中止します。";
constexpr const char* kPassword = "このデータはパスワードが設定されていますので処理できません。";
constexpr const char* kWriteError = "書き込みエラーが発生しました。\n作業ディスクの空き容量を確認して下さい。";
constexpr const char* kStopped = "stopEngine() によるプロセス中止";

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted engine and the list of shown boxes are globals, so what an earlier test
    // recorded would otherwise count in this one.
    fake::resetEngine();
    rk::clearShownBoxes();
    dir_ = rktest::makeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(tmp_ = dir_ / "tmp");
    fs::create_directories(prog_ = dir_ / "prog");
    source_ = (dir_ / "source.dxf").string();
    dest_ = (dir_ / "out.dxf").string();
    rktest::dxf::writeFile(source_, "a source");
  }

  // Returns 1 when the destination was written and 0 when a step failed. The fixed 0 before the
  // log switch is the text length adjustment.
  int run(int logSwitch = 0, int mode = 1) {
    RunContext context;
    context.engine = &fake::kTable;
    context.programFolder = prog_.string();
    context.timeoutMs = 10000;
    return convertWithEngine(context, source_.c_str(), dest_.c_str(), tmp_.c_str(), 0, logSwitch, mode);
  }

  // The calls with the run's private folder, the temporary folder and the
  // test folder written as <run>, <tmp> and <dir>.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (std::string call : fake::g_engine.calls) {
      // The order matters because the folders are nested: the run folder lies in tmp_, and tmp_ in
      // dir_. With <dir> replaced first, a settings path would read <dir>/tmp/... and the longer
      // paths would no longer match.
      for (auto [from, to] : {std::pair{runFolder(), std::string("<run>")}, {tmp_.string(), "<tmp>"},
                              {dir_.string(), "<dir>"}}) {
        // An empty text is found at position 0 of every string, so the replacing loop below would
        // never end. The run folder is empty when the first call was recorded with null settings.
        if (from.empty()) continue;
        for (size_t at; (at = call.find(from)) != std::string::npos;) call.replace(at, from.size(), to);
      }
      out.push_back(call);
    }
    return out;
  }

  // The run's private folder, from the settings path of the first analysis.
  std::string runFolder() const {
    if (fake::g_engine.calls.empty()) return {};
    std::string first = fake::g_engine.calls[0];
    // The settings path is the last argument of an analysis, so it starts after the last space;
    // this holds only while the path itself has no space. "analyse null /d/source.dxf
    // /d/tmp/r/dxfcv.chg" gives /d/tmp/r.
    size_t settings = first.rfind(' ');
    return fs::path(first.substr(settings + 1)).parent_path().string();
  }

  // Also checks the caption and style of each box, so a test that compares the texts covers these
  // too.
  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const rk::ShownBox& b : rk::shownBoxes()) {
      EXPECT_EQ(b.caption, "VANTREL");
      EXPECT_EQ(b.style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
      texts.push_back(rk::sjisToUtf8(b.text));
    }
    return texts;
  }

  // What the run left: only logs in the temporary folder, only the stand-in
  // and its records in the program folder.
  void expectNothingLeft() const {
    // The logs are allowed here but not required; whether they were asked for shows in the
    // arguments of the calls.
    for (const auto& e : fs::directory_iterator(tmp_)) {
      std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "analyze.log" || name == "dxfread.log") << name;
    }
    if (!runFolder().empty()) {
      EXPECT_FALSE(fs::exists(runFolder()));
    }
  }

  fs::path dir_, tmp_, prog_;
  std::string source_, dest_;
};

}  // namespace

TEST_F(Runner, CallsTheEngineInOrder) {
  fake::g_engine.versions = {6};
  ASSERT_EQ(run(), 1);
  // Version 6 needs no down-conversion, so there is no reset and no second analysis, and the read
  // takes the source itself.
  EXPECT_EQ(calls(), (std::vector<std::string>{"analyse null <dir>/source.dxf <run>/dxfcv.chg",
                                               "read null <dir>/source.dxf <run>/dxfcv.chg", "write <dir>/out.dxf 0 1"}));
  EXPECT_EQ(fs::path(runFolder()).parent_path(), tmp_);
  // Both calls name the same settings file, but it is rewritten between them: the analysis sees
  // the defaults with 6 decimals, the read sees the run settings with the version the analysis
  // reported.
  ASSERT_EQ(fake::g_engine.settingsSeen.size(), 2u);
  EXPECT_NE(fake::g_engine.settingsSeen[0].find("DECIMAL_NUM\r\n 6\r\nOEMSPEC\r\n 1\r\n"), std::string::npos);
  EXPECT_NE(fake::g_engine.settingsSeen[1].find("ORG_VER\r\n 6\r\n"), std::string::npos);
  // A busy engine leaves the status block untouched, so a done mark left from the previous wait
  // would end the next wait at once. The runner therefore has to clear the block before each wait.
  EXPECT_TRUE(fake::g_engine.blockClearedOnFirstPoll);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(fs::exists(dest_));
  expectNothingLeft();
}

TEST_F(Runner, LogSwitchOneWritesTheLogsIntoTheTemporaryFolder) {
  struct Case {
    int logSwitch;
    std::vector<std::string> calls;
  };
  // Only the value 1 turns the logs on; 2 passes null to both calls, just as 0 does.
  const Case cases[] = {
      {1, {"analyse <tmp>/analyze.log <dir>/source.dxf <run>/dxfcv.chg",
           "read <tmp>/dxfread.log <dir>/source.dxf <run>/dxfcv.chg", "write <dir>/out.dxf 0 1"}},
      {2, {"analyse null <dir>/source.dxf <run>/dxfcv.chg", "read null <dir>/source.dxf <run>/dxfcv.chg",
           "write <dir>/out.dxf 0 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logSwitch);
    // runFolder() reads the first recorded call, so the calls of the previous case must go before
    // the next run gets its own folder.
    fake::resetEngine();
    EXPECT_EQ(run(c.logSwitch), 1);
    EXPECT_EQ(calls(), c.calls);
  }
}

TEST_F(Runner, DownConvertsNewerVersionsThroughDconv) {
  // The first analysis reports 7, which sends the source through dconv; the second, on the work
  // file, reports 6 and lets the run go on.
  fake::g_engine.versions = {7, 6};
  // 1024 bytes is the smallest work file accepted; JudgesTheDownConversion shows 1023 being
  // refused.
  fake::writeDconv(prog_, 0, 1024);
  ASSERT_EQ(run(1), 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"analyse <tmp>/analyze.log <dir>/source.dxf <run>/dxfcv.chg", "reset",
                                               "analyse <tmp>/analyze.log <run>/TEMP$$$.DXF <run>/dxfcv.chg",
                                               "read <tmp>/dxfread.log <run>/TEMP$$$.DXF <run>/dxfcv.chg",
                                               "write <dir>/out.dxf 0 1"}));
  EXPECT_EQ(rktest::dxf::readFile(prog_ / "dconv.args"),
            (prog_ / "dconv").string() + "\n" + source_ + "\n" + runFolder() + "/TEMP$$$.DXF\n");
  // The second analysis saw the defaults again, the read the work file's version.
  ASSERT_EQ(fake::g_engine.settingsSeen.size(), 3u);
  EXPECT_EQ(fake::g_engine.settingsSeen[1], fake::g_engine.settingsSeen[0]);
  EXPECT_NE(fake::g_engine.settingsSeen[2].find("ORG_VER\r\n 6\r\n"), std::string::npos);
  EXPECT_TRUE(boxes().empty());
  expectNothingLeft();
}

TEST_F(Runner, JudgesTheDownConversion) {
  struct Case {
    const char* why;
    int exitCode;
    long size;
    bool present;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"a work file of 1023 bytes", 0, 1023, true, {kWriteError}},
      {"no work file", 0, -1, true, {kWriteError}},
      {"password", 255, 2048, true, {kPassword}},
      {"a source dconv cannot read (it said why)", 1, 2048, true, {}},
      {"a work file dconv cannot write", 3, 2048, true, {kWriteError}},
      {"killed by a signal", 128 + 9, 2048, true, {kWriteError}},
      {"dconv missing", 0, 0, false, {kChildStartFailed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fake::resetEngine();
    rk::clearShownBoxes();
    fake::g_engine.versions = {8};
    // The cases share one program folder, so the script of the case before would still be found
    // when dconv is meant to be missing.
    fs::remove(prog_ / "dconv");
    if (c.present) fake::writeDconv(prog_, c.exitCode, c.size);
    EXPECT_EQ(run(), 0);
    // The reset is made even when the down-conversion fails, and the run ends before a second
    // analysis.
    EXPECT_EQ(calls(), (std::vector<std::string>{"analyse null <dir>/source.dxf <run>/dxfcv.chg", "reset"}));
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_FALSE(fs::exists(dest_));
    expectNothingLeft();
  }
}

TEST_F(Runner, StopsAtTheFirstFailingStep) {
  struct Case {
    const char* why;
    int32_t analyse, secondAnalyse, read, write;
    bool stopped;
    std::vector<int32_t> versions;
    size_t calls;
    std::vector<std::string> boxes;
  };
  // The count tells how far the run got. A refused second analysis makes 3 calls (analyse, reset,
  // analyse), and so does a refused write (analyse, read, write). The stopped engine returns 0
  // from its analysis and reports the stop only through the status block.
  const Case cases[] = {
      {"analysis refused", 2, 0, 0, 0, false, {6}, 1, {}},
      {"engine stopped", 0, 0, 0, 0, true, {6}, 1, {kStopped}},
      {"second analysis refused", 0, 3, 0, 0, false, {7, 6}, 3, {}},
      {"read refused", 0, 0, 3, 0, false, {5}, 2, {}},
      {"write refused", 0, 0, 0, 6, false, {4}, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fake::resetEngine();
    rk::clearShownBoxes();
    // Only the case with version 7 gets as far as dconv; there the down-conversion must succeed
    // for the second analysis to be reached.
    fake::writeDconv(prog_, 0, 4096);
    fake::g_engine.analyseResult = c.analyse;
    fake::g_engine.secondAnalyseResult = c.secondAnalyse;
    fake::g_engine.readResult = c.read;
    fake::g_engine.writeResult = c.write;
    fake::g_engine.stopped = c.stopped;
    fake::g_engine.versions = c.versions;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(fake::g_engine.calls.size(), c.calls);
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_FALSE(fs::exists(dest_));
    expectNothingLeft();
  }
}

TEST_F(Runner, WaitsForAnEngineThatTakesItsTime) {
  // The count starts again after each done, so the analysis, the read and the write each answer
  // five polls with not done and report done on the sixth.
  fake::g_engine.pollsUntilDone = 5;
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(fake::g_engine.blockClearedOnFirstPoll);
}

TEST_F(Runner, ConvertsNothingWithoutExactlyFiveArguments) {
  std::string program = (prog_ / "vantrel").string();
  // The count passed to InitInstance includes the program name, so four arguments make 5 and six
  // make 7.
  const char* four[] = {program.c_str(), source_.c_str(), dest_.c_str(), "0", "0"};
  const char* six[] = {program.c_str(), source_.c_str(), dest_.c_str(), "0", "0", "1", "1"};
  char temp[MAX_PATH];
  ASSERT_TRUE(rkGetTempFolder(temp, sizeof temp));
  // InitInstance takes no temporary folder, so the number of entries in the default one is
  // compared to show that no run folder was left there.
  size_t before = std::distance(fs::directory_iterator(temp), fs::directory_iterator());
  // The result is 1 whether or not anything was converted, so only the recorded calls tell the two
  // apart.
  EXPECT_EQ(InitInstance(5, four, fake::kTable), 1);
  EXPECT_EQ(InitInstance(7, six, fake::kTable), 1);
  EXPECT_TRUE(fake::g_engine.calls.empty());
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(temp), fs::directory_iterator())), before);
  // The last three are the adjustment, the log switch and the mode: 1 turns ADJUST_TEXTLEN on, and
  // 101, being above 100, adds SPACE_COMBINE.
  const char* five[] = {program.c_str(), source_.c_str(), dest_.c_str(), "1", "2", "101"};
  EXPECT_EQ(InitInstance(6, five, fake::kTable), 1);
  EXPECT_EQ(fake::g_engine.calls.size(), 3u);
  EXPECT_NE(fake::g_engine.settingsSeen.back().find("ADJUST_TEXTLEN\r\n 1\r\n"), std::string::npos);
  EXPECT_NE(fake::g_engine.settingsSeen.back().find("SPACE_COMBINE\r\n 1\r\n"), std::string::npos);
}

TEST(RunnerCommandLine, ReadsTheArgumentsAsTheCallersWriteThem) {
  struct FormatCase {
    const char* destination;
    int code;
  };
  // Only the ending of the last path component counts, in upper or lower case: "a.dwg.dxf" and
  // "/x.dwg/a" both give 0.
  const FormatCase formats[] = {{"a.DWG", 2}, {"/x/a.dWg", 2}, {"a.dwg", 2},  {"a.dxf", 0},
                                {"a", 0},     {"a.dwg.dxf", 0}, {"a.dwgx", 0}, {"/x.dwg/a", 0}};
  for (const FormatCase& c : formats) {
    SCOPED_TRACE(c.destination);
    EXPECT_EQ(formatCodeOf(c.destination), c.code);
  }
  struct IntegerCase {
    const char* text;
    int value;
  };
  // Reading stops at the first character that is no digit, text without a number gives 0, and a
  // number too large is held at the largest int.
  const IntegerCase integers[] = {{"101", 101}, {"-1", -1}, {"+7", 7},  {" 12", 12},
                                  {"12abc", 12}, {"abc", 0}, {"", 0},    {"99999999999", 2147483647}};
  for (const IntegerCase& c : integers) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readIntegerArgument(c.text), c.value);
  }
  EXPECT_EQ(programFolderOf("/opt/rakfel/bin/vantrel"), "/opt/rakfel/bin");
  EXPECT_EQ(programFolderOf("C:\\Rakfel\\vantrel.exe"), "C:\\Rakfel");
  char module[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, module, sizeof module), 0u);
  // A bare program name carries no folder, so the folder of the running executable is taken
  // instead.
  EXPECT_EQ(programFolderOf("vantrel"), fs::path(module).parent_path().string());
}
