// The file search: file-name patterns, date ranges typed with two-digit
// years, text and property criteria, and the search dialog over a folder
// (its result list) and over an open file dialog's list (narrowed).
#include <cstring>
#include <string>
#include <vector>

#include "RkMsgId.h"
#include "RkSys32.h"
#include "browser_fixture.h"

namespace {

using browsertest::BrowserTest;

TEST(SearchPatterns, NamesAgainstPatterns) {
  struct Case {
    const char* name;
    const char* pattern;
    int match;
  };
  const Case cases[] = {
      {"ab", "ab??", 1},        {"abc", "ab??", 1},      {"abcd", "ab??", 1},     {"abcde", "ab??", 0},
      {"abc", "ab", 0},         {"a.piw", "a*", 1},      {"abc", "a*", 1},        {"ABC", "abc", 1},
      {"abc.piw", "abc", 0},    {"x.piw", "*.pi", 1},    {"x.pi", "*.piw", 0},    {"a.piw", "dir\\a.piw", 0},
      {"a.piw", "a.", 0},       {"A.PIW", "a.piw", 1},   {"a.piw", "?.p?w", 1},   {"ab.piw", "?.piw", 0},
      {"a.piw", "*.*", 1},      {"a", "*.*", 1},         {"a.piw", "*", 1},       {"a.piw", "b*", 0},
      {"a.pi", "a.p??", 1},     {"a.piwx", "a.piw", 1},  {"a.piw", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(filebMatchFileName(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  // A null name or pattern counts as no match.
  EXPECT_EQ(filebMatchFileName(nullptr, "*"), 0);
  EXPECT_EQ(filebMatchFileName("a", nullptr), 0);
}

// filebReadSearchDates reads twelve texts: year, month and day for each of the four bounds. Tests
// give only the leading ones, and the rest become pointers to "", not null pointers, so an omitted
// field reads as one left blank.
SearchDates datesOf(std::vector<const char*> fields) {
  fields.resize(12, "");
  SearchDates d{};
  filebReadSearchDates(fields.data(), &d);
  return d;
}

// A stored date is (year - 1900) * 10000 + month * 100 + day, so 15 June 2006 is 1060615 and
// compares as a plain number. Typed years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s.
// Bounds include their own day: from 99 6 15 accepts 990615 and from 99 6 16 does not.
TEST(SearchDates, TwoDigitYearsMeetStoredDates) {
  struct Case {
    std::vector<const char*> fields;  // created from y m d, to y m d, updated from, to
    uint32_t created;
    int match;
  };
  const uint32_t y1999 = 990615, y2006 = 1060615;
  const Case cases[] = {
      {{"00"}, y1999, 0},                         // from 2000
      {{"00"}, y2006, 1},
      {{"", "", "", "99", "12", "31"}, y1999, 1},  // to the end of 1999
      {{"", "", "", "99", "12", "31"}, y2006, 0},
      {{"", "", "", "", "6"}, y1999, 1},          // to June of 2079 at most
      {{"", "", "", "", "6"}, y2006, 1},
      {{"", "", "", "", "6"}, 1790701, 0},
      {{"05", "", "", "07"}, y2006, 1},            // 2005 to 2007
      {{"05", "", "", "07"}, y1999, 0},
      {{"99", "6", "16"}, y1999, 0},
      {{"99", "6", "15"}, y1999, 1},
      {{"80"}, 800101, 1},                        // 80 is 1980
      {{"79"}, 1790101, 1},                       // 79 is 2079
      {{"79"}, 1781231, 0},
      {{"", "", "", "", "", "", "06"}, y2006, 1},  // the updated bounds read the updated date
  };
  for (const Case& c : cases) {
    // The cleared criteria have an empty pattern and empty texts, which set no condition, so the
    // dates alone decide the result.
    SearchCriteria criteria{};
    criteria.dates = datesOf(c.fields);
    FilebFileInfo info{};
    info.created = c.created;
    // Both dates get the same value so that one table can serve the created and the updated bounds
    // alike; the check below the loop tells the two apart.
    info.updated = c.created;
    EXPECT_EQ(filebMatchSearch("a.piw", &criteria, &info), c.match) << c.fields[0] << " " << c.created;
  }
  // The updated bounds do not look at the created date.
  SearchCriteria criteria{};
  criteria.dates = datesOf({"", "", "", "", "", "", "06"});
  FilebFileInfo info{};
  // The created date would pass the bound and the updated date fails it, so code that read the
  // wrong field would return 1 here.
  info.created = y2006;
  info.updated = y1999;
  EXPECT_EQ(filebMatchSearch("a.piw", &criteria, &info), 0);
}

// The result says whether a field holds text, even text without a number, as "x1" gives 1 with a
// year of 0. Reading stops at the first character that is no digit and after two characters, so
// "1a" is 1 and "123" is 12. Only years are shifted into their century: "5" becomes 105 as a year
// but would stay 5 as a month.
TEST(SearchDates, FieldsAsNumbers) {
  struct Case {
    std::vector<const char*> fields;
    int any;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {{}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{"07", "3", "x"}, 1, {107, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // a field without digits is 0
      {{"x1"}, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},               // a year that is no number stays 0
      {{"99", "12", "31", "5", "1a", "123"}, 1, {99, 12, 31, 105, 1, 12, 0, 0, 0, 0, 0, 0}},
      {{"", "", "", "", "", "", "85", "", "", "00"}, 1, {0, 0, 0, 0, 0, 0, 85, 0, 0, 100, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> fields = c.fields;
    fields.resize(12, "");
    SearchDates d{};
    // The fill gives the twelve values a content that is not 0, so a field that the call failed to
    // write would show up in the comparison.
    std::memset(&d, 0x5A, sizeof d);
    EXPECT_EQ(filebReadSearchDates(fields.data(), &d), c.any);
    EXPECT_EQ(std::vector<int32_t>(d.value, d.value + 12), c.values);
  }
}

// Unlike the file-name pattern, these texts keep case: "bridge" does not meet "North Bridge". An
// empty text sets no condition, and the filled ones must be met together, as "Plan" and "ee" are
// found in "Plan B" and "steel".
TEST(SearchTexts, CriteriaTextsAreCaseSensitiveSubstrings) {
  FilebFileInfo info{};
  std::strcpy(info.projectName, "North Bridge");
  std::strcpy(info.drawingName, "Plan B");
  std::strcpy(info.comment, "steel");
  struct Case {
    const char* project;
    const char* drawing;
    const char* comment;
    int match;
  };
  const Case cases[] = {{"Bridge", "", "", 1}, {"bridge", "", "", 0}, {"", "Plan", "ee", 1},
                        {"", "", "iron", 0},   {"North Bridge", "Plan B", "steel", 1}, {"", "", "", 1}};
  for (const Case& c : cases) {
    SearchCriteria criteria{};
    std::strcpy(criteria.texts.projectName, c.project);
    std::strcpy(criteria.texts.drawingName, c.drawing);
    std::strcpy(criteria.texts.comment, c.comment);
    EXPECT_EQ(filebMatchSearch("a.piw", &criteria, &info), c.match) << c.project << "|" << c.drawing << "|" << c.comment;
  }
  // With the texts left empty the pattern decides alone. It is held against the name passed in, so
  // the same info gives 0 for a.piw and 1 for b.piw.
  SearchCriteria pattern{};
  std::strcpy(pattern.pattern, "b*");
  EXPECT_EQ(filebMatchSearch("a.piw", &pattern, &info), 0);
  EXPECT_EQ(filebMatchSearch("b.piw", &pattern, &info), 1);
}

// A criterion goes through the properties in file order and the first decisive one settles it. For
// load=iron, material holds neither text and is passed over; load then holds the name but its
// value 12t lacks iron, so the criterion fails before material2=iron is reached. Reordering a
// file's properties can therefore change the result.
TEST(SearchProperties, EachCriterionWalksTheFilesProperties) {
  PropDataRec file[] = {{"material", "steel"}, {"load", "12t"}, {"material2", "iron"}};
  struct Case {
    std::vector<PropDataRec> criteria;
    int match;
  };
  const Case cases[] = {
      {{{"mat", ""}}, 1},                        // a name alone: the first property whose name holds it
      {{{"", "12"}}, 1},                         // a value alone: any property whose value holds it
      {{{"mat", "steel"}}, 1},
      {{{"mat", "iron"}}, 0},                    // the first material holds another value: rejected at once
      {{{"load", "steel"}}, 1},                  // steel stands before the name is met
      {{{"load", "iron"}}, 0},
      {{{"none", ""}}, 0},
      {{{"", "copper"}}, 0},
      {{{"mat", ""}, {"", "12t"}}, 1},            // every criterion must be met
      {{{"mat", ""}, {"none", ""}}, 0},
  };
  for (const Case& c : cases) {
    SearchCriteria criteria{};
    // The table is a copy because the case is const while the criteria take a pointer to records.
    // It has to live until both matches below are done.
    std::vector<PropDataRec> table = c.criteria;
    criteria.texts.props = table.data();
    criteria.texts.propCount = static_cast<uint16_t>(table.size());
    FilebFileInfo info{};
    info.props = file;
    info.propCount = 3;
    EXPECT_EQ(filebMatchSearch("a.piw", &criteria, &info), c.match)
        << c.criteria[0].name << "=" << c.criteria[0].value;
    // The same criteria are tried again on a file that has no properties. Even a criterion of a
    // name alone then fails, so such files drop out of a property search.
    info.props = nullptr;
    info.propCount = 0;
    EXPECT_EQ(filebMatchSearch("a.piw", &criteria, &info), 0) << "a file without properties";
  }
}

// ---------------------------------------------------------------- the dialog

constexpr int kPattern = 2433, kCreatedFromYear = 2415, kProject = 2427, kResultList = 2502, kPropertyButton = 2047;

// Each test gets a folder with two drawings that differ in date, project and properties: a1999 is
// Old and has no properties, b2006 is New and has material=steel. One criterion of any of these
// kinds is enough to single out b2006.
class SearchDialogTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    FilebFileInfo a = dated(990615, 990615);
    std::strcpy(a.projectName, "Old");
    FilebFileInfo b = dated(1060615, 1060615);
    std::strcpy(b.projectName, "New");
    static PropDataRec props[] = {{"material", "steel"}};
    b.props = props;
    b.propCount = 1;
    // A fatal failure in SetUp keeps the test body from running, so no test searches a folder that
    // lacks its drawings.
    ASSERT_EQ(saveDrawing(inFolder("a1999.piw"), a), 1);
    ASSERT_EQ(saveDrawing(inFolder("b2006.piw"), b), 1);
  }
  int search(char* result) {
    return tvsFilebGetSearchFile("Find", "help", folder().c_str(), "piw", result);
  }
};

// The year 00 sets the lower bound to 2000, which drops the drawing of 990615. A double click in
// the result list picks the file without OK, and the buffer receives the bare file name without
// its folder.
TEST_F(SearchDialogTest, AFolderSearchListsTheMatchesToPickFrom) {
  std::vector<std::string> listed;
  std::string caption;
  user({[&](HWND dialog, int) {
          caption = rk::wintest::windowText(dialog);
          setText(dialog, kCreatedFromYear, "00");  // from 2000
          press(dialog, IDOK);
          return true;
        },
        [&](HWND results, int) {
          listed = listTexts(results, kResultList);
          rk::wintest::listPick(GetDlgItem(results, kResultList), 0, true);
          return true;
        }});
  char result[260] = "unchanged";
  EXPECT_EQ(search(result), 1);
  EXPECT_EQ(listed, std::vector<std::string>{"b2006.piw"});
  EXPECT_STREQ(result, "b2006.piw");
  // Finding the prefix at position 0 checks how the caption starts and leaves the text after the
  // bracket open.
  EXPECT_EQ(caption.rfind("Find - [", 0), 0u);
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// Each case ends with 0 and leaves the result buffer as it was, so a caller may keep its old name
// there. The "*" in the third case matters: it counts as something entered, so the search goes on
// to the missing extension and does not stop at the message about empty criteria.
TEST_F(SearchDialogTest, MessagesOfTheSearch) {
  struct Case {
    const char* pattern;  // typed into the pattern field ("" none)
    const char* project;
    const char* extension;
    std::vector<uint16_t> messages;
    int result;
  };
  const Case cases[] = {
      {"", "", "piw", {kMsgSetSearchItems}, 0},        // nothing entered: the dialog stays, then Cancel
      {"", "Nobody", "piw", {kMsgNoMatchingFile}, 0},
      {"*", "", "syw", {kMsgNoFileWithExtension}, 0},  // no .syw file in the folder
  };
  for (const Case& c : cases) {
    rk::clearShownBoxes();
    user({[&](HWND dialog, int) {
      setText(dialog, kPattern, c.pattern);
      setText(dialog, kProject, c.project);
      press(dialog, IDOK);
      return true;
    }});
    char result[260] = "unchanged";
    EXPECT_EQ(tvsFilebGetSearchFile("Find", "help", folder().c_str(), c.extension, result), c.result) << c.project;
    EXPECT_EQ(boxes(), texts(c.messages))
        << c.project;
    EXPECT_STREQ(result, "unchanged");
  }
}

// Neither call queues a step, since both refusals come before a dialog opens, and the count of
// dialogs run at the end confirms this. The boxes are cleared in between so that the second
// comparison sees its own message alone.
TEST_F(SearchDialogTest, PlacesAndExtensionsAreCheckedBeforeTheDialog) {
  char result[260] = "";
  EXPECT_EQ(tvsFilebGetSearchFile("Find", "", inFolder("missing").c_str(), "piw", result), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{browsertest::messageText(kMsgPathDoesNotExist, inFolder("missing"))});
  rk::clearShownBoxes();
  EXPECT_EQ(tvsFilebGetSearchFile("Find", "", folder().c_str(), "dxf", result), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{browsertest::messageText(kMsgExtensionNoAttributes, "dxf")});
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 0);
}

TEST_F(SearchDialogTest, PropertyCriteriaComeFromThePropertyList) {
  user({[&](HWND dialog, int) {
          // This press returns only after the next three steps have added the criterion and closed
          // the property list. The OK on the following line then starts the search with that
          // criterion, and the last step meets the result list.
          press(dialog, kPropertyButton);
          press(dialog, IDOK);
          return true;
        },
        [&](HWND list, int) {  // the property list: add one criterion
          press(list, 3003);
          return true;
        },
        [&](HWND entry, int) {
          // Only the name is typed, so the value sets no condition. "mat" is part of material in
          // b2006, while a1999 has no properties and cannot meet it.
          setText(entry, 3010, "mat");
          press(entry, IDOK);
          return true;
        },
        [&](HWND list, int) {
          press(list, IDOK);
          return true;
        },
        [&](HWND results, int) {
          EXPECT_EQ(listTexts(results, kResultList), std::vector<std::string>{"b2006.piw"});
          press(results, IDCANCEL);
          return true;
        }});
  char result[260] = "";
  EXPECT_EQ(search(result), 0);  // the result list was cancelled
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// An open file dialog as the search's owner: its file list 1120 and its
// folder label 1088.
class FileDialogStandIn {
 public:
  // Builds a window with the two controls the search reads and registers it last, once both exist.
  // From then on a search called with a null folder and extension works on this list.
  FileDialogStandIn(const std::string& folder, const std::vector<std::string>& files, bool brokenList = false) {
    window_ = CreateWindowExA(0, "Static", "files", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control's id, which is how the list is
    // found as 1120.
    HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 0, 100, 100, window_, reinterpret_cast<HMENU>(1120),
                                nullptr, nullptr);
    for (const std::string& f : files) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    if (brokenList) {  // a list that answers every count with an error
      // SetWindowLongPtrA returns the procedure it replaces, which is kept so that messages other
      // than the count still reach the real list box. The unary plus turns the lambda into a plain
      // function pointer, which is possible only because it captures nothing.
      previous() = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
          list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            return m == LB_GETCOUNT ? LB_ERR : CallWindowProcA(previous(), w, m, wp, lp);
          })));
    }
    CreateWindowExA(0, "Static", folder.c_str(), WS_CHILD, 0, 0, 100, 10, window_, reinterpret_cast<HMENU>(1088),
                    nullptr, nullptr);
    sysFilebPushDialog(window_);
  }
  // The window is taken off the dialog stack before it is destroyed, so the stack never holds a
  // dead handle. Destroying it also destroys its list and label.
  ~FileDialogStandIn() {
    sysFilebPopDialog();
    DestroyWindow(window_);
  }
  HWND window() const { return window_; }

 private:
  // The replaced procedure sits in a static because a window procedure without captures cannot
  // reach the object. All instances share this one place.
  static WNDPROC& previous() {
    static WNDPROC p = nullptr;
    return p;
  }
  HWND window_;
};

// The list starts with a match, a drawing of another project, a text file that exists and a
// drawing that does not. Only the match stays; the two entries without readable information go
// without a message.
TEST_F(SearchDialogTest, OverAFileDialogItsListIsNarrowed) {
  file("notes.txt");
  FileDialogStandIn files(folder(), {"a1999.piw", "b2006.piw", "notes.txt", "gone.piw"});
  user({[&](HWND dialog, int) {
    setText(dialog, kProject, "New");
    press(dialog, IDOK);
    return true;
  }});
  char result[260] = "unchanged";
  EXPECT_EQ(tvsFilebGetSearchFile("Find", "", nullptr, nullptr, result), 1);
  EXPECT_EQ(listTexts(files.window(), 1120), std::vector<std::string>{"b2006.piw"});
  EXPECT_STREQ(result, "unchanged");  // nothing is written in this mode
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// The "*" gives the dialog a criterion, so the search gets as far as asking the list for its
// count. The error answer leads to a message, yet the result is still 1, so 1 does not mean that
// files were found.
TEST_F(SearchDialogTest, AFileDialogWithoutAReadableListHasNothingToSearch) {
  FileDialogStandIn files(folder(), {}, true);
  user({[&](HWND dialog, int) {
    setText(dialog, kPattern, "*");
    press(dialog, IDOK);
    return true;
  }});
  char result[260] = "";
  EXPECT_EQ(tvsFilebGetSearchFile("Find", "", nullptr, nullptr, result), 1);
  EXPECT_EQ(boxes(), texts({kMsgNoFileToSearch}));
}

}  // namespace
