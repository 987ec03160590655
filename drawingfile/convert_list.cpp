// The list file of a batch conversion: lines read byte by byte to their
// line feed, split by the token rule the launcher's command line shares,
// each in code page 932 or UTF-8 as its bytes show. Lines that hold no pair
// (empty, over-long, without a source or a destination) are skipped, a last
// line without a line feed still counts, and a field too long for a path
// comes back whole so that its pair can be refused instead of converted
// under a cut name.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "convert_internal.h"

namespace cnv {

namespace {

constexpr size_t kLineMax = 524;  // a line with its line feed
constexpr int kShortParamField = 3;
constexpr const char* kDefaultParamFile = "default.prw";

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool endsText(char c) { return c == 0 || c == '\r' || c == '\n'; }

// Copies one character (both bytes of a double-byte one) while room is
// left; the position behind it.
const char* copyChar(const char* p, char* token, int size, int* used) {
  bool pair = rkIsSjisLead(static_cast<unsigned char>(p[0])) && rkIsSjisTrail(static_cast<unsigned char>(p[1]));
  int n = pair ? 2 : 1;
  if (token && *used + n <= size - 1) {
    std::memcpy(token + *used, p, static_cast<size_t>(n));
    *used += n;
  }
  return p + n;
}

// The line's bytes without its line feed. Skip for a line of kLineMax
// bytes without one (the rest of it is consumed), End at the end of the
// file before any byte or on a read error.
ListRead readLine(int32_t file, std::string* line) {
  line->clear();
  bool overLong = false;
  for (;;) {
    char c = 0;
    uint32_t got = _lread32(file, &c, 1);
    if (got == static_cast<uint32_t>(-1)) return ListRead::End;
    if (got == 0) {
      if (overLong) return ListRead::Skip;
      return line->empty() ? ListRead::End : ListRead::Pair;
    }
    if (c == '\n') return overLong ? ListRead::Skip : ListRead::Pair;
    if (overLong) continue;
    line->push_back(c);
    if (line->size() >= kLineMax) overLong = true;
  }
}

// The fields of a line; a token never exceeds the line, so none is cut.
void splitLine(const std::string& line, ListEntry* entry) {
  std::string* fields[] = {&entry->source, &entry->destination, &entry->paramFile};
  char token[kLineMax + 1];
  const char* p = line.c_str();
  for (std::string* field : fields) {
    field->clear();
    if (p) p = GetNextToken(p, token, sizeof token);
    if (p) *field = token;
  }
  entry->number = 0;
  if (p && GetNextToken(p, token, sizeof token)) {
    long value = std::strtol(token, nullptr, 10);
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    entry->number = static_cast<int32_t>(value);
  }
}

// What a line's bytes are: code page 932 (as the engine reads every text),
// or the file system's own (UTF-8 as a Linux editor writes it, or bytes
// valid in neither), which the platform's path conversion turns into
// engine paths.
bool readAsEngineText(const std::string& line) {
  bool high = false;
  for (char c : line) high = high || static_cast<unsigned char>(c) >= 0x80;
  if (!high) return true;
  if (rkIsUtf8(line.c_str(), line.size())) return false;
  bool sjis = true;
  rk::sjisToUtf8(line, &sjis);
  return sjis;
}

void toEngine(std::string* field) {
  if (!field->empty()) *field = rk::enginePath(*field);
}

constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool copyField(const std::string& field, char* out) {
  if (!out) return true;
  if (field.size() > kFieldMax) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, field.c_str(), field.size() + 1);
  return true;
}

}  // namespace

std::string defaultParamFile() {
  char value[kRkPathSize] = "";
  sysKrnlGetProfileString("DXF", "DefPrmFileName", kDefaultParamFile, value, sizeof value);
  return value;
}

ListRead readListEntry(ListReader& reader, ListEntry* entry) {
  std::string line;
  ListRead read = readLine(reader.file, &line);
  if (read == ListRead::End) return read;
  if (reader.line++ == 0 && line.compare(0, 3, kByteOrderMark) == 0) line.erase(0, 3);
  if (read != ListRead::Pair) return read;
  splitLine(line, entry);
  if (!readAsEngineText(line)) {
    for (std::string* field : {&entry->source, &entry->destination, &entry->paramFile}) toEngine(field);
  }
  if (entry->source.empty() || entry->destination.empty()) {
    bool blank = line.find_first_not_of(" \t\r") == std::string::npos;
    return blank ? ListRead::Skip : ListRead::Unpaired;
  }
  if (entry->paramFile.size() < static_cast<size_t>(kShortParamField)) entry->paramFile = defaultParamFile();
  return ListRead::Pair;
}

}  // namespace cnv

using namespace cnv;

RK_API const char* GetNextToken(const char* position, char* token, int size) {
  if (token && size >= 1) token[0] = 0;
  if (!position) return nullptr;
  const char* p = position;
  while (isBlank(*p)) ++p;
  if (endsText(*p)) return nullptr;
  int used = 0;
  if (*p == '"') {
    ++p;
    while (*p != '"') {
      if (endsText(*p)) {
        if (token && size >= 1) token[0] = 0;
        return nullptr;
      }
      p = copyChar(p, token, size, &used);
    }
    ++p;
  } else {
    while (!isBlank(*p) && !endsText(*p)) p = copyChar(p, token, size, &used);
  }
  if (token && size >= 1) token[used] = 0;
  return p;
}

RK_API int sysFileReadConvertListLine(int32_t listFile, char* source, char* destination, char* paramFile,
                                      int32_t* number) {
  ListEntry entry;
  // The line count starts where the file stands: at its start, the first
  // line may carry a byte-order mark.
  ListReader reader{listFile, _llseek32(listFile, 0, 1) == 0 ? 0 : 1};
  for (;;) {
    ListRead read = readListEntry(reader, &entry);
    if (read == ListRead::End) return 0;
    if (read == ListRead::Pair) break;
  }
  copyField(entry.source, source);
  copyField(entry.destination, destination);
  copyField(entry.paramFile, paramFile);
  if (number) *number = entry.number;
  return 1;
}
