// The view registry of a drawing: the windows that show it, each with the
// renderer's display list, in blocks of view records that never trade
// records. Also the lookups of a drawing by one of its windows.
#include <cstring>

#include "DB/drawing_list.h"
#include "RkDB32/drawings.h"
#include "RkSys32.h"
#include "render/view_lists.h"

using rkdb::findDrawing;

namespace {

ViewRegistryBlock* lastBlock(DbCtrl* db) {
  ViewRegistryBlock* b = db->views;
  while (b && b->next) b = b->next;
  return b;
}

int windowCount(const DbCtrl* db) {
  int n = 0;
  for (const ViewRegistryBlock* b = db->views; b; b = b->next) n += b->count;
  return n;
}

// A free slot at the end of the registry, chaining a new block when the
// last one is full; null when memory is out.
ViewRecord* appendSlot(DbCtrl* db) {
  ViewRegistryBlock* b = lastBlock(db);
  if (!b || b->count >= kRkViewSlots) {
    auto* fresh = static_cast<ViewRegistryBlock*>(sysKrnlGlobalAllocPtr(66, sizeof(ViewRegistryBlock)));
    if (!fresh) return nullptr;
    if (b) {
      b->next = fresh;
    } else {
      db->views = fresh;
    }
    b = fresh;
  }
  ViewRecord* v = &b->slots[b->count++];
  *v = ViewRecord{};
  return v;
}

// Removes slot i of a block: the later records move down one slot.
void removeSlot(ViewRegistryBlock* b, int i) {
  dbDispListFree(&b->slots[i]);
  std::memmove(&b->slots[i], &b->slots[i + 1], (b->count - i - 1) * sizeof(ViewRecord));
  b->slots[b->count - 1] = ViewRecord{};
  --b->count;
}

bool showsWindow(const DbCtrl* db, HWND window) {
  for (const ViewRegistryBlock* b = db->views; b; b = b->next) {
    for (int i = 0; i < b->count; ++i) {
      if (b->slots[i].window == window) return true;
    }
  }
  return false;
}

}  // namespace

RK_API int tvsDbRegistWindow(DrawingId id, HWND window) {
  DbCtrl* db = findDrawing(id);
  if (!db) return 0;
  ViewRecord* v = appendSlot(db);
  if (!v) return 0;
  v->window = window;
  if (!dbDispListAddBlock(v)) {
    ViewRegistryBlock* b = lastBlock(db);
    removeSlot(b, b->count - 1);
    return 0;
  }
  return windowCount(db);
}

RK_API int tvsDbUnRegistWindow(DrawingId id, HWND window) {
  DbCtrl* db = findDrawing(id);
  if (!db) return 0xFFFF;
  if (!db->views) return 0;
  for (ViewRegistryBlock* b = db->views; b; b = b->next) {
    for (int i = b->count - 1; i >= 0; --i) {
      if (b->slots[i].window == window) removeSlot(b, i);
    }
  }
  return windowCount(db);
}

RK_API int tvsDbGetWindowNum(DrawingId id) {
  DbCtrl* db = findDrawing(id);
  return db ? windowCount(db) : 0xFFFF;
}

RK_API HWND tvsDbGetFirstWindow(DrawingId id) {
  DbCtrl* db = findDrawing(id);
  if (!db || !db->views || db->views->count == 0) return nullptr;
  return db->views->slots[0].window;
}

RK_API HWND tvsDbGetNextWindow(DrawingId id, HWND window) {
  DbCtrl* db = findDrawing(id);
  if (!db) return nullptr;
  for (ViewRegistryBlock* b = db->views; b; b = b->next) {
    for (int i = 0; i < b->count; ++i) {
      if (b->slots[i].window != window) continue;
      if (i + 1 < b->count) return b->slots[i + 1].window;
      return b->next && b->next->count > 0 ? b->next->slots[0].window : nullptr;
    }
  }
  return nullptr;
}

RK_API DbCtrl* sysDbGetCtrlPtrFromWnd(HWND window) {
  for (DbCtrl* db = rkdb::firstDrawing(); db; db = db->next) {
    if (showsWindow(db, window)) return db;
  }
  return nullptr;
}

RK_API SelCtrl* sysDbGetSelCtrlPtrFromWnd(HWND window) {
  DbCtrl* db = sysDbGetCtrlPtrFromWnd(window);
  return db ? rkdb::findSelection(db->id) : nullptr;
}

RK_API DrawingId tvsDbGetIdFromWnd(HWND window) {
  DbCtrl* db = sysDbGetCtrlPtrFromWnd(window);
  return db ? db->id : 0;
}
