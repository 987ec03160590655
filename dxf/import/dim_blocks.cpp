// Dimension blocks of the DXF import: a dimension kept as the plain
// entities of its block (a native symbol at top level), and the collection
// of the block's texts for the value text of a rebuilt dimension, one
// nested INSERT level deep.
#include <cstring>

#include "RkDB32/put.h"
#include "RkDXF32/import_dims.h"
#include "RkSys32.h"
#include "import_internal.h"

namespace {

using namespace rk::dxfimport;

bool hasGroup10(const DxfDimension* dim) { return (dim->present1 & (kDxfDim10 | kDxfDim20)) != 0; }

void freeItemText(DxfDimTextItem& item) {
  if (item.attr.text) sysKrnlGlobalFreePtr(item.attr.text);
  item.attr.text = nullptr;
  item.attr.textLength = 0;
}

struct Collection {
  int32_t file;
  DrawingId id;
  DxfDimension* dim;
  DxfEntAttr* attr;
  DxfXform* t;
  DxfCvPrm* prm;
  DxfDimTextItem* items;
  int count = 0;
  int seen = 0;  // texts met, empty ones included
};

// One TEXT or MTEXT of the block (current) into `a` at `at`: a text left
// empty is released (no text), any other has its value words checked and
// its direction made readable. 0 on failure.
int readBlockText(Collection& c, DxfGroup* current, bool mtext, StrAttr* a, Vector* at, DxfEntAttr* textAttr) {
  Vector shift = (c.dim->present2 & (kDxfDim12 | kDxfDim22)) ? c.dim->points[2] : Vector{0, 0};
  if (!dxfReadDimText(c.file, c.id, current, c.t, c.prm, mtext, a, at, shift, textAttr)) return 0;
  if (!a->text) return 1;
  if (!a->text[0]) {
    sysKrnlGlobalFreePtr(a->text);
    a->text = nullptr;
    return 1;
  }
  c.seen++;
  dxfCheckValueWords(a->text, 0, c.prm);
  dxfReadableDirection(a);
  return 1;
}

int dxfReadBlockText(Collection& c, DxfGroup* current, StrAttr* a, Vector* at, DxfEntAttr* textAttr) {
  return readBlockText(c, current, false, a, at, textAttr);
}

int dxfReadBlockMtext(Collection& c, DxfGroup* current, StrAttr* a, Vector* at, DxfEntAttr* textAttr) {
  return readBlockText(c, current, true, a, at, textAttr);
}

using BlockTextReader = int (*)(Collection&, DxfGroup*, StrAttr*, Vector*, DxfEntAttr*);

// One TEXT or MTEXT of the block (current), read by `read`, kept for the
// value text (or, beyond what it takes, created as a text of its own); 0
// on failure.
int collectText(Collection& c, DxfGroup* current, BlockTextReader read) {
  StrAttr a{};
  Vector at{};
  DxfEntAttr textAttr{};
  if (!read(c, current, &a, &at, &textAttr)) return 0;
  if (!a.text) return 1;
  if (c.count >= kDxfDimTextsMax) {
    // Beyond what the value text takes, the text stays a text of its own.
    Attr attr{};
    textAttr.color = c.dim->color;
    dxfMakeAttr(&textAttr, &attr, c.prm);
    Vector p = at;
    dxfApplyXform(c.t, 1, &p, 0);
    AtexParam ap{p, a};
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    int ok = sysDbPutAtex(c.id, &ap, &attr, &db, &ent) == 1 && dxfAfterPut(c.id);
    sysKrnlGlobalFreePtr(a.text);
    return ok ? 1 : 0;
  }
  dxfApplyXform(c.t, 1, &at, c.prm->inDimStyleSwitch);
  c.items[c.count].position = at;
  c.items[c.count].attr = a;
  c.count++;
  return 1;
}

// The texts of the block from the current read position to "ENDBLK";
// nested INSERTs are followed one level when `nested` is set.
int collectBlock(Collection& c, const DxfBlockEntry* entry, bool nested);

// An INSERT inside the dimension's block: its block's texts are collected
// too; an INSERT without a name or of an unknown block is passed over.
int dxfCollectNestedDimTexts(Collection& c, DxfGroup* current, bool nested) {
  char name[kDxfValueMax + 1] = {};
  bool named = false;
  if (!readEntityGroups(c.file, current, [&](const DxfGroup* g) {
        if (g->code == 2 && !named) copyCut(name, sizeof name, g->value), named = true;
      }))
    return 0;
  if (!nested || !named) return 1;
  const DxfBlockEntry* inner = dxfFindBlockEntry(name);
  if (!inner) return 1;
  uint32_t back = dxfContext()->readPos;
  DxfGroup saved = *current;
  if (!collectBlock(c, inner, false)) return 0;
  if (!dxfSeekTo(c.file, back)) return 0;
  *current = saved;
  current->next = nullptr;
  return 1;
}

int collectBlock(Collection& c, const DxfBlockEntry* entry, bool nested) {
  if (!dxfSeekTo(c.file, entry->position)) return 0;
  DxfGroup current{};
  if (dxfReadGroup(c.file, &current) != 1) return 0;
  while (!dxfGroupIs(&current, 0, "ENDBLK")) {
    if (current.code != 0 || dxfGroupIs(&current, 0, "ENDSEC") || dxfGroupIs(&current, 0, "EOF")) return 0;
    int ok;
    if (!std::strcmp(current.value, "TEXT")) ok = collectText(c, &current, dxfReadBlockText);
    else if (!std::strcmp(current.value, "MTEXT")) ok = collectText(c, &current, dxfReadBlockMtext);
    else if (!std::strcmp(current.value, "INSERT")) ok = dxfCollectNestedDimTexts(c, &current, nested);
    else ok = dxfSkipUntil(c.file, 0, "", &current) == 1 ? 1 : 0;
    if (!ok) return 0;
  }
  return 1;
}

}  // namespace

RK_API int dxfExpandDimBlock(int32_t file, DrawingId id, const DxfDimension* dim, const DxfEntAttr* attr, DxfXform* t,
                             DxfCvPrm* prm, const DxfBlockEntry* entry) {
  if (!dim || !attr || !t || !prm || !entry) return 0;
  DxfImportContext* ctx = dxfContext();
  uint8_t inBlock = ctx->inBlock;
  ctx->inBlock = 1;
  int ok = 1;
  if (!inBlock) {
    Vector at = hasGroup10(dim) ? dim->points[1] : dim->points[0];
    ok = dxfPutSymbol(id, attr, at.x, at.y, 0, 1.0, t->blockName);
  }
  uint16_t kind = t->kind, dimSwitch = prm->inDimStyleSwitch;
  t->kind = 3;
  prm->inDimStyleSwitch = 0;
  if (hasGroup10(dim)) {
    t->insert = {t->insert.x + dim->points[2].x, t->insert.y + dim->points[2].y};
    t->translation = {t->insert.x - entry->base.x, t->insert.y - entry->base.y};
  }
  // Every entity of the block is taken, as for an INSERT: the block's
  // entities carry no space of their own, and a dimension the filter took
  // is never lost to it.
  uint8_t bypass = ctx->filterBypass;
  ctx->filterBypass = 1;
  DxfGroup current{};
  if (ok) ok = dxfSpendExpansion(1) && dxfSeekTo(file, entry->position) && dxfReadGroup(file, &current) == 1;
  while (ok && !dxfGroupIs(&current, 0, "ENDBLK"))
    ok = dxfSpendExpansion(1) && dxfReadEntity(file, id, &current, t, prm, ctx->blockIndex) == 0;
  ctx->filterBypass = bypass;
  if (!dxfSeekTo(file, t->returnPosition)) ok = 0;
  t->kind = kind;
  prm->inDimStyleSwitch = dimSwitch;
  ctx->inBlock = inBlock;
  return ok ? 1 : 0;
}

RK_API void dxfCollectDimTexts(int32_t file, DrawingId id, DxfDimension* dim, DxfEntAttr* attr, DxfXform* t,
                               DxfCvPrm* prm, const DxfBlockEntry* entry, int* count, DxfDimTextItem* items) {
  if (!count) return;
  *count = -1;
  if (!dim || !attr || !t || !prm || !entry || !items) return;
  uint8_t layer = attr->layer;
  uint16_t color = attr->color;
  Collection c{file, id, dim, attr, t, prm, items};
  int ok = collectBlock(c, entry, true);
  if (!dxfSeekTo(file, t->returnPosition)) ok = 0;
  attr->layer = layer;
  attr->color = color;
  if (!ok) {
    for (int i = 0; i < c.count; i++) freeItemText(items[i]);
    return;
  }
  // The entry after the last text is the template of the value text.
  if (c.count > 0) {
    items[c.count].position = items[0].position;
    items[c.count].attr = items[0].attr;
    items[c.count].attr.text = nullptr;
    items[c.count].attr.textLength = 0;
  }
  *count = c.count;
}

RK_API void dxfFreeDimTexts(DxfDimTextItem* items, int count) {
  if (!items) return;
  for (int i = 0; i <= count && i < kDxfDimTextItems; i++) freeItemText(items[i]);
  sysKrnlGlobalFreePtr(items);
}
