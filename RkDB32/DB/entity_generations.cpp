// The entity layouts of the two native-file generations: file kind codes
// turned into this system's kinds after reading, and the fill pattern
// reals of the previous generation (hatches kept their distances twice)
// written and read back. Relies on the store's take and release rules.
#include <cstring>

#include "DB/store.h"
#include "RkDB32/entity_file.h"
#include "RkKinds.h"

namespace rkdb {

namespace {

constexpr int kRevisionPrevious = 1;
constexpr const char* kRevisions[] = {"T-Vorn Larchet V3.0/W", "T-Vorn Larchet V4.0/W"};
constexpr uint8_t kPatternSingle = 1;  // one hatch direction: angle and pitch
constexpr uint8_t kPatternCross = 2;   // two directions: angle and pitch each
constexpr uint16_t kMaxNewReals = 4;

// The index of a revision text in the table (from 1); 0 when not there.
int revisionIndex(const char* revision) {
  if (!revision) return 0;
  for (size_t i = 0; i < sizeof kRevisions / sizeof kRevisions[0]; ++i) {
    if (std::strcmp(revision, kRevisions[i]) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool isFill(uint8_t kind) { return kind == kEntFill || kind == kEntFileFill; }

uint8_t patternKind(EntRecord* e) {
  IntNode* i0 = chainAt(e->ints, e->intCount, 0);
  return i0 ? rkIntByte(i0, 0) : 0;
}

// Replaces the entity's real chain by the values at the given positions of
// the old one; the old chain is released at once. False when memory is out.
bool rebuildReals(DbCtrl* db, EntRecord* e, const uint16_t* picks, uint16_t n) {
  RealNode* fresh = takeNodes(drawingHome(db), db->reals, n);
  if (!fresh) {
    dbShowOutOfMemory();
    return false;
  }
  // The old chain is read after the take: a correction may have relinked it.
  double values[kMaxNewReals];
  for (uint16_t i = 0; i < n; ++i) values[i] = chainAt(e->reals, e->realCount, picks[i])->value;
  RealNode* r = fresh;
  for (uint16_t i = 0; i < n; ++i, r = r->next) r->value = values[i];
  releaseNow(db->reals, e->reals, e->realCount);
  commitRun(db->reals, fresh, n);
  e->reals = fresh;
  e->realCount = n;
  return true;
}

}  // namespace

}  // namespace rkdb

RK_API int sysDbConvertEntity(DbCtrl* db, EntRecord* ent, const char* revision) {
  int index = rkdb::revisionIndex(revision);
  if (!db || !ent || !index) return 0;
  if (ent->kind == kEntFileSytx) ent->kind = kEntSytx;
  if (!rkdb::isFill(ent->kind)) return 1;
  ent->kind = kEntFill;
  if (index != rkdb::kRevisionPrevious || ent->realCount <= 3) return 1;
  static constexpr uint16_t kSingle[] = {0, 2}, kCross[] = {0, 1, 2, 3};
  switch (rkdb::patternKind(ent)) {
    case rkdb::kPatternSingle: return rkdb::rebuildReals(db, ent, kSingle, 2) ? 1 : 0;
    case rkdb::kPatternCross: return rkdb::rebuildReals(db, ent, kCross, 4) ? 1 : 0;
    default: return 1;
  }
}

RK_API int sysDbConvertToOldEntity(DbCtrl* db, EntRecord* ent, const char* revision) {
  int index = rkdb::revisionIndex(revision);
  if (!db || !ent || !index) return 0;
  if (!rkdb::isFill(ent->kind) || index != rkdb::kRevisionPrevious) return 1;
  static constexpr uint16_t kSingle[] = {0, 0, 1, 1}, kCross[] = {0, 1, 2, 3};
  switch (rkdb::patternKind(ent)) {
    case rkdb::kPatternSingle:
      if (ent->realCount < 2) return 0;  // no pattern to write
      return rkdb::rebuildReals(db, ent, kSingle, 4) ? 1 : 0;
    case rkdb::kPatternCross:
      if (ent->realCount < 4) return 0;
      return rkdb::rebuildReals(db, ent, kCross, 4) ? 1 : 0;
    default: return 1;
  }
}
