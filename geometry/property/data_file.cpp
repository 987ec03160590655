// Property data files: user properties as code page 932 text, a name line
// (1 to 16 bytes) and a value line (0 to 64 bytes) per property, each ended
// by CR LF. A load counts the properties first (asking when they do not all
// fit), then reads them, skipping empty lines in front of a name and the
// entries whose name marks them as not to be loaded ("~x", "_~x"), and
// refuses repeated names and overlong lines. A save writes a temporary file
// beside the target and puts it in the target's place in one rename.
#include <cstring>
#include <string>

#include "RkEnti32/property.h"
#include "RkMsgId.h"
#include "RkRtl32.h"
#include "RkSrvc32/messages.h"
#include "RkTypes.h"
#include "RkWin.h"
#include "param/data_files.h"

namespace {

using rkparam::showMessage;
using rkparam::showPathMessage;

constexpr uint8_t kCr = 13, kLf = 10, kEndOfFile = 26;
constexpr size_t kLineBuffer = 256;  // a line the load takes at most
constexpr size_t kNameChars = kRkPropNameSize - 1;
constexpr size_t kValueChars = kRkPropValueSize - 1;
constexpr uint32_t kReadChunk = 4096;
constexpr uint16_t kQuestion = 32;
constexpr uint16_t kYesNoQuestion = 36;
constexpr int kAnswerNo = 7;
constexpr char kPdfName[] = ".PDF";
constexpr char kTemporaryName[] = "saveprop.tmp";
constexpr char kLineEnd[] = "\r\n";

void closeFile(int32_t file) { CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file))); }

// The file's lines: a line ends at CR LF; a CR without LF belongs to the
// line and end-of-file marks are dropped. Only the first kLineBuffer bytes
// of a line are kept; `length` tells how long it was.
class LineReader {
 public:
  explicit LineReader(int32_t file) : file_(file) {}
  void rewind() {
    _llseek32(file_, 0, 0);
    size_ = at_ = 0;
    pending_ = -1;
  }
  // The next line; false at the end of the file with nothing read.
  // `ended` tells whether CR LF closed it.
  bool next(std::string* line, size_t* length, bool* ended) {
    line->clear();
    *length = 0;
    *ended = false;
    bool any = false;
    int b;
    while ((b = byte()) >= 0) {
      any = true;
      if (b == kEndOfFile) continue;
      if (b == kCr) {
        int n;
        do n = byte();
        while (n == kEndOfFile);  // dropped between CR and LF too
        if (n == kLf) {
          *ended = true;
          return true;
        }
        if (n >= 0) pending_ = n;
      }
      keep(line, length, static_cast<char>(b));
    }
    return any;
  }

 private:
  int byte() {
    if (pending_ >= 0) {
      int b = pending_;
      pending_ = -1;
      return b;
    }
    if (at_ == size_) {
      uint32_t n = _lread32(file_, buffer_, kReadChunk);
      if (n == 0 || n == static_cast<uint32_t>(-1)) return -1;
      size_ = n;
      at_ = 0;
    }
    return buffer_[at_++];
  }
  static void keep(std::string* line, size_t* length, char c) {
    if (line->size() < kLineBuffer) *line += c;
    ++*length;
  }

  int32_t file_;
  uint8_t buffer_[kReadChunk];
  uint32_t size_ = 0, at_ = 0;
  int pending_ = -1;  // a byte read behind a lone CR
};

// The properties the file holds: non-empty lines, and empty ones in value
// position, taken two by two.
uint32_t countRecords(LineReader& in) {
  uint32_t lines = 0;
  std::string line;
  size_t length;
  bool ended;
  while (in.next(&line, &length, &ended)) {
    if (length > 0 || (ended && lines % 2 == 1)) ++lines;
  }
  return (lines + 1) / 2;
}

bool skippedName(const std::string& name) {
  return (name.size() > 1 && name[0] == '~') || (name.size() > 2 && name[0] == '_' && name[1] == '~');
}

// A zero byte ends a line's text as it ends the record's field; a name
// line that starts with one names nothing and takes no slot.
void cutAtZero(std::string* line) { line->resize(std::strlen(line->c_str())); }

bool repeats(const PropDataRec* records, uint16_t filled, const std::string& name) {
  for (uint16_t i = 0; i < filled; ++i)
    if (std::strncmp(records[i].name, name.c_str(), kRkPropNameSize) == 0) return true;
  return false;
}

enum class Read { kRecord, kEnd, kTooLong };

// The next property: empty lines skipped, the name, then the value line
// unless the file ends behind the name.
Read readRecord(LineReader& in, std::string* name, std::string* value) {
  size_t length;
  bool ended;
  do {
    if (!in.next(name, &length, &ended)) return Read::kEnd;
  } while (length == 0);
  if (length > kNameChars) return Read::kTooLong;
  value->clear();
  if (!in.next(value, &length, &ended)) return Read::kRecord;
  return length > kValueChars ? Read::kTooLong : Read::kRecord;
}

void store(PropDataRec* record, const std::string& name, const std::string& value) {
  std::memset(record, 0, sizeof *record);
  std::memcpy(record->name, name.data(), name.size());
  std::memcpy(record->value, value.data(), value.size());
}

// Reads `wanted` properties into the slots; the slots filled, or
// kRkPropLoadFailed after its message.
uint16_t readRecords(LineReader& in, PropDataRec* records, uint16_t wanted) {
  uint16_t filled = 0;
  std::string name, value;
  for (uint16_t i = 0; i < wanted; ++i) {
    Read r = readRecord(in, &name, &value);
    if (r == Read::kEnd) break;
    if (r == Read::kTooLong) {
      showMessage(kMsgPropDataTooLong);
      return kRkPropLoadFailed;
    }
    cutAtZero(&name);
    cutAtZero(&value);
    if (name.empty() || skippedName(name)) {
      records[filled].name[0] = records[filled].value[0] = '\0';
      continue;
    }
    if (repeats(records, filled, name)) {
      showMessage(kMsgPropDataDuplicate);
      return kRkPropLoadFailed;
    }
    store(&records[filled++], name, value);
  }
  return filled;
}

// The number of properties to read, or -1 when the user declines loading
// as many as fit.
int32_t recordsToRead(LineReader& in, uint16_t capacity) {
  uint32_t records = countRecords(in);
  if (records <= capacity) return static_cast<int32_t>(records);
  MessageBeep(kQuestion);
  if (sysMsgIdBoxGetAnswer(kMsgPropDataAskLoadMax, kMsgCaptionWarning, kYesNoQuestion) == kAnswerNo) return -1;
  return capacity;
}

uint16_t load(const char* path, PropDataRec* records, uint16_t capacity) {
  char upper[kRkPathSize];
  std::strcpy(upper, path);
  CharUpperA(upper);
  if (!std::strstr(upper, kPdfName)) {
    showPathMessage(kMsgPropDataNotAFile, upper);
    return kRkPropLoadFailed;
  }
  int32_t file = OpenFile32(path, OF_READ);
  if (file == HFILE_ERROR) {
    showPathMessage(kMsgPropDataOpenFailed, path);
    return kRkPropLoadFailed;
  }
  LineReader in(file);
  int32_t wanted = recordsToRead(in, capacity);
  uint16_t filled = kRkPropLoadFailed;
  if (wanted >= 0) {
    in.rewind();
    filled = readRecords(in, records, static_cast<uint16_t>(wanted));
  }
  closeFile(file);
  if (filled == kRkPropLoadFailed) return filled;
  for (uint16_t i = filled; i < capacity; ++i) records[i].name[0] = records[i].value[0] = '\0';
  return filled;
}

bool writeText(int32_t file, const std::string& text) {
  return _lwrite32(file, text.data(), static_cast<uint32_t>(text.size())) == text.size();
}

enum class Write { kDone, kEmptyName, kShort };

// Name and value of each record, each followed by CR LF; a record with an
// empty name ends the list.
Write writeRecords(int32_t file, const PropDataRec* records, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    const PropDataRec& r = records[i];
    if (!r.name[0]) return Write::kEmptyName;
    std::string text(r.name, strnlen(r.name, kNameChars));
    text += kLineEnd;
    text.append(r.value, strnlen(r.value, kValueChars));
    text += kLineEnd;
    if (!writeText(file, text)) return Write::kShort;
  }
  return Write::kDone;
}

int save(const char* path, const PropDataRec* records, uint16_t count) {
  char temporary[kRkPathSize];
  if (!rkparam::temporaryPathFor(path, kTemporaryName, temporary)) return 0;
  int32_t file = OpenFile32(temporary, OF_CREATE | OF_WRITE);
  if (file == HFILE_ERROR) {
    showPathMessage(kMsgPropDataOpenFailed, temporary);
    return 0;
  }
  Write w = writeRecords(file, records, count);
  closeFile(file);
  if (w == Write::kShort) showMessage(kMsgPropDataWriteFailed);
  if (w == Write::kDone && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) return 1;
  if (w == Write::kDone) showMessage(kMsgPropDataWriteFailed);
  DeleteFileA(temporary);
  return 0;
}

}  // namespace

RK_API uint16_t sysProptLoadDataFile(const char* path, PropDataRec* records, uint16_t capacity) {
  if (!path || (!records && capacity)) return kRkPropLoadFailed;
  if (std::strlen(path) > kRkPathMaxLength) {
    showPathMessage(kMsgPropDataOpenFailed, path);
    return kRkPropLoadFailed;
  }
  return load(path, records, capacity);
}

RK_API int sysProptSaveDataFile(const char* path, const PropDataRec* records, uint16_t count) {
  if (!path || !*path || (!records && count) || std::strlen(path) > kRkPathMaxLength) return 0;
  return save(path, records, count);
}
