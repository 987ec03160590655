// The DDE client's dialogs with a scripted user: the channel dialog shows
// the defaults and stores what the user chose, the plain channel dialog of
// a parts-list poke clears the automatic update, and the output-format
// dialog shows the controls of the chosen format, enables OK only when
// there is something to write, lists the forms and shows a form's fields.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dde_partner.h"
#include "rk_test_support.h"

namespace {

using ddetest::Partner;
using ddetest::form;
using ddetest::formsFile;
using Strings = std::vector<std::string>;

std::string text(HWND dialog, int id) { return rk::wintest::windowText(GetDlgItem(dialog, id)); }
// Reads the control's own style bit. IsWindowVisible would also ask whether the parent windows are
// visible, and so would depend on the dialog itself being shown.
bool shown(HWND dialog, int id) { return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
void click(HWND dialog, int id) { rk::wintest::clickCentre(GetDlgItem(dialog, id)); }

// The items of a list (its count and text messages).
Strings itemsOf(HWND dialog, int id, UINT countMessage, UINT textMessage) {
  Strings items;
  // A negative error result makes the loop below run zero times, so a failed count gives an empty
  // list.
  LRESULT n = SendDlgItemMessageA(dialog, id, countMessage, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    // The messages that fetch an item's text take no buffer size, so the items in these tests must
    // stay below 256 bytes with their ending zero.
    char item[256] = "";
    SendDlgItemMessageA(dialog, id, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    items.push_back(item);
  }
  return items;
}

Strings comboItems(HWND dialog, int id) { return itemsOf(dialog, id, CB_GETCOUNT, CB_GETLBTEXT); }

std::string comboSelection(HWND dialog, int id) {
  LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  // CB_ERR is -1 and must be caught before the cast, which would turn it into a huge index.
  if (at == CB_ERR) return "(none)";
  return comboItems(dialog, id)[static_cast<size_t>(at)];
}

Strings listItems(HWND dialog, int id) { return itemsOf(dialog, id, LB_GETCOUNT, LB_GETTEXT); }

std::string caption(uint16_t id) {
  char text[256] = "";
  sysMsgLoadStringResource(id, text, sizeof text);
  return text;
}

class DdeDialogs : public ddetest::DdeClassesTest {
 protected:
  // Both applications have a start command here, and 123W, found last, becomes the default that
  // the channel dialog shows first.
  void bothApplicationsRegistered() {
    restartWithClasses(
        "[ExcelWorksheet\\shell\\open\\command]\n@=C:\\prog\\sheet.exe\n"
        "[123Worksheet\\shell\\open\\command]\n@=C:\\lotus\\123w.exe\n");
  }
  // The order fixes the positions in the form list: the parts form is item 0 and "Other" is item
  // 1.
  void writeForms() {
    ddetest::writeForms({form("部品", "NAME,QTY,_REFPT", "名前,数量,基準", 3), form("Other", "A,B", "a,b", 1)});
  }
  // Runs the steps in the dialog with that caption, one in each idle round
  // (what a step clicked has been handled before the next), then presses
  // `button`; other dialogs are left to `nested`.
  static void script(const std::string& utf8Caption, std::vector<std::function<void(HWND)>> steps,
                     int button = IDOK, std::function<void(HWND)> nested = {}) {
    // The responder outlives this call and runs later, inside the dialog, so it copies the
    // caption, steps and nested handler. What a step itself captures by reference must live until
    // the dialog has ended.
    rk::wintest::setModalResponder([=](HWND dialog, int round) {
      if (rk::wintest::windowText(dialog) != rkSjis(utf8Caption.c_str())) {
        if (nested) nested(dialog);
        return true;
      }
      size_t at = static_cast<size_t>(round);
      if (at < steps.size()) steps[at](dialog);
      // The button is pressed in the same round as the last step: with four steps, in round 3. A
      // step that closed the dialog, or a button of 0, leaves it out. With an empty list of steps
      // no round matches and the button is never pressed.
      if (at + 1 == steps.size() && button && IsWindow(dialog)) click(dialog, button);
      return true;
    });
  }
  // Runs `user` once in the dialog with that caption (other dialogs are
  // left to `nested`), then presses `button` unless `user` ended it.
  static void actAs(const std::string& utf8Caption, std::function<void(HWND)> user, int button = IDOK,
                    std::function<void(HWND)> nested = {}) {
    rk::wintest::setModalResponder([=](HWND dialog, int round) {
      if (rk::wintest::windowText(dialog) != rkSjis(utf8Caption.c_str())) {
        if (nested) nested(dialog);
        return true;
      }
      // The user acts in the first round only and the button follows at once. Checks that need an
      // earlier click to be handled first belong in script, which spreads its steps over rounds.
      if (round == 0) {
        user(dialog);
        if (IsWindow(dialog) && button) click(dialog, button);
      }
      return true;
    });
  }
};

TEST_F(DdeDialogs, TheChannelDialogShowsTheDefaultsAndStoresTheChoice) {
  bothApplicationsRegistered();
  // The responder must be set before the dialog is opened, because the opening call returns only
  // when the dialog has ended.
  actAs("DDE通信チャネルの指定", [](HWND d) {
    EXPECT_EQ(comboItems(d, 1001), (Strings{"Excel", "123W"}));
    EXPECT_EQ(comboSelection(d, 1001), "123W");
    EXPECT_EQ(text(d, 1002), rkSjis("新規ファイル"));
    EXPECT_EQ(text(d, 1003), "C:\\lotus\\123w.exe");
    EXPECT_FALSE(checked(d, 1004));
    EXPECT_TRUE(shown(d, 1004));
    // Picking an application replaces both the topic and the command with those of that
    // application; the typed topic must therefore come after the pick.
    ASSERT_TRUE(rk::wintest::comboPick(GetDlgItem(d, 1001), 0));
    EXPECT_EQ(text(d, 1002), "Book1");
    EXPECT_EQ(text(d, 1003), "C:\\prog\\sheet.exe");
    SetDlgItemTextA(d, 1002, "Sales");
    click(d, 1004);
  });
  EXPECT_EQ(tvsDdeSetupDialog(frame_), IDOK);
  char application[kDdeAppNameSize], topic[kDdeTopicSize], command[kDdeCommandSize];
  tvsDdeGetDefaults(application, topic, command);
  // The worksheet "Sales" is not appended to the command here, although tvsDdeSetDefaults does
  // append a topic given without a command.
  EXPECT_EQ(Strings({application, topic, command}), (Strings{"Excel", "Sales", "C:\\prog\\sheet.exe"}));
  actAs("DDE通信チャネルの指定", [](HWND d) {
    EXPECT_EQ(comboSelection(d, 1001), "Excel");
    EXPECT_EQ(text(d, 1002), "Sales");
    EXPECT_TRUE(checked(d, 1004)) << "the automatic update is on";
    // Both the topic and the automatic update are changed before the cancel, so that the next
    // checks can show that neither was stored.
    SetDlgItemTextA(d, 1002, "Ignored");
    click(d, 1004);
  }, IDCANCEL);
  EXPECT_EQ(tvsDdeSetupDialog(nullptr), IDCANCEL);
  // Null for the application and command asks for the topic alone.
  tvsDdeGetDefaults(nullptr, topic, nullptr);
  EXPECT_STREQ(topic, "Sales");
  EXPECT_EQ(rk::wintest::helpCalls().size(), 0u);
  actAs("DDE通信チャネルの指定", [](HWND d) {
    EXPECT_TRUE(checked(d, 1004)) << "cancel kept it";
    click(d, 99);
  }, IDCANCEL);
  tvsDdeSetupDialog(frame_);
  EXPECT_EQ(rk::wintest::helpCalls().size(), 1u) << "help";
}

TEST_F(DdeDialogs, APartsListIsPokedThroughThePlainChannelDialog) {
  // The automatic update is switched on first; otherwise the later check that the poke cleared it
  // would pass without proving anything.
  actAs("DDE通信チャネルの指定", [](HWND d) { click(d, 1004); });
  ASSERT_EQ(tvsDdeSetupDialog(frame_), IDOK);
  actAs("DDE通信チャネルの指定", [](HWND d) {
    // The control does not exist in this dialog at all, which is stricter than being hidden.
    EXPECT_EQ(GetDlgItem(d, 1004), nullptr) << "no automatic update here";
    EXPECT_EQ(text(d, 1002), "Book1");
  });
  // Two rows and two columns always start at the first cell, which gives the item R1C1:R2C2.
  EXPECT_EQ(tvsDdePokePlst(2, 2, "No\tName\r\n1\tBolt\r\n"), 1);
  EXPECT_EQ(partner.pokes, Strings{"Book1 R1C1:R2C2 No\tName\r\n1\tBolt\r\n"});
  EXPECT_EQ(partner.cell(2, 2), "Bolt");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(partner.disconnects, 1) << "the conversation is ended";
  actAs("DDE通信チャネルの指定", [](HWND d) { EXPECT_FALSE(checked(d, 1004)) << "the poke cleared it"; }, IDCANCEL);
  tvsDdeSetupDialog(frame_);

  actAs("DDE通信チャネルの指定", [](HWND) {}, IDCANCEL);
  // The results differ: 1 when the list was sent, 2 when the user cancelled the dialog, 0 when it
  // was not sent for another reason.
  EXPECT_EQ(tvsDdePokePlst(1, 1, "x"), 2);

  // A conversation on the same channel is opened beforehand, so that the poke finds it connected
  // and has to ask the user.
  ASSERT_NE(tvsDdeInitiate("Excel", "Book1"), 0);
  answerWith(IDNO);
  actAs("DDE通信チャネルの指定", [](HWND) {});
  EXPECT_EQ(tvsDdePokePlst(1, 1, "x"), 0) << "the user kept the connected channel";
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].sinkStyle, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(seen_[0].caption, caption(10001));
  EXPECT_EQ(seen_[0].sinkText, std::string(rkSjis("指定されたチャネルは既に接続されています。\n切り替えますか?")) + "\n");
  seen_.clear();
  answerWith(IDYES);
  // The responder set before the first attempt is still in place and presses OK again; only the
  // answer to the question has changed.
  EXPECT_EQ(tvsDdePokePlst(1, 1, "y"), 1);
  EXPECT_EQ(partner.cell(1, 1), "y");
  // After a Yes the earlier conversation is gone, and the one made for the poke does not stay open
  // either.
  EXPECT_EQ(tvsDdeFindConv("Excel", "Book1"), 0) << "switching ended the connected one";

  partner.stop();
  seen_.clear();
  answerWith(IDOK);
  // This gives 0 just like the refused switch; only the exclamation message tells the user that
  // the connection failed.
  EXPECT_EQ(tvsDdePokePlst(1, 1, "z"), 0);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].sinkStyle, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(seen_[0].sinkText, std::string(rkSjis("指定されたチャネルと接続できません。")) + "\n");
}

TEST_F(DdeDialogs, TheFormatDialogShowsTheControlsOfTheChosenFormat) {
  writeForms();
  // Filled by the nested handler while the form view is open and compared after the dialogs have
  // closed, when the list control no longer exists.
  Strings fieldLines;
  script(
      "DDE出力形式の設定",
      {[](HWND d) {
         EXPECT_TRUE(checked(d, 1002));
         EXPECT_FALSE(checked(d, 1003));
         for (int id : {1004, 1005, 1006, 1007}) {
           EXPECT_TRUE(shown(d, id)) << id;
           EXPECT_TRUE(checked(d, id)) << id;
         }
         for (int id : {1014, 1015, 1016}) EXPECT_FALSE(shown(d, id)) << id;
         EXPECT_TRUE(enabled(d, IDOK));
         // Two of the four content boxes are cleared here, and their effect on OK is checked a
         // round later, once the clicks have been handled.
         click(d, 1005);
         click(d, 1007);
       },
       [](HWND d) {
         EXPECT_TRUE(enabled(d, IDOK)) << "kind attributes are left";
         click(d, 1006);
       },
       [](HWND d) {
         EXPECT_FALSE(enabled(d, IDOK)) << "names alone give nothing to write";
         // Clearing 1006 had left only 1004, which is not enough to enable OK; setting it again
         // restores the pair 1004 and 1006 that the stored format shows later.
         click(d, 1006);
       },
       [](HWND d) {
         EXPECT_TRUE(enabled(d, IDOK));
         click(d, 1003);
       },
       [](HWND d) {
         // The two groups of controls swap: the content boxes are hidden while the form list and
         // its view button appear.
         for (int id : {1004, 1005, 1006, 1007}) EXPECT_FALSE(shown(d, id)) << id;
         for (int id : {1014, 1015, 1016}) EXPECT_TRUE(shown(d, id)) << id;
         EXPECT_EQ(comboItems(d, 1015), (Strings{rkSjis("部品"), "Other"}));
         EXPECT_EQ(comboSelection(d, 1015), rkSjis("部品")) << "the first when the format names none";
         EXPECT_TRUE(enabled(d, IDOK));
         click(d, 1016);
       }},
      IDOK,
      [&](HWND view) {
        EXPECT_EQ(rk::wintest::windowText(view), rkSjis("フォームの表示"));
        fieldLines = listItems(view, 1001);
        click(view, IDOK);
      });
  EXPECT_EQ(tvsDdeFormatDialog(frame_, 0), 1);
  // The nth field name is paired with the nth title and joined by a tab, so "NAME,QTY" and their
  // titles give one line for each field.
  EXPECT_EQ(fieldLines, (Strings{rkSjis("NAME\t名前"), rkSjis("QTY\t数量"), rkSjis("_REFPT\t基準")}));
  script("DDE出力形式の設定", {[](HWND d) {
           EXPECT_TRUE(checked(d, 1003)) << "the property-form format was stored";
           EXPECT_EQ(comboSelection(d, 1015), rkSjis("部品"));
           // The four boxes are put into one list so that a failure shows them all. 1005 and 1007
           // stayed cleared although the boxes were hidden when OK was pressed.
           EXPECT_EQ((Strings{std::to_string(checked(d, 1004)), std::to_string(checked(d, 1005)),
                              std::to_string(checked(d, 1006)), std::to_string(checked(d, 1007))}),
                     (Strings{"1", "0", "1", "0"}))
               << "and the content bits";
           // The form and the format are both changed before the cancel, and the next opening must
           // show neither change.
           ASSERT_TRUE(rk::wintest::comboPick(GetDlgItem(d, 1015), 1));
           click(d, 1002);
         }},
         IDCANCEL);
  EXPECT_EQ(tvsDdeFormatDialog(frame_, 0), 0) << "cancelled";
  script("DDE出力形式の設定", {[](HWND d) {
           EXPECT_TRUE(checked(d, 1003)) << "nothing changed";
           EXPECT_EQ(comboSelection(d, 1015), rkSjis("部品"));
         }},
         IDCANCEL);
  tvsDdeFormatDialog(frame_, 0);
}

TEST_F(DdeDialogs, AConversationKeepsAFormatOfItsOwn) {
  writeForms();
  uint16_t id = tvsDdeInitiate("Excel", "Book1");
  ASSERT_NE(id, 0);
  // The form is picked a round after the format is chosen, when the click has been handled and the
  // form list is in use.
  script("DDE出力形式の設定", {[](HWND d) { click(d, 1003); },
                               [](HWND d) { ASSERT_TRUE(rk::wintest::comboPick(GetDlgItem(d, 1015), 1)); }});
  // The id of an open conversation selects that conversation's format; an id of 0 selects the
  // default one, and so does an id that is not open, such as 77.
  EXPECT_EQ(tvsDdeFormatDialog(frame_, id), 1);
  actAs("DDE出力形式の設定", [](HWND d) {
    EXPECT_TRUE(checked(d, 1003));
    EXPECT_EQ(comboSelection(d, 1015), "Other");
  }, IDCANCEL);
  tvsDdeFormatDialog(frame_, id);
  actAs("DDE出力形式の設定", [](HWND d) { EXPECT_TRUE(checked(d, 1002)) << "the default format is untouched"; },
        IDCANCEL);
  tvsDdeFormatDialog(frame_, 0);
  actAs("DDE出力形式の設定", [](HWND d) { EXPECT_TRUE(checked(d, 1002)) << "an unknown id edits the default"; },
        IDCANCEL);
  tvsDdeFormatDialog(frame_, 77);
}

TEST_F(DdeDialogs, AFormThatCannotBeReadIsTold) {
  writeForms();
  std::string file = rk::enginePath(formsFile().string());
  // A third name listed without a section of its own.
  ASSERT_TRUE(WritePrivateProfileStringA("FormNames", "Gone", "", file.c_str()));
  answerWith(IDOK);
  int viewsBefore = 0;
  script("DDE出力形式の設定",
         {[&](HWND d) { click(d, 1003); },
          [&](HWND d) {
            Strings names = comboItems(d, 1015);
            // An ASSERT inside a step returns from that step only. It stops the pick and the
            // click, while the remaining steps and the test itself go on.
            ASSERT_EQ(names.size(), 3u) << "the forms file lists the name";
            ASSERT_TRUE(rk::wintest::comboPick(GetDlgItem(d, 1015), 2));
            // The count is taken just before the click, so the next step can tell whether the
            // click opened another dialog. Both steps share the variable by reference, and it
            // lives until the test ends.
            viewsBefore = rk::wintest::modalDialogsRun();
            click(d, 1016);
          },
          [&](HWND) { EXPECT_EQ(rk::wintest::modalDialogsRun(), viewsBefore) << "no form view"; }},
         IDCANCEL);
  tvsDdeFormatDialog(frame_, 0);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].sinkText, std::string(rkSjis("フォームデータを読み込むことができません。")) + "\n");
  EXPECT_EQ(seen_[0].sinkStyle, static_cast<UINT>(MB_ICONEXCLAMATION));
}

}  // namespace
