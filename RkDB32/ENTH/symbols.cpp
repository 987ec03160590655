// Symbols and their members: the symbol test, the owning Symb of a member,
// appending an entity to a symbol's run, the last live symbol, dissolving,
// duplicating, deleting and drawing a symbol. Membership is position plus
// the member's symbol byte, so each export walks the list from the Symb.
#include "DB/drawing_list.h"
#include "ENTH/symbol_walk.h"
#include "RkDB32/handles.h"
#include "RkDB32/put.h"
#include "RkDB32/render.h"
#include "RkDB32/symbols.h"

using namespace rksymb;

namespace {

constexpr uint8_t kCopyAtEnd = 4;       // copy flags: the copy stands last
constexpr uint8_t kCopyBeforeSource = 3;  // copy flags of a duplicate in place

bool oneEntity(const EntityHndl* h) { return h && !(h->flags & kHndlSetBit) && h->db && h->ent; }

EntityHndl handleOf(const EntityHndl* from, EntRecord* e) { return {kHndlOne, from->db, from->sel, e, nullptr}; }

// The last entity of the symbol's run (the Symb itself when it has none).
EntRecord* lastOfRun(const DbCtrl* db, const EntRecord* symb) {
  const EntRecord* last = symb;
  for (EntRecord* n = nextInUse(db, symb); n && inRun(symb, n); n = nextInUse(db, n)) last = n;
  return const_cast<EntRecord*>(last);
}

}  // namespace

RK_API int tvsEnthCheckSymb(const EntityHndl* h) { return oneEntity(h) && h->ent->symbol != 0 ? 1 : 0; }

RK_API int tvsEnthSymbParent(DrawingId id, const EntityHndl* member, EntityHndl* out) {
  if (!oneEntity(member) || out == nullptr) return 0;
  DbCtrl* db = id ? rkdb::findDrawing(id) : member->db;
  if (db == nullptr) return 0;
  if (isSymb(member->ent)) {
    *out = *member;
    return 1;
  }
  EntRecord* symb = nullptr;
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = nextInUse(db, e)) {
    if (e->kind == 0 || erased(e)) continue;
    if (isSymb(e)) symb = e;
    if (e->symbol == 0) symb = nullptr;
    if (e == member->ent) {
      if (symb == nullptr) return 0;
      *out = {kHndlOne, db, member->sel, symb, nullptr};
      return 1;
    }
  }
  return 0;
}

RK_API int tvsEnthAppendSymbol(const EntityHndl* symbol, const EntityHndl* entity) {
  if (!oneEntity(symbol) || !oneEntity(entity) || !isSymb(symbol->ent) || symbol->db != entity->db) return 0;
  DbCtrl* db = symbol->db;
  EntRecord* last = lastOfRun(db, symbol->ent);
  if (last == entity->ent || nextInUse(db, last) == entity->ent) return 1;
  if (last != db->entities.lastUsed) return sysDbInsEntData(db, nextInUse(db, last), entity->ent) ? 1 : 0;
  // The run reaches the end: a copy of the last member stands as the
  // anchor to insert before, and is erased again. When the copy cannot be
  // made this call has marked nothing, so there is nothing to take back.
  EntityHndl lastH = handleOf(symbol, last), anchor{};
  if (!tvsEnthDupHndl(&lastH, 0, &anchor, kCopyAtEnd)) return 0;
  int ok = sysDbInsEntData(db, anchor.ent, entity->ent);
  return sysEnthDelEnt(&anchor) && ok ? 1 : 0;
}

RK_API DrawingId tvsEnthGetLastSymb(DrawingId id, EntityHndl* out) {
  DbCtrl* db = rkdb::findDrawing(id);
  if (db == nullptr || out == nullptr || db->entities.lastUsed == nullptr) return 0;
  for (EntRecord* e = db->entities.lastUsed; e; e = e == db->entities.first ? nullptr : e->prev) {
    // Any erased Symb is passed over, whatever other flags it carries.
    if (e->kind != 0 && isSymb(e) && !erased(e)) {
      *out = {0, db, nullptr, e, nullptr};
      return id;
    }
  }
  return 0;
}

RK_API int sysEnthSymbolClear(const EntityHndl* symbol) {
  if (!oneEntity(symbol) || !(isSymb(symbol->ent) || erased(symbol->ent))) return 0;
  DbCtrl* db = symbol->db;
  bool first = true;
  for (EntRecord* m = nextMember(db, symbol->ent, symbol->ent); m;) {
    EntityHndl mh = handleOf(symbol, m), copy{};
    if (!tvsEnthDupHndl(&mh, 0, &copy, kCopyAtEnd)) return first ? 0 : 1;
    first = false;
    // The free copy leaves the run before the walk moves on.
    copy.ent->flags &= kEntFlagLowPart;
    copy.ent->symbol = 0;
    EntRecord* next = nextMember(db, symbol->ent, m);
    tvsEnthDel(&mh);
    tvsEnthAddToDisplayList(&copy);
    tvsEnthDraw(&copy);
    m = next;
  }
  return 1;
}

RK_API int sysEnthSymbolDup(const EntityHndl* symbol, DrawingId id, EntityHndl* out) {
  if (!oneEntity(symbol) || out == nullptr || !isSymb(symbol->ent)) return 0;
  DbCtrl* db = symbol->db;
  EntRecord* m = nextMember(db, symbol->ent, symbol->ent);
  if (!tvsEnthDupHndl(symbol, id, out, kCopyBeforeSource)) return 0;
  tvsEnthAddToDisplayList(out);
  tvsEnthDel(symbol);
  while (m) {
    EntRecord* next = nextMember(db, symbol->ent, m);
    EntityHndl mh = handleOf(symbol, m), copy{};
    if (!tvsEnthDupHndl(&mh, id, &copy, kCopyBeforeSource)) return 0;
    tvsEnthAddToDisplayList(&copy);
    tvsEnthDel(&mh);
    m = next;
  }
  return 1;
}

RK_API int sysEnthSymbolDel(const EntityHndl* symbol) {
  if (!oneEntity(symbol) || !isSymb(symbol->ent)) return 0;
  DbCtrl* db = symbol->db;
  EntRecord* m = nextMember(db, symbol->ent, symbol->ent);
  int ok = tvsEnthDel(symbol);
  while (m) {
    EntRecord* next = nextMember(db, symbol->ent, m);
    EntityHndl mh = handleOf(symbol, m);
    ok &= tvsEnthDel(&mh);
    m = next;
  }
  return ok ? 1 : 0;
}

RK_API int sysEnthSymbolDisp(const EntityHndl* symbol) {
  if (!oneEntity(symbol) || !isSymb(symbol->ent)) return 0;
  DbCtrl* db = symbol->db;
  int ok = erased(symbol->ent) ? 1 : sysDbDrawEnt(db, symbol->ent);
  for (EntRecord* m = nextMember(db, symbol->ent, symbol->ent); m; m = nextMember(db, symbol->ent, m)) {
    if (isSymb(m)) break;
    ok &= sysDbDrawEnt(db, m) ? 1 : 0;
  }
  return ok ? 1 : 0;
}
