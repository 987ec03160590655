// The menu definition files and the menus built from them: the grammar that
// reads a file into a tree of menu nodes, the popups and menu bars built
// from a tree with mnemonics and shortcut texts, the main menu of the frame
// with its enable and check refresh, and the loading and freeing of all
// definition menus at the frame's first showing and its destruction.
#include <cstdio>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkSys32/sub_commands.h"
#include "frame_window.h"
#include "kernel_state.h"
#include "bars/bars.h"
#include "menu_tree.h"
#include "window_links.h"

namespace krnl {

namespace {

constexpr uint32_t kDirectMacroId = 1;
constexpr uint32_t kVerbCommandId = 48;
// Object verbs take 512 item ids, all standing for the one command 48. The object submenu numbers
// its verbs upward from the first of them.
constexpr UINT kFirstVerb = 0xE200;
constexpr UINT kLastVerb = 0xE3FF;
// Item ids from here up name no command, except those in the verb range. itemEnabled counts them
// as enabled and refreshItem leaves them alone; its bound 0xCFFF is the same limit.
constexpr UINT kFirstNonCommand = 0xD000;
constexpr uint32_t kMsgCanStart = 3;
constexpr uint32_t kMsgMenuText = 23;
constexpr uint32_t kMsgCheckMark = 37;
constexpr UINT kWindowMenuString = 113;
constexpr int kMenuTextSize = 81;
constexpr int kKeyNameSize = 21;
// Nested popups deeper than this are read as lines of the popup around them.
constexpr int kMaxMenuDepth = 32;

// Indexed by the kMenuFile... kinds 0 to 3, so the order here must follow those constants.
constexpr UINT kMenuFileStrings[] = {105, 109, 107, 108};

// The heap holds the root and every node under it, so the nodes are never freed one by one. The
// bar is only remembered here: it passes to the frame window once it is set.
struct MainMenu {
  HANDLE heap = nullptr;
  MenuPopupNode* root = nullptr;
  HMENU bar = nullptr;
};

MainMenu& mainMenu() {
  static MainMenu m;
  return m;
}

bool keyword(const char* token, const char* word) { return lstrcmpiA(token, word) == 0; }

// The zeroed memory already means no mnemonic and no links, so only the fields that differ are
// set. The result is null when the heap gives no memory.
MenuEntryNode* newEntry(HANDLE heap, uint32_t kind, void* target) {
  auto* e = static_cast<MenuEntryNode*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(MenuEntryNode)));
  if (!e) return nullptr;
  e->kind = kind;
  e->target = target;
  e->words[1] = 1;
  return e;
}

// Null entries are dropped, so the parser can pass on the result of commandEntry or newEntry
// unchecked. The links are the first member of the entry, which is why the walks over a ring can
// cast a link back to its MenuEntryNode.
void append(MenuPopupNode* popup, MenuEntryNode* entry) {
  if (entry) sysKrnlRingAppend(popup->entries, &entry->links);
}

// A token the line does not have reads as 0, which stands for no mnemonic.
uint8_t firstByte(char** tokens, int count, int index) {
  return index < count ? static_cast<uint8_t>(tokens[index][0]) : 0;
}

// MENUITEM command [letter [katakana]]; null for a short line or an unknown command.
MenuEntryNode* commandEntry(HANDLE heap, char** t, int n, int kind) {
  if (n < 2) return nullptr;
  CommandRecord* command = tvsCmdGetCommandHandle(t[1]);
  if (!command) return nullptr;
  MenuEntryNode* e = newEntry(heap, kEntryCommand, command);
  // Only the main and drag menu files carry mnemonics on their items. In the other kinds both
  // bytes stay 0.
  if (e && (kind == kMenuFileMain || kind == kMenuFileDrag)) {
    e->letter = firstByte(t, n, 2);
    e->katakana = firstByte(t, n, 3);
  }
  return e;
}

// Reads t[1] to t[4] unchecked: name, letter, katakana and explanation. Callers must have seen at
// least five tokens on the line.
MenuPopupNode* popupOfLine(HANDLE heap, char** t) {
  return newMenuPopup(heap, t[1], static_cast<uint8_t>(t[2][0]), static_cast<uint8_t>(t[3][0]), t[4]);
}

bool nestsMenus(int kind) { return kind == kMenuFileMain || kind == kMenuFileDrag; }

// The body of a popup: lines up to BEGIN or "{" are ignored, END or "}"
// (or the end of the text) closes it.
void parseBody(HANDLE heap, DefinitionFile* reader, int kind, MenuPopupNode* popup, int depth) {
  char** t = nullptr;
  int n;
  bool open = false;
  // A negative count ends the text and 0 is a line without tokens, so t[0] may be read only after
  // both are ruled out.
  while ((n = sysKrnlReadDefLine(reader, &t, 0)) >= 0) {
    if (n == 0) continue;
    if (!open) {
      open = keyword(t[0], "BEGIN") || keyword(t[0], "{");
      continue;
    }
    if (keyword(t[0], "END") || keyword(t[0], "}")) return;
    if (keyword(t[0], "MENUITEM")) {
      // An unknown command gives null here and the line simply adds nothing; the rest of the popup
      // is still read.
      append(popup, commandEntry(heap, t, n, kind));
    } else if (keyword(t[0], "SEPARATOR")) {
      // Inside a popup the icon menu file ignores separators; sysKrnlParseMenuFile accepts them
      // for that kind at the top level instead.
      if (kind != kMenuFileIcon) append(popup, newEntry(heap, kEntrySeparator, nullptr));
    } else if (keyword(t[0], "MENUBREAK")) {
      if (nestsMenus(kind)) append(popup, newEntry(heap, kEntryBreak, nullptr));
    } else if (keyword(t[0], "MENU") && n >= 5 && nestsMenus(kind) && depth < kMaxMenuDepth) {
      MenuPopupNode* child = popupOfLine(heap, t);
      if (!child) return;
      // The child is read from the same reader up to its own closing line, so this loop resumes
      // with the line after it. The entry is appended only then, but still in file order, because
      // the child's lines went into the child.
      parseBody(heap, reader, kind, child, depth + 1);
      append(popup, newEntry(heap, kEntrySubmenu, child));
    }
  }
}

bool fileOfKind(int kind, char* path, int size) {
  char name[MAX_PATH] = "";
  // Only the icon menu's file name can be set in the profile. An empty setting falls through to
  // the kernel string, as for the other kinds.
  if (kind == kMenuFileIcon) sysKrnlGetProfileString("System Generation", "IconMenuFile", "", name, sizeof name);
  if (!name[0] && !kernelString(kMenuFileStrings[kind], name, sizeof name)) return false;
  char folder[MAX_PATH];
  return sysKrnlGetDefFilePathName(folder, sizeof folder) && MakeFullPathName(folder, name, path, size);
}

// ---------------------------------------------------------------- building menus

// Appends the popup's menu for a submenu entry; false when it had no entries.
bool appendSubmenu(HMENU menu, MenuPopupNode* child, UINT extra) {
  // The child is built first, and a child without usable entries gives null, so the parent shows
  // no empty submenu.
  HMENU sub = sysKrnlBuildPopupMenu(child);
  if (!sub) return false;
  char text[kMenuItemTextSize];
  sysKrnlMakeMenuItemText(child->name, child->letter, child->katakana, text, sizeof text);
  // Once appended, the submenu belongs to the parent menu and goes with it. If appending fails
  // nobody owns it, so it is destroyed here and the node's handle cleared, or findNodeIn could
  // later match a dead handle.
  if (!AppendMenuA(menu, MF_POPUP | extra, reinterpret_cast<UINT_PTR>(sub), text)) {
    DestroyMenu(sub);
    child->menu = nullptr;
    return false;
  }
  return true;
}

bool appendCommand(HMENU menu, const MenuEntryNode* e, UINT extra) {
  auto* command = static_cast<CommandRecord*>(e->target);
  // The direct macro command may stand in a definition file but never becomes an item. The false
  // result also keeps sysKrnlBuildPopupMenu from counting it as an entry.
  if (command->id == kDirectMacroId) return false;
  char text[kMenuItemTextSize];
  commandItemText(command, e->letter, e->katakana, nullptr, text);
  // The command's id becomes the item id, which is how refreshItem and itemEnabled find the
  // command again.
  return AppendMenuA(menu, MF_STRING | extra, command->id, text) != 0;
}

// ---------------------------------------------------------------- refresh

uint32_t commandIdOfItem(UINT id) { return id >= kFirstVerb && id <= kLastVerb ? kVerbCommandId : id; }

bool itemEnabled(UINT id) {
  // For example 0xE801, the id of a second MDI child in the window menu, lies above the verb range
  // and counts as enabled. 0xE205 lies inside it and is judged as command 48.
  if (id >= kFirstNonCommand && (id < kFirstVerb || id > kLastVerb)) return true;
  uint32_t commandId = commandIdOfItem(id);
  return sysCmdFindCommandById(commandId) && sysKrnlCanStartCommand(commandId, kMsgCanStart, 0);
}

// The command gives its own menu text: the item shows the rewritten one.
void rewriteItemText(HMENU popup, int position, UINT id, CommandRecord* command) {
  char text[kMenuItemTextSize] = "";
  tvsCmdGetCommandMenuInfo(command, text, sizeof text, nullptr, nullptr);
  // The buffer goes out with the command's usual text and the command may overwrite it. A zero
  // answer leaves the item as it is.
  if (!sysKrnlSendMessage(command, kMsgMenuText, nullptr, 0, reinterpret_cast<LPARAM>(text))) return;
  // The command wrote into the buffer itself, so the end is forced before the text is used.
  text[kMenuItemTextSize - 1] = 0;
  char item[kMenuItemTextSize];
  commandItemText(command, 0, 0, text, item);
  ModifyMenuA(popup, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, id, item);
}

void refreshItem(HMENU popup, int position) {
  UINT id = GetMenuItemID(popup, position);
  // This also turns away the id (UINT)-1 that GetMenuItemID gives for a submenu or a bad position.
  if (id > 0xCFFF && (id < kFirstVerb || id > kLastVerb)) return;
  CommandRecord* command = sysCmdFindCommandById(commandIdOfItem(id));
  if (!command) return;
  // The range check above let only ids below 0xD000 or verbs through, so the lower bound is enough
  // to tell them apart.
  bool verb = id >= kFirstVerb;
  // A verb item keeps its own text and check mark: those of the verb command are not its own.
  if (!verb && (command->flags & kCmdFlagOwnTexts)) rewriteItemText(popup, position, id, command);
  // Enabling and checking must come after the text is rewritten, because ModifyMenuA sets the
  // item's state anew and would undo both.
  bool enabled = sysKrnlCanStartCommand(command->id, kMsgCanStart, 0) != 0;
  EnableMenuItem(popup, static_cast<UINT>(position), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  if (!verb && (command->flags & kCmdFlagCheckMark)) {
    bool checked = sysKrnlSendMessage(command, kMsgCheckMark, nullptr, 0, 0) != 0;
    CheckMenuItem(popup, static_cast<UINT>(position), MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

MenuPopupNode* findNodeIn(MenuPopupNode* node, HMENU menu, int depth) {
  // The root has depth 0 and the top-level popups 1, while parseBody nests no deeper than 32, so
  // this limit cuts off nothing that the parser made.
  if (!node || depth > kMaxMenuDepth + 1) return nullptr;
  if (node->menu == menu) return node;
  for (RingList* l = sysKrnlRingGetNext(node->entries); l; l = l->next) {
    auto* e = reinterpret_cast<MenuEntryNode*>(l);
    if (e->kind != kEntrySubmenu) continue;
    if (MenuPopupNode* found = findNodeIn(static_cast<MenuPopupNode*>(e->target), menu, depth + 1)) return found;
  }
  return nullptr;
}

}  // namespace

MenuPopupNode* newMenuPopup(HANDLE heap, const char* name, uint8_t letter, uint8_t katakana, const char* explain) {
  auto* p = static_cast<MenuPopupNode*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(MenuPopupNode)));
  if (!p) return nullptr;
  // The ring's head comes from the same heap as the node, so both go when the owner destroys the
  // heap.
  p->entries = sysKrnlRingCreate(heap);
  if (!p->entries) return nullptr;
  // The texts are copied into the node's own arrays, so the node keeps no pointer into the
  // reader's tokens.
  if (name) rkSjisCopy(p->name, sizeof p->name, name);
  if (explain) rkSjisCopy(p->explain, sizeof p->explain, explain);
  p->letter = letter;
  p->katakana = katakana;
  return p;
}

void commandItemText(CommandRecord* command, uint8_t letter, uint8_t katakana, const char* text, char* out) {
  char own[kMenuTextSize] = "";
  uint8_t b1 = 0, b2 = 0;
  tvsCmdGetCommandMenuInfo(command, own, sizeof own, &b1, &b2);
  // One given byte replaces both. With the letter F and no katakana, the command's own katakana is
  // dropped too and not mixed with the F.
  if (letter || katakana) {
    b1 = letter;
    b2 = katakana;
  }
  sysKrnlMakeMenuItemText(text ? text : own, b1, b2, out, kMenuItemTextSize);
  AccelEntry* accel = sysKrnlFindAccelEntry(command);
  char key[kKeyNameSize];
  int shift = 0, ctrl = 0;
  char withKey[kMenuItemTextSize];
  // The shortcut text is built in a second buffer. When the command has no key, or text and key
  // together do not fit, out keeps the plain item text.
  if (accel && sysKrnlGetAccelKeyInfo(accel, key, sizeof key, &shift, &ctrl) &&
      sysKrnlAddShortcutText(out, key, shift, ctrl, withKey, sizeof withKey)) {
    // Copies the full buffer and not just the string, so out must always have room for
    // kMenuItemTextSize bytes.
    std::memcpy(out, withKey, sizeof withKey);
  }
}

MenuPopupNode* mainMenuRoot() { return mainMenu().root; }

// The first position may hold a maximised drawing window's system menu:
// the titles are compared from the second on, without their mnemonic
// groups and without regard to case.
HMENU findTitledPopup(HMENU menu, UINT stringId) {
  char wanted[kMenuItemTextSize] = "";
  kernelString(stringId, wanted, sizeof wanted);
  int count = GetMenuItemCount(menu);
  // If the kernel string cannot be loaded, wanted is empty and the loop does not run, so an
  // untitled popup is never taken for a match.
  for (int i = 1; wanted[0] && i < count; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    if (!sub) continue;
    char title[kMenuTextSize] = "", plain[kMenuTextSize] = "";
    GetMenuStringA(menu, static_cast<UINT>(i), title, sizeof title, MF_BYPOSITION);
    sysKrnlRemoveMnemonic(title, plain, sizeof plain);
    if (lstrcmpiA(plain, wanted) == 0) return sub;
  }
  return nullptr;
}

// LoadStringA gives 0 for an id it cannot find, which fileOfKind takes as a failure.
int kernelString(UINT id, char* buffer, int size) { return LoadStringA(kernel().instance, id, buffer, size); }

}  // namespace krnl

using namespace krnl;

// ---------------------------------------------------------------- main menu

RK_API int sysKrnlInitMainMenu() {
  // Drops the tree of an earlier call first, so a repeated call does not leak its heap.
  sysKrnlTermMainMenu();
  MainMenu& m = mainMenu();
  m.heap = HeapCreate(0, 0, 0);
  m.root = m.heap ? newMenuPopup(m.heap, nullptr, 0, 0, nullptr) : nullptr;
  // On failure the heap stays in the MainMenu record; sysKrnlLoadDefMenus then releases it through
  // freeMenus.
  if (!m.root || !sysKrnlLoadMenuFile(m.heap, m.root, kMenuFileMain, kMenuFileTokens)) {
    char path[MAX_PATH] = "";
    fileOfKind(kMenuFileMain, path, sizeof path);
    std::fprintf(stderr, "the main menu file %s cannot be read\n", path);
    return false;
  }
  m.bar = sysKrnlBuildMenuBar(m.root);
  if (!m.bar) return false;
  // The MDI client lists its open child windows at the end of this popup, so it has to be found
  // before the bar is handed over.
  HMENU windowPopup = sysKrnlFindMenuPopup(m.bar, kWindowMenuString);
  HWND client = frame().mdiClient;
  // The client's subclass procedure answers this message by also rebuilding the file history in
  // the new menu. The result is the frame's former menu, at the first call the placeholder bar
  // with "Dummy".
  HMENU previous = reinterpret_cast<HMENU>(
      SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(m.bar), reinterpret_cast<LPARAM>(windowPopup)));
  // The replaced bar is no longer attached to a window, so nothing else would destroy it.
  if (previous && previous != m.bar) DestroyMenu(previous);
  // WM_MDISETMENU does not redraw the bar by itself.
  DrawMenuBar(frame().frame);
  return true;
}

// The menu bar itself lives with the frame, which destroys it.
RK_API void sysKrnlTermMainMenu() {
  MainMenu& m = mainMenu();
  if (m.heap) HeapDestroy(m.heap);
  // Clearing the record with the heap leaves no pointer to freed nodes: mainMenuRoot gives null
  // and sysKrnlFindPopupNode finds nothing until the next load.
  m = MainMenu();
}

// Each call returns one top-level entry and leaves the reader behind it; sysKrnlLoadMenuFile calls
// again until null. Null therefore means the end of the text, but also bad arguments or no memory.
RK_API void* sysKrnlParseMenuFile(HANDLE heap, DefinitionFile* reader, int kind) {
  if (!heap || !reader || kind < kMenuFileMain || kind > kMenuFileToolBox) return nullptr;
  char** t = nullptr;
  int n;
  while ((n = sysKrnlReadDefLine(reader, &t, 0)) >= 0) {
    if (n == 0) continue;
    if (keyword(t[0], "MENU")) {
      if (n < 5) continue;  // its body is then read at the top level
      MenuPopupNode* popup = popupOfLine(heap, t);
      if (!popup) return nullptr;
      parseBody(heap, reader, kind, popup, 1);
      return newEntry(heap, kEntrySubmenu, popup);
    }
    if (keyword(t[0], "MENUITEM") && kind == kMenuFileMain) {
      // A line with an unknown command must not return its null, since the caller would take that
      // for the end of the file. Reading goes on with the next line instead.
      if (MenuEntryNode* e = commandEntry(heap, t, n, kind)) return e;
    } else if (keyword(t[0], "SEPARATOR") && kind == kMenuFileIcon) {
      return newEntry(heap, kEntrySeparator, nullptr);
    }
  }
  return nullptr;
}

RK_API int sysKrnlLoadMenuFile(HANDLE heap, void* root, int kind, int maxTokens) {
  if (!heap || !root || kind < kMenuFileMain || kind > kMenuFileToolBox || maxTokens < 1) return 0;
  char path[MAX_PATH];
  if (!fileOfKind(kind, path, sizeof path)) return 0;
  DefinitionFile* reader = sysKrnlOpenDefFile(path, maxTokens, kMenuFileTokenBytes);
  if (!reader) return 0;
  auto* r = static_cast<MenuPopupNode*>(root);
  while (void* entry = sysKrnlParseMenuFile(heap, reader, kind)) append(r, static_cast<MenuEntryNode*>(entry));
  // Reaching this point counts as success even if the file held no entries; only bad arguments or
  // a file that cannot be found or opened give 0.
  sysKrnlCloseDefFile(reader);
  return 1;
}

RK_API HMENU sysKrnlBuildPopupMenu(void* node) {
  auto* popup = static_cast<MenuPopupNode*>(node);
  if (!popup) return nullptr;
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  bool any = false, lastSeparator = false;
  // A pending column break, carried until an item or separator is really appended. An entry that
  // is left out does not use it up.
  UINT extra = 0;
  for (RingList* l = sysKrnlRingGetNext(popup->entries); l; l = l->next) {
    auto* e = reinterpret_cast<MenuEntryNode*>(l);
    bool added = false;
    switch (e->kind) {
      case kEntryCommand: added = appendCommand(menu, e, extra); break;
      case kEntrySubmenu: added = appendSubmenu(menu, static_cast<MenuPopupNode*>(e->target), extra); break;
      case kEntrySeparator:
        // Separators at the top and doubled ones are dropped. The entries A, separator, separator,
        // B, separator give A, separator, B, separator here, and the last one is deleted after the
        // loop. A skipped command between two separators leaves them doubled as well, so only the
        // first stays.
        if (any && !lastSeparator && AppendMenuA(menu, MF_SEPARATOR | extra, 0, nullptr)) {
          lastSeparator = true;
          extra = 0;
        }
        continue;
      case kEntryBreak: extra = MF_MENUBARBREAK; continue;
      default: continue;
    }
    if (added) {
      any = true;
      lastSeparator = false;
      extra = 0;
    }
  }
  int count = GetMenuItemCount(menu);
  if (lastSeparator && count > 0) DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
  // A popup that ended up empty is destroyed and reported as null, so that appendSubmenu leaves
  // its entry out.
  if (GetMenuItemCount(menu) <= 0) {
    DestroyMenu(menu);
    popup->menu = nullptr;
    return nullptr;
  }
  // The handle kept in the node lets findNodeIn lead from a menu on the screen back to its node
  // and explanation.
  popup->menu = menu;
  return menu;
}

RK_API HMENU sysKrnlBuildMenuBar(void* node) {
  auto* root = static_cast<MenuPopupNode*>(node);
  if (!root) return nullptr;
  HMENU bar = CreateMenu();
  if (!bar) return nullptr;
  // Separators and column breaks have no place in the bar and are passed over. Unlike a popup, a
  // bar without items is still returned.
  for (RingList* l = sysKrnlRingGetNext(root->entries); l; l = l->next) {
    auto* e = reinterpret_cast<MenuEntryNode*>(l);
    if (e->kind == kEntryCommand) appendCommand(bar, e, 0);
    if (e->kind == kEntrySubmenu) appendSubmenu(bar, static_cast<MenuPopupNode*>(e->target), 0);
  }
  root->menu = bar;
  return bar;
}

RK_API int sysKrnlAddShortcutText(const char* text, const char* keyName, int shift, int ctrl, char* buffer,
                                  int size) {
  if (!text || !keyName || !buffer || size < 1) return 0;
  // The tab puts the shortcut in the menu's right-hand column. "Open" with F2, shift and ctrl
  // gives "Open", a tab and "Shift+Ctrl+F2", 18 characters. The string is complete before the
  // buffer is written, so buffer may be the same memory as text.
  std::string out = std::string(text) + '\t' + (shift ? "Shift+" : "") + (ctrl ? "Ctrl+" : "") + keyName;
  // Equal sizes fail too, because the terminator needs a byte: the 18 characters above need a size
  // of at least 19. On failure the buffer is untouched.
  if (out.size() >= static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return 1;
}

RK_API HMENU sysKrnlFindMenuPopup(HMENU menu, UINT stringId) {
  if (HMENU found = findTitledPopup(menu, stringId)) return found;
  // Without a matching title the popup at the first position is used, which findTitledPopup never
  // compares. The result is null if the menu is empty or its first item opens no popup.
  return GetMenuItemCount(menu) > 0 ? GetSubMenu(menu, 0) : nullptr;
}

RK_API void sysKrnlUpdateMenuState(HMENU popup) {
  int count = GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    if (GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
    if (HMENU sub = GetSubMenu(popup, i)) {
      UINT state = sysKrnlIsMenuEnabled(sub) ? MF_ENABLED : MF_GRAYED;
      EnableMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | state);
      continue;
    }
    refreshItem(popup, i);
  }
}

RK_API int sysKrnlIsMenuEnabled(HMENU popup) {
  int count = GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    if (GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
    if (HMENU sub = GetSubMenu(popup, i)) {
      if (sysKrnlIsMenuEnabled(sub)) return 1;
      continue;
    }
    // One plain item that can be used settles the answer, and the rest are not asked.
    if (itemEnabled(GetMenuItemID(popup, i))) return 1;
  }
  return 0;
}

RK_API int sysKrnlGetCommandMenuText(uint32_t id, char* buffer, int size) {
  CommandRecord* command = sysCmdFindCommandById(id);
  if (!command || !buffer || size < 1) return 0;
  char text[kMenuItemTextSize] = "";
  tvsCmdGetCommandMenuInfo(command, text, sizeof text, nullptr, nullptr);
  if (command->flags & kCmdFlagOwnTexts) sysKrnlSendMessage(command, kMsgMenuText, nullptr, 0, reinterpret_cast<LPARAM>(text));
  text[kMenuItemTextSize - 1] = 0;
  size_t length = std::strlen(text);
  // Cuts the dots that announce a dialog: "Save As..." has length 10 and is ended at 7, leaving
  // "Save As".
  if (length >= 3 && std::strcmp(text + length - 3, "...") == 0 && !rkSjisIsTrailAt(text, length - 3)) {
    text[length - 3] = 0;
  }
  return static_cast<int>(rkSjisCopy(buffer, static_cast<size_t>(size), text));
}

// Nodes not yet built hold a null handle, so a null menu would match the first of them and has to
// be refused here.
RK_API void* sysKrnlFindPopupNode(HMENU menu) { return menu ? findNodeIn(mainMenu().root, menu, 0) : nullptr; }

RK_API int sysKrnlGetPopupExplain(HMENU menu, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // Emptied first, so a menu that is not in the main tree gives an empty text and 0.
  buffer[0] = 0;
  auto* node = static_cast<MenuPopupNode*>(sysKrnlFindPopupNode(menu));
  return node ? static_cast<int>(rkSjisCopy(buffer, static_cast<size_t>(size), node->explain)) : 0;
}

namespace {

// What the definition files made, in the reverse order of their making.
void freeMenus() {
  sysKrnlFreeDragMenu();
  sysKrnlTermIconMenu();
  // The submenu handle dies with the menu that holds it. Forgetting it keeps a later menu with the
  // same handle value from being taken for the object submenu.
  forgetObjectMenu();
  sysKrnlTermMainMenu();
  sysKrnlFreeAccelFile();
  sysKrnlTermToolBoxes();
}

}  // namespace

// A failed step frees what the earlier ones made; the frame is then destroyed
// without ever having been shown, so nothing else would free it. The
// kernel's dialog stack was made at start-up with the dialog heap and
// lives until shut-down.
RK_API int sysKrnlLoadDefMenus() {
  // The order matters. The menu items take their shortcut texts from the accelerator entries, so
  // that file is loaded before the main menu, and setting the main menu rebuilds the file history
  // in it, so the history is read first.
  if (sysKrnlReadHistory() && sysKrnlInitToolBoxes() && sysKrnlLoadAccelFile() && sysKrnlInitMainMenu() &&
      sysKrnlInitDragMenu() && sysKrnlInitIconMenu()) {
    return true;
  }
  freeMenus();
  return false;
}

RK_API void sysKrnlFreeDefMenus() {
  freeMenus();
  // The history is written only here. The failure path of sysKrnlLoadDefMenus calls freeMenus
  // alone and writes none.
  sysKrnlWriteHistory();
}
