// Loading a parameter table from a CSV file: rows of at most twenty fields
// ended by CR LF, read into ten-row blocks that the chain grows as needed.
// A row is checked before it is kept: a field that is not a number the
// macro language evaluates within +-1e15 (or "?") is emptied, and so is a
// field longer than sixteen characters, so that no row's columns shift.
// A last line without CR LF, and a row of more than twenty fields, end the
// load without being kept.
#include <cmath>
#include <cstring>

#include "RkMac32/script_values.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "param/csv_ops.h"

namespace rkparam {

namespace {

constexpr uint8_t kCr = 13, kLf = 10, kEndOfFile = 26;
constexpr char kSeparator = ',';
constexpr double kValueLimit = 1e15;
constexpr uint32_t kGlobalZeroed = 66;
constexpr uint32_t kReadChunk = 4096;
constexpr char kCsvName[] = ".CSV";

using Row = char[kRkParamCsvFields][kRkParamCsvFieldSize];

// The file's bytes one at a time, read in chunks.
class ByteReader {
 public:
  explicit ByteReader(int32_t file) : file_(file) {}
  bool next(uint8_t* b) {
    if (at_ == size_) {
      uint32_t n = _lread32(file_, buffer_, kReadChunk);
      if (n == 0 || n == static_cast<uint32_t>(-1)) return false;
      size_ = n;
      at_ = 0;
    }
    *b = buffer_[at_++];
    return true;
  }

 private:
  int32_t file_;
  uint8_t buffer_[kReadChunk];
  uint32_t size_ = 0, at_ = 0;
};

// One field as it is read: at most sixteen characters; more make it too long.
struct Field {
  char text[kRkParamCsvFieldSize] = "";
  size_t length = 0;
  bool tooLong = false;
  void append(uint8_t c) {
    if (length < kFieldChars) {
      text[length++] = static_cast<char>(c);
      text[length] = '\0';
    } else {
      tooLong = true;
    }
  }
  void storeTo(char* slot) const { std::strcpy(slot, tooLong ? "" : text); }
};

// Reads one row into `row` (columns it does not reach keep their text);
// false when the row does not count and reading ends.
bool readRow(ByteReader& in, Row& row) {
  Field f;
  int column = 0;
  uint8_t b;
  while (in.next(&b)) {
    if (b == kEndOfFile) continue;
    if (b == kCr) {
      uint8_t n;
      if (!in.next(&n)) {
        f.append(kCr);
        return false;
      }
      if (n == kLf) {
        f.storeTo(row[column]);
        return true;
      }
      f.append(kCr);
      if (n != kEndOfFile) f.append(n);
      continue;
    }
    if (b == kSeparator) {
      f.storeTo(row[column]);
      if (++column == kRkParamCsvFields) return false;  // more than twenty fields
      f = Field{};
      continue;
    }
    f.append(b);
  }
  return false;  // the last line must end with CR LF
}

bool numberCharacters(const char* text) {
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 128 || !std::strchr("0123456789.+-Ee", c)) return false;
  }
  return true;
}

bool evaluatesInRange(const char* text) {
  char script[kRkParamCsvFieldSize + 1];
  std::strcpy(script, text);
  std::strcat(script, ";");
  double v = 0;
  return tvsMacroGetScriptValueReal(script, &v) && v >= -kValueLimit && v <= kValueLimit;
}

void checkRow(Row& row) {
  for (char* field : row) {
    if (!*field || std::strcmp(field, "?") == 0) continue;
    if (!numberCharacters(field) || !evaluatesInRange(field)) *field = '\0';
  }
}

// The block after `b`, a new zeroed one linked behind it when there is none.
ParamCsvBlock* nextBlock(ParamCsvBlock* b) {
  if (b->next) return b->next;
  auto* n = static_cast<ParamCsvBlock*>(sysKrnlGlobalAllocPtr(kGlobalZeroed, sizeof(ParamCsvBlock)));
  if (!n) return nullptr;
  n->prev = b;
  n->number = static_cast<uint16_t>(b->number + 1);
  b->next = n;
  return n;
}

// An empty block behind block 2 that the load ended at goes again.
ParamCsvBlock* dropEmptyLast(ParamCsvBlock* b) {
  if (b->number <= 2 || !b->prev) return b;
  ParamCsvBlock* p = b->prev;
  p->next = b->next;
  if (b->next) b->next->prev = p;
  sysKrnlGlobalFreePtr(b);
  return p;
}

bool isCsvName(const char* path, char* upper) {
  std::strcpy(upper, path);
  CharUpperA(upper);
  return std::strstr(upper, kCsvName) != nullptr;
}

// Reads every row; the block that ends the table, or null when memory ran out.
int16_t readTable(int32_t file, ParamCsvBlock* first) {
  ByteReader in(file);
  ParamCsvBlock* b = first;
  int row = 0, blocks = 1;
  for (;;) {
    Row read;
    std::memcpy(read, b->rows[row], sizeof read);
    if (!readRow(in, read)) break;
    checkRow(read);
    std::memcpy(b->rows[row], read, sizeof read);
    if (++row < kRkParamCsvRows) continue;
    if (b->number >= kRkParamCsvLastBlock || ++blocks > kBlockLimit) return kRkParamCsvLastBlock;
    b = nextBlock(b);
    if (!b) return -1;
    row = 0;
  }
  if (row == 0) b = dropEmptyLast(b);
  return static_cast<int16_t>(b->number);
}

}  // namespace

}  // namespace rkparam

RK_API int16_t sysParamLoadCsvDataFile(const char* path, ParamCsvBlock* first) {
  using namespace rkparam;
  if (!path || !first) return -1;
  if (std::strlen(path) > kRkPathMaxLength) {
    showPathMessage(kMsgCsvOpenFailed, path);
    return -1;
  }
  char upper[kRkPathSize];
  if (!isCsvName(path, upper)) {
    showPathMessage(kMsgCsvNotACsvFile, upper);
    return -1;
  }
  int32_t file = OpenFile32(path, OF_READ);
  if (file == HFILE_ERROR) {
    showPathMessage(kMsgCsvOpenFailed, path);
    return -1;
  }
  int16_t last = readTable(file, first);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  return last;
}
