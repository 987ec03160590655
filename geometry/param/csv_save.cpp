// Saving a parameter table as a CSV file: every row carries as many fields
// as the widest row of the table ("?" for an empty one), the rows stop after
// the last one holding data, and the text goes to "saveprm.tmp" in the
// target's folder first. Only a completely written temporary file replaces
// the target, in one rename; when anything fails the target stays as it was
// and a temporary file that was written stays for the user.
#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "param/csv_ops.h"

namespace rkparam {

namespace {

constexpr char kTemporaryName[] = "saveprm.tmp";
constexpr char kLineEnd[] = "\r\n";

// Where the table's data ends: the highest column used anywhere, the last
// block with data and its last row with data (no block: no data at all).
struct Extent {
  int highColumn = 0;
  const ParamCsvBlock* lastBlock = nullptr;
  int lastRow = 0;
};

Extent extentOf(const ParamCsvBlock* first) {
  Extent x;
  int blocks = 0;
  for (const ParamCsvBlock* b = first; b && blocks < kBlockLimit; b = b->next, ++blocks) {
    for (int r = 0; r < kRkParamCsvRows; ++r) {
      for (int c = 0; c < kRkParamCsvFields; ++c) {
        if (!b->rows[r][c][0]) continue;
        if (c > x.highColumn) x.highColumn = c;
        x.lastBlock = b;
        x.lastRow = r;
      }
    }
  }
  return x;
}

bool writeRow(int32_t file, const char (&row)[kRkParamCsvFields][kRkParamCsvFieldSize], int highColumn) {
  std::string line;
  for (int c = 0; c <= highColumn; ++c) {
    if (c) line += ',';
    line += row[c][0] ? std::string(row[c], strnlen(row[c], kFieldChars)) : std::string("?");
  }
  line += kLineEnd;
  return _lwrite32(file, line.data(), static_cast<uint32_t>(line.size())) == line.size();
}

bool writeTable(int32_t file, const ParamCsvBlock* first) {
  Extent x = extentOf(first);
  int blocks = 0;
  for (const ParamCsvBlock* b = first; b && blocks < kBlockLimit; b = b->next, ++blocks) {
    int rows = b == x.lastBlock ? x.lastRow + 1 : kRkParamCsvRows;
    for (int r = 0; r < rows; ++r) {
      if (!writeRow(file, b->rows[r], x.highColumn)) return false;
    }
    if (b == x.lastBlock) break;
  }
  return true;
}

void closeFile(int32_t file) { CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file))); }

}  // namespace

}  // namespace rkparam

RK_API int sysParamCsvDataFile(const char* path, ParamCsvBlock* first) {
  using namespace rkparam;
  if (!path || !first || !*path || std::strlen(path) > kRkPathMaxLength) return 0;
  char temporary[kRkPathSize];
  if (!temporaryPathFor(path, kTemporaryName, temporary)) return 0;
  int32_t file = OpenFile32(temporary, OF_CREATE | OF_WRITE);
  if (file == HFILE_ERROR) {
    showPathMessage(kMsgCsvOpenFailed, temporary);
    return 0;
  }
  if (!writeTable(file, first)) {
    showMessage(kMsgCsvWriteFailed);
    closeFile(file);
    return 0;
  }
  closeFile(file);
  if (!MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
    showMessage(kMsgCsvWriteFailed);
    return 0;
  }
  return 1;
}
