// Modeless dialogs from the module's own templates: the template built in
// the sources makes the dialog and its controls in template units, the
// dialog procedure sees WM_INITDIALOG with its parameter, and
// IsDialogMessageA runs the message filter hook and the keyboard
// navigation (Tab, Enter for the default button, Esc for Cancel).
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

constexpr int kDialogId = 300;
constexpr int kEditId = 10;
constexpr int kOtherEditId = 11;
constexpr int kStaticId = 12;

// What the dialog procedure and the hook saw. Both are plain functions without a pointer to the
// fixture, so they share this through g_dialog, which SetUp clears for each test.
struct DialogState {
  std::vector<std::pair<int, int>> commands;  // id, code
  LPARAM initParam = 0;
  HWND initFocus = nullptr;
  std::vector<int> filterCodes;
  HHOOK filter = nullptr;
};
DialogState g_dialog;

// TRUE for WM_INITDIALOG lets the dialog manager set the focus to the control in wParam. Only OK
// and Cancel commands are recorded, so notifications from the edits do not disturb the lists
// compared. FALSE leaves a message to the default handling, which turns WM_CLOSE into a Cancel
// command.
INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_dialog.initParam = lParam;
      g_dialog.initFocus = reinterpret_cast<HWND>(wParam);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) g_dialog.commands.push_back({LOWORD(wParam), HIWORD(wParam)});
      return TRUE;
    default: (void)dialog; return FALSE;
  }
}

// The result of the next hook is passed on: a nonzero one would tell IsDialogMessageA that the
// message is dealt with and keep it from the dialog.
LRESULT filterHook(int code, WPARAM wParam, LPARAM lParam) {
  g_dialog.filterCodes.push_back(code);
  return CallNextHookEx(g_dialog.filter, code, wParam, lParam);
}

// Finds the module through the address of this very function, so templates are added to and looked
// up in the module that holds the tests.
HMODULE testModule() { return rkModuleFromAddress(reinterpret_cast<const void*>(&testModule)); }

class DialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder();
    g_dialog = {};
    // The owner stands away from the screen's corner, so a dialog placed relative to the screen
    // rather than to the owner would be noticed.
    owner = makeTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400);
    rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 20, 160, 80, rkSjis("設定"));
    // The order of the controls is the tab order: the two edits, OK, then Cancel. The static lacks
    // WS_TABSTOP and is passed over, so the first edit gets the initial focus.
    t.control("Static", rkSjis("名前"), kStaticId, SS_LEFT, 4, 4, 40, 8)
        .control("Edit", "abc", kEditId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 4, 100, 12)
        .control("Edit", "", kOtherEditId, WS_BORDER | WS_TABSTOP, 50, 20, 100, 12)
        .control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 20, 60, 50, 14)
        .control("Button", rkSjis("中止"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 90, 60, 50, 14);
    ASSERT_TRUE(rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(kDialogId), t.bytes()));
  }
  void TearDown() override {
    // The hook is set for the thread, not for a window, so it would outlive the dialog and go on
    // running in later tests. Its handle must be used before the next SetUp clears g_dialog.
    if (g_dialog.filter) UnhookWindowsHookEx(g_dialog.filter);
    rk::res::removeModule(testModule());
    WindowTest::TearDown();
  }
  HWND open() { return CreateDialogParamA(testModule(), MAKEINTRESOURCEA(kDialogId), owner, dialogProc, 1234); }
  // A message loop for the dialog: every message offered to it first.
  void pumpDialog(HWND dialog) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // A true result means the message has been handled in full, so dispatching it again would
      // deliver it twice.
      if (!IsDialogMessageA(dialog, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
    }
  }
  HWND owner = nullptr;
};

TEST_F(DialogTest, TheTemplateMakesTheDialogAndItsControlsInTemplateUnits) {
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(rk::wintest::windowText(dialog), rkSjis("設定"));
  EXPECT_EQ(rk::wintest::windowText(GetDlgItem(dialog, IDCANCEL)), rkSjis("中止"));
  EXPECT_EQ(g_dialog.initParam, 1234);
  EXPECT_EQ(g_dialog.initFocus, GetDlgItem(dialog, kEditId)) << "the first tab stop";
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEditId));
  RECT client;
  GetClientRect(dialog, &client);
  // Template units are quarters of the base width and eighths of the base height, here 8 and 16
  // pixels. The client area of 160 by 80 units becomes 320 by 160 pixels, and the edit at 50,4
  // lands at 100,8.
  EXPECT_EQ(client.right, 160 * 8 / 4);
  EXPECT_EQ(client.bottom, 80 * 16 / 8);
  RECT edit;
  GetWindowRect(GetDlgItem(dialog, kEditId), &edit);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  EXPECT_EQ(edit.left - origin.x, 50 * 8 / 4);
  EXPECT_EQ(edit.top - origin.y, 4 * 16 / 8);
  RECT frame;
  GetWindowRect(dialog, &frame);
  POINT ownerOrigin{0, 0};
  ClientToScreen(owner, &ownerOrigin);
  EXPECT_EQ(frame.left, ownerOrigin.x + 10 * 8 / 4) << "placed in the owner's client area";
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
  // A rectangle of 4 by 8 units is exactly one base unit each way, so MapDialogRect gives back the
  // base size.
  RECT units{0, 0, 4, 8};
  MapDialogRect(dialog, &units);
  EXPECT_EQ(units.right, 8);
  EXPECT_EQ(units.bottom, 16);
  // The low word is the id of the default button, which the template marks with BS_DEFPUSHBUTTON,
  // and the high word says that there is one.
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
}

TEST_F(DialogTest, TheDialogManagerMovesFocusAndPressesButtons) {
  HWND dialog = open();
  g_dialog.filter = SetWindowsHookExA(WH_MSGFILTER, filterHook, nullptr, GetCurrentThreadId());
  rk::wintest::keyPress(VK_TAB);
  pumpDialog(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kOtherEditId));
  rk::wintest::keyDown(VK_SHIFT);
  rk::wintest::keyPress(VK_TAB);
  rk::wintest::keyUp(VK_SHIFT);
  pumpDialog(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEditId));
  DWORD start = 0, end = 0;
  SendDlgItemMessageA(dialog, kEditId, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end - start, 3u) << "tabbing into an edit selects its text";
  // The focus is in an edit, not on a button, so Enter has to find the default button OK, and Esc
  // gives IDCANCEL.
  rk::wintest::keyPress(VK_RETURN);
  rk::wintest::keyPress(VK_ESCAPE);
  pumpDialog(dialog);
  EXPECT_EQ(g_dialog.commands, (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));
  EXPECT_FALSE(g_dialog.filterCodes.empty());
  for (int code : g_dialog.filterCodes) EXPECT_EQ(code, MSGF_DIALOGBOX);
  EXPECT_EQ(rk::wintest::windowText(GetDlgItem(dialog, kEditId)), "abc") << "Enter and Esc typed nothing";
}

TEST_F(DialogTest, ClickingAButtonAndClosingReachTheProcedure) {
  HWND dialog = open();
  rk::wintest::clickCentre(GetDlgItem(dialog, IDCANCEL));
  pumpDialog(dialog);
  // The procedure returns FALSE for WM_CLOSE, and the default handling sends it a Cancel command.
  // That is the second entry below; the first comes from the click.
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_dialog.commands, (std::vector<std::pair<int, int>>{{IDCANCEL, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));
  EXPECT_TRUE(IsWindow(dialog)) << "closing a modeless dialog is its procedure's business";
  EXPECT_FALSE(IsDialogMessageA(dialog, nullptr));
  // The message is for the owner, which is neither the dialog nor a child of it, so it is left to
  // the caller's loop.
  MSG foreign{owner, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_FALSE(IsDialogMessageA(dialog, &foreign));
}

TEST_F(DialogTest, ItemHelpersReadAndWriteControls) {
  HWND dialog = open();
  // The value travels as an unsigned number, and the last argument TRUE makes both calls treat it
  // as signed. With it the text is "-25" and reads back as -25.
  EXPECT_TRUE(SetDlgItemInt(dialog, kOtherEditId, static_cast<UINT>(-25), TRUE));
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, kOtherEditId, &ok, TRUE)), -25);
  EXPECT_TRUE(ok);
  SetDlgItemTextA(dialog, kOtherEditId, "12x");
  // Zero is also a valid number, so failure shows only in ok. The digits before the x are not
  // enough here.
  GetDlgItemInt(dialog, kOtherEditId, &ok, TRUE);
  EXPECT_FALSE(ok);
  char text[8];
  EXPECT_EQ(GetDlgItemTextA(dialog, 999, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");
  // Cancel is the last tab stop, so the search wraps round to the first one and skips the static.
  EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDCANCEL), FALSE), GetDlgItem(dialog, kEditId));
}

TEST_F(DialogTest, AMissingOrTruncatedTemplateMakesNoDialog) {
  EXPECT_EQ(CreateDialogParamA(testModule(), MAKEINTRESOURCEA(999), owner, dialogProc, 0), nullptr);
  rk::res::DialogTemplate t(WS_POPUP, 0, 0, 10, 10, "x");
  t.control("Button", "b", 1, 0, 0, 0, 5, 5);
  std::vector<uint8_t> bytes = t.bytes();
  size_t windows = rk::wintest::liveWindows();
  // Tries each proper beginning of the template, from no bytes up to all but the last, storing it
  // under the same id 301 in place of the one before. The reader must stop at the end of the data
  // wherever the cut falls.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(301), std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    EXPECT_EQ(CreateDialogParamA(testModule(), MAKEINTRESOURCEA(301), owner, dialogProc, 0), nullptr);
  }
  // A null result alone would not show a dialog window that was made and then left behind, so the
  // live windows are counted as well.
  EXPECT_EQ(rk::wintest::liveWindows(), windows);
  // The complete bytes do make a dialog, which shows that the refusals above came from the cuts
  // and not from the template itself.
  rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(301), bytes);
  EXPECT_NE(CreateDialogParamA(testModule(), MAKEINTRESOURCEA(301), owner, dialogProc, 0), nullptr);
}

}  // namespace
