// What the browser's dialogs on the common file dialog share: a control
// whose window procedure is replaced for the dialog's life, the file list
// box kept to the filters' extensions and sorted through listing chains,
// and the dialog's own OK that makes the common dialog change folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RkWin.h"

namespace fileb {

constexpr int kNameField = 1152;
constexpr int kFileListBox = 1120;
constexpr int kFolderLabelId = 1088;
constexpr int kDrivesBox = 1137;
constexpr int kFileTypesBox = 1136;

// A control's window procedure replaced by another until detach().
class Subclass {
 public:
  // False when the control is missing or its procedure cannot be replaced.
  bool attach(HWND control, WNDPROC procedure);
  void detach();
  bool attached() const { return control_ != nullptr; }
  HWND control() const { return control_; }
  // The replaced procedure's answer to a message.
  LRESULT original(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;

 private:
  HWND control_ = nullptr;
  WNDPROC original_ = nullptr;
};

// The text of list item `index` ("" when it cannot be read).
std::string listItemText(HWND list, int index);
// The DOS date of a file's last write; false when the file cannot be found.
bool fileDosDate(const std::string& path, WORD* date);
// Deletes every item whose lower-cased text does not contain "." followed
// by one of the (lower-cased) extensions.
void keepExtensions(HWND list, const std::vector<std::string>& extensions);
// Sorts the items (at least two) through a listing chain of the folder:
// by sysFilebSortAppointFiles (dosDates false) or by sysFilebSortDirEntries
// over each file's DOS date of its last write (true; a file that cannot be
// found stops the sort). False when the list keeps its order.
bool sortListBox(HWND list, const std::string& folder, uint16_t mode, bool dosDates);

// "%9ld B" of the file's size, or "" when it has none.
std::string sizeText(const std::string& path);
// "%8ld" of the free KB of the folder's volume; false when unknown.
bool freeSpaceText(const std::string& folder, std::string& text);

}  // namespace fileb
