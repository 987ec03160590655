// The drawing-file dialog: its set-up by mode and options, the list kept
// to the filters, the folder history, the remembered filter indexes, the
// typed names resolved and completed, the acceptance gates of a confirmed
// file in the order they are asked, and the attribute change with its
// dates, protections and restore.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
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

// Control ids of the file dialog, which the steps use to reach its fields and buttons. kName is
// the typed name, kList the list box of files and kTypes the combo box of filters.
constexpr int kName = 1152, kList = 1120, kTypes = 1136;
constexpr int kHistory = 2201, kSortKey = 2203, kOverwrite = 2059, kChange = 2060, kDynamic = 2065, kShortCut = 2066;
// The month and day fields follow their year: the steps reach them as kCreatedYear + 1 and
// kCreatedYear + 2, so 2405 to 2407 hold one date.
constexpr int kRevision = 2434, kCreatedYear = 2405, kUpdatedYear = 2411, kProject = 2401, kDrawing = 2402;
constexpr int kComment = 2403, kPassword = 2063, kProperties = 2004, kFree = 2301, kSize = 2302;
constexpr int kPreview = 2044, kImages = 2002, kSearch = 2003, kSaveSettings = 2064, kRestore = 2054;

// Runs the dialog with scripted steps in place of a user. A test prepares files and filters,
// queues answers for the message boxes, calls run() and then checks the return value, path_,
// result_, info_ and the boxes shown.
class FileListTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    // Each message box takes the next queued answer, and once the queue is used up it gets IDYES.
    // A test that queues nothing therefore agrees to every question.
    rk::setBoxResponder([this](const rk::ShownBox&) {
      if (next_ < answers_.size()) return answers_[next_++];
      return IDYES;
    });
    // The dialog gets raw pointers: result_ points to info_, and info_ points into the storage of
    // props_. Whoever resizes or reassigns props_ must set info_.props and info_.propCount again,
    // or the pointer dangles.
    props_.assign(20, PropDataRec{});
    info_ = FilebFileInfo{};
    info_.props = props_.data();
    info_.propCount = static_cast<uint16_t>(props_.size());
    result_ = FileListResult{};
    result_.info = &info_;
  }
  void TearDown() override {
    // The profile outlasts a single run of the dialog, so the folders a test registered are
    // blanked here. Otherwise they would turn up in the folder history of the next test and change
    // its counts.
    for (int i = 1; i <= 5; ++i) sysKrnlWriteProfileString("System Generation", ("Directory" + std::to_string(i)).c_str(), "");
    BrowserTest::TearDown();
  }
  static FilterEntry filter(const char* description, const char* extension) {
    FilterEntry f{};
    std::snprintf(f.description, sizeof f.description, "%s", description);
    std::snprintf(f.extension, sizeof f.extension, "%s", extension);
    return f;
  }
  // Replaces the default filters, using each extension as its own description. The order matters,
  // because the first entry has index 0 and tests pick filters by index.
  void filters(std::initializer_list<const char*> extensions) {
    filters_.clear();
    for (const char* e : extensions) filters_.push_back(filter(e, e));
  }
  // The dialog over the private folder (or `start`) with the steps.
  int run(uint16_t mode, uint16_t options, std::vector<Step> steps, const std::string& start = "") {
    // The steps must be handed over before the call, since the dialog runs inside it and control
    // comes back only when it has closed.
    user(std::move(steps));
    // path_ works both ways: it carries the starting folder in, and after a confirmed file it
    // holds the folder of that file.
    std::snprintf(path_, sizeof path_, "%s", start.empty() ? folder().c_str() : start.c_str());
    // Only the position goes back to the start. The answers themselves stay from one run to the
    // next, so a test that needs other replies must call answers() first.
    next_ = 0;
    return tvsFilebGetFileList("title", "help", filters_.data(), static_cast<uint16_t>(filters_.size()), 0, 0,
                               options, path_, sizeof path_, &result_, mode);
  }
  void answers(std::vector<int> a) {
    answers_ = std::move(a);
    next_ = 0;
  }
  // The name is captured by value, because the step runs after this function has returned. If the
  // dialog refuses the name it stays open, and such runs need a cancel() as the next step.
  static Step typeAndOk(const std::string& name) {
    return [name](HWND d, int) {
      setText(d, kName, name);
      press(d, IDOK);
      return true;
    };
  }
  // The folder the dialog shows (its label may be shortened).
  static std::string dialogFolder(HWND d) {
    char folder[300] = "";
    sysFilebGetDialogDir(d, folder, sizeof folder);
    return folder;
  }
  static Step cancel() {
    return [](HWND d, int) {
      press(d, IDCANCEL);
      return true;
    };
  }
  static Step pickFile(const std::string& name) {
    return [name](HWND d, int) {
      HWND list = GetDlgItem(d, kList);
      // A start index of -1 makes the search cover the whole list from the top. A missing name
      // gives LB_ERR, which is -1, so the check below fails and prints the name.
      LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
      EXPECT_GE(at, 0) << name;
      rk::wintest::listPick(list, static_cast<int>(at));
      return true;
    };
  }
  static bool on(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }
  static bool visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != 0; }
  // A native drawing with the information.
  std::string drawing(const std::string& name, const char* comment = "", const char* password = "",
                      uint32_t created = 1060101) {
    // The same date serves for creation and update. Dates are numbers built as (year - 1900) *
    // 10000 + month * 100 + day, so the default 1060101 is 1 January 2006.
    FilebFileInfo info = dated(created, created);
    std::snprintf(info.comment, sizeof info.comment, "%s", comment);
    std::snprintf(info.password, sizeof info.password, "%s", password);
    std::snprintf(info.projectName, sizeof info.projectName, "%s", "proj");
    std::string path = inFolder(name);
    EXPECT_EQ(saveDrawing(path, info), 1) << name;
    return path;
  }
  static FilebFileInfo stored(const std::string& path) {
    // Reads the information back from disk, so a test sees what was really written and not what
    // the dialog still holds in memory.
    FilebFileInfo info{};
    EXPECT_EQ(sysFilebReadFileInfo(path.c_str(), &info, 0), 1) << path;
    // The property table that comes with the record has to be freed by the caller. It is released
    // here and the pointer set to null, so the returned copy cannot lead to freed memory.
    if (info.props) sysKrnlGlobalFreePtr(info.props);
    info.props = nullptr;
    return info;
  }
  // Collects the boxes recorded since the last rk::clearShownBoxes(), in the order they appeared.
  // Tests clear the record just before a run, so that boxes from earlier runs don't count.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const rk::ShownBox& b : rk::shownBoxes()) out.push_back(unbroken(b.text));
    return out;
  }
  // By default the filter with index 0 is piw and the one with index 1 is syw.
  std::vector<FilterEntry> filters_ = {filter("PIW", "piw"), filter("SYW", "syw")};
  std::vector<PropDataRec> props_;
  FilebFileInfo info_{};
  FileListResult result_{};
  char path_[260] = "";
  std::vector<int> answers_;
  size_t next_ = 0;
};

// ---------------------------------------------------------------- typed names

TEST_F(FileListTest, TypedNamesResolveToFullPaths) {
  struct Case {
    std::string text;
    const char* folder;
    std::string path;  // empty: 260 bytes or more
  };
  const std::string fits(254, 'n'), overlong(255, 'n');  // "/r/f/" and 254 bytes make 259
  // A leading backslash means the root of the current folder: with C:\r\f it gives C:\x, with a
  // share it stays below \\srv\share, and with /r/f, which has no drive, the text is kept. C:x is
  // taken from the root of the drive. A folder that already ends in a separator gets no second
  // one, so "/" and x make /x.
  const Case cases[] = {
      {"x.piw", "/r/f", "/r/f/x.piw"},
      {"sub\\x.piw", "/r/f", "/r/f/sub\\x.piw"},
      {"x", "/", "/x"},
      {"\\x", "/r/f", "\\x"},
      {"\\x", "C:\\r\\f", "C:\\x"},
      {"\\x", "\\\\srv\\share\\dir", "\\\\srv\\share\\x"},
      {"\\\\srv\\x", "/r/f", "\\\\srv\\x"},
      {"C:\\x", "/r/f", "C:\\x"},
      {"C:x", "/r/f", "C:\\x"},
      {"x", "C:\\", "C:\\x"},
      {fits, "/r/f", "/r/f/" + fits},
      {overlong, "/r/f", ""},
  };
  for (const Case& c : cases) {
    // The buffer has room for 300 bytes, so the refusal of the 260-byte path comes from the
    // function's own limit and not from the size passed in. The question mark shows that a refusal
    // also empties the buffer.
    char out[300] = "?";
    EXPECT_EQ(filebResolveTypedName(c.text.c_str(), c.folder, out, sizeof out), c.path.empty() ? 0 : 1) << c.text;
    EXPECT_EQ(std::string(out), c.path) << c.text;
  }
}

// Entering a folder or a pattern and pressing OK moves the dialog or narrows its list but does not
// close it, which is why a single step can do both moves.
TEST_F(FileListTest, FoldersAndPatternsNavigate) {
  std::filesystem::create_directories(dir_ / "sub");
  file("sub/in.piw");
  file("a.sy2");
  file("b.piw");
  // Both files in the folder match these filters, so when the list shows a.sy2 alone, that is the
  // work of the typed pattern.
  filters({"piw", "sy2"});
  std::string label, inSub;  // the dialog's folder after each move
  std::vector<std::string> patterned;
  EXPECT_EQ(run(kFileListOpen, 0,
                {[&](HWND d, int) {
                   setText(d, kName, "sub\\");
                   press(d, IDOK);
                   label = dialogFolder(d);
                   // An empty list gives an empty string here, so a failed move shows up as a
                   // failed comparison and not as a read past the end of the vector.
                   inSub = listTexts(d, kList).empty() ? "" : listTexts(d, kList)[0];
                   // The pattern is relative to the folder now shown. From sub, the two dots lead
                   // back up to the private folder, and only then does *.sy2 select the files
                   // there.
                   setText(d, kName, "..\\*.sy2");
                   press(d, IDOK);
                   patterned = listTexts(d, kList);
                   return false;
                 }}),
            0);
  EXPECT_EQ(label, inFolder("sub"));
  EXPECT_EQ(inSub, "in.piw");
  EXPECT_EQ(patterned, std::vector<std::string>{"a.sy2"});
}

TEST_F(FileListTest, NamesAreCompletedByTheCurrentFilter) {
  drawing("plan.piw");
  file("x.txt");
  // An existing completion is taken.
  EXPECT_EQ(run(kFileListOpen, 0, {typeAndOk("plan")}), 1);
  // The filter with index 0 is current, so "plan" becomes plan.piw. The result is split in two:
  // the bare name goes to fileName and the folder to path_.
  EXPECT_STREQ(result_.fileName, "plan.piw");
  EXPECT_EQ(std::string(path_), folder());
  // A missing one goes to the common dialog, which reports it.
  std::string field;
  rk::clearShownBoxes();
  EXPECT_EQ(run(kFileListOpen, 0,
                {typeAndOk("none"),
                 [&](HWND d, int) {
                   // The second step runs because the dialog stayed open. It reads the name field,
                   // which now holds the completed name and no longer the "none" that was typed.
                   field = text(d, kName);
                   return false;
                 }}),
            0);
  EXPECT_EQ(field, "none.piw");
  ASSERT_EQ(rk::shownBoxes().size(), 1u) << "the common dialog's own box";
  // Another extension is refused with 12543.
  rk::clearShownBoxes();
  // The file x.txt exists, so it is refused for its extension alone, as txt is in neither filter.
  // The dialog stays open after the message, hence the Cancel.
  EXPECT_EQ(run(kFileListOpen, 0, {typeAndOk("x.txt"), cancel()}), 0);
  EXPECT_EQ(shown(), std::vector<std::string>{messageText(kMsgWrongExtension, inFolder("x.txt"))});
}

// ---------------------------------------------------------------- acceptance gates

TEST_F(FileListTest, SaveGatesInOrder) {
  // Six extensions are offered, so that no case fails for being outside the filters. pr3 and dxf
  // are refused on saving all the same, and without a box.
  filters({"piw", "pi3", "vu2", "sh2", "pr3", "dxf"});
  std::string old = drawing("old.piw", "");
  std::string ro = drawing("ro.piw");
  SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_READONLY);
  std::string held = drawing("held.piw");
  // The open handle denies writing to others, which makes held.piw a file in use. It has to stay
  // open until the last case has run.
  int32_t holder = OpenFile32(held.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  struct Case {
    std::string typed;
    std::string comment;  // typed into the comment field
    std::vector<int> answers;
    int result;
    // A single "*" stands for exactly one box whose text is not compared. Other entries must match
    // the boxes shown in text, number and order.
    std::vector<std::string> boxes;
    const char* revision;
  };
  const std::string overwrite = unbroken(messageText(kMsgAskOverwrite, old));
  const std::string create = "";  // the common dialog's question for a new file
  // The extension decides the revision that is filled in: piw and pi3 each get their own text and
  // vu2 an empty one. A name of thirteen letters before .vu2 is refused where ok.vu2 passes. For
  // an existing file the overwrite question decides, so old.piw appears once with No and once with
  // Yes.
  const Case cases[] = {
      {"new.piw", "", {}, 1, {"*"}, "T-Vorn Larchet V4.0/W"},
      {"x.pr3", "", {}, 0, {}, nullptr},
      {"x.dxf", "", {}, 0, {}, nullptr},
      {"ok.vu2", "", {}, 1, {"*"}, ""},
      {"too_long_name.vu2", "", {}, 0, {messageText(kMsgFileNameInvalid)}, nullptr},
      {"ro.piw", "", {}, 0, {messageText(kMsgSelectedOverwriteProtected)}, nullptr},
      {"held.piw", "", {}, 0, {messageText(kMsgFileInUse)}, nullptr},
      {"old.piw", "", {IDNO}, 0, {overwrite}, nullptr},
      {"old.piw", "", {IDYES}, 1, {overwrite}, "T-Vorn Larchet V4.0/W"},
      {"a.pi3", rkSjis("ＡＢ") + std::string("ABC"), {}, 1, {"*"}, "V3.0/Win"},
      {"a.pi3", "A B", {}, 0, {messageText(kMsgCommentNarrow)}, nullptr},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    answers(c.answers);
    // A case that succeeded leaves its name here, and the dialog would take that as its starting
    // file in the next case.
    std::memset(result_.fileName, 0, sizeof result_.fileName);
    int r = run(kFileListSave, 0,
                {[&](HWND d, int) {
                   setText(d, kName, c.typed);
                   setText(d, kComment, c.comment);
                   press(d, IDOK);
                   return true;
                 },
                 cancel()});
    EXPECT_EQ(r, c.result) << c.typed;
    std::vector<std::string> boxes = shown();
    if (!c.boxes.empty() && c.boxes[0] == "*") {
      EXPECT_EQ(boxes.size(), 1u) << c.typed << ": the common dialog asks before creating";
    } else {
      EXPECT_EQ(boxes, c.boxes) << c.typed;
    }
    if (c.result == 1) {
      // On success the caller gets the bare file name, while the comment field and the revision
      // arrive through info_, the record that result_ points to.
      EXPECT_EQ(std::string(result_.fileName), c.typed);
      EXPECT_STREQ(info_.revision, c.revision) << c.typed;
      EXPECT_EQ(std::string(info_.comment), c.comment);
    }
  }
  // OpenFile32 gives the handle as a 32-bit number, so it is first widened to pointer size and
  // then cast to HANDLE.
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(holder)));
  SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Calls sysFilebCheckOldAttr directly with a filled record, so no dialog and no steps are
// involved. Each refusal shows exactly one message.
TEST_F(FileListTest, TheOlderGenerationsLimits) {
  struct Case {
    std::vector<PropDataRec> props;
    const char* project;
    const char* password;
    int result;
    std::vector<uint16_t> messages;
  };
  std::vector<PropDataRec> sixteen(16, PropDataRec{});
  for (size_t i = 0; i < sixteen.size(); ++i) {
    std::snprintf(sixteen[i].name, sizeof sixteen[i].name, "%s", rkSjis("名"));
    std::snprintf(sixteen[i].value, sizeof sixteen[i].value, "%s", rkSjis("値"));
  }
  std::vector<PropDataRec> fifteen(sixteen.begin(), sixteen.end() - 1);
  std::vector<PropDataRec> narrow = {PropDataRec{"ab c", "x"}};
  // Fifteen filled properties pass and sixteen do not. A project name in wide characters is
  // refused while PLAIN passes, and a password of letters and digits passes while the hyphen in
  // ab-1 is refused.
  const Case cases[] = {
      {{}, "", "", 1, {}},
      {fifteen, "", "", 1, {}},
      {sixteen, "", "", 0, {kMsgTooManyPropsSet}},
      {narrow, "", "", 0, {kMsgPropNarrow}},
      {{}, rkSjis("図面"), "", 0, {kMsgProjectNameWide}},
      {{}, "PLAIN", "ab12", 1, {}},
      {{}, "", "ab-1", 0, {kMsgPasswordInvalid}},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    std::vector<PropDataRec> table = c.props;
    // The table is padded to 20 entries, and propCount is 20 in each case. Since fifteen filled
    // properties still pass, the limit concerns the filled entries and not the length of the
    // table.
    table.resize(20);
    FilebFileInfo info{};
    info.props = table.data();
    // The record only points to the local table, so both have to live until the check has
    // returned.
    info.propCount = static_cast<uint16_t>(table.size());
    std::snprintf(info.projectName, sizeof info.projectName, "%s", c.project);
    std::snprintf(info.password, sizeof info.password, "%s", c.password);
    EXPECT_EQ(sysFilebCheckOldAttr(&info), c.result) << c.project << c.password << c.props.size();
    EXPECT_EQ(shown(), texts(c.messages));
  }
}

TEST_F(FileListTest, ProtectedAndLockedFilesAskWithTheOption) {
  std::string ro = drawing("ro.piw");
  SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_READONLY);
  std::string held = drawing("held.piw");
  int32_t holder = OpenFile32(held.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  struct Case {
    std::string name;
    uint16_t options;
    std::vector<int> answers;
    int result;
    std::vector<uint16_t> messages;
    uint8_t flags;
  };
  // Bit 0x01 marks a read-only file and bit 0x02 one that is locked by somebody else. Without the
  // option ro.piw opens with no question, but its bit is still set, so the caller can tell.
  // Answering No leaves the dialog open.
  const Case cases[] = {
      {"ro.piw", kFileListAskProtected, {IDYES}, 1, {kMsgReadOnlyAskNew}, 0x01},
      {"ro.piw", kFileListAskProtected, {IDNO}, 0, {kMsgReadOnlyAskNew}, 0},
      {"ro.piw", 0, {}, 1, {}, 0x01},
      {"held.piw", kFileListAskProtected, {IDYES}, 1, {kMsgFileLockedAskReadOnly}, 0x02},
      {"held.piw", kFileListAskProtected, {IDNO}, 0, {kMsgFileLockedAskReadOnly}, 0},
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    answers(c.answers);
    result_.fileName[0] = '\0';  // no starting file
    info_.fileFlags = 0;         // nor flags handed in
    int r = run(kFileListOpen, c.options, {typeAndOk(c.name), cancel()});
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(shown(), texts(c.messages)) << c.name;
    if (c.result == 1) {
      // Only the two bits for protection and lock are compared, so other flags in the byte may
      // vary. After a refusal the flags are not looked at.
      EXPECT_EQ(info_.fileFlags & 0x03, c.flags) << c.name;
    }
  }
  // The starting file asks nothing.
  rk::clearShownBoxes();
  std::snprintf(result_.fileName, sizeof result_.fileName, "ro.piw");
  // The answer left from the last case is IDNO. If a question came up after all, it would be
  // declined and the result would no longer be 1.
  EXPECT_EQ(run(kFileListOpen, kFileListAskProtected, {typeAndOk("ro.piw")}), 1);
  EXPECT_TRUE(shown().empty());
  // A writable file typed while the protected one is shown is not protected.
  drawing("free.piw");
  rk::clearShownBoxes();
  result_.fileName[0] = '\0';
  info_.fileFlags = 0;
  // Picking ro.piw first makes the dialog show a protected file. The flags must come from the name
  // that is confirmed, so nothing of ro.piw may remain when free.piw is typed over it.
  EXPECT_EQ(run(kFileListOpen, kFileListAskProtected, {pickFile("ro.piw"), typeAndOk("free.piw")}), 1);
  EXPECT_TRUE(shown().empty());
  EXPECT_STREQ(result_.fileName, "free.piw");
  EXPECT_EQ(info_.fileFlags & 0x01, 0);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(holder)));
  SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileListTest, PasswordsAreAskedInEveryMode) {
  drawing("locked.piw", "c", "pw");
  // Builds the step for the password dialog, where 2432 is the entry field. It notes the window
  // caption through the pointer, so the string must outlive the run, while the typed text is
  // copied.
  auto passwordStep = [](const std::string& typed, std::string* caption) {
    return [typed, caption](HWND d, int) {
      *caption = rk::sjisToUtf8(rk::wintest::windowText(d));
      setText(d, 2432, typed);
      press(d, IDOK);
      return true;
    };
  };
  struct Case {
    uint16_t mode;
    std::string typed;
    int result;
    const char* caption;
  };
  const Case cases[] = {
      {kFileListOpen, "pw", 1, "パスワードの入力"},
      {kFileListSave, "pw", 1, "現在のパスワードの入力"},
  };
  for (const Case& c : cases) {
    std::string caption;
    // Saving over the existing locked.piw also asks about overwriting, and this answer agrees. The
    // caption differs by mode: saving asks for the current password.
    answers({IDYES});
    EXPECT_EQ(run(c.mode, 0, {typeAndOk("locked.piw"), passwordStep(c.typed, &caption)}), c.result) << c.mode;
    EXPECT_EQ(caption, c.caption);
  }
  // A wrong password, then Cancel, keeps the file list open.
  std::string caption;
  // The first Cancel closes the password dialog and the second one the file list that is still
  // open behind it, so no file is chosen and the result is 0.
  EXPECT_EQ(run(kFileListOpen, 0, {typeAndOk("locked.piw"), cancel(), cancel()}), 0);
  // Attribute change: the stored password before writing.
  std::string path = inFolder("locked.piw");
  answers({IDYES});
  // OK leads first to the question whether to apply, then to the password dialog, and only after
  // that to the write. The file dialog then stays open, so the run ends with Cancel and gives 0
  // although the file was changed.
  EXPECT_EQ(run(kFileListAttrChange, 0,
                {pickFile("locked.piw"),
                 [](HWND d, int) {
                   setText(d, kComment, "new");
                   press(d, IDOK);
                   return true;
                 },
                 passwordStep("pw", &caption), cancel()}),
            0);
  EXPECT_EQ(caption, "現在のパスワードの入力");
  EXPECT_STREQ(stored(path).comment, "new");
}

// ---------------------------------------------------------------- attribute change

TEST_F(FileListTest, AttributesAreWrittenOnlyWhenEdited) {
  std::string path = drawing("a.piw", "before");
  // Reads the whole file in binary from its native path. Comparing all bytes would also reveal a
  // rewrite that left the comment alone but touched a date.
  auto bytes = [&]() {
    std::ifstream in(std::filesystem::path(rk::nativePath(path)), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::string original = bytes();
  rk::clearShownBoxes();
  bool stayed = false;
  EXPECT_EQ(run(kFileListAttrChange, 0,
                {pickFile("a.piw"),
                 [&](HWND d, int) {
                   press(d, IDOK);  // nothing edited
                   stayed = true;
                   return true;
                 },
                 cancel()}),
            0);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(shown().empty()) << "no question";
  EXPECT_EQ(bytes(), original);

  rk::clearShownBoxes();
  std::string after;
  // No answers are queued here, so the question gets the default IDYES. The result is 0 even after
  // a successful write, because applying attributes does not count as choosing a file.
  EXPECT_EQ(run(kFileListAttrChange | kFileListFamily1, 0,
                {pickFile("a.piw"),
                 [&](HWND d, int) {
                   setText(d, kComment, "after");
                   press(d, IDOK);
                   return true;
                 },
                 [&](HWND d, int) {
                   after = text(d, kComment);  // the dialog stays for the next file
                   return false;
                 }}),
            0);
  EXPECT_EQ(shown(), texts({kMsgAskApplyAttributes}));
  EXPECT_EQ(after, "after");
  EXPECT_STREQ(stored(path).comment, "after");
}

TEST_F(FileListTest, AttributeChangeDates) {
  struct Case {
    uint16_t mode;
    const char *year, *month, *day;
    std::vector<uint16_t> messages;
    uint32_t created;  // 0: not written
  };
  // Two-digit years are placed in a century: 08 becomes 2008 and is stored as 1080229, 99 becomes
  // 1999 and is stored as 990430. 2000 and 2008 are leap years and 2007 is not, so 29 February
  // 2007 is refused. With kFileListFamily1 that same date is accepted and written as 1070229.
  const Case cases[] = {
      {kFileListAttrChange, "07", "02", "29", {kMsgCreatedDateInvalid}, 0},
      {kFileListAttrChange, "08", "02", "29", {kMsgAskApplyAttributes}, 1080229},
      {kFileListAttrChange, "00", "02", "29", {kMsgAskApplyAttributes}, 1000229},
      {kFileListAttrChange, "07", "13", "01", {kMsgCreatedDateInvalid}, 0},
      {kFileListAttrChange, "99", "04", "30", {kMsgAskApplyAttributes}, 990430},
      {kFileListAttrChange | kFileListFamily1, "07", "02", "29", {kMsgAskApplyAttributes}, 1070229},
  };
  for (const Case& c : cases) {
    // Saved anew for each case, so the creation date starts at 1060101 again. A refused date must
    // leave exactly that value in the file.
    std::string path = drawing("d.piw", "x", "", 1060101);
    rk::clearShownBoxes();
    answers({IDYES});
    int focused = 0;
    run(c.mode, 0,
        {pickFile("d.piw"),
         [&](HWND d, int) {
           setText(d, kCreatedYear, c.year);
           setText(d, kCreatedYear + 1, c.month);
           setText(d, kCreatedYear + 2, c.day);
           press(d, IDOK);
           // The focus has to be read inside the step, while the dialog still exists and right
           // after the refused OK.
           focused = GetDlgCtrlID(GetFocus());
           return true;
         },
         cancel()});
    EXPECT_EQ(shown(), texts(c.messages)) << c.year << c.month << c.day;
    EXPECT_EQ(stored(path).created, c.created ? c.created : 1060101u) << c.year << c.month << c.day;
    if (c.created == 0) {
      // The focus goes to the field at fault: month 13 puts it on the month, and 29 February in
      // 2007 on the day.
      EXPECT_EQ(focused, std::string(c.month) == "13" ? kCreatedYear + 1 : kCreatedYear + 2);
    }
  }
}

TEST_F(FileListTest, TheReadOnlyAttributeGoesOnlyInModeFourWithClearFlags) {
  struct Case {
    uint16_t mode;
    bool clearBox;
    std::vector<uint16_t> messages;
    bool written;
  };
  // Writing to a read-only file needs both the mode without a family and the cleared overwrite
  // box. If either is missing, the message about the protected file comes in place of the
  // question.
  const Case cases[] = {
      {kFileListAttrChange, true, {kMsgAskApplyAttributes}, true},
      {kFileListAttrChange, false, {kMsgSelectedOverwriteProtected}, false},
      {kFileListAttrChange | kFileListFamily1, true, {kMsgSelectedOverwriteProtected}, false},
  };
  for (const Case& c : cases) {
    std::string path = drawing("r.piw", "x");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    rk::clearShownBoxes();
    answers({IDYES});
    bool boxShown = false;
    run(c.mode, 0,
        {pickFile("r.piw"),
         [&](HWND d, int) {
           boxShown = IsDlgButtonChecked(d, kOverwrite) == BST_CHECKED;
           if (c.clearBox) {
             // CheckDlgButton changes the mark without notifying the dialog, so the press is
             // needed to let the dialog react to the change.
             CheckDlgButton(d, kOverwrite, BST_UNCHECKED);
             press(d, kOverwrite);
           }
           setText(d, kComment, "y");
           press(d, IDOK);
           return true;
         },
         cancel()});
    EXPECT_TRUE(boxShown) << "a read-only file shows as overwrite prohibited";
    EXPECT_EQ(shown(), texts(c.messages)) << c.mode << c.clearBox;
    DWORD attributes = GetFileAttributesA(path.c_str());
    // Attribute and comment go together: either the read-only attribute is gone and the new
    // comment is stored, or both are as before.
    EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) == 0, c.written);
    EXPECT_STREQ(stored(path).comment, c.written ? "y" : "x");
    // Makes the file writable again, so that the next case can save over r.piw.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(FileListTest, RestoreBringsTheLastAppliedAttributesBack) {
  drawing("a.piw", "first");
  std::vector<std::string> seen;
  // Applying keeps the dialog open, so a single step can apply once and restore twice. The result
  // must be "second", the applied text, and neither "first" from the loading nor "third", which
  // was never applied. The project was not changed by the apply, so it returns to "proj".
  run(kFileListAttrChange, 0,
      {pickFile("a.piw"),
       [&](HWND d, int) {
         setText(d, kComment, "second");
         press(d, IDOK);  // applied
         setText(d, kComment, "third");
         press(d, kRestore);
         seen.push_back(text(d, kComment));
         setText(d, kProject, "other");
         press(d, kRestore);
         seen.push_back(text(d, kProject));
         return false;
       }});
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "proj"}));
}

TEST_F(FileListTest, AFailedWriteKeepsTheDialogAndAppliesNothing) {
  // A file whose information reads but whose rewrite fails: its last
  // section is cut short.
  std::string path = drawing("cut.piw", "kept");
  std::filesystem::path native = rk::nativePath(path);
  std::filesystem::resize_file(native, std::filesystem::file_size(native) - 4);
  FilebFileInfo probe{};
  // Checks first that the shortened file can still be read. Without this, the failure below might
  // come from reading and would say nothing about the write.
  ASSERT_EQ(sysFilebReadFileInfo(path.c_str(), &probe, 0), 1);
  if (probe.props) sysKrnlGlobalFreePtr(probe.props);
  rk::clearShownBoxes();
  answers({IDYES});
  std::string restored;
  bool stayed = false;
  EXPECT_EQ(run(kFileListAttrChange, 0,
                {pickFile("cut.piw"),
                 [&](HWND d, int) {
                   setText(d, kComment, "changed");
                   press(d, IDOK);
                   return true;
                 },
                 [&](HWND d, int) {
                   // The step runs only if the dialog is still open after the failed write. The
                   // field then holds "changed", and Restore takes it back to the attributes last
                   // known to be in the file.
                   stayed = true;
                   press(d, kRestore);
                   restored = text(d, kComment);
                   press(d, IDCANCEL);
                   return true;
                 }}),
            0);
  EXPECT_TRUE(stayed);
  // The order matters: first the question whether to apply, answered with Yes, then the message
  // that the change failed.
  EXPECT_EQ(shown(), texts({kMsgAskApplyAttributes, kMsgAttrChangeFailed}));
  EXPECT_EQ(restored, "kept") << "nothing counts as applied";
}

// ---------------------------------------------------------------- set-up

TEST_F(FileListTest, EnablingByModeAndOptions) {
  struct Case {
    uint16_t mode, options;
    std::vector<bool> expected;  // list, search, preview, images, overwrite, change, texts, dates, password
    bool dynamicShown, shortCutShown;
  };
  // The dates can be edited only when changing attributes; the texts, the password and the
  // overwrite box also when saving. The change box needs kFileListAskProtected on opening. The
  // short-cut box shows only on opening, the dynamic box only on saving with kFileListFamily2.
  const Case cases[] = {
      {kFileListOpen | kFileListFamily1, 0, {true, false, false, false, false, false, false, false, false}, false, true},
      {kFileListOpen, kFileListNoList | kFileListSearch | kFileListImages | kFileListAskProtected,
       {false, true, true, true, false, true, false, false, false}, false, true},
      {kFileListSave | kFileListFamily2, 0, {true, false, false, false, true, false, true, false, true}, true, false},
      {kFileListSave | kFileListFamily1, 0, {true, false, false, false, true, false, true, false, true}, false, false},
      {kFileListAttrChange, kFileListSearch, {true, true, false, false, true, false, true, true, true}, false, false},
  };
  for (const Case& c : cases) {
    std::vector<bool> seen;
    // The initial values are chosen so that a step that never ran is noticed: saveSettings starts
    // as true, yet must end as false.
    bool dynamicShown = false, shortCutShown = false, saveSettings = true;
    run(c.mode, c.options, {[&](HWND d, int) {
          // The order here must match the order of the expected values in the table, as the two
          // vectors are compared position by position.
          seen = {on(d, kList),      on(d, kSearch), on(d, kPreview),      on(d, kImages),  on(d, kOverwrite),
                  on(d, kChange),    on(d, kComment), on(d, kCreatedYear), on(d, kPassword)};
          dynamicShown = visible(d, kDynamic);
          shortCutShown = visible(d, kShortCut);
          saveSettings = on(d, kSaveSettings);
          return false;
        }});
    EXPECT_EQ(seen, c.expected) << c.mode << " " << c.options;
    EXPECT_EQ(dynamicShown, c.dynamicShown) << c.mode;
    EXPECT_EQ(shortCutShown, c.shortCutShown) << c.mode;
    EXPECT_FALSE(saveSettings);
  }
}

TEST_F(FileListTest, TheListKeepsToTheFilters) {
  file("a.piw");
  file("a.piw.bak");
  file("a.pi");
  file("b.txt");
  std::vector<std::string> everything;
  run(kFileListOpen, 0, {[&](HWND d, int) {
        setText(d, kName, "*.*");
        press(d, IDOK);
        everything = listTexts(d, kList);
        return false;
      }});
  // Even *.* shows only files that fit the filters. a.piw.bak stays in the list, so the filter
  // extension does not have to be the last one, while a.pi and b.txt drop out.
  EXPECT_EQ(everything, (std::vector<std::string>{"a.piw", "a.piw.bak"}));
}

TEST_F(FileListTest, TheFolderHistory) {
  std::filesystem::create_directories(dir_ / "other");
  file("other/o.piw");
  int count = 0;
  run(kFileListOpen, 0, {[&](HWND d, int) {
        count = static_cast<int>(SendDlgItemMessageA(d, kHistory, CB_GETCOUNT, 0, 0));
        return false;
      }});
  EXPECT_EQ(count, 1) << "only the starting folder";

  // Only the second setting is filled and the first is empty. The count of 2 shows that empty
  // settings take no place in the list, so this folder has index 1, right after the starting
  // folder.
  sysKrnlWriteProfileString("System Generation", "Directory2", inFolder("other").c_str());
  std::string label;
  std::vector<std::string> listed;
  run(kFileListOpen, 0, {[&](HWND d, int) {
        count = static_cast<int>(SendDlgItemMessageA(d, kHistory, CB_GETCOUNT, 0, 0));
        HWND combo = GetDlgItem(d, kHistory);
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL sends no notification to the parent window, so the closing of the drop-down
        // list is reported by hand. That message is what makes the dialog change to the folder.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(kHistory, CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo));
        label = dialogFolder(d);
        listed = listTexts(d, kList);
        return false;
      }});
  EXPECT_EQ(count, 2);
  EXPECT_EQ(label, inFolder("other"));
  EXPECT_EQ(listed, std::vector<std::string>{"o.piw"});

  // A setting of 260 bytes or more is refused.
  rk::clearShownBoxes();
  // The slash and 260 letters make 261 bytes, which is over the limit. No steps are given, because
  // the run ends with the message and the result 0.
  sysKrnlWriteProfileString("System Generation", "Directory1", ("/" + std::string(260, 'd')).c_str());
  EXPECT_EQ(run(kFileListOpen, 0, {}), 0);
  EXPECT_EQ(shown(), texts({kMsgRegisteredPathTooLong}));
}

TEST_F(FileListTest, RememberedFilterIndexes) {
  drawing("a.piw");
  FilebFileInfo info{};
  std::string path = inFolder("s.syw");
  saveDrawing(path, info);
  const uint16_t open = kFileListOpen | kFileListFamily1;
  // An open with the second filter remembers it for the family.
  EXPECT_EQ(run(open, 0,
                {[&](HWND d, int) {
                   rk::wintest::comboPick(GetDlgItem(d, kTypes), 1);
                   setText(d, kName, "s.syw");
                   press(d, IDOK);
                   return true;
                 }}),
            1);
  int chosen = -1;
  run(open, 0, {[&](HWND d, int) {
        chosen = static_cast<int>(SendDlgItemMessageA(d, kTypes, CB_GETCURSEL, 0, 0));
        return false;
      }});
  EXPECT_EQ(chosen, 1);
  // Another family keeps its own.
  run(kFileListOpen | kFileListFamily2, 0, {[&](HWND d, int) {
        chosen = static_cast<int>(SendDlgItemMessageA(d, kTypes, CB_GETCURSEL, 0, 0));
        return false;
      }});
  EXPECT_EQ(chosen, 0);
  // A save sets its family's index to the first filter, whatever was chosen.
  const uint16_t save = kFileListSave | kFileListFamily1;
  EXPECT_EQ(run(save, 0,
                {[&](HWND d, int) {
                   rk::wintest::comboPick(GetDlgItem(d, kTypes), 1);
                   setText(d, kName, "n.syw");
                   press(d, IDOK);
                   return true;
                 }}),
            1);
  // Opening the save dialog again shows filter 0, although the save before it was confirmed with
  // filter 1.
  run(save, 0, {[&](HWND d, int) {
        chosen = static_cast<int>(SendDlgItemMessageA(d, kTypes, CB_GETCURSEL, 0, 0));
        return false;
      }});
  EXPECT_EQ(chosen, 0);
  // Put back for the other tests.
  run(open, 0, {[&](HWND d, int) {
        rk::wintest::comboPick(GetDlgItem(d, kTypes), 0);
        setText(d, kName, "a.piw");
        press(d, IDOK);
        return true;
      }});
}

TEST_F(FileListTest, TooManyPropertiesGiveNothing) {
  // Assigning 601 entries can move the storage, so the pointer and the count in info_ are set
  // again. That many properties end the call with one message and the result 0, before any step is
  // needed.
  props_.assign(601, PropDataRec{});
  info_.props = props_.data();
  info_.propCount = 601;
  rk::clearShownBoxes();
  EXPECT_EQ(run(kFileListOpen, 0, {}), 0);
  EXPECT_EQ(shown(), texts({kMsgTooManyProps}));
}

TEST_F(FileListTest, AFileInADrivesRootGivesTheRoot) {
  // "C:" is a folder name on this platform: the dialog works inside
  // C:/C: once it made "C:\" its current directory.
  std::filesystem::create_directories(dir_ / "C:" / "C:");
  std::string keep = std::filesystem::current_path();
  // The name "C:" is relative here, so the current directory is moved to the private folder for it
  // to be found there. This holds for the whole process, so the old directory is put back before
  // the results are checked.
  std::filesystem::current_path(dir_);
  {
    // The same name is placed at both levels, so the file is found before and after the dialog has
    // changed its current directory. The content is a single letter and no drawing, and the run
    // passes kFileListNoAttributes.
    std::ofstream(dir_ / "C:" / "C:" / "root.piw") << "x";
    std::ofstream(dir_ / "C:" / "root.piw") << "x";
  }
  filters({"piw"});
  int r = run(kFileListOpen | kFileListFamily2, kFileListNoAttributes, {typeAndOk("root.piw")}, "C:\\");
  std::filesystem::current_path(keep);
  EXPECT_EQ(r, 1);
  // The root keeps its backslash. Without it, "C:" would mean the current folder of the drive and
  // not its root.
  EXPECT_STREQ(path_, "C:\\");
  EXPECT_STREQ(result_.fileName, "root.piw");
}

TEST_F(FileListTest, AStartingFolderThatIsNoFolderOpensInTheProgramFolder) {
  std::string shownFolder;
  char program[260] = "";
  sysKrnlGetModulePathName(program, sizeof program);
  run(kFileListOpen, 0,
      {[&](HWND d, int) {
         char folder[260] = "";
         sysFilebGetDialogDir(d, folder, sizeof folder);
         shownFolder = folder;
         return false;
       }},
      inFolder("missing"));
  EXPECT_EQ(shownFolder, std::string(program));
  EXPECT_EQ(std::string(path_), std::string(program)) << "the caller's path too";
}

// ---------------------------------------------------------------- the file under the cursor and the buttons

TEST_F(FileListTest, TheFileUnderTheCursorShowsItsAttributes) {
  drawing("a.piw", "hello", "", 1061129);
  std::vector<std::string> fields;
  std::string size, revision;
  run(kFileListOpen, 0, {pickFile("a.piw"), [&](HWND d, int) {
        for (int i = 0; i < 3; ++i) fields.push_back(text(d, kCreatedYear + i));
        fields.push_back(text(d, kProject));
        fields.push_back(text(d, kComment));
        size = text(d, kSize);
        revision = text(d, kRevision);
        return false;
      }});
  // The date 1061129 is 29 November 2006. The year field shows its last two digits padded with a
  // blank, so 6 appears as " 6".
  EXPECT_EQ(fields, (std::vector<std::string>{" 6", "11", "29", "proj", "hello"}));
  uint32_t bytes = 0;
  sysFilebGetFileSize(inFolder("a.piw").c_str(), &bytes);
  char expected[32];
  // The size is right-aligned in nine places, followed by a blank and B: 1234 bytes would show as
  // five blanks, 1234 and B.
  std::snprintf(expected, sizeof expected, "%9lu B", static_cast<unsigned long>(bytes));
  EXPECT_EQ(size, expected);
  EXPECT_FALSE(revision.empty());
}

TEST_F(FileListTest, ThePasswordButtonSetsTheSavedFilesPassword) {
  // The button opens a second dialog, which the second step answers. The third step is back in the
  // file dialog and confirms the name, and only then does the caller find the password in info_.
  EXPECT_EQ(run(kFileListSave, 0,
                {[](HWND d, int) {
                   press(d, kPassword);
                   return true;
                 },
                 [](HWND d, int) {
                   setText(d, 2432, "secret");
                   press(d, IDOK);
                   return true;
                 },
                 typeAndOk("p.piw")}),
            1);
  EXPECT_STREQ(info_.password, "secret");
}

TEST_F(FileListTest, SearchingAnEmptyFolderSaysSo) {
  rk::clearShownBoxes();
  run(kFileListOpen, kFileListSearch, {[](HWND d, int) {
        press(d, kSearch);
        return false;
      }});
  EXPECT_EQ(shown(), texts({kMsgNoFileInFolder}));
}

TEST_F(FileListTest, TheImageListsFileIsTakenInOpenMode) {
  drawing("pic.piw");
  std::string seen;
  // The first step opens the image list and the second acts in that new window. Choosing a cell
  // there also confirms the file dialog, so no press of OK is needed for the result 1.
  EXPECT_EQ(run(kFileListOpen, kFileListImages,
                {[](HWND d, int) {
                   press(d, kImages);
                   return true;
                 },
                 [&](HWND d, int) {
                   seen = rk::sjisToUtf8(rk::wintest::windowText(d));
                   press(d, 2011);  // the image list's first cell
                   return true;
                 }}),
            1);
  EXPECT_TRUE(seen.starts_with("イメージリスト")) << seen;  // then the folder shown
  EXPECT_STREQ(result_.fileName, "pic.piw");
  EXPECT_EQ(std::string(path_), folder());
}

TEST_F(FileListTest, CancelRestoresTheShortCutState) {
  // The same number serves as the mode of the run and as the key under which the short-cut state
  // is read, so both must stay equal.
  const uint16_t code = 257;
  uint8_t before = sysFilebGetShortCut(code);
  run(code, 0, {[](HWND d, int) {
        CheckDlgButton(d, kShortCut, BST_CHECKED);
        press(d, kShortCut);
        return true;
      },
      cancel()});
  // The state is compared with the one read before the run, so the test does not depend on what
  // was set at the start.
  EXPECT_EQ(sysFilebGetShortCut(code), before);
}

}  // namespace
