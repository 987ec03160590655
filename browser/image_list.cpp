// The image list: the previews of a folder's files as a scrolled grid of
// fifteen thumbnail buttons (five across, three down) with a file-kind
// choice and a folder change; a click on a thumbnail picks its file. Opened
// from the browser's file dialog it lists that dialog's file list in that
// dialog's order.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/bitmaps.h"
#include "RkResources.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "browser_images.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// Fifteen slots are five columns by three rows, and more than the two arrays below rests on that.
// onScroll compares against the literals 21, 25, 14 and 10, and the template has its own row
// positions for the labels, so a different grid needs all of them changed together.
constexpr int kSlots = 15, kColumns = 5, kRowsShown = 3;
constexpr int kFirstThumb = 2011, kLabelOffset = 292;  // labels 2303..2317
constexpr int kFolderButton = 2031, kHelpButton = 2034, kKindCombo = 2202, kScrollBar = 2501;
// These ids belong to the owner window, not to this dialog, and must agree with the file dialog's
// template: 2002, 2203 and 2057 are its kImageListButton, kSortKeyList and kSortUp.
constexpr int kOwnerFileList = 1120, kOwnerFolderList = 1121, kOwnerImageListButton = 2002;
constexpr int kOwnerSortKey = 2203, kOwnerAscending = 2057;
// Positions and sizes are in dialog units and go through the pixel helpers below before a window
// is created or painted.
constexpr int kThumbX[kColumns] = {4, 58, 112, 166, 220};
constexpr int kThumbY[kRowsShown] = {4, 64, 124};
constexpr int kThumbWidth = 52, kThumbHeight = 40, kPictureInset = 8;
constexpr int kLabelChars = 8;
constexpr int kShownFolderChars = 39;
// finish narrows this to int16_t, which makes it -1. The exported function turns a -1 back into
// 0xFFFF, but only when the dialog had really opened.
constexpr int kChooserFailed = 0xFFFF;

// The dialog's one state, reached by every helper through state(). Slot i, button i and label i
// belong together and show entry first + i. `first` is a multiple of kColumns, since it changes by
// whole rows.
struct ImageListState {
  const char* title = nullptr;
  const char* help = nullptr;
  FilterEntry* filters = nullptr;
  uint16_t filterCount = 0;
  uint16_t flags = 0;
  std::string folder;
  std::string chosen;
  HWND owner = nullptr;
  // The chain is owned here and freed by freeListing; `entries` only points into it for access by
  // index, so the two are set and cleared together.
  FilebDirEntry* listing = nullptr;
  std::vector<FilebDirEntry*> entries;
  uint16_t sortMode = 1;
  int first = 0;
  FilebThumbImage* slots = nullptr;
  HWND buttons[kSlots] = {};
  HBRUSH brush = nullptr;
  // DialogBoxParamA also gives -1 when the dialog cannot be created, and this flag tells that case
  // from a failed folder chooser.
  bool shown = false;  // the dialog reached its initialisation
  StackedDialog stack;
};

ImageListState& state() {
  static ImageListState s;
  return s;
}

int count() { return static_cast<int>(state().entries.size()); }
// Rounds up, so a partly filled last row counts: 16 files give (16 + 4) / 5 = 4 rows.
int rows() { return (count() + kColumns - 1) / kColumns; }

// A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the base
// height. GetDialogBaseUnits measures the system font, so the buttons line up with the template's
// labels only while the template uses "System".
int pixelsAcross(int units) { return units * LOWORD(GetDialogBaseUnits()) / 4; }
int pixelsDown(int units) { return units * HIWORD(GetDialogBaseUnits()) / 8; }
int thumbWidth() { return (kThumbWidth * LOWORD(GetDialogBaseUnits()) + 2) / 4; }
int thumbHeight() { return (kThumbHeight * HIWORD(GetDialogBaseUnits()) + 4) / 8; }

// The index is not checked here; callers compare it with count() first.
std::string pathOf(int index) {
  const FilebDirEntry* e = state().entries[static_cast<size_t>(index)];
  return joinPath(e->directory, e->fileName);
}

// Falls back to the first filter when the shared index lies beyond this caller's list. The list is
// not empty, because the exported function refuses a count of zero.
const char* currentExtension() {
  ImageListState& s = state();
  uint16_t i = library().currentFilter < s.filterCount ? library().currentFilter : 0;
  return s.filters[i].extension;
}

// ---------------------------------------------------------------- slots and buttons

void clearSlot(int slot) {
  // The bitmap is taken off the button before it is deleted, so the button does not keep a dead
  // handle. A slot may hold an image while its button does not exist yet, since onInit reads the
  // previews before it creates the buttons.
  ImageListState& s = state();
  if (HBITMAP old = s.buttons[slot] ? sysKrnlSetButtonBitmap(s.buttons[slot], nullptr, 0) : nullptr) {
    sysGdiDeleteBitmap(old);
  }
  freeImage(&s.slots[slot]);
}

// Does nothing once the slot array is gone, which lets releaseAll run again after the buttons have
// been destroyed.
void clearSlots() {
  ImageListState& s = state();
  for (int i = 0; i < kSlots && s.slots; ++i) clearSlot(i);
}

// Fills the slot from entry first + slot, so `first` must be set beforehand. A slot past the last
// file is left empty. With testMask a file is read only when its information mask reports an
// image; otherwise the read is simply tried.
void readSlot(HWND dialog, int slot, bool testMask) {
  ImageListState& s = state();
  int index = s.first + slot;
  freeImage(&s.slots[slot]);
  if (index >= count()) return;
  std::string path = pathOf(index);
  if (!testMask || (sysFilebGetInfoMask(path.c_str(), 0) & kFileInfoImage)) {
    sysFilebReadImage(dialog, path.c_str(), &s.slots[slot], 0);
  }
}

// The slot's bitmap from its preview (null when it has none).
HBITMAP slotBitmap(HDC dc, int slot) {
  ImageListState& s = state();
  if (!s.slots[slot].loaded || s.first + slot >= count()) return nullptr;
  FileKind kind = sysFilebCheckFileExt(pathOf(s.first + slot).c_str());
  return thumbnailBitmap(dc, s.slots[slot], kind, thumbWidth() - kPictureInset, thumbHeight() - kPictureInset);
}

// The button gets the new bitmap before the one it gives back is deleted. A slot without a picture
// has its button hidden, so it cannot be clicked.
void showSlot(HDC dc, int slot) {
  ImageListState& s = state();
  HBITMAP bitmap = slotBitmap(dc, slot);
  if (HBITMAP old = sysKrnlSetButtonBitmap(s.buttons[slot], bitmap, 1)) sysGdiDeleteBitmap(old);
  ShowWindow(s.buttons[slot], bitmap ? SW_SHOW : SW_HIDE);
}

// Sets the text for slots past the end too, which wipes the names left there by the previous page.
// The full name is used when no shortened one can be made.
void showLabel(HWND dialog, int slot) {
  ImageListState& s = state();
  int index = s.first + slot;
  char shown[kRkPathSize] = "";
  if (index < count()) {
    const char* name = s.entries[static_cast<size_t>(index)]->fileName;
    if (!sysKrnlGetCompFileName(name, shown, sizeof shown, kLabelChars)) copyText(shown, sizeof shown, name);
  }
  SetDlgItemTextA(dialog, kFirstThumb + slot + kLabelOffset, shown);
}

// Reads and shows the page that starts at `first`; false when no device
// context could be had (message `failure`).
bool showPage(HWND dialog, int first, MsgId failure) {
  // `first` is set before the reads because readSlot, slotBitmap and showLabel all derive their
  // entry from it. When no device context is had, `first` and the previews have already moved to
  // the new page.
  ImageListState& s = state();
  clearSlots();
  s.first = first;
  for (int i = 0; i < kSlots; ++i) readSlot(dialog, i, true);
  HDC dc = GetDC(dialog);
  if (!dc) {
    showMessage(failure);
    return false;
  }
  for (int i = 0; i < kSlots; ++i) {
    showSlot(dc, i);
    showLabel(dialog, i);
  }
  ReleaseDC(dialog, dc);
  return true;
}

// A move by `rows` rows (-2..2): what stays visible moves with its
// bitmaps, only the rows that come into view are read.
bool shiftRows(HWND dialog, int rowsMoved) {
  // One row down gives by = 5: slots 0..9 take over what slots 5..14 held, the old slots 0..4 are
  // freed, and 10..14 are read. One row up mirrors this, with slots 5..14 taking 0..9 and 0..4
  // being read.
  ImageListState& s = state();
  int by = rowsMoved * kColumns;
  std::vector<HBITMAP> bitmaps(kSlots);
  // Every bitmap comes off first, so no handle sits on two buttons while they change places.
  for (int i = 0; i < kSlots; ++i) bitmaps[i] = sysKrnlSetButtonBitmap(s.buttons[i], nullptr, 0);
  std::vector<FilebThumbImage> images(s.slots, s.slots + kSlots);
  std::vector<bool> kept(kSlots, false);
  for (int i = 0; i < kSlots; ++i) {
    int from = i + by;
    if (from < 0 || from >= kSlots) continue;
    s.slots[i] = images[from];
    if (HBITMAP old = sysKrnlSetButtonBitmap(s.buttons[i], bitmaps[from], 1)) sysGdiDeleteBitmap(old);
    ShowWindow(s.buttons[i], bitmaps[from] ? SW_SHOW : SW_HIDE);
    kept[from] = true;
    // Ownership has passed to slot i. Emptying the source here keeps the cleanup loop below from
    // freeing an image or bitmap that is still shown.
    images[from] = FilebThumbImage{};
    bitmaps[from] = nullptr;
  }
  // What is left in the two arrays has scrolled out of view.
  for (int i = 0; i < kSlots; ++i) {
    if (bitmaps[i]) sysGdiDeleteBitmap(bitmaps[i]);
    freeImage(&images[i]);
  }
  // Must come before the loop below, whose reads and labels are computed from the new `first`.
  s.first += by;
  HDC dc = GetDC(dialog);
  for (int i = 0; i < kSlots; ++i) {
    int from = i + by;
    bool entering = from < 0 || from >= kSlots;
    if (entering) {
      // The slot still holds a copy of an image that was handed to another slot or freed above. It
      // is blanked because readSlot frees whatever it finds in the slot.
      s.slots[i] = FilebThumbImage{};
      readSlot(dialog, i, false);
      if (dc) {
        showSlot(dc, i);
      } else {
        ShowWindow(s.buttons[i], SW_HIDE);
      }
    }
    showLabel(dialog, i);
  }
  if (!dc) {
    showMessage(kMsgImageDrawFailed2);
    return false;
  }
  ReleaseDC(dialog, dc);
  return true;
}

// The scroll bar counts rows, while `first` counts files. A move of three rows or more leaves
// nothing on screen to reuse, so the whole page is read again.
bool moveRows(HWND dialog, int rowsMoved) {
  ImageListState& s = state();
  HWND bar = GetDlgItem(dialog, kScrollBar);
  SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + rowsMoved, TRUE);
  if (rowsMoved >= kRowsShown || rowsMoved <= -kRowsShown) {
    return showPage(dialog, s.first + rowsMoved * kColumns, kMsgImageDrawFailed2);
  }
  return shiftRows(dialog, rowsMoved);
}

// The range ends at the row that puts the last row at the bottom of the grid: 37 files make 8 rows
// and a range of 0..5. Position and `first` both go back to zero, so callers show the page from
// the top afterwards.
void setUpScrollBar(HWND dialog) {
  HWND bar = GetDlgItem(dialog, kScrollBar);
  if (rows() > kRowsShown) {
    EnableWindow(bar, TRUE);
    SetScrollRange(bar, SB_CTL, 0, rows() - kRowsShown, FALSE);
    SetScrollPos(bar, SB_CTL, 0, TRUE);
  } else {
    SetScrollRange(bar, SB_CTL, 0, 0, FALSE);
    EnableWindow(bar, FALSE);
  }
  state().first = 0;
}

// ---------------------------------------------------------------- listings

void freeListing() {
  ImageListState& s = state();
  freeDirEntries(s.listing);
  s.listing = nullptr;
  s.entries.clear();
}

// Takes ownership of the chain without freeing an earlier one; rebuild calls freeListing before it
// gets here.
void takeListing(FilebDirEntry* first) {
  ImageListState& s = state();
  s.listing = first;
  s.entries.clear();
  for (FilebDirEntry* e = first; e; e = e->next) s.entries.push_back(e);
}

// The order of the owner's file list: its sort key and direction.
uint16_t filebImageListSortMode(HWND owner) {
  // Each key has a pair of modes, the ascending one and its double for descending: key 1 gives 4
  // or 8. No selection, or a key outside 0..2, gives mode 1.
  LRESULT key = SendDlgItemMessageA(owner, kOwnerSortKey, CB_GETCURSEL, 0, 0);
  if (key < 0 || key > 2) return 1;
  bool ascending = IsDlgButtonChecked(owner, kOwnerAscending) == BST_CHECKED;
  const uint16_t up[3] = {1, 4, 16}, downModes[3] = {2, 8, 32};
  return ascending ? up[key] : downModes[key];
}

// The owner's file list as a chain, in its order; false when an entry
// cannot be allocated.
bool listOwnerFiles(HWND owner) {
  // `tail` points at the link to be filled next, so entries are appended and the chain keeps the
  // list box order. Until takeListing the chain belongs to this function, which frees it if an
  // allocation fails.
  ImageListState& s = state();
  HWND list = GetDlgItem(owner, kOwnerFileList);
  LRESULT n = list ? SendMessageA(list, LB_GETCOUNT, 0, 0) : 0;
  FilebDirEntry* head = nullptr;
  FilebDirEntry** tail = &head;
  for (LRESULT i = 0; i < n; ++i) {
    auto* e = static_cast<FilebDirEntry*>(sysFilebAlloc(sizeof(FilebDirEntry), 0));
    if (!e) {
      freeDirEntries(head);
      return false;
    }
    copyText(e->directory, sizeof e->directory, s.folder);
    // LB_GETTEXT takes no buffer size, so the length is tested first. That length leaves out the
    // closing zero, hence strictly less than the field's size.
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof e->fileName)) {
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(e->fileName));
    }
    *tail = e;
    tail = &e->next;
  }
  takeListing(head);
  return true;
}

// The sort mode is handed over through the library's shared state, so it has to be stored before
// the call.
bool listFolder(HWND dialog) {
  ImageListState& s = state();
  FilebDirEntry* first = nullptr;
  uint16_t n = 0;
  library().listingSortMode = s.sortMode;
  if (!filebListDirectory(dialog, s.folder.c_str(), &first, &n, currentExtension())) return false;
  takeListing(first);
  return true;
}

// Lists the folder from disk again after a change of folder or file kind, keeping the sort mode
// chosen in onInit. Buttons and labels are blanked here because showPage is not run for an empty
// folder, which counts as success.
bool rebuild(HWND dialog) {
  freeListing();
  if (!listFolder(dialog)) return false;
  setUpScrollBar(dialog);
  clearSlots();
  ImageListState& s = state();
  for (int i = 0; i < kSlots; ++i) {
    ShowWindow(s.buttons[i], SW_HIDE);
    SetDlgItemTextA(dialog, kFirstThumb + i + kLabelOffset, "");
  }
  return count() == 0 || showPage(dialog, 0, kMsgImageDrawFailed);
}

// ---------------------------------------------------------------- the dialog

void setCaption(HWND dialog) {
  ImageListState& s = state();
  char shown[kRkPathSize] = "";
  if (!sysKrnlGetCompPathName(s.folder.c_str(), shown, sizeof shown, kShownFolderChars)) copyText(shown, sizeof shown, s.folder);
  std::string caption = std::string(s.title ? s.title : "") + " - [" + shown + "]";
  SetWindowTextA(dialog, caption.c_str());
}

// Can be called repeatedly, as each pointer is nulled after its release: finish, WM_DESTROY and
// the exported function may all reach it for one dialog. The slots are cleared before their array
// is freed. `folder` and `chosen` stay, because the exported function reads them afterwards.
void releaseAll() {
  ImageListState& s = state();
  clearSlots();
  if (s.slots) sysKrnlGlobalFreePtr(s.slots);
  s.slots = nullptr;
  freeListing();
  if (s.filters) sysKrnlGlobalFreePtr(s.filters);
  s.filters = nullptr;
  if (s.brush) DeleteObject(s.brush);
  s.brush = nullptr;
}

void finish(HWND dialog, int result) {
  releaseAll();
  state().stack.end(dialog, static_cast<int16_t>(result));
}

// Replaces a folder that fails the check with the path from sysKrnlGetModulePathName and tells the
// user. It fails only when that path cannot be had either.
bool checkFolder() {
  ImageListState& s = state();
  char folder[kRkPathSize] = "";
  if (copyText(folder, sizeof folder, s.folder) && sysFilebCheckDirectory(folder, sizeof folder, 0)) return true;
  char program[kRkPathSize] = "";
  if (!sysKrnlGetModulePathName(program, sizeof program)) return false;
  showTextMessage(kMsgPathMissingUseCurrent, s.folder.c_str());
  s.folder = program;
  return true;
}

void trimComboHeight(HWND dialog) {
  HWND combo = GetDlgItem(dialog, kKindCombo);
  LRESULT entries = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  if (entries < 0 || entries >= 4) return;
  RECT r;
  GetWindowRect(combo, &r);
  int height = r.bottom - r.top;
  int row = height / 5;
  SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, static_cast<int>(entries + 1) * row + height % 5,
               SWP_NOMOVE | SWP_NOZORDER);
}

// Slot k sits in column k % 5 and row k / 5, so slot 7 goes to x 112, y 64. All fifteen buttons
// are created, with the ones lacking a picture hidden, because later pages reuse them. Without a
// device context they are all created hidden and the call still succeeds.
bool createButtons(HWND dialog) {
  ImageListState& s = state();
  HDC dc = GetDC(dialog);
  for (int k = 0; k < kSlots; ++k) {
    HBITMAP bitmap = dc ? slotBitmap(dc, k) : nullptr;
    s.buttons[k] = sysKrnlCreateBitmapButton(WS_VISIBLE | WS_CHILD | WS_GROUP | BS_AUTOCHECKBOX,
                                             pixelsAcross(kThumbX[k % kColumns]), pixelsDown(kThumbY[k / kColumns]),
                                             thumbWidth(), thumbHeight(), dialog, kFirstThumb + k, library().instance,
                                             bitmap);
    if (!s.buttons[k]) {
      // No button took this bitmap, so it is deleted here; those of the earlier buttons are freed
      // by releaseAll when onInit fails.
      if (bitmap) sysGdiDeleteBitmap(bitmap);
      if (dc) ReleaseDC(dialog, dc);
      return false;
    }
    if (!bitmap) ShowWindow(s.buttons[k], SW_HIDE);
    showLabel(dialog, k);
  }
  if (dc) ReleaseDC(dialog, dc);
  return true;
}

// The folder is settled before anything is listed, and the previews are read before createButtons,
// which draws from them. The dialog goes on the owner stack last, so a failed start has nothing to
// pop.
bool onInit(HWND dialog) {
  ImageListState& s = state();
  s.shown = true;
  s.slots = static_cast<FilebThumbImage*>(sysFilebAlloc(kSlots * sizeof(FilebThumbImage), 0));
  if (!s.slots) return false;
  for (uint16_t i = 0; i < s.filterCount; ++i) {
    SendDlgItemMessageA(dialog, kKindCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.filters[i].description));
  }
  // The index is shared through the library and may come from a longer filter list.
  if (library().currentFilter >= s.filterCount) library().currentFilter = 0;
  SendDlgItemMessageA(dialog, kKindCombo, CB_SETCURSEL, library().currentFilter, 0);
  if (!checkFolder()) return false;
  setCaption(dialog);
  if (!(s.flags & 1)) EnableWindow(GetDlgItem(dialog, kFolderButton), FALSE);
  HWND folders = GetDlgItem(s.owner, kOwnerFolderList);
  // An owner with a filled folder list is taken to be the file dialog, and its file list is copied
  // as it stands. With another owner the folder is read from disk, sorted by the library's mode if
  // flag bit 1 is set and by mode 1 if not.
  if (folders && SendMessageA(folders, LB_GETCOUNT, 0, 0) > 0) {
    s.sortMode = filebImageListSortMode(s.owner);
    library().listingSortMode = s.sortMode;
    if (!listOwnerFiles(s.owner)) return false;
  } else {
    s.sortMode = (s.flags & 2) ? library().sortMode : 1;
    if (!listFolder(dialog)) return false;
  }
  setUpScrollBar(dialog);
  for (int i = 0; i < kSlots; ++i) readSlot(dialog, i, true);
  if (!createButtons(dialog)) return false;
  s.brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  trimComboHeight(dialog);
  s.stack.push(dialog);
  return true;
}

// The picked file's password, when it has one, asked for; false for a
// failed read or a wrong (or cancelled) password.
bool filebCheckPassword(const std::string& path) {
  FilebFileInfo info{};
  if (!sysFilebReadFileInfo(path.c_str(), &info, 1)) return false;
  // Only the password in the record itself is needed from here on, so the property table is
  // released at once.
  freeProperties(&info);
  return !info.password[0] || sysFilebGetPassWord(info.password, 1) == 1;
}

void onOk(HWND dialog) {
  ImageListState& s = state();
  // `match` marks the picked entry. onThumbnail clears the other marks before setting one, so the
  // first hit is the pick.
  for (FilebDirEntry* e : s.entries) {
    if (e->match == 1) {
      s.chosen = e->fileName;
      finish(dialog, 1);
      return;
    }
  }
  showMessage(kMsgNothingSelected);
}

void onThumbnail(HWND dialog, int slot) {
  ImageListState& s = state();
  int index = s.first + slot;
  for (FilebDirEntry* e : s.entries) e->match = 0;
  if (index >= count()) return;
  s.entries[static_cast<size_t>(index)]->match = 1;
  // The buttons are auto check boxes and check themselves on a click; this undoes it, in case the
  // dialog stays open after a refused password.
  SendMessageA(s.buttons[slot], BM_SETCHECK, BST_UNCHECKED, 0);
  // The password is asked for here only when the owner has no image list button of its own. On
  // refusal the mark is withdrawn, so OK cannot accept the file later.
  if (!GetDlgItem(s.owner, kOwnerImageListButton) && !filebCheckPassword(pathOf(index))) {
    s.entries[static_cast<size_t>(index)]->match = 0;
    return;
  }
  onOk(dialog);
}

// The chooser's 0 leaves everything as it was and -1 closes the dialog with kChooserFailed. Any
// other result is taken as a new folder in the buffer, and the grid is then listed from disk even
// if it began with the owner's file list.
void onFolderButton(HWND dialog) {
  ImageListState& s = state();
  UpdateWindow(dialog);
  char folder[kRkPathSize + 1] = "";
  copyText(folder, sizeof folder, s.folder);
  int r = tvsFilebGetDirectoryName(sjis("ディレクトリを変更"), s.help, folder, static_cast<int>(kRkPathSize));
  if (r == 0) return;
  if (r == -1) {
    finish(dialog, kChooserFailed);
    return;
  }
  s.folder = folder;
  setCaption(dialog);
  if (!rebuild(dialog)) finish(dialog, 0);
}

void onScroll(HWND dialog, int code, int thumb) {
  ImageListState& s = state();
  // The number of files after the first one shown; 15 or more means there are files below the
  // visible page.
  int remaining = count() - s.first - 1;
  HWND bar = GetDlgItem(dialog, kScrollBar);
  switch (code) {
    case SB_LINEDOWN:
      if (remaining >= kSlots) moveRows(dialog, 1);
      break;
    case SB_PAGEDOWN:
      // The move is cut so that it does not run past the last row: with 22 files at the top, 21
      // remain, there are 5 rows, and the page goes down 2.
      if (remaining >= kSlots) moveRows(dialog, remaining < 21 ? 1 : (remaining > 25 ? 3 : 2));
      break;
    case SB_BOTTOM:
      // For 37 files shown from the top this is (40 - 15 - 0) / 5 = 5 rows, the end of the scroll
      // range.
      if (remaining >= kSlots) moveRows(dialog, (rows() * kColumns - kSlots - s.first) / kColumns);
      break;
    case SB_LINEUP:
      if (s.first > 0) moveRows(dialog, -1);
      break;
    case SB_PAGEUP:
      // As `first` is a multiple of five, 5 goes up one row, 10 two rows, and 15 or more a full
      // page of three.
      if (s.first > 0) moveRows(dialog, s.first > 14 ? -3 : (s.first < 10 ? -1 : -2));
      break;
    case SB_TOP:
      if (s.first > 0) moveRows(dialog, -s.first / kColumns);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // Dragging sends many messages for the same row. Comparing with the stored position reads a
      // page's previews only when the row changes, and the final SB_THUMBPOSITION usually finds
      // nothing left to do.
      if (thumb != GetScrollPos(bar, SB_CTL)) {
        SetScrollPos(bar, SB_CTL, thumb, TRUE);
        if (!showPage(dialog, thumb * kColumns, kMsgImageDrawFailed)) finish(dialog, 0);
      }
      return;
    default: return;
  }
}

// The panel covers the grid up to the scroll bar, which the template places at x 274. Shadow on
// the top and left with highlight on the right and bottom makes it look sunken.
void paintPanel(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  if (!dc) return;
  RECT panel{0, 0, pixelsAcross(274), pixelsDown(184)};
  FillRect(dc, &panel, GetSysColorBrush(COLOR_BTNFACE));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = SelectObject(dc, dark);
  MoveToEx(dc, panel.left, panel.bottom - 1, nullptr);
  LineTo(dc, panel.left, panel.top);
  LineTo(dc, panel.right - 1, panel.top);
  SelectObject(dc, light);
  LineTo(dc, panel.right - 1, panel.bottom - 1);
  LineTo(dc, panel.left, panel.bottom - 1);
  // The old pen goes back first, because a pen still selected into a device context must not be
  // deleted.
  SelectObject(dc, old);
  DeleteObject(dark);
  DeleteObject(light);
  EndPaint(dialog, &ps);
}

INT_PTR imageListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ImageListState& s = state();
  switch (message) {
    case WM_INITDIALOG:
      // Ends the dialog directly and not through finish, as onInit pushes it on the owner stack
      // only when everything has succeeded.
      if (!onInit(dialog)) {
        releaseAll();
        EndDialog(dialog, 0);
      }
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id >= kFirstThumb && id < kFirstThumb + kSlots) {
        onThumbnail(dialog, id - kFirstThumb);
      } else if (id == IDOK) {
        onOk(dialog);
      } else if (id == IDCANCEL) {
        finish(dialog, 0);
      } else if (id == kFolderButton) {
        onFolderButton(dialog);
      } else if (id == kHelpButton) {
        sysFilebCallHelp(s.help);
      } else if (id == kKindCombo && HIWORD(wParam) == CBN_SELCHANGE) {
        LRESULT sel = SendDlgItemMessageA(dialog, kKindCombo, CB_GETCURSEL, 0, 0);
        if (sel >= 0) library().currentFilter = static_cast<uint16_t>(sel);
        if (!rebuild(dialog)) finish(dialog, 0);
      }
      return TRUE;
    }
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kScrollBar)) onScroll(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_PAINT: paintPanel(dialog); return TRUE;
    case WM_CTLCOLORSTATIC:
      // The brush is kept in the state because Windows goes on using it after the message returns;
      // it is null until onInit has created it.
      if (s.brush && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) > 0) {
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<INT_PTR>(s.brush);
      }
      return kNotHandled;
    case WM_DESTROY:
      releaseAll();
      s.stack.destroyed();
      return FALSE;
    default: return kNotHandled;
  }
}

}  // namespace

// Builds the dialog without the thumbnail buttons, which createButtons adds. The labels lie 4
// units below them: y 4 plus height 40 ends at 44, and the label starts at 48.
std::vector<uint8_t> imageListTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 391, 184, sjis("イメージリスト"));
  t.font(8, "System");
  for (int k = 0; k < kSlots; ++k) {
    const int labelY[kRowsShown] = {48, 108, 168};
    t.control("Static", "", kFirstThumb + k + kLabelOffset, SS_CENTER | SS_NOPREFIX, kThumbX[k % kColumns],
              labelY[k / kColumns], kThumbWidth, 8);
  }
  // The caption literals are split after \x1E because a hex escape swallows every hex digit that
  // follows, and a D or E would become part of it.
  t.control("ScrollBar", "", kScrollBar, SBS_VERT, 274, 0, 10, 184)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 296, 6, 88, 14)
      .control("Button", sjis("ﾃﾞｨﾚｸﾄﾘの移動(\x1E" "D\x1F" "ﾑ)..."), kFolderButton, BS_PUSHBUTTON | WS_TABSTOP, 296, 24,
               88, 14)
      .control("Button", sjis("ﾍﾙﾌﾟ(\x1E" "H\x1F" "ﾍ)"), kHelpButton, BS_PUSHBUTTON | WS_TABSTOP, 296, 42, 88, 14)
      .control("Static", sjis("ファイルの種類(\x1E" "E\x1F" "ﾄ)"), -1, SS_LEFT, 296, 64, 88, 9)
      .control("ComboBox", "", kKindCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 296, 74, 88, 60);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

// Returns 1 with the folder and file name filled in, 0 when cancelled or failed, and 0xFFFF when
// the folder chooser failed. No size is passed for fileName, so the caller must provide
// kRkPathSize bytes.
RK_API int tvsFilebGetImagePathName(const char* title, const char* helpKeyword, const FilterEntry* filters,
                                    uint16_t filterCount, uint16_t flags, char* folder, uint16_t folderSize,
                                    char* fileName) {
  if (filterCount == 0 || folderSize == 0 || !filters || !folder || !fileName) return 0;
  ImageListState& s = state();
  // Drops the old state without releasing it, so one call must have ended before the next begins.
  s = ImageListState{};
  s.title = title;
  s.help = helpKeyword;
  s.filters = static_cast<FilterEntry*>(sysFilebAlloc(filterCount * sizeof(FilterEntry), 0));
  if (!s.filters) return 0;
  std::memcpy(s.filters, filters, filterCount * sizeof(FilterEntry));
  s.filterCount = filterCount;
  s.flags = flags;
  // The length is bounded by the caller's buffer and the path limit, so a folder without a closing
  // zero is not read past its end.
  s.folder.assign(folder, strnlen(folder, std::min<size_t>(folderSize, kRkPathSize - 1)));
  s.owner = sysFilebGetOwnerWindow();
  if (!s.owner) {
    releaseAll();
    return 0;
  }
  std::string before = currentDirectory();
  INT_PTR r = DialogBoxParamA(library().instance, kImageListDialog, s.owner, imageListProc, 0);
  // Also needed when the dialog could not be created, since no window message has then freed the
  // filter copy.
  releaseAll();
  if (r != 1) {
    // The current directory is put back only when nothing was picked.
    if (!before.empty()) SetCurrentDirectoryA(before.c_str());
    return r == -1 && s.shown ? kChooserFailed : 0;
  }
  // Tested with the closing zero counted, before either output is written, so a buffer that is too
  // small leaves both untouched.
  if (s.folder.size() + 1 > folderSize) {
    showMessage(kMsgPathBufferTooSmall);
    return 0;
  }
  std::memcpy(folder, s.folder.c_str(), s.folder.size() + 1);
  copyText(fileName, kRkPathSize, s.chosen);
  return 1;
}
