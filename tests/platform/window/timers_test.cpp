// Timers on the virtual clock: due at their interval, one tick however
// late, the next counted from the tick, earliest first, killed for good,
// replaced by a second SetTimer of the same id, and gone with their window.
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Each test sets timers on one window and moves the virtual clock. A due timer arrives as
// WM_TIMER, and the handler installed in SetUp notes its id and the time since kClockStart, so the
// expected ticks are plain milliseconds from the start of the test. advanceClock delivers the
// ticks on its way, while rkClockAdvance only moves the time and leaves them to a later pump.
class TimerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder();
    window = makeTop("w");
    handlers()[WM_TIMER] = [this](HWND, UINT, WPARAM id, LPARAM, LRESULT*) {
      ticks.push_back({static_cast<int>(id), rkClockNowMs() - wintest::kClockStart});
      return true;
    };
  }
  struct Tick {
    int id;
    int64_t at;
    bool operator==(const Tick& o) const { return id == o.id && at == o.at; }
  };
  HWND window = nullptr;
  std::vector<Tick> ticks;
};

TEST_F(TimerTest, TimersTickAtTheirIntervalsInDueOrder) {
  SetTimer(window, 1, 300, nullptr);
  SetTimer(window, 2, 200, nullptr);
  rk::wintest::advanceClock(199);
  EXPECT_TRUE(ticks.empty());
  // The clock stands at 700 now. Timer 2 is next due at 800 and timer 1 at 900, so five ticks are
  // all there are.
  rk::wintest::advanceClock(501);
  EXPECT_EQ(ticks, (std::vector<Tick>{{2, 200}, {1, 300}, {2, 400}, {1, 600}, {2, 600}}));
}

TEST_F(TimerTest, ALateTimerTicksOnceAndCountsOnFromTheTick) {
  SetTimer(window, 1, 100, nullptr);
  rkClockAdvance(550);  // nobody pumped meanwhile
  rk::wintest::pumpUntilIdle();
  // Five intervals have passed but only one tick comes. The next is counted from 550, so it falls
  // at 650 and not at 600.
  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 550}}));
  rk::wintest::advanceClock(100);
  EXPECT_EQ(ticks.back(), (Tick{1, 650}));
}

TEST_F(TimerTest, KillTimerStopsItAndAnUnknownTimerIsRefused) {
  SetTimer(window, 5, 100, nullptr);
  rk::wintest::advanceClock(100);
  EXPECT_TRUE(KillTimer(window, 5));
  EXPECT_FALSE(KillTimer(window, 5));
  rk::wintest::advanceClock(1000);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_EQ(rk::wintest::liveTimers(), 0u);
}

TEST_F(TimerTest, SettingAnExistingTimerRestartsItWithTheNewInterval) {
  SetTimer(window, 1, 1000, nullptr);
  rk::wintest::advanceClock(900);
  // Set again at 900, the timer is due at 1200; its first deadline of 1000 passes without a tick.
  EXPECT_EQ(SetTimer(window, 1, 300, nullptr), 1u);
  rk::wintest::advanceClock(299);
  EXPECT_TRUE(ticks.empty());
  rk::wintest::advanceClock(1);
  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 1200}}));
  EXPECT_EQ(rk::wintest::liveTimers(), 1u);
}

TEST_F(TimerTest, TimerProceduresRunFromDispatchAndWindowlessTimersGetTheirOwnIds) {
  // A timer procedure is a plain function and can capture nothing, so the count is static and set
  // to zero for each run.
  static int calls = 0;
  calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  UINT_PTR other = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { calls += 10; });
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, other);
  rk::wintest::advanceClock(100);
  // Both timers tick at 50 and at 100: 2 * 1 + 2 * 10 = 22.
  EXPECT_EQ(calls, 22);
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_TRUE(KillTimer(nullptr, other));
}

TEST_F(TimerTest, ATimerDiesWithItsWindow) {
  SetTimer(window, 1, 100, nullptr);
  DestroyWindow(window);
  EXPECT_EQ(rk::wintest::liveTimers(), 0u);
  EXPECT_EQ(SetTimer(window, 1, 100, nullptr), 0u);
}

TEST_F(TimerTest, ShortIntervalsAreRaisedToTheMinimum) {
  SetTimer(window, 1, 1, nullptr);
  rk::wintest::advanceClock(9);
  EXPECT_TRUE(ticks.empty());
  // The tenth millisecond brings the first tick, so an interval of 1 was raised to 10.
  rk::wintest::advanceClock(1);
  EXPECT_EQ(ticks.size(), 1u);
}

}  // namespace
