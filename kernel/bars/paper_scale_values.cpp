// Scale texts as numbers: the paper-scale list file (RAKFEL.PSL in the
// configuration folder), the filling of the ribbon's paper-scale box from
// it at the ribbon's creation (the file's usable entries and the
// placeholder "1/1", or the built-in texts when the file gives none), and
// the box's entries handed out with their scale factors.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RkMac32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkSys32/paper_scale.h"
#include "RkSys32/utilities.h"
#include "RkWin.h"
#include "paper_scale_box.h"

namespace {

constexpr const char* kListFile = "RAKFEL.PSL";
constexpr const char* kSection = "PSCALE";
constexpr uint32_t kZeroedFlags = 66;
// Entries are taken when their value lies strictly between these.
constexpr double kSmallestScale = 1e-5;
constexpr double kLargestScale = 100000.0;
constexpr const char* kOwnScalePlaceholder = "1/1";

// The built-in texts: the common scales and the placeholder of the drawing's own.
std::vector<std::string> builtInEntries() {
  return {"S1/1", "S1/2", "S1/5", "S1/10", "S1/50", "S1/100", std::string("S") + rkSjis("任意")};
}

// A value of the file, read as at most 12 characters.
std::string readEntry(const char* path, const char* key) {
  char value[kRkPaperScaleTextMax + 1] = {};
  GetPrivateProfileStringA(kSection, key, "", value, sizeof value, path);
  return value;
}

bool usableScale(const std::string& text, double* value) {
  return sysKrnlTextToReal(text.c_str(), value, 0) && *value > kSmallestScale && *value < kLargestScale;
}

// The scale factor of a text: one divided by its value; 0 when it does not
// evaluate (the placeholder of the drawing's own scale is no number).
double scaleFactorOf(const std::string& text) {
  double value = 0.0;
  std::string expression = "1/(" + text + ");";
  return tvsMacroGetScriptValueReal(expression.c_str(), &value) ? value : 0.0;
}

}  // namespace

RK_API int sysKrnlReadPScaleProFile(const char* fileName, PaperScaleList* out) {
  if (!fileName || !out) return 0;
  *out = PaperScaleList{};
  char folder[kRkPathSize] = {};
  char path[kRkPathSize] = {};
  sysKrnlGetDefFilePathName(folder, sizeof folder);
  if (!sysKrnlMakeFullPathName(folder, fileName, path, sizeof path)) return 0;
  PaperScaleRow* rows = nullptr;
  try {
    std::string max = readEntry(path, "MAX");
    long count = max.empty() ? 0 : std::strtol(max.c_str(), nullptr, 10);
    if (count < 1 || count > static_cast<long>(kRkPaperScaleMaxRows)) return 0;
    rows = static_cast<PaperScaleRow*>(sysKrnlGlobalAllocPtr(kZeroedFlags, (count + 1) * sizeof(PaperScaleRow)));
    if (!rows) return 0;
    uint16_t kept = 0;
    for (long i = 1; i <= count; ++i) {
      char key[8];
      std::snprintf(key, sizeof key, "S%ld", i);
      std::string text = readEntry(path, key);
      double value = 0.0;
      if (text.empty() || !usableScale(text, &value)) continue;
      std::memcpy(rows[kept].text, text.c_str(), text.size() + 1);
      rows[kept++].value = value;
    }
    if (kept == 0) {
      sysKrnlGlobalFreePtr(rows);
      return 1;
    }
    out->rows = rows;
    out->count = kept;
    return 1;
  } catch (...) {
    if (rows) sysKrnlGlobalFreePtr(rows);
    *out = PaperScaleList{};
    return 0;
  }
}

RK_API int sysKrnlInitRibbonPScale(void) {
  try {
    PaperScaleList list{};
    std::vector<std::string> entries;
    if (sysKrnlReadPScaleProFile(kListFile, &list) && list.count > 0) {
      for (uint16_t i = 0; i < list.count; ++i) entries.push_back(std::string("S") + list.rows[i].text);
      entries.push_back(std::string("S") + kOwnScalePlaceholder);
    } else {
      entries = builtInEntries();
    }
    sysKrnlReadPScaleDataFree(&list);
    rkkrnl::fillPaperScaleBox(std::move(entries));
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_API int sysKrnlGetRibbonPScaleData(PaperScaleList* out) {
  if (!out) return 0;
  *out = PaperScaleList{};
  PaperScaleRow* rows = nullptr;
  try {
    std::vector<std::string> entries = rkkrnl::paperScaleEntries();
    if (entries.empty()) return 1;
    rows = static_cast<PaperScaleRow*>(sysKrnlGlobalAllocPtr(kZeroedFlags, (entries.size() + 1) * sizeof(PaperScaleRow)));
    if (!rows) return 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      std::string text = rkkrnl::paperScaleText(entries[i].c_str() + 1, entries[i].size() - 1);
      std::memcpy(rows[i].text, text.c_str(), text.size() + 1);
      rows[i].value = scaleFactorOf(text);
    }
    out->rows = rows;
    out->count = static_cast<uint16_t>(entries.size());
    return 1;
  } catch (...) {
    if (rows) sysKrnlGlobalFreePtr(rows);
    *out = PaperScaleList{};
    return 0;
  }
}
