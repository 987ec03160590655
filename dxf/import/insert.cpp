// INSERT expansion of the DXF import: the INSERT's groups into a transform
// record below its parent, its ATTRIBs as texts, a native symbol at top
// level and the block's entities read again through the ordinary readers
// with the read position jumping into BLOCKS and back. An INSERT of a block
// already on its own chain, or nested too deep, is refused and counted.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "RkDB32/put.h"
#include "RkDXF32/import_blocks.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "entity_put.h"
#include "extrusion.h"
#include "import_internal.h"

namespace {

using namespace rk::dxfimport;

// The block work one read may do: entities read in blocks and created
// from them. Past it the read fails as when the store is full.
uint64_t& expansionLimit() {
  static uint64_t limit = kDxfExpansionWorkMax;
  return limit;
}

// What the INSERT's groups give beyond its transform record.
struct InsertRead {
  DxfEntAttr attr{};
  char layer[kDxfValueMax + 1] = {};
  bool hasLayer = false;
  uint16_t lineType = 255, color = 255;
  bool attribsFollow = false;
  Vector point{};  // in the INSERT's own plane
  Extrusion extrusion;
};

// A count of columns or rows: at least 1, at most what the record holds.
uint16_t cellCount(const DxfGroup* g) {
  long n = valueInt(g);
  return static_cast<uint16_t>(n < 1 ? 1 : n > 0xFFFF ? 0xFFFF : n);
}

void insertGroup(InsertRead& in, DxfXform* t, const DxfXform* parent, const DxfGroup* g) {
  switch (g->code) {
    case 2:
      copyCut(t->blockName, sizeof t->blockName, g->value);
      t->kind = std::strncmp(t->blockName, "*D", 2) == 0 ? 2 : 3;
      break;
    case 6: in.lineType = dxfLineTypeNumber(g->value); break;
    case 8: copyCut(in.layer, sizeof in.layer, g->value), in.hasLayer = true; break;
    case 10: in.point.x = valueReal(g); break;
    case 20: in.point.y = valueReal(g); break;
    case 41: t->scaleX = valueReal(g); break;
    case 42: t->scaleY = valueReal(g); break;
    case 44: t->columnSpacing = valueReal(g); break;
    case 45: t->rowSpacing = valueReal(g); break;
    case 50: t->rotation = valueReal(g) * kPi / 180; break;
    case 62: in.color = dxfColorMap(g); break;
    case 66: in.attribsFollow = valueInt(g) != 0; break;
    case 67: if (!parent->parent) in.attr.paperSpace = static_cast<uint16_t>(valueInt(g)); break;
    case 70: t->columns = cellCount(g); break;
    case 71: t->rows = cellCount(g); break;
    case 370: in.attr.lineWeight = static_cast<int32_t>(valueInt(g)); break;
    default: in.extrusion.take(g); break;
  }
}

// The INSERT's point into its record. In a mirrored plane the insertion
// is the drawing's mirror of the one read: the point's x, the rotation and
// the column direction turn over and the block is mirrored in x.
void placeInsert(InsertRead& in, DxfXform* t) {
  if (planeOf(in.extrusion) == Plane::kMirrored) {
    in.point = mirroredX(in.point);
    t->rotation = -t->rotation;
    t->scaleX = -t->scaleX;
    t->columnSpacing = -t->columnSpacing;
  }
  t->insert.x += in.point.x;
  t->insert.y += in.point.y;
}

// A fresh INSERT record linked below `parent` (a child chain left there is
// freed first); null when memory is out.
DxfXform* newInsertXform(DxfXform* parent) {
  if (parent->child) {
    dxfFreeXformChain(parent->child);
    parent->child = nullptr;
  }
  DxfXform* t = dxfNewRootXform();
  if (!t) return nullptr;
  t->kind = 3;
  t->insert = parent->translation;
  t->parent = parent;
  parent->child = t;
  return t;
}

// True when the block of `t` already stands on its chain, or the chain
// would hold more nested INSERTs than are expanded.
bool refusedByChain(const DxfXform* t) {
  int depth = 1;
  for (const DxfXform* r = t->parent; r && r->parent; r = r->parent) {
    if (std::strcmp(r->blockName, t->blockName) == 0) return true;
    depth++;
  }
  return depth > kDxfInsertDepthMax;
}

int readInsertBody(int32_t file, DrawingId id, DxfGroup* current, DxfXform* parent, DxfXform* t, DxfCvPrm* prm) {
  DxfImportContext* ctx = dxfContext();
  InsertRead in;
  copyCut(in.attr.name, sizeof in.attr.name, current->value);
  in.attr.lineWeight = -3;
  if (!readEntityGroups(file, current, [&](const DxfGroup* g) { insertGroup(in, t, parent, g); })) return 0;
  placeInsert(in, t);
  dxfResolveLayer(&in.attr, in.layer);
  if (in.hasLayer) ctx->insertLayer = static_cast<uint16_t>(in.attr.layer - 1);
  if (in.attribsFollow && !dxfReadAttribs(file, id, current, parent, &in.attr, prm)) return 0;
  if (dxfGroupIs(current, 0, "BORDER")) return dxfSkipUntil(file, 0, "", current) == 1 ? 1 : 0;
  if (!dxfSpaceFilter(prm, &in.attr)) return 1;
  if (planeOf(in.extrusion) == Plane::kTilted) countTilted();
  t->returnPosition = ctx->readPos;
  const DxfBlockEntry* entry = dxfFindBlockEntry(t->blockName);
  if (!entry) return 1;
  if (refusedByChain(t)) {
    ctx->refusedInserts++;
    return 1;
  }
  t->translation = {t->insert.x - entry->base.x, t->insert.y - entry->base.y};
  dxfApplyStyle(&in.attr, in.lineType, in.color, in.attr.lineWeight);
  return dxfExpandInsert(file, id, &in.attr, t, prm, entry);
}

}  // namespace

RK_API int dxfReadInsert(int32_t file, DrawingId id, DxfGroup* current, DxfXform* parent, DxfCvPrm* prm) {
  if (!current || !parent || !prm) return 0;
  DxfImportContext* ctx = dxfContext();
  uint16_t savedLayer = ctx->insertLayer;
  DxfXform* t = newInsertXform(parent);
  if (!t) return 0;
  int r = readInsertBody(file, id, current, parent, t, prm);
  ctx->insertLayer = savedLayer;
  parent->child = nullptr;
  dxfFreeXformChain(t);
  return r;
}

RK_API int dxfReadAttribs(int32_t file, DrawingId id, DxfGroup* current, DxfXform* parent, const DxfEntAttr* insert,
                          DxfCvPrm* prm) {
  uint16_t savedKind = parent->kind;
  parent->kind = 1;
  int ok = 1;
  while (ok && !dxfGroupIs(current, 0, "SEQEND")) {
    ok = dxfGroupIs(current, 0, "ATTRIB") && readTextEntity(file, id, current, parent, prm, false, insert);
  }
  parent->kind = savedKind;
  return ok;
}

RK_API int dxfExpandInsert(int32_t file, DrawingId id, const DxfEntAttr* attr, DxfXform* t, DxfCvPrm* prm,
                           const DxfBlockEntry* entry) {
  DxfImportContext* ctx = dxfContext();
  uint8_t color = ctx->blockColor, inBlock = ctx->inBlock;
  uint16_t lineType = ctx->blockLineType, dimSwitch = prm->inDimStyleSwitch;
  prm->inDimStyleSwitch = 0;
  ctx->inBlock = 1;
  ctx->blockLineType = attr->lineType;
  ctx->blockColor = static_cast<uint8_t>(attr->color);
  int ok = 1;
  if (!inBlock)
    ok = dxfPutSymbol(id, attr, t->insert.x, t->insert.y, t->rotation, std::fabs(t->scaleX), t->blockName);
  if (ok) ok = dxfExpandBlock(file, id, t, prm, entry);
  prm->inDimStyleSwitch = dimSwitch;
  ctx->inBlock = inBlock;
  ctx->blockLineType = lineType;
  ctx->blockColor = color;
  return ok;
}

RK_API int dxfExpandBlock(int32_t file, DrawingId id, DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry) {
  DxfImportContext* ctx = dxfContext();
  if (!dxfSpendExpansion(1) || !dxfSeekTo(file, entry->position)) return 0;
  DxfGroup current{};
  if (dxfReadGroup(file, &current) != 1) return 0;
  uint8_t bypass = ctx->filterBypass;
  ctx->filterBypass = 1;
  int ok = 1;
  while (ok && !dxfGroupIs(&current, 0, "ENDBLK"))
    ok = dxfSpendExpansion(1) && dxfReadEntity(file, id, &current, t, prm, ctx->blockIndex) == 0;
  ctx->filterBypass = bypass;
  return ok && dxfSeekTo(file, t->returnPosition) ? 1 : 0;
}

RK_API int dxfPutSymbol(DrawingId id, const DxfEntAttr* attr, double x, double y, double rotation, double scale,
                        const char* blockName) {
  if (!attr || !blockName) return 0;
  Attr a{};
  if (!dxfMakeAttr(attr, &a, nullptr)) return 0;
  char name[kDxfValueMax + 1];
  copyCut(name, sizeof name, blockName);
  dxfSymbolNameFromBlock(name);
  Vector at{x, y};
  return forEachCell(id, &identityXform(), &at, 1, [&](const Vector* q) {
    SymbParam sp{static_cast<uint16_t>(std::strlen(name) + 1), name, q[0], rotation, scale, 0, nullptr};
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    return sysDbPutSymb(id, &sp, &a, &db, &ent) == 1 ? 1 : 0;
  });
}

RK_API void dxfSetExpansionLimit(uint64_t units) { expansionLimit() = units ? units : kDxfExpansionWorkMax; }

RK_API int dxfSpendExpansion(uint64_t units) {
  DxfImportContext* ctx = dxfContext();
  uint64_t limit = expansionLimit();
  if (ctx->expansionWork > limit) return 0;
  ctx->expansionWork += units;
  if (ctx->expansionWork <= limit) return 1;
  // Spent: the read ends as when the store is full, with its message.
  sysMsgIdBoxGetAnswer(kMsgOutOfMemory, kMsgCaptionNotice, MB_ICONINFORMATION);
  return 0;
}
