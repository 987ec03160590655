// The small services on parametric dimensions: walking them, duplicating
// an entity into a drawing, refreshing the value texts of unnumbered ones
// and handing effect items from one entity to another.
#include <cmath>
#include <cstring>

#include "RkDB32.h"
#include "RkEnti32/param.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "effect.h"

using namespace rkparam;

namespace {

constexpr uint32_t kDupAtEnd = 0x04;

bool liveParam(const EntRecord* e) { return isParamKind(e->kind) && !(e->flags & kEntFlagErased); }

double measured(EntRecord* e) {
  auto at = [&](uint16_t n) {
    PointNode* p = sysDbGetEntVect(e, n);
    return p ? Vector{p->x, p->y} : Vector{0, 0};
  };
  // Kind 44 from 609 to 610 (points 4 and 5); kind 45 from 607 to 608 (points 1 and 2).
  return e->kind == kEntParaml ? length(sub(at(5), at(4))) : length(sub(at(2), at(1)));
}

bool resetText(DbCtrl* db, EntRecord* e) {
  StrAttr text{};
  if (!sysDbGetStrAttr(e, &text)) {
    if (text.text) sysKrnlGlobalFreePtr(text.text);
    return false;
  }
  // The old text goes in as the text's template; with the value-changed
  // byte clear the plain value text replaces it.
  char made[kRkValueTextSize] = {};
  if (text.text) std::strncpy(made, text.text, kRkValueTextSize - 1);
  sysKrnlGlobalFreePtr(text.text);
  // Six decimals, no zero omission, no grouping: as the labels are drawn.
  const uint8_t format[kRkDimnFormatBytes] = {6, 0, 0, 0, 0};
  DimnBreakAttr none{};
  uint8_t valueKind = e->kind == kEntParaml ? 0 : 10;
  if (sysCalcDimnDataToText(db, valueKind, made, measured(e), format, &none, 1.0) == 0) return false;
  return sysDbSetEntString(db, e, made) != 0;
}

}  // namespace

RK_API int sysParamGetPrmHndl(EntityHndl* h) {
  if (!h || !h->db) return 0;
  DbCtrl* db = h->db;
  EntRecord* e = h->ent ? nextEntity(db, h->ent) : firstEntity(db);
  for (; e; e = nextEntity(db, e)) {
    if (e->kind != 0 && liveParam(e)) {
      h->ent = e;
      return 1;
    }
  }
  return 0;
}

RK_API int sysParamDupHndl(const EntityHndl* source, DrawingId id, EntRecord* before, EntityHndl* out,
                           uint32_t flags) {
  if (!source || !out || (source->flags & kHndlSetBit) || !source->db || !source->ent) return 0;
  DbCtrl* target = id ? sysDbGetCtrlPtr(id) : source->db;
  if (!target) return 0;
  EntRecord* dup = nullptr;
  if (sysDbCopyEntData(source->db, source->ent, target, &dup, static_cast<uint8_t>(flags)) != 1 || !dup) return 0;
  bool linkBefore = target == source->db && !(flags & kDupAtEnd);
  if (!sysDbInsEntData(target, linkBefore ? before : nullptr, dup)) return 0;
  *out = EntityHndl{0, target, source->sel, dup, nullptr};
  EntityHndl one = enthMakeHandle(target, dup);
  addToLists(one);
  return 1;
}

RK_API int sysParamResetPrmData(DbCtrl* db) {
  if (!db) return 0;
  for (EntRecord* e = firstEntity(db); e; e = nextEntity(db, e)) {
    if (!isParamKind(e->kind)) continue;
    IntNode* number = sysDbGetEntInt(e, 1);
    if (!number) return 0;
    if (number->value != 0) continue;
    if (!resetText(db, e)) return 0;
  }
  return 1;
}

// An append that fails takes back what this call appended, so the target
// never holds half a copy.
RK_API int sysParamCopyEfctData(const EntityHndl* source, const EntityHndl* target) {
  if (!target || !target->db || !target->ent || !source || !source->ent) return 0;
  EntRecord* s = source->ent;
  EntRecord* t = target->ent;
  uint16_t n = s->paramDistCount;
  if (n == 0) return 1;
  uint16_t before = t->paramDistCount;
  uint16_t appended = 0;
  ParamDistNode* d = s->paramDists;
  for (uint16_t i = 0; i < n && d; ++i, d = d->next) {
    if (!sysDbAddParamDist(target->db, t, d->first, d->second, d->entityId)) {
      while (appended-- > 0) sysDbDelParamDist(target->db, t, sysDbGetEntParamDist(t, before));
      return 0;
    }
    ++appended;
  }
  return 1;
}

// 1 once the items are re-keyed; 0 for handles of two drawings or without
// entities, so a caller can tell a refused call from a done one.
RK_API int sysParamResetEfctData(const EntityHndl* oldEnt, const EntityHndl* newEnt) {
  if (!oldEnt || !newEnt || !oldEnt->ent || !newEnt->ent || !oldEnt->db || oldEnt->db != newEnt->db) return 0;
  DbCtrl* db = oldEnt->db;
  int32_t from = static_cast<int32_t>(oldEnt->ent->id), to = static_cast<int32_t>(newEnt->ent->id);
  for (EntRecord* e = firstEntity(db); e; e = nextEntity(db, e)) {
    uint16_t left = e->paramDistCount;
    for (ParamDistNode* d = e->paramDists; d && left > 0; d = d->next, --left)
      if (d->entityId == from) d->entityId = to;
  }
  return 1;
}
