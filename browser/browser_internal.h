// What the browser's dialogs share inside RkFlBr32: the library's state for
// the process (its module, the remembered filter indexes, the shortcut
// states, the sort mode and current filter of the file list), the message
// boxes of the browser, path helpers that follow both path forms of this
// platform ("C:\x" and "/x"), and holders that free kernel memory and close
// run-time library files on every way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "RkFlBr32.h"
#include "RkMsgId.h"
#include "RkWin.h"

namespace fileb {

// ---------------------------------------------------------------- library state
constexpr int kFilterFamilies = 7;
struct LibraryState {
  HINSTANCE instance = nullptr;             // the owner of the templates and strings
  uint16_t filterIndex[kFilterFamilies] = {1, 1, 1, 1, 1, 1, 1};  // per family of the file list
  uint8_t shortCut[8] = {};                 // per mode code of the file list
  uint16_t sortMode = 1;                    // the file list's sort mode (1 name ascending)
  uint16_t listingSortMode = 1;             // the order folder listings are sorted in (the image list's)
  uint16_t currentFilter = 0;               // the file list's current filter (0-based)
};
LibraryState& library();
// Stores the shortcut state of a mode code; false for another code.
bool setShortCut(uint16_t code, uint8_t state);

// ---------------------------------------------------------------- messages
constexpr uint16_t kExclamation = MB_ICONEXCLAMATION;  // style 48: OK with the exclamation icon
// Message `id` in a warning box after a beep (none when `beep` is false).
int showMessage(MsgId id, bool beep = true);
// Message `id` with `caption` and `style` (a question), after a beep of the style's icon.
int askMessage(MsgId id, MsgId caption, uint16_t style);
// The catalogue text of `id` with `text` in place of its %s, in a warning
// box (help id `id`) after a beep; `style` as for askMessage. The answer.
int showTextMessage(MsgId id, const char* text, uint16_t style = kExclamation, bool beep = true);
// The catalogue text of `id` with `text` in place of its first %s.
std::string formatMessage(MsgId id, const char* text);

// ---------------------------------------------------------------- paths
// "/", "\", "X:" or "X:\": a root (a drive of this platform is its root).
bool isRootPath(const char* path);
// True when byte `i` of the path separates components.
bool separatorAt(const char* text, size_t i);
bool endsInSeparator(const std::string& path);
// folder + separator + name, the separator being the folder's first one
// (else "\\"); none after a root or a folder that ends in one, none before
// an empty folder.
std::string joinPath(const std::string& folder, const std::string& name);
// Offset of the last component of the path (after its last separator or
// the ":" of a drive).
size_t nameOffset(const std::string& path);
// The name part of a path.
std::string fileNameOf(const std::string& path);
// The folder of a path without its closing separator (a root keeps it).
std::string folderOf(const std::string& path);
// The path with "." and ".." components resolved, a relative one taken
// from `base`; empty when ".." would climb above the root.
std::string absolutePath(const std::string& base, const std::string& path);
bool isDirectory(const char* path);
// The process's current directory; empty when it cannot be had.
std::string currentDirectory();
// Lower-cased copy (ASCII letters, double-byte characters untouched).
std::string lowerCase(std::string text);
// True when `text` contains `part` (byte-wise).
bool contains(const std::string& text, const std::string& part);
// Copies text into a buffer of size bytes, never splitting a double-byte
// character; false when it did not fit whole.
bool copyText(char* buffer, size_t size, const std::string& text);
// The text of a dialog control (at most max bytes).
std::string itemText(HWND dialog, int id, int max = 260);

// ---------------------------------------------------------------- holders
constexpr uint32_t kZeroed = 66;  // the kernel allocator's zeroed movable memory

// A run-time library file handle closed on every way out.
class RtlFile {
 public:
  explicit RtlFile(int32_t handle) : handle_(handle) {}
  ~RtlFile() { close(); }
  RtlFile(const RtlFile&) = delete;
  RtlFile& operator=(const RtlFile&) = delete;
  bool open() const { return handle_ != -1; }
  int32_t get() const { return handle_; }
  void close();

 private:
  int32_t handle_;
};

// Critical-error boxes off for the guard's life, then the mode 0.
class QuietErrors {
 public:
  QuietErrors();
  ~QuietErrors();
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
};

// The process's current directory, set back when the guard ends.
class KeepCurrentDirectory {
 public:
  KeepCurrentDirectory();
  ~KeepCurrentDirectory();
  KeepCurrentDirectory(const KeepCurrentDirectory&) = delete;
  KeepCurrentDirectory& operator=(const KeepCurrentDirectory&) = delete;
  const std::string& saved() const { return saved_; }

 private:
  std::string saved_;
};

// A browser dialog's place on the kernel's dialog stack: pushed at its
// initialisation and popped once when it ends, or when it is destroyed
// without having ended through end() (a dialog the platform closed).
class StackedDialog {
 public:
  // Pushes the dialog and centres it over its owner.
  void push(HWND dialog);
  // EndDialog with the result sign-extended, then the pop.
  void end(HWND dialog, int16_t result);
  // From WM_DESTROY: the pop, unless end() made it.
  void destroyed();

 private:
  bool pushed_ = false;
};

// The dialog procedure's answer that hands the message on.
constexpr INT_PTR kNotHandled = FALSE;

// Frees every entry of a listing chain; null is fine.
void freeDirEntries(FilebDirEntry* first);
// Frees a record's property table and clears count and pointer.
void freeProperties(FilebFileInfo* info);

}  // namespace fileb
