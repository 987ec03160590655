// Pen-ordered plotting: the drawing is walked once per pen in use, each
// pass drawing only what its pen draws, paints before ordinary entities
// and symbols after them, embedded objects in the first or last pass; the
// user may abort between any two entities. Also the pen test by kind.
#include "RkDB32/entity_draw.h"
#include "RkDB32/plot.h"
#include "RkFind32/hit_tests.h"
#include "RkKinds.h"
#include "render/entity_draw.h"
#include "render/masking_lists.h"
#include "render/output_link.h"

namespace {

constexpr int kPenCount = 8;
constexpr uint16_t kSkipped = kEntFlagVirtual | kEntFlagErased;

bool firstPenOnly(uint8_t kind) {
  return (kind >= kEntLine && kind <= kEntEarc) || kind == kEntSpln || kind == kEntAtex || kind == kEntSytx ||
         kind == kEntLlin || kind == kEntFill || kind == kEntPaint;
}
bool twoPens(uint8_t kind) {
  return kind == kEntHole || kind == 8 || (kind >= kEntFirstDimension && kind <= kEntLastDimension) ||
         (kind >= kEntLtex && kind <= kEntMakr);
}

// The pen byte of a parts list's integer entry (3 to 5).
uint8_t plstPen(const EntRecord* ent, int entry) {
  IntNode* n = dbIntAt(ent, entry);
  return n ? rkIntByte(n, 0) : 0;
}

struct Plot {
  DbCtrl* db;
  HWND window;
  bool output;
  const Vector* area;
  bool inUse[kPenCount + 1] = {};
  bool aborted = false;
};

void mark(Plot& p, uint8_t pen) {
  if (pen >= 1 && pen <= kPenCount) p.inUse[pen] = true;
}

void markPens(Plot& p, const EntRecord* e) {
  uint8_t k = e->kind;
  if (k == kEntRsym || k == kEntRpict) {
    for (int pen = 1; pen <= kPenCount; ++pen) p.inUse[pen] = true;
  } else if (twoPens(k)) {
    mark(p, e->pen1);
    mark(p, e->pen2);
  } else if (k == kEntSymb || k == kEntShet || firstPenOnly(k)) {
    mark(p, e->pen1);
  } else if (k == kEntPlst) {
    mark(p, e->pen1);
    mark(p, e->pen2);
    for (int entry = 3; entry <= 5; ++entry) mark(p, plstPen(e, entry));
  } else if (k == kEntWinObj) {
    mark(p, kPenCount);
  }
}

EntRecord* firstEntity(DbCtrl* db) { return db->entities.lastUsed ? db->entities.first : nullptr; }
EntRecord* nextEntity(DbCtrl* db, EntRecord* e) { return e == db->entities.lastUsed ? nullptr : e->next; }

// What the survey of a pass found: the last entity of each group.
struct Survey {
  EntRecord* lastPaint = nullptr;
  EntRecord* lastOther = nullptr;
  EntRecord* lastSymbol = nullptr;
  EntRecord* lastFirstObj = nullptr;
  EntRecord* lastLastObj = nullptr;
  bool references = false;
};

bool abortAsked(Plot& p) {
  if (p.output && !rkvgdi::outUserAbort()) p.aborted = true;
  return p.aborted;
}

Survey survey(Plot& p, bool firstPass) {
  Survey s;
  for (EntRecord* e = firstEntity(p.db); e; e = nextEntity(p.db, e)) {
    if (e->kind == 0 || (e->flags & kSkipped)) continue;
    if (firstPass) markPens(p, e);
    switch (e->kind) {
      case kEntPaint: s.lastPaint = e; break;
      case kEntSymb: s.lastSymbol = e; break;
      case kEntWinObj:
        if (sysDbCheckWinObjDraw(e, 0)) s.lastFirstObj = e;
        if (sysDbCheckWinObjDraw(e, 1)) s.lastLastObj = e;
        break;
      default: s.lastOther = e; break;
    }
    if (e->kind == kEntRsym || e->kind == kEntRpict) s.references = true;
    if (abortAsked(p)) break;
  }
  return s;
}

// Walks the entities up to `last` (every entity when null and `all`),
// drawing those `take` accepts inside the area; false once aborted.
template <class Take, class Draw>
bool walk(Plot& p, EntRecord* last, bool all, Take take, Draw draw) {
  if (!last && !all) return true;
  for (EntRecord* e = firstEntity(p.db); e; e = nextEntity(p.db, e)) {
    if (e->kind != 0 && !(e->flags & kSkipped) && take(e)) {
      bool inside = !p.area || sysFindChkAreaCross(p.db, e, p.area[0], p.area[1]);
      if (inside) draw(e);
    }
    if (abortAsked(p)) return false;
    if (e == last) break;
  }
  return true;
}

bool otherKind(uint8_t k) {
  return k != kEntPaint && k != kEntSymb && k != kEntParaml && k != kEntParamr && k != kEntWinObj;
}

// The switches of text masking for one pass of an output plot: masked
// texts only flagged (their glyphs not cut) and referenced drawings adding
// their masked texts; both off when the pass ends.
class MaskingSwitches {
 public:
  explicit MaskingSwitches(bool output) {
    if (!output) return;
    dbSetClipTextPlotQuery(1);
    dbSetClipTextRefCollect(1);
  }
  MaskingSwitches(const MaskingSwitches&) = delete;
  MaskingSwitches& operator=(const MaskingSwitches&) = delete;
  ~MaskingSwitches() {
    dbSetClipTextRefCollect(0);
    dbSetClipTextPlotQuery(0);
  }
};

int runPass(Plot& p, int pen) {
  MaskingSwitches masking(p.output);
  if (!firstEntity(p.db)) return 1;
  Survey s = survey(p, pen == 1);
  if (p.aborted) return 0;
  DbCtrl* db = p.db;
  HWND w = p.window;
  auto penAnd = [&](EntityDrawer drawer) {
    return [=](EntRecord* e) {
      dbSetEntPen(db, e, 1);
      drawer(w, db, e);
    };
  };
  auto dispatch = [=](EntRecord* e) { dbDrawEntity(w, db, e); };
  auto kindIs = [](uint8_t kind) { return [=](EntRecord* e) { return e->kind == kind; }; };
  if (pen == 1 && !walk(p, s.lastFirstObj, false, [](EntRecord* e) { return sysDbCheckWinObjDraw(e, 0) != 0; },
                        penAnd(dbDrawWinObj))) {
    return 0;
  }
  if (s.references &&
      !walk(p, nullptr, true, [](EntRecord* e) { return e->kind == kEntRsym || e->kind == kEntRpict; }, dispatch)) {
    return 0;
  }
  dbSetClipTextRefCollect(0);
  if (!walk(p, s.lastPaint, false, kindIs(kEntPaint), penAnd(dbDrawPaint))) return 0;
  if (!walk(p, s.lastOther, false, [](EntRecord* e) { return otherKind(e->kind); }, dispatch)) return 0;
  if (!walk(p, s.lastSymbol, false, kindIs(kEntSymb), penAnd(dbDrawSymb))) return 0;
  if (pen == kPenCount && !walk(p, s.lastLastObj, false, [](EntRecord* e) { return sysDbCheckWinObjDraw(e, 1) != 0; },
                                penAnd(dbDrawWinObj))) {
    return 0;
  }
  return 1;
}

}  // namespace

RK_API int sysDbPlotEntityPenMask(const EntRecord* ent, uint16_t pen, uint16_t part) {
  if (!ent) return 0;
  uint8_t k = ent->kind;
  if (firstPenOnly(k)) return ent->pen1 == pen ? 1 : 0;
  if (twoPens(k)) return (part == 1 ? ent->pen1 : ent->pen2) == pen ? 1 : 0;
  if (k == kEntRsym || k == kEntRpict) return 1;
  if (k == kEntPlst) {
    if (part == 1) return ent->pen1 == pen ? 1 : 0;
    if (part == 2) return ent->pen2 == pen ? 1 : 0;
    if (part >= 3 && part <= 5) {
      uint8_t b = plstPen(ent, part);
      return b != 0 && b == pen ? 1 : 0;
    }
  }
  return 0;
}

RK_API int sysDbPenSortOnlyPlot(DbCtrl* db, HWND window, uint16_t outputFlag, const Vector* area) {
  if (!db) return 0;
  Plot p{db, window, outputFlag != 0, area};
  p.inUse[1] = true;
  PenSortState& state = dbPenSort();
  state.on = 1;
  dbCollectClipText(db, area);
  int result = 1;
  try {
    for (int pen = 1; pen <= kPenCount && result; ++pen) {
      if (!p.inUse[pen]) continue;
      state.pen = static_cast<uint16_t>(pen);
      result = runPass(p, pen);
    }
  } catch (...) {
    result = 0;
  }
  dbClipPlotFree();
  state = PenSortState{};
  return result;
}
