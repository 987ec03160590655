// What the file search matches: a file name against a pattern ("?" and "*"
// over the base name and the extension apart), the stored dates against
// the typed bounds (two-digit years read by the browser's year rule), the
// texts as substrings, and the property criteria one by one.
#include <cstring>
#include <string>

#include "RkSys32.h"
#include "browser_internal.h"

namespace fileb {

namespace {

constexpr size_t kNameBuffer = 1024;
constexpr int kDateFieldChars = 2;
constexpr int32_t kLatestStoredYear = 179;  // 2079, the last year a two-digit field reaches

std::string partOf(const char* path, int (*extract)(const char*, char*, int), bool* ok) {
  char buffer[kNameBuffer] = "";
  if (!extract(path, buffer, sizeof buffer)) *ok = false;
  return lowerCase(buffer);
}

// Step-by-step comparison over the pattern part: "?" matches any byte and
// also the end of the name part, "*" the rest (setting *star); any other
// byte must equal the name's byte at that position. False on a mismatch.
bool compareParts(const std::string& name, const std::string& pattern, bool* star) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') {
      *star = true;
      return true;
    }
    if (p == '?') continue;
    if (i >= name.size() || name[i] != p) return false;
  }
  return true;
}

bool containsText(const char* field, size_t fieldSize, const char* part, size_t partSize) {
  std::string f(field, strnlen(field, fieldSize)), p(part, strnlen(part, partSize));
  return p.empty() || contains(f, p);
}

uint32_t bound(const int32_t* ymd, int32_t yearIfEmpty, int32_t monthIfEmpty, int32_t dayIfEmpty) {
  int32_t y = ymd[0] ? ymd[0] : yearIfEmpty, m = ymd[1] ? ymd[1] : monthIfEmpty, d = ymd[2] ? ymd[2] : dayIfEmpty;
  return static_cast<uint32_t>(static_cast<int64_t>(y) * 10000 + m * 100 + d);
}

bool anySet(const int32_t* ymd) { return ymd[0] || ymd[1] || ymd[2]; }

// The file's date within the from and to bounds that are set.
bool dateWithin(uint32_t date, const int32_t* from, const int32_t* to) {
  if (anySet(from) && date < bound(from, 0, 1, 1)) return false;
  if (anySet(to) && date > bound(to, kLatestStoredYear, 12, 31)) return false;
  return true;
}

// One property criterion (name n, value v) over the file's properties.
bool criterionMet(const PropDataRec& c, const PropDataRec* props, uint16_t count) {
  std::string n(c.name, strnlen(c.name, sizeof c.name)), v(c.value, strnlen(c.value, sizeof c.value));
  bool nameSeen = false;
  for (uint16_t i = 0; i < count; ++i) {
    std::string name(props[i].name, strnlen(props[i].name, sizeof props[i].name));
    std::string value(props[i].value, strnlen(props[i].value, sizeof props[i].value));
    if (!n.empty() && contains(name, n)) nameSeen = true;
    if (!v.empty()) {
      if (contains(value, v)) return true;
      if (nameSeen) return false;
    } else if (nameSeen) {
      return true;
    }
  }
  return false;
}

int32_t fieldNumber(const char* text) {
  int32_t value = 0;
  for (int i = 0; i < kDateFieldChars && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

}  // namespace fileb

using namespace fileb;

RK_API int filebMatchFileName(const char* fileName, const char* pattern) {
  if (!fileName || !pattern) return 0;
  bool ok = true;
  std::string fileBase = partOf(fileName, sysKrnlGetFileBaseName, &ok);
  std::string fileExt = partOf(fileName, sysKrnlGetFileExtName, &ok);
  std::string patBase = partOf(pattern, sysKrnlGetFileBaseName, &ok);
  std::string patExt = partOf(pattern, sysKrnlGetFileExtName, &ok);
  if (!ok) return 0;
  size_t length = std::strlen(pattern) - (patExt.empty() ? 0 : 1);
  if (length != patBase.size() + patExt.size()) return 0;
  bool star = false;
  if (!compareParts(fileBase, patBase, &star)) return 0;
  if (!star && fileBase.size() > patBase.size()) return 0;
  if (patExt.empty()) return fileExt.empty() || star ? 1 : 0;
  bool extStar = false;
  return compareParts(fileExt, patExt, &extStar) ? 1 : 0;
}

RK_API int filebMatchSearch(const char* fileName, const SearchCriteria* criteria, const FilebFileInfo* info) {
  if (!fileName || !criteria || !info) return 0;
  if (criteria->pattern[0] && !filebMatchFileName(fileName, criteria->pattern)) return 0;
  const int32_t* d = criteria->dates.value;
  if (!dateWithin(info->created, d + kSearchCreatedFrom, d + kSearchCreatedTo)) return 0;
  if (!dateWithin(info->updated, d + kSearchUpdatedFrom, d + kSearchUpdatedTo)) return 0;
  const FilebFileInfo& t = criteria->texts;
  if (!containsText(info->projectName, sizeof info->projectName, t.projectName, sizeof t.projectName) ||
      !containsText(info->drawingName, sizeof info->drawingName, t.drawingName, sizeof t.drawingName) ||
      !containsText(info->comment, sizeof info->comment, t.comment, sizeof t.comment) ||
      !containsText(info->password, sizeof info->password, t.password, sizeof t.password)) {
    return 0;
  }
  if (t.propCount == 0 || !t.props) return 1;
  if (info->propCount == 0 || !info->props) return 0;
  for (uint16_t i = 0; i < t.propCount; ++i) {
    if (!criterionMet(t.props[i], info->props, info->propCount)) return 0;
  }
  return 1;
}

RK_API int filebReadSearchDates(const char* const fields[12], SearchDates* out) {
  if (!fields || !out) return 0;
  int any = 0;
  for (int i = 0; i < 12; ++i) {
    const char* text = fields[i] ? fields[i] : "";
    if (!*text) {
      out->value[i] = 0;
      continue;
    }
    any = 1;
    int32_t n = fieldNumber(text);
    bool typedYear = i % 3 == 0 && text[0] >= '0' && text[0] <= '9';
    out->value[i] = typedYear ? filebStoredYear(n) : n;
  }
  return any;
}
