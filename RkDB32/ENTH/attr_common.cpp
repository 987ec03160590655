// The attribute codes every kind has: colours, line type, pens, real or
// virtual, kind, layer, property count, sub-entity count, group set and ID.
// A sheet refuses writes of its colours, pens, line type, property count
// and groups; a layer write marks the layer used, a group write the groups.
#include "ENTH/attr_code.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity.h"
#include "RkKinds.h"

namespace {

using namespace rkattr;

constexpr uint8_t kColourMin = 1, kColourMax = 16;
constexpr uint8_t kVirtualColourMin = 17, kVirtualColourMax = 24;
constexpr uint8_t kPenMin = 1, kPenMax = 8;
constexpr uint16_t kLayerMin = 1, kLayerMax = 255;
constexpr uint8_t kRealEntity = 1, kVirtualEntity = 2;

AttrResult setRanged(uint8_t& field, const void* in, uint8_t lo, uint8_t hi) {
  uint8_t v = take<uint8_t>(in);
  if (v < lo || v > hi) return kAttrFailed;
  field = v;
  return kAttrDone;
}

AttrResult setVirtual(EntRecord* e, const void* in) {
  uint8_t v = take<uint8_t>(in);
  if (v != kRealEntity && v != kVirtualEntity) return kAttrFailed;
  e->flags = static_cast<uint16_t>(v == kVirtualEntity ? e->flags | kEntFlagVirtual : e->flags & ~kEntFlagVirtual);
  return kAttrDone;
}

AttrResult setLayer(DbCtrl* db, EntRecord* e, const void* in) {
  uint16_t v = take<uint16_t>(in);
  if (v < kLayerMin || v > kLayerMax) return kAttrFailed;
  e->layer = v;
  if (!(e->flags & kEntFlagVirtual)) db->layers[v - 1].used = 1;
  return kAttrDone;
}

// A new property count may drop trailing properties (their nodes are
// released, since no entity would own them) but never exceed those present.
AttrResult setPropCount(DbCtrl* db, EntRecord* e, const void* in) {
  uint16_t v = take<uint16_t>(in);
  if (v > e->propCount) return kAttrFailed;
  while (e->propCount > v) {
    if (!sysDbDelProperty(db, e, sysDbGetEntProp(e, static_cast<uint16_t>(e->propCount - 1)))) return kAttrFailed;
  }
  return kAttrDone;
}

// Every group named in the set gets a row: a row not yet used becomes used
// with an empty name. The write stands whatever the rows answer.
AttrResult setGroups(DbCtrl* db, EntRecord* e, const void* in) {
  e->groupSet = take<uint16_t>(in);
  for (int g = 1; g <= static_cast<int>(kRkGroupCount); ++g) {
    if (!(e->groupSet & (1u << (g - 1)))) continue;
    GroupInfo row{};
    if (!sysDbGetGroupInf(db->id, g, &row) || row.used != 0) continue;
    row.used = 1;
    std::memset(row.name, 0, sizeof row.name);
    sysDbSetGroupInf(db->id, g, &row);
  }
  return kAttrDone;
}

bool sheetRefuses(const EntRecord* e, uint16_t code) {
  return e->kind == kEntShet && ((code >= 101 && code <= 107) || code == 204 || code == 214);
}

}  // namespace

AttrResult enthGetCommonAttr(DbCtrl*, EntRecord* e, uint16_t code, void* out) {
  switch (code) {
    case 101: put(out, e->color1); return kAttrDone;
    case 102: put(out, e->color2); return kAttrDone;
    case 103: put(out, e->virtualColor); return kAttrDone;
    case 104: put(out, e->lineType); return kAttrDone;
    case 105: put(out, e->pen1); return kAttrDone;
    case 106: put(out, e->pen2); return kAttrDone;
    case 107: put<uint8_t>(out, e->flags & kEntFlagVirtual ? kVirtualEntity : kRealEntity); return kAttrDone;
    case 134: put(out, e->kind); return kAttrDone;
    case 201: return putWord(out, e->layer);
    case 204: return putWord(out, e->propCount);
    case 210: return putWord(out, e->subCount);
    case 214: return putWord(out, e->groupSet);
    case 301: put(out, e->id); return kAttrDone;
    default: return kAttrNotHere;
  }
}

AttrResult enthSetCommonAttr(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (sheetRefuses(e, code)) return kAttrFailed;
  switch (code) {
    case 101: return setRanged(e->color1, in, kColourMin, kColourMax);
    case 102: return setRanged(e->color2, in, kColourMin, kColourMax);
    case 103: return setRanged(e->virtualColor, in, kVirtualColourMin, kVirtualColourMax);
    case 104: return setRanged(e->lineType, in, kColourMin, kColourMax);
    case 105: return setRanged(e->pen1, in, kPenMin, kPenMax);
    case 106: return setRanged(e->pen2, in, kPenMin, kPenMax);
    case 107: return setVirtual(e, in);
    case 134:
    case 210:
    case 301: return kAttrFailed;  // read-only
    case 201: return setLayer(db, e, in);
    case 204: return setPropCount(db, e, in);
    case 214: return setGroups(db, e, in);
    default: return kAttrNotHere;
  }
}
