// The find iteration: the five first calls set up a FindHndl with its filter
// and region, the step follows either a window's display list (while the
// list has not been rebuilt) or the drawing's entity list, and the filter
// decides what is handed out. The window whose symbol hooks the area-cross
// and the kind-27 point walks test is the one library-wide value.
#include <cmath>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/extbox.h"
#include "RkEnti32/cross.h"
#include "RkFind32/find.h"
#include "RkFind32/hit_tests.h"
#include "RkKinds.h"
#include "RkSys32/windows.h"
#include "RkWinUser.h"
#include "find/find_internal.h"

namespace {

constexpr double kViewCoverTol = 1e-6;  // a display list covers a box this much short of it
constexpr int kSymbolPickPixels = 10;   // half size of the kind-27 point box

// Set by the first call before its first step, since areaCross reads it through
// findSymbolMarkCrosses; the later next calls of a walk read it too.
DrawWindowRecord* gSymbolMarkWindow = nullptr;

HWND asHwnd(DrawWindowRecord* w) { return reinterpret_cast<HWND>(w); }

// ---------------------------------------------------------------- set up

bool start(FindHndl* f, DrawingId id) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  // An empty drawing has no lastUsed entity and fails here, so a first call on it returns 0, as it
  // does when the control records are not found.
  if (!f || !db || !sel || !db->entities.first || !db->entities.lastUsed) return false;
  // The callers add region and filter bits with |= afterwards, so start must run before
  // findUseDisplayList and setFilters. With ent null, a set-up that fails later leaves nothing for
  // tvsFindEntNext to go on from.
  f->flags = 0;
  f->name[0] = 0;
  f->boxMin = {0, 0};
  f->boxMax = {0, 0};
  f->db = db;
  f->sel = sel;
  f->ent = nullptr;
  f->view = nullptr;
  f->block = nullptr;
  return true;
}

void setBox(FindHndl* f, Vector a, Vector b) {
  // The corners may come in any order: (5, 1) and (2, 8) give min (2, 1) and max (5, 8).
  f->boxMin = {std::fmin(a.x, b.x), std::fmin(a.y, b.y)};
  f->boxMax = {std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
}

void setFilters(FindHndl* f, const Attr* attr, uint32_t kind) {
  f->kind = kind;
  if (kind) f->flags |= kFindKind;
  if (attr) {
    f->flags |= kFindAttr;
    f->attr = *attr;
  } else {
    f->attr = Attr{};
  }
}

// Follows the window's display list when its view rectangle holds the box.
void findUseDisplayList(FindHndl* f, DrawWindowRecord* window, Vector min, Vector max) {
  HWND w = asHwnd(window);
  for (ViewRegistryBlock* b = f->db->views; b; b = b->next) {
    for (uint16_t i = 0; i < b->count && i < kRkViewSlots; ++i) {
      ViewRecord* v = &b->slots[i];
      if (v->window != w) continue;
      // Each side of the view may fall short of the box by up to 1e-6: with min.x at 10, a view
      // that starts at 10.0000005 still covers it, one that starts at 10.1 does not.
      bool covers = v->view.minX - min.x <= kViewCoverTol && max.x - v->view.maxX <= kViewCoverTol &&
                    v->view.minY - min.y <= kViewCoverTol && max.y - v->view.maxY <= kViewCoverTol;
      if (covers && v->displayList) {
        f->flags |= kFindDisplayList;
        f->view = v;
        f->block = v->displayList;
        // lastEntries and generation are copied as they stand now. findStepEntity compares the
        // generation before it reads a block again, since a rebuilt list need not keep the block
        // held here.
        f->lastEntries = v->lastEntries;
        f->blockIndex = 0;
        f->generation = v->generation;
      }
      // The window's view was found. If it does not cover the box or has no list, the flag stays
      // clear and the walk takes the entity list.
      return;
    }
  }
}

// ---------------------------------------------------------------- filter

bool attrPasses(const EntRecord* e, const Attr& a) {
  // A zero field in the wanted attributes is not tested; a nonzero one must be equal, apart from
  // the group set and the real/virtual choice below.
  if (a.color1 && a.color1 != e->color1) return false;
  if (a.color2 && a.color2 != e->color2) return false;
  if (a.layer && a.layer != e->layer) return false;
  if (a.lineType && a.lineType != e->lineType) return false;
  if (a.pen1 && a.pen1 != e->pen1) return false;
  if (a.pen2 && a.pen2 != e->pen2) return false;
  // One shared bit is enough: wanted 6 and entity 2 pass, wanted 4 and entity 2 do not.
  if (a.groupSet && !(a.groupSet & e->groupSet)) return false;
  if (a.realVirtual == 1 && (e->flags & kEntFlagVirtual)) return false;
  if (a.realVirtual == 2 && !(e->flags & kEntFlagVirtual)) return false;
  if (!a.propCount) return true;
  if (!a.props) return false;
  uint16_t found = 0;
  for (uint16_t i = 0; i < a.propCount; ++i) {
    const PropDataRec& want = a.props[i];
    // left holds the walk to the entity's own propCount even if the chain runs on. Name and value
    // must both match, and found rises at most once per wanted property, so two wanted with one
    // matched ends as 1 against 2 and rejects.
    uint16_t left = e->propCount;
    for (const PropertyNode* n = e->props; n && left; n = n->next, --left) {
      if (std::strcmp(n->prop.name, want.name) == 0 && std::strcmp(n->prop.value, want.value) == 0) {
        ++found;
        break;
      }
    }
  }
  return found == a.propCount;
}

// Fetches the point at a zero-based index, not just the first: with 4 points, index 3 follows
// three links to the last one and index 4 is refused.
bool firstPoint(const EntRecord* e, int index, Vector* out) {
  const PointNode* n = e->points;
  for (int i = 0; n && i < index && i < e->pointCount; ++i) n = n->next;
  if (!n || index >= e->pointCount) return false;
  *out = {n->x, n->y};
  return true;
}

bool inBox(Vector p, const FindHndl& f) {
  return p.x >= f.boxMin.x && p.x <= f.boxMax.x && p.y >= f.boxMin.y && p.y <= f.boxMax.y;
}

// A symbol is marked in the window by its hook; it is met when a segment of
// the hook crosses a side of the box.
bool findSymbolMarkCrosses(const FindHndl& f, const EntRecord* e) {
  Vector p;
  if (!firstPoint(e, 0, &p)) return false;
  double x0, y0, x1, y1;
  if (!tvsWndGetViewLogSize(gSymbolMarkWindow, &x0, &y0, &x1, &y1)) return false;
  if (!(p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1)) return false;
  Vector a, b;
  if (!rkfind::symbolHook(gSymbolMarkWindow, p, &a, &b)) return false;
  // The first corner is repeated at the end so that side s runs from corners[s] to corners[s + 1]
  // and the fourth side closes the box.
  const Vector corners[5] = {{f.boxMin.x, f.boxMin.y}, {f.boxMin.x, f.boxMax.y}, {f.boxMax.x, f.boxMax.y},
                             {f.boxMax.x, f.boxMin.y}, {f.boxMin.x, f.boxMin.y}};
  const LineParam hook[2] = {{p, a}, {a, b}};
  for (const LineParam& h : hook) {
    for (int s = 0; s < 4; ++s) {
      LineParam side{corners[s], corners[s + 1]};
      Vector at;
      if (tvsVclcCross2L(&h, &side, &at)) return true;
    }
  }
  return false;
}

// Area cross; 1 pass, 0 reject, 2 pass the whole filter at once.
int areaCross(const FindHndl& f, EntRecord* e) {
  if (e->kind == kEntSymb && (f.flags & kFindSymbolMark)) {
    // With cursor type 0 no hook is tested, and the 2 makes sysFindMatchEntity skip its name and
    // selected-only tests as well.
    if (f.db->environment.cursor.type == 0) return 2;
    return findSymbolMarkCrosses(f, e) ? 1 : 0;
  }
  // When the box test fails, the four kinds below get a second chance through one stored point:
  // index 0, or index 3 for kEntLtex. A point on the edge of the box counts.
  if (sysFindChkAreaCross(f.db, e, f.boxMin, f.boxMax)) return 1;
  Vector p;
  switch (e->kind) {
    case kEntArc:
    case kEntEarc:
    case kEntFill: return firstPoint(e, 0, &p) && inBox(p, f) ? 1 : 0;
    case kEntLtex: return firstPoint(e, 3, &p) && inBox(p, f) ? 1 : 0;
    default: return 0;
  }
}

const char* symbolName(const EntRecord* e) { return e->text && e->textLength ? rkStrText(e->text) : ""; }

bool sysFindMatchEntity(const FindHndl& f, EntRecord* e) {
  bool erased = (e->flags & kEntFlagErased) != 0;
  // Erased entities pass only with kFindDeletedOnly set and live ones only with it clear, so one
  // walk does not mix them.
  if (erased != ((f.flags & kFindDeletedOnly) != 0)) return false;
  if ((f.flags & kFindAttr) && !attrPasses(e, f.attr)) return false;
  if ((f.flags & kFindKind) && f.kind && !rkfind::kindMatches(e->kind, f.kind)) return false;
  // Must come before the point and include tests: both read the entity's cached box as it stands,
  // without looking at boxValid.
  sysDbGetEntExtBox(f.db, nullptr, e);
  if ((f.flags & kFindPoint) && !sysFindChkPoint(e, f.boxMin)) return false;
  if ((f.flags & kFindAreaInclude) && !sysFindChkAreaInclude(e, f.boxMin, f.boxMax)) return false;
  if (f.flags & kFindAreaCross) {
    int r = areaCross(f, e);
    if (r == 0) return false;
    if (r == 2) return true;
  }
  if (f.flags & kFindSymbolName) {
    if (e->kind != kEntSymb) return false;
    if (f.name[0] && std::strcmp(symbolName(e), f.name) != 0) return false;
  }
  if ((f.flags & kFindSelectedOnly) && !(e->flags & kEntFlagSelected)) return false;
  return true;
}

// ---------------------------------------------------------------- steps

// One step of the walk; null at its end.
EntRecord* findStepEntity(FindHndl* f) {
  if (f->flags & kFindDisplayList) {
    if (f->view && f->view->generation == f->generation) {
      ++f->blockIndex;
      // blockIndex counts from 1, and only the last block is limited by lastEntries. With 3 there,
      // indices 1 to 3 read entries[0] to entries[2]; index 4 moves on to a null next block and
      // ends the walk.
      uint32_t limit = f->block->next ? kRkDisplayListEntries : f->lastEntries;
      if (f->blockIndex > limit) {
        f->block = f->block->next;
        if (!f->block) return f->ent = nullptr;
        f->blockIndex = 1;
        // An empty last block after a full one ends the walk here, before its entries[0] would be
        // read.
        if (!f->block->next && f->lastEntries == 0) return f->ent = nullptr;
      }
      return f->ent = f->block->entries[f->blockIndex - 1];
    }
    // The list was rebuilt: go on through the entity list.
    f->flags &= static_cast<uint16_t>(~kFindDisplayList);
    return f->ent = f->ent ? rkfind::nextInList(f->db, f->ent) : rkfind::firstInList(f->db);
  }
  // A null ent means the start of the list, so stepping once more after the end would begin again;
  // the next calls refuse a null ent for that case.
  return f->ent = f->ent ? rkfind::nextInList(f->db, f->ent) : rkfind::firstInList(f->db);
}

bool acceptable(const FindHndl& f, EntRecord* e) { return e->kind != 0 && e->id != 0 && sysFindMatchEntity(f, e); }

// Fills four fields of the handle and leaves its node as it was, so tvsSrchExPoint clears node
// itself.
int hand(const FindHndl& f, EntityHndl* out) {
  out->flags = kHndlOne;
  out->db = f.db;
  out->sel = f.sel;
  out->ent = f.ent;
  return 1;
}

// From the first entity of a walk on, the first acceptable one.
int first(FindHndl* f, EntityHndl* out) {
  f->ent = nullptr;
  for (EntRecord* e = findStepEntity(f); e; e = findStepEntity(f)) {
    if (acceptable(*f, e)) return hand(*f, out);
  }
  return 0;
}

int symbolPoint(const FindHndl& f, Vector* insertion) {
  Vector p;
  if (!firstPoint(f.ent, 0, &p)) return 0;
  if (insertion) *insertion = p;
  return 1;
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

bool rkfind::kindMatches(uint8_t kind, uint32_t filter) {
  // Several groups test a range of codes, such as kEntCirc to kEntEarc, so they depend on the
  // numeric order of the kinds. A filter that is no group must equal the kind.
  switch (filter) {
    case kEntGroupCircArc: return kind == kEntCirc || kind == kEntArc;
    case kEntGroupOvalEarc: return kind == kEntOval || kind == kEntEarc;
    case kEntGroupCurve: return kind == kEntLine || (kind >= kEntCirc && kind <= kEntEarc);
    case kEntGroupLineCircArc: return kind == kEntLine || kind == kEntCirc || kind == kEntArc;
    case kEntGroupCircArcOvalEarc: return kind >= kEntCirc && kind <= kEntEarc;
    case kEntGroupLineArcEarc: return kind == kEntLine || kind == kEntArc || kind == kEntEarc;
    case kEntGroupLineArc: return kind == kEntLine || kind == kEntArc;
    case kEntGroupDimension: return kind >= kEntFirstDimension && kind <= kEntLastDimension;
    case kEntGroupPointer: return kind >= kEntLlin && kind <= kEntMakr;
    case kEntGroupText: return kind == kEntAtex || kind == kEntSytx;
    case kEntGroupParam: return kind == kEntParaml || kind == kEntParamr || kind == kEntGroupParam;
    default: return kind == filter;
  }
}

bool rkfind::symbolHook(DrawWindowRecord* window, Vector p, Vector* a, Vector* b) {
  // The low word is the horizontal base unit in pixels. With 8, m is 40, and a symbol at pixel
  // (100, 100) gets a at (140, 60) and b at (160, 60). Device y grows downwards, hence the minus.
  // Working in pixels keeps the hook the same size on screen at any zoom.
  int m = 5 * static_cast<int>(GetDialogBaseUnits() & 0xFFFF);
  POINT px;
  if (!tvsWndConvLogToDev(window, &p, &px)) return false;
  POINT pa{px.x + m, px.y - m};
  POINT pb{pa.x + m / 2, pa.y};
  return tvsWndConvDevToLog(window, pa, a) && tvsWndConvDevToLog(window, pb, b);
}

// ---------------------------------------------------------------- exports

RK_API int tvsFindEntFirst(FindHndl* find, EntityHndl* out, DrawingId id, const Attr* attr, uint32_t kind) {
  if (!out || !start(find, id)) return 0;
  setFilters(find, attr, kind);
  return first(find, out);
}

RK_API int tvsFindEntAreaIncludeFirst(FindHndl* find, EntityHndl* out, DrawingId id, const Attr* attr,
                                      uint32_t kind, Vector corner1, Vector corner2, DrawWindowRecord* window,
                                      int useDl) {
  if (!out || !start(find, id)) return 0;
  setBox(find, corner1, corner2);
  find->flags |= kFindAreaInclude;
  if (useDl && window) findUseDisplayList(find, window, find->boxMin, find->boxMax);
  setFilters(find, attr, kind);
  return first(find, out);
}

RK_API int tvsFindEntAreaMixFirst(FindHndl* find, EntityHndl* out, DrawingId id, const Attr* attr, uint32_t kind,
                                  Vector corner1, Vector corner2, DrawWindowRecord* window, int useDl,
                                  int symbolMark, int deletedOnly) {
  if (!out || !start(find, id)) return 0;
  setBox(find, corner1, corner2);
  find->flags |= symbolMark ? kFindAreaCross | kFindSymbolMark : kFindAreaCross;
  gSymbolMarkWindow = window;
  if (useDl && window) findUseDisplayList(find, window, find->boxMin, find->boxMax);
  setFilters(find, attr, kind);
  if (deletedOnly) find->flags |= kFindDeletedOnly;
  return first(find, out);
}

RK_API int tvsFindEntPointFirst(FindHndl* find, EntityHndl* out, DrawingId id, const Attr* attr, uint32_t kind,
                                Vector point, DrawWindowRecord* window, int useDl) {
  if (!out || !start(find, id)) return 0;
  // Only this exact kind gets the pixel box. Under another filter or none, sysFindChkPoint finds a
  // symbol just within 1e-6 of its own position.
  if (kind == kEntSymb) {
    DrawWindowRecord* w = window ? window : tvsWndGetActiveWindow();
    POINT px;
    Vector a, b;
    if (!tvsWndConvLogToDev(w, &point, &px)) return 0;
    // Ten pixels to each side: pixel (100, 100) gives (90, 90) and (110, 110). Once converted, the
    // corners may be swapped on an axis, which setBox puts right.
    if (!tvsWndConvDevToLog(w, POINT{px.x - kSymbolPickPixels, px.y - kSymbolPickPixels}, &a) ||
        !tvsWndConvDevToLog(w, POINT{px.x + kSymbolPickPixels, px.y + kSymbolPickPixels}, &b)) {
      return 0;
    }
    setBox(find, a, b);
    find->flags |= kFindAreaCross | kFindSymbolMark;
    // The hook test reads this walk's own window, not that of an earlier walk.
    gSymbolMarkWindow = w;
  } else {
    find->boxMin = point;
    find->flags |= kFindPoint;
  }
  if (useDl && window) findUseDisplayList(find, window, point, point);
  setFilters(find, attr, kind);
  return first(find, out);
}

RK_API int tvsFindEntNext(FindHndl* find, EntityHndl* out) {
  // A walk that has ended has a null ent, so further calls keep returning 0 instead of starting
  // over.
  if (!find || !out || !find->db || !find->ent) return 0;
  for (EntRecord* e = findStepEntity(find); e; e = findStepEntity(find)) {
    if (acceptable(*find, e)) return hand(*find, out);
  }
  return 0;
}

RK_API int tvsFindSymbFirst(FindHndl* find, EntityHndl* out, DrawingId id, const char* name, Vector* insertion) {
  if (!out || !start(find, id)) return 0;
  setFilters(find, nullptr, 0);
  if (name) {
    // strncpy writes no terminator when the name fills the field, so the last byte is set by hand.
    // With a null name the field stays empty from start, which accepts symbols of any name.
    std::strncpy(find->name, name, kRkFindNameSize - 1);
    find->name[kRkFindNameSize - 1] = 0;
  }
  // Only the name flag is on, so region, attributes and kind filter play no part, and erased
  // symbols are left out.
  find->flags = kFindSymbolName;
  if (!first(find, out)) return 0;
  return symbolPoint(*find, insertion);
}

RK_API int tvsFindSymbNext(FindHndl* find, EntityHndl* out, Vector* insertion) {
  if (!find || !out || !find->db || !find->ent) return 0;
  for (EntRecord* e = findStepEntity(find); e; e = findStepEntity(find)) {
    if (sysFindMatchEntity(*find, e)) {
      hand(*find, out);
      return symbolPoint(*find, insertion);
    }
  }
  return 0;
}
