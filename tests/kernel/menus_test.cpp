// The menus of the definition files: the grammar as the built menu bar
// shows it, the enable and check refresh, the file history, the
// accelerator file with its shortcut texts, the kernel keys and the drag
// menus, all through the frame's first showing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "RkSys32/sub_commands.h"
#include "RkWinTest.h"
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;

// The group "(" 0x1E letter 0x1F katakana ")" after a text.
std::string group(const std::string& text, char letter, char katakana) {
  // For "MENU File F x" the expected title is File, an opening bracket, 0x1E, F, 0x1F, x and a
  // closing bracket.
  return text + "(\x1E" + letter + "\x1F" + katakana + ")";
}

class MenusTest : public CommandTest {
 protected:
  // A kernel command whose menu text is its name.
  static CommandRecord* add(const std::string& name, uint32_t type = 0, uint32_t flags = 0,
                            std::function<uint32_t(uint32_t, WPARAM, LPARAM)> answer = nullptr) {
    // One string id serves as both name and menu text, so a menu file can name the command by the
    // very text its item shows.
    UINT text = commandtest::kernelString(name);
    CommandTableEntry e{text, 0, text, 0, 0, 0, 0, 0, type, flags, commandtest::scriptedProc};
    CommandRecord* c = tvsCmdRegisterCommand(nullptr, &e);
    // Scripts are keyed by the record, so a test can replace a command's answer later without
    // registering it again.
    if (c) commandtest::scripts()[c] = commandtest::Script{name, std::move(answer)};
    return c;
  }
  static void file(const char* name, const std::string& text) {
    // Replaces any file of that name. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before show() reads it. Binary mode keeps each \n as one
    // byte.
    std::ofstream(confFolder() / name, std::ios::binary) << text;
  }
  // Removing a file that is not there is no error.
  static void removeFile(const char* name) { std::filesystem::remove(confFolder() / name); }
  // The first showing is what reads the menu and accelerator files, so commands must be registered
  // and files written before this call.
  bool show() { return sysKrnlShowTopWindow(SW_SHOWNORMAL) == 1; }
  // One line for each item: two spaces of indent for each level, the text, # and the id, then
  // marks such as checked, grayed or break. A separator is a lone hyphen.
  std::string menuBar() { return rk::wintest::menuSnapshot(GetMenu(frame)); }
  HMENU popupTitled(const std::string& title) {
    HMENU bar = GetMenu(frame);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
      char text[128] = "";
      GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      if (title == text) return GetSubMenu(bar, i);
    }
    return nullptr;
  }
};

TEST_F(MenusTest, TheMainMenuFileGivesTheMenuBar) {
  // Registered on purpose: its absence from the bar below is then not that of an unknown command.
  add("_DirectMacro");
  add("Alpha");
  add("Beta Cmd");
  add("Gamma");
  add("Delta");
  // What the bar must make of this: unknown and nameless items vanish, two separators in a row
  // become one, and one at the end is dropped. MENUBREAK marks the item after it. A popup left
  // without items, like Empty, disappears. Short has no explanation, so it makes no popup and its
  // Delta lands on the bar itself, which is why Delta appears there twice.
  file("tvornwin.mnu",
       "MENU File F x \"the files\"\n"
       "BEGIN\n"
       "  MENUITEM Alpha\n"
       "  MENUITEM Unknown\n"
       "  MENUITEM\n"
       "  SEPARATOR\n"
       "  SEPARATOR\n"
       "  MENUITEM \"Beta Cmd\" B y\n"
       "  MENUBREAK\n"
       "  MENUITEM gamma ; any case, a comment after it\n"
       "  MENUITEM _DirectMacro\n"
       "  SEPARATOR\n"
       "END\n"
       "MENU Empty E x \"nothing registered\"\n"
       "{\n"
       "  MENUITEM Unknown\n"
       "  SEPARATOR\n"
       "}\n"
       "MENU Short S x\n"
       "BEGIN\n"
       "  MENUITEM Delta\n"
       "END\n"
       "MENU Outer O x \"outer\"\n"
       "BEGIN\n"
       "  MENU Inner I x \"inner\"\n"
       "  BEGIN\n"
       "    MENUITEM Alpha A z\n"
       "  END\n"
       "END\n"
       "MENUITEM Delta\n");
  ASSERT_TRUE(show());
  // Ids are looked up by name after the showing, so the expected text does not depend on the order
  // of registration.
  const std::string alpha = std::to_string(tvsCmdGetCommandHandle("Alpha")->id);
  const std::string beta = std::to_string(tvsCmdGetCommandHandle("Beta Cmd")->id);
  const std::string gamma = std::to_string(tvsCmdGetCommandHandle("Gamma")->id);
  const std::string delta = std::to_string(tvsCmdGetCommandHandle("Delta")->id);
  EXPECT_EQ(menuBar(), group("File", 'F', 'x') + "\n"
                       "  Alpha #" + alpha + "\n"
                       "  -\n"
                       "  " + group("Beta Cmd", 'B', 'y') + " #" + beta + "\n"
                       "  Gamma #" + gamma + " break\n"
                       "Delta #" + delta + "\n" +
                       group("Outer", 'O', 'x') + "\n"
                       "  " + group("Inner", 'I', 'x') + "\n"
                       "    " + group("Alpha", 'A', 'z') + " #" + alpha + "\n"
                       "Delta #" + delta + "\n");
  HMENU file = GetSubMenu(GetMenu(frame), 0);
  char explain[64] = "";
  // The explanation of a popup comes back without the quotes it has in the file.
  EXPECT_GT(sysKrnlGetPopupExplain(file, explain, sizeof explain), 0);
  EXPECT_STREQ(explain, "the files");
}

TEST_F(MenusTest, AMissingMainMenuFileStopsTheFirstShowing) {
  removeFile("tvornwin.mnu");
  // The showing fails and takes the frame window with it, while a missing accelerator file, tested
  // further down, leaves the frame standing.
  EXPECT_FALSE(show());
  EXPECT_FALSE(IsWindow(frame));
}

TEST_F(MenusTest, TheShippedFilesGiveAMenuBarWithTheWindowPopup) {
  // Only a few of the commands are registered; items that name others drop out, as the grammar
  // test shows.
  for (const char* name : {"PictFileNew", "PictFileOpen", "Undo", "ViewRedraw", "WindowOpen", "WindowClose"}) add(name);
  ASSERT_TRUE(show());
  HMENU bar = GetMenu(frame);
  ASSERT_GE(GetMenuItemCount(bar), 4) << menuBar();
  HMENU window = sysKrnlFindMenuPopup(bar, 113);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window, GetSubMenu(bar, 0)) << "the window popup is found by its title";
  EXPECT_NE(rk::wintest::menuSnapshot(window).find("#" + std::to_string(tvsCmdGetCommandHandle("WindowClose")->id)),
            std::string::npos);
  // A shortcut is part of the item's text, set off by a tab, which Windows draws as a column of
  // its own.
  EXPECT_NE(menuBar().find(std::string("\t") + "Ctrl+N"), std::string::npos) << "shortcut of the accelerator file";
}

TEST_F(MenusTest, TheRefreshEnablesChecksAndRewritesItems) {
  // Own answers message 23 by writing its text into the buffer behind the LPARAM, and message 37
  // with 1, which must appear as a check mark.
  CommandRecord* own = add("Own", 0, kCmdFlagOwnTexts | kCmdFlagCheckMark, [](uint32_t message, WPARAM, LPARAM l) {
    if (message == 23) {
      std::strcpy(reinterpret_cast<char*>(l), "Renamed");
      return 1u;
    }
    return message == 37 ? 1u : commandtest::kDefault;
  });
  CommandRecord* plain = add("Plain", 0, kCmdFlagCheckMark, [](uint32_t message, WPARAM, LPARAM) {
    return message == 37 ? 0u : commandtest::kDefault;
  });
  // No drawing window is open in this test, so this command cannot start and its item must turn
  // gray.
  CommandRecord* needsWindow = add("NeedsWindow", 0, kCmdFlagNeedsWindow);
  file("tvornwin.mnu",
       "MENU Top T x \"t\"\nBEGIN\n MENUITEM Own\n MENUITEM Plain\n MENUITEM NeedsWindow\n"
       " MENU Sub S x \"s\"\n BEGIN\n  MENUITEM NeedsWindow\n END\nEND\n");
  ASSERT_TRUE(show());
  HMENU top = GetSubMenu(GetMenu(frame), 0);
  // Checked by hand first, so the refresh has to take the mark away and not merely leave it unset.
  CheckMenuItem(top, plain->id, MF_BYCOMMAND | MF_CHECKED);
  sysKrnlUpdateMenuState(top);
  // Sub turns gray because its only command cannot start, yet the item inside it carries no mark:
  // a refresh changes the items of the menu it is given and only looks into submenus to decide
  // their state.
  EXPECT_EQ(rk::wintest::menuSnapshot(top), "Renamed #" + std::to_string(own->id) + " checked\n"
                                            "Plain #" + std::to_string(plain->id) + "\n"
                                            "NeedsWindow #" + std::to_string(needsWindow->id) + " grayed\n" +
                                            group("Sub", 'S', 'x') + " grayed\n"
                                            "  NeedsWindow #" + std::to_string(needsWindow->id) + "\n");
  EXPECT_EQ(sysKrnlIsMenuEnabled(GetSubMenu(top, 3)), 0);
  char text[64] = "";
  EXPECT_GT(sysKrnlGetCommandMenuText(own->id, text, sizeof text), 0);
  EXPECT_STREQ(text, "Renamed");
}

TEST_F(MenusTest, TheHistoryKeepsFiveNewestPathsInTheFileMenu) {
  add("Alpha");
  file("tvornwin.mnu", "MENU File F x \"f\"\nBEGIN\n MENUITEM Alpha\nEND\n");
  // Written before the showing, so this path is already in the history when the first push comes.
  setting("FileHistory", "File1", "C:/old/one.piw");
  ASSERT_TRUE(show());
  sysKrnlPushHistoryFileName("C:/a&b/two.piw");
  sysKrnlPushHistoryFileName("C:/OLD/ONE.PIW");  // the same path in other case moves up
  char entry[MAX_PATH];
  // Indexes start at 0 for the newest path, so 1 is the older of the two. The result is the
  // length, 14 characters here, and 0 for an empty place or an index past the fifth.
  EXPECT_EQ(sysKrnlGetHistoryFileName(1, entry, sizeof entry), 14);
  EXPECT_STREQ(entry, "C:/a&b/two.piw");
  EXPECT_EQ(sysKrnlGetHistoryFileName(2, entry, sizeof entry), 0);
  EXPECT_EQ(sysKrnlGetHistoryFileName(5, entry, sizeof entry), 0);
  // The history follows the file's items after a separator. An & in a path is doubled, since
  // Windows would otherwise take it as the mark of an access key; the single & before the number
  // is such a mark.
  EXPECT_EQ(rk::wintest::menuSnapshot(GetSubMenu(GetMenu(frame), 0)),
            "Alpha #" + std::to_string(tvsCmdGetCommandHandle("Alpha")->id) + "\n-\n"
            "&1 C:/OLD/ONE.PIW #58880\n"
            "&2 C:/a&&b/two.piw #58881\n");
  // Before the loop the order is ONE.PIW, two.piw. Four pushes make it 6, 5, 4, 3, ONE.PIW, and
  // two.piw falls off the end. ONE.PIW outlives it only because the second push moved it up.
  for (int i = 3; i <= 6; ++i) sysKrnlPushHistoryFileName(("C:/d/" + std::to_string(i) + ".piw").c_str());
  EXPECT_EQ(sysKrnlGetHistoryFileName(4, entry, sizeof entry), 14);
  EXPECT_STREQ(entry, "C:/OLD/ONE.PIW") << "the sixth path dropped the oldest";
  // The settings are checked once the frame is destroyed. File1 holds index 0, the newest path,
  // and File5 holds index 4.
  DestroyWindow(frame);
  EXPECT_EQ(settingOf("FileHistory", "File1"), "C:/d/6.piw");
  EXPECT_EQ(settingOf("FileHistory", "File5"), "C:/OLD/ONE.PIW");
}

TEST_F(MenusTest, TheAcceleratorFileTakesOnlyAllowedKeys) {
  struct Case {
    const char* why;
    const char* line;
    const char* shortcut;  // "": no entry
  };
  // Key and modifier names match in any case, and the shown text has its own spelling and order:
  // "Delete Ctrl Shift" becomes Shift+Ctrl+Delete. A letter, or F1, needs a modifier, while F11
  // and F12 stand alone. Alt is passed over, so its line counts as plain F11.
  const Case cases[] = {
      {"F1 alone is skipped", "Cmd F1", ""},
      {"Shift+F1 is taken", "Cmd f1 shift", "\tShift+F1"},
      {"A alone is skipped", "Cmd A", ""},
      {"Ctrl+A is taken", "cmd a CTRL", "\tCtrl+A"},
      {"the modifiers in any order", "Cmd Delete Ctrl Shift", "\tShift+Ctrl+Delete"},
      {"other words are ignored", "Cmd F11 Alt", "\tF11"},
      {"an unknown key", "Cmd Foo Ctrl", ""},
      {"a digit is never assignable", "Cmd 5 Ctrl", ""},
      {"a short line", "Cmd", ""},
      {"the first line of a command is shown", "Cmd F12\nCmd F11", "\tF12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The files are read at the first showing, so each case needs a new frame, and its command has
    // to be registered again.
    stop();
    frame = start();
    CommandRecord* cmd = add("Cmd");
    file("tvornwin.mnu", "MENU Top T x \"t\"\nBEGIN\n MENUITEM Cmd\nEND\n");
    file("tvornwin.acl", std::string(c.line) + "\n");
    ASSERT_TRUE(show());
    EXPECT_EQ(rk::wintest::menuSnapshot(GetSubMenu(GetMenu(frame), 0)),
              std::string("Cmd") + c.shortcut + " #" + std::to_string(cmd->id) + "\n");
    // Checks the table as well as the text: there must be an entry exactly when a shortcut is
    // shown.
    EXPECT_EQ(sysKrnlFindAccelEntry(cmd) != nullptr, c.shortcut[0] != 0);
  }
}

TEST_F(MenusTest, ADirectMacroLineEndsTheAcceleratorFile) {
  add("_DirectMacro");
  CommandRecord* before = add("Before");
  CommandRecord* after = add("After");
  // _DirectMacro is a registered command here, but its line still stops the reading, so the valid
  // line for After is never reached.
  file("tvornwin.acl", "Before F2 Ctrl\n_DirectMacro F3 Ctrl\nAfter F4 Ctrl\n");
  ASSERT_TRUE(show());
  EXPECT_NE(sysKrnlFindAccelEntry(before), nullptr);
  EXPECT_EQ(sysKrnlFindAccelEntry(after), nullptr);
}

// A missing accelerator file is an empty table: the frame is kept.
TEST_F(MenusTest, AMissingAcceleratorFileKeepsTheFrame) {
  removeFile("tvornwin.acl");
  EXPECT_TRUE(show());
  EXPECT_TRUE(IsWindow(frame));
}

TEST_F(MenusTest, TheKernelTableTakesItsKeysBeforeTheFile) {
  std::vector<std::string> keys;
  CommandRecord* zero = add("Zero", 0, 0, [](uint32_t, WPARAM, LPARAM) { return 1u; });
  CommandRecord* nine = add("Nine", 0, 0, [](uint32_t, WPARAM, LPARAM) { return 1u; });
  // The line for Zero asks for a key that the kernel's own table already holds; the one for Nine
  // is free.
  file("tvornwin.acl", "Zero 0 Ctrl\nNine F11\n");
  ASSERT_TRUE(show());
  SetActiveWindow(frame);
  // A key message carries no modifiers, so whether Ctrl is down comes from the keyDown and keyUp
  // calls around this one.
  auto translated = [&](int key) {
    MSG m{frame, WM_KEYDOWN, static_cast<WPARAM>(key), 0, 0, {}};
    return sysKrnlTranslateMessage(&m);
  };
  rk::wintest::keyDown(VK_CONTROL);
  rk::wintest::pumpUntilIdle();
  // Drops what the showing and the Ctrl key recorded, so only the translated key can add events.
  commandtest::events().clear();
  // The answer is 1 whichever table took the key, so only the events can tell whether Zero was
  // started.
  EXPECT_EQ(translated('0'), 1);
  rk::wintest::pumpUntilIdle();
  rk::wintest::keyUp(VK_CONTROL);
  rk::wintest::pumpUntilIdle();
  for (const std::string& e : take()) EXPECT_NE(e.rfind("Zero:", 0), 0u) << "Ctrl+0 is the kernel's: " << e;
  // Ctrl has been released by now; the file's entry is for F11 without modifiers.
  EXPECT_EQ(translated(VK_F11), 1);
  rk::wintest::pumpUntilIdle();
  bool nineRan = false;
  for (const std::string& e : take()) nineRan = nineRan || e.rfind("Nine:", 0) == 0;
  EXPECT_TRUE(nineRan) << "F11 of the file starts its command";
  (void)zero;
  (void)nine;
}

TEST_F(MenusTest, TheKernelKeysShowTheDragMenusAtTheMouse) {
  add("Select");
  for (const char* name : {"Undo", "ViewZoomIn", "PointModeFree"}) add(name);
  ASSERT_TRUE(show());
  rk::wintest::mouseMove(300, 200);
  rk::wintest::pumpUntilIdle();
  rk::wintest::clearTrackedPopups();
  for (UINT id : {0xE404u, 0xE405u, 0xE406u}) SendMessageA(frame, WM_COMMAND, id, 0);
  std::vector<rk::wintest::TrackedPopup> shown = rk::wintest::trackedPopups();
  ASSERT_EQ(shown.size(), 3u);
  const char* wanted[] = {"Undo", "ViewZoomIn", "PointModeFree"};  // LEFT, DOWN, RIGHT
  const int base = HIWORD(GetDialogBaseUnits());
  // With a base height of 16 an item is 20 high and a separator 10. Half the height is then 10 for
  // the first two menus and (5 * 20 + 10) / 2 = 55 for the third, so they open at y 190, 190 and
  // 145.
  const int item = 5 * base / 4, separator = 2 * base / 3;
  // LEFT and DOWN hold one item each; RIGHT one, a separator and the four
  // point extractions the kernel registers itself.
  const int halves[] = {item / 2, item / 2, (5 * item + separator) / 2};
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(wanted[i]);
    EXPECT_NE(shown[i].items.find(wanted[i]), std::string::npos) << shown[i].items;
    EXPECT_EQ(shown[i].x, 300);
    EXPECT_EQ(shown[i].y, 200 - halves[i]) << "its middle at the mouse";
    // TPM_CENTERALIGN centres the menu across, so x is the mouse's own; the height is allowed for
    // in y.
    EXPECT_EQ(shown[i].flags, static_cast<UINT>(TPM_CENTERALIGN | TPM_RIGHTBUTTON));
  }
  // Sets the choice for the next popup before the key opens it.
  rk::wintest::choosePopupItems({tvsCmdGetCommandHandle("Undo")->id});
  commandtest::events().clear();
  SendMessageA(frame, WM_COMMAND, 0xE404, 0);
  // The events are read only after the pump, so a command that comes through the message queue is
  // counted too.
  rk::wintest::pumpUntilIdle();
  bool undoRan = false;
  for (const std::string& e : take()) undoRan = undoRan || e.rfind("Undo:", 0) == 0;
  EXPECT_TRUE(undoRan) << "the chosen item reaches the frame as its command";
}

// Each kernel key with nothing running, with a command running and with
// one running behind an open kernel dialog (not idle): what it did.
TEST_F(MenusTest, EachKernelKeyKeepsItsRunningAndIdleRules) {
  add("Select");
  ASSERT_TRUE(show());
  auto keeps = [](uint32_t answer) {
    return [answer](uint32_t m, WPARAM, LPARAM) { return m == 3 ? answer : commandtest::kDefault; };
  };
  CommandRecord* plain = add("Plain", 0, 0, keeps(0x10));
  CommandRecord* asker = add("Asker", 0, 0, keeps(0x10 | 0x8));  // its dialog button is enabled
  enum Run { kNone, kPlain, kAsker };
  // A row gives the key's id, which command runs, whether the kernel is idle, and the one effect
  // expected; an empty text means that nothing happened.
  struct Case {
    const char* why;
    UINT id;
    Run run;
    bool idle;
    const char* did;
  };
  // From the rows, slot 0's button is 0xE409 and slot 1's 0xE40A, while slot 9 comes first at
  // 0xE408. The keys that open lists start at 0xE413 for slot 0. Help is the only key here that
  // still works behind a dialog.
  const Case cases[] = {
      {"help with nothing running", 0xE400, kNone, true, "help"},
      {"help behind a dialog", 0xE400, kPlain, false, "help"},
      {"cancel with nothing running", 0xE401, kNone, true, ""},
      {"cancel", 0xE401, kPlain, true, "cancelled"},
      {"cancel behind a dialog", 0xE401, kPlain, false, ""},
      {"dialog key without the dialog button", 0xE402, kPlain, true, ""},
      {"dialog key", 0xE402, kAsker, true, "28"},
      {"dialog key behind a dialog", 0xE402, kAsker, false, ""},
      {"up popup with nothing running", 0xE403, kNone, true, "popup"},
      {"right popup while running", 0xE406, kPlain, true, "popup"},
      {"left popup behind a dialog", 0xE404, kPlain, false, ""},
      {"full screen", 0xE407, kNone, true, "full screen"},
      {"full screen behind a dialog", 0xE407, kPlain, false, ""},
      {"slot 0's button", 0xE409, kPlain, true, "33/0"},
      {"slot 1's list moves on", 0xE40A, kPlain, true, "32/1/1"},
      {"slot 9 is empty", 0xE408, kPlain, true, ""},
      {"slot 0's button behind a dialog", 0xE409, kPlain, false, ""},
      {"slot 0 with nothing running", 0xE409, kNone, true, ""},
      {"slot 1's list opens", 0xE414, kPlain, true, "list opened"},
      {"slot 0's button has no list", 0xE413, kPlain, true, ""},
      {"slot 1's list behind a dialog", 0xE414, kPlain, false, ""},
      {"beyond the last key", 0xE41C, kPlain, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> got;
    CommandRecord* running = c.run == kPlain ? plain : c.run == kAsker ? asker : nullptr;
    if (running) {
      // Replaces the script for this case so that messages 28, 33 and 32 are noted in got. Message
      // 3 is answered as before: 0x18 for Asker, 0x10 for Plain.
      commandtest::scripts()[running].answer = [&got, &c](uint32_t m, WPARAM w, LPARAM l) -> uint32_t {
        if (m == 3) return c.run == kAsker ? 0x18u : 0x10u;
        if (m == 28) got.push_back("28");
        if (m == 33) got.push_back("33/" + std::to_string(w));
        if (m == 32) got.push_back("32/" + std::to_string(w) + "/" + std::to_string(l));
        return commandtest::kDefault;
      };
      ASSERT_EQ(sysKrnlDispatchCommand(running, 3, nullptr, 0, 0), 1u);
      // The results fix the slots that the table counts on: the button gets 0 and the list gets 1.
      ASSERT_EQ(tvsCmdCreateSubCommandButton(3, "button"), 0);
      ASSERT_EQ(tvsCmdCreateSubCommandMenu(5, 3, "list"), 1);
      for (const char* item : {"one", "two"}) tvsCmdAddSubCommandMenuString(1, item);
      // The first entry is selected, so the key that moves the list on must report 32/1/1: slot 1,
      // entry 1.
      tvsCmdSetSubCommandMenuCurrSel(1, 0);
    }
    HWND box = nullptr;
    if (!c.idle) {
      // A bare static window pushed as a dialog is enough to make the kernel count as not idle.
      box = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, frame, nullptr, nullptr, nullptr);
      sysDlgPushWindowHandle(box);
    }
    // All records are emptied just before the key is sent, so what is found afterwards is that
    // key's doing.
    rk::wintest::clearTrackedPopups();
    rk::wintest::clearRecorders();
    take();
    SendMessageA(frame, WM_COMMAND, c.id, 0);
    // The checks below run in turn, and a later one overwrites an earlier result.
    std::string did;
    if (!rk::wintest::helpCalls().empty()) did = "help";
    if (!rk::wintest::trackedPopups().empty()) did = "popup";
    // Full screen takes the menu bar off the frame. It is switched back at once, or the next case
    // would start in full screen.
    if (!GetMenu(frame)) {
      did = "full screen";
      sysKrnlToggleFullScreen();
    }
    if (running && !sysCmdGetRunningCommand(0)) did = "cancelled";
    HWND list = GetDlgItem(GetDlgItem(frame, 1100), 0xD004 + 50);
    if (running && list && SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0)) {
      did = "list opened";
      // Closes the list again so that it is not still open when the clean-up below removes it.
      SendMessageA(list, CB_SHOWDROPDOWN, FALSE, 0);
    }
    // A message that reached the command counts above the other signs; with several, the last one
    // is compared.
    for (const std::string& g : got) did = g;
    EXPECT_EQ(did, c.did);
    if (box) {
      // Taken off the kernel's stack while the window still exists, and only then destroyed.
      sysDlgPopWindowHandle();
      DestroyWindow(box);
    }
    // The next case expects slots 0 and 1 again, so the command is ended first and then slot 0 is
    // destroyed until the call no longer answers 1.
    if (sysCmdGetRunningCommand(0)) sysKrnlResetCurCommand();
    while (tvsCmdDestroySubCommand(0) == 1) {
    }
  }
}

// The edit popup ends in the object submenu each time it opens: the
// commands that resize and move objects after a separator, replacing the
// entry that stood for objects and never added twice; its status help.
TEST_F(MenusTest, TheEditPopupEndsInTheObjectSubmenu) {
  // The frame made in set-up was started without the MenuHelp setting, so it is replaced by one
  // that starts with it.
  stop();
  setting("System Generation", "MenuHelp", "2");
  frame = start();
  for (const char* name : {"Alpha", "DoVerbObject", "ResizeObject", "RelocateObject"}) add(name);
  // The edit popup is known by its Shift-JIS title. Other has an empty explanation, but since one
  // is given it still becomes a popup, unlike a MENU line that ends after its letters.
  file("tvornwin.mnu", "MENU File F x \"the files\"\n{\n  MENUITEM Alpha\n}\n" +
                           std::string("MENU ") + rkSjis("編集") + " E x editing\n{\n  MENUITEM Alpha\n  MENUITEM DoVerbObject\n}\n" +
                           "MENU Other O x \"\"\n{\n  MENUITEM Alpha\n}\n");
  ASSERT_TRUE(show());
  HMENU bar = GetMenu(frame);
  ASSERT_EQ(GetMenuItemCount(bar), 3) << menuBar();
  HMENU edit = GetSubMenu(bar, 1);
  HMENU other = GetSubMenu(bar, 2);
  const std::string alpha = "Alpha #" + std::to_string(tvsCmdGetCommandHandle("Alpha")->id) + "\n";
  char title[64] = "";
  // The submenu's title is read from the DLL's own strings, so the test does not repeat its
  // wording.
  LoadStringA(GetModuleHandleA("RkSys32.dll"), 193, title, sizeof title);
  const std::string objects = std::string(title) + "\n  -\n  ResizeObject #49\n  RelocateObject #50\n";
  // The first opening swaps DoVerbObject for the submenu; the second must find the submenu there
  // and change nothing.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), MAKELPARAM(1, FALSE));
    EXPECT_EQ(rk::wintest::menuSnapshot(edit), alpha + objects);
  }
  SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(other), MAKELPARAM(2, FALSE));
  EXPECT_EQ(rk::wintest::menuSnapshot(other), alpha) << "only the edit popup has it";
  // Position 1 is where DoVerbObject stood before the first opening.
  HMENU sub = GetSubMenu(edit, 1);
  ASSERT_NE(sub, nullptr);
  char help[64] = "";
  EXPECT_GT(sysKrnlGetObjectMenuHelpText(sub, help, sizeof help), 0);
  EXPECT_STREQ(help, rkSjis("オブジェクトの編集"));
  // The edit popup only contains the object submenu and is not one itself, so it gets no such
  // text.
  EXPECT_EQ(sysKrnlGetObjectMenuHelpText(edit, help, sizeof help), 0);
  // For a popup, WM_MENUSELECT carries its position in the low word and the menu that holds it in
  // the LPARAM. With the setting above, the help text appears in the frame's title, which is
  // returned.
  auto select = [&](UINT item, UINT flags, HMENU in) {
    SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(in));
    return rk::wintest::windowText(frame);
  };
  EXPECT_EQ(select(1, MF_POPUP, edit), rkSjis("オブジェクトの編集"));
  EXPECT_EQ(select(0, MF_POPUP, bar), "the files") << "a popup's explanation";
  EXPECT_EQ(select(2, MF_POPUP, bar), rkSjis("システムメニュー")) << "a popup without one";
  // Flags of 0xFFFF with no menu are how Windows reports that the menu was closed.
  select(0, 0xFFFF, nullptr);
  // An edit popup that ends in a command keeps it.
  DeleteMenu(edit, 1, MF_BYPOSITION);
  // With the submenu gone, Alpha is the last item. Opening must add the submenu after it and must
  // not replace it.
  SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), MAKELPARAM(1, FALSE));
  EXPECT_EQ(rk::wintest::menuSnapshot(edit), alpha + objects);
}

// A floating tool window's system menu: no restore, minimise, maximise or
// task list and no separators; the bars lose sizing and gain their own
// command.
TEST_F(MenusTest, AToolWindowsSystemMenuKeepsWhatItCanDo) {
  add("IconBar");
  ASSERT_TRUE(show());
  struct Case {
    const char* why;
    uint32_t command;
    std::vector<UINT> items;  // the ids left, in order
  };
  // GetMenuItemID gives 0 for a separator, so the icon bar's list ends in a separator and its
  // command 29. Command 30 is not registered in this test, so its window gets neither.
  const Case cases[] = {
      {"the zoom window", 51, {SC_MOVE, SC_SIZE, SC_CLOSE}},
      {"the icon bar", 29, {SC_MOVE, SC_CLOSE, 0, 29}},
      {"a tool box without its command", 30, {SC_MOVE, SC_CLOSE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The sizing border and system menu are there from the start, so Size missing from the bars is
    // the work of the call below.
    HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "Static", "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                0, 0, 50, 50, frame, nullptr, nullptr, nullptr);
    sysKrnlSetToolSysMenu(tool, c.command);
    // FALSE returns the window's own copy of the menu, the one just changed; TRUE would bring back
    // the standard menu.
    HMENU menu = GetSystemMenu(tool, FALSE);
    std::vector<UINT> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) items.push_back(GetMenuItemID(menu, i));
    EXPECT_EQ(items, c.items) << rk::wintest::menuSnapshot(menu);
    DestroyWindow(tool);
  }
}

}  // namespace
