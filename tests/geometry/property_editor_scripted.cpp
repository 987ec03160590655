// The property form editor driven as a user drives it: the test driver's
// modal responder clicks, types and picks in the form list, the column list
// and the column dialog, one step per idle round. This program defines the
// browser's set-up file dialog itself, so that the Style command meets a
// scripted answer and chosen path, and records how it was asked.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../services/services_fixture.h"
#include "RkEnti32.h"
#include "RkFlBr32/setup_file.h"
#include "RkMsgId.h"
#include "RkWinTestModal.h"
#include "modal_steps.h"
#include "property_forms_fixture.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the scripted set-up file dialog
struct SetUpCall {
  // The texts are copied into strings because the caller's buffers belong to the editor, and the
  // path buffer is overwritten as soon as the call is recorded.
  std::string title, help, folder, extension, name;
  uint16_t flags;
};

struct SetUpScript {
  int answer = 0;
  std::string chosen;  // copied for the answers 3, 4 and 5
  std::vector<SetUpCall> calls;
};
// Kept at namespace scope because the dialog function below has a fixed signature and no other way
// to reach the script. It outlives a test, so SetUp puts a fresh one in its place.
SetUpScript gSetUp;

}  // namespace

// Stands between the two unnamed namespaces because it needs external linkage for the editor's
// call to reach it.
RK_API int sysFilebGetSetUpFile(const char* title, const char* help, char* folder, const char* extension,
                                char* path, uint16_t flags) {
  // Recorded before the answer is written: path is both input and output, and at this point it
  // still holds the default name the editor offered.
  gSetUp.calls.push_back({title, help, folder, extension, path, flags});
  // Outside this range of answers path stays as the caller passed it. The copy has no length
  // limit, so a scripted path with its terminator must fit the caller's buffer.
  if (gSetUp.answer >= kSetUpOk && gSetUp.answer <= kSetUpRead) std::strcpy(path, gSetUp.chosen.c_str());
  return gSetUp.answer;
}

namespace {

// Ids are unique within one dialog only. 1001 is the name edit in the form list and in the column
// dialog but the list box in the column list, and 1003 is Add in one and Change in another. A step
// that runs in the wrong dialog can therefore hit a real control, which is why scripts check the
// caption with in().
constexpr int kFormName = 1001, kFormList = 1002, kFormAdd = 1003, kFormChange = 1004, kFormDelete = 1005,
              kFormStyle = 1007, kFormDeleteAll = 1009;
constexpr int kColumnList = 1001, kColumnAdd = 1002, kColumnChange = 1003, kColumnDelete = 1004,
              kColumnInsert = 1008, kAbort = 3;
constexpr int kColumnName = 1001, kColumnTitle = 1002;

const char* formListCaption() { return rkSjis("プロパティフォームの定義"); }
const char* columnsCaption() { return rkSjis("プロパティフォームの設定"); }
const char* columnCaption() { return rkSjis("フィールドの設定"); }

// ---------------------------------------------------------------- the user
// One thing the user does (or looks at) in the dialog on top.
using Step = std::function<void(HWND dialog)>;

std::string captionOf(HWND dialog) { return rk::wintest::windowText(dialog); }

// The control is looked up when the step runs, not when the script is built, since the dialog does
// not exist yet at that time. Clicking a disabled button does nothing, and some tests rely on
// that.
Step press(int id) {
  return [id](HWND d) { rk::wintest::clickCentre(GetDlgItem(d, id)); };
}
// The text is held by value because the step runs long after the caller's argument is gone. It
// replaces the whole content of the edit, so an empty text clears the field.
Step type(int id, std::string text) {
  return [id, text](HWND d) {
    HWND edit = GetDlgItem(d, id);
    SetFocus(edit);
    SetWindowTextA(edit, text.c_str());
  };
}
// A pick that does not succeed fails the test here, at its cause, rather than in a later check on
// the selection.
Step pick(int id, int index, bool doubleClick = false) {
  return [=](HWND d) { EXPECT_TRUE(rk::wintest::listPick(GetDlgItem(d, id), index, doubleClick)); };
}
// A column typed into the column dialog and accepted.
std::vector<Step> column(const std::string& name, const std::string& title) {
  // The column dialog must already be on top. When it refuses the values it stays open after the
  // OK, and the script then has to close it itself.
  return {type(kColumnName, name), type(kColumnTitle, title), press(IDOK)};
}
// Returns its argument unchanged; it marks a step in a script as a check and lets a lambda stand
// beside the other steps.
Step look(std::function<void(HWND)> check) { return check; }
// Only the pointer is captured, so the caption must still exist when the step runs. The comparison
// itself is by text, as captionOf returns a string.
Step in(const char* caption) {
  return [caption](HWND d) { EXPECT_EQ(captionOf(d), caption) << "the dialog on top"; };
}

// LB_GETTEXT takes no buffer size, so a line must stay below 256 bytes. If the control is missing
// or is not a list, the count is not positive and the result is empty.
std::vector<std::string> listLines(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  std::vector<std::string> out;
  auto n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char line[256] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    out.push_back(line);
  }
  return out;
}
// LB_GETCURSEL answers LB_ERR, which is -1, when nothing is selected; the tables of expected
// selections use -1 for that.
int selection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0)); }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }

using formtest::builtIn;
using formtest::Form;
using formtest::formOf;

// A forms file's text for the forms, listed in order.
std::string formsText(const std::vector<Form>& forms) {
  // Two passes, because the names stand together in the first section and each form then has a
  // section of its own. {"parts", "a", "b", 1} gives "parts=" under [FormNames], then [parts] with
  // ValueProp=a, TitleName=b and NumCols=1. NumCols comes from the columns field and is not
  // counted from the commas, so a test has to keep the two in step.
  std::string text = "[FormNames]\r\n";
  for (const Form& f : forms) text += f.name + "=\r\n";
  for (const Form& f : forms) {
    text += "[" + f.name + "]\r\nValueProp=" + f.valueProp + "\r\nTitleName=" + f.titleName +
            "\r\nNumCols=" + std::to_string(f.columns) + "\r\n";
  }
  return text;
}

// The texts go through rkSjis just as the expected list lines do, so that forms built here compare
// equal to forms read back from a file.
Form form(const char* name, const char* valueProp, const char* titleName, uint16_t columns) {
  return {rkSjis(name), rkSjis(valueProp), rkSjis(titleName), columns};
}
Form partsList() { return form("部品表", "番号,材質", "部品番号,材質名", 2); }

// Gives each test an empty place for the forms file and a scripted user. A test writes its forms
// with useForms, runs edit, and then compares the file, the message boxes and the recorded dialog
// calls.
class PropertyEditor : public srvctest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    rkSinkSetEcho(0);
    // The calls and the answer of the previous test would otherwise still be here, and the tests
    // count calls from zero.
    gSetUp = SetUpScript{};
    dir_ = rktest::makeTempDir("property_editor");
    // The forms file in use is taken once per process; later tests find
    // it where the first one (or a Style choice) put it.
    setting("System Generation", "PftFileName", engine("first.pft").c_str());
    char inUse[kRkPathSize] = "";
    // The path is asked back rather than taken from the setting just written, because in a later
    // test the editor may still be using an earlier file.
    ASSERT_EQ(sysPropGetPropFormFile(inUse, sizeof inUse), 1);
    formsFile_ = inUse;
    // Clears what an earlier test left at the same path. A file that is not there is no error, and
    // an empty folder is removed as well.
    fs::remove(rk::nativePath(formsFile_));
    // Done last, so that the counts a test checks, such as modalDialogsRun, start after the
    // set-up.
    rk::wintest::clearRecorders();
  }
  void TearDown() override {
    rk::wintest::setModalResponder({});
    rkSinkSetEcho(1);
    ServicesTest::TearDown();
  }
  std::string engine(const std::string& name) const { return rk::enginePath((dir_ / name).string()); }
  // Binary mode keeps the \r\n of the forms text as written; text mode on Windows would turn it
  // into \r\r\n.
  static void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(rk::nativePath(path), std::ios::binary) << text;
  }
  // Gives the raw bytes, so that before and after can be compared exactly. A file that cannot be
  // opened gives an empty string.
  static std::string readFile(const std::string& path) {
    std::ifstream in(rk::nativePath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void useForms(const std::vector<Form>& forms) const { writeFile(formsFile_, formsText(forms)); }
  static std::vector<Form> formsOf(const std::string& file) {
    std::vector<FormRec> recs(64);
    // The call without a buffer only counts, so the records are read only when they fit in the 64
    // allocated. A larger file gives an empty list instead of an overrun; the largest one written
    // here has 40 forms.
    int n = sysPropReadEnumFormRecs(nullptr, file.c_str()) <= 64 ? sysPropReadEnumFormRecs(recs.data(), file.c_str())
                                                                 : 0;
    std::vector<Form> out;
    for (int i = 0; i < n; ++i) out.push_back(formOf(recs[static_cast<size_t>(i)]));
    return out;
  }
  // Runs the editor with the user's steps, one per idle round; every step
  // is taken, and the user gives up (Cancel) only when none is left.
  int edit(std::vector<Step> steps, uint32_t flags = 0) {
    // The responder and this function share the queue, which is how the leftover steps can be
    // counted once the editor has returned.
    auto queue = rktest::respondWithSteps(std::move(steps));
    // Runs the dialogs modally: the steps are taken inside this call, and it returns 1 when the
    // definition was accepted and written, otherwise 0.
    int result = sysPropEditForms(frame_, flags);
    // Steps left over mean that the dialogs closed earlier than the script expected, so its later
    // checks never ran.
    EXPECT_TRUE(queue->empty()) << queue->size() << " steps were never taken";
    // Without this the responder would stay installed and could answer dialogs opened after this
    // run.
    rk::wintest::setModalResponder({});
    return result;
  }
  // Counts the boxes shown with exactly this message. Line breaks are taken out of the shown text
  // only, so a message whose own resource text holds a newline would not match.
  static int boxes(MsgId id) {
    char text[256] = "";
    sysMsgLoadStringResource(id, text, sizeof text);
    int n = 0;
    for (const rk::ShownBox& b : rk::shownBoxes()) {
      std::string shown = b.text;
      std::erase(shown, '\n');  // the box breaks long texts into lines
      n += shown == text ? 1 : 0;
    }
    return n;
  }
  // Splices scripts together, since column() yields three steps and a braced list of steps cannot
  // take a vector as one of its items.
  static std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  fs::path dir_;
  // Set once in SetUp. After a Style choice it still names the file the test began with, so a test
  // can check that this file was left alone.
  std::string formsFile_;
};

// ---------------------------------------------------------------- the form list
TEST_F(PropertyEditor, OkWritesTheFormsBackAndCancelWritesNothing) {
  useForms({builtIn(), partsList()});
  const std::string before = readFile(formsFile_);
  // The first run looks and cancels and the second accepts, both on the same file. Each opens one
  // dialog, hence the two counted at the end.
  EXPECT_EQ(edit({in(formListCaption()), look([](HWND d) {
                    EXPECT_EQ(listLines(d, kFormList), (std::vector<std::string>{rkSjis("標準"), rkSjis("部品表")}));
                  }),
                  press(IDCANCEL)}),
            0);
  EXPECT_EQ(readFile(formsFile_), before) << "Cancel writes nothing";
  EXPECT_EQ(edit({press(IDOK)}), 1);
  EXPECT_EQ(formsOf(formsFile_), (std::vector<Form>{builtIn(), partsList()}));
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 2);
}

TEST_F(PropertyEditor, TheTypedNameDecidesAddChangeAndDelete) {
  struct Case {
    const char* why;
    std::string typed;
    bool add, change, remove;
    int selected;
  };
  // The table covers each kind of match. "PARTS" finds "parts" at index 1, so Add is off, Change
  // and Delete are on and that line is selected; the form at index 0 matches too but offers no
  // Delete.
  const Case cases[] = {
      {"nothing typed", "", false, false, false, -1},
      {"a new name", "abc", true, false, false, -1},
      {"the first form: never deleted", rkSjis("標準"), false, true, false, 0},
      {"another form, case aside", "PARTS", false, true, true, 1},
  };
  useForms({builtIn(), {"parts", "a", "b", 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    edit({type(kFormName, c.typed), look([&](HWND d) {
            EXPECT_EQ(enabled(d, kFormAdd), c.add);
            EXPECT_EQ(enabled(d, kFormChange), c.change);
            EXPECT_EQ(enabled(d, kFormDelete), c.remove);
            EXPECT_EQ(selection(d, kFormList), c.selected);
          }),
          press(IDCANCEL)});
  }
}

TEST_F(PropertyEditor, WithThirtyTwoFormsAddStaysDisabled) {
  std::vector<Form> forms{builtIn()};
  for (int i = 1; i < 32; ++i) forms.push_back({"f" + std::to_string(i), "a", "b", 1});
  useForms(forms);
  // At the first Delete the name edit holds "new", which is not in the list, so the button is
  // disabled. After the pick it names f5, the delete leaves 31 forms and the same new name can be
  // added.
  EXPECT_EQ(edit({type(kFormName, "new"), look([](HWND d) { EXPECT_FALSE(enabled(d, kFormAdd)); }),
                  press(kFormDelete),  // disabled: nothing happens
                  pick(kFormList, 5), look([](HWND d) {
                    EXPECT_EQ(rk::wintest::windowText(GetDlgItem(d, kFormName)), "f5") << "the picked name is shown";
                    EXPECT_TRUE(enabled(d, kFormDelete));
                  }),
                  press(kFormDelete), type(kFormName, "new"),
                  look([](HWND d) { EXPECT_TRUE(enabled(d, kFormAdd)) << "room again after a delete"; }),
                  press(IDOK)}),
            1);
  forms.erase(forms.begin() + 5);
  EXPECT_EQ(formsOf(formsFile_), forms);
}

TEST_F(PropertyEditor, DeleteMovesTheSelectionAndDeleteAllKeepsTheFirstForm) {
  useForms({builtIn(), partsList(), {"c", "x", "y", 1}, {"d", "x", "y", 1}});
  // Deleting index 1 of four leaves the built-in form, c and d, so the selection stays at 1 and
  // now means c. Delete All then removes c and d.
  EXPECT_EQ(edit({pick(kFormList, 1), press(kFormDelete), look([](HWND d) {
                    EXPECT_EQ(listLines(d, kFormList), (std::vector<std::string>{rkSjis("標準"), "c", "d"}));
                    EXPECT_EQ(selection(d, kFormList), 1) << "the next form takes the deleted one's place";
                  }),
                  pick(kFormList, 0), press(kFormDelete),  // the first form's Delete is disabled
                  press(kFormDeleteAll),
                  look([](HWND d) { EXPECT_EQ(listLines(d, kFormList), std::vector<std::string>{rkSjis("標準")}); }),
                  press(IDOK)}),
            1);
  EXPECT_EQ(formsOf(formsFile_), std::vector<Form>{builtIn()});
}

TEST_F(PropertyEditor, AddingAFormTakesItsColumnsAndTheTypedName) {
  useForms({builtIn()});
  // Goes down through three dialogs and back: the name is typed in the form list, Add opens the
  // column list, and its Add opens the column dialog once per column. OK in the column list
  // returns to the form list with the new form in it.
  EXPECT_EQ(edit(join({{type(kFormName, rkSjis("図面")), press(kFormAdd), in(columnsCaption()),
                        look([](HWND d) { EXPECT_FALSE(enabled(d, IDOK)) << "no columns yet"; }),
                        press(kColumnAdd), in(columnCaption())},
                       column("No", rkSjis("番号")),
                       {press(kColumnAdd)},
                       column(rkSjis("名称"), rkSjis("部品名")),
                       {look([](HWND d) {
                          // A line of the column list is the name, a tab and the title.
                          EXPECT_EQ(listLines(d, kColumnList),
                                    (std::vector<std::string>{"No\t" + std::string(rkSjis("番号")),
                                                              std::string(rkSjis("名称")) + "\t" + rkSjis("部品名")}));
                          EXPECT_TRUE(enabled(d, IDOK));
                        }),
                        press(IDOK), in(formListCaption()), look([](HWND d) {
                          EXPECT_EQ(selection(d, kFormList), 1);
                          EXPECT_FALSE(enabled(d, kFormAdd)) << "the name is in the list now";
                        }),
                        press(IDOK)}})),
            1);
  // The columns are stored as two parallel comma lists, so the first name belongs to the first
  // title, and NumCols is 2.
  EXPECT_EQ(formsOf(formsFile_),
            (std::vector<Form>{builtIn(), form("図面", "No,名称", "番号,部品名", 2)}));
}

TEST_F(PropertyEditor, AFormWhoseColumnsAreCancelledIsNotAdded) {
  useForms({builtIn()});
  // The column itself was accepted, but Cancel in the column list drops it together with the new
  // form. The later OK in the form list writes just the built-in form.
  EXPECT_EQ(edit(join({{type(kFormName, "x"), press(kFormAdd), press(kColumnAdd)},
                       column("a", "b"),
                       {press(IDCANCEL),
                        look([](HWND d) { EXPECT_EQ(listLines(d, kFormList).size(), 1u); }), press(IDOK)}})),
            1);
  EXPECT_EQ(formsOf(formsFile_), std::vector<Form>{builtIn()});
}

TEST_F(PropertyEditor, AbortInTheColumnsCancelsTheWholeDefinition) {
  useForms({builtIn(), partsList()});
  const std::string before = readFile(formsFile_);
  // The delete of the second form was already done in the form list when Abort is pressed one
  // dialog deeper, so the unchanged file shows that this edit is dropped too.
  EXPECT_EQ(edit({pick(kFormList, 1), press(kFormDelete), pick(kFormList, 0, true), in(columnsCaption()),
                  press(kColumnDelete), press(kAbort)}),
            0);
  EXPECT_EQ(readFile(formsFile_), before) << "nothing written";
}

// ---------------------------------------------------------------- the columns
TEST_F(PropertyEditor, ColumnsAreInsertedChangedAndDeletedInPlace) {
  useForms({builtIn()});
  // The built-in form has four columns. Inserting at 1 makes five and moves _COUNT from index 2 to
  // 3, where the double click opens it to change its title. Deleting index 0 then leaves ins first
  // and four columns again.
  EXPECT_EQ(edit(join({{pick(kFormList, 0), press(kFormChange), press(kColumnInsert)},  // no selection yet
                       {pick(kColumnList, 1), press(kColumnInsert)},
                       column("ins", "INS"),
                       {look([](HWND d) { EXPECT_EQ(selection(d, kColumnList), 1); }), pick(kColumnList, 3, true),
                        in(columnCaption()), look([](HWND d) {
                          EXPECT_EQ(rk::wintest::windowText(GetDlgItem(d, kColumnName)), "_COUNT");
                        }),
                        type(kColumnTitle, "N"), press(IDOK), pick(kColumnList, 0), press(kColumnDelete),
                        look([](HWND d) { EXPECT_EQ(selection(d, kColumnList), 0); }), press(IDOK), press(IDOK)}})),
            1);
  EXPECT_EQ(formsOf(formsFile_), std::vector<Form>{form("標準", "ins,名称,_COUNT,備考", "INS,部品名,N,備考", 4)});
}

TEST_F(PropertyEditor, TwelveColumnsDisableAddAndInsert) {
  std::string names = "c0", titles = "t0";
  // Makes c0 to c11, twelve columns, which is the count at which the column list stops taking
  // more.
  for (int i = 1; i < 12; ++i) {
    names += ",c" + std::to_string(i);
    titles += ",t" + std::to_string(i);
  }
  useForms({builtIn(), {"wide", names, titles, 12}});
  // Deleting the last column leaves eleven and enables both buttons again. Cancel closes the
  // column list and the OK that follows writes the form list, so the file must still hold all
  // twelve columns.
  EXPECT_EQ(edit({pick(kFormList, 1), press(kFormChange), look([](HWND d) {
                    EXPECT_EQ(listLines(d, kColumnList).size(), 12u);
                    EXPECT_FALSE(enabled(d, kColumnAdd));
                    EXPECT_FALSE(enabled(d, kColumnInsert));
                  }),
                  pick(kColumnList, 11), press(kColumnDelete), look([](HWND d) {
                    EXPECT_TRUE(enabled(d, kColumnAdd));
                    EXPECT_TRUE(enabled(d, kColumnInsert));
                  }),
                  press(IDCANCEL), press(IDOK)}),
            1);
  EXPECT_EQ(formsOf(formsFile_)[1], (Form{"wide", names, titles, 12})) << "Cancel keeps the form";
}

TEST_F(PropertyEditor, AColumnDialogRefusesWhatAFormCannotHold) {
  struct Case {
    const char* why;
    std::string name, title;
    uint32_t flags;
    bool accepted;
  };
  // A comma is refused because it separates the entries of the stored lists. The tilde prefix
  // counts only when something follows it: "~a" needs the flag, while "~" and "_~" pass without
  // it.
  const Case cases[] = {
      {"a plain column", "a", "b", 0, true},
      {"an empty name", "", "b", 0, false},
      {"an empty title", "a", "", 0, false},
      {"a comma in the name", "a,b", "t", 0, false},
      {"a comma in the title", "a", "t,u", 0, false},
      {"a tilde name", "~a", "t", 0, false},
      {"an underscore tilde name", "_~a", "t", 0, false},
      {"a tilde alone", "~", "t", 0, true},
      {"underscore tilde alone", "_~", "t", 0, true},
      {"a tilde name allowed by the flag", "~a", "t", kRkFormsAllowHiddenNames, true},
      {"an underscore tilde name allowed by the flag", "_~a", "t", kRkFormsAllowHiddenNames, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Written anew for each case, because an accepted case leaves a fifth column in the file.
    useForms({builtIn()});
    rk::clearShownBoxes();
    std::vector<Step> steps = join({{pick(kFormList, 0), press(kFormChange), press(kColumnAdd)},
                                    column(c.name, c.title)});
    // A refused column leaves its dialog open, so the script cancels it first; the two OKs after
    // that close the column list and the form list in either case.
    if (!c.accepted) {
      steps.push_back(in(columnCaption()));  // it stays open
      steps.push_back(press(IDCANCEL));
    }
    steps.push_back(press(IDOK));
    steps.push_back(press(IDOK));
    EXPECT_EQ(edit(steps, c.flags), 1);
    EXPECT_EQ(boxes(kMsgFieldValueInvalid), c.accepted ? 0 : 1);
    // The built-in form has four columns, and an accepted case adds one.
    EXPECT_EQ(formsOf(formsFile_)[0].columns, c.accepted ? 5 : 4);
  }
}

TEST_F(PropertyEditor, AFormLargerThanTheColumnDialogHoldsIsRefusedAndKept) {
  // Starts with one entry and appends twelve, which makes thirteen, one more than the column list
  // lets a user add.
  std::string thirteen = "c", titles = "t";
  for (int i = 1; i < 13; ++i) {
    thirteen += ",c";
    titles += ",t";
  }
  const Form cases[] = {
      {"many", thirteen, titles, 13},
      {"longname", "abcdefghijklmnopq", "t", 1},  // 17 bytes
      {"longtitle", "a", std::string(33, 'T'), 1},
  };
  for (const Form& big : cases) {
    SCOPED_TRACE(big.name);
    useForms({builtIn(), big});
    rk::clearShownBoxes();
    // The caption check after Change shows that no column list opened. The OK then writes the
    // forms back, which must not shorten the one that was refused.
    EXPECT_EQ(edit({pick(kFormList, 1), press(kFormChange), in(formListCaption()), press(IDOK)}), 1);
    EXPECT_EQ(boxes(kMsgFormReadFailed), 1);
    EXPECT_EQ(formsOf(formsFile_), (std::vector<Form>{builtIn(), big})) << "the form stays as it was";
  }
}

// ---------------------------------------------------------------- reading and writing
TEST_F(PropertyEditor, AFileOfMoreFormsThanTheEditorHoldsIsRefused) {
  std::vector<Form> forms;
  // Forty is more than the 32 the editor takes but below the 64 records formsOf reads, so the
  // final check can still count them.
  for (int i = 0; i < 40; ++i) forms.push_back({"f" + std::to_string(i), "a", "b", 1});
  useForms(forms);
  const std::string before = readFile(formsFile_);
  EXPECT_EQ(edit({}), 0);
  EXPECT_EQ(boxes(kMsgFormReadFailed), 1);
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 0) << "no dialog";
  EXPECT_EQ(readFile(formsFile_), before);
  EXPECT_EQ(formsOf(formsFile_).size(), 40u) << "no form dropped";
}

TEST_F(PropertyEditor, AFileWithoutAReadableFormIsRefused) {
  // The form is listed and has a section, but with no columns it does not read as a form, and so
  // the file yields none.
  writeFile(formsFile_, "[FormNames]\r\nbroken=\r\n[broken]\r\nNumCols=0\r\n");
  EXPECT_EQ(edit({}), 0);
  EXPECT_EQ(boxes(kMsgFormReadFailed), 1);
}

TEST_F(PropertyEditor, AFailedWriteIsReportedAndAnswersZero) {
  // A folder in the forms file's place: it reads as the built-in form, and
  // writing it back fails.
  fs::create_directory(rk::nativePath(formsFile_));
  EXPECT_EQ(edit({press(IDOK)}), 0);
  EXPECT_EQ(boxes(kMsgStyleSaveFailed), 1);
  fs::remove(rk::nativePath(formsFile_));
}

// ---------------------------------------------------------------- Style
TEST_F(PropertyEditor, StyleOpenSwitchesToTheChosenFile) {
  useForms({builtIn()});
  const std::string other = engine("other.pft");
  writeFile(other, formsText({builtIn(), partsList()}));
  gSetUp.answer = kSetUpRead;
  gSetUp.chosen = other;
  // The list must show the second file's forms right after Style. The delete and the OK then act
  // on that file, which tells it apart from the first one, also left with just the built-in form.
  EXPECT_EQ(edit({press(kFormStyle), look([](HWND d) {
                    EXPECT_EQ(listLines(d, kFormList), (std::vector<std::string>{rkSjis("標準"), rkSjis("部品表")}));
                  }),
                  pick(kFormList, 1), press(kFormDelete), press(IDOK)}),
            1);
  ASSERT_EQ(gSetUp.calls.size(), 1u);
  const SetUpCall& call = gSetUp.calls[0];
  EXPECT_EQ(call.title, rkSjis("スタイル"));
  EXPECT_EQ(call.help, "");
  // The expected folder is taken from the native form of the path and turned back, so that it is
  // spelled the way the editor spells it.
  EXPECT_EQ(call.folder, rk::enginePath(fs::path(rk::nativePath(formsFile_)).parent_path().string()))
      << "the folder of the file in use";
  EXPECT_EQ(call.name, fs::path(rk::nativePath(formsFile_)).filename().string());
  EXPECT_EQ(call.extension, "pft");
  EXPECT_EQ(call.flags, kSetUpReadAndSave | kSetUpDefaultName);
  char inUse[kRkPathSize] = "";
  ASSERT_EQ(sysPropGetPropFormFile(inUse, sizeof inUse), 1);
  EXPECT_EQ(inUse, other) << "the chosen file is in use from now on";
  EXPECT_EQ(formsOf(other), std::vector<Form>{builtIn()}) << "OK wrote the chosen file";
  EXPECT_EQ(formsOf(formsFile_), std::vector<Form>{builtIn()}) << "the first file untouched";
}

TEST_F(PropertyEditor, WithoutAFileInUseStyleStartsInTheProgramFolder) {
  useForms({builtIn()});
  const std::string other = engine("other.pft");
  writeFile(other, formsText({builtIn(), partsList()}));
  gSetUp.answer = kSetUpRead;
  // The scripted path is changed by steps inside the run, because both Style commands belong to
  // one call of the editor. The first choice takes away the file in use, and the second call is
  // the one whose folder and name are checked.
  EXPECT_EQ(edit({look([](HWND) { gSetUp.chosen = ""; }), press(kFormStyle),  // no file in use from now on
                  look([&](HWND) { gSetUp.chosen = other; }), press(kFormStyle), press(IDOK)}),
            1);
  ASSERT_EQ(gSetUp.calls.size(), 2u);
  char program[kRkPathSize] = "";
  sysKrnlGetModulePathName(program, sizeof program);
  EXPECT_EQ(gSetUp.calls[1].folder, program);
  EXPECT_EQ(gSetUp.calls[1].name, "") << "no default name";
  // The default name flag is absent here because there is no name to offer.
  EXPECT_EQ(gSetUp.calls[1].flags, kSetUpReadAndSave);
  char inUse[kRkPathSize] = "";
  ASSERT_EQ(sysPropGetPropFormFile(inUse, sizeof inUse), 1);
  EXPECT_EQ(inUse, other);
  EXPECT_EQ(formsOf(other), (std::vector<Form>{builtIn(), partsList()}));
}

TEST_F(PropertyEditor, AStyleOpenThatReadsNoFormKeepsTheFormsAndTheirFile) {
  useForms({builtIn(), partsList()});
  const std::string tooMany = engine("many.pft");
  std::vector<Form> forty;
  for (int i = 0; i < 40; ++i) forty.push_back({"f" + std::to_string(i), "a", "b", 1});
  writeFile(tooMany, formsText(forty));
  const std::string unreadable = engine("unreadable.pft");
  writeFile(unreadable, "[FormNames]\r\nx=\r\n");
  for (const std::string& chosen : {tooMany, unreadable}) {
    SCOPED_TRACE(chosen);
    const std::string before = readFile(chosen);
    rk::clearShownBoxes();
    gSetUp.answer = kSetUpRead;
    gSetUp.chosen = chosen;
    // Opening the columns of the second form after the failed read shows that its contents were
    // kept as well as its name. Both OKs then write to the file that was in use before.
    EXPECT_EQ(edit({press(kFormStyle), look([](HWND d) {
                      EXPECT_EQ(listLines(d, kFormList), (std::vector<std::string>{rkSjis("標準"), rkSjis("部品表")}));
                    }),
                    pick(kFormList, 1), press(kFormChange), in(columnsCaption()), press(IDOK), press(IDOK)}),
              1);
    EXPECT_EQ(boxes(kMsgFormReadFailed), 1);
    EXPECT_EQ(readFile(chosen), before) << "the file that did not read is left alone";
    EXPECT_EQ(formsOf(formsFile_), (std::vector<Form>{builtIn(), partsList()})) << "written where they came from";
  }
}

TEST_F(PropertyEditor, StyleSaveWritesTheFormsUnderTheChosenName) {
  useForms({builtIn(), partsList()});
  const std::string saved = engine("saved.pft");
  // The target already exists with another form in it, so the check below also proves that a save
  // replaces the old content.
  writeFile(saved, formsText({{"old", "a", "b", 1}}));
  gSetUp.answer = kSetUpSave;
  gSetUp.chosen = saved;
  // The save happens at the Style command, not at the final button: Cancel answers 0, yet the
  // saved file holds the forms without the deleted one.
  EXPECT_EQ(edit({pick(kFormList, 1), press(kFormDelete), press(kFormStyle), in(formListCaption()),
                  press(IDCANCEL)}),
            0);
  EXPECT_EQ(formsOf(saved), std::vector<Form>{builtIn()}) << "the forms as edited so far";
  EXPECT_FALSE(fs::exists(dir_ / "saved.###")) << "the temporary file took the chosen file's place";
  EXPECT_EQ(boxes(kMsgStyleSaveFailed), 0);

  rk::clearShownBoxes();
  // The folder "missing" is not created, so the write cannot succeed.
  gSetUp.chosen = engine("missing/saved.pft");
  EXPECT_EQ(edit({press(kFormStyle), in(formListCaption()), press(IDCANCEL)}), 0);
  EXPECT_EQ(boxes(kMsgStyleSaveFailed), 1) << "a failed save is said and the dialog stays";
  char inUse[kRkPathSize] = "";
  ASSERT_EQ(sysPropGetPropFormFile(inUse, sizeof inUse), 1);
  EXPECT_EQ(inUse, saved) << "the forms stay with the file they were last saved to";
}

TEST_F(PropertyEditor, AStyleChoiceThatChoosesNothingEndsTheDefinition) {
  useForms({builtIn(), partsList()});
  const std::string before = readFile(formsFile_);
  for (int answer : {0, kSetUpStopped, kSetUpCancelled}) {
    SCOPED_TRACE(answer);
    gSetUp.answer = answer;
    // One form is deleted before Style, so an editor that wrote its state at this point would
    // change the file.
    EXPECT_EQ(edit({pick(kFormList, 1), press(kFormDelete), press(kFormStyle)}), 0);
    EXPECT_EQ(readFile(formsFile_), before) << "not accepted: nothing written";
  }
}

TEST_F(PropertyEditor, EditsOpenTheInputMethodWhileTheyHaveTheFocus) {
  useForms({builtIn()});
  // Kept outside the step because the recorded calls are compared after the dialog has closed;
  // only the handle's value is used then.
  HWND nameEdit = nullptr;
  edit({look([&](HWND d) {
          nameEdit = GetDlgItem(d, kFormName);
          // The focus goes to the list first, so that the name edit really gains it afterwards.
          // Clearing the recorders in between leaves two focus changes to record: into the edit
          // and out of it.
          SetFocus(GetDlgItem(d, kFormList));
          rk::wintest::clearRecorders();
          SetFocus(nameEdit);
          SetFocus(GetDlgItem(d, kFormList));
        }),
        press(IDCANCEL)});
  // An assertion rather than an expectation, because the lines below index both calls.
  ASSERT_EQ(rk::wintest::imeCalls().size(), 2u);
  EXPECT_EQ(rk::wintest::imeCalls()[0].window, nameEdit);
  EXPECT_NE(rk::wintest::imeCalls()[0].wParam, rk::wintest::imeCalls()[1].wParam) << "opened, then closed";
}

}  // namespace
