// The dialog API of the command libraries: a dialog addressed by its
// record, each control by its id. Edit controls registered in the record
// are typed fields (text, integer, real) whose ranges the kernel enforces;
// every call fails quietly with its failure value.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "kernel_state.h"
#include "script_dialog.h"
#include "system_objects.h"

namespace krnl {

namespace {

// Lets callers create, read and change the controls of an open dialog through its record and a
// control id. A call first resolves the record to a live window and the id to a control; calls on
// typed fields go on to the matching entry in the record's edit array and check its type. For
// integer and real fields the entry holds the value and the window shows it: showEditValue writes
// it out, readTypedEdit parses the user's text back in. The record's arrays grow as controls are
// registered and are released together by freeDialogArrays.
constexpr uint32_t kFirstEntries = 30;
constexpr uint32_t kMoreEntries = 10;
constexpr uint32_t kZeroedMovable = 66;

// Pins the entry's size, so that a change of its fields which alters the layout stops the build
// here.
static_assert(sizeof(DialogScrollEntry) == 16);

// Appends by value to an array that is allocated on first use and grown in steps: room for 30
// entries, then 40 at the 31st, 50 at the 41st. Growing may move the block, so pointers to entries
// must not be kept across a registration, and T must be a type that can be moved as plain bytes.
template <typename T>
bool appendEntry(uint32_t& capacity, uint32_t& count, T*& array, const T& value) {
  if (!array) {
    array = static_cast<T*>(sysKrnlGlobalAllocPtr(kZeroedMovable, kFirstEntries * sizeof(T)));
    if (!array) return false;
    capacity = kFirstEntries;
    count = 0;
  } else if (count >= capacity) {
    // The result goes into a separate pointer first: when growing fails, the array, its count and
    // its capacity stay as they were and the entries already registered remain usable.
    auto* grown = static_cast<T*>(sysKrnlGlobalReAllocPtr(array, (capacity + kMoreEntries) * sizeof(T), kZeroedMovable));
    if (!grown) return false;
    array = grown;
    capacity += kMoreEntries;
  }
  array[count++] = value;
  return true;
}

// Resets the pointer and both counters as well, so a second call does nothing and a later
// appendEntry starts again with a new block.
template <typename T>
void freeArray(uint32_t& capacity, uint32_t& count, T*& array) {
  if (array) sysKrnlGlobalFreePtr(array);
  array = nullptr;
  capacity = count = 0;
}

}  // namespace

// Gives a new edit the widest ranges, so that any value the integer text can hold between the two
// bounds passes until a narrower range is set. The window is subclassed only after its entry is
// stored; a failed registration leaves it untouched and the caller decides what becomes of it.
bool registerEditEntry(DialogRecord* record, HWND edit) {
  DialogEditEntry entry{};
  entry.window = edit;
  // The lower bound mirrors the upper one, so the smallest 32-bit integer, -2147483648, lies
  // outside the range.
  entry.intMin = -2147483647;
  entry.intMax = 2147483647;
  entry.realMin = -kRealBound;
  entry.realMax = kRealBound;
  // Mode 1 is the control's own word breaking; sysDlgSetEditWordBreak switches it to the kernel's
  // with mode 0.
  entry.wordBreakMode = 1;
  if (!appendEntry(record->editCapacity, record->editCount, record->edits, entry)) return false;
  subclassEdit(edit);
  // A limit of 0 asks the edit control for its largest text length, not for an empty field.
  SendMessageA(edit, EM_LIMITTEXT, 0, 0);
  return true;
}

// A new bar starts with a line step of 1 and a page step of 10; tvsDlgSetScrollBarStep replaces
// them.
bool registerScrollEntry(DialogRecord* record, HWND bar) {
  return appendEntry(record->scrollCapacity, record->scrollCount, record->scrolls, DialogScrollEntry{bar, 1, 10});
}

bool registerSampleStatic(DialogRecord* record, HWND control) {
  if (!appendEntry(record->staticCapacity, record->staticCount, record->statics, control)) return false;
  subclassSampleStatic(control);
  return true;
}

bool registerSampleButton(DialogRecord* record, HWND control) {
  if (!appendEntry(record->buttonCapacity, record->buttonCount, record->buttons, control)) return false;
  subclassSampleButton(control);
  return true;
}

// Releases the bookkeeping only; the control windows themselves are not destroyed here. Entry
// pointers obtained earlier are invalid afterwards.
void freeDialogArrays(DialogRecord* record) {
  freeArray(record->editCapacity, record->editCount, record->edits);
  freeArray(record->staticCapacity, record->staticCount, record->statics);
  freeArray(record->buttonCapacity, record->buttonCount, record->buttons);
  freeArray(record->scrollCapacity, record->scrollCount, record->scrolls);
}

// Searches by window handle and returns a pointer into the record's array, valid until that array
// grows or is freed. A null record or handle finds nothing.
DialogEditEntry* findEditEntry(DialogRecord* record, HWND edit) {
  if (!record || !edit) return nullptr;
  for (uint32_t i = 0; i < record->editCount; ++i) {
    if (record->edits[i].window == edit) return &record->edits[i];
  }
  return nullptr;
}

DialogScrollEntry* findScrollEntry(DialogRecord* record, HWND bar) {
  if (!record || !bar) return nullptr;
  for (uint32_t i = 0; i < record->scrollCount; ++i) {
    if (record->scrolls[i].window == bar) return &record->scrolls[i];
  }
  return nullptr;
}

// Walks the open dialogs from the topmost down until dialogRecordFromTop has no more, for callers
// that know the edit's window but not its record.
DialogEditEntry* findEditEntryFromTop(HWND edit) {
  for (int i = 0; DialogRecord* record = dialogRecordFromTop(i); ++i) {
    if (DialogEditEntry* entry = findEditEntry(record, edit)) return entry;
  }
  return nullptr;
}

int formatReal(double value, uint32_t flags, char* buffer, int size) {
  return sysKrnlRealToText(value, buffer, size, flags);
}

// Writes the stored value into the window, replacing whatever the user had typed there. Entries
// that are neither integer nor real are left alone, since their text exists only in the window.
void showEditValue(const DialogEditEntry& entry) {
  char text[64] = "";
  if (entry.type == kEditInt) {
    sysKrnlIntToText(entry.intValue, text, sizeof text);
  } else if (entry.type == kEditReal) {
    formatReal(entry.realValue, entry.flags, text, sizeof text);
  } else {
    return;
  }
  SetWindowTextA(entry.window, text);
  // Text put in by the program must not count as an edit by the user.
  SendMessageA(entry.window, EM_SETMODIFY, FALSE, 0);
}

// With bounds 0 and 10, a value of 10 passes normally but fails under kValueExclusive. A NaN fails
// either way, because every comparison with it is false.
bool realInRange(const DialogEditEntry& entry, double value) {
  if (entry.flags & kValueExclusive) return entry.realMin < value && value < entry.realMax;
  return entry.realMin <= value && value <= entry.realMax;
}

// Takes over what the user typed: 1 when the value was stored, 0 when it was refused and a message
// has been shown, -1 when the field is not numeric or its text is empty. The entry is written only
// after all checks, so a refused input leaves the last good value in place.
int readTypedEdit(DialogEditEntry* entry) {
  char text[kEditTextMax + 1] = "";
  if ((entry->type != kEditInt && entry->type != kEditReal) || GetWindowTextA(entry->window, text, sizeof text) <= 0)
    return -1;
  int32_t number = 0;
  double real = 0.0;
  const bool isInt = entry->type == kEditInt;
  // The entry's type selects the parser; only real numbers are read with the entry's flags.
  if (isInt ? !sysKrnlTextToInt(text, &number) : !sysKrnlTextToReal(text, &real, entry->flags)) {
    sysKrnlBadValueMessage();
    return 0;
  }
  if (isInt && (number < entry->intMin || number > entry->intMax)) {
    sysKrnlIntRangeMessage(entry->intMin, entry->intMax);
    return 0;
  }
  if (!isInt && !realInRange(*entry, real)) {
    sysKrnlRealRangeMessage(entry->realMin, entry->realMax, entry->flags);
    return 0;
  }
  if (isInt)
    entry->intValue = number;
  else
    entry->realValue = real;
  return 1;
}

}  // namespace krnl

using namespace krnl;

namespace {

// The dialog window of a usable record, else null.
HWND dialogOf(DialogRecord* record) { return record && IsWindow(record->window) ? record->window : nullptr; }

// Null covers a missing record, a closed dialog and an unknown id alike, so the calls built on
// this need one test.
HWND itemOf(DialogRecord* record, int id) {
  HWND dialog = dialogOf(record);
  return dialog ? GetDlgItem(dialog, id) : nullptr;
}

// Finds only edits that were registered in the record; an edit control that exists in the dialog
// without an entry gives null.
DialogEditEntry* entryOf(DialogRecord* record, int id) {
  HWND edit = itemOf(record, id);
  return edit ? findEditEntry(record, edit) : nullptr;
}

// Guards the typed calls: asking for the integer of a real field, for example, fails instead of
// returning a member that does not hold the field's value.
DialogEditEntry* typedEntry(DialogRecord* record, int id, uint32_t type) {
  DialogEditEntry* entry = entryOf(record, id);
  return entry && entry->type == type ? entry : nullptr;
}

// Positions and sizes are given in dialog units, a quarter of the base width and an eighth of the
// base height. With a base width of 8, 10 units become 20 pixels; MulDiv rounds to the nearest
// pixel, so with a base width of 7, 5 units (8.75) become 9.
int unitX(int v) { return MulDiv(v, systemObjects().baseUnitX, 4); }
int unitY(int v) { return MulDiv(v, systemObjects().baseUnitY, 8); }

// Every control is made visible and a child of the dialog, whatever style was passed. For a child
// window the menu argument of CreateWindowExA carries the control id, which is what GetDlgItem
// later looks for.
HWND createControl(DialogRecord* record, const char* className, int id, int x, int y, int cx, int cy, DWORD style,
                   const char* text) {
  HWND dialog = dialogOf(record);
  if (!dialog) return nullptr;
  return CreateWindowExA(0, className, text ? text : "", style | WS_CHILD | WS_VISIBLE, unitX(x), unitY(y), unitX(cx),
                         unitY(cy), dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), kernel().instance,
                         nullptr);
}

// Sets an edit's text, form escapes turned into user characters with 0x04.
void setEditText(HWND edit, const char* text, uint32_t flags) {
  // The conversion writes in place, so it works on a copy and leaves the caller's text alone; null
  // counts as empty text.
  std::string copy = text ? text : "";
  if (flags & kValueForm) sysKrnlConvFormToGaijiText(copy.data());
  SetWindowTextA(edit, copy.c_str());
}

// Turns a registered edit of any type into a text field. The ranges in the entry are not reset and
// are there again if the field is later made numeric.
void makeText(DialogEditEntry& entry, const char* text, uint32_t flags) {
  entry.type = kEditText;
  entry.flags = flags;
  entry.limit = 0;
  SendMessageA(entry.window, EM_LIMITTEXT, 0, 0);
  setEditText(entry.window, text, flags);
  SendMessageA(entry.window, EM_SETMODIFY, FALSE, 0);
}

// Type, flags and value must be set before showEditValue, which formats from the entry. The value
// is taken as given; the entry's range is applied by tvsDlgSetEditIntValue and readTypedEdit.
void makeInt(DialogEditEntry& entry, int32_t value, uint32_t flags) {
  entry.type = kEditInt;
  entry.flags = flags;
  entry.intValue = value;
  entry.limit = kTypedEditLimit;
  SendMessageA(entry.window, EM_LIMITTEXT, kTypedEditLimit, 0);
  showEditValue(entry);
}

void makeReal(DialogEditEntry& entry, double value, uint32_t flags) {
  entry.type = kEditReal;
  entry.flags = flags;
  entry.realValue = value;
  entry.limit = kTypedEditLimit;
  SendMessageA(entry.window, EM_LIMITTEXT, kTypedEditLimit, 0);
  showEditValue(entry);
}

// Written as two positive comparisons, so that a NaN is refused along with values beyond the
// bound.
bool realAllowed(double value) { return value >= -kRealBound && value <= kRealBound; }

// A new edit registered in the record; destroyed again when that fails.
DialogEditEntry* createEdit(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style) {
  HWND edit = createControl(record, "Edit", id, x, y, cx, cy, style, "");
  if (!edit) return nullptr;
  // An edit without an entry could not be reached by the typed calls, so it is not left in the
  // dialog.
  if (!registerEditEntry(record, edit)) {
    DestroyWindow(edit);
    return nullptr;
  }
  // The entry is looked up after the registration because the array may just have moved.
  return findEditEntry(record, edit);
}

// Copies a list or combo item's text into the buffer, cut to size - 1 bytes
// on a character boundary.
int copyItemText(HWND control, UINT lengthMessage, UINT textMessage, int index, char* buffer, int size) {
  // Serves list and combo boxes alike, the caller passing the matching pair of messages. Returns
  // the number of bytes copied without the zero, or -1 on failure, so an empty item (0) can be
  // told from an error.
  if (!buffer || size < 1 || index < 0) return -1;
  LRESULT length = SendMessageA(control, lengthMessage, static_cast<WPARAM>(index), 0);
  if (length < 0) return -1;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (SendMessageA(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())) < 0) {
    return -1;
  }
  // The reported length may be larger than the text itself, so the string is cut at its zero
  // before its size is used.
  text.resize(std::strlen(text.c_str()));
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  // Never end on the lead byte of a double-byte character.
  size_t at = 0;
  // Steps through whole characters from the start, since a byte alone does not tell whether it is
  // a lead or a trail byte. Two double-byte characters and a size of 4 give n = 3: the first step
  // reaches 2, the second would reach 4, so 2 bytes are copied.
  while (at < n) {
    // A lead byte at the very end of the text has no partner and counts as a single byte.
    size_t step = rkIsSjisLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    if (at + step > n) break;
    at += step;
  }
  std::memcpy(buffer, text.data(), at);
  buffer[at] = '\0';
  return static_cast<int>(at);
}

// Adding can fail for a bad argument or for lack of memory; callers report both as -1.
bool isListError(LRESULT answer) { return answer == LB_ERR || answer == LB_ERRSPACE; }

// The icon pair of a tool button through its private message.
ToolIconPair iconPair(HWND button) {
  // Starts with null handles, so a window that does not fill in the pair yields no image rather
  // than leftover stack data.
  ToolIconPair pair{nullptr, nullptr};
  SendMessageA(button, kToolGetPair, 0, reinterpret_cast<LPARAM>(&pair));
  return pair;
}

}  // namespace

// ---------------------------------------------------------------- whole dialog

RK_API int tvsDlgGetDialogBoxText(DialogRecord* record, char* buffer, int size) {
  HWND dialog = dialogOf(record);
  // Failure is -1 here, which keeps it apart from an empty title with length 0.
  if (!dialog || !buffer || size < 1) return -1;
  return GetWindowTextA(dialog, buffer, size);
}

RK_API int tvsDlgSetDialogBoxText(DialogRecord* record, const char* text) {
  HWND dialog = dialogOf(record);
  if (!dialog || !text) return 0;
  return SetWindowTextA(dialog, text);
}

// Reports the whole window with its frame and title, in base units rounded to the nearest: with a
// base width of 8, 645 pixels give (645 + 4) / 8 = 81.
RK_API int tvsDlgGetDialogBoxSize(DialogRecord* record, int* width, int* height) {
  HWND dialog = dialogOf(record);
  if (!dialog || !width || !height) return 0;
  RECT r;
  GetWindowRect(dialog, &r);
  int bx = systemObjects().baseUnitX, by = systemObjects().baseUnitY;
  *width = (r.right - r.left + bx / 2) / bx;
  *height = (r.bottom - r.top + by / 2) / by;
  return 1;
}

// The size is that of the outer window, not of its client area. Position, stacking order and
// activation stay unchanged.
RK_API int tvsDlgSetDialogBoxSize(DialogRecord* record, int width, int height) {
  HWND dialog = dialogOf(record);
  if (!dialog || width < 1 || height < 1) return 0;
  return SetWindowPos(dialog, nullptr, 0, 0, unitX(width), unitY(height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)
             ? 1
             : 0;
}

RK_API void tvsDlgRedrawDialog(DialogRecord* record) {
  HWND dialog = dialogOf(record);
  if (!dialog) return;
  InvalidateRect(dialog, nullptr, FALSE);
  // Paints before returning instead of waiting for the message loop; the background is not erased
  // first.
  UpdateWindow(dialog);
}

// ---------------------------------------------------------------- creating controls

RK_API int tvsDlgCreateEditText(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style,
                                const char* text, uint32_t flags) {
  // createEdit has already set up an unlimited field, so only flags and text remain to be filled
  // in.
  DialogEditEntry* entry = createEdit(record, id, x, y, cx, cy, style);
  if (!entry) return 0;
  entry->flags = flags;
  setEditText(entry->window, text, flags);
  SendMessageA(entry->window, EM_SETMODIFY, FALSE, 0);
  return 1;
}

RK_API int tvsDlgCreateEditIntValue(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style,
                                    int32_t value, uint32_t flags) {
  DialogEditEntry* entry = createEdit(record, id, x, y, cx, cy, style);
  if (!entry) return 0;
  makeInt(*entry, value, flags);
  return 1;
}

RK_API int tvsDlgCreateEditRealValue(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style,
                                     double value, uint32_t flags) {
  // The value is checked before anything is created, so a refused number leaves no half-made
  // control in the dialog.
  if (!dialogOf(record) || !realAllowed(value)) return 0;
  DialogEditEntry* entry = createEdit(record, id, x, y, cx, cy, style);
  if (!entry) return 0;
  makeReal(*entry, value, flags);
  return 1;
}

RK_API int tvsDlgCreateStaticText(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style,
                                  const char* text) {
  HWND control = createControl(record, "Static", id, x, y, cx, cy, style, text);
  if (!control) return 0;
  // The static must be in the record as well as in the dialog; if it cannot be registered, the
  // window is taken away again and the call fails as a whole.
  if (!registerSampleStatic(record, control)) {
    DestroyWindow(control);
    return 0;
  }
  return 1;
}

RK_API int tvsDlgCreateButton(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style,
                              const char* text) {
  return createControl(record, "Button", id, x, y, cx, cy, style, text) ? 1 : 0;
}

RK_API int tvsDlgCreateListBox(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style) {
  // LBS_NOTIFY is forced so that the dialog hears of selection changes and double clicks.
  return createControl(record, "ListBox", id, x, y, cx, cy, style | LBS_NOTIFY, nullptr) ? 1 : 0;
}

RK_API int tvsDlgCreateComboBox(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style) {
  return createControl(record, "ComboBox", id, x, y, cx, cy, style, nullptr) ? 1 : 0;
}

RK_API int tvsDlgCreateScrollBar(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style) {
  HWND bar = createControl(record, "ScrollBar", id, x, y, cx, cy, style, nullptr);
  if (!bar) return 0;
  // Without an entry the bar would have no step sizes, so it is destroyed again.
  if (!registerScrollEntry(record, bar)) {
    DestroyWindow(bar);
    return 0;
  }
  return 1;
}

RK_API int sysDlgCreateBitmapButton(DialogRecord* record, int id, int x, int y, int cx, int cy, DWORD style) {
  // WS_TABSTOP is added so that the button can be reached from the keyboard.
  return createControl(record, "TVornToolButton", id, x, y, cx, cy, style | WS_TABSTOP | kToolBitmap, nullptr) ? 1
                                                                                                               : 0;
}

// ---------------------------------------------------------------- registered edits

RK_API int tvsDlgChangeEditText(DialogRecord* record, int id, const char* text, uint32_t flags) {
  DialogEditEntry* entry = entryOf(record, id);
  if (!entry) return 0;
  makeText(*entry, text, flags);
  return 1;
}

RK_API int tvsDlgChangeEditIntValue(DialogRecord* record, int id, int32_t value, uint32_t flags) {
  DialogEditEntry* entry = entryOf(record, id);
  if (!entry) return 0;
  makeInt(*entry, value, flags);
  return 1;
}

RK_API int tvsDlgChangeEditRealValue(DialogRecord* record, int id, double value, uint32_t flags) {
  DialogEditEntry* entry = entryOf(record, id);
  if (!entry || !realAllowed(value)) return 0;
  makeReal(*entry, value, flags);
  return 1;
}

RK_API int tvsDlgGetEditType(DialogRecord* record, int id) {
  DialogEditEntry* entry = entryOf(record, id);
  return entry ? static_cast<int>(entry->type) : 0;
}

// Changes how the entry is treated and how much can be typed, but neither the stored value nor the
// text on show; the tvsDlgChangeEdit calls set type and contents together. Types other than text,
// integer and real are stored as given and leave the limit alone.
RK_API int tvsDlgSetEditType(DialogRecord* record, int id, int type) {
  DialogEditEntry* entry = entryOf(record, id);
  if (!entry) return 0;
  int previous = static_cast<int>(entry->type);
  entry->type = static_cast<uint32_t>(type);
  if (type == static_cast<int>(kEditText)) {
    entry->limit = 0;
    SendMessageA(entry->window, EM_LIMITTEXT, 0, 0);
  } else if (type == static_cast<int>(kEditInt) || type == static_cast<int>(kEditReal)) {
    entry->limit = kTypedEditLimit;
    SendMessageA(entry->window, EM_LIMITTEXT, kTypedEditLimit, 0);
  }
  return previous;
}

RK_API uint32_t tvsDlgGetEditFlag(DialogRecord* record, int id) {
  DialogEditEntry* entry = entryOf(record, id);
  return entry ? entry->flags : 0;
}

RK_API uint32_t tvsDlgSetEditFlag(DialogRecord* record, int id, uint32_t flags) {
  DialogEditEntry* entry = entryOf(record, id);
  if (!entry) return 0;
  uint32_t previous = entry->flags;
  // Nothing is redrawn: the new flags take effect the next time the value is formatted, parsed,
  // compared or converted.
  entry->flags = flags;
  return previous;
}

RK_API int tvsDlgSetEditLimitText(DialogRecord* record, int id, uint32_t limit) {
  DialogEditEntry* entry = entryOf(record, id);
  if (!entry) return 0;
  entry->limit = limit;
  // The limit restrains typing only; text set by the program may be longer, and text already
  // present is not cut.
  SendMessageA(entry->window, EM_LIMITTEXT, limit, 0);
  return 1;
}

RK_API int tvsDlgGetEditSelect(DialogRecord* record, int id, int* start, int* end) {
  HWND edit = itemOf(record, id);
  if (!edit || !start || !end) return 0;
  // The positions are fetched through pointers because the message's own return value has only 16
  // bits for each.
  DWORD s = 0, e = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  *start = static_cast<int>(s);
  *end = static_cast<int>(e);
  return 1;
}

RK_API int tvsDlgSetEditSelect(DialogRecord* record, int id, int start, int end) {
  HWND edit = itemOf(record, id);
  if (!edit) return 0;
  // By the edit control's rules, 0 and -1 select the whole text, and a start of -1 removes the
  // selection.
  SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(start), end);
  return 1;
}

RK_API int tvsDlgReplaceEditSelect(DialogRecord* record, int id, const char* text) {
  DialogEditEntry* entry = typedEntry(record, id, kEditText);
  if (!entry) return 0;
  std::string copy = text ? text : "";
  if (entry->flags & kValueForm) sysKrnlConvFormToGaijiText(copy.data());
  // With nothing selected the text is inserted at the caret. FALSE means that the user cannot undo
  // the replacement.
  SendMessageA(entry->window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(copy.c_str()));
  SendMessageA(entry->window, EM_SETMODIFY, FALSE, 0);
  return 1;
}

RK_API int tvsDlgGetEditText(DialogRecord* record, int id, char* buffer, int size) {
  DialogEditEntry* entry = typedEntry(record, id, kEditText);
  if (!entry || !buffer || size < 1) return 0;
  int n = GetWindowTextA(entry->window, buffer, size);
  if (entry->flags & kValueForm) sysKrnlConvGaijiToFormText(buffer);
  return n;
}

RK_API int tvsDlgSetEditText(DialogRecord* record, int id, const char* text) {
  DialogEditEntry* entry = typedEntry(record, id, kEditText);
  if (!entry) return 0;
  setEditText(entry->window, text, entry->flags);
  SendMessageA(entry->window, EM_SETMODIFY, FALSE, 0);
  return 1;
}

// Returns the value last stored, not the text on the screen: what the user has typed counts only
// once readTypedEdit has accepted it.
RK_API int tvsDlgGetEditIntValue(DialogRecord* record, int id, int32_t* value) {
  DialogEditEntry* entry = typedEntry(record, id, kEditInt);
  if (!entry || !value) return 0;
  *value = entry->intValue;
  return 1;
}

RK_API int tvsDlgSetEditIntValue(DialogRecord* record, int id, int32_t value) {
  DialogEditEntry* entry = typedEntry(record, id, kEditInt);
  // A value outside the range is refused silently, and both the entry and the displayed text stay
  // as they were.
  if (!entry || value < entry->intMin || value > entry->intMax) return 0;
  entry->intValue = value;
  showEditValue(*entry);
  return 1;
}

RK_API int tvsDlgGetEditIntRange(DialogRecord* record, int id, int32_t* minimum, int32_t* maximum) {
  DialogEditEntry* entry = typedEntry(record, id, kEditInt);
  if (!entry || !minimum || !maximum) return 0;
  *minimum = entry->intMin;
  *maximum = entry->intMax;
  return 1;
}

// Applies to values set or read from now on; the one already stored is not checked again. Equal
// bounds are allowed and leave a single valid value.
RK_API int tvsDlgSetEditIntRange(DialogRecord* record, int id, int32_t minimum, int32_t maximum) {
  DialogEditEntry* entry = typedEntry(record, id, kEditInt);
  if (!entry || minimum > maximum) return 0;
  entry->intMin = minimum;
  entry->intMax = maximum;
  return 1;
}

RK_API int tvsDlgGetEditRealValue(DialogRecord* record, int id, double* value) {
  DialogEditEntry* entry = typedEntry(record, id, kEditReal);
  if (!entry || !value) return 0;
  *value = entry->realValue;
  return 1;
}

RK_API int tvsDlgSetEditRealValue(DialogRecord* record, int id, double value) {
  DialogEditEntry* entry = typedEntry(record, id, kEditReal);
  // The same test as for typed input, so kValueExclusive shuts out the bounds here too.
  if (!entry || !realInRange(*entry, value)) return 0;
  entry->realValue = value;
  showEditValue(*entry);
  return 1;
}

RK_API int tvsDlgGetEditRealRange(DialogRecord* record, int id, double* minimum, double* maximum) {
  DialogEditEntry* entry = typedEntry(record, id, kEditReal);
  if (!entry || !minimum || !maximum) return 0;
  *minimum = entry->realMin;
  *maximum = entry->realMax;
  return 1;
}

RK_API int tvsDlgSetEditRealRange(DialogRecord* record, int id, double minimum, double maximum) {
  DialogEditEntry* entry = typedEntry(record, id, kEditReal);
  // The negated form also refuses a NaN bound, which a plain minimum > maximum would let through.
  // Equal bounds are accepted, though under kValueExclusive no value can then pass.
  if (!entry || !(minimum <= maximum)) return 0;
  entry->realMin = minimum;
  entry->realMax = maximum;
  return 1;
}

// The kernel's word breaking: a break may fall at any character, never
// inside a double-byte character; nothing is a delimiter.
RK_API int DialogEditWordBreakProc(char* text, int current, int count, int code) {
  switch (code) {
    case WB_LEFT: return current;
    case WB_RIGHT: {
      // The start and the end of the text are character boundaries already and are returned
      // unchanged.
      if (!text || current <= 0 || current >= count) return current;
      // Counts from the start of the text, the one place known to begin a character. For a
      // double-byte character followed by a single byte, current = 1 falls inside the first: the
      // step goes from 0 to 2, and 2 is returned.
      int at = 0;
      while (at < current) at += rkIsSjisLead(static_cast<unsigned char>(text[at])) && at + 1 < count ? 2 : 1;
      return at;  // past the second byte when `current` fell on it
    }
    // Reached by the query whether a character is a delimiter, which is answered with no.
    default: return 0;
  }
}

// Mode 0 installs DialogEditWordBreakProc and any other mode restores the control's own procedure.
// Only text fields qualify.
RK_API int sysDlgSetEditWordBreak(DialogRecord* record, int id, int mode) {
  DialogEditEntry* entry = typedEntry(record, id, kEditText);
  if (!entry) return 0;
  uint32_t wanted = mode == 0 ? 0 : 1;
  // The early return also protects the saved procedure: installing twice would save the kernel's
  // own one over it, and the original could no longer be restored.
  if (wanted == entry->wordBreakMode) return static_cast<int>(entry->wordBreakMode);
  if (wanted == 0) {
    entry->savedWordBreak =
        reinterpret_cast<EDITWORDBREAKPROCA>(SendMessageA(entry->window, EM_GETWORDBREAKPROC, 0, 0));
    SendMessageA(entry->window, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&DialogEditWordBreakProc));
  } else {
    // A saved null is valid and gives the control its built-in word breaking back.
    SendMessageA(entry->window, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(entry->savedWordBreak));
    entry->savedWordBreak = nullptr;
  }
  entry->wordBreakMode = wanted;
  return 1;
}

namespace {

// Puts one two-byte character in place of the selection, or at the caret when there is none.
int putCode(DialogRecord* record, int id, const uint8_t code[2], bool moveCaret) {
  DialogEditEntry* entry = typedEntry(record, id, kEditText);
  if (!entry) return 0;
  int start = 0, end = 0;
  // The selection has to be read before the replacement, which changes it.
  tvsDlgGetEditSelect(record, id, &start, &end);
  char text[3] = {static_cast<char>(code[0]), static_cast<char>(code[1]), 0};
  // The code is put as it stands: it is a user character already.
  SendMessageA(entry->window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
  SendMessageA(entry->window, EM_SETMODIFY, FALSE, 0);
  if (moveCaret) {
    SetFocus(entry->window);
    // Moves on by the two bytes just inserted: with the caret at 5 and nothing selected, it ends
    // at 7.
    SendMessageA(entry->window, EM_SETSEL, static_cast<WPARAM>(start + 2), end + 2);
  }
  return 1;
}

}  // namespace

// Also gives the edit the focus and places the caret, unlike sysDlgPutEditUserChar. A symbol
// without a code leaves the field untouched.
RK_API int sysDlgPutEditGaijiChar(DialogRecord* record, int id, int symbol) {
  uint8_t code[2];
  if (!sysKrnlGetGaijiFontCode(symbol, code)) return 0;
  return putCode(record, id, code, true);
}

RK_API int sysDlgPutEditUserChar(DialogRecord* record, int id, int character) {
  uint8_t code[2];
  if (!sysKrnlGetUserFontCode(character, code)) return 0;
  return putCode(record, id, code, false);
}

// ---------------------------------------------------------------- any control

RK_API int tvsDlgDestroyDialogItem(DialogRecord* record, int id) {
  HWND item = itemOf(record, id);
  return item ? DestroyWindow(item) : 0;
}

RK_API int tvsDlgIsDialogItemEnabled(DialogRecord* record, int id) {
  HWND item = itemOf(record, id);
  return item ? IsWindowEnabled(item) : 0;
}

RK_API int tvsDlgEnableDialogItem(DialogRecord* record, int id, int enable) {
  HWND item = itemOf(record, id);
  // The answer is the earlier state, nonzero when the control had been disabled, and so does not
  // tell success.
  return item ? EnableWindow(item, enable ? TRUE : FALSE) : 0;
}

RK_API int tvsDlgIsDialogItemVisible(DialogRecord* record, int id) {
  HWND item = itemOf(record, id);
  return item ? IsWindowVisible(item) : 0;
}

RK_API int tvsDlgShowDialogItem(DialogRecord* record, int id, int show) {
  HWND item = itemOf(record, id);
  // Returns whether the control was visible before. SW_SHOWNA shows it without taking the
  // activation from another window.
  return item ? ShowWindow(item, show ? SW_SHOWNA : SW_HIDE) : 0;
}

RK_API int tvsDlgGetDialogItemText(DialogRecord* record, int id, char* buffer, int size) {
  HWND item = itemOf(record, id);
  if (!item || !buffer || size < 1) return 0;
  return GetWindowTextA(item, buffer, size);
}

RK_API int tvsDlgSetDialogItemText(DialogRecord* record, int id, const char* text) {
  HWND item = itemOf(record, id);
  if (!item || !text) return 0;
  return SetWindowTextA(item, text);
}

RK_API void tvsDlgSetDialogItemFocus(DialogRecord* record, int id) {
  HWND item = itemOf(record, id);
  if (!item) return;
  // Has to come before SetFocus, which delivers the focus messages before it returns; a mark set
  // afterwards would miss them.
  markSelectWholeText();
  SetFocus(item);
}

RK_API int tvsDlgGetButtonCheck(DialogRecord* record, int id) {
  HWND item = itemOf(record, id);
  return item ? static_cast<int>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

RK_API int tvsDlgSetButtonCheck(DialogRecord* record, int id, int state) {
  HWND item = itemOf(record, id);
  if (!item) return 0;
  // Read before the change, because the message that sets the state does not report the old one. A
  // missing control also answers 0, like an unchecked one.
  int previous = static_cast<int>(SendMessageA(item, BM_GETCHECK, 0, 0));
  SendMessageA(item, BM_SETCHECK, static_cast<WPARAM>(state), 0);
  return previous;
}

RK_API int tvsDlgSetRadioButtonCheck(DialogRecord* record, int first, int last, int id) {
  HWND dialog = dialogOf(record);
  // Checks the given button and clears the others whose ids lie from first to last, so the group's
  // ids must be contiguous.
  return dialog ? CheckRadioButton(dialog, first, last, id) : 0;
}

RK_API HBITMAP sysDlgGetButtonBitmapHandle(DialogRecord* record, int id) {
  HWND item = itemOf(record, id);
  return item ? iconPair(item).image : nullptr;
}

// Returns the image that was set before. Neither bitmap is deleted here, so the caller has to keep
// track of both handles.
RK_API HBITMAP sysDlgSetButtonBitmapHandle(DialogRecord* record, int id, HBITMAP bitmap, int repaint) {
  HWND item = itemOf(record, id);
  if (!item) return nullptr;
  HBITMAP previous = iconPair(item).image;
  ToolIconPair pair{bitmap, nullptr};
  SendMessageA(item, kToolSetPair, static_cast<WPARAM>(repaint), reinterpret_cast<LPARAM>(&pair));
  return previous;
}

// ---------------------------------------------------------------- list boxes

RK_API int tvsDlgAddListBoxString(DialogRecord* record, int id, const char* text) {
  HWND list = itemOf(record, id);
  if (!list || !text) return -1;
  // The answer is where the string really landed, which in a sorted list need not be the end.
  LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  return isListError(at) ? -1 : static_cast<int>(at);
}

RK_API int tvsDlgInsertListBoxString(DialogRecord* record, int id, int index, const char* text) {
  HWND list = itemOf(record, id);
  if (!list || !text) return -1;
  // An index of -1 appends at the end. Unlike adding, inserting does not sort, even in a sorted
  // list.
  LRESULT at = SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return isListError(at) ? -1 : static_cast<int>(at);
}

RK_API int tvsDlgDeleteListBoxString(DialogRecord* record, int id, int index) {
  HWND list = itemOf(record, id);
  if (!list || index < 0) return -1;
  // A successful answer is the number of strings left, not the index; 0 means that the list is now
  // empty.
  LRESULT left = SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  return left < 0 ? -1 : static_cast<int>(left);
}

RK_API int tvsDlgResetListBox(DialogRecord* record, int id) {
  HWND list = itemOf(record, id);
  return list ? static_cast<int>(SendMessageA(list, LB_RESETCONTENT, 0, 0)) : 0;
}

RK_API int tvsDlgGetListBoxString(DialogRecord* record, int id, int index, char* buffer, int size) {
  HWND list = itemOf(record, id);
  if (!list) return -1;
  return copyItemText(list, LB_GETTEXTLEN, LB_GETTEXT, index, buffer, size);
}

RK_API int tvsDlgGetListBoxCount(DialogRecord* record, int id) {
  HWND list = itemOf(record, id);
  return list ? static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) : -1;
}

RK_API int tvsDlgGetListBoxSelCount(DialogRecord* record, int id) {
  HWND list = itemOf(record, id);
  // A single-selection list does not support this count and answers -1, the same as a missing
  // control.
  return list ? static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0)) : -1;
}

RK_API int tvsDlgGetListBoxCurrSel(DialogRecord* record, int id) {
  HWND list = itemOf(record, id);
  // With nothing selected the list box itself answers -1.
  return list ? static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)) : -1;
}

RK_API int tvsDlgSetListBoxCurrSel(DialogRecord* record, int id, int index) {
  HWND list = itemOf(record, id);
  // An index of -1 clears the selection; the list box answers -1 in that case as well.
  return list ? static_cast<int>(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0)) : 0;
}

RK_API int tvsDlgGetListBoxSelItems(DialogRecord* record, int id, int* items, int size) {
  HWND list = itemOf(record, id);
  if (!list || !items || size < 1) return -1;
  // Returns how many indices were written, at most size; only lists with multiple selection can
  // answer, others give -1.
  return static_cast<int>(SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(items)));
}

RK_API int tvsDlgGetListBoxSelItem(DialogRecord* record, int id, int index) {
  HWND list = itemOf(record, id);
  // The comparison with 0 makes the error answer for a bad index count as not selected.
  return list && SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0 ? 1 : 0;
}

RK_API int tvsDlgSetListBoxSelItem(DialogRecord* record, int id, int index, int select) {
  HWND list = itemOf(record, id);
  if (!list) return 0;
  // Works on multiple-selection lists only; an index of -1 selects or clears every item at once.
  return SendMessageA(list, LB_SETSEL, select ? TRUE : FALSE, index) == LB_ERR ? 0 : 1;
}

RK_API int tvsDlgSetListBoxTabStops(DialogRecord* record, int id, const int* stops, int count) {
  HWND list = itemOf(record, id);
  if (!list || count < 0) return 0;
  // The stops are in dialog units and have an effect only in a list created with LBS_USETABSTOPS.
  return SendMessageA(list, LB_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(stops)) ? 1 : 0;
}

RK_API int tvsDlgSetListBoxHorzExtent(DialogRecord* record, int id, int characters) {
  HWND list = itemOf(record, id);
  if (!list) return 0;
  // The list box wants pixels: 80 characters with a base width of 8 make 640. It does not work out
  // this width from its strings, so the caller must update it for longer ones.
  SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(characters * systemObjects().baseUnitX), 0);
  return 1;
}

RK_API int tvsDlgGetListBoxTopIndex(DialogRecord* record, int id) {
  HWND list = itemOf(record, id);
  return list ? static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)) : -1;
}

RK_API int tvsDlgSetListBoxTopIndex(DialogRecord* record, int id, int index) {
  HWND list = itemOf(record, id);
  if (!list) return 0;
  return SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0) == LB_ERR ? 0 : 1;
}

// ---------------------------------------------------------------- combo boxes

namespace {

// Folds both combo box errors into -1 and passes other answers through, whether they are indices
// or counts.
int comboIndex(LRESULT answer) { return answer == CB_ERR || answer == CB_ERRSPACE ? -1 : static_cast<int>(answer); }

}  // namespace

RK_API int tvsDlgAddComboBoxString(DialogRecord* record, int id, const char* text) {
  HWND combo = itemOf(record, id);
  if (!combo || !text) return -1;
  return comboIndex(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

RK_API int tvsDlgInsertComboBoxString(DialogRecord* record, int id, int index, const char* text) {
  HWND combo = itemOf(record, id);
  // A negative index is refused here, so appending has to go through tvsDlgAddComboBoxString.
  if (!combo || !text || index < 0) return -1;
  return comboIndex(SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

RK_API int tvsDlgDeleteComboBoxString(DialogRecord* record, int id, int index) {
  HWND combo = itemOf(record, id);
  if (!combo || index < 0) return -1;
  return comboIndex(SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0));
}

RK_API int tvsDlgDeleteComboBoxItemData(DialogRecord* record, int id, int index) {
  // An item's value goes with its entry, so deleting the entry is all that is needed.
  return tvsDlgDeleteComboBoxString(record, id, index);
}

RK_API int tvsDlgGetComboBoxString(DialogRecord* record, int id, int index, char* buffer, int size) {
  HWND combo = itemOf(record, id);
  if (!combo) return -1;
  return copyItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, buffer, size);
}

RK_API int tvsDlgAddComboBoxItemData(DialogRecord* record, int id, int32_t value) {
  HWND combo = itemOf(record, id);
  if (!combo) return -1;
  // Meant for an owner-drawn combo box without strings, which stores the passed number as the
  // item's data. A combo box that holds strings would take the number for a text pointer.
  return comboIndex(SendMessageA(combo, CB_ADDSTRING, 0, static_cast<LPARAM>(value)));
}

RK_API int tvsDlgInsertComboBoxItemData(DialogRecord* record, int id, int index, int32_t value) {
  HWND combo = itemOf(record, id);
  if (!combo || index < 0) return -1;
  return comboIndex(SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(index), static_cast<LPARAM>(value)));
}

RK_API int32_t tvsDlgGetComboBoxItemData(DialogRecord* record, int id, int index) {
  HWND combo = itemOf(record, id);
  if (!combo || index < 0) return -1;
  // The answer carries value and error alike, so a stored -1 looks the same to the caller as a
  // failure.
  LRESULT value = SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return value == CB_ERR ? -1 : static_cast<int32_t>(value);
}

RK_API int32_t tvsDlgSetComboBoxItemData(DialogRecord* record, int id, int index, int32_t value) {
  HWND combo = itemOf(record, id);
  if (!combo || index < 0) return -1;
  // The old value is fetched first because it is the call's result; an index without an item
  // already fails here, before anything is written.
  LRESULT previous = SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  if (previous == CB_ERR) return -1;
  if (SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), value) == CB_ERR) return -1;
  return static_cast<int32_t>(previous);
}

RK_API int tvsDlgGetComboBoxCount(DialogRecord* record, int id) {
  HWND combo = itemOf(record, id);
  return combo ? comboIndex(SendMessageA(combo, CB_GETCOUNT, 0, 0)) : -1;
}

RK_API int tvsDlgGetComboBoxCurrSel(DialogRecord* record, int id) {
  HWND combo = itemOf(record, id);
  return combo ? comboIndex(SendMessageA(combo, CB_GETCURSEL, 0, 0)) : -1;
}

RK_API int tvsDlgSetComboBoxCurrSel(DialogRecord* record, int id, int index) {
  HWND combo = itemOf(record, id);
  // Negative indices are refused, so the selection cannot be cleared through this call.
  if (!combo || index < 0) return 0;
  return static_cast<int>(SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

RK_API int tvsDlgSetComboBoxLimitText(DialogRecord* record, int id, int limit) {
  HWND combo = itemOf(record, id);
  if (!combo) return 0;
  SendMessageA(combo, CB_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  return 1;
}

// ---------------------------------------------------------------- scroll bars

RK_API int tvsDlgGetScrollBarPos(DialogRecord* record, int id, int* position) {
  HWND bar = itemOf(record, id);
  if (!bar || !position) return 0;
  *position = GetScrollPos(bar, SB_CTL);
  return 1;
}

RK_API int tvsDlgSetScrollBarPos(DialogRecord* record, int id, int position, int redraw) {
  HWND bar = itemOf(record, id);
  if (!bar) return 0;
  int lo = 0, hi = 0;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  // A position outside the range is refused rather than moved to the nearest end: in a range of 0
  // to 100, 101 leaves the bar where it was.
  if (position < lo || position > hi) return 0;
  SetScrollPos(bar, SB_CTL, position, redraw ? TRUE : FALSE);
  return 1;
}

RK_API int tvsDlgGetScrollBarRange(DialogRecord* record, int id, int* minimum, int* maximum) {
  HWND bar = itemOf(record, id);
  if (!bar || !minimum || !maximum) return 0;
  GetScrollRange(bar, SB_CTL, minimum, maximum);
  return 1;
}

RK_API int tvsDlgSetScrollBarRange(DialogRecord* record, int id, int minimum, int maximum, int redraw) {
  HWND bar = itemOf(record, id);
  if (!bar) return 0;
  SetScrollRange(bar, SB_CTL, minimum, maximum, redraw ? TRUE : FALSE);
  return 1;
}

RK_API int tvsDlgGetScrollBarStep(DialogRecord* record, int id, int* line, int* page) {
  HWND bar = itemOf(record, id);
  // A Windows scroll bar keeps its range and position but no step sizes, so these come from the
  // record. The call therefore fails for a bar that was never registered, even though its position
  // can be read.
  DialogScrollEntry* entry = bar ? findScrollEntry(record, bar) : nullptr;
  if (!entry || !line || !page) return 0;
  *line = entry->lineStep;
  *page = entry->pageStep;
  return 1;
}

RK_API int tvsDlgSetScrollBarStep(DialogRecord* record, int id, int line, int page) {
  HWND bar = itemOf(record, id);
  DialogScrollEntry* entry = bar ? findScrollEntry(record, bar) : nullptr;
  if (!entry) return 0;
  // Both steps are stored as given, and the bar itself is not told or redrawn.
  entry->lineStep = line;
  entry->pageStep = page;
  return 1;
}
