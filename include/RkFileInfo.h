// The file information record of a drawing file: dates, names, comment,
// password, file flags, the user properties and the revision text, as
// callers hand it to a save and as the file readers fill it. The property
// table is a kernel allocation owned by whoever filled the record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkRecords.h"

constexpr size_t kRkFileInfoTextSize = 21;       // at most 20 bytes and a zero
constexpr size_t kRkFileInfoRevisionSize = 36;   // at most 30 bytes and a zero
constexpr size_t kRkFileInfoOlderOptionsSize = 120;
constexpr uint8_t kRkFileFlagReadOnly = 0x01;    // give the saved file the read-only attribute

struct FilebFileInfo {
  uint32_t created;  // (year - 1900) * 10000 + month * 100 + day
  uint32_t updated;
  char projectName[kRkFileInfoTextSize];
  char drawingName[kRkFileInfoTextSize];
  char comment[kRkFileInfoTextSize];
  char password[kRkFileInfoTextSize];  // the drawing's own password, user data
  uint8_t fileFlags;                   // kRkFileFlag...
  uint16_t propCount;                  // entries of props
  PropDataRec* props;                  // kernel allocation, or null
  char revision[kRkFileInfoRevisionSize];  // empty in a save: the drawing's own revision
  uint8_t olderOptions[kRkFileInfoOlderOptionsSize];  // for the older generations' savers only
};
