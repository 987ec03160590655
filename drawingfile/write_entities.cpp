// The entity section of a save: the entity-number value, then one record
// per saved entity in list order, each converted to the generation's
// layout for the time of its writing. Embedded objects follow their
// record, counted in its 32-bit length; item 1's entity count is filled in
// at the end.
#include <cmath>
#include <cstring>

#include "RkDB32.h"
#include "RkDB32/entity_file.h"
#include "RkKinds.h"
#include "RkSrvc32/client_objects.h"
#include "native_writer.h"

namespace nf {

namespace {

constexpr uint16_t kWrittenFlags = kEntFlagVirtual;
constexpr uint16_t kWrittenMemberFlags = kEntFlagVirtual | kEntFlagPoppedIn;

// Tiny values are written (and kept) at a fixed small magnitude, sign kept.
// Most values are far from tiny: for them the magnitude test is all.
bool tiny(double v) { return std::fabs(v) < kTinyMagnitude && v != 0.0; }

// The chains are stored through a pointer into room reserved before (a
// chain that ends early writes what it holds). A tidied value is put back
// in the store.
uint8_t* putPoints(uint8_t* q, PointNode* p, uint16_t n) {
  q = storeLE<2>(q, n);
  for (uint16_t i = 0; i < n && p; ++i, p = p->next) {
    double x = p->x, y = p->y;
    if (tiny(x)) p->x = x = std::copysign(kTinyMagnitude, x);
    if (tiny(y)) p->y = y = std::copysign(kTinyMagnitude, y);
    q = storeF64(storeF64(q, x), y);
  }
  return q;
}
uint8_t* putReals(uint8_t* q, RealNode* r, uint16_t n) {
  q = storeLE<2>(q, n);
  for (uint16_t i = 0; i < n && r; ++i, r = r->next) {
    double v = r->value;
    if (tiny(v)) r->value = v = std::copysign(kTinyReal, v);
    q = storeF64(q, v);
  }
  return q;
}
uint8_t* putInts(uint8_t* q, const IntNode* v, uint16_t n) {
  q = storeLE<2>(q, n);
  for (uint16_t i = 0; i < n && v; ++i, v = v->next) q = storeLE<4>(q, v->value);
  return q;
}
size_t pointsRoom(uint16_t n) { return 2 + 16 * size_t{n}; }
size_t realsRoom(uint16_t n) { return 2 + 8 * size_t{n}; }
size_t intsRoom(uint16_t n) { return 2 + 4 * size_t{n}; }

constexpr size_t kPropertyBytes = sizeof(PropDataRec::name) + sizeof(PropDataRec::value);
constexpr size_t kParamDistBytes = 8;

// The most bytes a record can take up to its sub-entities: the head, the
// fixed part and every chain counted full, so that all of it goes in with
// one room check.
size_t recordRoom(const EntRecord* e, size_t head) {
  return head + kRecordFixedBytes + 2 + kPropertyBytes * e->propCount + 2 + kParamDistBytes * e->paramDistCount +
         pointsRoom(e->pointCount) + realsRoom(e->realCount) + intsRoom(e->intCount) + 2 + e->textLength;
}

uint8_t chainMask(const EntRecord* e, uint16_t dists) {
  uint8_t m = 0;
  if (e->propCount) m |= 0x01;
  if (dists) m |= 0x02;
  if (e->pointCount) m |= 0x04;
  if (e->realCount) m |= 0x08;
  if (e->intCount) m |= 0x10;
  if (e->textLength && e->text) m |= 0x20;
  if (e->subCount) m |= 0x40;
  return m;
}

// The record at the end of the buffer: its kind, its length left zero (a
// 32-bit one when head is 5, else a 16-bit one), then the body: symbol
// byte, header, mask, chains.
void buildRecord(const SaveContext& c, EntRecord* e, bool member, uint8_t kind, size_t head, Bytes& b) {
  uint16_t dists = 0;
  for (const ParamDistNode* d = e->paramDists; d && dists < e->paramDistCount; d = d->next) {
    if (c.paramIds.count(static_cast<uint32_t>(d->entityId))) ++dists;
  }
  uint8_t mask = chainMask(e, dists);
  uint8_t* q = storeLE<1>(b.reserve(recordRoom(e, head)), kind);
  q = head == 5 ? storeLE<4>(q, 0) : storeLE<2>(q, 0);
  q = storeLE<1>(q, e->symbol);
  q = storeLE<2>(q, static_cast<uint16_t>(e->flags & (member ? kWrittenMemberFlags : kWrittenFlags)));
  q = storeLE<4>(q, e->id);
  q = storeLE<1>(q, e->color1), q = storeLE<1>(q, e->color2), q = storeLE<1>(q, e->virtualColor);
  q = storeLE<1>(q, e->lineType), q = storeLE<1>(q, e->pen1), q = storeLE<1>(q, e->pen2);
  q = storeLE<2>(q, e->groupSet);
  q = storeLE<2>(q, e->layer);
  q = storeLE<1>(q, mask);
  if (mask & 0x01) {
    q = storeLE<2>(q, e->propCount);
    const PropertyNode* p = e->props;
    for (uint16_t i = 0; i < e->propCount && p; ++i, p = p->next) {
      std::memcpy(q, p->prop.name, sizeof p->prop.name);
      std::memcpy(q + sizeof p->prop.name, p->prop.value, sizeof p->prop.value);
      q += kPropertyBytes;
    }
  }
  if (mask & 0x02) {
    q = storeLE<2>(q, dists);
    const ParamDistNode* d = e->paramDists;
    for (uint16_t i = 0; i < e->paramDistCount && d; ++i, d = d->next) {
      if (!c.paramIds.count(static_cast<uint32_t>(d->entityId))) continue;
      q = storeLE<2>(q, static_cast<uint16_t>(d->first));
      q = storeLE<2>(q, static_cast<uint16_t>(d->second));
      q = storeLE<4>(q, static_cast<uint32_t>(d->entityId));
    }
  }
  if (mask & 0x04) q = putPoints(q, e->points, e->pointCount);
  if (mask & 0x08) q = putReals(q, e->reals, e->realCount);
  if (mask & 0x10) q = putInts(q, e->ints, e->intCount);
  if (mask & 0x20) {
    q = storeLE<2>(q, e->textLength);
    std::memcpy(q, rkStrText(e->text), e->textLength);
    q += e->textLength;
  }
  b.commit(q);
  if (mask & 0x40) {
    b.u16(e->subCount);
    SubEntNode* s = e->subs;
    for (uint16_t i = 0; i < e->subCount && s; ++i, s = s->next) {
      b.u8(s->kind);
      b.commit(putPoints(b.reserve(pointsRoom(s->pointCount)), s->points, s->pointCount));
      b.commit(putReals(b.reserve(realsRoom(s->realCount)), s->reals, s->realCount));
      b.commit(putInts(b.reserve(intsRoom(s->intCount)), s->ints, s->intCount));
    }
  }
}

// A parametric dimension's number stands in its integer 1 (integer 0 holds
// its label's text attributes).
constexpr uint16_t kParamNumberInt = 1;

bool isParamDimension(const EntRecord* e) { return e->kind == kEntParaml || e->kind == kEntParamr; }

bool insideArea(DbCtrl* db, EntRecord* e, const DocIoInfo& io) {
  EntityHndl h = enthMakeHandle(db, e);
  ExtBox box{};
  if (!tvsEnthGetExtBox(&h, &box)) return false;
  return box.minX >= io.minX && box.minY >= io.minY && box.maxX <= io.maxX && box.maxY <= io.maxY;
}

bool skipped(const SaveContext& c, EntRecord* e) {
  if (e->flags & kEntFlagErased) return true;
  uint16_t save = c.io->saveFlags;
  if (c.symbol) {
    if ((save & 0x01) && !(e->flags & kEntFlagSelected)) return true;
    if (e->kind == kEntRsym || e->kind == kEntRpict || e->kind == kEntShet) return true;
  } else if ((save & 0x02) && ((e->flags & kEntFlagVirtual) || !insideArea(c.db, e, *c.io))) {
    return true;
  }
  if (sysDbEntityJudge(c.db, e) == 0) return true;
  if (isParamDimension(e)) {
    IntNode* number = sysDbGetEntInt(e, kParamNumberInt);
    if (!number || number->value == 0) return true;  // unnumbered
  }
  return false;
}

// One record; false when it could not be written whole. The record is
// built in the writer's buffer, its length filled in once known.
bool writeRecord(FileWriter& w, SaveContext& c, EntRecord* e, bool member) {
  uint8_t kind = recordKindOf(e, c.generation);
  // The revision is one the save knows: only a kind the generations lay
  // out differently needs converting.
  bool converted = rkKindDiffersByGeneration(e->kind);
  if (converted && !sysDbConvertToOldEntity(c.db, e, c.revision)) return false;
  bool object = e->kind == kEntWinObj;
  size_t head = object ? 5 : 3;  // kind, then a 32-bit length for an object, else a 16-bit one
  Bytes& record = w.pending();
  size_t start = record.size();
  buildRecord(c, e, member, kind, head, record);
  size_t body = record.size() - start - head;
  bool ok = true;
  if (object) {
    DrawingId parent = sysFileGetParrentDb();
    DbCtrl* owner = parent ? sysDbGetCtrlPtr(parent) : nullptr;
    if (!owner) owner = c.db;
    ClntObj* client = sysOleGetClientObjectFromEnt(e);
    uint32_t size = client ? sysOleGetClientObjectSize(owner, e) : 0;
    record.patchU32(start + 1, static_cast<uint32_t>(body) + size);
    ok = w.appended();
    if (ok && size) {
      ok = w.flush() && sysOleSaveClientObject(owner, client, w.file()) == size;
      if (ok) w.advance(size);
    }
  } else if (body <= 0xFFFF) {
    record.patchU16(start + 1, static_cast<uint16_t>(body));
    ok = w.appended();
  } else {
    record.cutTo(start);  // longer than its 16-bit length can say: the save fails
    ok = false;
  }
  if (converted) sysDbConvertEntity(c.db, e, c.revision);
  return ok;
}

}  // namespace

uint8_t recordKindOf(const EntRecord* e, int generation) {
  switch (e->kind) {
    case kEntFill: {
      if (generation == 2) return kRecordFill;
      const IntNode* first = e->ints;
      return first && (first->value == 1 || first->value == 2) ? static_cast<uint8_t>(kEntFill) : kRecordFill;
    }
    case kEntSytx: {
      if (generation == 2) return kRecordSymbolText;
      const IntNode* first = e->ints;
      return first && first->value ? kRecordSymbolText : static_cast<uint8_t>(kEntSytx);
    }
    case kEntParamr: {
      const IntNode* second = e->ints ? e->ints->next : nullptr;
      return e->intCount >= 2 && second && second->value == 5 ? kRecordParamDimension5 : static_cast<uint8_t>(kEntParamr);
    }
    default:
      return e->kind;
  }
}

void collectParamIds(SaveContext& c) {
  c.paramIds.clear();
  DbCtrl* db = c.db;
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    if (isParamDimension(e) && !skipped(c, e)) c.paramIds.insert(+e->id);
    if (e == db->entities.lastUsed) break;
  }
}

int64_t writeEntitySection(FileWriter& w, SaveContext& c) {
  DbCtrl* db = c.db;
  if (!db->entities.first) return -1;
  uint32_t start = w.position();
  if (!w.u32((db->status & kDbStatusAskRenumber) ? db->lastEntityId : 0)) return -1;
  if (c.symbol) {
    double old = db->environment.annotate.offset;
    db->environment.annotate.offset = 1.0;
    sysDbResetDimnOffset(db, old);
    sysDbResetLtexOffset(db);
  }
  bool member = false;
  for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e; e = e->next) {
    EntRecord* next = e == db->entities.lastUsed ? nullptr : e->next;
    if (!skipped(c, e)) {
      if (e->kind == kEntSymb) {
        member = true;
      } else if (e->symbol == 0) {
        member = false;
      }
      if (!writeRecord(w, c, e, member && e->kind != kEntSymb)) return -1;
      ++c.records;
    }
    if (!next) break;
  }
  if (!w.patchU32(c.entityCountAt, c.records)) return -1;
  return static_cast<int64_t>(w.position()) - start;
}

}  // namespace nf
