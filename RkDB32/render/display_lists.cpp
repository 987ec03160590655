// Display lists: every view window of a drawing keeps the entities whose
// box crosses its view rectangle, in entity-list order, in chained blocks,
// so that redraws and finds of a zoomed-in view walk only those. A list is
// rebuilt when the view grows, shrunk in place when it shrinks, extended by
// every new entity; a failed allocation frees it and sets its generation to
// 0, and its window falls back to the entity list. The switch in the
// settings file turns them off altogether.
#include <cmath>
#include <string>

#include "RkDB32/render.h"
#include "RkFind32/hit_tests.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "RkPlatform.h"
#include "RkWin.h"
#include "render/view_lists.h"

namespace {

constexpr double kViewTol = 1e-6;
constexpr uint32_t kAllocFlags = 66;

bool g_displayListsOn = true;

DisplayListBlock* lastBlockOf(ViewRecord* v) {
  DisplayListBlock* b = v->displayList;
  while (b && b->next) b = b->next;
  return b;
}

// Appends an empty block; a list's first block starts a new generation.
DisplayListBlock* addBlock(ViewRecord* v) {
  auto* block = static_cast<DisplayListBlock*>(sysKrnlGlobalAllocPtr(kAllocFlags, sizeof(DisplayListBlock)));
  if (!block) {
    v->generation = 0;
    return nullptr;
  }
  block->next = nullptr;
  if (DisplayListBlock* last = lastBlockOf(v)) {
    last->next = block;
  } else {
    v->displayList = block;
    ++v->generation;
  }
  ++v->blockCount;
  v->lastEntries = 0;
  return block;
}

void freeList(ViewRecord* v) {
  for (DisplayListBlock* b = v->displayList; b;) {
    DisplayListBlock* next = b->next;
    sysKrnlGlobalFreePtr(b);
    b = next;
  }
  v->displayList = nullptr;
  v->blockCount = 0;
  v->lastEntries = 0;
}

Vector minOf(const ExtBox& b) { return {b.minX, b.minY}; }
Vector maxOf(const ExtBox& b) { return {b.maxX, b.maxY}; }

// The entity's box against the view, run once per entity per view: a valid
// stored box is tested here by the find library's own inline test, the one
// sysFindChkAreaCross would run on the same box, so the answer is its
// answer; only a stale box takes the call, which computes the box first.
inline bool crosses(DbCtrl* db, const ViewRecord* v, EntRecord* e) {
  if (e->boxValid & 1) {
    const ExtBox box{e->box.minX, e->box.minY, e->box.maxX, e->box.maxY};  // read field by field: the record is packed
    return rkBoxMeetsArea(box, minOf(v->view), maxOf(v->view));
  }
  return sysFindChkAreaCross(db, e, minOf(v->view), maxOf(v->view)) != 0;
}

// Appends the entity to the list whose last block is `last`, opening a
// block when that one is full; false when a block cannot be had.
bool appendEntry(ViewRecord* v, DisplayListBlock*& last, EntRecord* e) {
  if (!last || v->lastEntries >= kRkDisplayListEntries) {
    last = addBlock(v);
    if (!last) return false;
  }
  last->entries[v->lastEntries++] = e;
  return true;
}

// Appends a crossing entity at the list's end; false when a block cannot be
// had. Out of line, so that the per-view test of every stored entity stays a
// short loop: most entities of a bulk load cross no list yet built.
[[gnu::noinline]] bool dbDispListAddEnt(ViewRecord* v, EntRecord* e) {
  DisplayListBlock* last = lastBlockOf(v);
  return appendEntry(v, last, e);
}

// Lists every crossing entity, in entity-list order; the last block is kept
// at hand rather than found again from the first for each entry.
bool dbDispListBuild(DbCtrl* db, ViewRecord* v) {
  freeList(v);
  DisplayListBlock* last = addBlock(v);
  if (!last) return false;
  if (db->entities.lastUsed) {
    for (EntRecord* e = db->entities.first; e && e->kind != 0; e = e == db->entities.lastUsed ? nullptr : e->next) {
      if (crosses(db, v, e) && !appendEntry(v, last, e)) {
        freeList(v);
        v->generation = 0;
        return false;
      }
    }
  }
  return true;
}

// Keeps, in order and in place, the entries that still cross the rectangle.
void dbDispListShrink(DbCtrl* db, ViewRecord* v) {
  if (!v->displayList) {
    dbDispListBuild(db, v);
    return;
  }
  if (!v->displayList->next && v->lastEntries == 0) return;
  DisplayListBlock* wb = v->displayList;
  uint32_t wi = 0;
  uint16_t written = 1;
  for (DisplayListBlock* rb = v->displayList; rb; rb = rb->next) {
    uint32_t n = rb->next ? kRkDisplayListEntries : v->lastEntries;
    for (uint32_t ri = 0; ri < n; ++ri) {
      EntRecord* e = rb->entries[ri];
      if (!crosses(db, v, e)) continue;
      if (wi == kRkDisplayListEntries) {
        wb = wb->next;
        wi = 0;
        ++written;
      }
      wb->entries[wi++] = e;
    }
  }
  for (DisplayListBlock* b = wb->next; b;) {
    DisplayListBlock* next = b->next;
    sysKrnlGlobalFreePtr(b);
    b = next;
  }
  wb->next = nullptr;
  v->blockCount = written;
  v->lastEntries = static_cast<uint16_t>(wi);
}

// Reads the window's view rectangle into the record.
void dbDispListGetView(ViewRecord* v) {
  double x0, y0, x1, y1;
  if (tvsWndGetViewLogSize(reinterpret_cast<DrawWindowRecord*>(v->window), &x0, &y0, &x1, &y1)) {
    v->view = {x0, y0, x1, y1};
  }
}

template <class Fn>
void eachView(DbCtrl* db, Fn fn) {
  for (ViewRegistryBlock* b = db->views; b; b = b->next) {
    for (uint16_t i = 0; i < b->count && i < kRkViewSlots; ++i) fn(&b->slots[i]);
  }
}

ViewRecord* viewOf(DbCtrl* db, HWND window) {
  ViewRecord* found = nullptr;
  eachView(db, [&](ViewRecord* v) {
    if (!found && v->window == window) found = v;
  });
  return found;
}

}  // namespace

// A newly registered view gets its first, empty block and covers nothing
// until its list is first built over its view.
int dbDispListAddBlock(ViewRecord* view) {
  if (!view) return 0;
  if (!g_displayListsOn) return 1;
  if (!view->displayList) view->view = {kRkBoxInfinity, kRkBoxInfinity, -kRkBoxInfinity, -kRkBoxInfinity};
  return addBlock(view) ? 1 : 0;
}

void dbDispListFree(ViewRecord* view) {
  if (view) freeList(view);
}

void dbLoadDisplayListSw() {
  UINT need = GetWindowsDirectoryA(nullptr, 0);
  std::string path(need, '\0');
  UINT n = GetWindowsDirectoryA(path.data(), need);
  path.resize(n < need ? n : 0);
  if (!path.empty() && !rkIsPathSeparatorAt(path.c_str(), path.size() - 1)) path += '\\';
  path += "tvornwin.ini";
  g_displayListsOn = GetPrivateProfileIntA("DataBase", "DisplayList", 1, path.c_str()) != 0;
}

RK_API int sysDbRemakeDisplayList(DbCtrl* db, HWND window, int force) {
  if (!g_displayListsOn) return 1;
  ViewRecord* v = db ? viewOf(db, window) : nullptr;
  if (!v) return 0;
  ExtBox old = v->view;
  dbDispListGetView(v);
  const ExtBox& now = v->view;
  if (!force && std::fabs(now.minX - old.minX) <= kViewTol && std::fabs(now.minY - old.minY) <= kViewTol &&
      std::fabs(now.maxX - old.maxX) <= kViewTol && std::fabs(now.maxY - old.maxY) <= kViewTol) {
    return 1;
  }
  bool grew = now.minX < old.minX - kViewTol || now.minY < old.minY - kViewTol || now.maxX > old.maxX + kViewTol ||
              now.maxY > old.maxY + kViewTol;
  if (grew || force) {
    dbDispListBuild(db, v);
  } else {
    dbDispListShrink(db, v);
  }
  return 1;
}

RK_API int sysDbRemakeAllDisplayList(DbCtrl* db) {
  if (!db) return 0;
  if (!g_displayListsOn) return 1;
  eachView(db, [&](ViewRecord* v) {
    dbDispListGetView(v);
    dbDispListBuild(db, v);
  });
  return 1;
}

RK_API int sysDbAddToDisplayList(DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  if (!db->views || db->views->count == 0) return 0;
  if (!g_displayListsOn) return 1;
  eachView(db, [&](ViewRecord* v) {
    // A freed list stays freed until it is rebuilt: its window walks the entity list.
    if (v->displayList && crosses(db, v, ent) && !dbDispListAddEnt(v, ent)) freeList(v);
  });
  return 1;
}
