// Creating and freeing the pools of a drawing and of its selection record,
// the block directory every block is listed in, growing a pool by a block,
// node resets and the store's consistency report. Blocks and pages come
// unzeroed from the window heap (growth initialises every node once; the
// nodes link one another by 4-byte links to addresses there) and are
// returned only when the drawing's pools are freed; the heap keeps them
// warm for the next drawing.
#include <cstdio>

#include "DB/drawing_list.h"
#include "DB/store.h"
#include "RkMsgId.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "RkWindowHeap.h"
#include "render/view_lists.h"

namespace {

constexpr const char* kStoreSourcePath = "RkDB32\\DB\\put";

HANDLE g_storeHeap = nullptr;  // made on first use; lives as long as the process

// The window heap, where the nodes' 4-byte links hold addresses as they
// stand. Without a window (no free address space there) a private heap
// still serves: every link then goes through the table of outside
// addresses, slower but the same.
HANDLE storeHeap() {
  if (!g_storeHeap) g_storeHeap = rkWindowHeap();
  if (!g_storeHeap) g_storeHeap = HeapCreate(0, 0, 0);
  return g_storeHeap;
}

// A block or page of the store, not zeroed; null when memory is out.
void* storeAlloc(size_t bytes) {
  HANDLE heap = storeHeap();
  return heap ? HeapAlloc(heap, 0, bytes) : nullptr;
}

void storeFree(void* block) {
  if (block) HeapFree(g_storeHeap, 0, block);
}

// The last page of a directory, a new page appended when it is full.
PoolBlockDir* lastPage(PoolBlockDir** pages) {
  PoolBlockDir** link = pages;
  PoolBlockDir* page = *pages;
  while (page && page->next) page = page->next;
  if (page && page->count < kRkPoolDirEntries) return page;
  auto* fresh = static_cast<PoolBlockDir*>(storeAlloc(sizeof(PoolBlockDir)));
  if (!fresh) return nullptr;
  fresh->next = nullptr;
  fresh->count = 0;
  if (page) {
    page->next = fresh;
  } else {
    *link = fresh;
  }
  return fresh;
}

void freePages(PoolBlockDir* page) {
  while (page) {
    for (uint16_t i = 0; i < page->count; ++i) storeFree(page->blocks[i]);
    PoolBlockDir* next = page->next;
    storeFree(page);
    page = next;
  }
}

void freeViews(DbCtrl* db) {
  while (ViewRegistryBlock* b = db->views) {
    for (int i = 0; i < b->count; ++i) dbDispListFree(&b->slots[i]);
    db->views = b->next;
    sysKrnlGlobalFreePtr(b);
  }
}

template <class N>
bool createPool(rkdb::PoolHome home, NodePool<N>& pool) {
  pool = NodePool<N>{};
  return rkdb::growPool(home, pool);
}

bool createDrawingPools(DbCtrl* db) {
  rkdb::PoolHome home{&db->pages, nullptr};  // creation never corrects
  return createPool(home, db->undoPool) && createPool(home, db->redoPool) && createPool(home, db->entities) &&
         createPool(home, db->subs) && createPool(home, db->points) && createPool(home, db->reals) &&
         createPool(home, db->ints) && (db->strings = rkdb::strNewChunk()) != nullptr &&
         createPool(home, db->props) && createPool(home, db->paramDists);
}

bool createSelPools(SelCtrl* sel) {
  rkdb::PoolHome home = rkdb::selHome(sel);
  return createPool(home, sel->nodes) && createPool(home, sel->subs) && createPool(home, sel->points) &&
         createPool(home, sel->reals) && createPool(home, sel->ints) &&
         (sel->strings = rkdb::strNewChunk()) != nullptr;
}

}  // namespace

namespace rkdb {

void resetSelNode(SelNode* n) {
  SelNode* prev = n->prev;
  SelNode* next = n->next;
  *n = SelNode{};
  n->prev = prev;
  n->next = next;
}

int storeAssert(int line) {
  char text[128];
  std::snprintf(text, sizeof text, "File %s, Line %d", kStoreSourcePath, line);
  MessageBoxA(nullptr, text, "Assertion Error", MB_OK | MB_ICONERROR);
  return 0;
}

bool growPoolBlock(PoolHome home, void** block, size_t bytes) {
  void* raw = storeAlloc(bytes);
  if (!raw) return false;
  PoolBlockDir* page = lastPage(home.pages);
  if (!page) {
    storeFree(raw);
    return false;
  }
  page->blocks[page->count++] = raw;
  *block = raw;
  return true;
}

int correctForTake(DbCtrl* db) { return dbGarbageCorrect(db, true); }

void freeDrawingPools(DbCtrl* db) {
  freePages(db->pages);
  db->pages = nullptr;
  strFreeChunks(db->strings);
  db->strings = nullptr;
  freeViews(db);
  db->undoPool = {};
  db->redoPool = {};
  db->entities = {};
  db->subs = {};
  db->points = {};
  db->reals = {};
  db->ints = {};
  db->props = {};
  db->paramDists = {};
  db->lastUndoEntity = nullptr;
  db->lastRedoEntity = nullptr;
}

void freeSelPools(SelCtrl* sel) {
  freePages(sel->pages);
  sel->pages = nullptr;
  strFreeChunks(sel->strings);
  sel->strings = nullptr;
  sel->nodes = {};
  sel->subs = {};
  sel->points = {};
  sel->reals = {};
  sel->ints = {};
  sel->cursor = nullptr;
}

}  // namespace rkdb

int dbAllocDrawingPools(uint16_t id) {
  DbCtrl* db = rkdb::findDrawing(id);
  if (!db || db->entities.first) return 0;
  if (createDrawingPools(db)) return 1;
  rkdb::freeDrawingPools(db);
  return 0;
}

int dbAllocSelPools(uint16_t id) {
  SelCtrl* sel = rkdb::findSelection(id);
  if (!sel || sel->nodes.first) return 0;
  if (createSelPools(sel)) return 1;
  rkdb::freeSelPools(sel);
  return 0;
}

PoolBlockDir* dbGetPoolBlockDir(DbCtrl* db) { return lastPage(&db->pages); }

PoolBlockDir* selGetPoolBlockDir(SelCtrl* sel) { return lastPage(&sel->pages); }

void dbShowOutOfMemory() { sysMsgIdBoxGetAnswer(kMsgOutOfMemory, kMsgCaptionNotice, MB_ICONINFORMATION); }
