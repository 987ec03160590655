// Records the browser's dialogs and their callers share: one filter of a
// file dialog, one file of a folder listing, one preview image, and the
// search's date bounds. Dates of drawing files are stored as
// (year - 1900) * 10000 + month * 100 + day.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkFileInfo.h"

// ---------------------------------------------------------------- FilterEntry
constexpr size_t kFilterDescriptionSize = 31;  // at most 30 bytes and a zero
constexpr size_t kFilterExtensionSize = 260;   // the extension without its dot, at most 259 bytes and a zero

// One filter of a browser file dialog; a list is an array and a count.
struct FilterEntry {
  char description[kFilterDescriptionSize];
  char extension[kFilterExtensionSize];
};
static_assert(sizeof(FilterEntry) == 291);

// ---------------------------------------------------------------- FilebDirEntry
// One file of a listing, allocated zeroed (one kernel block per entry) and
// chained; the receiver frees each entry with sysKrnlGlobalFreePtr.
struct FilebDirEntry {
  char directory[260];  // the folder as the listing's caller gave it
  char fileName[260];   // the name without folder
  uint32_t fileDate;    // a DOS date in the low 16 bits (DXF lists only), else 0
  uint32_t match;       // 1 when the file matched the search (or was chosen)
  FilebDirEntry* next;  // null in the last entry
};

// ---------------------------------------------------------------- FilebThumbImage
// One preview: a packed DIB header (with its colour table) and its bits in
// two kernel blocks the holder frees with sysKrnlGlobalFreePtr.
struct FilebThumbImage {
  uint16_t width;   // pixels, for the older generations' previews
  uint16_t height;
  uint32_t loaded;  // nonzero when a preview was read
  uint8_t older[16];  // filled by the older generations' expand calls, not read here
  void* dibHeader;
  void* dibBits;
};

// ---------------------------------------------------------------- SearchDates
// The date bounds of a search, as typed: created from (year, month, day),
// created to, updated from, updated to. A year holds the stored form of
// the typed year (below 80: 2000 and on, else 19yy); an empty field is 0.
struct SearchDates {
  int32_t value[12];
};
constexpr int kSearchCreatedFrom = 0, kSearchCreatedTo = 3, kSearchUpdatedFrom = 6, kSearchUpdatedTo = 9;

// ---------------------------------------------------------------- the two-digit year
// The stored year (year - 1900) of a year typed with two digits: 0 to 79
// are 2000 to 2079, 80 to 99 are 1980 to 1999; other values stay as typed.
constexpr int32_t filebStoredYear(int32_t typed) { return typed >= 0 && typed < 80 ? typed + 100 : typed; }
// The two digits a stored date shows for its year.
constexpr int32_t filebShownYear(uint32_t date) { return static_cast<int32_t>((date / 10000) % 100); }
// The days of a month of a full year (leap years by the Gregorian rule);
// 0 for a month outside 1..12.
constexpr int filebDaysInMonth(int fullYear, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  bool leap = (fullYear % 4 == 0 && fullYear % 100 != 0) || fullYear % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// ---------------------------------------------------------------- SearchCriteria
// What a search matches files against: a file-name pattern (empty: any),
// the date bounds, and the texts and properties (the project name, drawing
// name, comment and password of `texts`, its property count and table).
struct SearchCriteria {
  char pattern[260];
  SearchDates dates;
  FilebFileInfo texts;
};

// ---------------------------------------------------------------- FileListResult
// The caller's record of the drawing-file dialog: in, a proposed name (save
// mode); out, the chosen file's name without folder and, unless the call
// asked for no attributes, its information in the caller's FilebFileInfo,
// whose property table the caller allocated (propCount entries, at most
// kFileListPropMax).
constexpr size_t kFileListNameSize = 260;
constexpr uint16_t kFileListPropMax = 600;
struct FileListResult {
  char fileName[kFileListNameSize];
  FilebFileInfo* info;
};
