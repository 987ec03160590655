// The message box: the template, buttons, default and icon a style word
// chooses, the answer the sink gives, the unattended switch, breaking and
// growth of the text, centring on the owner and the F1 help hook.
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkWinTest.h"
#include "services_fixture.h"

namespace {

using srvctest::SeenBox;
using srvctest::ServicesTest;

// The id of the catalogue text used as the caption; it yields "T-Vorn Larchet [警告]".
constexpr UINT kWarning = 10001;
// A horizontal unit is a quarter of the character width and a vertical one an eighth of its
// height: 8 / 4 = 2 and 16 / 8 = 2.
constexpr int kUnit = 2;  // pixels per template unit in both directions (system font 8 x 16)
constexpr int kCharWidth = 8;
constexpr int kLineHeight = 16;

class MessageBox : public ServicesTest {};

TEST_F(MessageBox, StyleWordChoosesTemplateButtonsDefaultAndIcon) {
  struct Case {
    const char* why;
    uint16_t style;
    std::vector<int> buttons;
    int templateWidth;  // template units
    bool icon;
    UINT sinkStyle;
  };
  // The low hex digit selects the button set, the next one the icon and the third the default
  // button. 0x124 is thus yes/no with a question icon, and its request for the second button is
  // ignored. Button 8, the help button, ends each set but is not part of the style the sink
  // receives.
  const Case cases[] = {
      {"ok", 0x00, {1, 8}, 116, false, MB_OK},
      {"ok cancel", 0x01, {1, 2, 8}, 168, false, MB_OKCANCEL},
      {"abort retry ignore", 0x02, {3, 4, 5, 8}, 220, false, MB_ABORTRETRYIGNORE},
      {"yes no cancel", 0x03, {6, 7, 2, 8}, 220, false, MB_YESNOCANCEL},
      {"yes no", 0x04, {6, 7, 8}, 168, false, MB_YESNO},
      {"retry cancel", 0x05, {4, 2, 8}, 168, false, MB_RETRYCANCEL},
      {"a set above 5 is ok", 0x06, {1, 8}, 116, false, MB_OK},
      {"the last set value is ok", 0x0F, {1, 8}, 116, false, MB_OK},
      {"stop icon", 0x10, {1, 8}, 116, true, MB_OK | MB_ICONHAND},
      {"question icon", 0x24, {6, 7, 8}, 168, true, MB_YESNO | MB_ICONQUESTION},
      {"exclamation icon", 0x30, {1, 8}, 116, true, MB_OK | MB_ICONEXCLAMATION},
      {"information icon", 0x41, {1, 2, 8}, 168, true, MB_OKCANCEL | MB_ICONASTERISK},
      {"another icon value is none", 0x50, {1, 8}, 116, false, MB_OK},
      {"a second default asked for: the first stays default", 0x124, {6, 7, 8}, 168, true,
       MB_YESNO | MB_ICONQUESTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    seen_.clear();
    answerWith(c.buttons.front());
    EXPECT_EQ(tvsMsgStringBoxGetAnswer("abc", kWarning, c.style, 0), c.buttons.front());
    ASSERT_EQ(seen_.size(), 1u);
    const SeenBox& box = seen_[0];
    EXPECT_EQ(box.buttons, c.buttons);
    EXPECT_EQ(box.defaultId, c.buttons.front());
    EXPECT_EQ(box.iconShown, c.icon);
    EXPECT_EQ(box.sinkStyle, c.sinkStyle);
    // For the plain ok box this is 116 * 2 = 232 pixels.
    EXPECT_EQ(box.client.right, c.templateWidth * kUnit);  // a narrow text does not widen it
    EXPECT_EQ(box.caption, rkSjis("T-Vorn Larchet [警告]"));
    EXPECT_EQ(box.shownText, "abc\n");
  }
}

TEST_F(MessageBox, AnswerIsTheButtonPressedAndTheBoxIsGoneAfterwards) {
  struct Case {
    const char* why;
    uint16_t style;
    int pressed;
    int answer;
  };
  // The last two rows return IDCANCEL from boxes that have no cancel button, so callers must
  // expect that value whatever set they asked for.
  const Case cases[] = {
      {"ok", 0x00, IDOK, IDOK},
      {"cancel", 0x01, IDCANCEL, IDCANCEL},
      {"no", 0x04, IDNO, IDNO},
      {"ignore", 0x02, IDIGNORE, IDIGNORE},
      {"help leaves it open; closing it is cancel", 0x04, 8, IDCANCEL},
      {"no answer at all closes it", 0x00, 0, IDCANCEL},
  };
  // Counted before the first box, so that a window or hook left over from any round shows up as a
  // difference.
  size_t windowsBefore = rk::wintest::liveWindows();
  size_t hooksBefore = rk::wintest::liveHooks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    answerWith(c.pressed);
    EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, kWarning, c.style), c.answer);
    EXPECT_EQ(rk::wintest::liveWindows(), windowsBefore);
    EXPECT_EQ(rk::wintest::liveHooks(), hooksBefore);
    EXPECT_EQ(sysDlgGetParentWindow(), frame_);  // popped from the dialog stack
    EXPECT_TRUE(IsWindowEnabled(frame_));
  }
  EXPECT_FALSE(rk::wintest::helpCalls().empty());  // the help button called help
}

TEST_F(MessageBox, ShownWhileTheOwnerIsDisabledAndOnTopOfTheDialogStack) {
  bool ownerEnabled = true;
  HWND owner = nullptr;
  // Runs while the box is open. The values are copied into locals because the dialog is gone by
  // the time the call returns.
  answerWith(IDOK, [&](const SeenBox& box) {
    ownerEnabled = IsWindowEnabled(frame_);
    owner = GetParent(box.dialog);
  });
  EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, kWarning, 0x30), IDOK);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(owner, frame_);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].caption, rkSjis("T-Vorn Larchet [警告]"));
  EXPECT_EQ(rk::shownBoxes()[0].text, std::string(rkSjis("メモリ不足により領域が確保出来ません。")) + "\n");
}

TEST_F(MessageBox, UnattendedAnswersByTheStyleWithoutABox) {
  EXPECT_EQ(sysMsgSetDiapNoDialog(1), 1);
  struct Case {
    uint16_t style;
    int answer;
  };
  // The answer follows the style word and need not be a button of the set: 0x24 offers yes and no
  // but gives IDCANCEL, and 0x03 gives IDOK. 0x30 gives 0, which otherwise means that no box could
  // be shown.
  const Case cases[] = {{0x24, IDCANCEL}, {0x21, IDOK}, {0x30, 0}, {0x02, IDABORT}, {0x03, IDOK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, kWarning, c.style), c.answer);
    EXPECT_EQ(tvsMsgStringBoxGetAnswer("text", kWarning, c.style, 0), c.answer);
  }
  // 9999 has no text in the catalogue; with the switch off the same caption makes the call return
  // 0.
  EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, 9999, 0x21), IDOK);  // answered before any text is looked at
  EXPECT_TRUE(rk::shownBoxes().empty());
  // The call returns the switch as it now stands. It is turned off here so that the next call
  // shows a box again.
  EXPECT_EQ(sysMsgSetDiapNoDialog(0), 0);
  EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, kWarning, 0x24), IDYES);  // the sink takes the first button
}

TEST_F(MessageBox, MissingCaptionOrTextShowsNothing) {
  EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, 9999, 0), 0);
  EXPECT_EQ(sysMsgIdBoxGetAnswer(9999, kWarning, 0), 0);
  EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, 13903, 0), IDOK);  // any catalogue text can caption a box
  // The call above did show a box, so the list is emptied to let the final check speak for the
  // refused texts alone.
  rk::clearShownBoxes();
  EXPECT_EQ(tvsMsgStringBoxGetAnswer("", kWarning, 0, 0), 0);
  EXPECT_EQ(tvsMsgStringBoxGetAnswer(nullptr, kWarning, 0, 0), 0);
  EXPECT_EQ(tvsMsgStringBoxGetAnswer("text", 9999, 0, 0), 0);
  EXPECT_TRUE(rk::shownBoxes().empty());
}

TEST_F(MessageBox, BreaksLongLinesAtSixtySixBytesAndKeepsCharactersWhole) {
  // The trail byte 0x5C is also the ASCII backslash, so code that looks at single bytes would
  // misread this character.
  std::string kanji = rkSjis("表");  // lead 0x95, trail 0x5C
  struct Case {
    const char* why;
    std::string text;
    std::string broken;
  };
  // A line holds at most 66 bytes, offsets 0 to 65. After 65 single bytes a double-byte character
  // would have its lead at offset 65 and its trail outside, so that line ends at 65 bytes. After
  // 64 it fits exactly, and the next byte starts a new line.
  const Case cases[] = {
      {"70 single bytes", std::string(70, 'a'), std::string(66, 'a') + "\n" + std::string(4, 'a') + "\n"},
      {"66 bytes stay one line", std::string(66, 'b'), std::string(66, 'b') + "\n"},
      {"a lead byte at offset 65 goes to the next line", std::string(65, 'c') + kanji + "d",
       std::string(65, 'c') + "\n" + kanji + "d\n"},
      {"a character ending at offset 65 stays", std::string(64, 'e') + kanji + "f",
       std::string(64, 'e') + kanji + "\nf\n"},
      {"line feeds are consumed", "ab\ncd", "ab\ncd\n"},
      {"a closing line feed adds no line", "ab\n", "ab\n"},
      {"empty lines stay", "a\n\nb", "a\n\nb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    seen_.clear();
    answerWith(IDOK);
    EXPECT_EQ(tvsMsgStringBoxGetAnswer(c.text.c_str(), kWarning, 0, 0), IDOK);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].shownText, c.broken);
    EXPECT_EQ(seen_[0].sinkText, c.broken);
  }
}

// Every segment of a broken text and the segments' count.
std::vector<std::string> segmentsOf(const std::string& broken) {
  std::vector<std::string> segments;
  size_t start = 0;
  for (size_t i = 0; i < broken.size(); ++i) {
    if (broken[i] == '\n') {
      segments.push_back(broken.substr(start, i - start));
      start = i + 1;
    }
  }
  return segments;
}

TEST_F(MessageBox, TextBeyondTheBuffersIsCutAtACharacterAndStillEndsInALineFeed) {
  std::string kanji = rkSjis("表");
  std::string doubleBytes;
  for (int i = 0; i < 400; ++i) doubleBytes += kanji;
  struct Case {
    const char* why;
    std::string text;
  };
  // The extra "y" moves the double-byte characters to odd offsets, so a cut at a fixed byte would
  // split one in one of the two cases. The 519 single bytes need 8 lines, and their line feeds
  // bring them to 527, so this text is cut too.
  const Case cases[] = {
      {"single bytes", std::string(2000, 'x')},
      {"double bytes", doubleBytes},
      {"one byte and double bytes", "y" + doubleBytes},
      {"long lines", std::string(519, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    seen_.clear();
    answerWith(IDOK);
    EXPECT_EQ(tvsMsgStringBoxGetAnswer(c.text.c_str(), kWarning, 0, 0), IDOK);
    ASSERT_EQ(seen_.size(), 1u);
    const std::string& broken = seen_[0].sinkText;
    EXPECT_LE(broken.size(), 519u);
    // The lower bound leaves some room for stepping back to a whole character, but catches a cut
    // that throws away much more text than needed.
    EXPECT_GE(broken.size(), 500u);
    ASSERT_FALSE(broken.empty());
    EXPECT_EQ(broken.back(), '\n');
    bool ok = true;
    // Decoding reports a failure if half a character was left, for instance a lead byte directly
    // before a line feed.
    rk::sjisToUtf8(broken, &ok);
    EXPECT_TRUE(ok);  // no character was split
    for (const std::string& segment : segmentsOf(broken)) EXPECT_LE(segment.size(), 66u);
  }
}

TEST_F(MessageBox, GrowsToAWideAndTallTextAndMovesTheButtons) {
  answerWith(IDOK);
  EXPECT_EQ(tvsMsgStringBoxGetAnswer("abc", kWarning, 0x01, 0), IDOK);  // narrow, one line
  std::string wide = std::string(70, 'w') + "\n" + "x";                 // three lines, 66 wide
  EXPECT_EQ(tvsMsgStringBoxGetAnswer(wide.c_str(), kWarning, 0x01, 0), IDOK);
  ASSERT_EQ(seen_.size(), 2u);
  const SeenBox& narrow = seen_[0];
  const SeenBox& grown = seen_[1];

  // Template 105: 168 x 60, text 114 x 8 at (42, 12), buttons at x 12, 64, 116 and y 36.
  EXPECT_EQ(narrow.client.right, 168 * kUnit);
  EXPECT_EQ(narrow.text.right - narrow.text.left, 114 * kUnit);
  // The text ends in a line feed, so it is measured one line higher than it reads: 2 * 16 - 16 =
  // 16 pixels more than the template's text field. Even "abc" therefore makes the box taller, 136
  // instead of 120.
  int oneLine = 2 * kLineHeight - 8 * kUnit;  // one segment measures two lines' height
  EXPECT_EQ(narrow.client.bottom, 60 * kUnit + oneLine);
  ASSERT_EQ(narrow.buttonRects.size(), 3u);
  EXPECT_EQ(narrow.buttonRects[0].left, 12 * kUnit);
  EXPECT_EQ(narrow.buttonRects[1].left, 64 * kUnit);
  EXPECT_EQ(narrow.buttonRects[0].top, 36 * kUnit + oneLine);

  // The width needed is 66 * 8 + 4 = 532 pixels against 228 in the template, so dw is 304 and the
  // client grows from 336 to 640.
  int dw = 66 * kCharWidth + 4 - 114 * kUnit;
  // Three lines measure as four: 64 - 16 = 48 pixels of growth, which makes the client 168 high.
  int dh = 4 * kLineHeight - 8 * kUnit;
  EXPECT_EQ(grown.client.right, 168 * kUnit + dw);
  EXPECT_EQ(grown.client.bottom, 60 * kUnit + dh);
  EXPECT_EQ(grown.text.right - grown.text.left, 114 * kUnit + dw);
  EXPECT_EQ(grown.text.bottom - grown.text.top, 8 * kUnit + dh);
  ASSERT_EQ(grown.buttonRects.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // The buttons move by half the added width, 152 pixels, which keeps the row centred, but by
    // the full added height, which keeps them below the text.
    EXPECT_EQ(grown.buttonRects[i].left, narrow.buttonRects[i].left + dw / 2);
    EXPECT_EQ(grown.buttonRects[i].top, 36 * kUnit + dh);
  }
}

TEST_F(MessageBox, TextStartsAtTheIconsPlaceWithoutAnIcon) {
  answerWith(IDOK);
  EXPECT_EQ(tvsMsgStringBoxGetAnswer("abc", kWarning, 0x30, 0), IDOK);
  EXPECT_EQ(tvsMsgStringBoxGetAnswer("abc", kWarning, 0x00, 0), IDOK);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].text.left, 42 * kUnit);
  // Without an icon the text moves from 42 to 11 units, that is from 84 to 22 pixels, into the
  // space the icon would take.
  EXPECT_EQ(seen_[1].text.left, 11 * kUnit);
}

TEST_F(MessageBox, CentredOnItsOwnerOrTheDesktopAndNeverAboveOrLeftOfTheScreen) {
  struct Case {
    const char* why;
    RECT owner;  // the frame's place
    bool minimised;
    std::string text;
  };
  const Case cases[] = {
      {"centred on the owner", {100, 50, 900, 650}, false, "abc"},
      {"an odd owner width rounds each half toward zero", {101, 51, 902, 652}, false, "abcd"},
      {"minimised owner: the desktop", {100, 50, 900, 650}, true, "abc"},
      {"a box wider and taller than its owner starts at 0", {0, 0, 120, 80}, false,
       std::string(66, 'q') + "\n" + std::string(66, 'q')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Restored first, because the case before may have left the frame minimised; the move then
    // sets the place for this case.
    ShowWindow(frame_, SW_RESTORE);
    MoveWindow(frame_, c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top, FALSE);
    if (c.minimised) ShowWindow(frame_, SW_MINIMIZE);
    RECT reference{};
    // Read back after the move instead of taken from the table, so the expected place rests on
    // where the window really is.
    GetWindowRect(c.minimised ? GetDesktopWindow() : frame_, &reference);
    seen_.clear();
    answerWith(IDOK);
    EXPECT_EQ(tvsMsgStringBoxGetAnswer(c.text.c_str(), kWarning, 0x30, 0), IDOK);
    ASSERT_EQ(seen_.size(), 1u);
    const RECT& w = seen_[0].window;
    int width = w.right - w.left, height = w.bottom - w.top;
    // Each half is truncated separately, and the order matters for odd sizes: an owner from 101 to
    // 902 is 801 wide, its half is 400, and the box is centred on 501. Halving the difference of
    // both widths could be off by one pixel.
    int left = reference.left + (reference.right - reference.left) / 2 - width / 2;
    int top = reference.top + (reference.bottom - reference.top) / 2 - height / 2;
    // A negative place becomes 0, so a box larger than its owner keeps its top left corner on the
    // screen.
    EXPECT_EQ(w.left, left < 0 ? 0 : left);
    EXPECT_EQ(w.top, top < 0 ? 0 : top);
  }
}

// Builds the message by hand. The low word of a key message's lParam is the repeat count, so 1 is
// a first press and 2 an auto-repeat.
MSG f1(HWND window, LPARAM repeat) { return MSG{window, WM_KEYDOWN, VK_F1, repeat, 0, {0, 0}}; }

TEST_F(MessageBox, F1WithoutModifiersCallsHelpWhileTheBoxIsShown) {
  // Filled in while the box is open and checked after it has closed. It starts as zeros, so if the
  // callback never ran, the checks on plain and helps would fail.
  struct Result {
    BOOL plain, repeated, shifted, controlled, negative, otherKey;
    size_t helps;
  } r{};
  answerWith(IDOK, [&](const SeenBox& box) {
    rk::wintest::clearRecorders();
    MSG m = f1(box.dialog, 1);
    // CallMsgFilterA passes the message to the installed message filter hooks and returns nonzero
    // when one of them has handled it.
    r.plain = CallMsgFilterA(&m, MSGF_DIALOGBOX);
    m = f1(box.dialog, 2);
    r.repeated = CallMsgFilterA(&m, MSGF_DIALOGBOX);
    rk::wintest::keyDown(VK_SHIFT);
    // Pumped until idle so that the pressed key has taken effect before the hook is asked.
    rk::wintest::pumpUntilIdle();
    m = f1(box.dialog, 1);
    r.shifted = CallMsgFilterA(&m, MSGF_DIALOGBOX);
    rk::wintest::keyUp(VK_SHIFT);
    rk::wintest::keyDown(VK_CONTROL);
    rk::wintest::pumpUntilIdle();
    r.controlled = CallMsgFilterA(&m, MSGF_DIALOGBOX);
    rk::wintest::keyUp(VK_CONTROL);
    rk::wintest::pumpUntilIdle();
    // Windows requires a hook to pass on calls with a negative code without acting on them, so
    // even a plain F1 gives no help here.
    r.negative = CallMsgFilterA(&m, -1);
    MSG other{box.dialog, WM_KEYDOWN, VK_F2, 1, 0, {0, 0}};
    r.otherKey = CallMsgFilterA(&other, MSGF_DIALOGBOX);
    r.helps = rk::wintest::helpCalls().size();
  });
  EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, kWarning, 0), IDOK);
  EXPECT_TRUE(r.plain);
  EXPECT_FALSE(r.repeated);
  EXPECT_FALSE(r.shifted);
  EXPECT_FALSE(r.controlled);
  EXPECT_FALSE(r.negative);
  EXPECT_FALSE(r.otherKey);
  // Of the six messages sent, the first alone calls help; the others must neither be taken nor
  // have that side effect.
  EXPECT_EQ(r.helps, 1u);

  // The hook went with the box.
  rk::wintest::clearRecorders();
  MSG m = f1(frame_, 1);
  EXPECT_FALSE(CallMsgFilterA(&m, MSGF_DIALOGBOX));
  EXPECT_TRUE(rk::wintest::helpCalls().empty());
}

TEST_F(MessageBox, EscapeAndTheSystemMenuCloseAsCancel) {
  // WM_CLOSE is what the system menu's close command leads to. The yes/no box has no cancel
  // button, yet the answer is IDCANCEL and not the IDOK given here.
  answerWith(IDOK, [](const SeenBox& box) { SendMessageA(box.dialog, WM_CLOSE, 0, 0); });
  EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, kWarning, 0x04), IDCANCEL);
  answerWith(IDOK, [](const SeenBox& box) {
    // The key is addressed to the yes button, as if that had the focus. IsDialogMessageA turns
    // Escape into an IDCANCEL command for the dialog even though no such button exists.
    MSG escape{GetDlgItem(box.dialog, IDYES), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    IsDialogMessageA(box.dialog, &escape);
  });
  EXPECT_EQ(sysMsgIdBoxGetAnswer(13903, kWarning, 0x04), IDCANCEL);
}

}  // namespace
