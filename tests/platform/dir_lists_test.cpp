// The directory lists of dialogs (files, subfolders and the drive of a
// path pattern in a list or combo box, and the selection read back) and
// the free space of a volume.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RkRtl32.h"
#include "rk_test_support.h"
#include "window/window_fixture.h"  // a clean window system per test

namespace {

using wintest::WindowTest;

std::string engine(const std::filesystem::path& p) { return rk::enginePath(p.string()); }

// Fixture with a dialog holding three children, found by ID: list box 10, combo box 11 and static
// 12, which shows the listed folder. The temporary folder holds three files and two subfolders, so
// pattern and flags each have something to leave out.
class DirListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dir_ = rktest::makeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Names are created out of order, b before A and zeta before Alpha, so a list in creation
    // order fails. Each temporary stream closes at once, leaving a one-byte file.
    for (const char* name : {"b.piw", "A.piw", "c.txt"}) std::ofstream(dir_ / name) << "x";
    std::filesystem::create_directory(dir_ / "zeta");
    std::filesystem::create_directory(dir_ / "Alpha");
    dialog_ = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu parameter carries the control ID, which GetDlgItem later looks
    // up.
    CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 0, 50, 50, dialog_, reinterpret_cast<HMENU>(10), nullptr, nullptr);
    CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 50, 50, dialog_,
                    reinterpret_cast<HMENU>(11), nullptr, nullptr);
    CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 50, 50, dialog_, reinterpret_cast<HMENU>(12), nullptr, nullptr);
  }
  // Reads a control's entries in display order. Only ID 11 gets combo-box messages; another ID is
  // read as a list box. A count of zero or an error of -1 skips the loop and gives an empty
  // vector.
  std::vector<std::string> list(int id) const {
    std::vector<std::string> out;
    bool combo = id == 11;
    HWND c = GetDlgItem(dialog_, id);
    int n = static_cast<int>(SendMessageA(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // The get-text messages take no buffer size, so this must hold the longest entry with its
      // terminator.
      char t[512] = "";
      SendMessageA(c, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
      out.push_back(t);
    }
    return out;
  }
  std::filesystem::path dir_;
  HWND dialog_ = nullptr;
};

TEST_F(DirListTest, EntriesByPathPatternAndFlags) {
  const std::string folder = engine(dir_);
  struct Case {
    std::string pathPattern;
    UINT flags;
    std::vector<std::string> entries;
  };
  // The pattern filters files only: "*.piw" with DDL_DIRECTORY still lists Alpha and zeta.
  // DDL_EXCLUSIVE drops the files, leaving just the kinds the other flags name.
  const Case cases[] = {
      {folder + "/*.piw", 0, {"A.piw", "b.piw"}},
      {folder + "/*.piw", DDL_DIRECTORY, {"A.piw", "b.piw", "[..]", "[Alpha]", "[zeta]"}},
      {folder + "/*.*", DDL_DIRECTORY | DDL_EXCLUSIVE, {"[..]", "[Alpha]", "[zeta]"}},
      {folder + "/*.*", DDL_DRIVES | DDL_EXCLUSIVE, {"[-/-]"}},
      {folder + "\\*.txt", DDL_DRIVES, {"c.txt", "[-/-]"}},
      {folder, 0, {"A.piw", "b.piw", "c.txt"}},  // a folder alone lists all of it
      {"/*.*", DDL_DIRECTORY | DDL_EXCLUSIVE, {}},  // the root has no parent entry (its folders vary)
  };
  for (const Case& c : cases) {
    // The call takes a writable string, so each case passes a fresh copy and keeps its own text
    // for the failure messages.
    char pathPattern[512];
    std::snprintf(pathPattern, sizeof pathPattern, "%s", c.pathPattern.c_str());
    // Set again for each case, so a call that moved the current directory is caught in its own
    // round.
    SetCurrentDirectoryA("/");
    ASSERT_NE(DlgDirListLF(dialog_, pathPattern, 10, 12, c.flags), 0) << c.pathPattern;
    std::vector<std::string> got = list(10);
    if (c.pathPattern == "/*.*") {
      EXPECT_EQ(std::count(got.begin(), got.end(), "[..]"), 0);
      EXPECT_EQ(rk::wintest::windowText(GetDlgItem(dialog_, 12)), "/");
    } else {
      EXPECT_EQ(got, c.entries) << c.pathPattern;
      // Both sides go through nativePath, so the path spelling the control shows does not decide
      // the result.
      EXPECT_EQ(rk::nativePath(rk::wintest::windowText(GetDlgItem(dialog_, 12))), rk::nativePath(folder)) << c.pathPattern;
    }
    char current[512] = "";
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_STREQ(current, "/") << "the current directory stays";
  }
  char missing[512];
  std::snprintf(missing, sizeof missing, "%s/none/*.*", folder.c_str());
  // Still holds the root's entries from the last case, which a failed call must not clear.
  std::vector<std::string> before = list(10);
  EXPECT_EQ(DlgDirListLF(dialog_, missing, 10, 0, DDL_DIRECTORY), 0);
  EXPECT_EQ(list(10), before) << "a folder that cannot be listed leaves the list";
}

TEST_F(DirListTest, SelectionsReadBackAsFoldersDrivesOrFiles) {
  char pathPattern[512];
  std::snprintf(pathPattern, sizeof pathPattern, "%s/*.piw", engine(dir_).c_str());
  ASSERT_NE(DlgDirListLF(dialog_, pathPattern, 10, 0, DDL_DIRECTORY | DDL_DRIVES), 0);
  struct Case {
    std::string entry;
    BOOL folder;
    std::string selection;
  };
  const Case cases[] = {{"A.piw", FALSE, "A.piw"}, {"[..]", TRUE, "..\\"}, {"[zeta]", TRUE, "zeta\\"}, {"[-/-]", TRUE, "/"}};
  HWND box = GetDlgItem(dialog_, 10);
  for (const Case& c : cases) {
    // Starting at -1 searches the whole list, and the match covers the full entry, brackets
    // included.
    LRESULT at = SendMessageA(box, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(c.entry.c_str()));
    ASSERT_NE(at, LB_ERR) << c.entry;
    SendMessageA(box, LB_SETCURSEL, at, 0);
    // The marker shows whether the call wrote: with nothing selected, further down, it must become
    // an empty string.
    char out[260] = "#";
    EXPECT_EQ(DlgDirSelectExLF(dialog_, out, sizeof out, 10), c.folder) << c.entry;
    EXPECT_EQ(std::string(out), c.selection);
  }
  SendMessageA(box, LB_SETCURSEL, -1, 0);
  char out[260] = "#";
  EXPECT_EQ(DlgDirSelectExLF(dialog_, out, sizeof out, 10), FALSE);
  EXPECT_STREQ(out, "");
  // The combo-box forms.
  char drives[] = "*.*";
  ASSERT_NE(DlgDirListComboBoxA(dialog_, drives, 11, 0, DDL_DRIVES | DDL_EXCLUSIVE), 0);
  EXPECT_EQ(list(11), std::vector<std::string>{"[-/-]"});
  SendDlgItemMessageA(dialog_, 11, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(DlgDirSelectComboBoxExA(dialog_, out, sizeof out, 11), TRUE);
  EXPECT_STREQ(out, "/");
  // A selection longer than the buffer is cut.
  SendMessageA(box, LB_SETCURSEL, SendMessageA(box, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("[zeta]")), 0);
  // Room for three characters and the terminator: "zeta\" becomes "zet", and the result is still
  // TRUE for a folder.
  char small[4] = "";
  EXPECT_EQ(DlgDirSelectExLF(dialog_, small, sizeof small, 10), TRUE);
  EXPECT_STREQ(small, "zet");
}

TEST(DiskSpace, TheVolumeOfAFolder) {
  std::string folder = engine(rktest::makeTempDir("disk_space"));
  // Starting from zero makes the greater-than checks prove that the call filled the values.
  DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA(folder.c_str(), &sectors, &bytes, &freeClusters, &total));
  EXPECT_EQ(sectors, 1u);
  EXPECT_GT(bytes, 0u);
  EXPECT_GT(total, 0u);
  // Free space can change while the test runs, so only its upper bound is checked.
  EXPECT_LE(freeClusters, total);
  EXPECT_FALSE(GetDiskFreeSpaceA((folder + "/none").c_str(), &sectors, &bytes, &freeClusters, &total));
}

}  // namespace
