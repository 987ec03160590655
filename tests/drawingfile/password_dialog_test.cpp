// The password question of a protected drawing file asked in its dialog:
// the test driver's modal responder types and presses as the user, one
// step per idle round, and the answer is what the dialog ends with.
#include <functional>

#include "../services/services_fixture.h"
#include "RkWinTestModal.h"
#include "modal_steps.h"
#include "native_file_fixture.h"

namespace {

constexpr int kFileNameEdit = 1202, kPasswordEdit = 1203, kAbort = 1204;

using Step = rktest::ModalStep;

// Returns a step to be run later, inside the dialog, so the text is captured by value. Setting the
// window text replaces the whole field: a second attempt needs no clearing first.
Step type(std::string text) {
  return [text](HWND d) {
    HWND edit = GetDlgItem(d, kPasswordEdit);
    SetFocus(edit);
    SetWindowTextA(edit, text.c_str());
  };
}
Step press(int id) {
  return [id](HWND d) { rk::wintest::clickCentre(GetDlgItem(d, id)); };
}
// Tells by the window title that the question is still open after a press that must not end it.
Step stillAsked() {
  return [](HWND d) { EXPECT_EQ(rk::wintest::windowText(d), rkSjis("パスワードの入力")) << "the dialog stays"; };
}

// Each test starts with closed.piw, saved with the password "secret" from a drawing that is
// deleted again, so the question is asked about a file and not an open drawing.
class PasswordDialog : public srvctest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    rkSinkSetEcho(0);
    dir_ = rktest::makeTempDir("password_dialog");
    DrawingId d = tvsDbNewCreate();
    ASSERT_NE(nftest::putLine(d, 0, 0, 1, 1), nullptr);
    FilebFileInfo fi{};
    std::strcpy(fi.password, "secret");
    DocIoInfo io = nftest::saveInfo();
    ASSERT_EQ(sysFileSavePicture(d, file().c_str(), &fi, &io), 1);
    tvsDbDelete(d);
  }
  void TearDown() override {
    // Also removes a responder left over from a test that stopped early, so it cannot answer
    // dialogs in later tests.
    rk::wintest::setModalResponder({});
    rkSinkSetEcho(1);
    ServicesTest::TearDown();
  }
  std::string file() const { return (dir_ / "closed.piw").string(); }
  // Asks the question with the user's steps; every step is taken.
  int ask(std::vector<Step> steps) {
    auto queue = rktest::respondWithSteps(std::move(steps));
    // Blocks until the dialog ends; the queued steps run from within its modal loop, which is why
    // the responder is installed before the call.
    int answer = sysFileCheckPassWord(file().c_str());
    // Steps left over mean the dialog closed sooner than the script expected, which a matching
    // answer alone would hide.
    EXPECT_TRUE(queue->empty()) << queue->size() << " steps were never taken";
    rk::wintest::setModalResponder({});
    return answer;
  }
  static int wrongPasswordBoxes() {
    int n = 0;
    // rfind with position 0 matches only at the start of the text, so a box counts when it begins
    // with the message, whatever follows. The comparison adds 0 or 1.
    for (const rk::ShownBox& b : rk::shownBoxes()) n += b.text.rfind(rkSjis("パスワードが違います。"), 0) == 0;
    return n;
  }
  std::filesystem::path dir_;
};

TEST_F(PasswordDialog, TheAnswerIsWhatTheUserEndsTheQuestionWith) {
  struct Case {
    const char* why;
    std::vector<Step> steps;
    // The call answers 3 when the file may be opened, 2 for Cancel and 1 for Abort.
    int answer;
    int wrongMessages;
  };
  // The wrong attempts are close to the right one: "secreT" differs only in case, and "secret2"
  // merely begins with the password. Each brings one message, hence 2 in that case, while OK on an
  // empty field brings none.
  const Case cases[] = {
      {"the right password", {type("secret"), press(IDOK)}, 3, 0},
      {"OK with nothing typed stays", {press(IDOK), stillAsked(), press(IDCANCEL)}, 2, 0},
      {"a wrong password is said and the question stays",
       {type("secreT"), press(IDOK), stillAsked(), type("secret2"), press(IDOK), type("secret"), press(IDOK)}, 3, 2},
      {"Cancel", {type("secret"), press(IDCANCEL)}, 2, 0},
      {"Abort", {type("wrong"), press(kAbort)}, 1, 0},
      {"unattended: the loop cancels", {}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The list of shown boxes outlives a single question, so it is emptied for each case to keep
    // the counts apart.
    rk::clearShownBoxes();
    EXPECT_EQ(ask(c.steps), c.answer);
    EXPECT_EQ(wrongPasswordBoxes(), c.wrongMessages);
    // No message may repeat the password; the search would also find it inside the attempt
    // "secret2".
    for (const rk::ShownBox& b : rk::shownBoxes()) EXPECT_EQ(b.text.find("secret"), std::string::npos);
  }
}

TEST_F(PasswordDialog, TheQuestionShowsTheFileNameAndNoTypedCharacter) {
  // The checks run as the first step, because the controls and the dialog's place as parent window
  // exist only while the question is open.
  EXPECT_EQ(ask({[](HWND d) {
                   EXPECT_EQ(rk::wintest::windowText(GetDlgItem(d, kFileNameEdit)), "closed.piw");
                   EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kFileNameEdit)));
                   EXPECT_EQ(SendDlgItemMessageA(d, kPasswordEdit, EM_GETPASSWORDCHAR, 0, 0), '*');
                   EXPECT_EQ(sysDlgGetParentWindow(), d) << "message boxes are owned by the question";
                 },
                 press(IDCANCEL)}),
            2);
  EXPECT_EQ(sysDlgGetParentWindow(), frame_) << "the question left the dialog stack";
}

TEST_F(PasswordDialog, AFileWithoutPasswordIsNotAsked) {
  DrawingId d = tvsDbNewCreate();
  ASSERT_NE(nftest::putLine(d, 0, 0, 1, 1), nullptr);
  FilebFileInfo fi{};
  DocIoInfo io = nftest::saveInfo();
  const std::string open = (dir_ / "open.piw").string();
  ASSERT_EQ(sysFileSavePicture(d, open.c_str(), &fi, &io), 1);
  tvsDbDelete(d);
  EXPECT_EQ(sysFileCheckPassWord(open.c_str()), 3);
  // The answer 3 is the same as for a right password, so the number of dialogs run is what shows
  // that nothing was asked.
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 0);
}

}  // namespace
