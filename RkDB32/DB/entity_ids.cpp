// Entity IDs: numbering every entity in use, dropping the numbers, finding
// an entity by ID, giving a new entity the next number and renumbering the
// drawing when the counter has run out (parameter links follow the copy
// table of old and new IDs).
#include "DB/entity_ids.h"

#include "DB/drawing_list.h"
#include "DB/store.h"
#include "RkDB32/entity.h"
#include "RkDB32/store.h"
#include "RkEnti32/param.h"
#include "RkMsgId.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"

namespace {

constexpr uint32_t kLastEntityId = 0xFFFFFFFFu;
constexpr uint16_t kAskOkCancel = 0x31;  // OK/Cancel with exclamation

// Calls f for every entity in use, in list order.
template <class F>
void forEachInUse(DbCtrl* db, F f) {
  rkdb::walkInUse(db, [&](EntRecord* e) {
    f(e);
    return true;
  });
}

void freeCopyTable(ParamCopyBlock* table) {
  while (table) {
    ParamCopyBlock* next = table->next;
    sysKrnlGlobalFreePtr(table);
    table = next;
  }
}

// Enters the (old ID, new ID) pair of every entity in use into the table,
// the new IDs counting from 1 in list order; false when an entry failed.
// Nothing is renumbered yet, so a failure leaves every ID as it was.
bool enterPairs(DbCtrl* db, ParamCopyBlock* table) {
  uint32_t next = 0;
  bool ok = true;
  forEachInUse(db, [&](EntRecord* e) {
    if (ok && !sysParamSetCopyTableIdNum(table, e->id, ++next, 0)) ok = false;
  });
  return ok;
}

void numberAll(DbCtrl* db) {
  db->lastEntityId = 0;
  forEachInUse(db, [&](EntRecord* e) { e->id = ++db->lastEntityId; });
}

void relinkParameters(DbCtrl* db, ParamCopyBlock* table) {
  EntityHndl h{kHndlOne, db, rkdb::findSelection(db->id), nullptr, nullptr};
  forEachInUse(db, [&](EntRecord* e) {
    h.ent = e;
    sysParamResetEntEfct(table, &h, 1, 0);
  });
}

}  // namespace

RK_API int sysDbCreateEntID(DbCtrl* db) {
  if (!db || rkdb::isProtected(db)) return 0;
  numberAll(db);
  return 1;
}

RK_API int sysDbDestroyEntID(DbCtrl* db) {
  if (!db || rkdb::isProtected(db)) return 0;
  db->lastEntityId = 0;
  forEachInUse(db, [](EntRecord* e) { e->id = 0; });
  return 1;
}

RK_API EntRecord* sysDbGetEntPtrFromID(DbCtrl* db, uint32_t id) {
  if (!db || !(db->status & kDbStatusIdTable)) return nullptr;
  EntRecord* found = nullptr;
  forEachInUse(db, [&](EntRecord* e) {
    if (!found && e->id == id && !(e->flags & kEntFlagErased)) found = e;
  });
  return found;
}

int dbRenumberEntities(DbCtrl* db) {
  if (rkdb::isProtected(db)) return 0;
  if (!db->entities.lastUsed) return 1;
  auto* table = static_cast<ParamCopyBlock*>(sysKrnlGlobalAllocPtr(66, sizeof(ParamCopyBlock)));
  if (!table) return 0;
  bool withParameters = db->paramDimCount != 0;
  if (withParameters && !enterPairs(db, table)) {
    freeCopyTable(table);
    return 0;
  }
  numberAll(db);
  if (withParameters) relinkParameters(db, table);
  freeCopyTable(table);
  return 1;
}

int dbAssignEntityID(DbCtrl* db, EntRecord* fresh, const EntRecord* source) {
  if (!(db->status & kDbStatusIdTable)) return 1;
  if (source) {
    fresh->id = source->id;
    return 1;
  }
  if (db->lastEntityId == kLastEntityId) {
    if ((db->status & kDbStatusAskRenumber) &&
        sysMsgIdBoxGetAnswer(kMsgEntityIdsReset, kMsgCaptionNotice, kAskOkCancel) == IDCANCEL) {
      return 0;
    }
    if (!sysDbGarbageCorrect(db->id, 1) || !dbRenumberEntities(db)) return 0;
  }
  fresh->id = ++db->lastEntityId;
  return 1;
}
