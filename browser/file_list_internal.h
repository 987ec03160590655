// What the drawing-file dialog and its confirmation share: the dialog's
// state for the one call at a time (the working record, the filters, the
// folder history, the file whose attributes are shown, the attributes last
// applied) and the steps both take (showing a file's attributes, reading
// its stored ones, leaving the dialog).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RkFlBr32.h"
#include "file_dialog_parts.h"

namespace fileb {

// Controls of the templates beside the common dialog's own.
constexpr int kHistoryList = 2201, kSortKeyList = 2203, kSortUp = 2057, kSortDown = 2058;
constexpr int kOverwriteBox = 2059, kChangeBox = 2060, kDynamicBox = 2065, kShortCutBox = 2066;
constexpr int kRevisionLabel = 2434;
constexpr int kCreatedYearEdit = 2405, kCreatedMonthEdit = 2406, kCreatedDayEdit = 2407;
constexpr int kUpdatedYearEdit = 2411, kUpdatedMonthEdit = 2412, kUpdatedDayEdit = 2413;
constexpr int kProjectEdit = 2401, kDrawingEdit = 2402, kCommentEdit = 2403;
constexpr int kPasswordButton = 2063, kPropertyButton = 2004, kFreeSpaceLabel = 2301, kSizeLabelId = 2302;
constexpr int kPreviewButton = 2044, kImageListButton = 2002, kSearchButton = 2003, kSaveSettingsButton = 2064;
constexpr int kRestoreButton = 2054, kFileListHelp = 1038;

// Working-record flags.
constexpr uint8_t kFlagOverwriteProhibited = 0x01;
constexpr uint8_t kFlagChangeProhibited = 0x02;
constexpr uint8_t kFlagDynamic = 0x08;

// The attributes last applied in attribute-change mode.
struct AppliedAttributes {
  uint32_t created = 0, updated = 0;
  char projectName[kRkFileInfoTextSize] = {};
  char drawingName[kRkFileInfoTextSize] = {};
  char comment[kRkFileInfoTextSize] = {};
  char password[kRkFileInfoTextSize] = {};
  uint8_t flags = 0;
};

struct FileListState {
  HWND dialog = nullptr;
  uint16_t mode = 0;
  uint16_t options = 0;
  std::string help;
  std::vector<FilterEntry> filters;  // extensions lower-cased
  char name[kFileListNameSize] = {};  // the working record's name
  FilebFileInfo info{};               // the working record (props: own table of `capacity`)
  uint16_t capacity = 0;
  std::vector<std::string> history;
  std::string shownPath;   // the file whose attributes are shown
  std::string startFile;   // starting folder and proposed name
  AppliedAttributes applied;
  uint8_t shortCutAtStart = 0;
  bool navigating = false;  // the dialog's own OK is under way
  bool confirming = false;  // the checks of an OK are under way
  // The image list's accepted file.
  bool imageAccepted = false;
  std::string imageFull, imageTitle;
  bool imageChangeProhibited = false;
  // The dialog's replaced procedures and its place on the owner stack.
  Subclass listBox, folderLabel, nameField;
  bool pushed = false;
  bool filtering = false;
  bool sizeShown = false;
};
FileListState& fileList();

bool saveMode();
bool openMode();
bool attrMode();
// The current filter's extension (as the caller gave it, not lowered).
std::string currentExtension();
// True when the lowered path holds "." and one of the filters' extensions.
bool matchesFilters(const std::string& path);
// The working record cleared: dates today, texts, revision and properties empty.
void clearWorking();
// The working record's used properties (before the first empty name).
uint16_t usedProperties(const FilebFileInfo& info);
// The stored attributes of path into the working record (flag bit 0 when
// it is not writable); a file holding more properties than the record has
// room for is refused (message 10810 with `messages`).
constexpr int kStoredRead = 1, kStoredUnreadable = 0, kStoredTooMany = -1;
int readStoredAttributes(const std::string& path, bool messages);
// The working record's attributes in the fields and the revision label.
void showWorking(HWND dialog);
// The file named under the cursor: its attributes, size and protections.
void showFileUnderCursor(HWND dialog, const std::string& name);
// Restores the three procedures and pops the owner stack (once).
void leaveDialog();
// The dialog ends itself with the result (1, 0, or 2 for the image list's abort).
void endFileList(HWND dialog, uint16_t result);
bool isWritablePath(const std::string& path);
void rememberApplied();
void restoreApplied();

// The typed name as a full path; empty when it would be 260 bytes or more.
std::string resolveTypedName(const std::string& text, const std::string& dialogFolder);

}  // namespace fileb
