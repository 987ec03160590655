// The output settings dialog and the output confirmation, run modally with
// a scripted user: the device chosen in the list, what OK, Cancel and
// "出力" take over, the pen-number switch, where "出力" shows, and the
// confirmation that winds back the device chosen behind "印刷設定...".
#include <functional>

#include "RkWinTestModal.h"
#include "output_fixture.h"

namespace {

using outtest::OutputTest;

// The controls as the user sees them.
constexpr int kSetup = 101;
constexpr int kDeviceList = 104;
constexpr int kPaperWidth = 110;
constexpr int kPaperHeight = 111;
constexpr int kOutput = 117;
constexpr int kPenNumbers = 600;
constexpr int kWhite = 601;
constexpr int kTextSize = 602;
constexpr int kMono = 603;
constexpr int kToFile = 107;
constexpr int kPrinterField = 501;

// The two dialogs are told apart by a control that only one of them has, since the scripted user
// is handed just a window handle.
bool isSettings(HWND dialog) { return GetDlgItem(dialog, kDeviceList) != nullptr; }
bool isConfirmation(HWND dialog) { return GetDlgItem(dialog, kPrinterField) != nullptr; }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
// IsWindowVisible also asks for visible parents, so this reads true only once the dialog itself is
// on the screen.
bool visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != 0; }
// A click carried out at once, so that the dialog's answer can be read next.
void press(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
std::string text(HWND dialog, int id) { return rk::wintest::windowText(GetDlgItem(dialog, id)); }

class OutputDialogs : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // The switches are reached through free functions and outlive a fixture object, so they are
    // cleared before and after each case to keep one case's choice out of the next.
    for (auto set : {sysVgdiSetPenColorFlag, sysVgdiSetWhiteColorFlag, sysVgdiSetMonoPrintFlag,
                     sysVgdiSetTextSizeFlag})
      set(0);
  }
  void TearDown() override {
    // The responders capture locals of the case by reference, so the last one is removed before
    // another dialog could call it.
    rk::wintest::setModalResponder({});
    for (auto set : {sysVgdiSetPenColorFlag, sysVgdiSetWhiteColorFlag, sysVgdiSetMonoPrintFlag,
                     sysVgdiSetTextSizeFlag})
      set(0);
    OutputTest::TearDown();
  }
  // Printers "P" on A4 (the default) and "Q" on A3, both PDF, with neither
  // kind configured yet (a case before may have chosen one).
  void twoPrinters() {
    // With both kinds set back to not configured, sysOutInitialize falls back to the default
    // printer P for each of them. Cases that loop depend on this, as the round before may have
    // stored Q.
    for (const char* key : {"出図デバイス", "印字デバイス"}) setting(rkSjis("印刷"), rkSjis(key), rkSjis("未設定"));
    std::string port = port_.string();
    // P is listed before Q, so P is entry 0 and Q entry 1 of the device list; the cases pick Q by
    // that index.
    writeWinIni("[windows]\ndevice=P,pdf," + port + "\n[devices]\nP=pdf," + port + "\nQ=pdf," + port +
                "\n[P]\npaper=A4\n[Q]\npaper=A3\n");
    ASSERT_EQ(sysOutInitialize(), 1);
  }
  // The settings dialog of the kind with `user` acting once in its first
  // idle round (and later rounds left to `user` too); its end code.
  int settings(int kind, const std::function<void(HWND)>& user) {
    rk::wintest::setModalResponder([&](HWND dialog, int round) {
      // Acting only in round 0 keeps a user who leaves the dialog open from repeating the clicks.
      // The return value tells the modal loop whether the script did something in this round.
      if (round == 0 && isSettings(dialog)) user(dialog);
      return round == 0;
    });
    return tvsOutDispDialog(kind, 0);
  }
  static std::string configured(int kind) {
    char buffer[600] = "";
    tvsOutGetIniFile(buffer, kind);
    return buffer;
  }
  // Builds the text in the name,driver,port form that the settings store, to compare with what
  // configured() reads.
  std::string device(const char* name) const { return std::string(name) + ",pdf," + port_.string(); }
};

TEST_F(OutputDialogs, TheListShowsEachDeviceOnItsPortWithTheCurrentOneChosen) {
  twoPrinters();
  drawingWindow();
  std::vector<std::string> entries;
  int current = -1;
  std::string width, height;
  EXPECT_EQ(settings(1,
                     [&](HWND dialog) {
                       HWND list = GetDlgItem(dialog, kDeviceList);
                       auto n = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
                       for (int i = 0; i < n; ++i) {
                         char entry[600] = "";
                         // CB_GETLBTEXT takes no buffer size, so the buffer must be large enough
                         // for a whole entry, which here includes the path of the temporary
                         // folder.
                         SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
                         entries.push_back(entry);
                       }
                       current = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
                       width = text(dialog, kPaperWidth);
                       height = text(dialog, kPaperHeight);
                       // EndDialog closes the dialog with this code directly, without the click on
                       // OK, so this case looks only at what the dialog shows when it opens.
                       EndDialog(dialog, IDOK);
                     }),
            IDOK);
  std::string port = port_.string();
  EXPECT_EQ(entries, (std::vector<std::string>{"P on " + port, "Q on " + port}));
  EXPECT_EQ(current, 0);
  EXPECT_EQ(width, "210");
  EXPECT_EQ(height, "297");
}

// Picking a device takes effect at once and Cancel does not undo it, whereas the switches are
// stored only by OK and "出力". Each round builds its own printers, drawing and window, so that
// every button starts from P with the switches off.
TEST_F(OutputDialogs, OkCancelAndOutputTakeTheDeviceButOnlyOkAndOutputTheSwitches) {
  struct Case {
    const char* why;
    // The button is a control's id and the answer is the dialog's end code. For "出力" they differ:
    // control 117 ends the dialog with 101.
    int button;
    int answer;
    bool switchesTaken;
  } cases[] = {
      {"OK", IDOK, IDOK, true},
      {"Cancel", IDCANCEL, IDCANCEL, false},
      {"出力", kOutput, 101, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    twoPrinters();
    DrawingId id = 0;
    drawingWindow(&id);
    // "出力" can be clicked only in plot mode 1 with a sheet in the drawing, so both are set up for
    // each of the buttons.
    ASSERT_EQ(putSheet(id, 210, 297, 1), 1);
    sysOutSetPlotMode(1);
    sysVgdiSetPenColorFlag(0);
    sysVgdiSetTextSizeFlag(0);
    std::string paperShown;
    EXPECT_EQ(settings(1,
                       [&](HWND dialog) {
                         rk::wintest::comboPick(GetDlgItem(dialog, kDeviceList), 1);
                         // Read after the pick and before a button is pressed: the fields must
                         // already have gone from A4 to the 297 x 420 of Q.
                         paperShown = text(dialog, kPaperWidth) + "x" + text(dialog, kPaperHeight);
                         press(dialog, kPenNumbers);
                         press(dialog, kTextSize);
                         press(dialog, c.button);
                       }),
              c.answer);
    EXPECT_EQ(paperShown, "297x420") << "the picked device's paper";
    EXPECT_EQ(configured(1), device("Q")) << "the device stays picked";
    double paper[2];
    ASSERT_EQ(tvsOutPlotGetPaperSize(paper), 1);
    EXPECT_EQ(paper[0], 297.0);
    EXPECT_EQ(sysVgdiGetPenColorFlag() != 0, c.switchesTaken);
    EXPECT_EQ(sysVgdiGetTextSizeFlag() != 0, c.switchesTaken);
    EXPECT_EQ(configured(2), device("P")) << "the other kind keeps its device";
    sysOutTerminate();
    // The windows go before the drawing they show, the same order as in the fixture's TearDown.
    sysWndDestroyDBWindows(id);
    tvsDbDelete(id);
  }
}

// The dialog is looked at three times: as opened, with pen numbers checked, and unchecked again.
// Checking clears and disables both other switches; unchecking enables them but does not bring
// their marks back, so OK then stores 0 for flags that were 1 before.
TEST_F(OutputDialogs, PenNumbersTurnWhiteAndMonoOffAndAwayUntilUnchecked) {
  twoPrinters();
  drawingWindow();
  sysVgdiSetWhiteColorFlag(1);
  sysVgdiSetMonoPrintFlag(1);
  struct Seen {
    bool white, mono, whiteEnabled, monoEnabled;
  };
  std::vector<Seen> seen;
  auto look = [&](HWND dialog) {
    seen.push_back({checked(dialog, kWhite), checked(dialog, kMono), enabled(dialog, kWhite), enabled(dialog, kMono)});
  };
  EXPECT_EQ(settings(1,
                     [&](HWND dialog) {
                       look(dialog);
                       press(dialog, kPenNumbers);
                       look(dialog);
                       press(dialog, kPenNumbers);
                       look(dialog);
                       press(dialog, IDOK);
                     }),
            IDOK);
  // The count is asserted first because the lines below index the three looks, and a responder
  // that never ran would leave the vector empty.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].white && seen[0].mono && seen[0].whiteEnabled && seen[0].monoEnabled);
  EXPECT_TRUE(!seen[1].white && !seen[1].mono && !seen[1].whiteEnabled && !seen[1].monoEnabled);
  EXPECT_TRUE(!seen[2].white && !seen[2].mono && seen[2].whiteEnabled && seen[2].monoEnabled)
      << "the values are forgotten";
  EXPECT_EQ(sysVgdiGetWhiteColorFlag(), 0u);
  EXPECT_EQ(sysVgdiGetMonoPrintFlag(), 0u);
  EXPECT_EQ(sysVgdiGetPenColorFlag(), 0u);
}

// Whether the button shows depends on the kind and the plot mode; whether it can be used depends
// on the sheet. The sheet of 100 x 100 does not fit A4, yet the button is enabled, so the dialog
// asks for a sheet and not for a fitting one.
TEST_F(OutputDialogs, OutputShowsOnlyForThePlotDeviceInPlotModeOneAndWantsASheet) {
  struct Case {
    const char* why;
    int kind;
    int plotMode;
    bool sheet;
    bool shown;
    bool usable;
  } cases[] = {
      {"plot device, mode 1, a sheet", 1, 1, true, true, true},
      {"plot device, mode 1, no sheet", 1, 1, false, true, false},
      {"plot device, mode 0", 1, 0, true, false, false},
      {"print device", 2, 1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    twoPrinters();
    DrawingId id = 0;
    drawingWindow(&id);
    if (c.sheet) {
      ASSERT_EQ(putSheet(id, 100, 100, 1), 1);
    }
    sysOutSetPlotMode(c.plotMode);
    bool shown = false, usable = false;
    EXPECT_EQ(settings(c.kind,
                       [&](HWND dialog) {
                         shown = visible(dialog, kOutput);
                         usable = enabled(dialog, kOutput);
                         EndDialog(dialog, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(shown, c.shown);
    // For a hidden button the enabled state is left open and not checked.
    if (c.shown) {
      EXPECT_EQ(usable, c.usable);
    }
    sysOutTerminate();
    sysWndDestroyDBWindows(id);
    tvsDbDelete(id);
  }
}

TEST_F(OutputDialogs, ThePrintDeviceLeavesThePlotSwitchesAlone) {
  twoPrinters();
  drawingWindow();
  sysVgdiSetPenColorFlag(1);
  sysVgdiSetTextSizeFlag(1);
  // Starts as true so that the check below fails if the responder never reached the dialog.
  bool switchesShown = true;
  EXPECT_EQ(settings(2,
                     [&](HWND dialog) {
                       switchesShown = visible(dialog, kPenNumbers) || visible(dialog, kTextSize);
                       press(dialog, IDOK);
                     }),
            IDOK);
  EXPECT_FALSE(switchesShown);
  // Both flags were set to 1 beforehand: OK in the print device's dialog must not overwrite them
  // with the state of switches it does not show.
  EXPECT_EQ(sysVgdiGetPenColorFlag(), 1u);
  EXPECT_EQ(sysVgdiGetTextSizeFlag(), 1u);
}

// Accepting the inner settings dialog stores Q at once, so the confirmation has to remember the
// device it opened with and restore it, both in the stored setting and in the paper in use, when
// it ends with anything but OK in these cases.
TEST_F(OutputDialogs, TheConfirmationWindsBackTheDeviceChosenBehindSetupOnCancelOrStop) {
  struct Case {
    const char* why;
    uint8_t withStop;
    int button;
    int answer;
    const char* kept;
  } cases[] = {
      {"OK keeps it", 1, IDOK, IDOK, "Q"},
      {"Cancel winds back", 0, IDCANCEL, IDCANCEL, "P"},
      {"中止 winds back", 1, 3, 3, "P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    twoPrinters();
    DrawingId id = 0;
    drawingWindow(&id);
    std::string before, after;
    // One responder serves both dialogs, as the settings dialog runs inside the confirmation. Each
    // has its own round 0, in which the window's controls decide the part to play.
    rk::wintest::setModalResponder([&](HWND dialog, int round) {
      if (round != 0) return false;
      if (isSettings(dialog)) {
        rk::wintest::comboPick(GetDlgItem(dialog, kDeviceList), 1);
        press(dialog, IDOK);
      } else if (isConfirmation(dialog)) {
        before = text(dialog, kPrinterField);
        // This click returns only when the inner settings dialog has ended, since the message is
        // sent and not posted. The printer field can therefore be read again right after it.
        press(dialog, kSetup);
        after = text(dialog, kPrinterField);
        press(dialog, c.button);
      }
      return true;
    });
    EXPECT_EQ(tvsOutConfirmDialog(1, 0, c.withStop), c.answer);
    EXPECT_NE(before, after) << "the field shows the device chosen";
    EXPECT_NE(after.find('Q'), std::string::npos) << after;
    EXPECT_EQ(configured(1), device(c.kept));
    double paper[2];
    ASSERT_EQ(tvsOutPlotGetPaperSize(paper), 1);
    // The paper in use must follow the stored device: 297 mm wide on A3 for Q, 210 mm on A4 for P.
    EXPECT_EQ(paper[0], std::string(c.kept) == "Q" ? 297.0 : 210.0);
    sysOutTerminate();
    sysWndDestroyDBWindows(id);
    tvsDbDelete(id);
  }
}

// In round 0 the user checks print to file and presses OK with no file named. If that closed the
// dialog there would be no second round; because it stays open, round 1 finds the window and
// leaves by Cancel, which is the answer checked.
TEST_F(OutputDialogs, PrintToFileWithoutAFileNamedKeepsTheConfirmationOpen) {
  twoPrinters();
  drawingWindow();
  int rounds = 0;
  bool openAfterOk = false;
  rk::wintest::setModalResponder([&](HWND dialog, int round) {
    if (!isConfirmation(dialog)) return false;
    rounds = round + 1;
    if (round == 0) {
      press(dialog, kToFile);
      press(dialog, IDOK);
      return true;
    }
    openAfterOk = IsWindow(dialog) != 0;
    press(dialog, IDCANCEL);
    return true;
  });
  EXPECT_EQ(tvsOutConfirmDialog(2, 0, 0), IDCANCEL);
  EXPECT_GE(rounds, 2);
  EXPECT_TRUE(openAfterOk);
}

TEST_F(OutputDialogs, TheConfirmationWithoutToFileTurnsPrintToFileOff) {
  twoPrinters();
  drawingWindow();
  // A file name left from before must not survive a confirmation that ends in OK with the box
  // unchecked. The file lies in the same folder as the printer's port, so the two checks at the
  // end together show that the one file there is not this one.
  ASSERT_EQ(tvsOutSetOutFileName((port_ / "earlier.pdf").string().c_str()), 1);
  rk::wintest::setModalResponder([&](HWND dialog, int round) {
    if (round == 0 && isConfirmation(dialog)) press(dialog, IDOK);
    return round == 0;
  });
  EXPECT_EQ(tvsOutConfirmDialog(2, 0, 0), IDOK);
  HDC job = tvsOutPrintStart();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(tvsOutPrintText(job, "x"), 1);
  EXPECT_EQ(tvsOutPrintEnd(job), 1);
  EXPECT_FALSE(std::filesystem::exists(port_ / "earlier.pdf")) << "the print went to the printer's port";
  EXPECT_EQ(printedFiles().size(), 1u);
}

}  // namespace
