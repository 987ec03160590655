// The ribbon's paper-scale box: its entries ("S" + scale text), entry
// count and selection, filled from a PaperScaleList or at the ribbon's
// creation, and its last entry, which stands for the drawing's own scale.
// Without a ribbon the box is empty and the calls answer 0.
#include <cstring>
#include <string>
#include <utility>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkSys32/paper_scale.h"
#include "bars.h"
#include "paper_scale_box.h"

namespace {

constexpr char kEntryMark = 'S';   // every entry of the box starts with it

struct PaperScaleBox {
  bool present = false;               // the ribbon exists
  std::vector<std::string> entries;   // "S" + scale text
  int selected = 0;
};

PaperScaleBox& box() {
  static PaperScaleBox b;
  return b;
}

}  // namespace

namespace rkkrnl {

std::vector<std::string> paperScaleEntries() { return box().entries; }

std::string paperScaleText(const char* text, size_t size) {
  size_t n = strnlen(text, size);
  return std::string(text, rkSjisCutLength(text, n, kRkPaperScaleTextMax));
}

void fillPaperScaleBox(std::vector<std::string> entries) {
  PaperScaleBox& b = box();
  b.entries = std::move(entries);
  b.selected = 0;
  b.present = true;
  krnl::ribbonPaperScaleChanged();
}

}  // namespace rkkrnl

RK_API void sysKrnlTermRibbonPScale(void) { box() = PaperScaleBox{}; }

RK_API int sysKrnlSetRibbonPScaleData(const PaperScaleList* list) {
  PaperScaleBox& b = box();
  if (!b.present || !list || (list->count > 0 && !list->rows)) return 0;
  try {
    std::vector<std::string> entries;
    for (uint16_t i = 0; i < list->count; ++i) {
      entries.push_back(kEntryMark + rkkrnl::paperScaleText(list->rows[i].text, sizeof list->rows[i].text));
    }
    rkkrnl::fillPaperScaleBox(std::move(entries));
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_API int sysKrnlGetRibbonPScale(void) { return box().present ? box().selected : 0; }

// An index past the entries selects nothing new.
RK_API int sysKrnlSetRibbonPScale(int index) {
  PaperScaleBox& b = box();
  if (!b.present) return 0;
  int previous = b.selected;
  int wanted = index & 0xFF;
  if (wanted != b.selected && wanted < static_cast<int>(b.entries.size())) {
    b.selected = wanted;
    krnl::ribbonPaperScaleChanged();
  }
  if (b.selected < static_cast<int>(b.entries.size())) krnl::statusShowRibbonField(2, b.entries[static_cast<size_t>(b.selected)].c_str());
  return previous;
}

RK_API int sysKrnlSetRibbonPScaleOption(const char* text) {
  PaperScaleBox& b = box();
  if (!b.present || b.entries.empty() || !text) return 0;
  try {
    b.entries.back() = kEntryMark + rkkrnl::paperScaleText(text, std::strlen(text));
    krnl::ribbonPaperScaleChanged();
    return 1;
  } catch (...) {
    return 0;
  }
}
