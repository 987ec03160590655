// The file history: the five newest drawing files (section FileHistory,
// keys File1..File5), read before the menus are built and written back at
// the frame's destruction, and its entries at the end of the file menu.
#include <cstdio>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "frame_window.h"
#include "menu_tree.h"
#include "window_links.h"

namespace krnl {

namespace {

// Holds the recent paths in a fixed array, newest first, with an empty string for an unused slot.
// A push reorders the array and rebuilds the entries at the end of the file menu; the profile is
// written only by sysKrnlWriteHistory. The slot index links everything: it gives the profile key,
// the digit shown in the menu and the offset of the menu id.
constexpr int kEntries = 5;
// Slot i has the id 0xE600 + i. frameCommand subtracts the same base to get the slot back, so both
// constants must agree.
constexpr UINT kFirstHistoryItem = 0xE600;
constexpr UINT kFileMenuString = 121;
constexpr int kNameLimit = 70;
constexpr int kDisplayLimit = 80;
constexpr int kFolderMinimum = 10;
constexpr size_t kItemTextSize = 524;
constexpr char kSection[] = "FileHistory";

struct History {
  char entries[kEntries][MAX_PATH] = {};
};

History& history() {
  static History h;
  return h;
}

void keyOf(int i, char* key, size_t size) { std::snprintf(key, size, "File%d", i + 1); }

// The path shortened for a menu: the name to 70 characters, the folder to
// what is left of 80 (at least 10), every "&" doubled.
std::string displayText(int i, const char* path) {
  char folder[MAX_PATH] = "", name[MAX_PATH] = "", shortName[MAX_PATH] = "", shortFolder[MAX_PATH] = "";
  ExtractPathName(path, folder, sizeof folder);
  ExtractFileName(path, name, sizeof name);
  if (!sysKrnlGetCompFileName(name, shortName, sizeof shortName, kNameLimit)) rkSjisCopy(shortName, sizeof shortName, name);
  // A 20-character name leaves 60 for the folder. The minimum of 10 matters when shortening failed
  // and a long name was copied whole: 75 characters would leave only 5.
  int folderLimit = kDisplayLimit - static_cast<int>(std::strlen(shortName));
  if (folderLimit < kFolderMinimum) folderLimit = kFolderMinimum;
  if (!sysKrnlGetCompPathName(folder, shortFolder, sizeof shortFolder, folderLimit)) {
    rkSjisCopy(shortFolder, sizeof shortFolder, folder);
  }
  char joined[MAX_PATH * 2] = "";
  if (!shortFolder[0] || !MakeFullPathName(shortFolder, shortName, joined, sizeof joined)) {
    rkSjisCopy(joined, sizeof joined, path);
  }
  std::string text = "&" + std::to_string(i + 1) + " ";
  for (const char* p = joined; *p; ++p) {
    // A double-byte character is copied as a pair. Testing p[1] keeps a lone lead byte at the end
    // from carrying the loop past the terminator. A name such as R&D comes out as R&&D, which the
    // menu shows with one ampersand.
    bool lead = rkIsSjisLead(static_cast<unsigned char>(*p)) && p[1];
    text += *p;
    if (lead) {
      text += *++p;
    } else if (*p == '&') {
      text += '&';
    }
  }
  if (text.size() >= kItemTextSize) text.resize(rkSjisCutLength(text.c_str(), text.size(), kItemTextSize - 1));
  return text;
}

void removeHistoryItems(HMENU popup) {
  // Runs backwards because deleting an item shifts the positions after it.
  for (int i = GetMenuItemCount(popup) - 1; i >= 0; --i) {
    UINT id = GetMenuItemID(popup, i);
    if (id >= kFirstHistoryItem && id < kFirstHistoryItem + kEntries) DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
  }
  int count = GetMenuItemCount(popup);
  // Removes the separator left from the previous rebuild; without this, each update would add
  // another one.
  if (count > 0 && (GetMenuState(popup, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR)) {
    DeleteMenu(popup, static_cast<UINT>(count - 1), MF_BYPOSITION);
  }
}

}  // namespace

}  // namespace krnl

using namespace krnl;

bool sysKrnlReadHistory() {
  History& h = history();
  for (int i = 0; i < kEntries; ++i) {
    char key[16];
    keyOf(i, key, sizeof key);
    sysKrnlGetProfileString(kSection, key, "", h.entries[i], MAX_PATH);
  }
  return true;
}

void sysKrnlWriteHistory() {
  History& h = history();
  for (int i = 0; i < kEntries; ++i) {
    char key[16];
    keyOf(i, key, sizeof key);
    sysKrnlWriteProfileString(kSection, key, h.entries[i]);
  }
}

RK_API void sysKrnlPushHistoryFileName(const char* path) {
  if (!path || !path[0]) return;
  History& h = history();
  // Without a match the oldest entry drops out; with one, ignoring case, its slot is reused so no
  // path appears twice. Pushing c onto A B C D E gives c A B D E.
  int drop = kEntries - 1;
  for (int i = 0; i < kEntries; ++i) {
    if (lstrcmpiA(h.entries[i], path) == 0) {
      drop = i;
      break;
    }
  }
  // Copies from the dropped slot down to slot 1, so each entry is moved before it is overwritten.
  for (int i = drop; i > 0; --i) std::memcpy(h.entries[i], h.entries[i - 1], MAX_PATH);
  rkSjisCopy(h.entries[0], MAX_PATH, path);
  sysKrnlUpdateHistoryMenu();
}

RK_API int sysKrnlGetHistoryFileName(int index, char* buffer, int size) {
  // Emptied before the index is checked, so a refused index still leaves a valid empty string.
  if (buffer && size > 0) buffer[0] = 0;
  if (index < 0 || index >= kEntries || !buffer || size < 1) return 0;
  return static_cast<int>(rkSjisCopy(buffer, static_cast<size_t>(size), history().entries[index]));
}

RK_API void sysKrnlUpdateHistoryMenu(void) {
  HWND window = frame().frame;
  HMENU menu = window ? GetMenu(window) : nullptr;
  if (!menu || !mainMenuRoot()) return;
  HMENU popup = sysKrnlFindMenuPopup(menu, kFileMenuString);
  if (!popup) return;
  removeHistoryItems(popup);
  bool first = true;
  for (int i = 0; i < kEntries; ++i) {
    const char* path = history().entries[i];
    if (!path[0]) continue;
    // Added just before the first entry in use, so an empty history leaves no stray separator.
    if (first) AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    first = false;
    AppendMenuA(popup, MF_STRING, kFirstHistoryItem + static_cast<UINT>(i), displayText(i, path).c_str());
  }
}
