// The kernel's utilities: user-defined characters and their form escapes,
// the text history, window and file lists, the cursor shape, the flags and
// the idle test, help, the input method, the cancel key, the start-up
// argument and ending the application.
#include <cstring>
#include <fstream>
#include <string>

#include "kernel_fixture.h"
#include "rk_test_support.h"

namespace {

using kerneltest::KernelTest;

// A form text with escapes across the whole table and a line break.
std::string formText() {
  // Within lead byte 84 the trail byte less 9F is the escape number, so FC is 93. Lead byte 85
  // goes on from trail 40 as 94, which makes 61 escape 127; trail 62 is passed over, so 63 is 128.
  std::string t = "A";
  t += "\x84\x9F";  // escape 0 (user character 0's slot)
  t += "\x84\xFC";  // escape 93
  t += "\x85\x40";  // escape 94
  t += "\x85\x61";  // escape 127
  t += "\x85\x63";  // escape 128
  t += "\x85\x64";  // escape 129
  t += "\x1Cu";     // escape 130
  t += "\r\n";      // escape 132 as a line break
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, the e would become part of the number. The u of escape 130 is no hex digit and
  // needs no split.
  t += "\x1C" "e";  // escape 140
  t += "Z";
  return t;
}

// The conversions take a bare char pointer with no length and write in place, so they rely on the
// terminator and must keep within the text's own bytes. The by-value parameter is the buffer they
// change.
std::string convert(std::string text, void (*conversion)(char*)) {
  conversion(text.data());
  return text;
}

// Each case starts the library with another base and converts there and back. A lead byte covers
// 188 codes, and the trail bytes run from 40 but skip 7F. Base 100 gives 40 + 64 hex = A4, past
// the gap A5; base 1700 is 9 * 188 + 8, so the lead is F0 + 9 = F9 and the trail 48.
TEST_F(KernelTest, FormTextsRoundTripThroughUserDefinedCharacters) {
  struct Case {
    const char* base;
    const char* firstCode;  // code of escape 0
  };
  const Case cases[] = {{"0", "\xF0\x40"}, {"100", "\xF0\xA5"}, {"1700", "\xF9\x48"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    setting("General", "GaijiIndex", c.base);
    ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
    std::string gaiji = convert(formText(), sysKrnlConvFormToGaijiText);
    EXPECT_EQ(gaiji.size(), formText().size());
    EXPECT_EQ(gaiji.substr(1, 2), c.firstCode);
    EXPECT_EQ(gaiji.find('\r'), std::string::npos);
    std::string back = convert(gaiji, sysKrnlConvGaijiToFormText);
    std::string expected = formText();
    // The line break does not come back as CR LF: the user character for escape 132 is written as
    // 1C n. Both forms take two bytes, so the rest of the text keeps its place.
    expected.replace(expected.find("\r\n"), 2, "\x1Cn");
    EXPECT_EQ(back, expected);
    stop();
  }
}

TEST_F(KernelTest, EscapesBeyondTheAreaStayAsTheyAre) {
  // The area is ten lead bytes, F0 to F9, of 188 codes, 1880 in all, so base 1800 leaves numbers 0
  // to 79. Escape 0 is 1800 = 9 * 188 + 108, which gives F9 and 40 + 6C hex = AC, past the gap AD.
  setting("General", "GaijiIndex", "1800");  // escapes above 79 fall outside the area
  ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
  std::string form = std::string("\x84\x9F") + "\x85\x40";  // escapes 0 and 94
  std::string gaiji = convert(form, sysKrnlConvFormToGaijiText);
  EXPECT_EQ(gaiji.substr(0, 2), "\xF9\xAD");
  EXPECT_EQ(gaiji.substr(2), "\x85\x40");
  uint8_t code[2];
  EXPECT_EQ(sysKrnlGetUserFontCode(79, code), 1);
  EXPECT_EQ(sysKrnlGetUserFontCode(80, code), 0);
  EXPECT_EQ(sysKrnlGetGaijiFontCode(0, code), 0);
}

// Both getters count from one base, here 0. User characters run from 1 to 128 and symbols from 0
// to 12 at base + 128 + n, so user character 128 and symbol 0 share F0 C1: 40 + 80 hex = C0, moved
// on by the skipped 7F.
TEST_F(KernelTest, UserCharactersAndSymbolsHaveTheirCodesFromTheBase) {
  ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
  uint8_t code[2];
  struct Case {
    int (*get)(int, uint8_t*);
    int n;
    int ok;
    uint8_t lead, trail;
  };
  const Case cases[] = {{sysKrnlGetUserFontCode, 1, 1, 0xF0, 0x41},   {sysKrnlGetUserFontCode, 128, 1, 0xF0, 0xC1},
                        {sysKrnlGetUserFontCode, 0, 0, 0, 0},         {sysKrnlGetUserFontCode, 129, 0, 0, 0},
                        {sysKrnlGetGaijiFontCode, 0, 1, 0xF0, 0xC1},  {sysKrnlGetGaijiFontCode, 12, 1, 0xF0, 0xCD},
                        {sysKrnlGetGaijiFontCode, 13, 0, 0, 0},       {sysKrnlGetGaijiFontCode, -1, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    code[0] = code[1] = 0;
    EXPECT_EQ(c.get(c.n, code), c.ok);
    if (c.ok) {
      EXPECT_EQ(code[0], c.lead);
      EXPECT_EQ(code[1], c.trail);
    }
  }
}

// Each text ends in the first byte of a possible pair. A conversion that took the terminator for
// the second byte would run past the end, so the lone byte has to stay as it is.
TEST_F(KernelTest, ConversionsStopAtTheEndOfTheText) {
  ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
  for (const char* text : {"\x84", "ab\x85", "\x1C", "\r", "\xF0"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(convert(text, sysKrnlConvFormToGaijiText), text);
    EXPECT_EQ(convert(text, sysKrnlConvGaijiToFormText), text);
  }
  sysKrnlConvFormToGaijiText(nullptr);
  sysKrnlConvGaijiToFormText(nullptr);
}

TEST_F(KernelTest, PushingATextMovesAnEqualEntryToTheFront) {
  ASSERT_EQ(sysKrnlInitSystemLibrary(nullptr), 1);
  for (int i = 0; i < 20; ++i) sysKrnlSetStackText(i, ("e" + std::to_string(i)).c_str());
  sysKrnlSetStackText(3, "abc");
  // The buffer of 256 has room for the longest entry kept, 254 characters and the terminator.
  auto entry = [](int i) {
    char buffer[256] = "";
    EXPECT_EQ(sysKrnlGetStackText(i, buffer, sizeof buffer), 1);
    return std::string(buffer);
  };
  // Only the places above the equal entry shift: abc leaves place 3 and e0 to e2 move down to
  // places 1 to 3.
  EXPECT_EQ(sysKrnlPushStackText("abc"), 1);
  EXPECT_EQ(entry(0), "abc");
  EXPECT_EQ(entry(1), "e0");
  EXPECT_EQ(entry(3), "e2");
  EXPECT_EQ(entry(4), "e4") << "entries below the equal one stay";
  EXPECT_EQ(entry(19), "e19");
  EXPECT_EQ(sysKrnlPushStackText("ABC"), 1) << "texts are compared with their case";
  EXPECT_EQ(entry(1), "abc");
  EXPECT_EQ(entry(19), "e18") << "without an equal entry the last falls out";
  char buffer[4];
  EXPECT_EQ(sysKrnlGetStackText(20, buffer, sizeof buffer), 0);
  EXPECT_EQ(sysKrnlGetStackText(-1, buffer, sizeof buffer), 0);
  EXPECT_EQ(sysKrnlGetStackText(0, buffer, 0), 0);
  EXPECT_EQ(sysKrnlGetStackText(1, buffer, 3), 1);
  EXPECT_STREQ(buffer, "ab") << "cut to the buffer";
  std::string longText(300, 'x');
  EXPECT_EQ(sysKrnlSetStackText(2, longText.c_str()), 1);
  EXPECT_EQ(entry(2).size(), 254u);
  EXPECT_EQ(sysKrnlSetStackText(20, "x"), 0);
}

TEST_F(KernelTest, FileListsHoldEveryFileSortedWithoutRegardToCase) {
  std::filesystem::path dir = rktest::makeTempDir("file_list");
  for (int i = 0; i < 150; ++i) {
    char name[16];
    // The names are made in falling order, m149 first, so the order of creation cannot pass for
    // the sorted one.
    std::snprintf(name, sizeof name, "m%03d.maw", 149 - i);
    std::ofstream(dir / name) << "x";
  }
  std::ofstream(dir / "b.maw") << "x";
  std::ofstream(dir / "A.maw") << "x";
  std::filesystem::create_directory(dir / "folder.maw");
  std::string pattern = rk::enginePath((dir / "*.maw").string());
  KrnlFileName* names = nullptr;
  int count = sysKrnlGetFileList(pattern.c_str(), &names, 1);
  ASSERT_EQ(count, 152) << "folders are left out";
  EXPECT_STREQ(names[0], "A.maw");
  EXPECT_STREQ(names[1], "b.maw");
  EXPECT_STREQ(names[2], "m000.maw");
  EXPECT_STREQ(names[151], "m149.maw");
  for (int i = 1; i < count; ++i) EXPECT_LE(lstrcmpiA(names[i - 1], names[i]), 0);
  sysKrnlFreeFileList(names);
  EXPECT_EQ(sysKrnlGetFileList(rk::enginePath((dir / "*.none").string()).c_str(), &names, 1), 0);
  EXPECT_NE(names, nullptr) << "an empty array is still made";
  sysKrnlFreeFileList(names);
  EXPECT_EQ(sysKrnlGetFileList(nullptr, &names, 0), -1);
  sysKrnlFreeFileList(nullptr);
}

TEST_F(KernelTest, WindowListsHoldTheDirectChildren) {
  HWND frame = start();
  HWND client = GetDlgItem(frame, 1000);
  // This is a grandchild of the frame: a list that went deeper than the direct children would
  // count it and miss the 4 below.
  CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 1, 1, client, nullptr, nullptr, nullptr);
  HWND* list = nullptr;
  int count = sysKrnlGetWindowList(frame, &list);
  ASSERT_EQ(count, 4) << "the MDI client and three bars, not their children";
  EXPECT_EQ(list[0], client);
  sysKrnlFreeWindowList(list);
  EXPECT_EQ(sysKrnlGetWindowList(nullptr, &list), -1);
  EXPECT_EQ(sysKrnlGetWindowList(frame, nullptr), -1);
}

TEST_F(KernelTest, TheCursorShapeChangesOnlyToANewShape) {
  // The return value is the shape before the call. This first call only brings the cursor to shape
  // 0, whatever it was, so its result is not checked.
  sysKrnlChangeCursor(0);
  EXPECT_EQ(sysKrnlChangeCursor(2), 0);
  EXPECT_EQ(rk::wintest::cursorShape(), 32514) << "the hour-glass";
  EXPECT_EQ(sysKrnlChangeCursor(2), 2);
  EXPECT_EQ(sysKrnlChangeCursor(7), 2) << "no such shape";
  EXPECT_EQ(sysKrnlChangeCursor(1), 2);
  EXPECT_EQ(rk::wintest::cursorShape(), 32513);
  EXPECT_EQ(sysKrnlChangeCursor(0), 1);
}

// The setters return the old value. The idle answer depends on the pushed dialog handle: with
// nothing pushed the kernel is idle for null, and with box pushed it is idle for box but not for
// null.
TEST_F(KernelTest, FlagsAndTheIdleTest) {
  HWND frame = start();
  EXPECT_EQ(sysWndGetRedrawFlag(), 1);
  EXPECT_EQ(sysWndSetRedrawFlag(0), 1);
  EXPECT_EQ(sysWndGetRedrawFlag(), 0);
  EXPECT_EQ(sysKrnlGetLockFlag(), 0);
  EXPECT_EQ(sysKrnlSetLockFlag(1), 0);
  EXPECT_EQ(sysKrnlGetLockFlag(), 1);
  EXPECT_EQ(sysKrnlIsEventDriven(), 1);
  EXPECT_EQ(sysKrnlIsIdle(nullptr), 1);
  HWND box = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, frame, nullptr, nullptr, nullptr);
  sysDlgPushWindowHandle(box);
  EXPECT_EQ(sysKrnlIsIdle(nullptr), 0);
  EXPECT_EQ(sysKrnlIsIdle(box), 1);
  EXPECT_EQ(sysKrnlOpenFile(0, "a.piw"), 0) << "not idle";
  sysDlgPopWindowHandle();
  EXPECT_EQ(sysKrnlOpenFile(0, nullptr), 0);
  EXPECT_EQ(sysKrnlOpenFile(0, "a.piw"), 0) << "no command opens files yet";
}

TEST_F(KernelTest, HelpOpensTheHelpFileAndClosesItWithTheFrame) {
  HWND frame = start();
  EXPECT_EQ(tvsHelpCallTopic(nullptr), 0);
  EXPECT_EQ(tvsHelpCallTopic("Line"), 1);
  EXPECT_EQ(tvsHelpCallOption(HELP_PARTIALKEY), 1);
  EXPECT_EQ(tvsHelpCallCommand(nullptr), 1);
  // This is a reference, not a copy: the entry added when the frame is destroyed shows up in it at
  // the end. The null topic left no entry, so three calls are listed.
  const auto& calls = rk::wintest::helpCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].window, frame);
  EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_PARTIALKEY));
  EXPECT_EQ(calls[0].key, "Line");
  EXPECT_NE(calls[0].file.find("tvornwin.hlp"), std::string::npos);
  EXPECT_EQ(calls[1].key, "");
  EXPECT_EQ(calls[2].command, static_cast<UINT>(HELP_CONTENTS)) << "no command runs";
  DestroyWindow(frame);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].command, static_cast<UINT>(HELP_QUIT));
  EXPECT_EQ(calls[3].file, calls[0].file);
}

// sysKrnlSetIMEOpen returns the state before the call. sysKrnlIsCancelKeyDown uses up the press it
// reports, so a second question gets 0 until the key is pressed again.
TEST_F(KernelTest, TheInputMethodAndTheCancelKey) {
  HWND frame = start();
  EXPECT_EQ(sysKrnlSetIMEOpen(frame, 1), 0);
  EXPECT_EQ(sysKrnlSetIMEOpen(frame, 0), 1);
  ASSERT_EQ(rk::wintest::imeCalls().size(), 2u);
  EXPECT_EQ(rk::wintest::imeCalls()[0].function, static_cast<UINT>(IME_SETOPEN));
  EXPECT_EQ(rk::wintest::imeCalls()[0].wParam, 1u);
  sysKrnlResetCancelKey();
  EXPECT_EQ(sysKrnlIsCancelKeyDown(), 0);
  rk::wintest::keyPress(VK_ESCAPE);
  EXPECT_EQ(sysKrnlIsCancelKeyDown(), 1);
  EXPECT_EQ(sysKrnlIsCancelKeyDown(), 0);
  rk::wintest::keyPress(VK_ESCAPE);
  sysKrnlResetCancelKey();
  EXPECT_EQ(sysKrnlIsCancelKeyDown(), 0) << "a reset forgets the press";
}

// The return value is 0 for all the arguments here, so the embedding flag is what tells the first
// two kinds apart: 2 sets it and 0 clears it.
TEST_F(KernelTest, TheStartUpArgumentOpensNothingWithoutDocumentsAndSetsEmbedding) {
  start();
  EXPECT_EQ(sysKrnlSendArgument(2, "a.piw"), 0);
  EXPECT_EQ(sysKrnlIsOptionEmbedding(), 1);
  EXPECT_EQ(sysKrnlSendArgument(0, "plan.piw"), 0);
  EXPECT_EQ(sysKrnlIsOptionEmbedding(), 0);
  std::string tooLong(260, 'a');
  EXPECT_EQ(sysKrnlSendArgument(0, tooLong.c_str()), 0);
  EXPECT_EQ(sysKrnlSendArgument(0, nullptr), 0);
  EXPECT_EQ(sysKrnlSendArgument(5, "x"), 0);
}

TEST_F(KernelTest, EndingTheApplicationDestroysTheFrame) {
  HWND frame = start();
  EXPECT_EQ(sysKrnlExitTVorn(), 1);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(sysKrnlExitTVorn(), 1) << "nothing left to end";
}

TEST_F(KernelTest, BitmapButtonsAreShownToolButtons) {
  HWND frame = start();
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 24, nullptr);
  // Only WS_TABSTOP is passed, so the visible, child and 0x1000 bits checked below come from the
  // function itself.
  HWND button = sysKrnlCreateBitmapButton(WS_TABSTOP, 1, 2, 30, 20, frame, 77, nullptr, bitmap);
  ASSERT_NE(button, nullptr);
  char cls[32];
  GetClassNameA(button, cls, sizeof cls);
  EXPECT_STREQ(cls, "TVornToolButton");
  LONG_PTR style = GetWindowLongPtrA(button, GWL_STYLE);
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_TRUE(style & 0x1000);
  EXPECT_EQ(GetDlgCtrlID(button), 77);
  EXPECT_EQ(sysKrnlGetButtonBitmap(nullptr), nullptr);
  // The test made the bitmap and deletes it itself, once the button that was given it is gone.
  DestroyWindow(button);
  DeleteObject(bitmap);
}

}  // namespace
