// The drawing list: every open drawing's control record and, parallel to
// it, its selection record, in creation order. Creating a drawing fills its
// built-in settings; deleting it unlinks and frees both records. Ids are
// one above the highest in use; only drawings with a window are limited.
#include <cstdint>
#include <cstring>

#include "DB/drawing_list.h"
#include "DB/store.h"
#include "RkDB32/drawings.h"
#include "RkFind32/marks.h"
#include "RkPlatform.h"
#include "RkSys32.h"

namespace {

DbCtrl* g_drawings = nullptr;       // head of the drawing list
SelCtrl* g_selections = nullptr;    // head of the selection list (same ids, same order)
int g_createError = 0;              // 1 after a creation refused for too many drawings

constexpr int kDefaultDbCountMax = 64;
constexpr const char* kRevisionCurrent = "T-Vorn Larchet V4.0/W";

template <class R>
R* lastOf(R* head) {
  while (head && head->next) head = head->next;
  return head;
}

template <class R>
void append(R*& head, R* rec) {
  if (R* tail = lastOf(head)) {
    tail->next = rec;
  } else {
    head = rec;
  }
}

template <class R>
R* unlink(R*& head, DrawingId id) {
  for (R** link = &head; *link; link = &(*link)->next) {
    if ((*link)->id == id) {
      R* rec = *link;
      *link = rec->next;
      rec->next = nullptr;
      return rec;
    }
  }
  return nullptr;
}

// The built-in settings and start values of a new drawing.
void fillNewDrawing(DbCtrl* db, int flag) {
  sysDbBuildDefaults(db->id, flag);
  sysDbBuildEnvironment(db->id, flag);
  sysDbBuildBlankDefaults(db->id);
  db->lastPoint = {0.0, 0.0};
  db->status |= kDbStatusIdTable;
  db->statusCopy |= kDbStatusIdTable;
  db->lastEntityId = 0;
  db->originSwitch = 0;
  db->origin = {0.0, 0.0};
  db->originOffset = {0.0, 0.0};
  std::strcpy(db->revision, kRevisionCurrent);
}

// Allocates and links a drawing and its selection record with the id.
DrawingId createDrawing(DrawingId id, int flag) {
  auto* db = static_cast<DbCtrl*>(sysKrnlGlobalAllocPtr(66, sizeof(DbCtrl)));
  if (!db) return 0;
  auto* sel = static_cast<SelCtrl*>(sysKrnlGlobalAllocPtr(66, sizeof(SelCtrl)));
  if (!sel) {
    sysKrnlGlobalFreePtr(db);
    return 0;
  }
  db->id = id;
  sel->id = id;
  append(g_drawings, db);
  append(g_selections, sel);
  fillNewDrawing(db, flag);
  return id;
}

DrawingId highestId() {
  DrawingId highest = 0;
  for (DbCtrl* db = g_drawings; db; db = db->next) {
    if (db->id > highest) highest = db->id;
  }
  return highest;
}

// Closes the file handle that holds the drawing file locked; false when a
// close failed.
bool closeLock(DbCtrl* db) {
  uint32_t h = db->lockHandle;
  if (h == 0 || h == 0xFFFFFFFFu) return true;
  db->lockHandle = 0;
  return CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(static_cast<int32_t>(h)))) != 0;
}

// Deletes a drawing whose creation could not be completed.
DrawingId abandon(DrawingId id) {
  sysDbFree(id);
  sysDbDelete(id);
  return 0;
}

}  // namespace

namespace rkdb {

DbCtrl* findDrawing(DrawingId id) {
  if (id == 0) return nullptr;
  for (DbCtrl* db = g_drawings; db; db = db->next) {
    if (db->id == id) return db;
  }
  return nullptr;
}

SelCtrl* findSelection(DrawingId id) {
  if (id == 0) return nullptr;
  for (SelCtrl* sel = g_selections; sel; sel = sel->next) {
    if (sel->id == id) return sel;
  }
  return nullptr;
}

DbCtrl* firstDrawing() { return g_drawings; }
SelCtrl* firstSelection() { return g_selections; }

}  // namespace rkdb

// ---------------------------------------------------------------- creation and deletion
RK_API DrawingId sysDbCreateFirst(int flag) {
  if (g_drawings || g_selections) return 0;
  return createDrawing(1, flag);
}

RK_API DrawingId sysDbCreateNext(int flag) {
  if (!g_drawings || !g_selections) return 0;
  DrawingId highest = highestId();
  if (flag != 0 && highest >= sysKrnlGetProfileInt("General", "DbCountMax", kDefaultDbCountMax)) {
    g_createError = 1;
    return 0;
  }
  g_createError = 0;
  if (highest == 0xFFFF) return 0;  // no id left
  return createDrawing(static_cast<DrawingId>(highest + 1), flag);
}

RK_API int sysDbAlloc(DrawingId id) {
  if (!rkdb::findDrawing(id) || !rkdb::findSelection(id)) return 0;
  if (!dbAllocDrawingPools(id)) return 0;
  if (dbAllocSelPools(id)) return 1;
  rkdb::freeDrawingPools(rkdb::findDrawing(id));
  return 0;
}

RK_API int sysDbFree(DrawingId id) {
  DbCtrl* db = rkdb::findDrawing(id);
  SelCtrl* sel = rkdb::findSelection(id);
  if (db) rkdb::freeDrawingPools(db);
  if (sel) rkdb::freeSelPools(sel);
  return db && sel ? 1 : 0;
}

// Both records go whatever the lock's close gives; a failed close is reported.
RK_API int sysDbDelete(DrawingId id) {
  DbCtrl* db = unlink(g_drawings, id);
  if (!db) return 0;
  bool closed = closeLock(db);
  sysKrnlGlobalFreePtr(db);
  if (SelCtrl* sel = unlink(g_selections, id)) sysKrnlGlobalFreePtr(sel);
  return closed ? 1 : 0;
}

RK_API DrawingId tvsDbNewCreate(void) {
  DrawingId id = g_drawings ? sysDbCreateNext(1) : sysDbCreateFirst(1);
  if (id == 0) return 0;
  return sysDbAlloc(id) ? id : abandon(id);
}

RK_API DrawingId sysDbWorkNewCreate(void) {
  DrawingId id = g_drawings ? sysDbCreateNext(0) : sysDbCreateFirst(0);
  if (id == 0) return 0;
  if (!sysDbAlloc(id)) return abandon(id);
  DbCtrl* db = rkdb::findDrawing(id);
  db->status |= kDbStatusWork;
  db->statusCopy |= kDbStatusWork;
  db->undoStep = 1;
  return id;
}

RK_API int tvsDbDelete(DrawingId id) {
  if (id) sysSrchDropMarks(sysDbGetCtrlPtr(id), 0);
  int freed = sysDbFree(id);
  int deleted = sysDbDelete(id);
  return freed && deleted ? 1 : 0;
}

RK_API int sysDbGetErrStatus(void) { return g_createError; }

// ---------------------------------------------------------------- lookups
RK_API DbCtrl* sysDbGetCtrlPtr(DrawingId id) { return id == 0 ? g_drawings : rkdb::findDrawing(id); }

RK_API SelCtrl* sysDbGetSelCtrlPtr(DrawingId id) { return id == 0 ? g_selections : rkdb::findSelection(id); }

RK_API DrawingId sysDbGetFirstID(void) { return g_drawings ? g_drawings->id : 0; }
