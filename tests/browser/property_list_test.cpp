// The property list: visible and hidden records, the count shown, entries
// added, changed and deleted under each mode, picking, and property data
// files loaded and saved through the common file dialog.
#include <cstring>
#include <string>
#include <vector>

#include "RkCommDlg.h"
#include "RkEnti32/property.h"
#include "RkMsgId.h"
#include "browser_fixture.h"

namespace {

using browsertest::BrowserTest;

// An id has a meaning only together with its window: 3010 and 3011 are the two headings in the
// list dialog but the two edit fields in the entry dialog. A step must therefore pass the window
// it was given, or it reads or sets another control of the same number.
constexpr int kList = 3001, kChange = 3002, kAdd = 3003, kDelete = 3005, kLoad = 3006, kSave = 3007, kCount = 3008;
constexpr int kNameHeading = 3010, kValueHeading = 3011, kValueOnly = 3012, kNameEdit = 3010, kValueEdit = 3011;

// The record is cleared first, so a short text leaves no stray bytes behind it, and snprintf cuts
// an overlong text to its field while still ending it with a zero.
PropDataRec rec(const char* name, const char* value) {
  PropDataRec r{};
  std::snprintf(r.name, sizeof r.name, "%s", name);
  std::snprintf(r.value, sizeof r.value, "%s", value);
  return r;
}

// Gives name=value, or the bare name when the value is empty. A free record becomes an empty
// string, so the expected lists carry one "" for each unused place up to the capacity, and a
// record with a value but no name reads "=v".
std::vector<std::string> namesOf(const std::vector<PropDataRec>& records) {
  std::vector<std::string> out;
  for (const PropDataRec& r : records) out.push_back(std::string(r.name) + (r.value[0] ? "=" + std::string(r.value) : ""));
  return out;
}

// Each test queues the user's steps first and then calls run, which edits the vector in place. A
// dialog opened by a press takes the next queued step while that press is still running, so a step
// of the list can go on after the press with the outcome of the inner dialog. The order of the
// queue is thus the order in which dialogs come to the front, not the order in which steps end.
class PropertyListTest : public BrowserTest {
 protected:
  // Runs the list over `records` (count of them, capacity the vector's size).
  int run(std::vector<PropDataRec>& records, uint16_t count, uint16_t mode) {
    // The capacity handed over is the vector's size, not the number of records in use, so a test
    // sets the room for additions through withRoom and passes the count of used records apart from
    // it.
    return tvsFilebProptGetList("Properties", "help", records.data(), count, static_cast<uint16_t>(records.size()), mode);
  }
  // The capacity must be at least the number of records given, since resize would drop the ones
  // beyond it. The places added are cleared records, which the comparisons expect to find still
  // empty behind the results.
  static std::vector<PropDataRec> withRoom(std::vector<PropDataRec> records, size_t capacity) {
    records.resize(capacity, PropDataRec{});
    return records;
  }
  // The user's steps that enter one entry through the add button.
  static std::vector<browsertest::Step> adding(const std::string& name, const std::string& value) {
    // The steps run after this function has returned, so the second one captures name and value by
    // copy. It ends with OK in the entry dialog; when the name is refused that dialog stays open
    // and the caller has to queue a further step to leave it.
    return {[](HWND list, int) {
              press(list, kAdd);
              return true;
            },
            [=](HWND entry, int) {
              setText(entry, kNameEdit, name);
              setText(entry, kValueEdit, value);
              press(entry, IDOK);
              return true;
            }};
  }
};

// Three of the five records are hidden, so the count shows 2 visible ones out of the 10 - 3 = 7
// places left for visible records. The result still counts hidden records, hence 5.
TEST_F(PropertyListTest, HiddenRecordsStayOutAndComeBackInTheOrderMet) {
  std::vector<PropDataRec> records =
      withRoom({rec("~a", "1"), rec("colour", "red"), rec("_~b", "2"), rec("size", "A3"), rec("~c", "3")}, 10);
  std::string count;
  std::vector<std::string> lines;
  user({[&](HWND list, int) {
    count = text(list, kCount);
    for (int i = 0; i < listCount(list, kList); ++i) {
      // The item data of a line points to its record. The last line is the empty one, and its
      // entry "" in the expected lines shows that it too has a record behind it, as a null pointer
      // would give "?". The lines are read inside the step because the list box is gone once OK
      // has closed the dialog.
      auto* r = reinterpret_cast<const PropDataRec*>(SendDlgItemMessageA(list, kList, LB_GETITEMDATA, i, 0));
      lines.push_back(r ? r->name : "?");
    }
    press(list, IDOK);
    return true;
  }});
  EXPECT_EQ(run(records, 5, 1), 5);
  EXPECT_EQ(count, "(2/7)");
  EXPECT_EQ(lines, (std::vector<std::string>{"colour", "size", ""}));
  // On OK the visible records come first and the hidden ones follow in their old relative order.
  // Running the list again over this result must change nothing, so repeated edits do not shuffle
  // the hidden records.
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"colour=red", "size=A3", "~a=1", "_~b=2", "~c=3", "", "", "",
                                                        "", ""}));
  // A second OK keeps the order.
  user({[&](HWND list, int) {
    press(list, IDOK);
    return true;
  }});
  EXPECT_EQ(run(records, 5, 1), 5);
  EXPECT_EQ(namesOf(records)[2] + namesOf(records)[3] + namesOf(records)[4], "~a=1_~b=2~c=3");
}

// The hidden record stands between the visible ones here. It takes one of the 10 places, which
// leaves "(2/9)", and the list box holds 3 lines: a, b and the empty line.
TEST_F(PropertyListTest, ThreeRecordsOneHiddenShowTwoOfNine) {
  std::vector<PropDataRec> records = withRoom({rec("a", "1"), rec("~hidden", "h"), rec("b", "2")}, 10);
  std::string count;
  int lines = 0;
  user({[&](HWND list, int) {
    count = text(list, kCount);
    lines = listCount(list, kList);
    press(list, IDOK);
    return true;
  }});
  EXPECT_EQ(run(records, 3, 1), 3);
  EXPECT_EQ(count, "(2/9)");
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"a=1", "b=2", "~hidden=h", "", "", "", "", "", "", ""}));
}

// Mode 1 demands a name, refuses a duplicate and refuses names that would hide the record. Mode 2
// accepts empty and repeated names, and mode 16 accepts hidden names. A prefix hides a record only
// when something follows it, so "~" and "_~" pass in mode 1 while "~x" and "_~x" do not.
TEST_F(PropertyListTest, NamesTypedUnderEachMode) {
  struct Case {
    uint16_t mode;
    std::string name;
    std::vector<uint16_t> messages;  // shown while the entry dialog stays open
    bool added;
  };
  const Case cases[] = {
      {1, "~x", {kMsgPropNameInvalid}, false},
      {16, "~x", {}, true},
      {1, "~", {}, true},   // one byte: no hidden name
      {1, "_~", {}, true},  // two bytes: no hidden name
      {1, "_~x", {kMsgPropNameInvalid}, false},
      {1, "", {kMsgPropNameMissing}, false},
      {2, "", {}, true},     // names are not required in the search's mode
      {1, "colour", {kMsgPropNameDuplicate}, false},
      {2, "colour", {}, true},
      {1, "Colour", {}, true},  // names compare byte-wise
  };
  for (const Case& c : cases) {
    // The shown boxes pile up across calls, so they are cleared for each case; otherwise the
    // comparison with this case's messages would also see those of earlier ones.
    rk::clearShownBoxes();
    std::vector<PropDataRec> records = withRoom({rec("colour", "red")}, 5);
    std::vector<browsertest::Step> steps = adding(c.name, "v");
    // A refused name leaves the entry dialog in front. Without this extra step the one meant for
    // the list would reach the entry dialog instead, and its OK would only repeat the refusal.
    if (!c.added) {
      steps.push_back([](HWND entry, int) {
        press(entry, IDCANCEL);  // the entry dialog stayed: give up
        return true;
      });
    }
    steps.push_back([](HWND list, int) {
      press(list, IDOK);
      return true;
    });
    user(steps);
    int r = run(records, 1, c.mode);
    EXPECT_EQ(r, c.added ? 2 : 1) << c.mode << " " << c.name;
    // The new record lands directly behind the existing one. For the empty name accepted in mode 2
    // the text is "=v", since namesOf adds the value even without a name.
    std::vector<std::string> expected = c.added ? std::vector<std::string>{"colour=red", c.name + "=v", "", "", ""}
                                                : std::vector<std::string>{"colour=red", "", "", "", ""};
    EXPECT_EQ(namesOf(records), expected) << c.mode << " " << c.name;
    EXPECT_EQ(boxes(), texts(c.messages))
        << c.mode << " " << c.name;
  }
}

// The name colour goes back unchanged with the new value, so the duplicate check has to leave out
// the record being changed. If it did not, OK would show a message and keep the entry dialog open.
TEST_F(PropertyListTest, AChangedEntryMayKeepItsOwnName) {
  std::vector<PropDataRec> records = withRoom({rec("colour", "red"), rec("size", "A3")}, 4);
  user({[](HWND list, int) {
          SendDlgItemMessageA(list, kList, LB_SETSEL, FALSE, -1);  // the empty line starts selected
          rk::wintest::listPick(GetDlgItem(list, kList), 0);
          press(list, kChange);
          return true;
        },
        [](HWND entry, int) {
          EXPECT_EQ(text(entry, kNameEdit), "colour");
          EXPECT_EQ(text(entry, kValueEdit), "red");
          setText(entry, kValueEdit, "blue");
          press(entry, IDOK);
          return true;
        },
        [](HWND list, int) {
          press(list, IDOK);
          return true;
        }});
  EXPECT_EQ(run(records, 2, 1), 2);
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"colour=blue", "size=A3", "", ""}));
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// One visible and one hidden record fill the capacity of 2, so the count reads "(1/1)". The
// refusal comes before any entry dialog opens, which is why no step is queued for one and the OK
// after it still goes to the list.
TEST_F(PropertyListTest, AddingToAFullListIsRefused) {
  std::vector<PropDataRec> records = withRoom({rec("a", "1"), rec("~h", "2")}, 2);
  int lines = 0;
  user({[&](HWND list, int) {
    lines = listCount(list, kList);  // a full list still shows its empty line
    EXPECT_EQ(text(list, kCount), "(1/1)");
    press(list, kAdd);
    press(list, IDOK);
    return true;
  }});
  EXPECT_EQ(run(records, 2, 1), 2);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(boxes(), texts({kMsgPropCountAtMax}));
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"a=1", "~h=2"}));
}

TEST_F(PropertyListTest, SelectedLinesAreDeleted) {
  std::vector<PropDataRec> records = withRoom({rec("a", "1"), rec("b", "2"), rec("c", "3"), rec("d", "4")}, 6);
  std::string count;
  user({[&](HWND list, int) {
    HWND box = GetDlgItem(list, kList);
    SendMessageA(box, LB_SETSEL, FALSE, -1);
    SendMessageA(box, LB_SETSEL, TRUE, 0);
    SendMessageA(box, LB_SETSEL, TRUE, 2);
    SendMessageA(box, LB_SETSEL, TRUE, 4);  // the empty last line is not deleted
    press(list, kDelete);
    count = text(list, kCount);
    EXPECT_EQ(listCount(list, kList), 3);
    press(list, IDOK);
    return true;
  }});
  EXPECT_EQ(run(records, 4, 1), 2);
  EXPECT_EQ(count, "(2/6)");
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"b=2", "d=4", "", "", "", ""}));
}

// Mode 2 forbids only saving, while 4, 8 and 12 disable all five buttons. The caption of OK
// changes with 8, so 12, which is 4 and 8 together, shows it as well.
TEST_F(PropertyListTest, ModesDisableWhatTheyForbid) {
  struct Case {
    uint16_t mode;
    bool add, save;
    const char* okText;
  };
  const Case cases[] = {{1, true, true, "了解"}, {2, true, false, "了解"}, {8, false, false, "終了"},
                        {4, false, false, "了解"}, {12, false, false, "終了"}};
  for (const Case& c : cases) {
    std::vector<PropDataRec> records = withRoom({rec("a", "1")}, 3);
    std::vector<bool> enabled;
    std::string ok;
    user({[&](HWND list, int) {
      // The order of the ids matters: the first four buttons are compared with the add flag and
      // the last one with the save flag.
      for (int id : {kAdd, kDelete, kChange, kLoad, kSave}) enabled.push_back(IsWindowEnabled(GetDlgItem(list, id)));
      ok = text(list, IDOK);
      press(list, kAdd);     // ignored where adding is forbidden
      press(list, kDelete);
      press(list, IDCANCEL);
      return true;
    }});
    // Cancel gives -1 in each mode and hands the records back as they were, whatever the presses
    // before it did in the list.
    EXPECT_EQ(run(records, 1, c.mode), -1) << c.mode;
    EXPECT_EQ(enabled, (std::vector<bool>{c.add, c.add, c.add, c.add, c.save})) << c.mode;
    EXPECT_EQ(ok, rkSjis(c.okText)) << c.mode;
    EXPECT_EQ(namesOf(records), (std::vector<std::string>{"a=1", "", ""})) << c.mode;
  }
}

// With mode 4 the result is the zero-based index of the line and no longer a record count, so
// picking the second line gives 1. The double click in mode 12 ends the dialog by itself, which is
// why its step presses no OK.
TEST_F(PropertyListTest, PickModeReturnsTheCaretLine) {
  std::vector<PropDataRec> records = withRoom({rec("a", "1"), rec("b", "2"), rec("c", "3")}, 5);
  user({[](HWND list, int) {
    rk::wintest::listPick(GetDlgItem(list, kList), 1);
    press(list, IDOK);
    return true;
  }});
  EXPECT_EQ(run(records, 3, 4), 1);
  user({[](HWND list, int) {
    rk::wintest::listPick(GetDlgItem(list, kList), 2, true);  // a double click picks too
    return true;
  }});
  EXPECT_EQ(run(records, 3, 12), 2);
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"a=1", "b=2", "c=3", "", ""}));
}

// With mode 16 no record is held back: ~a counts among the visible ones, the full capacity of 4 is
// shown, and the records keep the order they came in.
TEST_F(PropertyListTest, HiddenNamesShownWithTheirMode) {
  std::vector<PropDataRec> records = withRoom({rec("~a", "1"), rec("b", "2")}, 4);
  std::string count;
  user({[&](HWND list, int) {
    count = text(list, kCount);
    press(list, IDOK);
    return true;
  }});
  EXPECT_EQ(run(records, 2, 16), 2);
  EXPECT_EQ(count, "(2/4)");
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"~a=1", "b=2", "", ""}));
}

TEST_F(PropertyListTest, KeysOfTheListAndTheValueOnlyView) {
  std::vector<PropDataRec> records = withRoom({rec("a", "1")}, 4);
  std::string heading;
  bool valueHeadingShown = true;
  user({[&](HWND list, int) {
          HWND box = GetDlgItem(list, kList);
          // CheckDlgButton changes the mark without notifying the dialog, so the press that
          // follows is what makes the list switch its view.
          CheckDlgButton(list, kValueOnly, BST_CHECKED);
          press(list, kValueOnly);
          heading = text(list, kNameHeading);
          valueHeadingShown = IsWindowVisible(GetDlgItem(list, kValueHeading));
          SetFocus(box);
          SendMessageA(box, WM_CHAR, 'x', 0);  // typed characters are swallowed
          // Insert opens the entry dialog from within this SendMessageA, and the next step fills
          // it in.
          SendMessageA(box, WM_KEYDOWN, VK_INSERT, 0);
          return true;
        },
        [](HWND entry, int) {
          setText(entry, kNameEdit, "b");
          press(entry, IDOK);
          return true;
        },
        [](HWND list, int) {
          HWND box = GetDlgItem(list, kList);
          SendMessageA(box, LB_SETSEL, FALSE, -1);
          SendMessageA(box, LB_SETSEL, TRUE, 0);
          SendMessageA(box, WM_KEYDOWN, VK_DELETE, 0);
          press(list, IDOK);
          return true;
        }});
  // One record was added and one deleted, so the count of 1 alone would prove nothing; the name
  // "b" in the first place shows that both keys worked. Its value field was never filled, so
  // namesOf gives the bare name.
  EXPECT_EQ(run(records, 1, 1), 1);
  EXPECT_EQ(heading, rkSjis("値"));
  EXPECT_FALSE(valueHeadingShown);
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"b", "", "", ""}));
}

// Cancel returns -1 and drops the entry already accepted in the list. A capacity of 0 is refused
// with -2 and a message, although the pointer is valid, and no step is needed because the call
// returns without waiting for input.
TEST_F(PropertyListTest, CancelAndImpossibleLists) {
  std::vector<PropDataRec> records = withRoom({rec("a", "1")}, 3);
  user(adding("b", "2"));  // then the loop cancels
  EXPECT_EQ(run(records, 1, 1), -1);
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"a=1", "", ""}));
  PropDataRec one{};
  EXPECT_EQ(tvsFilebProptGetList("P", "", &one, 0, 0, 1), -2);
  EXPECT_EQ(boxes(), texts({kMsgPropCapacityZero}));
}

TEST_F(PropertyListTest, DataFilesAreSavedAndLoadedThroughTheFileDialog) {
  std::string path = inFolder("props.pdf");
  SetCurrentDirectoryA(folder().c_str());  // where the file dialog opens first
  std::vector<PropDataRec> records = withRoom({rec("colour", "red"), rec("~h", "x"), rec("size", "A3")}, 6);
  user({[](HWND list, int) {
          press(list, kSave);
          press(list, IDOK);
          return true;
        },
        [&](HWND files, int) {
          setText(files, edt1, "props");  // the filter's extension is added
          press(files, IDOK);
          return true;
        }});
  EXPECT_EQ(run(records, 3, 1), 3);
  PropDataRec saved[4] = {};
  // The array has room for 4 records and the call returns how many were read, so 2 proves that ~h
  // is not in the file. The records in memory still number 3.
  ASSERT_EQ(sysProptLoadDataFile(path.c_str(), saved, 4), 2);  // hidden records are not saved
  EXPECT_EQ(namesOf({saved[0], saved[1]}), (std::vector<std::string>{"colour=red", "size=A3"}));

  std::vector<PropDataRec> other = withRoom({rec("old", "1"), rec("~keep", "k")}, 6);
  std::string count;
  user({[&](HWND list, int) {
          press(list, kLoad);
          // The file dialog has already run inside the press above, so this is the count after
          // loading. Loading replaced the visible record old and kept ~keep, which leaves 6 - 1 =
          // 5 places, and the result is 2 + 1 = 3.
          count = text(list, kCount);
          press(list, IDOK);
          return true;
        },
        [&](HWND files, int) {
          setText(files, edt1, "props.pdf");  // the folder of the last file of the extension
          press(files, IDOK);
          return true;
        }});
  EXPECT_EQ(run(other, 2, 1), 3);
  EXPECT_EQ(count, "(2/5)");
  EXPECT_EQ(namesOf(other), (std::vector<std::string>{"colour=red", "size=A3", "~keep=k", "", "", ""}));
  EXPECT_TRUE(rk::shownBoxes().empty());
}

// The name line of the file has 29 bytes, more than the list accepts, so the load changes nothing:
// the record a stays, and OK then returns 1 as if the load had not been tried.
TEST_F(PropertyListTest, ADeclinedLoadLeavesTheList) {
  std::string path = file("bad.pdf", "a name far over sixteen bytes\r\nvalue\r\n");
  std::vector<PropDataRec> records = withRoom({rec("a", "1")}, 3);
  user({[&](HWND list, int) {
          press(list, kLoad);
          press(list, IDOK);
          return true;
        },
        [&](HWND files, int) {
          setText(files, edt1, path);
          press(files, IDOK);
          return true;
        }});
  EXPECT_EQ(run(records, 1, 1), 1);
  EXPECT_EQ(namesOf(records), (std::vector<std::string>{"a=1", "", ""}));
}

}  // namespace
