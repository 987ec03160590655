// The drawing-file dialog: the common open or save dialog with a template
// of this library and a hook, for opening a drawing, saving one, or
// changing the attributes of stored drawing files. Beside the common
// controls it shows the attributes of the file under the cursor, its size
// and protections, the volume's free space, a sort choice, a history of
// folders, and buttons for the preview, the image list, the search, the
// properties and the password. What an OK confirms is the confirmation's
// business (file_list_confirm.cpp).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RkCommDlg.h"
#include "RkFile32.h"
#include "RkOvFl32.h"
#include "RkResources.h"
#include "RkSys32.h"
#include "RkSys32/dialogs.h"
#include "RkSys32/windows.h"
#include "browser_internal.h"
#include "browser_resources.h"
#include "file_list_internal.h"

namespace fileb {

namespace {

// Runs the common file dialog with a hook and keeps one shared state, fileList(), for the length
// of a call. tvsFilebGetFileList copies the caller's data into that state, and the hook passes
// set-up to initDialog and commands to onCommand. Whatever changes the current name leads to
// showFileUnderCursor, which loads the file's attributes into the working record and the fields.
// After the dialog returns, copyBack hands the record to the caller and CallCopies clears the
// state. Replaced window procedures must be detached through leaveDialog before the state goes.
constexpr size_t kFilterBuffer = 256;
constexpr size_t kPathBuffer = 260;
// The starting folder and the five registered ones.
constexpr int kHistoryMax = 6;
constexpr uint16_t kSaveSettingsAbort = 3;

// The remembered filter index of a mode's family: open, save and
// attribute change with family bit 8 or 9; any other combination 6.
int familyOf(uint16_t mode) {
  // Gives 0 to 5, for example 1 for open with the second family and 2 for save with the first.
  // Both family bits together, or none, give 6.
  uint16_t kind = mode & (kFileListOpen | kFileListSave | kFileListAttrChange);
  uint16_t family = mode & (kFileListFamily1 | kFileListFamily2);
  int base = kind == kFileListOpen ? 0 : kind == kFileListSave ? 2 : kind == kFileListAttrChange ? 4 : -1;
  if (base < 0) return 6;
  if (family == kFileListFamily1) return base;
  if (family == kFileListFamily2) return base + 1;
  return 6;
}

void setEnabled(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
void setShown(HWND dialog, int id, bool on) { ShowWindow(GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE); }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Year, month and day of the first date, then of the second; showWorking relies on this order for
// its index.
constexpr int kDateEdits[6] = {kCreatedYearEdit, kCreatedMonthEdit, kCreatedDayEdit,
                               kUpdatedYearEdit, kUpdatedMonthEdit, kUpdatedDayEdit};
constexpr int kTextEdits[3] = {kProjectEdit, kDrawingEdit, kCommentEdit};

std::string dialogFolderOf(HWND dialog) {
  char folder[kPathBuffer] = "";
  sysFilebGetDialogDir(dialog, folder, sizeof folder);
  return folder;
}

FileKind kindOfName(const std::string& name) { return sysFilebCheckFileExt(name.c_str()); }

std::string withFilterExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t name0 = nameOffset(name);
  // A point before the file name belongs to a folder and is no extension.
  if (dot != std::string::npos && dot >= name0) return name;
  std::string extension = currentExtension();
  return extension.empty() ? name : name + "." + extension;
}

// ---------------------------------------------------------------- enabling
void enableByModeAndOptions(HWND dialog) {
  FileListState& s = fileList();
  if (s.options & kFileListNoList) setEnabled(dialog, kFileListBox, false);
  if (!(s.options & kFileListSearch)) setEnabled(dialog, kSearchButton, false);
  if (!(s.options & kFileListImages)) {
    setEnabled(dialog, kPreviewButton, false);
    setEnabled(dialog, kImageListButton, false);
  }
  if (saveMode()) {
    setEnabled(dialog, kChangeBox, false);
    setShown(dialog, kShortCutBox, false);
    if (s.mode & kFileListFamily1) {
      setShown(dialog, kDynamicBox, false);
      setEnabled(dialog, kDynamicBox, false);
    }
    for (int id : kTextEdits) setEnabled(dialog, id, true);
    setEnabled(dialog, kPasswordButton, true);
    for (int id : kDateEdits) setEnabled(dialog, id, false);
  } else if (openMode()) {
    setEnabled(dialog, kOverwriteBox, false);
    setEnabled(dialog, kDynamicBox, false);
    setShown(dialog, kDynamicBox, false);
    check(dialog, kShortCutBox, sysFilebGetShortCut(s.mode) != 0);
    if (!(s.options & kFileListAskProtected)) setEnabled(dialog, kChangeBox, false);
    // In open mode the attributes are for reading only.
    for (int id : kDateEdits) setEnabled(dialog, id, false);
    for (int id : kTextEdits) setEnabled(dialog, id, false);
    setEnabled(dialog, kPasswordButton, false);
  } else {
    for (int id : {kSaveSettingsButton, kChangeBox, kShortCutBox, kDynamicBox}) setEnabled(dialog, id, false);
    setShown(dialog, kShortCutBox, false);
    setShown(dialog, kDynamicBox, false);
  }
}

void enableByKind(HWND dialog, FileKind kind) {
  FileListState& s = fileList();
  // Only the two native kinds can keep the overwrite box; the end of this function disables it for
  // the others.
  bool native = kind == kFileKindPiw || kind == kFileKindSyw;
  if (saveMode()) {
    setEnabled(dialog, kChangeBox, false);
    setEnabled(dialog, kShortCutBox, false);
    if (kind == kFileKindPiw) {
      setEnabled(dialog, kDynamicBox, false);
      setShown(dialog, kDynamicBox, false);
    }
    setEnabled(dialog, kSaveSettingsButton, !native);
    // This kind's texts are left out when a file is read as well, so the fields are emptied, not
    // just disabled.
    if (kind == kFileKindSy2) {
      for (int id : kTextEdits) {
        SetDlgItemTextA(dialog, id, "");
        setEnabled(dialog, id, false);
      }
    } else {
      for (int id : kTextEdits) setEnabled(dialog, id, true);
      setEnabled(dialog, kPasswordButton, true);
    }
    for (int id : kDateEdits) setEnabled(dialog, id, false);
  } else if (openMode()) {
    // In open mode the controls do not depend on the kind, and the overwrite box stays disabled.
    enableByModeAndOptions(dialog);
    return;
  } else {
    for (int id : {kSaveSettingsButton, kChangeBox, kShortCutBox, kDynamicBox}) setEnabled(dialog, id, false);
  }
  setEnabled(dialog, kOverwriteBox, native);
  if (!native) {
    check(dialog, kOverwriteBox, false);
    // The flag goes together with the box, or the record would keep a protection the user can no
    // longer see or change.
    s.info.fileFlags &= static_cast<uint8_t>(~kFlagOverwriteProhibited);
  }
}

// The file type changed in save mode: the attribute texts and buttons by
// the kind of the filter.
void enableByFilter(HWND dialog) {
  // Any base name will do, since only the extension is classified: the filter "vu2" becomes
  // "x.vu2".
  FileKind kind = kindOfName("x." + currentExtension());
  for (int id : kTextEdits) setEnabled(dialog, id, true);
  setEnabled(dialog, kPropertyButton, true);
  setEnabled(dialog, kPasswordButton, true);
  if (kind == kFileKindVu2 || kind == kFileKindSh2) {
    setEnabled(dialog, kPropertyButton, false);
    setEnabled(dialog, kPasswordButton, false);
  }
  // Runs after the general enabling above and takes the text fields away again.
  if (kind == kFileKindSy2) {
    for (int id : kTextEdits) setEnabled(dialog, id, false);
    setEnabled(dialog, kPropertyButton, false);
    setEnabled(dialog, kPasswordButton, false);
  }
}

uint8_t flagsFromBoxes(HWND dialog) {
  return static_cast<uint8_t>((checked(dialog, kOverwriteBox) ? kFlagOverwriteProhibited : 0) |
                              (checked(dialog, kChangeBox) ? kFlagChangeProhibited : 0) |
                              (checked(dialog, kDynamicBox) ? kFlagDynamic : 0));
}

// ---------------------------------------------------------------- the working record
void takeFieldsForNewFile(HWND dialog) {
  FileListState& s = fileList();
  // The defaults come first; the texts the user typed are then put back over them, so they survive
  // a change of the new file's name.
  sysFilebGetDefAttr(&s.info);
  copyText(s.info.projectName, sizeof s.info.projectName, itemText(dialog, kProjectEdit, 20));
  copyText(s.info.drawingName, sizeof s.info.drawingName, itemText(dialog, kDrawingEdit, 20));
  copyText(s.info.comment, sizeof s.info.comment, itemText(dialog, kCommentEdit, 20));
  showWorking(dialog);
}

void showSize(HWND dialog, const std::string& path) {
  FileListState& s = fileList();
  std::string size = sizeText(path);
  SetDlgItemTextA(dialog, kSizeLabelId, size.c_str());
  // Remembered because showFileUnderCursor may leave the size standing when no attributes could be
  // shown.
  s.sizeShown = !size.empty();
}

// ---------------------------------------------------------------- folders and space
bool showFreeSpace(HWND dialog, const std::string& folder) {
  std::string text;
  if (!freeSpaceText(folder, text)) return false;
  SetDlgItemTextA(dialog, kFreeSpaceLabel, text.c_str());
  return true;
}

std::string shortened(const std::string& folder) {
  char text[254] = "";
  // Without a shortened form the folder is listed in full.
  if (!sysKrnlGetCompPathName(folder.c_str(), text, sizeof text, 25)) return folder;
  return text;
}

// Entry i of the box stands for s.history[i]. The box shows shortened texts, so folders are looked
// up by index and not read back from it.
void fillHistory(HWND dialog) {
  FileListState& s = fileList();
  HWND combo = GetDlgItem(dialog, kHistoryList);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const std::string& folder : s.history) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shortened(folder).c_str()));
  }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void replaceHistoryHead(HWND dialog, const std::string& folder) {
  FileListState& s = fileList();
  if (s.history.empty()) s.history.push_back(folder);
  s.history[0] = folder;
  HWND combo = GetDlgItem(dialog, kHistoryList);
  // Entry 0 is replaced in place, which keeps the box and the history in step.
  SendMessageA(combo, CB_DELETESTRING, 0, 0);
  SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(shortened(folder).c_str()));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// Makes the common dialog change folder through the name field; the OK
// passes untouched and the field gets its text back.
void moveDialogTo(HWND dialog, const std::string& folder, bool keepText = true) {
  FileListState& s = fileList();
  std::string old = itemText(dialog, kNameField, 1024);
  // The closing separator makes the common dialog take the text as a folder. It follows the
  // folder's own style, "/" if one occurs in it and "\" otherwise.
  std::string target = endsInSeparator(folder) ? folder : folder + (folder.find('/') != std::string::npos ? "/" : "\\");
  SetDlgItemTextA(dialog, kNameField, target.c_str());
  // While this is set, onCommand lets the OK through and folderLabelProc does not take the folder
  // text in the name field for a file.
  s.navigating = true;
  // Sent, not posted: the folder change is over when the call returns, so the flag can be cleared
  // at once.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  s.navigating = false;
  showFreeSpace(dialog, folder);
  if (keepText) SetDlgItemTextA(dialog, kNameField, old.c_str());
}

void onHistoryClosed(HWND dialog) {
  FileListState& s = fileList();
  LRESULT item = SendDlgItemMessageA(dialog, kHistoryList, CB_GETCURSEL, 0, 0);
  if (item < 0 || static_cast<size_t>(item) >= s.history.size()) return;
  // Entry 0 means the folder the dialog is in now, so it is asked from the dialog itself.
  std::string folder = item == 0 ? dialogFolderOf(dialog) : s.history[static_cast<size_t>(item)];
  // The shortest folder accepted has three characters, such as "C:\".
  if (folder.size() < 3 || !isDirectory(folder.c_str())) {
    SendDlgItemMessageA(dialog, kHistoryList, CB_SETCURSEL, 0, 0);
    showMessage(kMsgPathNotFound);
    return;
  }
  moveDialogTo(dialog, folder);
}

// ---------------------------------------------------------------- the list kept to the filters
void filterPass(HWND list) {
  FileListState& s = fileList();
  // The pass itself deletes and inserts items. The flag stops it from being started again from
  // within.
  if (s.filtering) return;
  s.filtering = true;
  std::vector<std::string> extensions;
  // Bounded by the field size, as an extension may fill its field without a terminator.
  for (const FilterEntry& f : s.filters) extensions.emplace_back(f.extension, strnlen(f.extension, sizeof f.extension));
  keepExtensions(list, extensions);
  // Sorting comes after the filtering, so that no entry is built for an item about to be deleted.
  sortListBox(list, dialogFolderOf(GetParent(list)), library().sortMode, false);
  s.filtering = false;
}

LRESULT listBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  // The list handles the message first, so redrawing is on again when the pass runs.
  LRESULT r = fileList().listBox.original(list, message, wParam, lParam);
  // Switching redraw on marks the end of a refill, the moment when the new items have to be
  // filtered and sorted.
  if (message == WM_SETREDRAW && wParam) filterPass(list);
  return r;
}

LRESULT folderLabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  FileListState& s = fileList();
  LRESULT r = s.folderLabel.original(label, message, wParam, lParam);
  // The common dialog writes its folder into this label, so a new text tells that the folder has
  // changed.
  if (message == WM_SETTEXT && lParam) {
    std::string text(reinterpret_cast<const char*>(lParam));
    // The same folder written again changes nothing and is ignored.
    if (s.history.empty() || lstrcmpiA(text.c_str(), s.history[0].c_str()) != 0) {
      HWND dialog = GetParent(label);
      replaceHistoryHead(dialog, text);
      if (!s.navigating) showFileUnderCursor(dialog, itemText(dialog, kNameField, 1024));
    }
  }
  return r;
}

LRESULT nameFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  return fileList().nameField.original(field, message, wParam, lParam);
}

void sortNow(HWND dialog) {
  FileListState& s = fileList();
  if (s.filtering) return;
  s.filtering = true;
  // Sorts without filtering, because the items have been filtered before. The flag is shared with
  // filterPass so that the two do not overlap.
  sortListBox(GetDlgItem(dialog, kFileListBox), dialogFolderOf(dialog), library().sortMode, false);
  s.filtering = false;
}

void onSortChoice(HWND dialog) {
  LRESULT key = SendDlgItemMessageA(dialog, kSortKeyList, CB_GETCURSEL, 0, 0);
  bool up = checked(dialog, kSortUp);
  // Each key has a pair of mode values: 1 and 2 for the name, 4 and 8 for the creation date, 16
  // and 32 for the update date. The second key descending gives 8.
  const uint16_t ascending[3] = {1, 4, 16}, descending[3] = {2, 8, 32};
  // Without a selection the name is used.
  if (key < 0 || key > 2) key = 0;
  uint16_t mode = up ? ascending[key] : descending[key];
  if (mode == library().sortMode) return;
  library().sortMode = mode;
  sortNow(dialog);
}

void selectSortMode(HWND dialog) {
  uint16_t mode = library().sortMode;
  // The reverse of onSortChoice: mode 8 gives key 1 and descending, mode 16 gives key 2 and
  // ascending.
  int key = mode <= 2 ? 0 : mode <= 8 ? 1 : 2;
  bool up = mode == 1 || mode == 4 || mode == 16;
  SendDlgItemMessageA(dialog, kSortKeyList, CB_SETCURSEL, static_cast<WPARAM>(key), 0);
  check(dialog, kSortUp, up);
  check(dialog, kSortDown, !up);
}

// ---------------------------------------------------------------- set-up
constexpr uint8_t kSaveSettingsDefaults[][2] = {
    {4, 1},  {5, 0},  {6, 1},  {7, 2},  {8, 3},  {9, 4},   {10, 5},  {11, 6},  {12, 7},  {24, 1},
    {64, 6}, {65, 0}, {66, 1}, {67, 2}, {68, 3}, {69, 4},  {70, 5},  {71, 7},  {72, 0},  {73, 1},
    {74, 2}, {75, 3}, {76, 4}, {77, 5}, {78, 6}, {79, 7},  {99, 1},  {100, 1}, {101, 2}, {102, 3},
    {103, 4}, {104, 1}, {105, 5}, {116, 1},
};

void writeSaveSettingsDefaults(uint8_t* block) {
  // Clears the block first, so bytes that are not set below are 0.
  std::memset(block, 0, kRkFileInfoOlderOptionsSize);
  for (const auto& [at, value] : kSaveSettingsDefaults) block[at] = value;
  const uint8_t pattern[8] = {0, 2, 1, 4, 6, 3, 5, 7};
  // The two copies fill bytes 81 to 88 and 89 to 96, which the table above leaves free.
  std::memcpy(block + 81, pattern, 8);
  std::memcpy(block + 89, pattern, 8);
  const double reals[4] = {45.0, -45.0, 10.0, 10.0};
  // Four doubles take bytes 32 to 63 and end just before the table's entry at 64. They are copied
  // as bytes, so the block needs no alignment.
  std::memcpy(block + 32, reals, sizeof reals);
}

// A file-type list of fewer than four entries is made as tall as its entries.
void fitFileTypes(HWND dialog) {
  HWND types = GetDlgItem(dialog, kFileTypesBox);
  LRESULT count = SendMessageA(types, CB_GETCOUNT, 0, 0);
  if (!types || count < 0 || count >= 4) return;
  RECT dropped{};
  if (!SendMessageA(types, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped))) return;
  int height = static_cast<int>(dropped.bottom - dropped.top);
  int width = static_cast<int>(dropped.right - dropped.left);
  // Takes the dropped height as five rows and keeps one row per entry plus one for the closed
  // field. With a height of 103 and 2 entries, that is 3 * 20 + 3 = 63.
  int newHeight = static_cast<int>(count + 1) * (height / 5) + height % 5;
  SetWindowPos(types, nullptr, 0, 0, width, newHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void initDialog(HWND dialog) {
  FileListState& s = fileList();
  s.dialog = dialog;
  // A folder whose volume gives no free space ends the dialog before anything is attached.
  if (!showFreeSpace(dialog, dialogFolderOf(dialog))) {
    endFileList(dialog, 0);
    return;
  }
  fillHistory(dialog);
  // The same limit of 20 with which the fields are read back.
  for (int id : kTextEdits) SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, 20, 0);
  std::string label = itemText(dialog, kFolderLabelId, 1024);
  if (contains(label, "..")) replaceHistoryHead(dialog, label);
  // The order must match the mode values in onSortChoice, which go by the index of the key.
  for (const char* key : {"名前", "作成日", "更新日"}) {
    SendDlgItemMessageA(dialog, kSortKeyList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sjis(key)));
  }
  if (saveMode() && s.name[0]) {
    SetDlgItemTextA(dialog, kNameField, s.name);
    clearWorking();
    showWorking(dialog);
    // If the proposed file already exists, its own attributes replace the cleared ones. A name
    // that resolves to nothing is not looked up.
    if (!resolveTypedName(s.name, dialogFolderOf(dialog)).empty()) showFileUnderCursor(dialog, s.name);
  } else {
    clearWorking();
    showWorking(dialog);
  }
  enableByModeAndOptions(dialog);
  selectSortMode(dialog);
  LRESULT type = SendDlgItemMessageA(dialog, kFileTypesBox, CB_GETCURSEL, 0, 0);
  // currentExtension() depends on this index; without a selection the first filter counts.
  library().currentFilter = type < 0 ? 0 : static_cast<uint16_t>(type);
  // Each dialog starts from the default block, whatever the caller's record held.
  writeSaveSettingsDefaults(s.info.olderOptions);
  fitFileTypes(dialog);
  // The name field is replaced in attribute mode only. If a later step fails, endFileList detaches
  // the controls already attached.
  bool replaced = s.listBox.attach(GetDlgItem(dialog, kFileListBox), listBoxProc) &&
                  s.folderLabel.attach(GetDlgItem(dialog, kFolderLabelId), folderLabelProc) &&
                  (!attrMode() || s.nameField.attach(GetDlgItem(dialog, kNameField), nameFieldProc));
  if (!replaced) {
    endFileList(dialog, 0);
    return;
  }
  // Kept so that leaveDialog pops the dialog once, and only if the push worked.
  s.pushed = sysFilebPushDialog(dialog) != 0;
  sysDlgMoveToCenter(dialog, 0);
  // The replaced procedure sees later refills only; the items already in the list need this pass.
  filterPass(GetDlgItem(dialog, kFileListBox));
  SetFocus(GetDlgItem(dialog, kNameField));
  setEnabled(dialog, kSaveSettingsButton, false);
  // Cancel goes back to this value, because ticking the box stores the choice at once.
  s.shortCutAtStart = sysFilebGetShortCut(s.mode);
}

// ---------------------------------------------------------------- buttons
// Around a sub-dialog: the name field briefly disabled, the dialog repainted.
class SubDialog {
 public:
  explicit SubDialog(HWND dialog) : dialog_(dialog) {
    EnableWindow(GetDlgItem(dialog_, kNameField), FALSE);
    UpdateWindow(dialog_);
  }
  // As a destructor this also runs on an early return, so the field cannot stay disabled.
  ~SubDialog() { EnableWindow(GetDlgItem(dialog_, kNameField), TRUE); }

 private:
  HWND dialog_;
};

void onPreview(HWND dialog) {
  std::string name = itemText(dialog, kNameField, 1024);
  // In attribute mode the name is used exactly as it stands in the field.
  if (!attrMode()) name = withFilterExtension(name);
  std::string path = joinPath(dialogFolderOf(dialog), name);
  SubDialog sub(dialog);
  tvsFilebViewImageDialog(sjis("イメージ"), path.c_str());
}

// The picked file's acceptance questions in open mode; true when it is taken.
bool imageAccepted(const std::string& path, bool& changeProhibited) {
  FileListState& s = fileList();
  changeProhibited = false;
  // Loads the picked file into the working record, so the password tested below is that file's.
  if (readStoredAttributes(path, false) != kStoredRead) return false;
  if (s.options & kFileListAskProtected) {
    if (!isWritablePath(path)) {
      if (askMessage(kMsgReadOnlyAskNew, kMsgCaptionPlain, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    } else if (sysFileLockCheck(path.c_str()) != 0) {
      // Answer 2 takes the file with changes prohibited, as in accept().
      if (sysFileLockMessage() != 2) return false;
      changeProhibited = true;
    }
  }
  if (s.info.password[0]) {
    char password[kRkFileInfoTextSize];
    // The prompt gets a copy, and the record keeps its password.
    std::memcpy(password, s.info.password, sizeof password);
    if (sysFilebGetPassWord(password, 1) != 1) return false;
  }
  return true;
}

void onImageList(HWND dialog) {
  FileListState& s = fileList();
  char folder[kPathBuffer] = "";
  copyText(folder, sizeof folder, dialogFolderOf(dialog));
  // Kept so that a picker left without a choice leaves the filter as it was.
  uint16_t filter = library().currentFilter;
  int result;
  {
    SubDialog sub(dialog);
    result = tvsFilebGetImagePathName(sjis("イメージリスト"), s.help.c_str(), s.filters.data(),
                                      static_cast<uint16_t>(s.filters.size()), 1, folder, sizeof folder, s.name);
  }
  // Accepts -1 both as an int and as a 16-bit value. The 2 passed on is what tvsFilebGetFileList
  // turns into its own -1.
  if (result == -1 || result == 0xFFFF) {
    endFileList(dialog, 2);
    return;
  }
  if (result != 1) {
    library().currentFilter = filter;
    return;
  }
  std::string path = joinPath(folder, s.name);
  bool changeProhibited = false;
  if (openMode() && imageAccepted(path, changeProhibited)) {
    // The common dialog knows nothing of this file, so its path and title are kept for
    // tvsFilebGetFileList to use in place of the dialog's own.
    s.imageAccepted = true;
    s.imageFull = path;
    s.imageTitle = s.name;
    s.imageChangeProhibited = changeProhibited;
    leaveDialog();
    endFileList(dialog, 1);
    return;
  }
  std::string name = s.name;
  // In the other modes, or after a refusal, the pick only moves the dialog to that folder and
  // selects the file.
  moveDialogTo(dialog, folder, false);
  HWND list = GetDlgItem(dialog, kFileListBox);
  LRESULT item = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the name field and the attributes are updated by hand
  // below.
  if (item >= 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
  SetDlgItemTextA(dialog, kNameField, name.c_str());
  showFileUnderCursor(dialog, name);
}

void onSearch(HWND dialog) {
  FileListState& s = fileList();
  // Also covers LB_ERR, which is negative.
  if (SendDlgItemMessageA(dialog, kFileListBox, LB_GETCOUNT, 0, 0) <= 0) {
    showMessage(kMsgNoFileInFolder);
    return;
  }
  char result[kPathBuffer] = "";
  SubDialog sub(dialog);
  tvsFilebGetSearchFile(sjis("検索"), s.help.c_str(), dialogFolderOf(dialog).c_str(), "", result);
}

void onProperties(HWND dialog) {
  FileListState& s = fileList();
  {
    SubDialog sub(dialog);
    // The editor gets the number of filled slots and the size of the table apart.
    tvsFilebProptGetList(sjis("プロパティ設定"), s.help.c_str(), s.info.props, usedProperties(s.info), s.capacity,
                         openMode() ? 8 : 1);
  }
  filebTouchFileDialog(currentDirectory().c_str());
}

void onSaveSettings(HWND dialog) {
  FileListState& s = fileList();
  if (!saveMode()) return;
  // The mode bits with one more bit for three of the extensions: "sy2" adds 0x1000. The extensions
  // are held in lower case, so the comparison ignores case.
  uint32_t flags = s.mode;
  std::string extension = currentExtension();
  if (lstrcmpiA(extension.c_str(), "SH2") == 0) flags += 0x800;
  if (lstrcmpiA(extension.c_str(), "VU2") == 0) flags += 0x400;
  if (lstrcmpiA(extension.c_str(), "SY2") == 0) flags += 0x1000;
  SubDialog sub(dialog);
  if (sysPi3FileSetSaveStatus(s.help.c_str(), s.info.olderOptions, flags) == kSaveSettingsAbort) endFileList(dialog, 0);
}

void onProtection(HWND dialog, int id) {
  FileListState& s = fileList();
  // Replaces the three protection bits by the state of the boxes and keeps the other bits.
  s.info.fileFlags = static_cast<uint8_t>((s.info.fileFlags & ~(kFlagOverwriteProhibited | kFlagChangeProhibited |
                                                                kFlagDynamic)) |
                                          flagsFromBoxes(dialog));
  // The shortcut choice is kept by mode and is not part of the file's flags.
  if (id == kShortCutBox) setShortCut(s.mode, checked(dialog, kShortCutBox) ? 1 : 0);
}

void onTypeChanged(HWND dialog) {
  LRESULT type = SendDlgItemMessageA(dialog, kFileTypesBox, CB_GETCURSEL, 0, 0);
  // Must come before the calls below, which read the extension of the new filter.
  library().currentFilter = type < 0 ? 0 : static_cast<uint16_t>(type);
  if (saveMode()) enableByFilter(dialog);
  showFileUnderCursor(dialog, itemText(dialog, kNameField, 1024));
}

void onFilePicked(HWND dialog) {
  HWND list = GetDlgItem(dialog, kFileListBox);
  LRESULT item = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (item < 0) return;
  // The name comes from the list item itself, so it does not matter whether the name field has
  // been updated yet.
  showFileUnderCursor(dialog, listItemText(list, static_cast<int>(item)));
}

// True means the command is dealt with and the common dialog does not see it; false lets the
// common dialog act on it too.
bool onCommand(HWND dialog, int id, int code) {
  FileListState& s = fileList();
  switch (id) {
    case IDOK:
      // This OK was sent by moveDialogTo to change the folder and must reach the common dialog
      // unchecked.
      if (s.navigating) return false;
      {
        // The boxes of the checks take the focus from the name field: that
        // is no new file under the cursor.
        s.confirming = true;
        // Both functions return 0 to keep the dialog open, hence the negation.
        bool stays = attrMode() ? !sysFilebApplyFileAttr(dialog) : !sysFilebConfirmFile(dialog);
        s.confirming = false;
        return stays;
      }
    case IDCANCEL:
      setShortCut(s.mode, s.shortCutAtStart);
      leaveDialog();
      return false;
    case kFileListBox:
      // The return of false below still lets the common dialog update its own name field.
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) onFilePicked(dialog);
      return false;
    case kNameField:
      if (code == EN_KILLFOCUS && !s.confirming) showFileUnderCursor(dialog, itemText(dialog, kNameField, 1024));
      return false;
    case kFileTypesBox:
      if (code == CBN_SELCHANGE) onTypeChanged(dialog);
      return false;
    case kDrivesBox:
      if (code == CBN_SELCHANGE) showFreeSpace(dialog, itemText(dialog, kDrivesBox, 260));
      return false;
    case kHistoryList:
      if (code == CBN_CLOSEUP) onHistoryClosed(dialog);
      return true;
    case kSortKeyList:
      if (code == CBN_SELCHANGE) onSortChoice(dialog);
      return true;
    case kSortUp:
    case kSortDown:
      // Sets both buttons before onSortChoice reads kSortUp.
      check(dialog, kSortUp, id == kSortUp);
      check(dialog, kSortDown, id == kSortDown);
      onSortChoice(dialog);
      return true;
    case kOverwriteBox:
    case kChangeBox:
    case kDynamicBox:
    case kShortCutBox: onProtection(dialog, id); return true;
    case kPreviewButton: onPreview(dialog); return true;
    case kImageListButton: onImageList(dialog); return true;
    case kSearchButton: onSearch(dialog); return true;
    case kPropertyButton: onProperties(dialog); return true;
    case kPasswordButton: {
      SubDialog sub(dialog);
      // This call gets the record's own buffer, unlike the checks, which pass a copy.
      sysFilebGetPassWord(s.info.password, 0);
      return true;
    }
    case kSaveSettingsButton: onSaveSettings(dialog); return true;
    case kRestoreButton:
      // Brings back dates, texts, password and flags; the properties are not part of what was
      // remembered.
      restoreApplied();
      showWorking(dialog);
      return true;
    case kCommentEdit:
      if (code == EN_SETFOCUS || code == EN_KILLFOCUS) {
        // The code is passed on so that gaining and losing the focus can be told apart.
        sysFilebSwitchIme(GetDlgItem(dialog, kCommentEdit), static_cast<uint16_t>(code));
      }
      return false;
    case kFileListHelp: sysFilebCallHelp(s.help.c_str()); return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------- shared steps
FileListState& fileList() {
  // One state for the whole program, so only one such dialog can run at a time.
  static FileListState s;
  return s;
}

// Exactly one of the three modes holds: the save bit wins over the attribute bit, and open is what
// remains when both are clear.
bool saveMode() { return (fileList().mode & kFileListSave) != 0; }
bool attrMode() { return !saveMode() && (fileList().mode & kFileListAttrChange) != 0; }
bool openMode() { return !saveMode() && !attrMode(); }

std::string currentExtension() {
  FileListState& s = fileList();
  if (s.filters.empty()) return {};
  // An index beyond the list falls back to the first filter.
  size_t i = library().currentFilter < s.filters.size() ? library().currentFilter : 0;
  return std::string(s.filters[i].extension, strnlen(s.filters[i].extension, sizeof s.filters[i].extension));
}

bool matchesFilters(const std::string& path) {
  std::string lowered = lowerCase(path);
  for (const FilterEntry& f : fileList().filters) {
    // Compares in lower case, which works because tvsFilebGetFileList stores the extensions
    // lowered.
    if (contains(lowered, "." + std::string(f.extension, strnlen(f.extension, sizeof f.extension)))) return true;
  }
  return false;
}

uint16_t usedProperties(const FilebFileInfo& info) {
  // The first empty name ends the table: "A", "B", "", "C" counts as 2.
  uint16_t used = 0;
  while (info.props && used < info.propCount && info.props[used].name[0]) ++used;
  return used;
}

void clearWorking() {
  FileListState& s = fileList();
  sysFilebGetDefAttr(&s.info);
  s.info.projectName[0] = s.info.drawingName[0] = s.info.comment[0] = s.info.password[0] = '\0';
  s.info.revision[0] = '\0';
  // The table is emptied but kept, as its size belongs to the call and not to the file.
  if (s.info.props && s.capacity) std::memset(s.info.props, 0, sizeof(PropDataRec) * s.capacity);
  // With no file shown, accept() does not take the fields for those of an existing one.
  s.shownPath.clear();
  // In attribute mode the restore button must not bring back the attributes of the file shown
  // before.
  if (attrMode()) rememberApplied();
}

void rememberApplied() {
  FileListState& s = fileList();
  AppliedAttributes& a = s.applied;
  a.created = s.info.created;
  a.updated = s.info.updated;
  std::memcpy(a.projectName, s.info.projectName, sizeof a.projectName);
  std::memcpy(a.drawingName, s.info.drawingName, sizeof a.drawingName);
  std::memcpy(a.comment, s.info.comment, sizeof a.comment);
  std::memcpy(a.password, s.info.password, sizeof a.password);
  a.flags = s.info.fileFlags;
}

void restoreApplied() {
  FileListState& s = fileList();
  const AppliedAttributes& a = s.applied;
  s.info.created = a.created;
  s.info.updated = a.updated;
  std::memcpy(s.info.projectName, a.projectName, sizeof a.projectName);
  std::memcpy(s.info.drawingName, a.drawingName, sizeof a.drawingName);
  std::memcpy(s.info.comment, a.comment, sizeof a.comment);
  std::memcpy(s.info.password, a.password, sizeof a.password);
  s.info.fileFlags = a.flags;
}

bool isWritablePath(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // A missing file counts as not writable, so callers test for its existence first.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

// The working record stays untouched unless the answer is kStoredRead. `messages` controls only
// the report about too many properties.
int readStoredAttributes(const std::string& path, bool messages) {
  FileListState& s = fileList();
  FilebFileInfo stored{};
  if (!sysFilebReadFileInfo(path.c_str(), &stored, 0)) return kStoredUnreadable;
  // The working table has s.capacity slots, and the copy below would run past its end with more.
  if (stored.propCount > s.capacity) {
    freeProperties(&stored);
    if (messages) showMessage(kMsgPropStoreFailed);
    return kStoredTooMany;
  }
  FileKind kind = sysFilebCheckFileExt(path.c_str());
  bool texts = kind != kFileKindSy2 && kind != kFileKindPr2;
  auto take = [texts](char* to, const char* from, size_t size) {
    if (texts) {
      std::memcpy(to, from, size);
      // A stored text without a terminator is cut by one byte here, so the fields can be shown as
      // strings.
      to[size - 1] = '\0';
    } else {
      to[0] = '\0';
    }
  };
  s.info.created = stored.created;
  s.info.updated = stored.updated;
  take(s.info.projectName, stored.projectName, sizeof stored.projectName);
  take(s.info.drawingName, stored.drawingName, sizeof stored.drawingName);
  take(s.info.comment, stored.comment, sizeof stored.comment);
  take(s.info.password, stored.password, sizeof stored.password);
  take(s.info.revision, stored.revision, sizeof stored.revision);
  // The write protection is this file's own, not that of the file shown before.
  s.info.fileFlags &= static_cast<uint8_t>(~kFlagOverwriteProhibited);
  if (!isWritablePath(path)) s.info.fileFlags |= kFlagOverwriteProhibited;
  if (s.info.props && s.capacity) {
    // Clears the slots of the file before, so that usedProperties finds the right end when this
    // one has fewer.
    std::memset(s.info.props, 0, sizeof(PropDataRec) * s.capacity);
    if (stored.propCount > 0 && stored.props) {
      std::memcpy(s.info.props, stored.props, sizeof(PropDataRec) * stored.propCount);
    }
  }
  freeProperties(&stored);
  return kStoredRead;
}

void showWorking(HWND dialog) {
  FileListState& s = fileList();
  const uint32_t dates[2] = {s.info.created, s.info.updated};
  for (int d = 0; d < 2; ++d) {
    // Splits 990307 into 99, 3 and 7. The remainder by 100 also shortens a four-digit year:
    // 20240307 shows 24.
    const int parts[3] = {static_cast<int>((dates[d] / 10000) % 100), static_cast<int>((dates[d] / 100) % 100),
                          static_cast<int>(dates[d] % 100)};
    for (int p = 0; p < 3; ++p) {
      char text[16];
      std::snprintf(text, sizeof text, "%2d", parts[p]);
      SetDlgItemTextA(dialog, kDateEdits[d * 3 + p], text);
    }
  }
  SetDlgItemTextA(dialog, kProjectEdit, s.info.projectName);
  SetDlgItemTextA(dialog, kDrawingEdit, s.info.drawingName);
  SetDlgItemTextA(dialog, kCommentEdit, s.info.comment);
  SetDlgItemTextA(dialog, kRevisionLabel, s.info.revision);
  bool slots = s.capacity > 0;
  // Opening can only look at properties, so the button needs at least one; the other modes need
  // just the room for them.
  if (openMode()) slots = slots && s.info.props && s.info.props[0].name[0];
  setEnabled(dialog, kPropertyButton, slots);
}

// Brings boxes, size, attributes and enabled controls in line with the name. A new file in save
// mode keeps the typed texts, an existing one shows its stored attributes, and anything else shows
// a cleared record.
void showFileUnderCursor(HWND dialog, const std::string& typed) {
  FileListState& s = fileList();
  std::string name = attrMode() || typed.empty() ? typed : withFilterExtension(typed);
  std::string path = joinPath(dialogFolderOf(dialog), name);
  // Leaves the display as it is when the path would not fit.
  if (path.size() >= kPathBuffer) return;
  FileKind kind = kindOfName(name);
  enableByKind(dialog, kind);
  bool exists = !typed.empty() && sysFilebFileExists(path.c_str(), 0) == 1;
  if (saveMode() && !exists) {
    takeFieldsForNewFile(dialog);
    SetDlgItemTextA(dialog, kSizeLabelId, "");
    s.sizeShown = false;
    return;
  }
  bool shown = false;
  if (exists) {
    // The boxes still show the file before; they are reset first, since the flags are built from
    // them.
    check(dialog, kOverwriteBox, false);
    check(dialog, kChangeBox, false);
    check(dialog, kShortCutBox, sysFilebGetShortCut(s.mode) != 0);
    s.info.fileFlags = checked(dialog, kDynamicBox) ? kFlagDynamic : 0;
    showSize(dialog, path);
    if (!isWritablePath(path)) {
      check(dialog, kOverwriteBox, true);
      s.info.fileFlags = flagsFromBoxes(dialog);
    }
    // Kinds without attributes skip the reading and end in the cleared display below.
    if (rk::fileKindInfoMask(kind) & kFileInfoAttributes) {
      int read = readStoredAttributes(path, true);
      if (read == kStoredRead) {
        if (s.info.props && s.capacity) {
          uint16_t used = usedProperties(s.info);
          // Empties the slot behind the last used one; with a full table there is no such slot.
          if (used < s.capacity) std::memset(&s.info.props[used], 0, sizeof(PropDataRec));
        }
        // Lets accept() see that the fields belong to this file and may be taken as they stand.
        s.shownPath = path;
        if (attrMode()) rememberApplied();
        showWorking(dialog);
        shown = true;
      } else if (read == kStoredUnreadable && !saveMode()) {
        // A file that exists but could not be read is reported as in use, otherwise as not found.
        showMessage(sysFilebFileExists(path.c_str(), 0) ? kMsgFileInUse : kMsgFileNotFound);
      }
    }
  }
  if (shown) return;
  if (saveMode()) {
    takeFieldsForNewFile(dialog);
  } else {
    // The flags were just set from the file's protection and must outlast the clearing.
    uint8_t flags = s.info.fileFlags;
    clearWorking();
    s.info.fileFlags = flags;
    showWorking(dialog);
  }
  // A file of this kind keeps its size on display although it shows no attributes.
  if (!(kind == kFileKindSy2 && s.sizeShown)) {
    SetDlgItemTextA(dialog, kSizeLabelId, "");
    s.sizeShown = false;
  }
}

// May run several times for one dialog: on OK, on cancel, on WM_DESTROY and after the dialog
// returns. Detaching twice does nothing, and the flag prevents a second pop.
void leaveDialog() {
  FileListState& s = fileList();
  s.listBox.detach();
  s.folderLabel.detach();
  s.nameField.detach();
  if (s.pushed) sysFilebPopDialog();
  s.pushed = false;
}

void endFileList(HWND dialog, uint16_t result) {
  leaveDialog();
  // Posted, so that the handler now running finishes before the dialog closes. The result travels
  // in the low word of lParam.
  PostMessageA(dialog, WM_COMMAND, IDABORT, MAKELPARAM(result, 0));
}

// ---------------------------------------------------------------- templates
namespace {

std::vector<uint8_t> fileListTemplate(bool attributes) {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 430, 260, "");
  constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  constexpr DWORD kBox = BS_AUTOCHECKBOX | WS_TABSTOP;
  t.font(9, "System")
      .control("Static", sjis("履歴"), -1, SS_LEFT, 6, 140, 30, 9)
      .control("ComboBox", "", kHistoryList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 40, 138, 160, 80)
      .control("Static", sjis("並び順"), -1, SS_LEFT, 206, 140, 30, 9)
      .control("ComboBox", "", kSortKeyList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 240, 138, 60, 60)
      .control("Button", sjis("昇順"), kSortUp, BS_AUTORADIOBUTTON | WS_TABSTOP, 304, 138, 36, 12)
      .control("Button", sjis("降順"), kSortDown, BS_AUTORADIOBUTTON, 342, 138, 36, 12)
      .control("Button", sjis("上書き禁止"), kOverwriteBox, kBox, 270, 6, 70, 12)
      .control("Button", sjis("変更禁止"), kChangeBox, kBox, 270, 20, 70, 12);
  // These two boxes are left out for attribute change, where the dialog code keeps them disabled
  // and hidden anyway.
  if (!attributes) {
    t.control("Button", sjis("ダイナミック"), kDynamicBox, kBox, 270, 34, 70, 12)
        .control("Button", sjis("ショートカット"), kShortCutBox, kBox, 270, 48, 70, 12);
  }
  t.control("Static", "", kRevisionLabel, SS_LEFT | SS_NOPREFIX, 270, 64, 150, 9)
      .control("Static", sjis("作成日"), -1, SS_LEFT, 6, 158, 30, 9)
      .control("Edit", "", kCreatedYearEdit, kEdit, 40, 156, 18, 12)
      .control("Edit", "", kCreatedMonthEdit, kEdit, 60, 156, 16, 12)
      .control("Edit", "", kCreatedDayEdit, kEdit, 78, 156, 16, 12)
      .control("Static", sjis("更新日"), -1, SS_LEFT, 100, 158, 30, 9)
      .control("Edit", "", kUpdatedYearEdit, kEdit, 134, 156, 18, 12)
      .control("Edit", "", kUpdatedMonthEdit, kEdit, 154, 156, 16, 12)
      .control("Edit", "", kUpdatedDayEdit, kEdit, 172, 156, 16, 12)
      .control("Static", sjis("プロジェクト名"), -1, SS_LEFT, 6, 174, 56, 9)
      .control("Edit", "", kProjectEdit, kEdit, 64, 172, 100, 12)
      .control("Static", sjis("図面名"), -1, SS_LEFT, 6, 190, 56, 9)
      .control("Edit", "", kDrawingEdit, kEdit, 64, 188, 100, 12)
      .control("Static", sjis("コメント"), -1, SS_LEFT, 6, 206, 56, 9)
      .control("Edit", "", kCommentEdit, kEdit, 64, 204, 100, 12)
      .control("Button", sjis("パスワード..."), kPasswordButton, BS_PUSHBUTTON | WS_TABSTOP, 172, 172, 60, 14)
      .control("Button", sjis("プロパティ..."), kPropertyButton, BS_PUSHBUTTON | WS_TABSTOP, 172, 188, 60, 14)
      .control("Static", sjis("空き容量(KB)"), -1, SS_LEFT, 240, 158, 56, 9)
      .control("Static", "", kFreeSpaceLabel, SS_RIGHT, 300, 158, 60, 9)
      .control("Static", sjis("サイズ"), -1, SS_LEFT, 240, 172, 56, 9)
      .control("Static", "", kSizeLabelId, SS_RIGHT, 300, 172, 60, 9)
      .control("Button", sjis("イメージ..."), kPreviewButton, BS_PUSHBUTTON | WS_TABSTOP, 6, 226, 60, 14)
      .control("Button", sjis("イメージリスト..."), kImageListButton, BS_PUSHBUTTON | WS_TABSTOP, 70, 226, 70, 14)
      .control("Button", sjis("検索..."), kSearchButton, BS_PUSHBUTTON | WS_TABSTOP, 144, 226, 50, 14)
      .control("Button", sjis("保存設定..."), kSaveSettingsButton, BS_PUSHBUTTON | WS_TABSTOP, 198, 226, 60, 14);
  // Attribute change has no file to accept and so gets a restore button and a button to finish.
  if (attributes) {
    t.control("Button", sjis("取消"), kRestoreButton, BS_PUSHBUTTON | WS_TABSTOP, 262, 226, 50, 14)
        .control("Button", sjis("終了"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 208, 24, 50, 14);
  }
  return t.bytes();
}

}  // namespace

std::vector<uint8_t> fileListTemplate() { return fileListTemplate(false); }
std::vector<uint8_t> fileAttrChangeTemplate() { return fileListTemplate(true); }

}  // namespace fileb

using namespace fileb;

RK_API UINT_PTR sysFilebFileListHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: initDialog(dialog); return TRUE;
    case WM_COMMAND: return onCommand(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    // The parent gets WM_DESTROY before its children are destroyed, so the procedures can still be
    // put back, however the dialog was closed.
    case WM_DESTROY: leaveDialog(); return FALSE;
    default: return FALSE;
  }
}

namespace {

// The copies of the call freed on every way out.
struct CallCopies {
  // Frees the property table before the state is reset, which would drop the only pointer to it.
  ~CallCopies() {
    FileListState& s = fileList();
    if (s.info.props) sysKrnlGlobalFreePtr(s.info.props);
    s = FileListState{};
  }
};

// The chosen file's folder: the full name without its closing "\" and
// title; a root of fewer than three bytes gets its separator.
std::string chosenFolder(const std::string& full, const std::string& title) {
  // "C:\DWG\A.PIW" with the title "A.PIW" leaves "C:\DWG\" and then "C:\DWG". "C:\A.PIW" shrinks
  // to "C:" and gets its separator back.
  std::string folder = full.size() > title.size() ? full.substr(0, full.size() - title.size()) : std::string();
  if (!folder.empty() && endsInSeparator(folder)) folder.pop_back();
  if (folder.size() < 3) folder += full.find('/') != std::string::npos ? "/" : "\\";
  return folder;
}

void copyBack(FileListResult* result) {
  FileListState& s = fileList();
  copyText(result->fileName, sizeof result->fileName, s.name);
  // Without attributes the caller receives the file name alone.
  if (s.options & kFileListNoAttributes) return;
  FilebFileInfo* out = result->info;
  if (saveMode()) {
    uint16_t y, m, d;
    sysFilebGetToday(&y, &m, &d);
    // A saved file is dated today, whatever the update fields showed.
    s.info.updated = static_cast<uint32_t>(y) * 10000 + m * 100 + d;
  }
  out->created = s.info.created;
  out->updated = s.info.updated;
  std::memcpy(out->projectName, s.info.projectName, sizeof out->projectName);
  std::memcpy(out->drawingName, s.info.drawingName, sizeof out->drawingName);
  std::memcpy(out->comment, s.info.comment, sizeof out->comment);
  std::memcpy(out->password, s.info.password, sizeof out->password);
  std::memcpy(out->revision, s.info.revision, sizeof out->revision);
  out->fileFlags = s.info.fileFlags;
  // Copies as many slots as the caller announced in propCount, so its table must be that large.
  // Afterwards propCount holds the number in use.
  if (out->props && s.capacity) std::memcpy(out->props, s.info.props, sizeof(PropDataRec) * s.capacity);
  out->propCount = usedProperties(s.info);
  std::memcpy(out->olderOptions, s.info.olderOptions, sizeof out->olderOptions);
}

}  // namespace

RK_API int tvsFilebGetFileList(const char* title, const char* helpKeyword, const FilterEntry* filters,
                               uint16_t filterCount, uint32_t, uint32_t, uint16_t options, char* path,
                               uint16_t pathSize, FileListResult* result, uint16_t mode) {
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  KeepCurrentDirectory keep;
  if (!path || !result || !result->info || !filters || filterCount == 0) return 0;
  // Created before the state is filled, so each return below releases it.
  CallCopies copies;
  FileListState& s = fileList();
  s.help = helpKeyword ? helpKeyword : "";
  std::string folder(path, strnlen(path, pathSize));
  std::string proposed(result->fileName, strnlen(result->fileName, sizeof result->fileName));
  // The file that accept() does not ask about. A root already ends in its separator and is joined
  // directly.
  s.startFile = isRootPath(folder.c_str()) && folder.size() < 4 ? folder + proposed : joinPath(folder, proposed);

  char filter[kFilterBuffer];
  if (!sysFilebBuildFilter(filters, filterCount, filter, sizeof filter)) return 0;
  sysFilebCheckDirectory(path, pathSize, 1);
  // Read again, because the directory check was given the caller's buffer to write to.
  folder.assign(path, strnlen(path, pathSize));

  // The folder history: the starting folder, then Directory1 to Directory5.
  s.history.push_back(folder);
  for (int i = 1; i <= 5; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Directory%d", i);
    char value[1024] = "";
    int length = sysKrnlGetProfileString("System Generation", key, "", value, sizeof value);
    // Missing or empty entries are skipped, so the history may be shorter than six.
    if (length <= 0 || !value[0]) continue;
    s.history.push_back(value);
  }
  for (const std::string& h : s.history) {
    // One folder that is too long refuses the whole call, before any dialog appears.
    if (h.size() + 1 > kPathBuffer) {
      showMessage(kMsgRegisteredPathTooLong);
      return 0;
    }
  }
  if (s.history.size() > kHistoryMax) s.history.resize(kHistoryMax);

  for (uint16_t i = 0; i < filterCount; ++i) {
    FilterEntry f = filters[i];
    std::string lowered = lowerCase(std::string(f.extension, strnlen(f.extension, sizeof f.extension)));
    // Lowered once here; the filter comparisons rely on it.
    copyText(f.extension, sizeof f.extension, lowered);
    s.filters.push_back(f);
  }
  std::memcpy(s.name, result->fileName, sizeof s.name);
  s.name[sizeof s.name - 1] = '\0';
  s.info = *result->info;
  // The struct copy brought in the caller's table, which CallCopies would free on an early return.
  // The state gets a table of its own below.
  s.info.props = nullptr;
  // On entry the caller's propCount is the size of its table, not the number of properties in use.
  s.capacity = result->info->propCount;
  if (s.capacity > kFileListPropMax) {
    showMessage(kMsgTooManyProps);
    return 0;
  }
  if (s.capacity > 0) {
    s.info.props = static_cast<PropDataRec*>(sysFilebAlloc(sizeof(PropDataRec) * s.capacity, 0));
    if (!s.info.props) return 0;
    if (result->info->props) std::memcpy(s.info.props, result->info->props, sizeof(PropDataRec) * s.capacity);
  }
  s.info.propCount = s.capacity;

  // Must be set before the calls below, since openMode(), saveMode() and attrMode() read it.
  s.mode = mode;
  s.options = options;
  int family = familyOf(mode);
  char file[kPathBuffer] = "", fileTitle[kPathBuffer] = "";
  OPENFILENAMEA record{};
  // The size of the older structure, without the fields added with Windows 2000.
  record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  record.hwndOwner = owner;
  record.hInstance = library().instance;
  record.lpstrFilter = filter;
  record.nFilterIndex = library().filterIndex[family];
  record.lpstrFile = file;
  record.nMaxFile = sizeof file;
  record.lpstrFileTitle = fileTitle;
  record.nMaxFileTitle = sizeof fileTitle;
  record.lpstrInitialDir = path;
  record.lpstrTitle = title;
  // Without OFN_EXPLORER this is the old-style dialog: the template replaces the whole window and
  // the hook receives that window itself.
  record.Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_SHOWHELP |
                 (openMode() ? OFN_FILEMUSTEXIST : OFN_CREATEPROMPT);
  record.lpfnHook = sysFilebFileListHook;
  record.lpTemplateName = attrMode() ? "FileAttr_Chg" : "FileList";
  BOOL answer = saveMode() ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
  // Puts the procedures back if no path did so before, and does nothing otherwise.
  leaveDialog();
  sysWndUpdateWindowAll();

  std::string full = file, chosenTitle = fileTitle;
  if (s.imageAccepted) {
    full = s.imageFull;
    chosenTitle = s.imageTitle;
    // Set before copyBack, so that the prohibition reaches the caller.
    if (s.imageChangeProhibited) s.info.fileFlags |= kFlagChangeProhibited;
  }
  // 2 is the result onImageList gives to endFileList when the image list itself ends with -1.
  if (answer == 2) return -1;
  if (answer != 1) return 0;
  copyBack(result);
  // A dialog that ended itself leaves no name behind: its folder stands.
  std::string chosen = full.empty() ? currentDirectory() : chosenFolder(full, chosenTitle);
  // The terminator must fit too: a folder of 259 bytes needs a pathSize of 260.
  if (chosen.size() + 1 > pathSize) {
    showMessage(kMsgPathDoesNotFit);
    return 0;
  }
  std::memcpy(path, chosen.c_str(), chosen.size() + 1);
  // Family 6 has no remembered filter. Saving starts at the first filter again, while the other
  // modes keep the last one chosen.
  if (family < 6) library().filterIndex[family] = saveMode() ? 1 : static_cast<uint16_t>(record.nFilterIndex);
  return 1;
}
