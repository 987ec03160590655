// Nothing the runner waits for can hold it: an engine that never reports
// done and a dconv that never ends both give up at the deadline (the child
// killed with what it started), leaving no destination and no files. The
// deadline is a setting.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "fake_engine.h"
#include "rk_test_support.h"
#include "runner.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kShortDeadlineMs = 300;

// Whether a child the runner started is gone (killed and reaped).
bool gone(int pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

struct Folders {
  fs::path dir, tmp, source, dest;
  explicit Folders(const char* name) : dir(rktest::makeTempDir(name)) {
    fs::create_directories(tmp = dir / "tmp");
    rktest::dxf::writeFile(source = dir / "source.dxf", "x");
    dest = dir / "out.dxf";
  }
  int run() const {
    RunContext context;
    context.engine = &fake::kTable;
    context.programFolder = dir.string();
    context.timeoutMs = kShortDeadlineMs;
    return convertWithEngine(context, source.c_str(), dest.c_str(), tmp.c_str(), 0, 0, 1);
  }
};

}  // namespace

TEST(RunnerDeadline, GivesUpOnAnEngineThatIsNeverDone) {
  fake::resetEngine();
  fake::g_engine.pollsUntilDone = -1;
  Folders f("deadline_engine");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(fake::g_engine.calls.size(), 1u);  // the analysis, then nothing
  EXPECT_FALSE(fs::exists(f.dest));
  EXPECT_TRUE(fs::is_empty(f.tmp));
}

TEST(RunnerDeadline, KillsADconvThatNeverEnds) {
  fake::resetEngine();
  rk::clearShownBoxes();
  fake::g_engine.versions = {9};
  Folders f("deadline_dconv");
  fake::writeDconv(f.dir, 0, 4096, 60);
  EXPECT_EQ(f.run(), 0);
  int pid = std::stoi(rktest::dxf::readFile(f.dir / "dconv.pid"));
  EXPECT_TRUE(gone(pid));
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::sjisToUtf8(rk::shownBoxes()[0].text), "書き込みエラーが発生しました。\n作業ディスクの空き容量を確認して下さい。");
  EXPECT_FALSE(fs::exists(f.dest));
  EXPECT_TRUE(fs::is_empty(f.tmp));
}

TEST(RunnerDeadline, IsASetting) {
  EXPECT_EQ(runnerTimeoutMs(), kRunnerDefaultTimeoutMs);
  ASSERT_TRUE(RegSetIntValue(kRunnerSettingsSection, kRunnerTimeoutKey, 1500));
  EXPECT_EQ(runnerTimeoutMs(), 1500);
  ASSERT_TRUE(RegSetIntValue(kRunnerSettingsSection, kRunnerTimeoutKey, -5));
  EXPECT_EQ(runnerTimeoutMs(), kRunnerDefaultTimeoutMs);
}
