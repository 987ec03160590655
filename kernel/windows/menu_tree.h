// The tree of menu nodes the menu definition files are read into: popup
// nodes with their entries, shared by the main menu, the drag menus, the
// icon menu and the tool boxes. Each tree lives in a private heap of its
// owner, which destroys the heap at the end.
#pragma once

#include <cstdint>

#include "RkSys32/menus.h"
#include "RkSys32/ring_list.h"
#include "RkWin.h"

namespace krnl {

constexpr int kMenuNameSize = 41;
constexpr int kMenuExplainSize = 61;
constexpr int kMenuItemTextSize = 41;
constexpr int kMenuFileTokens = 5;
constexpr int kMenuFileTokenBytes = 60;

// Entry kinds.
constexpr uint32_t kEntryCommand = 0;
constexpr uint32_t kEntrySeparator = 1;
constexpr uint32_t kEntrySubmenu = 2;
constexpr uint32_t kEntryBreak = 3;

// Menu definition file kinds.
constexpr int kMenuFileMain = 0;
constexpr int kMenuFileDrag = 1;
constexpr int kMenuFileIcon = 2;
constexpr int kMenuFileToolBox = 3;

struct MenuPopupNode {
  RingList* entries;             // of MenuEntryNode
  char name[kMenuNameSize];
  uint8_t letter;                // mnemonic letter, 0 for none
  uint8_t katakana;              // half-width katakana, 0 for none
  char explain[kMenuExplainSize];  // the status bar's text for the popup
  HMENU menu;                    // built from the node, 0 before
  uint32_t word1, word2;         // the icon menu's and the tool boxes'
};

struct MenuEntryNode {
  RingList links;
  void* target;      // CommandRecord* for a command item, MenuPopupNode* for a submenu
  uint32_t kind;     // kEntry...
  uint8_t letter;    // the entry's own mnemonic, 0 for none
  uint8_t katakana;
  uint32_t words[4]; // the icon menu's and the tool boxes', made as 0, 1, 0, 0
};

// A new popup node (an empty root when the values are null) in the heap, or null.
MenuPopupNode* newMenuPopup(HANDLE heap, const char* name, uint8_t letter, uint8_t katakana, const char* explain);
// A menu item text for the command: its menu text with the mnemonic (the
// given one when either byte is set, else the command's) and its shortcut.
void commandItemText(CommandRecord* command, uint8_t letter, uint8_t katakana, const char* text, char* out);
// The main menu's root, null before it is read.
MenuPopupNode* mainMenuRoot();
// A kernel string into the buffer; its length.
int kernelString(UINT id, char* buffer, int size);
// The top-level popup of the menu titled with the kernel string, or null.
HMENU findTitledPopup(HMENU menu, UINT stringId);
// The object submenu is gone with the main menu.
void forgetObjectMenu();

}  // namespace krnl
