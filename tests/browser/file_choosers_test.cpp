// The browser's file choosers: the set-up file dialog (its list, its
// buttons by flag and the rules of an accepted name), the common file
// dialog (filters, the extension check, the folder remembered per
// extension, retries), the self-closing save dialog, and the file select
// dialog (lines, orders, names handed back whole).
#include <sys/time.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RkCommDlg.h"
#include "RkMsgId.h"
#include "RkSys32.h"
#include "browser_fixture.h"

namespace {

using browsertest::BrowserTest;
using browsertest::messageText;
using browsertest::Step;

// ---------------------------------------------------------------- set-up file

constexpr int kNameEdit = 2431, kFolderText = 2319, kFileList = 2504, kDriveBox = 2204;
constexpr int kRead = 2052, kSave = 2053, kStop = 2055;

// The dialog runs on the folder "work", which holds one file of the wanted extension, one of
// another and an empty subfolder. x.pft lies one level higher, so that names with ".." have
// something to reach.
class SetupFileTest : public BrowserTest {
 protected:
  // The base set-up must come first, since the folders and files here are made through the base
  // fixture's dir_ and helpers.
  void SetUp() override {
    BrowserTest::SetUp();
    std::filesystem::create_directories(dir_ / "work" / "sub");
    work_ = inFolder("work");
    file("work/abc.pft");
    file("work/notes.txt");
    file("x.pft");
  }
  // Runs the dialog on the work folder; the result and the name written.
  int run(uint16_t flags, std::string* name, const char* extension = "pft", const char* start = nullptr) {
    // The name goes both ways: the caller's text is put in the buffer before the dialog and
    // whatever the buffer holds afterwards is copied back, after a cancel too. That lets a test
    // see that a cancelled dialog left the name alone.
    char buffer[260] = "";
    std::snprintf(buffer, sizeof buffer, "%s", name->c_str());
    // The folder is passed in an array of its own, filled from work_ unless the caller names
    // another start folder.
    char folderArg[260];
    std::snprintf(folderArg, sizeof folderArg, "%s", start ? start : work_.c_str());
    int r = sysFilebGetSetUpFile(rkSjis("スタイル"), "help", folderArg, extension, buffer, flags);
    *name = buffer;
    return r;
  }
  // Types the name and presses the button.
  static Step typing(const std::string& name, int button) {
    // The name and button are captured by value because the step runs later, inside the dialog,
    // when the arguments of this function are gone.
    return [=](HWND dialog, int) {
      setText(dialog, kNameEdit, name);
      press(dialog, button);
      return true;
    };
  }
  std::string work_;
};

// Runs the plain OK dialog (flags 0) on one typed name a row. A bare name gets the extension and
// the dialog's folder, relative parts are resolved against that folder, and a refused name leaves
// the dialog open with one message.
TEST_F(SetupFileTest, AcceptedNames) {
  // 257 bytes and the 4 of ".pft" make 261, more than a 260-byte name buffer can hold, even
  // without a folder.
  const std::string longBase(257, 'a');
  struct Case {
    std::string typed;
    int button;
    int result;               // 2: refused, then the loop cancelled
    std::string path;         // the name written for results 3 to 5
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"abc", IDOK, 3, work_ + "/abc.pft", {}},
      {"abc.txt", IDOK, 2, "", {messageText(kMsgWrongExtension, "abc.txt")}},
      {"..\\x.pft", IDOK, 3, inFolder("x.pft"), {}},
      {"../x.pft", IDOK, 3, inFolder("x.pft"), {}},
      {"\\x.pft", IDOK, 2, "", {messageText(kMsgNameDoesNotExist, "\\x.pft")}},  // on the root of the folder's drive
      {"none", IDOK, 2, "", {messageText(kMsgNameDoesNotExist, work_ + "/none.pft")}},
      {"", IDOK, 2, "", {messageText(kMsgNoFileSelected)}},
      {"*.pft", IDOK, 2, "", {messageText(kMsgNoFileSelected)}},
      {longBase + ".pft", IDOK, 2, "", {messageText(kMsgFileNameTooLong)}},
      {inFolder("x.pft"), IDOK, 3, inFolder("x.pft"), {}},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    // Each row supplies a single step. After a refusal no step is left for the dialog that stays
    // open, so it is cancelled and gives 2.
    user({typing(c.typed, c.button)});
    std::string name;
    EXPECT_EQ(run(0, &name), c.result) << c.typed;
    // Rows with result 2 carry no path, so the name is compared for accepted rows alone.
    if (c.result >= 3) {
      EXPECT_EQ(name, c.path) << c.typed;
    }
    EXPECT_EQ(boxes(), c.messages) << c.typed;
  }
}

// With flag 1 the dialog has a read and a save button, which end it with 5 and 4. Reading needs a
// file that exists; saving takes a new name and asks before it takes an existing one.
TEST_F(SetupFileTest, ReadAndSaveButtons) {
  struct Case {
    std::string typed;
    int button;
    int boxAnswer;  // to the overwrite question
    int result;
    std::vector<std::string> messages;
  };
  const std::string abc = work_ + "/abc.pft", fresh = work_ + "/fresh.pft";
  const Case cases[] = {
      {"abc", kRead, IDOK, 5, {}},
      {"fresh", kRead, IDOK, 2, {messageText(kMsgNameDoesNotExist, fresh)}},
      {"fresh", kSave, IDOK, 4, {}},
      {"abc", kSave, IDOK, 4, {messageText(kMsgAskOverwrite, abc)}},
      {"abc", kSave, IDCANCEL, 2, {messageText(kMsgAskOverwrite, abc)}},
      {"\\x.pft", kSave, IDOK, 4, {}},  // written on the root of the folder's drive
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    // The answer matters for the overwrite question: IDOK lets the save end with 4, while IDCANCEL
    // returns to the dialog, which is then cancelled and gives 2.
    rk::setBoxResponder([&](const rk::ShownBox&) { return c.boxAnswer; });
    user({typing(c.typed, c.button)});
    std::string name;
    EXPECT_EQ(run(1, &name), c.result) << c.typed << " " << c.button;
    EXPECT_EQ(boxes(), c.messages) << c.typed << " " << c.button;
  }
}

// The rows that combine bits show which one wins: 24 is 8 + 16 and gives the read button alone, as
// 8 does, and 9 is 8 + 1 and gives both, as 1 does. Flags 0 and 2 leave the OK button.
TEST_F(SetupFileTest, ButtonsByFlags) {
  struct Case {
    uint16_t flags;
    bool read, save, ok;
  };
  const Case cases[] = {{0, false, false, true},  {1, true, true, false},  {8, true, false, false},
                        {16, false, true, false}, {24, true, false, false}, {9, true, true, false},
                        {2, false, false, true}};
  for (const Case& c : cases) {
    // Filled in the order read, save, OK, which is the order of the expected vector built from the
    // row.
    std::vector<bool> shown;
    user({[&](HWND dialog, int) {
      for (int id : {kRead, kSave, IDOK}) {
        HWND b = GetDlgItem(dialog, id);
        // A button counts as offered when it is both visible and enabled, so hiding it and greying
        // it are equally good ways to withhold it.
        shown.push_back(IsWindowVisible(b) && IsWindowEnabled(b));
      }
      // The stop button ends the dialog with 1 whichever buttons the flags left, so one expected
      // result serves all the rows.
      press(dialog, kStop);
      return true;
    }});
    std::string name;
    EXPECT_EQ(run(c.flags, &name), 1) << c.flags;
    EXPECT_EQ(shown, (std::vector<bool>{c.read, c.save, c.ok})) << c.flags;
  }
}

// One step walks the list down into "sub", back up, and then accepts abc.pft. The texts are
// gathered while the dialog lives and compared after it has closed, when its controls can no
// longer be asked.
TEST_F(SetupFileTest, TheListAndItsFolders) {
  std::vector<std::string> entries, drives, subEntries;
  std::string startName, shownFolder, subFolder;
  user({[&](HWND dialog, int) {
    startName = text(dialog, kNameEdit);
    entries = listTexts(dialog, kFileList);
    for (int i = 0; i < static_cast<int>(SendDlgItemMessageA(dialog, kDriveBox, CB_GETCOUNT, 0, 0)); ++i) {
      char d[64] = "";
      SendDlgItemMessageA(dialog, kDriveBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(d));
      drives.push_back(d);
    }
    shownFolder = text(dialog, kFolderText);
    HWND list = GetDlgItem(dialog, kFileList);
    // The last argument true makes the pick a double click, which enters the folder at once. The
    // list and folder text read next are therefore those of "sub".
    rk::wintest::listPick(list, static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, -1,
                                                              reinterpret_cast<LPARAM>("[sub]"))), true);
    subEntries = listTexts(dialog, kFileList);
    subFolder = text(dialog, kFolderText);
    rk::wintest::listPick(list, static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, -1,
                                                              reinterpret_cast<LPARAM>("[..]"))), true);
    // Without the last argument the pick is a single click: it selects the file, and the OK button
    // has to accept it.
    rk::wintest::listPick(list, static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, -1,
                                                              reinterpret_cast<LPARAM>("abc.pft"))));
    press(dialog, IDOK);
    return true;
  }});
  std::string name;
  EXPECT_EQ(run(0, &name), 3);
  EXPECT_EQ(name, work_ + "/abc.pft");
  EXPECT_EQ(startName, "*.pft");
  // notes.txt is absent because the list follows the "*.pft" in the name box. Files come before
  // the bracketed folders, and the parent entry stands before "[sub]".
  EXPECT_EQ(entries, (std::vector<std::string>{"abc.pft", "[..]", "[sub]"}));
  EXPECT_EQ(drives, std::vector<std::string>{"[-/-]"});
  EXPECT_EQ(subEntries, std::vector<std::string>{"[..]"});
  // A folder of 25 bytes or more: its beginning to the second separator,
  // "..." and its last element.
  auto shortened = [](const std::string& path) {
    // For example "/home/user/tests/run/work" has 25 bytes, so it is shortened: the second
    // separator is at index 5, the kept beginning is "/home/", and the result is "/home/.../work".
    // One byte less and the path would be shown whole.
    if (path.size() < 25) return path;
    size_t second = path.find('/', path.find('/') + 1);
    return path.substr(0, second + 1) + ".../" + path.substr(path.rfind('/') + 1);
  };
  EXPECT_EQ(shownFolder, shortened(work_));
  EXPECT_EQ(subFolder, shortened(work_ + "/sub"));
}

// The same double click on a file is tried without and with flag 2. Without it the dialog stays
// open and is cancelled (2); with it the click accepts the file (3).
TEST_F(SetupFileTest, DoubleClicksAcceptWithTheirFlag) {
  for (uint16_t flags : {0, 2}) {
    user({[](HWND dialog, int) {
      HWND list = GetDlgItem(dialog, kFileList);
      rk::wintest::listPick(list, static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, -1,
                                                                reinterpret_cast<LPARAM>("abc.pft"))), true);
      return true;
    }});
    std::string name;
    EXPECT_EQ(run(flags, &name), flags ? 3 : 2) << flags;
  }
  // With the flag, OK on a wild-card name takes the list's selection.
  user({[](HWND dialog, int) {
    HWND list = GetDlgItem(dialog, kFileList);
    // The selection is set first and the name box overwritten after it, so the accepted name can
    // come from the list alone and not from what a click left in the box.
    SendMessageA(list, LB_SETCURSEL, SendMessageA(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("abc.pft")), 0);
    setText(dialog, kNameEdit, "*.pft");
    press(dialog, IDOK);
    return true;
  }});
  std::string name;
  EXPECT_EQ(run(2, &name), 3);
  EXPECT_EQ(name, work_ + "/abc.pft");
}

// Several runs share this test: the name shown at the start under flag 4, a call without an
// extension, a start folder that does not exist, and the current directory after a successful run.
TEST_F(SetupFileTest, DefaultNamesExtensionsAndFolders) {
  std::string shown;
  user({[&](HWND dialog, int) {
    shown = text(dialog, kNameEdit);
    press(dialog, IDCANCEL);
    return true;
  }});
  std::string name = "My.PFT";
  // Flag 4 offers the caller's name in place of the wild card, in lower case, so "My.PFT" is shown
  // as "my.pft".
  EXPECT_EQ(run(4, &name), 2);
  EXPECT_EQ(shown, "my.pft");
  EXPECT_EQ(name, "My.PFT") << "untouched after Cancel";

  name.clear();
  // An empty extension gives 0 and a message before any dialog is opened. That is why the dialog
  // count below is still 1, from the run above.
  EXPECT_EQ(run(0, &name, ""), 0);
  EXPECT_EQ(boxes(), texts({kMsgExtensionNotSet}));
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 1);

  // A folder that is none: the program folder.
  std::string folderShown;
  user({[&](HWND dialog, int) {
    folderShown = text(dialog, kFolderText);
    // Returning false gives the dialog up without pressing a button; it then ends like a cancel,
    // with 2.
    return false;
  }});
  std::string missing = inFolder("missing");
  EXPECT_EQ(run(0, &name, "pft", missing.c_str()), 2);
  char program[260] = "";
  sysKrnlGetModulePathName(program, sizeof program);
  // The folder text may be shortened in its middle, but its last element is kept, so that is the
  // part looked for.
  EXPECT_NE(folderShown.find(std::string(program).substr(std::string(program).rfind('/') + 1)), std::string::npos);
  // The current directory is set back.
  char current[260] = "";
  GetCurrentDirectoryA(sizeof current, current);
  // The current directory is set to a folder other than the one the dialog works in. Had the
  // dialog left its own folder behind, the comparison after the run would fail.
  SetCurrentDirectoryA(folder().c_str());
  user({typing("abc", IDOK)});
  EXPECT_EQ(run(0, &name), 3);
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_EQ(rk::nativePath(current), rk::nativePath(folder()));
}

// ---------------------------------------------------------------- common file dialog

FilterEntry filter(const char* description, const char* extension) {
  // The entry is zeroed first, so whatever the two texts do not fill is zero. A text too long for
  // its field is cut and still ends in a zero byte.
  FilterEntry f{};
  std::snprintf(f.description, sizeof f.description, "%s", description);
  std::snprintf(f.extension, sizeof f.extension, "%s", extension);
  return f;
}

class CommonDialogTest : public BrowserTest {
 protected:
  static std::string programFolder() {
    char program[260] = "";
    sysKrnlGetModulePathName(program, sizeof program);
    return program;
  }
  // Read through nativePath, as are the expected folders it is compared with, so that a difference
  // in the form of the path does not matter.
  static std::string current() {
    char c[260] = "";
    GetCurrentDirectoryA(sizeof c, c);
    return rk::nativePath(c);
  }
};

// A null filter table with count 0 is allowed: the type box then has the one entry for all files,
// and a typed name is taken whatever its extension.
TEST_F(CommonDialogTest, WithoutFiltersAllFilesAndAnyName) {
  file("notes.txt");
  std::vector<std::string> types;
  std::string ok, cancel;
  user({[&](HWND dialog, int) {
    for (int i = 0; i < static_cast<int>(SendDlgItemMessageA(dialog, cmb1, CB_GETCOUNT, 0, 0)); ++i) {
      char t[64] = "";
      SendDlgItemMessageA(dialog, cmb1, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(t));
      types.push_back(t);
    }
    // The captions are read while the dialog is open, to show that it has its own Japanese button
    // texts.
    ok = text(dialog, IDOK);
    cancel = text(dialog, IDCANCEL);
    setText(dialog, edt1, "notes.txt");
    press(dialog, IDOK);
    return true;
  }});
  char path[260] = "";
  EXPECT_EQ(tvsFilebCommonDlgGetFile("Open", folder().c_str(), path, sizeof path, nullptr, 0, 1), 1);
  EXPECT_EQ(std::string(path), inFolder("notes.txt"));
  EXPECT_EQ(types, std::vector<std::string>{rkSjis("全てのファイル(*.*)")});
  EXPECT_EQ(ok, rkSjis("了解"));
  EXPECT_EQ(cancel, rkSjis("取消"));
  // After this dialog the current directory is the program folder, not the folder in which the
  // file was chosen.
  EXPECT_EQ(current(), rk::nativePath(programFolder()));
}

// A typed extension may belong to either filter, whichever type is selected, and keeps its letter
// case. A name without one gets the selected type's extension: "b" with type 1 becomes "b.syw".
TEST_F(CommonDialogTest, TypedNamesMustFitAFilter) {
  file("a.piw");
  file("b.syw");
  file("c.txt");
  const FilterEntry filters[] = {filter("Drawings", "piw"), filter("Symbols", "syw")};
  struct Case {
    std::string typed;
    int type;  // the type box's selection
    int result;
    std::string path;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"a.piw", 0, 1, "a.piw", {}},
      {"A.PIW", 0, 1, "A.PIW", {}},
      {"b.syw", 0, 1, "b.syw", {}},  // any filter's extension
      {"c.txt", 0, 0, "", {messageText(kMsgWrongExtension, "c.txt")}},
      {"b", 1, 1, "b.syw", {}},      // the selected type's extension is added
      {"a", 0, 1, "a.piw", {}},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    user({[&](HWND dialog, int) {
      // The type is selected before OK is pressed, since it decides which extension a bare name is
      // given.
      SendDlgItemMessageA(dialog, cmb1, CB_SETCURSEL, c.type, 0);
      setText(dialog, edt1, c.typed);
      press(dialog, IDOK);
      return true;
    }});
    char path[260] = "";
    EXPECT_EQ(tvsFilebCommonDlgGetFile("Open", folder().c_str(), path, sizeof path, filters, 2, 1), c.result) << c.typed;
    if (c.result) {
      EXPECT_EQ(std::string(path), inFolder(c.path)) << c.typed;
    }
    EXPECT_EQ(boxes(), c.messages) << c.typed;
  }
  // A filter whose extension holds a wild card takes any name.
  const FilterEntry any[] = {filter("All", "*")};
  user({[&](HWND dialog, int) {
    setText(dialog, edt1, "c.txt");
    press(dialog, IDOK);
    return true;
  }});
  char path[260] = "";
  EXPECT_EQ(tvsFilebCommonDlgGetFile("Open", folder().c_str(), path, sizeof path, any, 1, 1), 1);
}

// The first run chooses a file and so sets the remembered folder; the later runs just look where
// the dialog opens. Their order matters, as they rely on what the first run left behind.
TEST_F(CommonDialogTest, TheLastFolderIsRememberedPerExtension) {
  std::filesystem::create_directories(dir_ / "drawings");
  file("drawings/a.piw");
  file("drawings/b.syw");
  const FilterEntry piw[] = {filter("Drawings", "piw")};
  const FilterEntry syw[] = {filter("Symbols", "syw")};
  user({[&](HWND dialog, int) {
    setText(dialog, edt1, "a.piw");
    press(dialog, IDOK);
    return true;
  }});
  char path[260] = "";
  // An ASSERT, because without a file chosen here there is no remembered folder and the checks
  // below would mean nothing.
  ASSERT_EQ(tvsFilebCommonDlgGetFile("Open", inFolder("drawings").c_str(), path, sizeof path, piw, 1, 1), 1);
  // Without a folder the dialog opens where the last .piw was chosen ...
  std::string opened;
  // The directory has to be read inside the step: once the dialog has ended, the program folder is
  // current again.
  auto look = [&](HWND, int) {
    opened = current();  // the folder the dialog shows is the current directory
    return false;
  };
  user({look});
  EXPECT_EQ(tvsFilebCommonDlgGetFile("Open", nullptr, path, sizeof path, piw, 1, 1), 0);
  EXPECT_EQ(opened, rk::nativePath(inFolder("drawings")));
  // ... but not for another extension: the current directory (the program folder).
  user({look});
  // The folder "drawings" holds a .syw file too, but none was chosen there. The memory goes by the
  // extension of the choice and not by what the folder contains.
  EXPECT_EQ(tvsFilebCommonDlgGetFile("Open", nullptr, path, sizeof path, syw, 1, 1), 0);
  EXPECT_EQ(opened, rk::nativePath(programFolder()));
  // A given folder that does not exist counts as none.
  user({look});
  // A missing folder is not quite the same as a null one. This is the .piw filter, which has a
  // remembered folder, and still the dialog opens in the program folder.
  EXPECT_EQ(tvsFilebCommonDlgGetFile("Open", inFolder("missing").c_str(), path, sizeof path, piw, 1, 1), 0);
  EXPECT_EQ(opened, rk::nativePath(programFolder()));
}

// A path that is too long does not end the call: after the message the dialog opens again, and the
// second step answers that new dialog.
TEST_F(CommonDialogTest, SaveDialogsAskAgainAfterATooLongName) {
  const FilterEntry piw[] = {filter("Drawings", "piw")};
  int rounds = 0;
  user({[&](HWND dialog, int) {
          ++rounds;
          // The name has 250 + 4 = 254 bytes; with the test folder put before it the path no
          // longer fits 260.
          setText(dialog, edt1, std::string(250, 'n') + ".piw");
          press(dialog, IDOK);
          return true;
        },
        [&](HWND dialog, int) {
          ++rounds;
          // The overlong name must be gone from the name box, or the user would meet the same
          // refusal again.
          EXPECT_EQ(text(dialog, edt1).find(std::string(250, 'n')), std::string::npos) << "empty buffers again";
          setText(dialog, edt1, "new");
          press(dialog, IDOK);
          return true;
        }});
  char path[260] = "";
  // Mode 2 is the save dialog. It accepts "new" although no such file exists, and adds the
  // filter's extension.
  EXPECT_EQ(tvsFilebCommonDlgGetFile("Save", folder().c_str(), path, sizeof path, piw, 1, 2), 1);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(std::string(path), inFolder("new.piw"));
  EXPECT_EQ(boxes(), texts({kMsgFileNameTooLong}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new.piw")) << "the dialog writes nothing";
  // Cancelled after the message: 0, and the program folder is current.
  rk::clearShownBoxes();
  user({[&](HWND dialog, int) {
    setText(dialog, edt1, std::string(250, 'n') + ".piw");
    press(dialog, IDOK);
    return true;
  }});
  // This time one step is given, so the dialog that opens again after the message is cancelled,
  // and the call gives 0 with no second message.
  EXPECT_EQ(tvsFilebCommonDlgGetFile("Save", folder().c_str(), path, sizeof path, piw, 1, 2), 0);
  EXPECT_EQ(boxes(), texts({kMsgFileNameTooLong}));
  EXPECT_EQ(current(), rk::nativePath(programFolder()));
}

TEST_F(CommonDialogTest, ModesAndBuffers) {
  file("a.piw");
  const FilterEntry piw[] = {filter("Drawings", "piw")};
  char path[260] = "";
  // Mode 0 opens nothing: the call gives 0, and the dialog count stays at 0.
  EXPECT_EQ(tvsFilebCommonDlgGetFile("None", folder().c_str(), path, sizeof path, piw, 1, 0), 0);
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 0);
  user({[&](HWND dialog, int) {
    setText(dialog, edt1, "a.piw");
    press(dialog, IDOK);
    return true;
  }});
  // "a.piw" alone would fit in 8 bytes, but the result is the full path with its folder. The call
  // then fails with a message and does not hand back a cut path.
  char small[8] = "";
  EXPECT_EQ(tvsFilebCommonDlgGetFile("Open", folder().c_str(), small, sizeof small, piw, 1, 1), 0);
  EXPECT_EQ(boxes(), texts({kMsgNameBufferTooSmall}));
}

// The dialog must come and go without any user step, and leave no file, no message box and no
// change of the current directory.
TEST_F(CommonDialogTest, TheTouchDialogClosesItselfAndWritesNothing) {
  SetCurrentDirectoryA(folder().c_str());
  std::string title;
  // The count is taken before the call and subtracted after it, so the check does not depend on
  // dialogs run earlier.
  int before = rk::wintest::modalDialogsRun();
  // This responder would note the window's title if the dialog ever waited for the user. A title
  // still empty afterwards shows that it was never asked.
  rk::wintest::setModalResponder([&](HWND dialog, int) {
    title = rk::wintest::windowText(dialog);
    return false;
  });
  filebTouchFileDialog(folder().c_str());
  EXPECT_EQ(rk::wintest::modalDialogsRun() - before, 1);
  EXPECT_TRUE(title.empty()) << "it closed before any user step: " << title;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "AAA"));
  // Unlike the common file dialog above, which leaves the program folder current, this call ends
  // with the directory it started with.
  EXPECT_EQ(current(), rk::nativePath(folder()));
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// ---------------------------------------------------------------- file select

constexpr int kSelectList = 2503, kByName = 2040, kByDate = 2041, kBySize = 2042, kChangeFolder = 2038;

// Files are made with a chosen size and time, because the dialog's lines show both and its orders
// sort by them.
class SelectFileTest : public BrowserTest {
 protected:
  // A file of `bytes` bytes changed at the local date and time given.
  void make(const std::string& name, size_t bytes, int y, int mo, int d, int h, int mi, int s) {
    file(name, std::string(bytes, 'x'));
    // Packs the date in the DOS form: years from 1980 above bit 9, the month above bit 5, then the
    // day. 15 March 2005 gives 25 * 512 + 3 * 32 + 15 = 12911. Years before 1980 cannot be held.
    uint16_t date = static_cast<uint16_t>(((y - 1980) << 9) | (mo << 5) | d);
    // The seconds are stored halved, so an odd second would come back one lower; the tests use
    // even ones. 10:45:30 gives 10 * 2048 + 45 * 32 + 15 = 21935.
    uint16_t time = static_cast<uint16_t>((h << 11) | (mi << 5) | (s / 2));
    struct timeval times[2] = {{static_cast<time_t>(rkUnixFromDosDateTime(date, time)), 0},
                               {static_cast<time_t>(rkUnixFromDosDateTime(date, time)), 0}};
    // Set after the file is written, since writing gives it the present time.
    utimes((dir_ / name).c_str(), times);
  }
  int run(const char* extension, char* result, uint16_t size = 260) {
    return tvsFilebGetSelectFile("Select", folder().c_str(), extension, result, size);
  }
};

// Name order ignores case, as "C.piw" comes after "b.piw"; date order puts the newest first and
// size order the largest. Each button sorts the same three lines again in the open dialog.
TEST_F(SelectFileTest, LinesInEachOrder) {
  make("a.piw", 300, 2005, 3, 15, 10, 45, 30);
  make("b.piw", 1200, 2005, 3, 15, 10, 20, 0);
  make("C.piw", 50, 1999, 12, 31, 23, 59, 58);
  std::vector<std::string> byName, byDate, bySize, byNameAgain;
  std::string selectedAfter;
  user({[&](HWND dialog, int) {
    byName = listTexts(dialog, kSelectList);
    SendDlgItemMessageA(dialog, kSelectList, LB_SETCURSEL, 2, 0);  // C.piw
    press(dialog, kByDate);
    byDate = listTexts(dialog, kSelectList);
    LRESULT at = SendDlgItemMessageA(dialog, kSelectList, LB_GETCURSEL, 0, 0);
    // With no selection the index is negative; the empty text then fails the comparison below and
    // the vector is not indexed out of range.
    selectedAfter = at >= 0 ? listTexts(dialog, kSelectList)[static_cast<size_t>(at)] : "";
    press(dialog, kBySize);
    bySize = listTexts(dialog, kSelectList);
    press(dialog, kByName);
    byNameAgain = listTexts(dialog, kSelectList);
    press(dialog, IDCANCEL);
    return true;
  }});
  // A marker text, to show that a cancelled dialog does not write to the result.
  char result[260] = "unchanged";
  EXPECT_EQ(run("piw", result), 0);
  EXPECT_STREQ(result, "unchanged");
  // The year is shown as years since 1900, so 2005 appears as 105 and 1999 as 99, padded with a
  // blank to the same width.
  const std::string a = "a.piw               300 105/03/15  10:45:30";
  const std::string b = "b.piw              1200 105/03/15  10:20:00";
  const std::string c = "C.piw                50  99/12/31  23:59:58";
  EXPECT_EQ(byName, (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(byDate, (std::vector<std::string>{a, b, c}));  // newest first: 10:45 before 10:20
  EXPECT_EQ(selectedAfter, c);
  EXPECT_EQ(bySize, (std::vector<std::string>{b, a, c}));
  EXPECT_EQ(byNameAgain, (std::vector<std::string>{a, b, c}));
}

// The names are the awkward ones: two dots, more than fourteen characters, a one-letter extension
// and none at all. Picking the line must give back the full name with its folder, with nothing cut
// at a column or a dot.
TEST_F(SelectFileTest, TheChosenLinesFileIsHandedBackWhole) {
  make("a.b.piw", 10, 2006, 1, 1, 0, 0, 0);
  make("a-name-over-fourteen.piw", 10, 2006, 1, 2, 0, 0, 0);
  make("z.c", 10, 2006, 1, 3, 0, 0, 0);
  make("noext", 10, 2006, 1, 4, 0, 0, 0);
  struct Case {
    const char* extension;
    std::string pick;  // the file whose line is double-clicked
  };
  // The extension "*" lists files of every kind, so a.b.piw is picked once through its own
  // extension and once from the mixed list.
  const Case cases[] = {{"piw", "a.b.piw"}, {"piw", "a-name-over-fourteen.piw"}, {"*", "z.c"}, {"*", "a.b.piw"}};
  for (const Case& c : cases) {
    user({[&](HWND dialog, int) {
      std::vector<std::string> lines = listTexts(dialog, kSelectList);
      for (size_t i = 0; i < lines.size(); ++i) {
        // The line must begin with the name and a blank; the blank keeps a longer name with the
        // same beginning from matching. The double click then accepts the line.
        if (lines[i].rfind(c.pick + " ", 0) == 0) rk::wintest::listPick(GetDlgItem(dialog, kSelectList), static_cast<int>(i), true);
      }
      return true;
    }});
    char result[260] = "";
    EXPECT_EQ(run(c.extension, result), 1) << c.pick;
    EXPECT_EQ(std::string(result), inFolder(c.pick));
  }
}

TEST_F(SelectFileTest, MessagesAndBuffers) {
  make("a.piw", 10, 2006, 1, 1, 0, 0, 0);
  // OK without a selection stays after message 10812.
  user({[](HWND dialog, int) {
    // Nothing is selected, so OK brings the message and the dialog stays; with no further step it
    // is cancelled and gives 0.
    press(dialog, IDOK);
    return true;
  }});
  char result[260] = "";
  EXPECT_EQ(run("piw", result), 0);
  EXPECT_EQ(boxes(), texts({kMsgNoFileSelected}));
  // No file of the extension: message 10806, an empty list.
  rk::clearShownBoxes();
  // Starts at -1, so a 0 afterwards proves that the step ran and found the list empty.
  int lines = -1;
  user({[&](HWND dialog, int) {
    lines = listCount(dialog, kSelectList);
    return false;
  }});
  EXPECT_EQ(run("syw", result), 0);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(boxes(), texts({kMsgNoFileInFolder}));
  // No extension: the dialog ends at once after message 12521.
  rk::clearShownBoxes();
  // No step is set up here, because the dialog ends by itself before the user could act.
  EXPECT_EQ(run("", result), 0);
  EXPECT_EQ(boxes(), texts({kMsgNoExtensionTable}));
  // A path that does not fit.
  rk::clearShownBoxes();
  user({[](HWND dialog, int) {
    rk::wintest::listPick(GetDlgItem(dialog, kSelectList), 0, true);
    return true;
  }});
  char small[8] = "";
  EXPECT_EQ(run("piw", small, sizeof small), 0);
  EXPECT_EQ(boxes(), texts({kMsgNameBufferTooSmall}));
}

// The missing folder is reported first and the dialog still opens. Further messages may follow,
// depending on what the program folder holds, so the first one alone is compared.
TEST_F(SelectFileTest, AMissingFolderListsTheProgramFolder) {
  std::string caption;
  user({[&](HWND dialog, int) {
    caption = rk::wintest::windowText(dialog);
    return false;
  }});
  char result[260] = "";
  std::string missing = inFolder("missing");
  EXPECT_EQ(tvsFilebGetSelectFile("Select", missing.c_str(), "piw", result, 260), 0);
  ASSERT_FALSE(rk::shownBoxes().empty());
  EXPECT_EQ(boxes()[0], messageText(kMsgPathMissingUseCurrent, missing));
  EXPECT_EQ(caption.rfind("Select - [", 0), 0u);
}

// The folder button opens a second dialog on top of the first. The steps are used in the order the
// dialogs ask for them, so the second lambda answers the folder dialog while the first is still
// inside its press.
TEST_F(SelectFileTest, TheFolderChangeRelistsOrEnds) {
  std::filesystem::create_directories(dir_ / "other");
  file("other/o.piw");
  make("a.piw", 10, 2006, 1, 1, 0, 0, 0);
  std::vector<std::string> after;
  user({[&](HWND dialog, int) {
          press(dialog, kChangeFolder);
          // The press returns once the folder dialog has closed, so the list read here is already
          // that of the new folder.
          after = listTexts(dialog, kSelectList);
          rk::wintest::listPick(GetDlgItem(dialog, kSelectList), 0, true);
          return true;
        },
        [&](HWND folders, int) {
          HWND list = GetDlgItem(folders, 2501);
          // A single click marks the folder, and OK then takes it as the new one.
          rk::wintest::listPick(list, static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, -1,
                                                                    reinterpret_cast<LPARAM>("[other]"))));
          press(folders, IDOK);
          return true;
        }});
  char result[260] = "";
  EXPECT_EQ(run("piw", result), 1);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].substr(0, 5), "o.piw");
  EXPECT_EQ(std::string(result), inFolder("other/o.piw"));
  // The abort button of the folder dialog ends the select dialog with 0xFFFF.
  user({[&](HWND dialog, int) {
          press(dialog, kChangeFolder);
          return true;
        },
        [&](HWND folders, int) {
          // Ending the folder dialog with this button also ends the select dialog beneath it, with
          // 0xFFFF, a result distinct from 0 for a cancel and 1 for a chosen file.
          press(folders, 2062);
          return true;
        }});
  EXPECT_EQ(run("piw", result), 0xFFFF);
}

}  // namespace
