// Resources of modules and the small services around them: a module finds
// its own handle, its strings, bitmaps, icons and accelerator tables are
// read back; menus keep their items and states; the fixed display's
// metrics, colours and base units; the help, input-method and cursor
// recorders.
#include <cstring>

#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Resources are added under the test program's own module with the rk::res calls and read back
// through the ordinary Win32 functions, which have to find, size and convert them. The module
// handle comes from the address of a function compiled into this program, so reading and writing
// name the same module. The fixture registers the recording window class after the base set-up and
// takes the module's resources out before the base tear-down. The later tests turn to menus,
// display values, dialog templates and calls that are only recorded, and compare counts of live
// objects to see what a destroyed window takes with it.
HMODULE testModule() { return rkModuleFromAddress(reinterpret_cast<const void*>(&testModule)); }

class ResourcesTest : public WindowTest {
 protected:
  void SetUp() override {
    // The base set-up resets the window system, so the class that makeTop needs is registered only
    // after it.
    WindowTest::SetUp();
    registerRecorder();
  }
  void TearDown() override {
    // The resources belong to the module and not to a window, so they are removed here by hand
    // before the next test adds its own.
    rk::res::removeModule(testModule());
    WindowTest::TearDown();
  }
};

TEST_F(ResourcesTest, AModuleFindsItsOwnHandleAsTheLoaderGivesIt) {
  EXPECT_NE(testModule(), nullptr);
  // A null name stands for the running program, so this holds only while the tests are linked into
  // the executable itself and not into a library it loads.
  EXPECT_EQ(testModule(), GetModuleHandleA(nullptr)) << "the test program itself";
  // The address of a platform function leads to the module that holds it, which must be a library
  // apart from the test program.
  HMODULE platform = rkModuleFromAddress(reinterpret_cast<const void*>(&GetSystemMetrics));
  EXPECT_NE(platform, testModule());
  EXPECT_EQ(GetModuleHandleA("RkPlatform.dll"), platform);
  // The name is matched without regard to case, and the .dll ending may be left out.
  EXPECT_EQ(GetModuleHandleA("rkplatform"), platform);
  EXPECT_EQ(GetModuleHandleA("NoSuchModule.dll"), nullptr);
  EXPECT_EQ(rkModuleFromAddress(nullptr), nullptr);
}

TEST_F(ResourcesTest, StringsAreCutAtCharacterBoundaries) {
  rk::res::addString(testModule(), 101, std::string("T-Vorn ") + rkSjis("図面"));
  char buffer[16];
  // Seven bytes of ASCII and two characters of two bytes each in Shift-JIS make 11; the terminator
  // is not counted.
  EXPECT_EQ(LoadStringA(testModule(), 101, buffer, sizeof buffer), 11);
  EXPECT_EQ(std::string(buffer), std::string("T-Vorn ") + rkSjis("図面"));
  // Ten bytes leave nine for text: 7 + 2 fit exactly, and the second double-byte character is
  // dropped whole.
  EXPECT_EQ(LoadStringA(testModule(), 101, buffer, 10), 9) << "the last character does not fit";
  // An unknown id also empties the buffer, which still held the text of the call before.
  EXPECT_EQ(LoadStringA(testModule(), 102, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadStringA(nullptr, 101, buffer, sizeof buffer), 0) << "another module's table";
  // Adding a string under an id already in use replaces the old one.
  rk::res::addString(testModule(), 101, "again");
  LoadStringA(testModule(), 101, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "again");
}

TEST_F(ResourcesTest, BitmapsAndIconsComeFromPackedDibs) {
  // Each letter is a pixel and each string a row, the top one first. The dot has no colour of its
  // own in the list and comes out white, as the check of pixel (0, 1) shows.
  std::vector<uint8_t> dib = rk::res::dibFromPicture({"RG.", "..B"}, {{'R', RGB(255, 0, 0)}, {'G', RGB(0, 255, 0)},
                                                                      {'B', RGB(0, 0, 255)}});
  rk::res::add(testModule(), RT_BITMAP, MAKEINTRESOURCEA(5), dib);
  HBITMAP bitmap = LoadBitmapA(testModule(), MAKEINTRESOURCEA(5));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info;
  // For a bitmap GetObjectA returns the number of bytes it filled in, so the whole structure must
  // have been written.
  ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(rk::wintest::bitmapPixel(bitmap, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(rk::wintest::bitmapPixel(bitmap, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(rk::wintest::bitmapPixel(bitmap, 2, 1), RGB(0, 0, 255));
  EXPECT_EQ(rk::wintest::bitmapPixel(bitmap, 0, 1), RGB(255, 255, 255));
  DeleteObject(bitmap);
  rk::res::add(testModule(), RT_ICON, MAKEINTRESOURCEA(101), rk::res::solidDib(32, 32, RGB(0, 0, 128)));
  HICON icon = LoadIconA(testModule(), MAKEINTRESOURCEA(101));
  EXPECT_NE(icon, nullptr);
  // Icons are shared: a second load gives the same handle. The bitmaps above are created for the
  // caller, who has to delete them.
  EXPECT_EQ(LoadIconA(testModule(), MAKEINTRESOURCEA(101)), icon) << "loaded once";
  EXPECT_EQ(LoadIconA(testModule(), MAKEINTRESOURCEA(102)), nullptr);
  // A truncated DIB is refused.
  rk::res::add(testModule(), RT_BITMAP, MAKEINTRESOURCEA(6), std::vector<uint8_t>(dib.begin(), dib.end() - 1));
  // The copy lacks just its last byte, so the size must be checked against the header before any
  // pixels are read.
  EXPECT_EQ(LoadBitmapA(testModule(), MAKEINTRESOURCEA(6)), nullptr);
  // The system's own bitmaps come from the null module. This one is a sheet of four columns and
  // three rows of check boxes, so dividing its size gives one box of 13 by 13.
  HBITMAP boxes = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECKBOXES));
  ASSERT_TRUE(GetObjectA(boxes, sizeof info, &info));
  EXPECT_EQ(info.bmWidth / 4, 13);
  EXPECT_EQ(info.bmHeight / 3, 13);
  DeleteObject(boxes);
  HRSRC found = FindResourceA(testModule(), MAKEINTRESOURCEA(5), RT_BITMAP);
  ASSERT_NE(found, nullptr);
  // The raw resource calls give back the bytes just as they were added, with no conversion to a
  // bitmap in between.
  EXPECT_EQ(SizeofResource(testModule(), found), dib.size());
  EXPECT_EQ(std::memcmp(LockResource(LoadResource(testModule(), found)), dib.data(), dib.size()), 0);
}

TEST_F(ResourcesTest, AcceleratorsTranslateKeysWithExactlyTheirModifiers) {
  // Entries with FVIRTKEY are compared with the virtual key and the modifiers of a key-down
  // message. The entry without it is compared with the character of a WM_CHAR, so it can match
  // only after TranslateMessage has made one.
  rk::res::add(testModule(), RT_ACCELERATOR, MAKEINTRESOURCEA(101),
               rk::res::acceleratorTable({{FVIRTKEY | FCONTROL, 'S', 0xE401}, {FVIRTKEY, VK_F1, 0xE402},
                                          {0, 'q', 0xE403}}));
  HACCEL table = LoadAcceleratorsA(testModule(), MAKEINTRESOURCEA(101));
  ASSERT_NE(table, nullptr);
  // With no destination the call copies nothing and returns the number of entries.
  EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 3);
  HWND w = makeTop("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<WPARAM> commands;
  handlers()[WM_COMMAND] = [&commands](HWND, UINT, WPARAM wp, LPARAM, LRESULT*) {
    commands.push_back(wp);
    return true;
  };
  auto run = [&] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // A translated key has already become a command and must go no further, or the window would
      // receive it as typing too. Other keys pass on to TranslateMessage, and the WM_CHAR it posts
      // comes back through this same loop.
      if (TranslateAcceleratorA(w, table, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  };
  // All keys are queued before run() reads the first one. Ctrl is up again by then, so the
  // modifiers must be those that held at each key's place in the queue.
  rk::wintest::keyPress('S');  // no Ctrl
  rk::wintest::keyDown(VK_CONTROL);
  rk::wintest::keyPress('S');
  rk::wintest::keyPress(VK_F1);  // Ctrl held: no match
  rk::wintest::keyUp(VK_CONTROL);
  rk::wintest::keyPress(VK_F1);
  rk::wintest::keyPress('Q');  // the character q
  run();
  // The high word 1 marks a command that came from an accelerator. The plain S and the F1 with
  // Ctrl held leave no entry.
  EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(0xE401, 1), MAKEWPARAM(0xE402, 1), MAKEWPARAM(0xE403, 1)}));
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(table));
}

TEST_F(ResourcesTest, MenusKeepItemsAndStatesByCommandAndPosition) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 10, "Open");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING | MF_GRAYED, 11, "Close");
  // For MF_POPUP the id argument carries the handle of the popup, which from then on belongs to
  // the bar.
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  // An item that opens a popup has no command id, and -1 says so.
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuItemID(file, 2), 11u);
  EXPECT_EQ(GetMenuState(bar, 11, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED)) << "found inside the popup";
  // The return value is the state before the change. The search by command goes down from the bar
  // into the popup, so the item in file itself is changed.
  EXPECT_EQ(EnableMenuItem(bar, 11, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  // The separator takes a position too, which puts Close at 2.
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), static_cast<UINT>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(bar, 99, MF_BYCOMMAND), -1);
  // Without MF_BYPOSITION the number is a command id, since MF_BYCOMMAND is zero.
  EXPECT_EQ(CheckMenuItem(file, 10, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  // The count sits in the bits above the low eight and includes the separator: Open, the separator
  // and Close make 3.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 3u) << "a popup's state holds its item count";
  char text[8];
  EXPECT_EQ(GetMenuStringA(file, 10, text, sizeof text, MF_BYCOMMAND), 4);
  EXPECT_STREQ(text, "Open");
  HWND w = makeTop("w");
  ASSERT_TRUE(SetMenu(w, bar));
  EXPECT_EQ(GetMenu(w), bar);
  // FALSE asks for the window's own copy of the system menu, and later calls return that same
  // copy, so a change made to it lasts.
  HMENU system = GetSystemMenu(w, FALSE);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(GetSystemMenu(w, FALSE), system);
  EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(MF_ENABLED));
  EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  // Counted only now, when the system menu exists too, so that the difference below covers all
  // three menus.
  size_t menus = rk::wintest::liveMenus();
  DestroyWindow(w);
  EXPECT_EQ(rk::wintest::liveMenus(), menus - 3) << "the bar, its popup and the system menu go with the window";
  EXPECT_FALSE(IsMenu(file));
}

TEST_F(ResourcesTest, TheFixedDisplayAnswersMetricsColoursAndBaseUnits) {
  struct Case {
    int index;
    int value;
  };
  // Indexes with no metric behind them, such as -1, answer 0 and do not fail.
  const Case cases[] = {{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CYCAPTION, 19}, {SM_CXDOUBLECLK, 4},
                        {SM_CXVSCROLL, 16},  {SM_CYMENU, 19},    {75, 1},          {76, 0},
                        {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetSystemMetrics(c.index), c.value);
  }
  rk::wintest::setSystemMetric(SM_CXDOUBLECLK, 10);
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 10);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(21), 0u);
  // The low word is the width and the high word the height. A dialog unit is a quarter of the one
  // and an eighth of the other, so here 8 / 4 and 16 / 8 both give 2 pixels.
  EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 8);
  EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 16);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  HWND w = makeTop("w");
  int changes = 0;
  handlers()[WM_SYSCOLORCHANGE] = [&changes](HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    ++changes;
    return true;
  };
  int index = COLOR_WINDOW;
  COLORREF grey = RGB(200, 200, 200);
  EXPECT_TRUE(SetSysColors(1, &index, &grey));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), grey);
  LOGBRUSH brush;
  GetObjectA(GetSysColorBrush(COLOR_WINDOW), sizeof brush, &brush);
  EXPECT_EQ(brush.lbColor, grey) << "the system brush follows its colour";
  // The change is announced once for the call, and by sending: nothing has pumped messages since.
  EXPECT_EQ(changes, 1);
  (void)w;
  // The reset must undo both the changed colour and the changed metric, or they would leak into
  // the next test.
  rk::wintest::reset();
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
}

TEST_F(ResourcesTest, RecordersKeepHelpInputMethodAndCursorCalls) {
  HWND w = makeTop("w");
  // For HELP_PARTIALKEY the data argument is a pointer to the search text, which the recorder
  // keeps as a string.
  WinHelpA(w, "tvornwin.hlp", HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>("Line"));
  WinHelpA(w, "tvornwin.hlp", HELP_QUIT, 0);
  ASSERT_EQ(rk::wintest::helpCalls().size(), 2u);
  EXPECT_EQ(rk::wintest::helpCalls()[0].key, "Line");
  EXPECT_EQ(rk::wintest::helpCalls()[1].command, static_cast<UINT>(HELP_QUIT));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(IMESTRUCT));
  IMESTRUCT* ime = static_cast<IMESTRUCT*>(GlobalLock(block));
  ime->fnc = IME_SETOPEN;
  ime->wParam = 1;
  GlobalUnlock(block);
  // The call takes the handle of the memory block, not a pointer into it, and answers with the
  // state before: closed the first time, open the second.
  EXPECT_EQ(SendIMEMessageExA(w, reinterpret_cast<LPARAM>(block)), 0) << "it was closed";
  EXPECT_EQ(SendIMEMessageExA(w, reinterpret_cast<LPARAM>(block)), 1);
  GlobalFree(block);
  ASSERT_EQ(rk::wintest::imeCalls().size(), 2u);
  EXPECT_EQ(rk::wintest::imeCalls()[0].function, static_cast<UINT>(IME_SETOPEN));
  EXPECT_EQ(rk::wintest::cursorShape(), 0);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
  SetCursor(wait);
  // The recorded shape is the resource number behind the cursor's name, 32514 for IDC_WAIT and
  // 32512 for IDC_ARROW.
  EXPECT_EQ(rk::wintest::cursorShape(), 32514);
  EXPECT_EQ(SetCursor(LoadCursorA(nullptr, IDC_ARROW)), wait);
  EXPECT_EQ(rk::wintest::cursorShape(), 32512);
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), 0u);
  // Each call returns the mode it replaces, so this one reads the first back and also restores 0.
  EXPECT_EQ(SetErrorMode(0), static_cast<UINT>(SEM_FAILCRITICALERRORS));
}

TEST_F(ResourcesTest, DialogTemplatesRoundTripThroughTheBinaryForm) {
  rk::res::DialogTemplate t(WS_POPUP | DS_MODALFRAME, 1, 2, 30, 40, rkSjis("中止"));
  t.font(9, rkSjis("ＭＳ ゴシック")).control("TVornToolButton", "", 7, WS_CHILD, 1, 1, 8, 8);
  std::vector<uint8_t> bytes = t.bytes();
  // style, exStyle, count, x, y, cx, cy, menu, class, then the caption in UTF-16.
  ASSERT_GT(bytes.size(), 26u);
  // The fixed part is 18 bytes long: two 4-byte styles, then the item count at 8 and four 2-byte
  // coordinates from 10. Menu, class and caption follow at 18, 20 and 22.
  EXPECT_EQ(bytes[8], 1) << "one item";
  EXPECT_EQ(bytes[18] | (bytes[19] << 8), 0) << "no menu";
  EXPECT_EQ(bytes[20] | (bytes[21] << 8), 0) << "the dialog class";
  EXPECT_EQ(bytes[22] | (bytes[23] << 8), 0x4E2D) << "U+4E2D, the first character of the caption";
  // The template is built of 16-bit words, so its length is even.
  EXPECT_EQ(bytes.size() % 2, 0u);
  // The control's class must exist before the dialog is created, because the dialog creates its
  // controls from the template at once.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "TVornToolButton";
  RegisterClassA(&wc);
  HWND dialog = CreateDialogIndirectParamA(testModule(), reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                           nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(rk::wintest::windowText(dialog), rkSjis("中止"));
  HWND button = GetDlgItem(dialog, 7);
  ASSERT_NE(button, nullptr);
  char cls[32];
  GetClassNameA(button, cls, sizeof cls);
  EXPECT_STREQ(cls, "TVornToolButton");
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  LOGFONTA log;
  ASSERT_TRUE(GetObjectA(font, sizeof log, &log));
  // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels; the minus sign asks for character
  // height without the internal leading.
  EXPECT_EQ(log.lfHeight, -12);
  EXPECT_EQ(std::string(log.lfFaceName), rkSjis("ＭＳ ゴシック"));
  size_t before = rk::wintest::liveGdiObjects();
  DestroyWindow(dialog);
  EXPECT_EQ(rk::wintest::liveGdiObjects(), before - 1) << "the dialog's font goes with it";
}

}  // namespace
