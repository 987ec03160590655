// The DXF file list and the parameter file operation dialog: the name
// field's resolution, the list kept to DXF files and sorted by name or
// date, the size and free-space fields, the read and write checks with
// their results, and the parameter files shown, saved, created and named
// (the work copy after an edit that was not saved).
#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RkMsgId.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "browser_fixture.h"

namespace {

using browsertest::BrowserTest;
using browsertest::messageText;
using browsertest::Step;
using browsertest::unbroken;

// Drives the file list and the parameter dialog with scripted steps: a test hands a row of
// callbacks to the fixture, then calls the program's entry function, which opens the dialog the
// steps run on. The steps reach controls by number and copy what they see into the test's local
// variables, which are checked once the call has returned. When one dialog opens another, the same
// row of steps goes on in the new window, so the order of the steps must follow the order of the
// windows.
constexpr int kSortKey = 4002, kFreeSpace = 4003, kSize = 4004, kUp = 4005, kDown = 4006;
constexpr int kHierarchy = 4007, kParams = 4008, kParamName = 4009;
constexpr int kYear = 4010, kMonth = 4011, kDay = 4012, kComment = 4013, kEdit = 4014, kSave = 4015;

class DxfListTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    // The responder reads answer_ when a box is shown, not when it is installed, so a test can
    // change the answer between two calls.
    rk::setBoxResponder([this](const rk::ShownBox&) { return answer_; });
  }
  // Moves a common file dialog to a folder through its name field.
  static void go(HWND d, const std::string& folder) {
    // Control 1152 is edt1, the name field of the Windows common dialogs. The slash at the end
    // marks the text as a folder, so OK moves the dialog there instead of taking a file.
    setText(d, 1152, folder + "/");
    press(d, IDOK);
  }
  static Step inFolderStep(const std::string& folder) {
    return [folder](HWND d, int) {
      go(d, folder);
      return true;
    };
  }
  // The list, run with the steps after moving to the private folder.
  int list(uint16_t mode, std::vector<Step> steps, std::string* dxf = nullptr, std::string* prm = nullptr,
           DxfCvPrm* record = nullptr, uint8_t* hierarchy = nullptr) {
    // The move comes first so that a test's own steps can name files without a path. The vector is
    // taken by value, so the insertion leaves the caller's copy alone.
    steps.insert(steps.begin(), inFolderStep(folder()));
    user(std::move(steps));
    char dxfPath[260] = "", prmPath[260] = "";
    // prm goes both ways: its text enters the call as the parameter file to show, and the path
    // that comes back replaces it.
    if (prm) std::snprintf(prmPath, sizeof prmPath, "%s", prm->c_str());
    DxfCvPrm r{};
    // Neither 0 nor 1, so a test that finds 9 knows the call did not write the hierarchy flag.
    uint8_t h = 9;
    int result = tvsFilebGetDxfFileList("DXF", dxfPath, sizeof dxfPath, prmPath, sizeof prmPath, &r, &h, mode);
    if (dxf) *dxf = dxfPath;
    if (prm) *prm = prmPath;
    if (record) *record = r;
    if (hierarchy) *hierarchy = h;
    return result;
  }
  static Step typeAndOk(const std::string& name) {
    return [name](HWND d, int) {
      setText(d, 1152, name);
      press(d, IDOK);
      return true;
    };
  }
  // Often placed after typeAndOk: if OK was refused, the dialog is still open and this step closes
  // it; if OK was taken, the step is left over.
  static Step cancel() {
    return [](HWND d, int) {
      press(d, IDCANCEL);
      return true;
    };
  }
  void age(const std::string& name, int days) {
    std::filesystem::last_write_time(dir_ / name,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * days));
  }
  // A parameter file with the comment.
  std::string parameterFile(const std::string& name, const char* comment) {
    // The writer takes only a path and writes the global DxfCurPrm, so that record is set aside,
    // filled for this file and put back. The check in between is an EXPECT, which does not leave
    // the function, so the restore runs even after a failed write.
    DxfCvPrm saved = DxfCurPrm;
    sysFilebSetDefaultDxfCvPrm(&DxfCurPrm);
    std::snprintf(DxfCurPrm.comment, sizeof DxfCurPrm.comment, "%s", comment);
    std::string path = inFolder(name);
    EXPECT_EQ(sysFilebWriteDxfCvPrmFile(path.c_str()), 1);
    DxfCurPrm = saved;
    return path;
  }
  static std::vector<std::string> shownTexts() {
    std::vector<std::string> out;
    for (const rk::ShownBox& b : rk::shownBoxes()) out.push_back(unbroken(b.text));
    return out;
  }
  int answer_ = IDYES;
};

// ---------------------------------------------------------------- name resolution

TEST_F(DxfListTest, NamesResolveAgainstTheDialogsFolder) {
  std::filesystem::create_directories(dir_ / "X" / "Y" / "sub");
  file("X/A.DXF");
  file("X/A.PRW");
  file("X/Y/b.dxf");
  std::string x = inFolder("X"), y = inFolder("X/Y");
  // In Shift-JIS the character is 0x83 0x5C. A search byte by byte would take the name alone for a
  // folder with a closing separator; the cases expect an ordinary new file, with .DXF added after
  // the trail byte.
  const std::string katakana = rkSjis("ソ");  // its trail byte is "\"
  struct Case {
    std::string text;
    const char* extension;
    int status;
    std::string path;
    std::string shown;
  };
  // Status 1 is a file that exists, 0 one that does not, 2 a folder, 3 a pattern and 4 an empty
  // text. Case is ignored in the lookup: b becomes b.DXF and still finds b.dxf. The shown text is
  // filled when an extension was added, as the bare name inside the folder and as the whole path
  // elsewhere; otherwise it is empty.
  const Case cases[] = {
      {"..\\A", "DXF", 1, x + "/A.DXF", x + "/A.DXF"},
      {"..\\A", "PRW", 1, x + "/A.PRW", x + "/A.PRW"},
      {"..\\..\\X\\A", "DXF", 1, x + "/A.DXF", x + "/A.DXF"},
      {"b", "DXF", 1, y + "/b.DXF", "b.DXF"},
      {"b.dxf", "DXF", 1, y + "/b.dxf", ""},
      {"new", "DXF", 0, y + "/new.DXF", "new.DXF"},
      {"sub", "DXF", 2, y + "/sub", ""},
      {"sub\\", "DXF", 2, y + "/sub", ""},
      {"..\\", "DXF", 2, x, ""},
      {"*.dxf", "DXF", 3, "", ""},
      {"a?", "DXF", 3, "", ""},
      {"", "DXF", 4, "", ""},
      {x + "/A", "DXF", 1, x + "/A.DXF", x + "/A.DXF"},
      {katakana + "A", "DXF", 0, y + "/" + katakana + "A.DXF", katakana + "A.DXF"},
      {katakana, "DXF", 0, y + "/" + katakana + ".DXF", katakana + ".DXF"},
      {"C:\\x", "DXF", 0, "C:\\x.DXF", "C:\\x.DXF"},
  };
  for (const Case& c : cases) {
    // The question marks tell an untouched buffer from one the function has emptied.
    char path[260] = "?", shown[260] = "?";
    EXPECT_EQ(filebResolveNameText(c.text.c_str(), y.c_str(), c.extension, sizeof path, path, shown, sizeof shown),
              c.status)
        << c.text;
    if (c.status <= 2) {
      EXPECT_EQ(std::string(path), c.path) << c.text;
    }
    EXPECT_EQ(std::string(shown), c.shown) << c.text;
  }
  // A root-relative name keeps only the root of the folder.
  char path[260] = "";
  // The root of the folder and \zz give /zz. The empty extension adds nothing, and the null buffer
  // of size 0 says that no shown text is wanted.
  filebResolveNameText("\\zz", y.c_str(), "", sizeof path, path, nullptr, 0);
  EXPECT_STREQ(path, "/zz");
}

TEST_F(DxfListTest, TheNameFieldShowsTheCompletedName) {
  std::filesystem::create_directories(dir_ / "X" / "Y");
  file("X/A.DXF");
  std::string x = inFolder("X"), y = inFolder("X/Y");
  std::string resolved, field;
  int status = -1;
  // These steps do not go through list, which would first move to the fixture's own folder; here
  // X/Y must be the dialog's folder so that ..\A leads outside it.
  user({inFolderStep(y), [&](HWND d, int) {
          setText(d, 1152, "..\\A");
          char out[260] = "";
          status = sysFilebReadNameEdit(d, "DXF", sizeof out, out);
          resolved = out;
          field = text(d, 1152);
          return false;
        }});
  char dxf[260] = "", prm[260] = "";
  DxfCvPrm r{};
  uint8_t h = 0;
  tvsFilebGetDxfFileList("DXF", dxf, sizeof dxf, prm, sizeof prm, &r, &h, kDxfListRead);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(resolved, x + "/A.DXF");
  EXPECT_EQ(field, x + "/A.DXF") << "outside the dialog's folder the whole path";
}

// ---------------------------------------------------------------- the list

TEST_F(DxfListTest, OnlyDxfFilesAreListedInTheChosenOrder) {
  file("a.txt");
  file("n1.dxf");
  file("n2.DXF");
  file("n3.dxf");
  file("n4.dxf.bak");
  age("n1.dxf", 10);
  age("n2.DXF", 20);
  age("n3.dxf", 1);
  struct Order {
    int key;
    int button;
    std::vector<std::string> names;
  };
  // Key 0 sorts by name and key 1 by date; down gives the descending order, up the ascending one.
  // With ages of 10, 20 and 1 days the dates order the files differently from their names.
  // Ascending names come last, and that order still holds when every file is asked for below.
  const Order orders[] = {
      {0, kDown, {"n3.dxf", "n2.DXF", "n1.dxf"}},
      {1, kDown, {"n3.dxf", "n1.dxf", "n2.DXF"}},  // the newest first
      {1, kUp, {"n2.DXF", "n1.dxf", "n3.dxf"}},
      {0, kUp, {"n1.dxf", "n2.DXF", "n3.dxf"}},
  };
  std::vector<std::vector<std::string>> seen;
  std::vector<std::string> everything;
  std::vector<Step> steps;
  for (const Order& o : orders) {
    // The order is captured by value because the steps run only after this loop has ended.
    steps.push_back([&, o](HWND d, int) {
      rk::wintest::comboPick(GetDlgItem(d, kSortKey), o.key);
      CheckDlgButton(d, kUp, o.button == kUp ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(d, kDown, o.button == kDown ? BST_CHECKED : BST_UNCHECKED);
      press(d, o.button);
      seen.push_back(listTexts(d, 1120));
      return true;
    });
  }
  steps.push_back([&](HWND d, int) {
    setText(d, 1152, "*.*");  // every file: the list still keeps to DXF names
    press(d, IDOK);
    everything = listTexts(d, 1120);
    return false;
  });
  EXPECT_EQ(list(kDxfListRead, steps), 0);
  ASSERT_EQ(seen.size(), 4u);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], orders[i].names) << i;
  // a.txt is kept out, but n4.dxf.bak gets in: .dxf within the name is enough here, not only at
  // its end. Under the filter used before, it was absent from the four lists.
  EXPECT_EQ(everything, (std::vector<std::string>{"n1.dxf", "n2.DXF", "n3.dxf", "n4.dxf.bak"}));
}

TEST_F(DxfListTest, SizeAndFreeSpaceFields) {
  file("big.dxf", std::string(1234, 'x'));
  uint32_t total = 0, free = 0;
  ASSERT_EQ(sysFilebGetDiskSpace(folder().c_str(), &total, &free), 1);
  char expectedFree[32];
  std::snprintf(expectedFree, sizeof expectedFree, "%8lu", static_cast<unsigned long>(free));
  std::string freeShown, size, field, hierarchyEnabled;
  list(kDxfListRead, {[&](HWND d, int) {
         freeShown = text(d, kFreeSpace);
         rk::wintest::listPick(GetDlgItem(d, 1120), 0);
         size = text(d, kSize);
         field = text(d, 1152);
         hierarchyEnabled = IsWindowEnabled(GetDlgItem(d, kHierarchy)) ? "on" : "off";
         return false;
       }});
  // The free space may move a little between the two readings.
  EXPECT_NEAR(std::stod(freeShown), static_cast<double>(free), 1024.0 * 64);
  // Only the length is compared, since the digits may have changed; shorter numbers are padded to
  // eight columns.
  EXPECT_EQ(freeShown.size(), std::string(expectedFree).size());
  EXPECT_EQ(size, "     1234 B");
  EXPECT_EQ(field, "big.dxf");
  EXPECT_EQ(hierarchyEnabled, "off") << "read mode";
}

// ---------------------------------------------------------------- read and write checks

TEST_F(DxfListTest, ReadModeResults) {
  struct Case {
    const char* name;
    bool readOnly, locked;
    int answer;
    int result;
    std::vector<uint16_t> asked;
  };
  // Result 1 takes the file as it is, 2 is a read-only file accepted with Yes and 3 a locked one
  // accepted with Yes. No leaves the dialog open, and the cancel step then makes the result 0.
  const Case cases[] = {
      {"plain.dxf", false, false, IDYES, 1, {}},
      {"ro.dxf", true, false, IDYES, 2, {kMsgReadOnlyAskNew}},
      {"ro.dxf", true, false, IDNO, 0, {kMsgReadOnlyAskNew}},
      {"held.dxf", false, true, IDYES, 3, {kMsgFileLockedAskReadOnly}},
      {"held.dxf", false, true, IDNO, 0, {kMsgFileLockedAskReadOnly}},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    std::string path = file(c.name);
    if (c.readOnly) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    int32_t holder = c.locked ? OpenFile32(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE) : -1;
    answer_ = c.answer;
    std::string dxf;
    int r = list(kDxfListRead, {typeAndOk(c.name), cancel()}, &dxf);
    // ro.dxf and held.dxf each serve two cases, so the holder is closed and the attribute removed
    // before the next round makes the file again.
    if (holder != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(holder)));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(r, c.result) << c.name << " " << c.answer;
    EXPECT_EQ(dxf, path) << "named also after Cancel";
    EXPECT_EQ(shownTexts(), texts(c.asked)) << c.name;
  }
  // Mode bit 4 takes the read-only file without asking.
  rk::clearShownBoxes();
  std::string path = file("ro2.dxf");
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(list(kDxfListRead | kDxfListAnyFile, {typeAndOk("ro2")}), 1);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(rk::shownBoxes().empty());
}

TEST_F(DxfListTest, WriteModeAsksBeforeOverwriting) {
  file("old.dxf");
  file("note.txt");
  // The typed name completed by the filter's extension names the file.
  std::string path = inFolder("old.DXF");
  struct Case {
    const char* typed;
    int answer;
    int result;
    std::string dxf;
    std::vector<std::string> boxes;
  };
  const std::string overwrite = unbroken(browsertest::messageText(kMsgAskOverwrite, path));
  // For note.txt the Yes only closes the notice: the name is refused, the dialog stays and the
  // cancel step ends it with 0. The path is given back all the same, as it is after a declined
  // overwrite.
  const Case cases[] = {
      {"old", IDYES, 1, path, {overwrite}},
      {"old", IDNO, 0, path, {overwrite}},
      {"fresh", IDYES, 1, inFolder("fresh.DXF"), {}},
      {"note.txt", IDYES, 0, inFolder("note.txt"), {messageText(kMsgWrongExtension, inFolder("note.txt"))}},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    answer_ = c.answer;
    std::string dxf;
    uint8_t hierarchy = 0;
    EXPECT_EQ(list(kDxfListWrite, {typeAndOk(c.typed), cancel()}, &dxf, nullptr, nullptr, &hierarchy), c.result)
        << c.typed;
    EXPECT_EQ(dxf, c.dxf) << c.typed;
    EXPECT_EQ(shownTexts(), c.boxes) << c.typed;
    EXPECT_EQ(hierarchy, 1);
  }
  // The hierarchy box is remembered between calls.
  uint8_t hierarchy = 9;
  // Unchecks the box and ends without OK, yet the flag comes back as 0. The next call finds the
  // box unchecked and checks it again, which leaves the remembered state as the cases above had
  // it.
  list(kDxfListWrite, {[](HWND d, int) {
         CheckDlgButton(d, kHierarchy, BST_UNCHECKED);
         press(d, kHierarchy);
         return false;
       }},
       nullptr, nullptr, nullptr, &hierarchy);
  EXPECT_EQ(hierarchy, 0);
  bool shownOff = false;
  list(kDxfListWrite, {[&](HWND d, int) {
         shownOff = IsDlgButtonChecked(d, kHierarchy) == BST_UNCHECKED;
         CheckDlgButton(d, kHierarchy, BST_CHECKED);
         press(d, kHierarchy);
         return false;
       }},
       nullptr, nullptr, nullptr, &hierarchy);
  EXPECT_TRUE(shownOff);
  EXPECT_EQ(hierarchy, 1);
}

TEST_F(DxfListTest, WriteModeProposesTheActiveDrawingsName) {
  DrawingId id = tvsDbNewCreate();
  // The proposal comes from the active window's drawing, so the drawing needs its file name and a
  // window before the dialog opens.
  tvsDbRegistName(id, inFolder("plan.piw").c_str());
  DrawWindowRecord* window = tvsWndCreateWindow(id, "plan", nullptr);
  ASSERT_EQ(tvsWndGetActiveWindow(), window);
  // Read before any move: a move shows the filter's pattern again.
  std::string proposed;
  user({[&](HWND d, int) {
    proposed = text(d, 1152);
    return false;
  }});
  char dxfPath[260] = "", prmPath[260] = "";
  tvsFilebGetDxfFileList("DXF", dxfPath, sizeof dxfPath, prmPath, sizeof prmPath, nullptr, nullptr, kDxfListWrite);
  tvsWndDestroyWindow(window);
  tvsDbDelete(id);
  EXPECT_EQ(proposed, "plan.dxf");
}

// ---------------------------------------------------------------- parameter files

class PrmDialogTest : public DxfListTest {
 protected:
  // The operation dialog after moving to the private folder.
  int params(uint8_t mode, std::vector<Step> steps, std::string* folderOut, std::string* nameOut) {
    steps.insert(steps.begin(), inFolderStep(folder()));
    user(std::move(steps));
    // A word the dialog would not give back, so a cancelled call can be seen to have written
    // neither buffer.
    char f[261] = "untouched", n[261] = "untouched";
    int r = sysFilebSetDxfParams(frame_, f, n, mode);
    *folderOut = f;
    *nameOut = n;
    return r;
  }
  static std::string confFolder() {
    char conf[260] = "";
    GetConfPathName(conf, sizeof conf);
    return conf;
  }
};

TEST_F(PrmDialogTest, ExportedUnderItsPlainName) {
  // dlsym looks a symbol up by its exact name. A C++ function with a decorated name would not be
  // found under the plain one, so a result that is not null shows that the function is exported
  // with C linkage.
  EXPECT_NE(dlsym(RTLD_DEFAULT, "sysFilebSetDxfParams"), nullptr);
}

TEST_F(PrmDialogTest, CancelledWithoutEditingNamesNothing) {
  std::string f, n;
  EXPECT_EQ(params(kDxfListRead, {cancel()}, &f, &n), 0);
  EXPECT_EQ(f, "untouched");
  EXPECT_EQ(n, "untouched");
}

TEST_F(PrmDialogTest, AParameterFileIsShownAndCleared) {
  parameterFile("one.prw", "first file");
  file("other.txt");
  std::vector<std::string> listed;
  std::string comment, cleared, year, month, day;
  bool editOn = false, editOff = true;
  std::string f, n;
  EXPECT_EQ(params(kDxfListRead,
                   {[&](HWND d, int) {
                      listed = listTexts(d, 1120);
                      rk::wintest::listPick(GetDlgItem(d, 1120), 0);
                      comment = text(d, kComment);
                      year = text(d, kYear);
                      month = text(d, kMonth);
                      day = text(d, kDay);
                      editOn = IsWindowEnabled(GetDlgItem(d, kEdit)) && IsWindowEnabled(GetDlgItem(d, kSave));
                      // The dialog acts on a typed name when the focus leaves the name field, so
                      // the text is set with the focus inside and the focus then moves to OK.
                      SetFocus(GetDlgItem(d, 1152));
                      setText(d, 1152, "*.prw");
                      SetFocus(GetDlgItem(d, IDOK));  // a pattern clears the controls
                      cleared = text(d, kComment);
                      editOff = IsWindowEnabled(GetDlgItem(d, kEdit));
                      return true;
                    },
                    typeAndOk("one")},
                   &f, &n),
            1);
  EXPECT_EQ(listed, std::vector<std::string>{"one.prw"});
  EXPECT_EQ(comment, "first file");
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(inFolder("one.prw").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  WORD date = 0, time = 0;
  // The DOS date holds the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in
  // the low five. For 2024 the shift gives 44, and 44 + 80 = 124, the year counted from 1900.
  FileTimeToDosDateTime(&found.ftLastWriteTime, &date, &time);
  EXPECT_EQ(year, std::to_string((date >> 9) + 80)) << "the year less 1900";
  char two[8];
  std::snprintf(two, sizeof two, "%2d", (date >> 5) & 15);
  EXPECT_EQ(month, two);
  std::snprintf(two, sizeof two, "%2d", date & 31);
  EXPECT_EQ(day, two);
  EXPECT_TRUE(editOn);
  EXPECT_EQ(cleared, "");
  EXPECT_FALSE(editOff);
  EXPECT_EQ(f, folder());
  EXPECT_EQ(n, "one.PRW") << "as the name field put it";
}

TEST_F(PrmDialogTest, SaveAndCreateParameterFiles) {
  // "保管" writes a new name at once; OK on a new name asks before creating it.
  std::vector<std::string> afterSave;
  std::string f, n;
  EXPECT_EQ(params(kDxfListRead,
                   {[&](HWND d, int) {
                      SetFocus(GetDlgItem(d, 1152));
                      setText(d, 1152, "kept");
                      SetFocus(GetDlgItem(d, kComment));  // the name shown: defaults for a new file
                      // Typed only after the name has been taken, because taking it fills the
                      // fields with defaults, this one among them.
                      setText(d, kComment, "saved one");
                      SetFocus(GetDlgItem(d, 1152));
                      press(d, kSave);
                      afterSave = listTexts(d, 1120);
                      return true;
                    },
                    typeAndOk("made")},
                   &f, &n),
            1);
  EXPECT_EQ(afterSave, std::vector<std::string>{"kept.PRW"});
  EXPECT_EQ(shownTexts(), std::vector<std::string>{unbroken(messageText(kMsgAskCreateFile, inFolder("made.PRW")))});
  EXPECT_EQ(n, "made.PRW");
  DxfCvPrm kept{}, made{};
  ASSERT_EQ(sysFilebLoadDxfCvPrm(inFolder("kept.PRW").c_str(), &kept, 0), 1);
  ASSERT_EQ(sysFilebLoadDxfCvPrm(inFolder("made.PRW").c_str(), &made, 0), 1);
  EXPECT_STREQ(kept.comment, "saved one");

  // No keeps the dialog; a write that fails keeps it too and names nothing.
  rk::clearShownBoxes();
  answer_ = IDNO;
  EXPECT_EQ(params(kDxfListRead, {typeAndOk("declined"), cancel()}, &f, &n), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "declined.PRW"));
  answer_ = IDYES;
  // DxfListPrm is shared by the whole program, so the changed version is taken back after the
  // call; a later test that creates a parameter file would otherwise fail too.
  DxfCvPrm saved = DxfListPrm;
  DxfListPrm.outVersion = 77;  // no form in a parameter file: the write fails
  bool stayed = false;
  EXPECT_EQ(params(kDxfListRead,
                   {typeAndOk("broken"),
                    [&](HWND d, int) {
                      // Runs only if the dialog outlived the failed write; had OK closed it,
                      // stayed would keep its false.
                      stayed = IsWindowVisible(d) != 0;
                      press(d, IDCANCEL);
                      return true;
                    }},
                   &f, &n),
            0);
  DxfListPrm = saved;
  EXPECT_TRUE(stayed);
  EXPECT_EQ(n, "untouched");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "broken.PRW"));
}

TEST_F(PrmDialogTest, AnEditThatWasNotSavedGoesToTheWorkCopy) {
  std::string workCopy = confFolder() + "/editprm.prw";
  std::string f, n;
  EXPECT_EQ(params(kDxfListRead,
                   {[&](HWND d, int) {
                      SetFocus(GetDlgItem(d, 1152));
                      setText(d, 1152, "fresh");
                      // Moving the focus makes the dialog take the name, so that there are values
                      // to edit.
                      SetFocus(GetDlgItem(d, kComment));
                      press(d, kEdit);
                      return true;
                    },
                    [&](HWND d, int) {
                      // From here d is the edit dialog, opened by the press before. Its title is
                      // in Shift-JIS and is converted before it is compared with this source's
                      // UTF-8 text.
                      EXPECT_EQ(rk::sjisToUtf8(rk::wintest::windowText(d)), "DXF → T-Vorn 変換パラメータ設定");
                      rk::wintest::comboPick(GetDlgItem(d, 4022), 1);
                      press(d, IDOK);
                      return true;
                    },
                    cancel()},
                   &f, &n),
            1);
  // The dialog was cancelled, yet the result is 1 and both names point to the work copy: an
  // accepted edit that was not saved survives Cancel this way.
  EXPECT_EQ(f, confFolder());
  EXPECT_EQ(n, "editprm.prw");
  DxfCvPrm edited{};
  ASSERT_EQ(sysFilebLoadDxfCvPrm(workCopy.c_str(), &edited, 0), 1);
  EXPECT_EQ(edited.inSplineFrameSwitch, 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "fresh.PRW")) << "nothing saved under the name";
}

TEST_F(PrmDialogTest, TheListNamesTheParameterFileTaken) {
  parameterFile("mine.prw", "for the list");
  file("in.dxf");
  std::string shownName, dxf, prm;
  DxfCvPrm record{};
  EXPECT_EQ(list(kDxfListRead,
                 {[&](HWND d, int) {
                    // Opens the operation dialog from the list. The next two steps, the folder
                    // move and the name, belong to that dialog; the step after them is back in the
                    // list.
                    press(d, kParams);
                    return true;
                  },
                  inFolderStep(folder()),
                  typeAndOk("mine"),
                  [&](HWND d, int) {
                    shownName = text(d, kParamName);
                    setText(d, 1152, "in.dxf");
                    press(d, IDOK);
                    return true;
                  }},
                 &dxf, &prm, &record),
            1);
  EXPECT_EQ(shownName, "mine");
  EXPECT_EQ(prm, inFolder("mine.PRW"));
  EXPECT_STREQ(record.comment, "for the list");
  EXPECT_EQ(dxf, inFolder("in.dxf"));

  // Given back, the file is shown again at the next call.
  std::string again;
  // prm carries the path from the first call in again, where the first call started from an empty
  // one.
  list(kDxfListRead, {[&](HWND d, int) {
         again = text(d, kParamName);
         return false;
       }},
       nullptr, &prm);
  EXPECT_EQ(again, "mine");
}

TEST_F(PrmDialogTest, AnEarlierEditDoesNotNameTheWorkCopyAgain) {
  // From the list twice: an edit in the first operation dialog names the
  // work copy; the second, cancelled without an edit, names nothing.
  std::vector<std::string> names;
  list(kDxfListRead,
       {[&](HWND d, int) {
          press(d, kParams);
          return true;
        },
        [&](HWND d, int) {
          SetFocus(GetDlgItem(d, 1152));
          setText(d, 1152, "scratch");
          SetFocus(GetDlgItem(d, kComment));
          press(d, kEdit);
          return true;
        },
        [&](HWND d, int) {
          // Accepts the edit without changing a value; that alone is enough for the cancelled
          // operation dialog to name the work copy.
          press(d, IDOK);
          return true;
        },
        cancel(),
        [&](HWND d, int) {
          names.push_back(text(d, kParamName));
          press(d, kParams);
          return true;
        },
        cancel(),
        [&](HWND d, int) {
          names.push_back(text(d, kParamName));
          return false;
        }});
  // The single blank is what the field shows when no parameter file is named, so the second cancel
  // has taken the earlier name away.
  EXPECT_EQ(names, (std::vector<std::string>{"editprm", " "}));
}

}  // namespace
