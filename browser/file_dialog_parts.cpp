// The parts the browser's dialogs on the common file dialog share: window
// procedures replaced for a dialog's life, the file list kept to the
// filters and sorted through a listing chain, and the size and free-space
// labels.
#include "file_dialog_parts.h"

#include <cstdio>
#include <cstring>

#include "RkFlBr32.h"
#include "RkSys32.h"
#include "browser_internal.h"

namespace fileb {

// Swaps control window procedures in and out, and rebuilds a list box in sorted order. A Subclass
// holds at most one control, since attaching first detaches the one before. Sorting reads the item
// texts, builds a linked chain of zeroed records from them, sorts the chain and refills the list
// from it, so the list box is both source and target. The label helpers report failure by an empty
// string or false and leave the display to their caller.
bool Subclass::attach(HWND control, WNDPROC procedure) {
  detach();
  if (!control || !IsWindow(control)) return false;
  WNDPROC old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  if (!old) return false;
  control_ = control;
  original_ = old;
  return true;
}

void Subclass::detach() {
  // A control already destroyed is left alone, but both fields are cleared either way, so a second
  // detach does nothing.
  if (control_ && IsWindow(control_)) {
    SetWindowLongPtrA(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  }
  control_ = nullptr;
  original_ = nullptr;
}

LRESULT Subclass::original(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
  if (!original_) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(original_, window, message, wParam, lParam);
}

bool fileDosDate(const std::string& path, WORD* date) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  WORD time = 0;
  FileTimeToDosDateTime(&found.ftLastWriteTime, date, &time);
  return true;
}

std::string listItemText(HWND list, int index) {
  LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  // LB_GETTEXTLEN may report more than the text's real length, so the string is cut at its
  // terminator.
  text.resize(std::strlen(text.c_str()));
  return text;
}

void keepExtensions(HWND list, const std::vector<std::string>& extensions) {
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  // Backwards, because deleting item i moves up the items behind it, and those are already
  // checked.
  for (int i = count - 1; i >= 0; --i) {
    std::string name = lowerCase(listItemText(list, i));
    bool kept = false;
    for (const std::string& e : extensions) kept = kept || contains(name, "." + e);
    if (!kept) SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  }
}

bool sortListBox(HWND list, const std::string& folder, uint16_t mode, bool dosDates) {
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  // Fewer than two items need no sorting, and the sort functions take a 16-bit count.
  if (count < 2 || count > 0xFFFF) return false;
  FilebDirEntry* first = nullptr;
  FilebDirEntry** tail = &first;
  bool complete = true;
  for (int i = 0; i < count && complete; ++i) {
    std::string name = listItemText(list, i);
    auto* e = static_cast<FilebDirEntry*>(sysKrnlGlobalAllocPtr(kZeroed, sizeof(FilebDirEntry)));
    if (!e || !copyText(e->directory, sizeof e->directory, folder) ||
        !copyText(e->fileName, sizeof e->fileName, name)) {
      // This entry is not linked into the chain yet, so freeDirEntries below would miss it.
      if (e) sysKrnlGlobalFreePtr(e);
      complete = false;
      break;
    }
    *tail = e;
    tail = &e->next;
    if (dosDates) {
      WORD date = 0;
      if (!fileDosDate(joinPath(folder, name), &date)) {
        complete = false;
        break;
      }
      e->fileDate = date;
    }
  }
  bool sorted = false;
  if (complete) {
    uint16_t n = static_cast<uint16_t>(count);
    sorted = (dosDates ? sysFilebSortDirEntries(first, n, mode) : sysFilebSortAppointFiles(first, n, mode)) == 1;
  }
  if (sorted) {
    // No redraw switch here: the dialogs sort from their handler of it.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (FilebDirEntry* e = first; e; e = e->next) {
      // Index -1 appends without the re-sorting that LB_ADDSTRING does in a list with LBS_SORT.
      SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(e->fileName));
    }
    InvalidateRect(list, nullptr, TRUE);
  }
  freeDirEntries(first);
  return sorted;
}

std::string sizeText(const std::string& path) {
  uint32_t size = 0;
  if (!sysFilebGetFileSize(path.c_str(), &size)) return {};
  char text[32];
  // Right-aligned in nine places: 12345 gives four spaces and then "12345 B".
  std::snprintf(text, sizeof text, "%9lu B", static_cast<unsigned long>(size));
  return text;
}

bool freeSpaceText(const std::string& folder, std::string& text) {
  uint32_t total = 0, free = 0;
  if (!sysFilebGetDiskSpace(folder.c_str(), &total, &free)) return false;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%8lu", static_cast<unsigned long>(free));
  text = shown;
  return true;
}

}  // namespace fileb
