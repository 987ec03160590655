// Fuzzes what the file browser reads from outside: the input's bytes as a
// file name and a pattern (split at the first zero byte), as the twelve
// two-character date fields and the texts of a search, as three typed date
// fields, and as a native drawing file whose information and preview are
// read. Answers must be 0 or 1, texts stay within their fields, dates that
// pass the typed-date rule name real days, and every block handed out is
// freed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"
#include "fuzz_input.h"

namespace {

constexpr size_t kInputMax = 64 * 1024;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "the browser breaks a rule: %s\n", what);
  std::abort();
}

std::string tempFile(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

// The bytes from `at` as a text of at most `max` bytes (cut at a zero).
std::string textAt(const uint8_t* data, size_t size, size_t at, size_t max) {
  std::string out;
  for (size_t i = at; i < size && out.size() < max && data[i]; ++i) out += static_cast<char>(data[i]);
  return out;
}

void copyField(char* field, size_t fieldSize, const std::string& text) {
  std::snprintf(field, fieldSize, "%s", text.c_str());
}

void names(const uint8_t* data, size_t size) {
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  size_t split = zero ? static_cast<size_t>(zero - data) : size / 2;
  std::string name(reinterpret_cast<const char*>(data), split);
  std::string pattern = textAt(data, size, zero ? split + 1 : split, kInputMax);
  int r = filebMatchFileName(name.c_str(), pattern.c_str());
  require(r == 0 || r == 1, "a name matches with 0 or 1");
}

void search(const uint8_t* data, size_t size) {
  std::string fields[12];
  const char* pointers[12];
  for (int i = 0; i < 12; ++i) {
    fields[i] = textAt(data, size, static_cast<size_t>(i) * 2, 2);
    pointers[i] = fields[i].c_str();
  }
  SearchCriteria criteria{};
  int any = filebReadSearchDates(pointers, &criteria.dates);
  require(any == 0 || any == 1, "the dates read answer 0 or 1");
  for (int i = 0; i < 12; ++i) {
    require(criteria.dates.value[i] >= 0 && criteria.dates.value[i] <= 199, "a two-character field stays small");
    if (fields[i].empty()) require(criteria.dates.value[i] == 0, "an empty field is 0");
  }
  copyField(criteria.pattern, sizeof criteria.pattern, textAt(data, size, 24, 300));
  copyField(criteria.texts.projectName, sizeof criteria.texts.projectName, textAt(data, size, 30, 40));
  copyField(criteria.texts.comment, sizeof criteria.texts.comment, textAt(data, size, 40, 40));
  PropDataRec wanted[2] = {};
  copyField(wanted[0].name, sizeof wanted[0].name, textAt(data, size, 50, 16));
  copyField(wanted[0].value, sizeof wanted[0].value, textAt(data, size, 60, 64));
  criteria.texts.props = wanted;
  criteria.texts.propCount = size > 70 ? static_cast<uint16_t>(1 + data[70] % 2) : 0;
  FilebFileInfo info{};
  uint32_t dates[2] = {};
  if (size >= 8) std::memcpy(dates, data, 8);
  info.created = dates[0] % 2000000;
  info.updated = dates[1] % 2000000;
  copyField(info.projectName, sizeof info.projectName, textAt(data, size, 8, 40));
  copyField(info.comment, sizeof info.comment, textAt(data, size, 16, 40));
  PropDataRec props[3] = {};
  for (int i = 0; i < 3; ++i) {
    copyField(props[i].name, sizeof props[i].name, textAt(data, size, 80 + 10 * static_cast<size_t>(i), 16));
    copyField(props[i].value, sizeof props[i].value, textAt(data, size, 85 + 10 * static_cast<size_t>(i), 64));
  }
  info.props = props;
  info.propCount = size > 71 ? static_cast<uint16_t>(data[71] % 4) : 0;
  std::string name = textAt(data, size, 0, 300);
  int r = filebMatchSearch(name.c_str(), &criteria, &info);
  require(r == 0 || r == 1, "a search matches with 0 or 1");

  uint32_t typed = 0xFFFFFFFFu;
  if (filebTypedDate(pointers[0], pointers[1], pointers[2], &typed)) {
    int month = static_cast<int>(typed / 100 % 100), day = static_cast<int>(typed % 100);
    int year = 1900 + static_cast<int>(typed / 10000);
    require(month >= 1 && month <= 12, "a typed month lies in 1 to 12");
    require(day >= 1 && day <= filebDaysInMonth(year, month), "a typed day exists");
  }
}

void nativeFile(const uint8_t* data, size_t size) {
  const std::string path = tempFile("browser_fuzz.piw");
  if (!rkfuzz::writeInput(path, data, size)) return;
  FilebFileInfo info{};
  int r = sysFilebReadFileInfo(path.c_str(), &info, 0);
  require(r == 0 || r == 1, "reading information answers 0 or 1");
  if (!r) require(info.props == nullptr, "a failed read owns no table");
  for (const char* t : {info.projectName, info.drawingName, info.comment, info.password})
    require(strnlen(t, kRkFileInfoTextSize) < kRkFileInfoTextSize, "texts end within their fields");
  if (info.props) sysKrnlGlobalFreePtr(info.props);
  FilebThumbImage image{};
  r = sysFilebReadImage(nullptr, path.c_str(), &image, 0);
  require(r == 0 || r == 1, "reading a preview answers 0 or 1");
  if (image.dibHeader) sysKrnlGlobalFreePtr(image.dibHeader);
  if (image.dibBits) sysKrnlGlobalFreePtr(image.dibBits);
  // The file was let go: it can be opened for writing.
  int32_t file = OpenFile32(path.c_str(), OF_WRITE | OF_SHARE_EXCLUSIVE);
  require(file != -1, "no file is left open");
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (rkSinkSetEcho(0), true);
  (void)quiet;
  if (size > kInputMax) return 0;
  names(data, size);
  search(data, size);
  nativeFile(data, size);
  return 0;
}
