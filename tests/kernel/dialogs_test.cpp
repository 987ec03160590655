// The dialog API and the script dialog engine: a running command runs a
// template of its library modally and gets the dialog's events as command
// messages; the test driver's modal responder acts as the user inside.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RkDB32/colours.h"
#include "RkWinTestModal.h"
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kernelString;

constexpr UINT kMain = 451;    // edits, list, combo, bar, check box, samples, buttons
constexpr UINT kNested = 452;  // one edit and OK
constexpr UINT kWide = 453;    // one text edit for the text entry
constexpr int kIntEdit = 10, kRealEdit = 11, kList = 20, kCombo = 21, kBar = 22, kCheck = 30, kPush = 40;

// The address of the function itself names the module it was linked into. SetUp adds the templates
// to this module and points the library record at it, so both sides agree.
HMODULE testModule() { return rkModuleFromAddress(reinterpret_cast<const void*>(&testModule)); }

// What the command sees: "message/wParam/window" per dialog message.
struct Seen {
  // The window is printed as a number, so a null window reads 0, as in "31/10/0" for an event of
  // control 10.
  std::vector<std::string> events;
  // The offset of 1000 keeps control ids apart from message numbers: check box 30 is scripted
  // under 1030, while 30 stays the key of message 30.
  std::map<uint32_t, uint32_t> answers;  // by message (31: by control id + 1000)
  // Runs inside message 29 or 34, before the scripted answer is looked up, so it can still add
  // controls or change the answers.
  std::function<void(DialogRecord*)> onStart;
  // Taken from the last start message, 29 or 34. A nested dialog replaces it, and nothing puts the
  // outer record back when the nested one ends.
  DialogRecord* record = nullptr;
};
// The command procedure is a plain function that can capture nothing, so the tests talk to it
// through this object. SetUp empties it, and tests that run several cases empty it again for each.
Seen g_seen;
// Has to be set before a command gets message 3, because dialogProc hands it out just then.
uint32_t g_startAnswer = 0x10;  // the command's answer to its start

uint32_t dialogProc(CommandRecord* c, uint32_t message, DrawWindowRecord* window, WPARAM wParam, LPARAM lParam) {
  if (message == 3) return g_startAnswer;
  if (message >= 29 && message <= 36) {
    g_seen.events.push_back(std::to_string(message) + "/" + std::to_string(wParam) + "/" +
                            std::to_string(reinterpret_cast<uintptr_t>(window)));
    if (message == 29 || message == 34) {
      g_seen.record = reinterpret_cast<DialogRecord*>(lParam);
      if (g_seen.onStart) g_seen.onStart(g_seen.record);
    }
    // For message 31 wParam is the control id, so a push of button 40 is looked up under 1040;
    // message 29 is looked up under 29.
    uint32_t key = message == 31 ? 1000 + static_cast<uint32_t>(wParam) : message;
    auto it = g_seen.answers.find(key);
    if (it != g_seen.answers.end()) return it->second;
  }
  return tvsCmdDefCmdProc(c, message, window, wParam, lParam);
}

// Gives each test a running command and a library record whose module holds the three templates. A
// test calls run or inside, the dialog engine sends its events to dialogProc, and the responder
// acts on the open dialog from within the modal loop.
class DialogTest : public CommandTest {
 protected:
  // The order counts: the shared state is reset first, the templates are added next, and the
  // command is started last, as its start already calls dialogProc. A failed ASSERT here skips the
  // test body, but TearDown still runs.
  void SetUp() override {
    CommandTest::SetUp();
    g_seen = Seen();
    g_startAnswer = 0x10;
    rkSinkSetEcho(0);
    // The dialog call gets this record, so its module has to be the one the templates are added to
    // below.
    library.module = testModule();
    rk::res::DialogTemplate main(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 200, 120, "main");
    main.control("Edit", "", kIntEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 60, 12)
        .control("Edit", "", kRealEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 20, 60, 12)
        .control("ListBox", "", kList, WS_BORDER | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_WANTKEYBOARDINPUT, 70, 4, 60, 40)
        .control("ComboBox", "", kCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 140, 4, 50, 40)
        .control("ScrollBar", "", kBar, SBS_HORZ, 4, 50, 100, 8)
        .control("Button", "check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 62, 60, 10)
        .control("Static", "colour", 603, SS_LEFT, 4, 76, 60, 10)
        .control("Static", "line", 716, SS_LEFT, 70, 76, 60, 10)
        .control("Button", "push", kPush, BS_PUSHBUTTON | WS_TABSTOP, 4, 100, 30, 14)
        .control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 100, 30, 14)
        .control("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 80, 100, 30, 14)
        .control("Button", "Help", 100, BS_PUSHBUTTON | WS_TABSTOP, 120, 100, 30, 14);
    ASSERT_TRUE(rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(kMain), main.bytes()));
    // The edit has id 10, the same as kIntEdit in the main template. A lookup by id alone could
    // therefore mix up the two dialogs, which the nesting test relies on.
    rk::res::DialogTemplate nested(WS_POPUP | WS_CAPTION, 0, 0, 100, 40, "nested");
    nested.control("Edit", "", 10, WS_BORDER | WS_TABSTOP, 4, 4, 60, 12)
        .control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 20, 30, 14);
    ASSERT_TRUE(rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(kNested), nested.bytes()));
    // The edit is 40 units wide against 60 in the main template, narrow enough for sixteen letters
    // to outgrow it.
    rk::res::DialogTemplate wide(WS_POPUP | WS_CAPTION, 0, 0, 100, 40, "wide");
    wide.control("Edit", "", 10, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 40, 12)
        .control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 20, 30, 14);
    ASSERT_TRUE(rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(kWide), wide.bytes()));
    CommandTableEntry e{kernelString("Dlg"), 0, 0, 0, 0, 0, 0, 0, 0, 0, dialogProc};
    command = tvsCmdRegisterCommand(nullptr, &e);
    ASSERT_NE(command, nullptr);
    // Sends the start message, which dialogProc answers with g_startAnswer. Without a started
    // command there would be none to receive the dialog's events.
    ASSERT_EQ(sysKrnlDispatchCommand(command, 3, nullptr, 0, 0), 1u);
  }
  // The responder, the heap failure count and the echo are settings that outlive a test. The
  // responder goes first because its lambda may refer to locals of the test that has just
  // returned.
  void TearDown() override {
    rk::wintest::setModalResponder({});
    rkHeapFailAfter(nullptr, -1);
    rkSinkSetEcho(1);
    CommandTest::TearDown();
  }
  // Runs the template; `user` acts in each idle round (false: leave it).
  int run(UINT id, std::function<bool(HWND, int)> user) {
    // The responder stays installed after the dialog ends and also serves dialogs opened from
    // inside it. An empty function leaves the dialog without a user, so then the engine has to end
    // it by itself.
    rk::wintest::setModalResponder(std::move(user));
    return tvsDlgDialogBox(&library, id);
  }
  // Runs the main dialog with the checks done once inside it, then OK.
  void inside(const std::function<void(DialogRecord*, HWND)>& checks) {
    // EndDialog comes in the first round, so the checks run once. An ASSERT that fails in the
    // checks leaves only their own lambda; the dialog is still closed and the test does not hang.
    EXPECT_EQ(run(kMain,
                  [&](HWND dialog, int) {
                    // The record is there by now, because message 29 comes before the first idle
                    // round.
                    checks(g_seen.record, dialog);
                    EndDialog(dialog, IDOK);
                    return true;
                  }),
              IDOK);
  }
  static std::string text(HWND dialog, int id) { return rk::wintest::windowText(GetDlgItem(dialog, id)); }
  // Tells the shown message boxes apart by the comparison sign in their text, converted to
  // Shift-JIS like the text itself. The integer range with its ends allowed gives 13001, the real
  // range with its ends excluded gives 13002, and a text with neither sign counts as 13003.
  static std::vector<int> boxIds() {
    std::vector<int> ids;
    for (const rk::ShownBox& b : rk::shownBoxes()) {
      ids.push_back(b.text.find(rkSjis("＜")) != std::string::npos ? 13002
                    : b.text.find(rkSjis("≦")) != std::string::npos ? 13001
                                                                  : 13003);
    }
    return ids;
  }
  LibraryFileRecord library{};
  CommandRecord* command = nullptr;
};

// ---------------------------------------------------------------- the edit calls

TEST_F(DialogTest, TypedEditCallsKeepTheirRangesAndRefuseOtherControls) {
  inside([](DialogRecord* r, HWND dialog) {
    // The template's edit starts as a text edit; this call makes it an integer edit, which the
    // type 1 on the next line confirms.
    ASSERT_EQ(tvsDlgChangeEditIntValue(r, kIntEdit, 5, 0), 1);
    EXPECT_EQ(tvsDlgGetEditType(r, kIntEdit), 1);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kIntEdit), EM_GETLIMITTEXT, 0, 0), 1024);
    EXPECT_EQ(tvsDlgSetEditIntRange(r, kIntEdit, 1, 10), 1);
    EXPECT_EQ(tvsDlgSetEditIntRange(r, kIntEdit, 3, 2), 0) << "min above max";
    struct IntCase {
      int32_t value;
      int expected;
      const char* shown;
    };
    // The cases build on each other. Both ends, 1 and 10, are accepted; 11 and 0 are refused and
    // leave the 10 of the case before in the edit.
    for (IntCase c : {IntCase{1, 1, "1"}, IntCase{10, 1, "10"}, IntCase{11, 0, "10"}, IntCase{0, 0, "10"}}) {
      EXPECT_EQ(tvsDlgSetEditIntValue(r, kIntEdit, c.value), c.expected) << c.value;
      EXPECT_EQ(text(dialog, kIntEdit), c.shown) << c.value;
    }
    // The flag 0x20 takes the ends out of the range: with 0 to 1 set below, 0.0 and 1.0 are both
    // refused and 0.25 is accepted.
    ASSERT_EQ(tvsDlgChangeEditRealValue(r, kRealEdit, 0.5, 0x20), 1);
    EXPECT_EQ(tvsDlgSetEditRealRange(r, kRealEdit, 0.0, 1.0), 1);
    struct RealCase {
      double value;
      int expected;
    };
    for (RealCase c : {RealCase{0.0, 0}, RealCase{1.0, 0}, RealCase{0.25, 1}, RealCase{1.5, 0}}) {
      EXPECT_EQ(tvsDlgSetEditRealValue(r, kRealEdit, c.value), c.expected) << c.value;
    }
    // The refused 1.5 came after 0.25, so the edit still shows the last accepted value.
    EXPECT_EQ(text(dialog, kRealEdit), "0.25");
    // The largest magnitude is 1e150 itself. The next call goes just above it and must fail
    // without leaving a window, and the bound holds for negative values too.
    EXPECT_EQ(tvsDlgCreateEditRealValue(r, 50, 4, 4, 20, 12, WS_BORDER, 1e150, 0), 1);
    EXPECT_EQ(tvsDlgCreateEditRealValue(r, 51, 4, 4, 20, 12, WS_BORDER, 1.0000001e150, 0), 0);
    EXPECT_EQ(GetDlgItem(dialog, 51), nullptr) << "nothing created";
    EXPECT_EQ(tvsDlgChangeEditRealValue(r, kRealEdit, -2e150, 0), 0);
    // The type without conversion, and its limit.
    EXPECT_EQ(tvsDlgSetEditType(r, kIntEdit, 0), 1);
    EXPECT_NE(SendMessageA(GetDlgItem(dialog, kIntEdit), EM_GETLIMITTEXT, 0, 0), 1024);
    // The setter returns the type the edit had before, so the three calls give 1, 0 and 2 in turn.
    // Both number types bring the limit of 1024 back, the text type does not have it.
    EXPECT_EQ(tvsDlgSetEditType(r, kIntEdit, 2), 0);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kIntEdit), EM_GETLIMITTEXT, 0, 0), 1024);
    EXPECT_EQ(tvsDlgSetEditType(r, kIntEdit, 1), 2);
    // Returns the earlier flags, which are 0 from the change call at the top.
    EXPECT_EQ(tvsDlgSetEditFlag(r, kIntEdit, 0x01), 0u);
    EXPECT_EQ(tvsDlgGetEditFlag(r, kIntEdit), 0x01u);
    // Controls without an edit entry: typed calls fail, the others work.
    int32_t value = 0;
    EXPECT_EQ(tvsDlgGetEditIntValue(r, kList, &value), 0);
    EXPECT_EQ(tvsDlgSetEditText(r, kCheck, "x"), 0);
    EXPECT_EQ(tvsDlgGetEditIntValue(r, kRealEdit, &value), 0) << "another type";
    EXPECT_EQ(tvsDlgSetEditSelect(r, kCheck, 0, 1), 1);
    int start = -1, end = -1;
    EXPECT_EQ(tvsDlgGetEditSelect(r, kCheck, &start, &end), 1);
    EXPECT_EQ(tvsDlgGetEditSelect(r, kCheck, nullptr, &end), 0);
    EXPECT_EQ(tvsDlgSetDialogItemText(r, kCheck, "tick"), 1);
    char buffer[16] = "";
    EXPECT_EQ(tvsDlgGetDialogItemText(r, kCheck, buffer, sizeof buffer), 4);
    // The setter returns the state before the call, here unchecked; the getter then sees the new
    // one.
    EXPECT_EQ(tvsDlgSetButtonCheck(r, kCheck, 1), 0);
    EXPECT_EQ(tvsDlgGetButtonCheck(r, kCheck), 1);
    // Bad arguments: each call's failure value.
    DialogRecord stale{};
    // A handle that names no window. Such a record has to give the same failure values as a null
    // record.
    stale.window = reinterpret_cast<HWND>(0x7654321);
    for (DialogRecord* bad : {static_cast<DialogRecord*>(nullptr), &stale}) {
      EXPECT_EQ(tvsDlgGetEditType(bad, kIntEdit), 0);
      EXPECT_EQ(tvsDlgGetListBoxCount(bad, kList), -1);
      EXPECT_EQ(tvsDlgGetDialogBoxText(bad, buffer, sizeof buffer), -1);
      EXPECT_EQ(tvsDlgEnableDialogItem(bad, kCheck, 0), 0);
    }
    EXPECT_EQ(tvsDlgGetListBoxCount(r, 999), -1) << "unknown id";
    EXPECT_EQ(tvsDlgSetEditIntValue(r, 999, 1), 0);
  });
}

TEST_F(DialogTest, GeometryListsCombosAndScrollBars) {
  inside([](DialogRecord* r, HWND dialog) {
    // Template units are a quarter of the base width and an eighth of the base height. With base 8
    // by 16, x 8 gives 8 * 8 / 4 = 16 pixels, y 16 gives 32, the width 40 gives 80 and the height
    // 8 gives 16.
    ASSERT_EQ(tvsDlgCreateButton(r, 60, 8, 16, 40, 8, BS_PUSHBUTTON, "b"), 1);
    RECT b;
    GetWindowRect(GetDlgItem(dialog, 60), &b);
    // GetWindowRect answers in screen coordinates, so the dialog's client origin is taken off
    // before the comparison.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(b.left - origin.x, 16) << "x 8 at base 8";
    EXPECT_EQ(b.top - origin.y, 32) << "y 16 at base 16";
    EXPECT_EQ(b.right - b.left, 80);
    EXPECT_EQ(b.bottom - b.top, 16);
    SetWindowPos(dialog, nullptr, 0, 0, 200, 164, SWP_NOMOVE | SWP_NOZORDER);
    int width = 0, height = 0;
    // The getter counts in whole base units: 200 / 8 = 25 and 164 / 16 = 10.25, which becomes 10.
    ASSERT_EQ(tvsDlgGetDialogBoxSize(r, &width, &height), 1);
    EXPECT_EQ(width, 25);
    EXPECT_EQ(height, 10) << "164 / 16 rounded";
    // The getter's result is not a size to hand back unchanged: the setter reads 25 as template
    // units, which is 25 * 8 / 4 = 50 pixels instead of the 200 before.
    ASSERT_EQ(tvsDlgSetDialogBoxSize(r, width, height), 1);
    RECT d;
    GetWindowRect(dialog, &d);
    EXPECT_EQ(d.right - d.left, 50) << "the setter takes template units";

    EXPECT_EQ(tvsDlgAddListBoxString(r, kList, "seventh"), 0);
    char four[4] = "xxx";
    // The size counts the closing zero, so four bytes hold three characters, and the result is the
    // length copied.
    EXPECT_EQ(tvsDlgGetListBoxString(r, kList, 0, four, sizeof four), 3);
    EXPECT_STREQ(four, "sev");
    std::string kana = rkSjis("あいう");
    // Each of the three characters takes two bytes. Only three bytes are free beside the closing
    // zero, so the second character would be split and the copy stops after two bytes.
    EXPECT_EQ(tvsDlgAddListBoxString(r, kList, kana.c_str()), 1);
    EXPECT_EQ(tvsDlgGetListBoxString(r, kList, 1, four, sizeof four), 2) << "cut before a double-byte character";
    EXPECT_EQ(tvsDlgGetListBoxString(r, kList, 5, four, sizeof four), -1);
    EXPECT_EQ(tvsDlgSetListBoxSelItem(r, kList, 1, 1), 1);
    int items[4] = {};
    EXPECT_EQ(tvsDlgGetListBoxSelItems(r, kList, items, 4), 1);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(tvsDlgGetListBoxSelCount(r, kList), 1);
    // The extent is given in units of the base width: 10 * 8 = 80 pixels.
    EXPECT_EQ(tvsDlgSetListBoxHorzExtent(r, kList, 10), 1);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kList), LB_GETHORIZONTALEXTENT, 0, 0), 80);

    ASSERT_EQ(tvsDlgCreateComboBox(r, 61, 4, 4, 40, 40, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED), 1);
    // The combo box is owner-drawn without strings, so an entry is just its number. Inserting 66
    // at 0 moves 77 to index 1, and the set call there returns the 77 it replaces.
    EXPECT_EQ(tvsDlgAddComboBoxItemData(r, 61, 77), 0);
    EXPECT_EQ(tvsDlgInsertComboBoxItemData(r, 61, 0, 66), 0);
    EXPECT_EQ(tvsDlgGetComboBoxItemData(r, 61, 1), 77);
    EXPECT_EQ(tvsDlgSetComboBoxItemData(r, 61, 1, 88), 77);
    EXPECT_EQ(tvsDlgGetComboBoxItemData(r, 61, 2), -1);
    EXPECT_EQ(tvsDlgSetComboBoxCurrSel(r, 61, -1), 0);
    EXPECT_EQ(tvsDlgDeleteComboBoxItemData(r, 61, 0), 1);

    EXPECT_EQ(tvsDlgSetScrollBarRange(r, kBar, 0, 10, 0), 1);
    // Both ends of the range 0 to 10 are valid positions; one step outside on either side is
    // refused.
    EXPECT_EQ(tvsDlgSetScrollBarPos(r, kBar, 11, 0), 0);
    EXPECT_EQ(tvsDlgSetScrollBarPos(r, kBar, -1, 0), 0);
    EXPECT_EQ(tvsDlgSetScrollBarPos(r, kBar, 10, 0), 1);
    int line = 0, page = 0;
    // No step has been set for this bar, so 1 and 10 are what it starts with.
    EXPECT_EQ(tvsDlgGetScrollBarStep(r, kBar, &line, &page), 1);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(page, 10);
    // Made directly through the system, this bar has no entry in the dialog record. Its position
    // can still be read from the window, but there is no place to keep a step.
    HWND loose = CreateWindowExA(0, "ScrollBar", "", WS_CHILD, 0, 0, 10, 10, dialog,
                                 reinterpret_cast<HMENU>(62), nullptr, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(tvsDlgSetScrollBarStep(r, 62, 2, 3), 0) << "steps only for registered bars";
    EXPECT_EQ(tvsDlgGetScrollBarPos(r, 62, &line), 1);
  });
}

TEST_F(DialogTest, TheStackLimitsNestingAndEntryArraysThatCannotGrowFail) {
  HWND frame = sysKrnlGetTopWindow();
  // Takes up the room on the window stack, so the dialog below cannot push its own handle and has
  // to give up before it shows anything.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(sysDlgPushWindowHandle(frame), 1);
  EXPECT_EQ(run(kMain, nullptr), 0);
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 0) << "nothing shown";
  // Each push needs its pop, or the dialog opened further down would fail as well.
  for (int i = 0; i < 10; ++i) sysDlgPopWindowHandle();
  EXPECT_EQ(tvsDlgDialogBox(nullptr, kMain), 0);

  inside([](DialogRecord* r, HWND dialog) {
    // Counts the edits made and also gives each its id, from 200 up. The loop stops when the entry
    // array is full, without making it grow.
    int made = 0;
    while (r->editCount < r->editCapacity) made += tvsDlgCreateEditText(r, 200 + made, 0, 0, 10, 10, 0, "", 0);
    EXPECT_EQ(r->editCapacity, 30u);
    // The array is full, so the next edit needs a larger one. With a count of 0 the allocation
    // fails; -1 switches the failure off again, after which the same kind of call succeeds.
    rkHeapFailAfter(nullptr, 0);
    EXPECT_EQ(tvsDlgCreateEditText(r, 300, 0, 0, 10, 10, 0, "", 0), 0);
    rkHeapFailAfter(nullptr, -1);
    EXPECT_EQ(GetDlgItem(dialog, 300), nullptr) << "the edit whose registration failed is gone";
    EXPECT_EQ(tvsDlgCreateEditText(r, 301, 0, 0, 10, 10, 0, "", 0), 1);
    EXPECT_EQ(r->editCapacity, 40u) << "grown by ten";
  });
}

TEST_F(DialogTest, NestedDialogsFindTheirEditsFromTheTopRecordDown) {
  // The same responder serves both dialogs. The first one it sees is the outer one, and a non-null
  // value marks later calls as coming from the nested dialog.
  HWND outer = nullptr;
  std::string typed;
  EXPECT_EQ(run(kMain,
                [&](HWND dialog, int round) {
                  if (!outer) {
                    outer = dialog;
                    tvsDlgChangeEditText(g_seen.record, kIntEdit, "", 0x08);
                    // Calls the engine directly, because run would replace the responder that is
                    // being executed at this moment.
                    EXPECT_EQ(tvsDlgDialogBox(&library, kNested), IDOK);
                    typed = text(dialog, kIntEdit);
                    // Ends with another value than the nested dialog, so a mix-up of the two
                    // results would show.
                    EndDialog(dialog, IDCANCEL);
                    return true;
                  }
                  if (round == 0) {
                    // The outer dialog's number-only edit while the nested one is on top.
                    HWND edit = GetDlgItem(outer, kIntEdit);
                    // The edit with the flag 0x08 belongs to the outer record, while the nested
                    // dialog has an edit of the same id without it. If the search stopped at the
                    // top record, the x would get through; found rightly, the text is "1.e".
                    for (char c : std::string("1x.e")) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(c), 0);
                    EXPECT_EQ(g_seen.record->window, dialog) << "the nested dialog's record";
                    EXPECT_EQ(sysDlgGetParentWindow(), dialog);
                    EndDialog(dialog, IDOK);
                  }
                  return true;
                }),
            IDCANCEL);
  EXPECT_EQ(typed, "1.e");
}

// ---------------------------------------------------------------- events

TEST_F(DialogTest, StartAnswerEndsAtOnceAndEveryDialogEnds) {
  // An answer of 0 to the start message ends the dialog at once. No responder is given, so nothing
  // else could end it, and message 30 must still follow.
  g_seen.answers[29] = 0;
  EXPECT_EQ(run(kMain, nullptr), 0);
  EXPECT_EQ(g_seen.events, (std::vector<std::string>{"29/0/0", "30/0/0"}));
  EXPECT_EQ(rk::wintest::findWindow(nullptr, "", "main"), nullptr);
  EXPECT_EQ(sysDlgGetParentWindow(), sysKrnlGetTopWindow()) << "popped";
}

TEST_F(DialogTest, TheEndingRules) {
  struct Case {
    int id;
    uint32_t answer;
    int expected;  // -2: stays open (then ended by the test with 77)
    const char* what;
  };
  // The rules are opposite for the two kinds: OK and Cancel end the dialog on an answer other than
  // 0, while other buttons end it on 0. The result is the control's id in both cases.
  const Case cases[] = {
      {IDOK, 0, -2, "OK answered 0 stays open"},
      {IDCANCEL, 0, -2, "Cancel answered 0 stays open"},
      {IDOK, 1, IDOK, "OK answered"},
      {kCheck, 0, kCheck, "a check box answered 0 ends with its id"},
      {kCheck, 1, -2, "a check box answered stays"},
      {kPush, 0, kPush, "a push button answered 0"},
  };
  for (const Case& c : cases) {
    // Clears the answers and events of the case before; a leftover answer for another control
    // would otherwise still be in force.
    g_seen = Seen();
    g_seen.answers[1000 + static_cast<uint32_t>(c.id)] = c.answer;
    int end = run(kMain, [&](HWND dialog, int round) {
      if (round == 0) {
        rk::wintest::clickCentre(GetDlgItem(dialog, c.id));
      } else {
        // Reached only if the click in round 0 left the dialog open. 77 is no id in the template,
        // so this ending cannot be taken for one by a button.
        EndDialog(dialog, 77);
      }
      return true;
    });
    EXPECT_EQ(end, c.expected == -2 ? 77 : c.expected) << c.what;
    EXPECT_NE(std::find(g_seen.events.begin(), g_seen.events.end(), "31/" + std::to_string(c.id) + "/0"),
              g_seen.events.end())
        << c.what;
  }
  // Drops the help calls recorded so far, so that what is found below comes from button 100.
  rk::wintest::clearRecorders();
  run(kMain, [&](HWND dialog, int round) {
    if (round == 0) rk::wintest::clickCentre(GetDlgItem(dialog, 100));
    if (round == 1) EndDialog(dialog, 1);
    return true;
  });
  EXPECT_FALSE(rk::wintest::helpCalls().empty()) << "help on the running command";
}

TEST_F(DialogTest, ListScrollAndKeyEvents) {
  int end = run(kMain, [&](HWND dialog, int round) {
    DialogRecord* r = g_seen.record;
    HWND list = GetDlgItem(dialog, kList);
    HWND bar = GetDlgItem(dialog, kBar);
    if (round == 0) {
      tvsDlgAddListBoxString(r, kList, "a");
      tvsDlgAddListBoxString(r, kList, "b");
      tvsDlgSetScrollBarRange(r, kBar, 0, 5, 0);
      tvsDlgSetScrollBarStep(r, kBar, 2, 4);
      SetFocus(list);
      // Leaves out whatever the filling and the focus change above may have reported, so the
      // comparison sees only the pick.
      g_seen.events.clear();
      rk::wintest::listPick(list, 0, true);
      // The two events differ only in the window argument, which carries a small number here and
      // not a window.
      EXPECT_EQ(g_seen.events, (std::vector<std::string>{"31/20/0", "31/20/1"}));
      g_seen.events.clear();
      struct Step {
        int code;
        int thumb;
        int position;
        bool event;
      };
      // Range 0 to 5, line step 2, page step 4: 0 + 2 = 2, then 2 + 4 = 6 is held at 5. Another
      // line down changes nothing and sends no event, and tracking the thumb does not move the
      // bar. Dropping it at 1 does, and 1 - 2 is held at 0. An event comes exactly when the
      // position changes.
      for (Step s : {Step{SB_LINEDOWN, 0, 2, true}, Step{SB_PAGEDOWN, 0, 5, true}, Step{SB_LINEDOWN, 0, 5, false},
                     Step{SB_THUMBTRACK, 1, 5, false}, Step{SB_THUMBPOSITION, 1, 1, true},
                     Step{SB_LINEUP, 0, 0, true}, Step{SB_TOP, 0, 0, false}, Step{SB_BOTTOM, 0, 5, true}}) {
        size_t before = g_seen.events.size();
        rk::wintest::scrollAction(bar, s.code, s.thumb);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), s.position) << s.code;
        EXPECT_EQ(g_seen.events.size() - before, s.event ? 1u : 0u) << s.code;
      }
      // Keys of the multiple-selection list: space toggles, arrows move the caret.
      SetFocus(list);
      // Puts the caret on the first entry so that one arrow down reaches entry 1, which space then
      // selects. The result is read in the next round, after the dialog's message loop has gone
      // on.
      SendMessageA(list, LB_SETCARETINDEX, 0, 0);
      rk::wintest::keyPress(VK_DOWN);
      rk::wintest::keyPress(VK_SPACE);
      return true;
    }
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 1);
    EXPECT_EQ(tvsDlgGetListBoxSelItem(r, kList, 1), 1);
    // The bar stands at 5 after the last step, so a line up moves it to 3 and sends an event. A
    // move without a change would send none, and the 0 answer would never be asked for.
    g_seen.answers[1000 + kBar] = 0;
    rk::wintest::scrollAction(bar, SB_LINEUP);
    return true;
  });
  EXPECT_EQ(end, kBar) << "a 0 answer to a bar's event ends the dialog with its id";
}

// ---------------------------------------------------------------- validation

TEST_F(DialogTest, ValidationRefusesAndShowsTheLastAcceptedValue) {
  std::vector<std::string> afterTyping;
  // Each round types into one edit and the next round moves the focus away, which is what sets off
  // the validation. The rounds therefore depend on the values and boxes left by those before.
  int end = run(kMain, [&](HWND dialog, int round) {
    DialogRecord* r = g_seen.record;
    HWND intEdit = GetDlgItem(dialog, kIntEdit);
    HWND realEdit = GetDlgItem(dialog, kRealEdit);
    switch (round) {
      case 0:
        tvsDlgChangeEditIntValue(r, kIntEdit, 5, 0);
        tvsDlgSetEditIntRange(r, kIntEdit, 1, 10);
        tvsDlgChangeEditRealValue(r, kRealEdit, 0.5, 0x20);
        tvsDlgSetEditRealRange(r, kRealEdit, 0.0, 1.0);
        rk::clearShownBoxes();
        SetFocus(intEdit);
        // Selects the old text so that the typed text replaces it.
        SendMessageA(intEdit, EM_SETSEL, 0, -1);
        rk::wintest::typeText("12");
        return true;
      case 1:
        g_seen.events.clear();
        // 12 is above the range 1 to 10: the box appears and the edit goes back to 5.
        SetFocus(realEdit);  // the integer edit loses the focus: validated
        afterTyping.push_back(text(dialog, kIntEdit));
        EXPECT_EQ(boxIds(), (std::vector<int>{13001}));
        EXPECT_EQ(g_seen.events, (std::vector<std::string>{"31/10/0"})) << "the command still hears of the edit";
        SendMessageA(realEdit, EM_SETSEL, 0, -1);
        // 0 is an end of the range and the flag 0x20 excludes it, so the next focus change shows
        // the second kind of box and restores 0.5.
        rk::wintest::typeText("0");
        return true;
      case 2:
        SetFocus(intEdit);
        afterTyping.push_back(text(dialog, kRealEdit));
        EXPECT_EQ(boxIds(), (std::vector<int>{13001, 13002}));
        SendMessageA(intEdit, EM_SETSEL, 0, -1);
        // An integer edit evaluates an expression: 2*3 becomes 6, which lies in the range and is
        // then shown in place of the typed text.
        rk::wintest::typeText("2*3");
        return true;
      case 3: {
        SetFocus(realEdit);
        afterTyping.push_back(text(dialog, kIntEdit));
        int32_t value = 0;
        tvsDlgGetEditIntValue(r, kIntEdit, &value);
        EXPECT_EQ(value, 6);
        // OK while the focused edit holds a refused value: the dialog stays
        // and the focus goes back to the edit.
        SendMessageA(realEdit, EM_SETSEL, 0, -1);
        rk::wintest::typeText("7");
        return true;
      }
      case 4:
        // From here the list holds only the box that the attempt to close brings up.
        rk::clearShownBoxes();
        // Sent straight to the dialog, so the focus is still in the edit when OK is handled. A
        // click on the button would move the focus first and validate on that way.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        EXPECT_EQ(GetFocus(), realEdit);
        EXPECT_EQ(boxIds(), (std::vector<int>{13002}));
        EXPECT_TRUE(IsWindow(dialog));
        SendMessageA(realEdit, EM_SETSEL, 0, -1);
        rk::wintest::typeText("0.75");
        return true;
      default:
        // 0.75 lies inside the range, so the same message now ends the dialog.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        return true;
    }
  });
  EXPECT_EQ(end, IDOK);
  EXPECT_EQ(afterTyping, (std::vector<std::string>{"5", "0.5", "6"}));
}

// Ctrl+Tab in a dialog's edit is dropped: the focus stays and nothing is
// typed; a plain Tab still moves on.
TEST_F(DialogTest, CtrlTabInAnEditIsDropped) {
  HWND focusAfterCtrlTab = nullptr, focusAfterTab = nullptr, edit = nullptr, next = nullptr;
  std::string textAfterCtrlTab;
  EXPECT_EQ(run(kMain,
                [&](HWND dialog, int round) {
                  edit = GetDlgItem(dialog, kIntEdit);
                  switch (round) {
                    case 0:
                      SetFocus(edit);
                      // A known text, so that a tab character typed into the edit by mistake would
                      // show.
                      SetWindowTextA(edit, "12");
                      // Control must go down before Tab and come up after it, or the edit would
                      // get a plain Tab.
                      rk::wintest::keyDown(VK_CONTROL);
                      rk::wintest::keyPress(VK_TAB);
                      rk::wintest::keyUp(VK_CONTROL);
                      return true;
                    case 1:
                      focusAfterCtrlTab = GetFocus();
                      textAfterCtrlTab = text(dialog, kIntEdit);
                      // Asked before the key is sent, as the expected target of the plain Tab.
                      next = GetNextDlgTabItem(dialog, edit, FALSE);
                      rk::wintest::keyPress(VK_TAB);
                      return true;
                    default:
                      focusAfterTab = GetFocus();
                      EndDialog(dialog, IDOK);
                      return true;
                  }
                }),
            IDOK);
  EXPECT_EQ(focusAfterCtrlTab, edit);
  EXPECT_EQ(textAfterCtrlTab, "12");
  // If the edit were its own successor, the last check could not tell a working Tab from a dropped
  // one.
  ASSERT_NE(next, edit);
  EXPECT_EQ(focusAfterTab, next);
}

TEST_F(DialogTest, NumberOnlyTextEditsAndTheKernelsWordBreaking) {
  inside([](DialogRecord* r, HWND dialog) {
    HWND edit = GetDlgItem(dialog, kIntEdit);
    tvsDlgChangeEditText(r, kIntEdit, "", 0x08);
    // Digits, the point, both signs and E or e pass; a, ? and z are dropped. So is the closing
    // backspace, which would otherwise have deleted the last e.
    for (char c : std::string("1a.+-Ee?z\b")) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(c), 0);
    EXPECT_EQ(text(dialog, kIntEdit), "1.+-Ee");
    // Two edits switched to the kernel's word breaking and back in crossed
    // order each get their own procedure again.
    tvsDlgChangeEditText(r, kRealEdit, "", 0);
    HWND other = GetDlgItem(dialog, kRealEdit);
    // These are not functions. They are only stored and read back, and two different values show
    // whether the edits get mixed up.
    auto own1 = reinterpret_cast<EDITWORDBREAKPROCA>(0x1111);
    auto own2 = reinterpret_cast<EDITWORDBREAKPROCA>(0x2222);
    SendMessageA(edit, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(own1));
    SendMessageA(other, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(own2));
    // The call returns the mode before it: 1 is the edit's own procedure, 0 the kernel's.
    EXPECT_EQ(sysDlgSetEditWordBreak(r, kIntEdit, 0), 1);
    EXPECT_EQ(sysDlgSetEditWordBreak(r, kRealEdit, 0), 1);
    // Setting mode 0 a second time must not take the kernel's procedure for the edit's own, or the
    // way back below would not restore 0x2222.
    EXPECT_EQ(sysDlgSetEditWordBreak(r, kRealEdit, 0), 0) << "the mode it has: returned unchanged";
    EXPECT_EQ(SendMessageA(edit, EM_GETWORDBREAKPROC, 0, 0), reinterpret_cast<LRESULT>(&DialogEditWordBreakProc));
    EXPECT_EQ(sysDlgSetEditWordBreak(r, kIntEdit, 1), 1);
    EXPECT_EQ(sysDlgSetEditWordBreak(r, kRealEdit, 1), 1);
    EXPECT_EQ(SendMessageA(edit, EM_GETWORDBREAKPROC, 0, 0), reinterpret_cast<LRESULT>(own1));
    EXPECT_EQ(SendMessageA(other, EM_GETWORDBREAKPROC, 0, 0), reinterpret_cast<LRESULT>(own2));
    // Byte 0 is a, bytes 1 and 2 are the kanji and byte 3 is b. Index 2 falls on the trail byte,
    // so a move to the right goes on to 3, while index 1 already starts a character and stays.
    std::string kanji = std::string("a") + rkSjis("漢") + "b";
    EXPECT_EQ(DialogEditWordBreakProc(kanji.data(), 2, 4, WB_RIGHT), 3) << "not inside a double-byte character";
    EXPECT_EQ(DialogEditWordBreakProc(kanji.data(), 1, 4, WB_RIGHT), 1);
    EXPECT_EQ(DialogEditWordBreakProc(kanji.data(), 2, 4, WB_LEFT), 2);
    EXPECT_EQ(DialogEditWordBreakProc(kanji.data(), 2, 4, WB_ISDELIMITER), 0);
    EXPECT_EQ(sysDlgSetEditWordBreak(r, kList, 0), 0) << "text edits only";
  });
}

// ---------------------------------------------------------------- the macro dialog

TEST_F(DialogTest, MacroDialogEndsByItsButtons) {
  struct Case {
    uint32_t answer35;
    bool dialogClosedMessage;  // 36: the result was not 0
  };
  // An answer of 1 to message 35 is followed by message 36; an answer of 0 ends the dialog without
  // it.
  for (Case c : {Case{1, true}, Case{0, false}}) {
    g_seen = Seen();
    g_seen.answers[35] = c.answer35;
    // The macro dialog does not come from the templates of this fixture, so the button to click is
    // made in its start message.
    g_seen.onStart = [](DialogRecord* r) { tvsDlgCreateButton(r, 5, 4, 4, 30, 14, BS_PUSHBUTTON, "five"); };
    rk::wintest::setModalResponder([](HWND dialog, int) {
      EXPECT_EQ(rk::wintest::windowText(dialog), rkSjis("マクロコマンド"));
      rk::wintest::clickCentre(GetDlgItem(dialog, 5));
      return true;
    });
    // With this answer the start message itself opens the macro dialog. That is why the responder
    // is set beforehand and the dispatch below, not run, brings the events.
    g_startAnswer = 0x8000;
    // The answer is part of the name, Mac1 and Mac0, so the second round registers a command of
    // its own.
    CommandTableEntry e{kernelString("Mac" + std::to_string(c.answer35)), 0, 0, 0, 0, 0, 0, 0, 0, 0, dialogProc};
    CommandRecord* macro = tvsCmdRegisterCommand(nullptr, &e);
    ASSERT_NE(macro, nullptr);
    sysKrnlDispatchCommand(macro, 3, nullptr, 0, 0);
    std::vector<std::string> expected{"34/0/0", "35/5/0"};
    if (c.dialogClosedMessage) expected.push_back("36/0/0");
    // Only the beginning is compared, since further messages may follow. The min keeps the range
    // inside the recorded events if fewer came than expected.
    EXPECT_EQ(std::vector<std::string>(g_seen.events.begin(), g_seen.events.begin() + std::min<size_t>(
                                                                                    g_seen.events.size(), expected.size())),
              expected)
        << "no message 31";
    if (!c.dialogClosedMessage) {
      EXPECT_EQ(g_seen.events.size(), 2u);
    }
  }
}

// ---------------------------------------------------------------- text entry and templates

TEST_F(DialogTest, TextOutgrowingItsEditOpensTheTextEntry) {
  struct Case {
    bool confirm;
    const char* expected;
  };
  for (Case c : {Case{true, "abcdefghijklmnop"}, Case{false, ""}}) {
    std::string entryText;
    bool entryOverEdit = false;
    HWND focusAfter = nullptr, next = nullptr, wide = nullptr;
    int end = run(kWide, [&](HWND dialog, int round) {
      // The first dialog seen is the one run opened. Any other handle is the text entry, which the
      // same responder has to close.
      if (!wide) wide = dialog;
      if (dialog != wide) {  // the text-entry box  // the text-entry box
        entryText = text(dialog, 110);
        RECT box, target;
        GetWindowRect(GetDlgItem(dialog, 110), &box);
        // Both rectangles are in screen coordinates, so equal left edges mean that the entry lies
        // over the edit it stands in for.
        GetWindowRect(GetDlgItem(wide, 10), &target);
        entryOverEdit = box.left == target.left;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(c.confirm ? IDOK : IDCANCEL, BN_CLICKED), 0);
        return true;
      }
      HWND edit = GetDlgItem(dialog, 10);
      if (round == 0) {
        SetFocus(edit);
        // The edit is 40 units wide, which is 80 pixels at base 8, too little for sixteen letters.
        // The entry opens on the way and takes the rest.
        rk::wintest::typeText("abcdefghijklmnop");
        return true;
      }
      focusAfter = GetFocus();
      next = GetNextDlgTabItem(dialog, edit, FALSE);
      // After OK the edit holds all sixteen letters; after Cancel it is empty, even of the letters
      // typed before the entry opened.
      EXPECT_EQ(text(dialog, 10), c.expected);
      EndDialog(dialog, IDOK);
      return true;
    });
    EXPECT_EQ(end, IDOK);
    // Five letters are enough here; how many the edit takes before the entry opens depends on the
    // width of the font.
    EXPECT_EQ(entryText.substr(0, 5), "abcde") << "the entry starts with the edit's text";
    EXPECT_TRUE(entryOverEdit);
    if (c.confirm) {
      EXPECT_EQ(focusAfter, next) << "the focus moves on";
    }
  }
}

TEST_F(DialogTest, TheFontCopyOfATemplate) {
  rk::res::DialogTemplate plain(WS_POPUP, 1, 2, 100, 20, "t");
  plain.control("Button", "OK", IDOK, BS_PUSHBUTTON, 1, 1, 20, 10);
  ASSERT_TRUE(rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(460), plain.bytes()));
  std::string face = rkSjis("ＭＳ ゴシック");
  // The same template built with a font from the start; the copy must equal it byte for byte, with
  // the controls moved behind the font fields.
  rk::res::DialogTemplate expected(WS_POPUP, 1, 2, 100, 20, "t");
  expected.font(9, face).control("Button", "OK", IDOK, BS_PUSHBUTTON, 1, 1, 20, 10);
  std::vector<uint8_t> want = expected.bytes();
  HGLOBAL copy = dlgLoadTemplateWithFont(testModule(), 460, face.c_str(), 9);
  ASSERT_NE(copy, nullptr);
  // The copy has 66 bytes more than the plain template. Point size and face need only 2 + 8 * 2 =
  // 18 of them here, so the comparison below covers the expected length and not the whole block.
  EXPECT_EQ(GlobalSize(copy), plain.bytes().size() + 66);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(copy));
  ASSERT_GE(GlobalSize(copy), want.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + want.size()), want);
  // The memory belongs to the caller, who unlocks it after the last use of the pointer and then
  // frees it.
  GlobalUnlock(copy);
  GlobalFree(copy);

  EXPECT_EQ(dlgLoadTemplateWithFont(testModule(), 0, "x", 9), nullptr);
  EXPECT_EQ(dlgLoadTemplateWithFont(testModule(), 999, "x", 9), nullptr);
  std::vector<uint8_t> extended = {1, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(461), extended));
  EXPECT_EQ(dlgLoadTemplateWithFont(testModule(), 461, "x", 9), nullptr) << "extended templates refused";
  std::vector<uint8_t> cut = plain.bytes();
  // The fixed header takes 18 bytes, so 20 leave a single word for the three fields after it. The
  // reader has to notice the end of the resource.
  cut.resize(20);  // ends inside the menu and class fields
  ASSERT_TRUE(rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(462), cut));
  EXPECT_EQ(dlgLoadTemplateWithFont(testModule(), 462, "x", 9), nullptr);
  // Sixty letters with their closing zero take 122 bytes as wide characters, far over the 66 bytes
  // added to the template.
  std::string longFace(60, 'F');
  EXPECT_EQ(dlgLoadTemplateWithFont(testModule(), 460, longFace.c_str(), 9), nullptr) << "a face that does not fit";

  char buffer[8] = "abc";
  // A missing owner and a buffer of size 0 must both be refused before a dialog opens, as no
  // responder is set here to close one.
  EXPECT_EQ(dlgRunTextEntry(nullptr, buffer, sizeof buffer, 0, 0, 0, 0), 0);
  EXPECT_EQ(dlgRunTextEntry(sysKrnlGetTopWindow(), buffer, 0, 0, 0, 0, 0), 0);
}

// ---------------------------------------------------------------- samples

TEST_F(DialogTest, SampleStaticsShowTheirColour) {
  // Starts as a value that is no colour, so the check fails if the pixel is never read.
  COLORREF colour = CLR_INVALID;
  inside([&](DialogRecord*, HWND dialog) {
    HWND sample = GetDlgItem(dialog, 603);
    // Marks the control for painting, and UpdateWindow paints it at once; otherwise the pixel
    // could be read before the sample is drawn.
    InvalidateRect(sample, nullptr, TRUE);
    UpdateWindow(sample);
    RECT r;
    GetClientRect(sample, &r);
    colour = rk::wintest::clientPixel(sample, 3, r.bottom / 2);
  });
  EXPECT_EQ(colour, sysGdiGetRGB(4));
}

// Sample controls and owner-drawn entries on pixels: a line type across a
// static, a colour and a line type behind the mark of a check box and a
// radio button (a button of another id shows none), colour and line-type
// entries of owner-drawn lists.
TEST_F(DialogTest, SamplesAndOwnerDrawnEntriesShowTheirColourOrLineType) {
  constexpr UINT kSamples = 454;
  const char* blank = "          ";  // the sample is as wide as the text; blanks draw nothing of their own
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION, 0, 0, 200, 100, "samples");
  t.control("Static", blank, 716, SS_LEFT, 4, 4, 60, 10)
      .control("Button", blank, 401, BS_AUTOCHECKBOX, 4, 18, 80, 12)
      .control("Button", blank, 500, BS_AUTORADIOBUTTON, 4, 32, 80, 12)
      .control("Button", blank, 31, BS_AUTOCHECKBOX, 4, 46, 80, 12)
      .control("ListBox", "", 250, LBS_OWNERDRAWFIXED | WS_BORDER, 100, 4, 60, 40)
      .control("ComboBox", "", 350, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 100, 50, 60, 40)
      .control("Button", "OK", IDOK, BS_DEFPUSHBUTTON, 4, 80, 30, 14);
  ASSERT_TRUE(rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(kSamples), t.bytes()));
  // Where a colour shows in a control: the rows holding it and the leftmost
  // and rightmost column it takes.
  struct Spread {
    std::vector<int> rows;
    // The columns stay at -1 as long as the colour is not found. The height is kept so that rows
    // can be compared with the middle.
    int left = -1, right = -1, height = 0;
  };
  std::map<int, Spread> colour2, colour3, text;
  // Looks at each pixel of the client area. A row counts once however many pixels match, so a
  // straight horizontal line gives exactly one row.
  auto spread = [](HWND c, COLORREF colour) {
    RECT r;
    GetClientRect(c, &r);
    Spread out;
    out.height = r.bottom;
    for (int y = 0; y < r.bottom; ++y) {
      bool inRow = false;
      for (int x = 0; x < r.right; ++x) {
        if (rk::wintest::clientPixel(c, x, y) != colour) continue;
        inRow = true;
        out.left = out.left < 0 ? x : std::min(out.left, x);
        out.right = std::max(out.right, x);
      }
      if (inRow) out.rows.push_back(y);
    }
    return out;
  };
  run(kSamples, [&](HWND dialog, int) {
    HWND list = GetDlgItem(dialog, 250), combo = GetDlgItem(dialog, 350);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    // Without a style for strings, an owner-drawn list stores the pointer passed above as the
    // entry's data. It is replaced by the number of the sample to draw.
    SendMessageA(list, LB_SETITEMDATA, 0, 3);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("y"));
    SendMessageA(combo, CB_SETITEMDATA, 0, 1);
    // A closed combo box paints only its selected entry, so one has to be selected.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    for (int id : {716, 401, 500, 31, 250, 350}) {
      HWND c = GetDlgItem(dialog, id);
      InvalidateRect(c, nullptr, TRUE);
      UpdateWindow(c);
      colour2[id] = spread(c, sysGdiGetRGB(2));
      colour3[id] = spread(c, sysGdiGetRGB(3));
      // The line types are drawn in the window text colour, so this spread finds lines where the
      // other two find colours.
      text[id] = spread(c, GetSysColor(COLOR_WINDOWTEXT));
    }
    EndDialog(dialog, IDOK);
    return true;
  });
  // The mark is taken to fill the 13 leftmost pixels; a sample has to start to the right of them.
  const int checkCell = 13;
  ASSERT_EQ(text[716].rows.size(), 1u) << "line type 1: one solid line";
  EXPECT_LE(std::abs(text[716].rows[0] - text[716].height / 2), 1) << "across the middle";
  EXPECT_EQ(text[716].left, 1) << "from one pixel inside the left edge";
  EXPECT_FALSE(colour2[401].rows.empty()) << "check box 401 shows colour 2";
  EXPECT_GT(colour2[401].left, checkCell) << "behind the check mark";
  ASSERT_EQ(text[500].rows.size(), 1u) << "radio button 500 shows line type 1";
  EXPECT_GT(text[500].left, checkCell);
  EXPECT_TRUE(colour2[31].rows.empty() && text[31].rows.empty()) << "id 31 names no sample";
  EXPECT_FALSE(colour3[250].rows.empty()) << "list entry 2xx with item data 3: colour 3";
  // The single entry sits at the top of the list, so colour in the lower half would mean that more
  // than this entry was painted.
  EXPECT_LT(colour3[250].rows.back(), colour3[250].height / 2) << "only the one entry";
  ASSERT_EQ(text[350].rows.size(), 1u) << "combo entry 3xx with item data 1: line type 1";
  EXPECT_LE(std::abs(text[350].rows[0] - text[350].height / 2), 1);
}

// A text edit with the input-method flag opens the input method when it
// gets the focus and closes it when it loses it; edits without it leave
// the input method alone.
TEST_F(DialogTest, TheInputMethodFlagOpensAndClosesTheInputMethodWithTheFocus) {
  // The window and the new state of each open or close call, 1 for open and 0 for close.
  std::vector<std::pair<HWND, WPARAM>> calls;
  HWND flagged = nullptr;
  inside([&](DialogRecord* record, HWND dialog) {
    flagged = GetDlgItem(dialog, kIntEdit);
    ASSERT_EQ(tvsDlgGetEditType(record, kIntEdit), 0) << "a text edit";
    tvsDlgSetEditFlag(record, kIntEdit, kValueOpenIme);
    // Takes the focus away first, so that giving it to the flagged edit is a real change. The
    // recorders are cleared after that to leave this move out.
    SetFocus(GetDlgItem(dialog, kPush));
    rk::wintest::clearRecorders();
    SetFocus(flagged);
    // Three moves in a row: the flagged edit loses the focus to one without the flag, which then
    // loses it too. Only the first edit may add calls, so exactly two are expected.
    SetFocus(GetDlgItem(dialog, kRealEdit));
    SetFocus(GetDlgItem(dialog, kPush));
    for (const rk::wintest::ImeCall& c : rk::wintest::imeCalls()) {
      if (c.function == IME_SETOPEN) calls.emplace_back(c.window, c.wParam);
    }
  });
  EXPECT_EQ(calls, (std::vector<std::pair<HWND, WPARAM>>{{flagged, 1}, {flagged, 0}}));
}

}  // namespace
