// The message-box sink: a test's responder answers, an unattended box takes
// its default button at once, and every box shown is recorded.
#include <gtest/gtest.h>

#include <string>

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

// Leaves the sink unattended and empty after each test.
class MessageSink : public ::testing::Test {
 protected:
  // Resetting before the test as well keeps a responder or boxes left by code outside this fixture
  // from affecting its counts.
  void SetUp() override {
    rk::setBoxResponder({});
    rk::clearShownBoxes();
  }
  // A responder may capture a test's locals by reference, so it has to be dropped before any later
  // box could call into a frame that is gone.
  void TearDown() override {
    rk::setBoxResponder({});
    rk::clearShownBoxes();
  }
};

TEST_F(MessageSink, UnattendedBoxTakesItsDefaultButton) {
  struct Case {
    const char* why;
    UINT style;
    int answer;
  };
  // The default-button bits count the buttons of the type: yes, no, cancel with MB_DEFBUTTON2
  // gives IDNO, with MB_DEFBUTTON3 IDCANCEL. A position past the last button falls back to the
  // first, so MB_YESNO with MB_DEFBUTTON3 gives IDYES. Icon and modality bits must not change the
  // answer.
  const Case cases[] = {
      {"ok", MB_OK, IDOK},
      {"ok with a second default that it has not", MB_OK | MB_DEFBUTTON2, IDOK},
      {"ok cancel", MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {"ok cancel, second", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {"yes no", MB_YESNO, IDYES},
      {"yes no, second", MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, IDNO},
      {"yes no, third that it has not", MB_YESNO | MB_DEFBUTTON3, IDYES},
      {"yes no cancel", MB_YESNOCANCEL, IDYES},
      {"yes no cancel, second", MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
      {"yes no cancel, third", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {"retry cancel, second", MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {"abort retry ignore, third", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_SYSTEMMODAL, IDIGNORE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(rk::defaultBoxAnswer(c.style), c.answer);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.style), c.answer);
    // Stops here on an empty record, because back() on it would be undefined.
    ASSERT_FALSE(rk::shownBoxes().empty());
    EXPECT_EQ(rk::shownBoxes().back().answer, c.answer);
  }
}

TEST_F(MessageSink, ResponderSeesTheBoxAndItsAnswerIsReturned) {
  std::string seenText, seenCaption;
  UINT seenStyle = 0;
  rk::setBoxResponder([&](const rk::ShownBox& box) {
    seenText = box.text;
    seenCaption = box.caption;
    seenStyle = box.style;
    // The style still carries the icon bits, so the type must be masked out: 0x24 & 0x0F is 0x04,
    // MB_YESNO. Neither answer is the unattended default, so a responder that was not asked would
    // show.
    return (box.style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
  });
  // This pointer is compared after a further rkSjis call, so the test relies on it staying valid
  // that long.
  const char* text = rkSjis("図面を保存しますか");
  EXPECT_EQ(MessageBoxA(nullptr, text, rkSjis("警告"), MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(seenText, text);  // code page 932, as given
  EXPECT_EQ(seenCaption, rkSjis("警告"));
  EXPECT_EQ(seenStyle, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(MessageBoxA(nullptr, "again", "c", MB_OKCANCEL), IDCANCEL);
}

TEST_F(MessageSink, EveryBoxIsRecordedInOrderUntilCleared) {
  HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  MessageBoxA(owner, "first", "one", MB_OK);
  // Set only after the first box, so that one records its default IDOK while the second records an
  // answer no default would give.
  rk::setBoxResponder([](const rk::ShownBox&) { return IDNO; });
  MessageBoxA(nullptr, nullptr, nullptr, MB_YESNO);  // null texts are shown empty
  ASSERT_EQ(rk::shownBoxes().size(), 2u);
  // Both references point into the record, so they are read before it is cleared.
  const rk::ShownBox& first = rk::shownBoxes()[0];
  EXPECT_EQ(first.owner, owner);
  EXPECT_EQ(first.text, "first");
  EXPECT_EQ(first.caption, "one");
  EXPECT_EQ(first.answer, IDOK);
  const rk::ShownBox& second = rk::shownBoxes()[1];
  EXPECT_EQ(second.text, "");
  EXPECT_EQ(second.caption, "");
  EXPECT_EQ(second.style, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(second.answer, IDNO);
  rk::clearShownBoxes();
  EXPECT_TRUE(rk::shownBoxes().empty());
}

TEST_F(MessageSink, UnattendedEchoWritesCaptionAndTextAsUtf8ToStandardError) {
  // The fixture does not reset the echo, so the test must switch it off itself before it ends.
  rkSinkSetEcho(1);
  ::testing::internal::CaptureStderr();
  MessageBoxA(nullptr, rkSjis("変換できません"), rkSjis("エラー"), MB_OK);
  std::string echoed = ::testing::internal::GetCapturedStderr();
  rkSinkSetEcho(0);
  // The box was given code page 932 bytes; finding the UTF-8 literals shows they were converted.
  // Only the presence of the texts is checked, not the layout around them.
  EXPECT_NE(echoed.find("エラー"), std::string::npos);
  EXPECT_NE(echoed.find("変換できません"), std::string::npos);
}

}  // namespace
