// The list file of a batch conversion: lines read byte by byte to their
// line feed, split by the token rule the launcher's command line shares.
// Lines that hold no pair (empty, over-long) are skipped, a last line
// without a line feed still counts, and a field too long for a path comes
// back whole so that its pair can be refused instead of converted under a
// cut name.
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

ListRead readListEntry(int32_t listFile, ListEntry* entry) {
  std::string line;
  ListRead read = readLine(listFile, &line);
  if (read != ListRead::Pair) return read;
  splitLine(line, entry);
  if (entry->source.empty() || entry->destination.empty()) return ListRead::Skip;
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
  for (;;) {
    ListRead read = readListEntry(listFile, &entry);
    if (read == ListRead::End) return 0;
    if (read == ListRead::Pair) break;
  }
  copyField(entry.source, source);
  copyField(entry.destination, destination);
  copyField(entry.paramFile, paramFile);
  if (number) *number = entry.number;
  return 1;
}
