// Sorting of the browser's file lists: exchange sorts over a chain of
// FilebDirEntry records that swap the entries' contents and never relink
// them; by name, by the created or updated date stored in each drawing
// file (files without dates last in both directions), or by the DOS date
// of the last change that the DXF file list keeps in each entry.
#include <cstring>
#include <utility>
#include <vector>

#include "RkSys32.h"
#include "browser_internal.h"

namespace fileb {

namespace {

constexpr uint16_t kNameUp = 1, kNameDown = 2, kCreatedUp = 4, kCreatedDown = 8, kUpdatedUp = 16, kUpdatedDown = 32;
constexpr uint32_t kDosDateBits = 0xFFFF;

// The first `count` entries of the chain (fewer when it ends before).
std::vector<FilebDirEntry*> entriesOf(FilebDirEntry* first, uint16_t count) {
  std::vector<FilebDirEntry*> out;
  for (FilebDirEntry* e = first; e && out.size() < count; e = e->next) out.push_back(e);
  return out;
}

// Exchanges what two entries hold; the chain stays as it is.
void swapContents(FilebDirEntry* a, FilebDirEntry* b) {
  FilebDirEntry* nextA = a->next;
  FilebDirEntry* nextB = b->next;
  std::swap(*a, *b);
  a->next = nextA;
  b->next = nextB;
}

// The exchange sort: swap(i, j) for every i before j where outOfOrder(i, j).
template <typename OutOfOrder, typename Swap>
void exchangeSort(size_t n, OutOfOrder outOfOrder, Swap swap) {
  for (size_t i = 0; i + 1 < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (outOfOrder(i, j)) swap(i, j);
    }
  }
}

void sortByName(std::vector<FilebDirEntry*>& e, bool ascending) {
  exchangeSort(
      e.size(),
      [&](size_t i, size_t j) {
        int c = lstrcmpiA(e[i]->fileName, e[j]->fileName);
        return ascending ? c > 0 : c < 0;
      },
      [&](size_t i, size_t j) { swapContents(e[i], e[j]); });
}

// Files without a created date compare after every dated file.
int compareDates(const FilebFileInfo& a, const FilebFileInfo& b, bool byCreated, bool ascending) {
  if (a.created == 0 && b.created == 0) return 0;
  if (b.created == 0) return ascending ? -1 : 1;
  if (a.created == 0) return ascending ? 1 : -1;
  uint32_t x = byCreated ? a.created : a.updated, y = byCreated ? b.created : b.updated;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The stored dates of each entry's file; created 0 when it has none.
void readDates(const std::vector<FilebDirEntry*>& e, FilebFileInfo* records) {
  for (size_t i = 0; i < e.size(); ++i) {
    std::string path = joinPath(e[i]->directory, e[i]->fileName);
    FilebFileInfo& r = records[i];
    if ((sysFilebGetInfoMask(path.c_str(), 0) & kFileInfoAttributes) && sysFilebReadFileInfo(path.c_str(), &r, 1) == 1) {
      freeProperties(&r);
    } else {
      r = FilebFileInfo{};
    }
  }
}

int sortByAttributeDate(std::vector<FilebDirEntry*>& e, uint16_t mode) {
  sortByName(e, true);
  auto* records = static_cast<FilebFileInfo*>(sysFilebAlloc(e.size() * sizeof(FilebFileInfo), 0));
  if (!records) return 0;
  readDates(e, records);
  bool byCreated = mode == kCreatedUp || mode == kCreatedDown;
  bool ascending = mode == kCreatedUp || mode == kUpdatedUp;
  exchangeSort(
      e.size(),
      [&](size_t i, size_t j) {
        int c = compareDates(records[i], records[j], byCreated, ascending);
        return ascending ? c > 0 : c < 0;
      },
      [&](size_t i, size_t j) {
        swapContents(e[i], e[j]);
        std::swap(records[i], records[j]);
      });
  sysKrnlGlobalFreePtr(records);
  return 1;
}

}  // namespace

}  // namespace fileb

using namespace fileb;

RK_API int sysFilebSortAppointFiles(FilebDirEntry* first, uint16_t count, uint16_t mode) {
  if (count < 2 || !first) return 1;
  std::vector<FilebDirEntry*> e = entriesOf(first, count);
  switch (mode) {
    case kNameUp:
    case kNameDown: sortByName(e, mode == kNameUp); return 1;
    case kCreatedUp:
    case kCreatedDown:
    case kUpdatedUp:
    case kUpdatedDown: return sortByAttributeDate(e, mode);
    default: return 1;
  }
}

RK_API int sysFilebSortDirEntries(FilebDirEntry* first, uint16_t count, uint16_t mode) {
  if (count < 2 || !first) return 1;
  std::vector<FilebDirEntry*> e = entriesOf(first, count);
  if (mode == kNameUp || mode == kNameDown) {
    sortByName(e, mode == kNameUp);
  } else if (mode == kCreatedUp || mode == kCreatedDown) {
    // 4: the newest first; 8: the oldest first. The DOS date's fields lie
    // year, month, day from the high bits down, so the low 16 bits compare
    // field by field; the time in the high bits takes no part.
    bool newestFirst = mode == kCreatedUp;
    exchangeSort(
        e.size(),
        [&](size_t i, size_t j) {
          uint32_t a = e[i]->fileDate & kDosDateBits, b = e[j]->fileDate & kDosDateBits;
          return newestFirst ? b > a : b < a;
        },
        [&](size_t i, size_t j) { swapContents(e[i], e[j]); });
  }
  return 1;
}
