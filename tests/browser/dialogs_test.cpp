// The browser's small dialogs: the password in its three modes, the
// attribute dialog with its modes and typed dates, the change-directory
// dialog's moves, and the save format choice.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RkMsgId.h"
#include "RkSys32.h"
#include "browser_fixture.h"

namespace {

using browsertest::BrowserTest;
using browsertest::engine;
using browsertest::Step;

// Adds nothing to the base but a suite name. The calls under test run a modal dialog and return
// when it closes, so each test hands its steps to user() before making the call.
class DialogsTest : public BrowserTest {};

// ---------------------------------------------------------------- password

constexpr int kPasswordEdit = 2432;

TEST_F(DialogsTest, PasswordModes) {
  struct Case {
    uint16_t mode;
    const char* stored;
    std::vector<const char*> typed;  // one OK per text; then the loop cancels
    int result;
    const char* after;
    std::vector<uint16_t> messages;
    const char* shownFirst;  // what the field showed
    const char* caption;
  };
  // Mode 0 edits the password: the field shows the stored one and OK replaces it, even by an empty
  // text. Modes 1 and 2 check it: the field starts empty, the comparison respects case and the
  // stored text never changes. In mode 1 a wrong entry leaves the dialog open for another try, so
  // "", "abc", "ABC" ends in 1 with a single message.
  const Case cases[] = {
      {0, "old", {"new"}, 1, "new", {}, "old", "パスワードの入力"},
      {0, "old", {""}, 1, "", {}, "old", "パスワードの入力"},  // emptied: no password
      {0, "old", {}, 0, "old", {}, "old", "パスワードの入力"},
      {1, "ABC", {"ABC"}, 1, "ABC", {}, "", "パスワードの入力"},
      {1, "ABC", {"", "abc", "ABC"}, 1, "ABC", {kMsgWrongPassword2}, "", "パスワードの入力"},
      {1, "ABC", {""}, 0, "ABC", {}, "", "パスワードの入力"},  // an empty text does nothing
      {2, "ABC", {"abc"}, 0, "ABC", {kMsgWrongPassword2}, "", "現在のパスワードの入力"},
      {2, "ABC", {"ABC"}, 1, "ABC", {}, "", "現在のパスワードの入力"},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    std::string shown, caption;
    std::vector<Step> steps;
    for (size_t i = 0; i < c.typed.size(); ++i) {
      const char* typed = c.typed[i];
      // The typed text and index are captured by value because the steps run after this loop has
      // ended. The strings captured by reference outlive the call that runs the steps.
      steps.push_back([&, typed, i](HWND dialog, int) {
        // Recorded on the first step alone, before the typing below overwrites what the dialog put
        // in the field.
        if (i == 0) {
          shown = text(dialog, kPasswordEdit);
          caption = rk::wintest::windowText(dialog);
        }
        setText(dialog, kPasswordEdit, typed);
        press(dialog, IDOK);
        return true;
      });
    }
    // With no typed texts the script is empty, and the loop cancels the dialog at once.
    user(steps);
    char password[21] = "";
    // The buffer is both input and output: the stored password goes in, and the same bytes are
    // checked after the call.
    std::strcpy(password, c.stored);
    EXPECT_EQ(sysFilebGetPassWord(password, c.mode), c.result) << c.mode << " " << c.stored;
    EXPECT_STREQ(password, c.after);
    // Without a step nothing was recorded, so there is nothing to compare.
    if (!c.typed.empty()) {
      EXPECT_EQ(shown, c.shownFirst);
      EXPECT_EQ(caption, rkSjis(c.caption));
    }
    EXPECT_EQ(boxes(), texts(c.messages));
  }
}

// ---------------------------------------------------------------- attributes

constexpr int kCreatedYear = 2405, kUpdatedYear = 2411, kProject = 2401, kAbort = 2045, kPropertyButton = 2004;

TEST_F(DialogsTest, AttributeDatesShowTwoDigitYearsAndKeepTheirCentury) {
  struct Case {
    uint32_t created;
    std::vector<std::string> shown;
  };
  // Dates are stored as (year - 1900) * 10000 + month * 100 + day, so 1061129 is 29 November 2006.
  // The fields show two characters, padded with a blank. 1790101 and 800101 lie on either side of
  // the century split: "79" must go back to 2079 and "80" to 1980.
  const Case cases[] = {{1061129, {" 6", "11", "29"}}, {991231, {"99", "12", "31"}}, {800101, {"80", " 1", " 1"}},
                        {1790101, {"79", " 1", " 1"}}};
  for (const Case& c : cases) {
    FilebFileInfo info = dated(c.created, c.created);
    std::vector<std::string> shown;
    user({[&](HWND dialog, int) {
      // Year, month and day have consecutive control ids, starting at the year's.
      for (int i = 0; i < 3; ++i) shown.push_back(text(dialog, kCreatedYear + i));
      press(dialog, IDOK);
      return true;
    }});
    EXPECT_EQ(tvsFilebGetFileAttr("", "", &info, 0), 1);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(info.created, c.created) << "an unchanged OK keeps the date";
    EXPECT_EQ(info.updated, c.created);
  }
}

TEST_F(DialogsTest, AttributeDatesMustNameRealDays) {
  struct Case {
    const char* y;
    const char* m;
    const char* d;
    bool accepted;
    uint32_t stored;
  };
  // The typed year picks its century as well: "07" is stored as 107, "85" as 85 and "00" as 100.
  // Empty and non-numeric fields are refused like impossible days.
  const Case cases[] = {
      {"07", "2", "28", true, 1070228}, {"07", "2", "29", false, 0}, {"08", "2", "29", true, 1080229},
      {"07", "2", "31", false, 0},      {"00", "2", "29", true, 1000229},  // 2000 is a leap year
      {"99", "4", "31", false, 0},      {"99", "4", "30", true, 990430},   {"07", "13", "1", false, 0},
      {"07", "0", "1", false, 0},       {"", "1", "1", false, 0},          {"07", "1", "x", false, 0},
      {"85", "12", "31", true, 851231},
  };
  for (const Case& c : cases) {
    // Each case starts from the same valid date, so a refusal can be told by the record still
    // holding 1061129.
    FilebFileInfo info = dated(1061129, 1061129);
    rk::clearShownBoxes();
    user({[&](HWND dialog, int) {
      setText(dialog, kCreatedYear, c.y);
      setText(dialog, kCreatedYear + 1, c.m);
      setText(dialog, kCreatedYear + 2, c.d);
      press(dialog, IDOK);
      return true;
    }});
    EXPECT_EQ(tvsFilebGetFileAttr("", "", &info, 0), c.accepted ? 1 : 0) << c.y << "/" << c.m << "/" << c.d;
    EXPECT_EQ(info.created, c.accepted ? c.stored : 1061129u) << c.y << "/" << c.m << "/" << c.d;
    EXPECT_TRUE(rk::shownBoxes().empty()) << "a refused date shows no message";
  }
}

TEST_F(DialogsTest, AttributeModesAndButtons) {
  struct Case {
    uint16_t mode;
    bool ok, dates, texts, properties;
  };
  // The mode is matched as a whole number, not as a set of bits: mode 3 enables everything,
  // although 1 and 2 each switch something off. Mode 1 leaves just the property button of the
  // controls checked here.
  const Case cases[] = {{0, true, true, true, true},  {1, false, false, false, true}, {2, true, false, true, true},
                        {4, true, true, true, false}, {8, true, false, false, true},  {3, true, true, true, true}};
  for (const Case& c : cases) {
    PropDataRec table[2] = {{"a", "1"}, {}};
    FilebFileInfo info = dated(1061129, 1061129);
    info.props = table;
    info.propCount = 2;
    std::vector<bool> enabled;
    user({[&](HWND dialog, int) {
      // The order must match the expected vector below. Dates appear there twice, because one
      // field of each date row is probed: the created year and the updated day.
      for (int id : {IDOK, kCreatedYear, kUpdatedYear + 2, kProject, kPropertyButton})
        enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)));
      // Abort answers -1, which sets it apart from Cancel's 0, and it works in mode 1 too, where
      // OK is disabled.
      press(dialog, kAbort);
      return true;
    }});
    EXPECT_EQ(tvsFilebGetFileAttr("", "", &info, c.mode), -1) << c.mode;
    EXPECT_EQ(enabled, (std::vector<bool>{c.ok, c.dates, c.dates, c.texts, c.properties})) << c.mode;
  }
}

TEST_F(DialogsTest, AttributeTextsAndPropertiesComeBackAfterOk) {
  PropDataRec table[3] = {{"a", "1"}, {}, {}};
  FilebFileInfo info = dated(1061129, 1070101);
  std::strcpy(info.projectName, "P");
  info.props = table;
  info.propCount = 3;
  // The steps nest. Pressing the property button opens the list inside that very call, so the
  // following three steps run before the first one goes on to press OK. This works because the
  // script moves to its next step before running the current one.
  user({[](HWND dialog, int) {
          setText(dialog, kProject, "Bridge");
          press(dialog, kPropertyButton);
          press(dialog, IDOK);
          return true;
        },
        [](HWND list, int) {  // the property list over the copy: add b=2
          // Opens the entry dialog, which the next step fills and closes before this press
          // returns.
          press(list, 3003);
          return true;
        },
        [](HWND entry, int) {
          setText(entry, 3010, "b");
          setText(entry, 3011, "2");
          press(entry, IDOK);
          return true;
        },
        [](HWND list, int) {
          // Two of the table's three slots are now in use.
          EXPECT_EQ(text(list, 3008), "(2/3)");
          press(list, IDOK);
          return true;
        }});
  EXPECT_EQ(tvsFilebGetFileAttr("", "", &info, 0), 1);
  EXPECT_STREQ(info.projectName, "Bridge");
  // The record must still point at the caller's own table, with the new property written into its
  // second slot and the capacity left at 3.
  EXPECT_EQ(info.props, table);
  EXPECT_EQ(info.propCount, 3);
  EXPECT_STREQ(table[1].name, "b");
  EXPECT_STREQ(table[1].value, "2");
  // Cancel leaves the record as it was.
  user({[](HWND dialog, int) {
    setText(dialog, kProject, "Other");
    press(dialog, IDCANCEL);
    return true;
  }});
  EXPECT_EQ(tvsFilebGetFileAttr("", "", &info, 0), 0);
  EXPECT_STREQ(info.projectName, "Bridge");
}

// ---------------------------------------------------------------- change directory

constexpr int kFolderEdit = 2414, kFolderList = 2501, kChangeAbort = 2062;

// Searches the whole list (-1 starts at the top) for the exact entry, brackets included. The
// assertion returns from this helper only; the calling step carries on after a failure.
void pickEntry(HWND dialog, const std::string& entry) {
  HWND list = GetDlgItem(dialog, kFolderList);
  LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.c_str()));
  ASSERT_NE(at, LB_ERR) << entry;
  rk::wintest::listPick(list, static_cast<int>(at));
}

TEST_F(DialogsTest, ChangeDirectoryMoves) {
  std::filesystem::create_directories(dir_ / "data" / "sub");
  const std::string data = inFolder("data");
  struct Case {
    std::vector<std::string> picks;  // entries picked in turn
    std::string typed;               // then typed (empty: none)
    int result;
    std::string path;
  };
  // Every case starts in data. Picking [sub] and then [..] must therefore end in data again, while
  // [..] alone ends in the test's private folder.
  const Case cases[] = {
      {{"[sub]"}, "", 1, engine(dir_ / "data" / "sub")},
      {{"[..]"}, "", 1, folder()},
      {{"[sub]", "[..]"}, "", 1, data},
      {{"[-/-]"}, "", 1, "/"},                    // the drive of this platform is its root
      {{"[-/-]", "[..]"}, "", 1, "/"},            // the root has no parent: no [..] entry
      {{}, data + "\\sub\\", 1, data + "\\sub"},  // a typed folder loses its closing separator
      {{}, "/", 1, "/"},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    std::vector<std::string> shown;
    user({[&](HWND dialog, int) {
      for (const std::string& p : c.picks) {
        // Picking here would fail, as the list has no such entry at the root. Skipping also
        // records nothing, so the last text shown remains "/" for the check below.
        if (p == "[..]" && text(dialog, kFolderEdit) == "/") continue;
        pickEntry(dialog, p);
        shown.push_back(text(dialog, kFolderEdit));
      }
      if (!c.typed.empty()) setText(dialog, kFolderEdit, c.typed);
      press(dialog, IDOK);
      return true;
    }});
    char path[261] = "";
    std::snprintf(path, sizeof path, "%s\\", data.c_str());  // a closing separator is dropped
    EXPECT_EQ(tvsFilebGetDirectoryName("Folder", "", path, 260), c.result) << c.typed;
    EXPECT_EQ(std::string(path), c.path) << (c.picks.empty() ? c.typed : c.picks.back());
    if (!c.picks.empty()) {
      // The field must already have followed the last pick before OK was pressed.
      EXPECT_EQ(shown.back(), c.path);
    }
    EXPECT_TRUE(rk::shownBoxes().empty());
  }
}

TEST_F(DialogsTest, ChangeDirectoryCurrentDirectoryRule) {
  std::filesystem::create_directories(dir_ / "start" / "sub");
  std::filesystem::create_directories(dir_ / "before");
  const std::string start = inFolder("start"), before = inFolder("before");
  struct Case {
    int button;
    int result;
    std::string current;  // the process's current directory after the call
  };
  // After OK the current directory is the folder the dialog started in, not the picked sub. Cancel
  // and abort put back the one from before the call.
  const Case cases[] = {{IDOK, 1, start}, {IDCANCEL, 0, before}, {kChangeAbort, -1, before}};
  for (const Case& c : cases) {
    // Set again for each case, because the OK case leaves the process in another folder.
    SetCurrentDirectoryA(before.c_str());
    user({[&](HWND dialog, int) {
      pickEntry(dialog, "[sub]");
      press(dialog, c.button);
      return true;
    }});
    char path[261];
    std::snprintf(path, sizeof path, "%s", start.c_str());
    EXPECT_EQ(tvsFilebGetDirectoryName("Folder", "", path, 260), c.result);
    char current[261] = "";
    GetCurrentDirectoryA(sizeof current, current);
    // Both sides go through the same two conversions, so that a different spelling of one folder
    // does not count as a difference.
    EXPECT_EQ(rk::enginePath(rk::nativePath(current)), rk::enginePath(rk::nativePath(c.current))) << c.button;
    // The path buffer takes the picked folder on OK alone; after Cancel or abort it still holds
    // the starting folder.
    EXPECT_EQ(std::string(path), c.result == 1 ? engine(dir_ / "start" / "sub") : start);
  }
}

TEST_F(DialogsTest, ChangeDirectoryRefusals) {
  std::string missing = inFolder("missing");
  // Both presses happen in one step, which relies on the dialog staying open after a refused OK.
  // The first folder does not exist; the second does, but does not fit. With the script used up
  // the loop cancels, hence the result 0.
  user({[&](HWND dialog, int) {
          setText(dialog, kFolderEdit, missing);
          press(dialog, IDOK);
          setText(dialog, kFolderEdit, folder());
          press(dialog, IDOK);  // too long for a buffer of 3 bytes
          return true;
        }});
  char path[261];
  std::snprintf(path, sizeof path, "%s", folder().c_str());
  EXPECT_EQ(tvsFilebGetDirectoryName("Folder", "", path, 3), 0);
  // The messages are compared in the order of the presses, the first one naming the missing
  // folder.
  EXPECT_EQ(boxes(), (std::vector<std::string>{browsertest::messageText(kMsgPathDoesNotExist, missing),
                                               browsertest::messageText(kMsgPathBufferTooSmall)}));
  // A starting folder that cannot be read: the program folder.
  std::string shown;
  // Reads the field and answers false, which leaves the dialog to be cancelled by the loop.
  user({[&](HWND dialog, int) {
    shown = text(dialog, kFolderEdit);
    return false;
  }});
  std::snprintf(path, sizeof path, "%s", missing.c_str());
  EXPECT_EQ(tvsFilebGetDirectoryName("Folder", "", path, 260), 0);
  char program[261] = "";
  sysKrnlGetModulePathName(program, sizeof program);
  EXPECT_EQ(shown, program);
}

// ---------------------------------------------------------------- save format

constexpr int kVersion4 = 5012, kVersion3 = 5011, kFileLine = 5013;

TEST_F(DialogsTest, SaveFormatOfEachFile) {
  std::string current = inFolder("current.piw");
  ASSERT_EQ(saveDrawing(current, dated(1070101, 1070101)), 1);
  FilebFileInfo older = dated(1070101, 1070101);
  // Set before saving so that the drawing on disk carries the older format. saveDrawing takes the
  // record by value, so it can serve for both files.
  std::strcpy(older.revision, "T-Vorn Larchet V3.0/W");
  std::string plan = inFolder("plan.piw");
  ASSERT_EQ(saveDrawing(plan, older), 1);
  std::string longName = inFolder(std::string(40, 'n') + ".piw");
  ASSERT_EQ(saveDrawing(longName, older), 1);
  struct Case {
    const char* path;
    int button;  // 0: no dialog expected
    int result;
    const char* revision;
    // Not passed to the call; it selects which text checks run. Null means that no dialog is
    // expected.
    const char* template_;
  };
  const std::string plainFile = file("README");
  // A drawing already in the current format is answered without asking. An older one, or no path
  // at all, brings up the choice, and the button decides the revision. The table keeps raw
  // pointers into the strings above, which must outlive it.
  const Case cases[] = {
      {current.c_str(), 0, 1, "T-Vorn Larchet V4.0/W", nullptr},
      {plan.c_str(), kVersion3, 1, "T-Vorn Larchet V3.0/W", "5001"},
      {plan.c_str(), kVersion4, 1, "T-Vorn Larchet V4.0/W", "5001"},
      {plan.c_str(), IDCANCEL, 0, "", "5001"},
      {nullptr, kVersion3, 1, "T-Vorn Larchet V3.0/W", "5000"},
      {nullptr, IDCANCEL, 0, "", "5000"},
      {plainFile.c_str(), 0, 0, "", nullptr},  // no extension: not even opened
      {"/nowhere/missing.piw", 0, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    // The counter keeps running across cases, so the difference is what tells whether this call
    // opened a dialog.
    int dialogs = rk::wintest::modalDialogsRun();
    std::string line, caption;
    user({[&](HWND dialog, int) {
      line = text(dialog, kFileLine);
      caption = rk::wintest::windowText(dialog);
      press(dialog, c.button);
      return true;
    }});
    // The revision texts have 21 characters, so 22 bytes just hold one with its terminator. It
    // starts empty to show that Cancel and failures write nothing into it.
    char revision[22] = "";
    EXPECT_EQ(sysFilebGetFileRevision(c.path, revision), c.result) << (c.path ? c.path : "null");
    EXPECT_STREQ(revision, c.revision);
    EXPECT_EQ(rk::wintest::modalDialogsRun() - dialogs, c.button ? 1 : 0);
    if (c.template_ && std::string(c.template_) == "5001") {
      // The line names the file without its folder and gives the format found in it.
      EXPECT_EQ(line, "plan.piw " + std::string(rkSjis("は")) + " T-Vorn Larchet V3.0/W " + rkSjis("の形式です。"));
    }
    if (c.template_ && std::string(c.template_) == "5000") {
      EXPECT_EQ(caption, rkSjis("T-Vorn Larchet [注意]"));
    }
  }
  // A line over 50 bytes is broken after its 50th byte.
  std::string line;
  user({[&](HWND dialog, int) {
    line = text(dialog, kFileLine);
    press(dialog, IDCANCEL);
    return true;
  }});
  char revision[22] = "";
  EXPECT_EQ(sysFilebGetFileRevision(longName.c_str(), revision), 0);
  std::string whole = std::string(40, 'n') + ".piw " + rkSjis("は") + " T-Vorn Larchet V3.0/W " + rkSjis("の形式です。");
  // Guards the check below: a shorter text would not be broken, and the comparison would prove
  // nothing.
  ASSERT_GT(whole.size(), 50u);
  // The first 50 bytes must come through unchanged, with the line feed as the 51st.
  EXPECT_EQ(line.substr(0, 51), whole.substr(0, 50) + "\n");
}

}  // namespace
