// The launcher's program body with recording fakes in the ladder: the
// shut-downs of exactly the steps attempted run in reverse order, the
// conversion runs only when all ten steps came up and its result is the
// exit code; the refusals beside another instance, beside the customise
// tool, of a bad command line and of one that names no pair; TMP for the processes started later and
// TMPDIR where the environment names no temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../kernel/kernel_fixture.h"
#include "RkPlatform.h"
#include "launcher.h"
#include "rk_test_support.h"

namespace {

// The fakes append here in the order they are called, so comparing the whole vector checks order
// and completeness at once.
std::vector<std::string> g_calls;
size_t g_failingStep = 0;  // 1-based; 0: every step comes up
uint16_t g_result = 0;

// A ladder entry holds a plain function pointer that cannot carry its step number, so each step
// gets its own instantiation. N counts from 0 and the recorded number from 1.
template <size_t N>
int fakeStart(launcher::LadderContext&) {
  g_calls.push_back("start " + std::to_string(N + 1));
  // With g_failingStep at 0 no step matches, since N + 1 is at least 1.
  return N + 1 == g_failingStep ? 0 : 1;
}
// K is the shut-down's place within its step: 0 is recorded as "a" and 1 as "b", so step 7 gives
// "stop 7a" and "stop 7b".
template <size_t N, int K>
void fakeStop() {
  g_calls.push_back("stop " + std::to_string(N + 1) + (K ? "b" : "a"));
}
// All six arguments go into one text, so a swapped or lost argument shows in the comparison. The
// number stands before the option.
uint16_t fakeConvert(const char* source, const char* destination, const char* paramFile, int32_t number,
                     int32_t option, const char* tempFolder) {
  g_calls.push_back(std::string("convert ") + source + " " + destination + " " + paramFile + " " +
                    std::to_string(number) + " " + std::to_string(option) + " " + tempFolder);
  return g_result;
}

// The fake ladder has the real one's shape: step 2 has no shut-down of its
// own and step 7 has two.
template <size_t... N>
launcher::Ladder fakeLadder(std::index_sequence<N...>) {
  // The names and the empty shut-down places are copied from the real ladder, so the fake follows
  // it when a step gains or loses a shut-down. The table in shutDownsFrom is written by hand and
  // has to be changed along with it.
  const launcher::Ladder& real = launcher::defaultLadder();
  return {{{real[N].name, fakeStart<N>,
            {real[N].stops[0] ? fakeStop<N, 0> : nullptr, real[N].stops[1] ? fakeStop<N, 1> : nullptr}}...}};
}

class LauncherRun : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The ladder and the conversion are reached through references that outlive a test, so
    // whatever is put in here must be taken out again in TearDown.
    launcher::engineLadder() = fakeLadder(std::make_index_sequence<launcher::kLadderSteps>());
    launcher::conversionCall() = fakeConvert;
    g_calls.clear();
    g_failingStep = 0;
    g_result = 0;
  }
  void TearDown() override {
    // The real steps go back before the base class tears down, so the next fixture does not find
    // the fakes.
    launcher::engineLadder() = launcher::defaultLadder();
    launcher::conversionCall() = launcher::defaultConversion();
    KernelTest::TearDown();
  }
  static int run(const std::string& commandLine) { return LauncherMain(GetModuleHandleA(nullptr), commandLine.c_str()); }
  // Gives the shut-downs expected after the first `step` steps were attempted, last step first.
  // For 3 it gives "stop 3a", "stop 1a", as step 2 has none.
  static std::vector<std::string> shutDownsFrom(size_t step) {
    std::vector<std::string> out;
    const char* stops[] = {"stop 1a", nullptr, "stop 3a", "stop 4a", "stop 5a", "stop 6a", "stop 7a stop 7b",
                           "stop 8a", "stop 9a", "stop 10a"};
    // The index is lowered before the body runs, so it goes from step - 1 to 0 and the unsigned
    // value does not wrap inside the loop.
    for (size_t i = step; i-- > 0;) {
      if (!stops[i]) continue;
      std::string s = stops[i];
      // Step 7 holds two texts in one entry. In "stop 7a stop 7b" the search finds the blank at 7,
      // which splits it into the first seven characters and the text from 8 on, in the order a, b.
      size_t blank = s.find(" stop");
      if (blank == std::string::npos) {
        out.push_back(s);
      } else {
        out.push_back(s.substr(0, blank));
        out.push_back(s.substr(blank + 1));
      }
    }
    return out;
  }
};

TEST_F(LauncherRun, AFailingStepRunsTheShutDownsOfTheStepsAttemptedInReverse) {
  for (size_t step = 1; step <= launcher::kLadderSteps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step) + " fails");
    g_calls.clear();
    g_failingStep = step;
    // The conversion would answer 1, so the 0 expected below cannot come from a conversion that
    // ran by mistake.
    g_result = 1;
    EXPECT_EQ(run("a.dxf b.piw p.prw"), 0);
    std::vector<std::string> expected;
    for (size_t i = 1; i <= step; ++i) expected.push_back("start " + std::to_string(i));
    // The failing step is counted in: its own shut-down is expected first, although its start
    // answered 0.
    for (const std::string& s : shutDownsFrom(step)) expected.push_back(s);
    EXPECT_EQ(g_calls, expected);
  }
}

TEST_F(LauncherRun, WithEveryStepUpTheConversionRunsAndItsResultIsTheExitCode) {
  // 3 differs from the 0 of a refused run and from the 1 used elsewhere, so it can only have come
  // through from the conversion.
  g_result = 3;
  EXPECT_EQ(run("-S a.dxf b.piw p.prw 7 /tmp/x"), 3);
  std::vector<std::string> expected;
  for (size_t i = 1; i <= launcher::kLadderSteps; ++i) expected.push_back("start " + std::to_string(i));
  // The 7 is the number from the command line and the 1 is the option that -S stands for.
  expected.push_back("convert a.dxf b.piw p.prw 7 1 /tmp/x");
  for (const std::string& s : shutDownsFrom(launcher::kLadderSteps)) expected.push_back(s);
  EXPECT_EQ(g_calls, expected);
}

TEST_F(LauncherRun, AnotherInstanceEndsTheRunBeforeTheKernelIsLoaded) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Rakfel32Frame";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // The frame owns the pop-up created next, and a third, unrelated window is activated last. The
  // pop-up is therefore not on top when the run begins, and the checks at the end can see that the
  // run raised it.
  HWND frame = CreateWindowExA(0, "Rakfel32Frame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  wc.lpszClassName = "OtherWindows";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND popup = CreateWindowExA(0, "OtherWindows", "popup", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, frame, nullptr,
                               nullptr, nullptr);
  SetActiveWindow(popup);
  HWND other = CreateWindowExA(0, "OtherWindows", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                               nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  // Checks the set-up itself: activating the other window must not have changed which pop-up the
  // frame activated last.
  EXPECT_EQ(GetLastActivePopup(frame), popup);
  g_result = 1;
  EXPECT_EQ(run("a.dxf b.piw"), 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(GetTopWindow(nullptr), popup) << "the pop-up comes to the top";
  EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), frame) << "its frame right below it";
}

TEST_F(LauncherRun, AnInstanceMarkHeldElsewhereEndsTheRun) {
  char folder[4096];
  ASSERT_TRUE(rkGetConfFolder(folder, sizeof folder));
  // This process may hold the mark already, which would make the lock below fail.
  rkInstanceLockRelease("Rakfel32Frame");
  // A flock lock belongs to the open file description, so a second open of the folder conflicts
  // with the launcher's own even inside one process.
  int other = open(folder, O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  g_result = 1;
  EXPECT_EQ(run("a.dxf b.piw"), 0);
  EXPECT_TRUE(g_calls.empty());
  // Closing the only descriptor of that description drops the lock, so the next run can take the
  // mark.
  close(other);
  EXPECT_EQ(run("a.dxf b.piw"), 1) << "the mark is free again";
}

TEST_F(LauncherRun, TheCustomizeToolRefusesTheRunWithItsMessage) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "CustomizeTool";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // The window's title is given in Shift-JIS, as the message text compared below is.
  ASSERT_NE(CreateWindowExA(0, "CustomizeTool", rkSjis("T-Vorn Larchet コマンドカスタマイズツール"), WS_OVERLAPPEDWINDOW,
                            0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(run("a.dxf b.piw"), 0);
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  const rk::ShownBox& box = rk::shownBoxes()[0];
  EXPECT_EQ(box.caption, "T-Vorn Brisca");
  EXPECT_EQ(box.text, rkSjis("コマンドカスタマイズツールを実行中は、起動できません。"));
  EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONHAND | MB_TASKMODAL));
}

TEST_F(LauncherRun, AFieldTooLongForAPathIsRefusedWithAMessage) {
  // A refusal for length answers 0, unlike the usage refusals further down, which answer
  // kUsageResult.
  EXPECT_EQ(run(std::string(300, 'a') + ".dxf b.piw"), 0);
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].caption, "T-Vorn Brisca");
}

// Before any check or engine step: said with the usage, ended with the
// code of an empty command line.
TEST_F(LauncherRun, ACommandLineThatNamesNoPairIsRefusedBeforeTheEngine) {
  struct Row {
    const char* text;
    const char* said;
  } rows[] = {
      {"-X a.dxf b.piw", "Rakfel: unknown option -X\n"},
      {"a.dxf b.piw p.prw -7 /tmp", "Rakfel: unknown option -7\n"},
      {"-S", "Rakfel: no source named\n"},
      {"\"\" b.piw", "Rakfel: no source named\n"},
      {"/S plan.dxf", "Rakfel: plan.dxf: no destination named\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    g_calls.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(row.text), launcher::kUsageResult);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g_calls.empty());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // output begins with the message and the usage line, whatever usage text follows.
    EXPECT_EQ(said.rfind(std::string(row.said) + "usage: Rakfel ", 0), 0u) << said;
  }
  g_result = 1;
  EXPECT_EQ(run("-P -S b.piw"), 1) << "after a known option the next field is the source, -S as well";
  EXPECT_EQ(run("-S jobs.cnv"), 1) << "a list names its pairs itself";
}

TEST_F(LauncherRun, WithoutTmpOrTempTheTemporaryFolderBecomesTmp) {
  // The values are copied into strings because the pointers from getenv need not survive the
  // unsetenv calls below.
  std::string tmp = std::getenv("TMP") ? std::getenv("TMP") : "", temp = std::getenv("TEMP") ? std::getenv("TEMP") : "";
  unsetenv("TMP");
  unsetenv("TEMP");
  run("a.dxf b.piw p.prw 0 /var/tmp/rk");
  EXPECT_STREQ(std::getenv("TMP"), "/var/tmp/rk");
  // TMP still holds the first run's folder here, so the second run would show if it overwrote it.
  setenv("TEMP", "/elsewhere", 1);
  run("a.dxf b.piw p.prw 0 /var/tmp/other");
  EXPECT_STREQ(std::getenv("TMP"), "/var/tmp/rk") << "an environment with TEMP keeps its TMP";
  unsetenv("TMP");
  unsetenv("TEMP");
  // An empty text stands for a variable that was not set, so it is left unset.
  if (!tmp.empty()) setenv("TMP", tmp.c_str(), 1);
  if (!temp.empty()) setenv("TEMP", temp.c_str(), 1);
}

// Where no temporary folder is named at all, the run folder goes to the
// command line's: TMPDIR becomes it.
TEST_F(LauncherRun, WithoutAnyTemporaryFolderInTheEnvironmentTheCommandLinesBecomesTmpdir) {
  std::string tmpdir = std::getenv("TMPDIR");
  std::string tmp = std::getenv("TMP") ? std::getenv("TMP") : "", temp = std::getenv("TEMP") ? std::getenv("TEMP") : "";
  unsetenv("TMP");
  unsetenv("TEMP");
  unsetenv("TMPDIR");
  run("a.dxf b.piw p.prw 0 /var/tmp/rk");
  EXPECT_STREQ(std::getenv("TMPDIR"), "/var/tmp/rk");
  // The run before may have set TMP, which would count as a temporary folder named by the
  // environment, so it is removed before each further run.
  unsetenv("TMP");
  setenv("TMPDIR", "/mine", 1);
  run("a.dxf b.piw p.prw 0 /var/tmp/other");
  EXPECT_STREQ(std::getenv("TMPDIR"), "/mine") << "a TMPDIR of the environment stays";
  unsetenv("TMP");
  unsetenv("TMPDIR");
  run("a.dxf b.piw");
  EXPECT_EQ(std::getenv("TMPDIR"), nullptr) << "no folder on the command line: none set";
  setenv("TMPDIR", tmpdir.c_str(), 1);
  unsetenv("TMP");
  if (!tmp.empty()) setenv("TMP", tmp.c_str(), 1);
  if (!temp.empty()) setenv("TEMP", temp.c_str(), 1);
}

}  // namespace
