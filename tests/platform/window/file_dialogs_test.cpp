// The common open and save dialogs: standard controls or a caller's
// template, the hook first, typed names checked by the record's flags, the
// path written back or the error kept.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RkCommDlg.h"
#include "RkWinTestModal.h"
#include "rk_test_support.h"
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Gives a native path in the spelling the dialogs return, so results can be compared as plain
// strings. The template test also uses this function's address to find the module the tests run
// in.
std::string engine(const std::filesystem::path& p) { return rk::enginePath(p.string()); }

// Each test gets its own folder, named after the test, with two drawings, one symbol, one text
// file and an empty "sub". The dialogs run inside the tested call, so a test acts through a modal
// responder set beforehand. The records point into this fixture's members, so a record is good
// only until the next call of record().
class FileDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    rk::clearShownBoxes();
    dir_ = rktest::makeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The stream is a temporary, closed at the end of the statement, so each file is complete on
    // disk before a dialog lists the folder.
    for (const char* name : {"a.piw", "b.piw", "c.syw", "notes.txt"}) std::ofstream(dir_ / name) << "x";
    std::filesystem::create_directory(dir_ / "sub");
    // Starting at the root means a later check that the test folder is current proves that the
    // dialog moved there.
    SetCurrentDirectoryA("/");
  }
  // The responders are global and often capture a test's locals by reference, so they are cleared
  // here and cannot be called after those locals are gone.
  void TearDown() override {
    rk::wintest::setModalResponder({});
    rk::setBoxResponder(nullptr);
    WindowTest::TearDown();
  }
  // A record over the test folder with the filter pairs (a zero between
  // each text, two at the end).
  OPENFILENAMEA record(const std::string& filters, DWORD flags) {
    // The record holds bare pointers, so the text is copied into a member that outlives this
    // function. The copy keeps the zeros inside the string, which separate the filter's parts.
    filters_ = filters;
    // A zeroed buffer means no name is proposed. It also wipes the path left by an earlier pass,
    // since several tests call this in a loop.
    std::memset(file_, 0, sizeof file_);
    std::memset(title_, 0, sizeof title_);
    folder_ = engine(dir_);
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.lpstrFilter = filters_.empty() ? nullptr : filters_.c_str();
    o.lpstrFile = file_;
    // Both buffers hold 256 bytes with the ending zero; ErrorsOfTheRecord depends on a path that
    // does not fit.
    o.nMaxFile = sizeof file_;
    o.lpstrFileTitle = title_;
    o.nMaxFileTitle = sizeof title_;
    o.lpstrInitialDir = folder_.c_str();
    o.lpstrTitle = "Files";
    o.Flags = flags;
    return o;
  }
  // The user types `name` and presses OK once, then leaves the dialog.
  static void typing(const std::string& name) {
    // The name is captured by value because the responder runs after this function has returned. A
    // refused name keeps the dialog open and the responder is asked again; the false answer in
    // that second round leaves the dialog as a cancel, so the tested call returns instead of
    // waiting.
    rk::wintest::setModalResponder([name](HWND dialog, int round) {
      if (round > 0) return false;
      SetDlgItemTextA(dialog, edt1, name.c_str());
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return true;
    });
  }
  // Reads a list box entry by entry. It must run inside a responder, while the dialog still
  // exists. LB_GETTEXT takes no buffer length, so every entry has to be shorter than 512 bytes.
  static std::vector<std::string> items(HWND dialog, int id) {
    std::vector<std::string> out;
    HWND list = GetDlgItem(dialog, id);
    for (int i = 0; i < static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
      char t[512] = "";
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
      out.push_back(t);
    }
    return out;
  }
  std::filesystem::path dir_;
  // Storage behind lpstrFilter and lpstrInitialDir of the latest record.
  std::string filters_, folder_;
  char file_[256];
  char title_[256];
};

// Built piece by piece because a single literal turned into a std::string would stop at its first
// zero. The pairs count from 1 in nFilterIndex: 1 is "*.piw", 2 is "*.syw", 3 is both. The last
// zero, right after the one closing the final pattern, ends the list.
const std::string kDrawings = std::string("Drawings") + '\0' + "*.piw" + '\0' + "Symbols" + '\0' + "*.syw" + '\0' +
                              "Both" + '\0' + "*.piw;*.syw" + '\0' + '\0';

// Everything is copied out inside the responder, since the controls no longer exist once the call
// returns; the checks follow afterwards.
TEST_F(FileDialogTest, StandardControlsListTheFirstFilter) {
  std::vector<std::string> files, types, folders;
  std::string name, label, current;
  rk::wintest::setModalResponder([&](HWND dialog, int) {
    // edt1 is the name field, lst1 the files, lst2 the folders, cmb1 the file types and stc1 the
    // label with the current folder.
    for (int id : {edt1, lst1, lst2, stc1, cmb1, cmb2, IDOK, IDCANCEL}) EXPECT_NE(GetDlgItem(dialog, id), nullptr) << id;
    files = items(dialog, lst1);
    folders = items(dialog, lst2);
    for (int i = 0; i < static_cast<int>(SendDlgItemMessageA(dialog, cmb1, CB_GETCOUNT, 0, 0)); ++i) {
      char t[64] = "";
      SendDlgItemMessageA(dialog, cmb1, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(t));
      types.push_back(t);
    }
    name = rk::wintest::windowText(GetDlgItem(dialog, edt1));
    label = rk::wintest::windowText(GetDlgItem(dialog, stc1));
    char c[512] = "";
    GetCurrentDirectoryA(sizeof c, c);
    current = c;
    // Leaving in the first round without pressing OK counts as a cancel: the call returns false
    // and the extended error stays 0.
    return false;
  });
  OPENFILENAMEA o = record(kDrawings, OFN_HIDEREADONLY);
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
  EXPECT_EQ(files, (std::vector<std::string>{"a.piw", "b.piw"}));
  EXPECT_EQ(types, (std::vector<std::string>{"Drawings", "Symbols", "Both"}));
  EXPECT_EQ(name, "*.piw");
  // Only the last entry is checked, so entries listed before "sub" do not matter here.
  EXPECT_EQ(folders.back(), "sub");
  // Both sides go through nativePath, so a difference in spelling alone does not fail the check.
  EXPECT_EQ(rk::nativePath(current), rk::nativePath(engine(dir_))) << "the folder shown is current";
  // The length of the temporary folder's path depends on the machine. Up to 48 characters the
  // label must show it whole; a longer one must be shortened with "...".
  if (engine(dir_).size() <= 48) {
    EXPECT_EQ(label, engine(dir_));
  } else {
    EXPECT_NE(label.find("..."), std::string::npos);
  }
}

// Each row types one name into a fresh dialog and checks whether it is accepted and how many
// message boxes come up on the way.
TEST_F(FileDialogTest, TypedNamesByFlags) {
  struct Case {
    bool save;
    DWORD flags;
    std::string typed;
    // The answer given to a message box; it has no effect in rows that expect none.
    int boxAnswer;
    bool chosen;
    size_t boxes;
  };
  // A row that expects no choice still ends, because typing() cancels in its second round. For
  // "none.piw" with OFN_CREATEPROMPT, IDYES closes the dialog with the path, while IDNO returns to
  // the open dialog, which is then cancelled. "new.piw" does not exist, so the overwrite prompt
  // has nothing to ask.
  const Case cases[] = {
      {false, OFN_FILEMUSTEXIST, "a.piw", IDOK, true, 0},
      {false, OFN_FILEMUSTEXIST, "none.piw", IDOK, false, 1},
      {false, 0, "none.piw", IDOK, true, 0},
      {false, OFN_CREATEPROMPT, "none.piw", IDYES, true, 1},
      {false, OFN_CREATEPROMPT, "none.piw", IDNO, false, 1},
      {true, OFN_OVERWRITEPROMPT, "a.piw", IDYES, true, 1},
      {true, OFN_OVERWRITEPROMPT, "a.piw", IDNO, false, 1},
      {true, OFN_OVERWRITEPROMPT, "new.piw", IDYES, true, 0},
      {true, 0, "a<b.piw", IDOK, false, 1},              // a byte no name may hold
      {true, 0, "missing/x.piw", IDOK, false, 1},         // a folder that does not exist
  };
  for (const Case& c : cases) {
    // The boxes are counted per row, so those of the row before must go first.
    rk::clearShownBoxes();
    rk::setBoxResponder([&](const rk::ShownBox&) { return c.boxAnswer; });
    typing(c.typed);
    OPENFILENAMEA o = record(kDrawings, c.flags);
    BOOL r = c.save ? GetSaveFileNameA(&o) : GetOpenFileNameA(&o);
    EXPECT_EQ(r != 0, c.chosen) << c.typed << " " << c.flags;
    EXPECT_EQ(rk::shownBoxes().size(), c.boxes) << c.typed << " " << c.flags;
    if (c.chosen) {
      std::string path = file_;
      EXPECT_EQ(path, engine(dir_ / c.typed));
      EXPECT_EQ(std::string(title_), c.typed);
      // Both offsets are byte positions in the returned path, the second one just after the dot:
      // in "/x/a.piw" they would be 3 and 5.
      EXPECT_EQ(path.substr(o.nFileOffset), c.typed);
      EXPECT_EQ(path.substr(o.nFileExtension), "piw");
      // No other type was picked, so the first pair stays selected, counted from 1.
      EXPECT_EQ(o.nFilterIndex, 1u);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new.piw")) << "the dialog writes nothing";
}

// All four OK presses happen in one round, since a pattern or a folder name changes the lists and
// leaves the dialog open. Only the last name, an existing file, ends it.
TEST_F(FileDialogTest, WildCardsFilterAndFoldersMove) {
  std::vector<std::string> filtered, moved;
  std::string after;
  rk::wintest::setModalResponder([&](HWND dialog, int round) {
    if (round > 0) return false;
    SetDlgItemTextA(dialog, edt1, "*.txt");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    filtered = items(dialog, lst1);
    // A folder's name moves into that folder; "sub" is empty, so the list must be empty whatever
    // pattern is in force.
    SetDlgItemTextA(dialog, edt1, "sub");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    moved = items(dialog, lst1);
    char c[512] = "";
    // Read while the dialog is still open, because the current directory has to follow each move
    // and not just the final choice.
    GetCurrentDirectoryA(sizeof c, c);
    after = c;
    // Without this step back, "c.syw" would be looked for in "sub" and refused by
    // OFN_FILEMUSTEXIST. It is accepted although the chosen type lists only "*.piw": the type
    // filters the list, not the typed name.
    SetDlgItemTextA(dialog, edt1, "..");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    SetDlgItemTextA(dialog, edt1, "c.syw");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
  });
  OPENFILENAMEA o = record(kDrawings, OFN_FILEMUSTEXIST);
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(filtered, std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(rk::nativePath(after), rk::nativePath(engine(dir_ / "sub")));
  EXPECT_EQ(std::string(file_), engine(dir_ / "c.syw"));
}

TEST_F(FileDialogTest, TypesAndListsChange) {
  std::vector<std::string> both;
  rk::wintest::setModalResponder([&](HWND dialog, int round) {
    if (round > 0) return false;
    // Picks count from 0 while nFilterIndex counts from 1, so entry 2 is "Both" and comes back as
    // 3.
    rk::wintest::comboPick(GetDlgItem(dialog, cmb1), 2);
    both = items(dialog, lst1);
    // Entry 2 of "a.piw", "b.piw", "c.syw" is the symbol, which is in the list only because the
    // type was changed first.
    rk::wintest::listPick(GetDlgItem(dialog, lst1), 2, true);  // a double click chooses
    return true;
  });
  OPENFILENAMEA o = record(kDrawings, OFN_FILEMUSTEXIST);
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(both, (std::vector<std::string>{"a.piw", "b.piw", "c.syw"}));
  EXPECT_EQ(std::string(file_), engine(dir_ / "c.syw"));
  EXPECT_EQ(o.nFilterIndex, 3u);
}

// The typed name alone has 244 characters. With the folder, a separator and the ending zero it no
// longer fits the 256 bytes of file_, so the call must fail and leave the reason in
// CommDlgExtendedError.
TEST_F(FileDialogTest, ErrorsOfTheRecord) {
  struct Case {
    DWORD size;
    DWORD maxFile;
    DWORD error;
  };
  // The first two sizes are both accepted, the second being the shorter record of older Windows
  // versions, so the failure comes from the buffer. A size of 12 matches no record and is reported
  // as such.
  const Case cases[] = {{sizeof(OPENFILENAMEA), 256, FNERR_BUFFERTOOSMALL},
                        {OPENFILENAME_SIZE_VERSION_400A, 256, FNERR_BUFFERTOOSMALL},
                        {12, 256, CDERR_STRUCTSIZE}};
  for (const Case& c : cases) {
    typing(std::string(240, 'n') + ".piw");
    OPENFILENAMEA o = record(kDrawings, 0);
    o.lStructSize = c.size;
    EXPECT_FALSE(GetSaveFileNameA(&o));
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.size;
  }
}

// The hook is a plain function pointer and cannot capture, so its answer and its record of
// messages are globals, set again before each dialog.
UINT_PTR g_hookAnswer = 0;
std::vector<UINT> g_hooked;

// Records just the start of the dialog and the OK command. For WM_INITDIALOG it checks that lParam
// carries a record and renames the OK button, which works only if the controls exist before the
// hook is called. A return of 0 lets the dialog go on with the message.
UINT_PTR recordingHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_hooked.push_back(message);
    EXPECT_NE(reinterpret_cast<OPENFILENAMEA*>(lParam), nullptr);
    SetDlgItemTextA(dialog, IDOK, "Take");
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    g_hooked.push_back(message);
    return g_hookAnswer;
  }
  return 0;
}

// With answer 1 the dialog never acts on OK, stays open and is cancelled in the second round; with
// answer 0 the same press chooses "a.piw". In both passes the hook sees exactly one OK, as leaving
// the dialog sends none.
TEST_F(FileDialogTest, TheHookSeesMessagesFirst) {
  for (UINT_PTR answer : {static_cast<UINT_PTR>(1), static_cast<UINT_PTR>(0)}) {
    g_hooked.clear();
    g_hookAnswer = answer;
    std::string ok;
    rk::wintest::setModalResponder([&](HWND dialog, int round) {
      if (round > 0) return false;
      ok = rk::wintest::windowText(GetDlgItem(dialog, IDOK));
      SetDlgItemTextA(dialog, edt1, "a.piw");
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return true;
    });
    OPENFILENAMEA o = record(kDrawings, OFN_ENABLEHOOK);
    o.lpfnHook = recordingHook;
    EXPECT_EQ(GetOpenFileNameA(&o) != 0, answer == 0) << "a hook's nonzero answer swallows the OK";
    EXPECT_EQ(g_hooked, (std::vector<UINT>{WM_INITDIALOG, WM_COMMAND}));
    EXPECT_EQ(ok, "Take");
  }
}

// The command is posted, not sent, so it arrives once the dialog runs its message loop instead of
// in the middle of its setup.
UINT_PTR abortingHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) PostMessageA(dialog, WM_COMMAND, IDABORT, 7);
  return 0;
}

// The lParam posted with IDABORT becomes the call's result, hence 7 and not TRUE. No responder is
// set, as the posted command ends the dialog by itself.
TEST_F(FileDialogTest, AHookEndsTheDialogWithIdAbort) {
  OPENFILENAMEA o = record(kDrawings, OFN_ENABLEHOOK);
  o.lpfnHook = abortingHook;
  EXPECT_EQ(GetOpenFileNameA(&o), 7);
}

TEST_F(FileDialogTest, ACallersTemplateGetsTheControlsItLacks) {
  // The template is registered under the module holding this code, and hInstance must name the
  // same module for the dialog to find it.
  HMODULE module = rkModuleFromAddress(reinterpret_cast<const void*>(&engine));
  // The template leaves out the folder list and the Cancel button, among others, which the dialog
  // must add itself. The button 2002 is unknown to the dialog, so finding it proves that this
  // template was used.
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 300, 160, "Mine");
  t.font(8, "System")
      .control("Edit", "", edt1, WS_BORDER | WS_TABSTOP, 6, 6, 120, 12)
      .control("ListBox", "", lst1, WS_BORDER | LBS_NOTIFY, 6, 22, 120, 80)
      .control("Button", "extra", 2002, BS_PUSHBUTTON, 200, 120, 40, 14)
      .control("Button", "OK", IDOK, BS_DEFPUSHBUTTON, 240, 6, 40, 14);
  rk::res::add(module, RT_DIALOG, "MINEDLG", t.bytes());
  bool extra = false, folders = false, cancel = false;
  std::vector<std::string> files;
  rk::wintest::setModalResponder([&](HWND dialog, int) {
    extra = GetDlgItem(dialog, 2002) != nullptr;
    folders = GetDlgItem(dialog, lst2) != nullptr;
    cancel = GetDlgItem(dialog, IDCANCEL) != nullptr;
    files = items(dialog, lst1);
    return false;
  });
  OPENFILENAMEA o = record(kDrawings, OFN_ENABLETEMPLATE);
  o.hInstance = module;
  o.lpTemplateName = "MINEDLG";
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_TRUE(extra);
  EXPECT_TRUE(folders);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(files, (std::vector<std::string>{"a.piw", "b.piw"}));
  // An unknown template name must fail with an error set, which tells it apart from the cancel
  // above, where the call also returns false.
  o = record(kDrawings, OFN_ENABLETEMPLATE);
  o.hInstance = module;
  o.lpTemplateName = "NOSUCHDLG";
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_NE(CommDlgExtendedError(), 0u);
}

}  // namespace

namespace {

// A hook that replaces the procedures of the file list, the folder label
// and the name field: the list keeps only ".piw" names whenever its
// redrawing is switched back on; the label and the field record the texts
// they are given.
struct Replaced {
  // The procedures that were in place before; the replacements pass their messages on to them and
  // the hook puts them back at the end.
  WNDPROC list = nullptr, label = nullptr, field = nullptr;
  std::vector<std::string> labels, fields;
  int redraws = 0;
};
// Window procedures are plain functions too, so they share their state through this global. The
// test resets it before use.
Replaced g_replaced;

// The former procedure runs first, so drawing is already on and its result is kept. Names are then
// removed from the last to the first, so a deletion never shifts an entry still to be checked: of
// "a.piw", "b.piw", "c.syw", index 2 goes and 1 and 0 stay. The messages sent here come back into
// this function but are not WM_SETREDRAW, so they pass straight through.
LRESULT replacedList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = CallWindowProcA(g_replaced.list, list, message, wParam, lParam);
  if (message == WM_SETREDRAW && wParam) {
    ++g_replaced.redraws;
    for (int i = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
      char t[512] = "";
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
      if (!std::strstr(t, ".piw")) SendMessageA(list, LB_DELETESTRING, i, 0);
    }
  }
  return r;
}

// The text is copied at once, since the pointer in lParam belongs to the sender.
LRESULT replacedLabel(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) g_replaced.labels.push_back(reinterpret_cast<const char*>(lParam));
  return CallWindowProcA(g_replaced.label, label, message, wParam, lParam);
}

LRESULT replacedField(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) g_replaced.fields.push_back(reinterpret_cast<const char*>(lParam));
  return CallWindowProcA(g_replaced.field, field, message, wParam, lParam);
}

// Returns the procedure that was set before, so the same call serves to install a replacement and
// to restore the former one.
WNDPROC replace(HWND dialog, int id, WNDPROC proc) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(GetDlgItem(dialog, id), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

// Installs the replacements once the controls exist. It restores them at the dialog's WM_DESTROY,
// when the children are still alive, as a parent gets that message before they do.
UINT_PTR replacingHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    g_replaced.list = replace(dialog, lst1, replacedList);
    g_replaced.label = replace(dialog, stc1, replacedLabel);
    g_replaced.field = replace(dialog, edt1, replacedField);
  }
  if (message == WM_DESTROY) {
    replace(dialog, lst1, g_replaced.list);
    replace(dialog, stc1, g_replaced.label);
    replace(dialog, edt1, g_replaced.field);
  }
  return 0;
}

TEST_F(FileDialogTest, AHookReplacesTheProceduresOfItsControls) {
  g_replaced = Replaced{};
  // Both files match the type "Both", so "e.syw" can be missing from the list only if the replaced
  // procedure removed it.
  std::ofstream(dir_ / "sub" / "d.piw") << "x";
  std::ofstream(dir_ / "sub" / "e.syw") << "x";
  std::vector<std::string> both, inSub;
  rk::wintest::setModalResponder([&](HWND dialog, int round) {
    if (round > 0) return false;
    rk::wintest::comboPick(GetDlgItem(dialog, cmb1), 2);  // "*.piw;*.syw": the list keeps its own rule
    both = items(dialog, lst1);
    // The trailing separator is part of the typed name and must still lead into the folder.
    // Setting the text is itself recorded in g_replaced.fields, between the two patterns checked
    // at the end.
    SetDlgItemTextA(dialog, edt1, "sub\\");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    inSub = items(dialog, lst1);
    return false;
  });
  OPENFILENAMEA o = record(kDrawings, OFN_ENABLEHOOK);
  o.lpfnHook = replacingHook;
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(both, (std::vector<std::string>{"a.piw", "b.piw"}));
  EXPECT_EQ(inSub, std::vector<std::string>{"d.piw"});
  // One for the picked type and one for the move into "sub"; the dialog's first listing is not
  // among them. A second WM_SETREDRAW per change would make the list filter itself twice.
  EXPECT_EQ(g_replaced.redraws, 2) << "one listing per change";
  // One text for the move (a long folder is shown shortened, its last name kept).
  ASSERT_EQ(g_replaced.labels.size(), 1u);
  EXPECT_TRUE(g_replaced.labels[0].ends_with("sub")) << g_replaced.labels[0];
  ASSERT_FALSE(g_replaced.fields.empty());
  EXPECT_EQ(g_replaced.fields.front(), "*.piw;*.syw") << "the pattern of the type chosen";
  EXPECT_EQ(g_replaced.fields.back(), "*.piw;*.syw") << "after a move the field shows the pattern again";
}

}  // namespace
