// The standard controls: combo boxes keep items and selection and tell
// their parent about the user's picks and typing with CBN_ codes; edits
// keep a selection and limit that never split a double-byte character;
// buttons click, check and group; statics let clicks through.
#include <cstring>

#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Gives each test a visible parent window that records the WM_COMMAND notifications of the
// controls made in it. Tests compare these codes in order, and clear commands between steps to
// look at one step alone.
class ControlsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder();
    parent = makeTop("p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400);
    // The low word of wParam is the control's id, the high word its code, and lParam its window.
    // CBN_SELCHANGE, which is 1, from control 8 arrives as 0x00010008.
    handlers()[WM_COMMAND] = [this](HWND, UINT, WPARAM w, LPARAM l, LRESULT*) {
      commands.push_back({LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l)});
      return true;
    };
    // Messages left from creating and showing the parent are handled here, before the test's own
    // steps begin.
    rk::wintest::pumpUntilIdle();
  }
  // For a child window the menu argument carries the control id, widened through intptr_t to the
  // size of a pointer. Controls share the position 10,10 and so overlap: a test that uses the
  // mouse must click a control before it makes others there, or destroy the earlier one first.
  HWND control(const char* cls, const char* text, DWORD style, int id, int w = 120, int h = 100) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  std::vector<UINT> codesOf(int id) {
    std::vector<UINT> out;
    for (const Command& c : commands) {
      if (c.id == id) out.push_back(c.code);
    }
    return out;
  }
  struct Command {
    int id;
    UINT code;
    HWND from;
  };
  HWND parent = nullptr;
  std::vector<Command> commands;
};

TEST_F(ControlsTest, ComboItemsSortFindAndSelect) {
  HWND box = control("ComboBox", "", CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS, 7);
  // The box sorts without regard to case, so the items become Apple 0, banana 1 and pear 2,
  // whatever order they were added in. CB_GETLBTEXT returns the length without the terminator, 5
  // for "Apple".
  for (const char* item : {"pear", "Apple", "banana"}) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 3);
  char text[16];
  EXPECT_EQ(SendMessageA(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "Apple");
  // A start of -1 searches from the first item. CB_FINDSTRING matches a beginning in any case, so
  // "BAN" finds banana, while the exact search needs the whole item and "ban" fails.
  EXPECT_EQ(SendMessageA(box, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BAN")), 1);
  EXPECT_EQ(SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ban")), CB_ERR);
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(box, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(rk::wintest::windowText(box), "pear");
  // An index past the end returns CB_ERR and also clears the selection, which is why item 2 is
  // selected again before the deletion below.
  EXPECT_EQ(SendMessageA(box, CB_SETCURSEL, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(box, CB_SETITEMDATA, 1, 77), TRUE);
  EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, 9, 0), CB_ERR);
  SendMessageA(box, CB_SETCURSEL, 2, 0);
  // The result is the number of items left. With Apple gone, pear moves from index 2 to 1 and the
  // selection follows it.
  EXPECT_EQ(SendMessageA(box, CB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1) << "the selection moves with its item";
  EXPECT_EQ(SendMessageA(box, CB_DELETESTRING, 5, 0), CB_ERR);
  EXPECT_TRUE(commands.empty()) << "programmatic changes notify nobody";
}

TEST_F(ControlsTest, ComboPicksAndKeysSendTheirNotificationsInOrder) {
  HWND box = control("ComboBox", "", CBS_DROPDOWNLIST, 8);
  for (const char* item : {"1/1", "1/2", "1/5"}) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(box, CB_SETCURSEL, 0, 0);
  ASSERT_TRUE(rk::wintest::comboPick(box, 2));
  EXPECT_EQ(codesOf(8), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 2);
  EXPECT_FALSE(SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0));
  commands.clear();
  SetFocus(box);
  EXPECT_EQ(codesOf(8), (std::vector<UINT>{CBN_SETFOCUS}));
  commands.clear();
  // The box starts at item 2. Up moves the closed box to item 1, F4 drops the list, and Down moves
  // back to item 2, each move sending CBN_SELCHANGE. Escape then reports a cancel before the
  // close, and the selection stays at 2.
  rk::wintest::keyPress(VK_UP);
  rk::wintest::keyPress(VK_F4);
  rk::wintest::keyPress(VK_DOWN);
  rk::wintest::keyPress(VK_ESCAPE);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(codesOf(8), (std::vector<UINT>{CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 2);
  EXPECT_FALSE(rk::wintest::comboPick(box, 3));
}

TEST_F(ControlsTest, ADropDownBoxHasAnEditAndReportsTyping) {
  // The height of 150 given here covers the field and the dropped list together: the field takes
  // 16 + 6 = 22 and leaves 128 for the list.
  HWND box = control("ComboBox", "", CBS_DROPDOWN | CBS_AUTOHSCROLL, 9, 120, 150);
  HWND edit = GetDlgItem(box, 1001);
  ASSERT_NE(edit, nullptr);
  RECT r;
  GetWindowRect(box, &r);
  EXPECT_EQ(r.bottom - r.top, 16 + 6) << "the box keeps its field's height";
  RECT list;
  SendMessageA(box, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
  EXPECT_EQ(list.bottom - list.top, 150 - 22);
  SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("10"));
  SendMessageA(box, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(rk::wintest::windowText(edit), "10");
  EXPECT_TRUE(commands.empty());
  SetFocus(box);
  EXPECT_EQ(GetFocus(), edit);
  // The low word is the start and the high word the end of the selection, so 2,2 puts the caret
  // behind "10" with nothing selected. The typed 5 then gives "105" instead of replacing text.
  SendMessageA(box, CB_SETEDITSEL, 0, MAKELPARAM(2, 2));
  rk::wintest::typeText("5");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(codesOf(9), (std::vector<UINT>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(rk::wintest::windowText(box), "105");
  // "105" already fills the limit of 3, so the typed 9 is dropped.
  SendMessageA(box, CB_LIMITTEXT, 3, 0);
  rk::wintest::typeText("9");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(rk::wintest::windowText(box), "105");
}

TEST_F(ControlsTest, AnOwnerDrawnBoxMeasuresAndKeepsItemData) {
  UINT measured = 0;
  // The handler has to be in place before the box is made, because the box asks for its heights
  // while it is being created.
  handlers()[WM_MEASUREITEM] = [&measured](HWND, UINT, WPARAM, LPARAM l, LRESULT* r) {
    MEASUREITEMSTRUCT* m = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
    m->itemHeight = 20;
    ++measured;
    *r = TRUE;
    return true;
  };
  HWND box = control("ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10);
  EXPECT_EQ(measured, 2u) << "the field and the items";
  EXPECT_EQ(SendMessageA(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
  // Without CBS_HASSTRINGS the lParam is no text pointer but the item's data itself. The searches
  // below therefore compare numbers: 9 is found at index 1 and 3 at index 0.
  EXPECT_EQ(SendMessageA(box, CB_ADDSTRING, 0, 3), 0);
  EXPECT_EQ(SendMessageA(box, CB_ADDSTRING, 0, 9), 1);
  EXPECT_EQ(SendMessageA(box, CB_GETITEMDATA, 1, 0), 9);
  EXPECT_EQ(SendMessageA(box, CB_FINDSTRING, static_cast<WPARAM>(-1), 9), 1);
  EXPECT_EQ(SendMessageA(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), 3), 0);
}

TEST_F(ControlsTest, EditSelectionAndLimitNeverSplitADoubleByteCharacter) {
  HWND edit = control("Edit", "", ES_AUTOHSCROLL, 11);
  std::string text = std::string("a") + rkSjis("図") + "b";  // a, 2 bytes, b
  SetWindowTextA(edit, text.c_str());
  // Setting the whole text notifies the parent but does not mark the edit as modified; the
  // replacement further down does.
  EXPECT_EQ(codesOf(11), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  // The bytes are a at 0, the lead at 1, the trail at 2 and b at 3. A start of 2 would cut the
  // character, so it moves back to 1, and replacing 1 to 4 leaves "a" followed by "xyz".
  SendMessageA(edit, EM_SETSEL, 2, 4);
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u) << "a trail position snaps to its lead";
  EXPECT_EQ(end, 4u);
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("xyz"));
  EXPECT_EQ(rk::wintest::windowText(edit), "axyz");
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  SendMessageA(edit, EM_SETSEL, 4, 4);
  commands.clear();
  // "axyz" has 4 bytes and the limit is 5, so one byte is free and the character needs two. The
  // text stays as it is, and EN_MAXTEXT comes without EN_UPDATE or EN_CHANGE.
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(rkSjis("面")));
  EXPECT_EQ(rk::wintest::windowText(edit), "axyz") << "a double-byte character does not fit one byte";
  EXPECT_EQ(codesOf(11), (std::vector<UINT>{EN_MAXTEXT}));
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 5);
  EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
  // The refused insertion left the undo state alone, so this takes back the earlier replacement
  // with "xyz".
  SendMessageA(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(rk::wintest::windowText(edit), text);
}

TEST_F(ControlsTest, TypingIntoAnEditInsertsBacksUpAndMoves) {
  HWND edit = control("Edit", "", ES_AUTOHSCROLL, 12);
  SetFocus(edit);
  rk::wintest::typeText(std::string("ab") + rkSjis("漢") + "c");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(rk::wintest::windowText(edit), std::string("ab") + rkSjis("漢") + "c");
  // From the end, the first Left passes c and the second passes the whole double-byte character.
  // The backspace then removes b, and the later Delete removes the character after the caret with
  // both its bytes, leaving "ac".
  rk::wintest::keyPress(VK_LEFT);
  rk::wintest::keyPress(VK_LEFT);
  rk::wintest::typeText("\b");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(rk::wintest::windowText(edit), std::string("a") + rkSjis("漢") + "c");
  rk::wintest::keyPress(VK_DELETE);
  rk::wintest::keyPress(VK_END);
  // After End the caret is at 2, and Left with Shift held extends the selection back over c, which
  // gives 1 to 2.
  rk::wintest::keyDown(VK_SHIFT);
  rk::wintest::keyPress(VK_LEFT);
  rk::wintest::keyUp(VK_SHIFT);
  rk::wintest::pumpUntilIdle();
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(rk::wintest::windowText(edit), "ac");
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 2u);
  HWND number = control("Edit", "", ES_NUMBER, 13);
  SetFocus(number);
  rk::wintest::typeText("1a2");
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(rk::wintest::windowText(number), "12");
}

TEST_F(ControlsTest, ButtonsClickCheckAndGroup) {
  HWND push = control("Button", "OK", BS_PUSHBUTTON, 1, 60, 20);
  rk::wintest::clickCentre(push);
  rk::wintest::pumpUntilIdle();
  ASSERT_EQ(codesOf(1), (std::vector<UINT>{BN_CLICKED}));
  EXPECT_EQ(GetCapture(), nullptr);
  // A press released outside is no click.
  commands.clear();
  // The points are in the button's client area, 60 by 20, and are turned into the screen
  // coordinates that the mouse calls take. The pointer has to leave between press and release for
  // the click to be dropped.
  POINT inside{5, 5}, outside{200, 200};
  ClientToScreen(push, &inside);
  ClientToScreen(push, &outside);
  rk::wintest::mouseButton(0, true, inside.x, inside.y);
  rk::wintest::mouseMove(outside.x, outside.y);
  rk::wintest::mouseButton(0, false, outside.x, outside.y);
  rk::wintest::pumpUntilIdle();
  EXPECT_TRUE(codesOf(1).empty());
  HWND check = control("Button", "c", BS_AUTOCHECKBOX, 2, 60, 20);
  SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageA(check, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // WS_GROUP starts a group that runs up to the next control with that style, so r1 to r3 belong
  // together and "other" begins a new one. Clicking r3 therefore clears r1.
  HWND r1 = control("Button", "r1", BS_AUTORADIOBUTTON | WS_GROUP, 3, 60, 20);
  HWND r2 = control("Button", "r2", BS_AUTORADIOBUTTON, 4, 60, 20);
  HWND r3 = control("Button", "r3", BS_AUTORADIOBUTTON, 5, 60, 20);
  control("Button", "other", BS_AUTORADIOBUTTON | WS_GROUP, 6, 60, 20);
  SendMessageA(r1, BM_CLICK, 0, 0);
  SendMessageA(r3, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(r2, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(r3, BM_GETCHECK, 0, 0), BST_CHECKED);
  // Checks button 4 and clears the rest of the range 3 to 5, so r3 loses its mark.
  CheckRadioButton(parent, 3, 5, 4);
  EXPECT_EQ(IsDlgButtonChecked(parent, 4), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(parent, 5), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(ControlsTest, StaticsAreTransparentToTheMouseUnlessTheyNotify) {
  HWND label = control("Static", "text", SS_LEFT, 20, 80, 20);
  rk::wintest::clickCentre(label);
  // The click is still queued here. Clearing the log before the pump leaves just what its delivery
  // causes, and the parent gets the press because the label lets it through.
  log().clear();
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(logOf({"LBUTTONDOWN"}), (std::vector<std::string>{"p:LBUTTONDOWN"}));
  // The next static takes the same place, so the first one must go before the click.
  DestroyWindow(label);
  HWND notifying = control("Static", "text", SS_NOTIFY, 21, 80, 20);
  // Moving the clock on keeps the second click at the same spot from counting as a double click,
  // which would notify with another code than STN_CLICKED.
  rk::wintest::advanceClock(2000);
  rk::wintest::clickCentre(notifying);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(codesOf(21), (std::vector<UINT>{STN_CLICKED}));
}

}  // namespace
