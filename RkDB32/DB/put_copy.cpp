// Copying a whole entity into a drawing (with the source's chain counts,
// or with counts the caller asks for and fills itself) and moving an
// entity within its drawing's list. The copy is built from taken nodes and
// committed at once; it stands at the end of the list with an undo mark.
#include <cstring>

#include "DB/drawing_list.h"
#include "DB/entity_ids.h"
#include "DB/store.h"
#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkDB32/undo.h"

using namespace rkdb;

namespace {

// Mask of the source flags that pass into the copy. Bits outside it start cleared, so a newly
// introduced flag is not copied until its bit is added here.
constexpr uint16_t kCopiedFlags = 0x8415;
constexpr uint8_t kCopyAllProps = 0x01;   // also properties named "_..."; parameter links within a drawing
constexpr uint8_t kCopyKeepId = 0x02;     // keep the group set, and the ID within a drawing
constexpr uint8_t kCopyParamLinks = 0x08; // parameter links always

// Counts of the entity's own nodes only; the sub-entities' shares are added in takeCopy. With
// extended set, the caller chose the counts, which also turns parameter links off, keeps the group
// set and leaves the layer's used mark alone.
struct CopyCounts {
  uint16_t points, reals, ints, textLength;
  bool extended;
};

// Everything taken for one copy but not yet part of the pools. Pointers of empty runs stay null.
// On failure before the commit only the text is given back explicitly, so its pointer must be
// valid or null at any moment.
struct CopyRuns {
  EntRecord* ent = nullptr;
  TakenRuns runs;
  StrRecord* text = nullptr;
  PropertyNode* props = nullptr;
  ParamDistNode* dists = nullptr;
  uint16_t propCount = 0;
  uint16_t distCount = 0;
  SubCounts sub;
};

// Counting and copying both ask this predicate. If they used different tests, fillLinks would
// write more or fewer nodes than takeCopy took.
bool propCopied(const PropertyNode* p, uint8_t flags) { return (flags & kCopyAllProps) || p->prop.name[0] != '_'; }

uint16_t countProps(const EntRecord* s, uint8_t flags) {
  uint16_t n = 0;
  const PropertyNode* p = s->props;
  for (uint16_t i = 0; i < s->propCount && p; ++i, p = p->next) n += propCopied(p, flags) ? 1 : 0;
  return n;
}

// Example: flags 0x01 carry the links within one drawing but not into another, while 0x08 carries
// them in both cases. An extended copy gets none, whatever the flags say.
bool linksCopied(const DbCtrl* from, const DbCtrl* to, uint8_t flags, bool extended) {
  if (extended) return false;
  return ((flags & kCopyAllProps) && from == to) || (flags & kCopyParamLinks);
}

// Takes every node of the copy; false when memory ran out.
bool takeCopy(DbCtrl* t, const EntRecord* s, const CopyCounts& c, bool links, uint8_t flags, CopyRuns* r) {
  // Own nodes and sub-entity nodes are taken as one run per chain: 3 own points and 5 in
  // sub-entities make one run of 8. commitCopy must commit the same sums.
  PoolHome home = drawingHome(t);
  r->sub = countSubEnts(s->subs, s->subCount);
  r->propCount = countProps(s, flags);
  r->distCount = links ? s->paramDistCount : 0;
  uint32_t points = c.points + r->sub.points, reals = c.reals + r->sub.reals, ints = c.ints + r->sub.ints;
  if (s->subCount && !(r->runs.subs = takeNodes(home, t->subs, s->subCount))) return false;
  if (r->propCount && !(r->props = takeNodes(home, t->props, r->propCount))) return false;
  if (r->distCount && !(r->dists = takeNodes(home, t->paramDists, r->distCount))) return false;
  if (!(r->ent = takeNodes(home, t->entities, 1))) return false;
  if (points && !(r->runs.points = takeNodes(home, t->points, points))) return false;
  if (reals && !(r->runs.reals = takeNodes(home, t->reals, reals))) return false;
  if (ints && !(r->runs.ints = takeNodes(home, t->ints, ints))) return false;
  if (c.textLength && !(r->text = strReserve(drawingStrings(t), c.textLength))) return false;
  return true;
}

uint16_t least(uint16_t a, uint16_t b) { return a < b ? a : b; }

// Lays each run out as the entity's own nodes followed by the sub-entities' shares. Where the
// counts differ, the smaller one is copied: with 6 points asked for and 4 in the source, four are
// filled and the last two are left to the caller; with 2 asked for, only the first two are copied.
void fillChains(EntRecord* e, const EntRecord* s, const CopyCounts& c, CopyRuns& r) {
  e->pointCount = c.points;
  e->points = c.points ? r.runs.points : nullptr;
  e->realCount = c.reals;
  e->reals = c.reals ? r.runs.reals : nullptr;
  e->intCount = c.ints;
  e->ints = c.ints ? r.runs.ints : nullptr;
  copyPoints(e->points, s->points, least(c.points, s->pointCount));
  copyReals(e->reals, s->reals, least(c.reals, s->realCount));
  copyInts(e->ints, s->ints, least(c.ints, s->intCount));
  // The sub-entity cursors start past the requested own counts, not the source's, because the run
  // was taken with the requested ones. Starting elsewhere would overwrite the entity's own nodes.
  PointNode* sp = chainSkip(r.runs.points, c.points);
  RealNode* sr = chainSkip(r.runs.reals, c.reals);
  IntNode* si = chainSkip(r.runs.ints, c.ints);
  e->subCount = s->subCount;
  e->subs = r.runs.subs;
  copySubEnts(e->subs, s->subs, s->subCount, &sp, &sr, &si);
}

// The length includes the terminator. Asking for 4 bytes of "ABCDEF" (length 7) copies "ABCD" and
// then overwrites the last byte, leaving "ABC". If the source has no text, the reserved record
// keeps its size and its bytes are not written here.
void fillText(EntRecord* e, const EntRecord* s, const CopyCounts& c, StrRecord* text) {
  e->text = text;
  e->textLength = text ? c.textLength : 0;
  if (!text || !s->text || s->textLength == 0) return;
  uint16_t n = least(c.textLength, s->textLength);
  std::memcpy(rkStrText(text), rkStrText(s->text), n);
  rkStrText(text)[c.textLength - 1] = '\0';
}

// Copies the selected properties in source order; the target cursor moves only when one is
// written, so skipped names leave no gap. The links' entity IDs are copied unchanged.
void fillLinks(EntRecord* e, const EntRecord* s, uint8_t flags, CopyRuns& r) {
  PropertyNode* to = r.props;
  const PropertyNode* from = s->props;
  for (uint16_t i = 0; i < s->propCount && from; ++i, from = from->next) {
    if (!propCopied(from, flags)) continue;
    to->prop = from->prop;
    to = to->next;
  }
  e->propCount = r.propCount;
  e->props = r.propCount ? r.props : nullptr;
  ParamDistNode* d = r.dists;
  const ParamDistNode* sd = s->paramDists;
  for (uint16_t i = 0; i < r.distCount && sd; ++i, sd = sd->next, d = d->next) {
    d->first = sd->first;
    d->second = sd->second;
    d->entityId = sd->entityId;
  }
  e->paramDistCount = r.distCount;
  e->paramDists = r.distCount ? r.dists : nullptr;
}

void fillAttributes(EntRecord* e, const EntRecord* s, uint8_t flags, bool extended) {
  e->kind = s->kind;
  e->symbol = s->symbol;
  e->flags = s->flags & kCopiedFlags;
  e->color1 = s->color1;
  e->color2 = s->color2;
  e->lineType = s->lineType;
  e->virtualColor = s->virtualColor;
  e->pen1 = s->pen1;
  e->pen2 = s->pen2;
  e->layer = s->layer;
  // A plain copy leaves its source's group, so that the group does not grow unnoticed by copying.
  e->groupSet = (extended || (flags & kCopyKeepId)) ? s->groupSet : 0;
  e->boxValid = s->boxValid;
  e->box = s->box;
}

// Needs the filled record, since the number of sub-entities is read from it. The totals repeat
// those of takeCopy, so a change to one has to be made in both.
void commitCopy(DbCtrl* t, const CopyCounts& c, CopyRuns& r) {
  t->entities.lastUsed = r.ent;
  commitRun(t->points, r.runs.points, c.points + r.sub.points);
  commitRun(t->reals, r.runs.reals, c.reals + r.sub.reals);
  commitRun(t->ints, r.runs.ints, c.ints + r.sub.ints);
  commitRun(t->subs, r.runs.subs, r.ent->subCount);
  commitRun(t->props, r.props, r.propCount);
  commitRun(t->paramDists, r.dists, r.distCount);
  if (r.text) strSetOwner(r.text, r.ent);
}

int copyEntity(DbCtrl* from, EntRecord* s, DbCtrl* t, EntRecord** out, uint8_t flags, const CopyCounts& c) {
  if (!from || !s || !t || !hasPools(t) || isProtected(t)) return 0;
  bool same = from == t;
  // Both values are read before the ID is assigned. That step can run a correction which removes
  // erased entities, and afterwards the source could no longer be asked whether it was erased.
  uint32_t corrections = t->corrections;
  bool sourceErased = s->flags & kEntFlagErased;
  CopyRuns r;
  if (!takeCopy(t, s, c, linksCopied(from, t, flags, c.extended), flags, &r)) {
    if (r.text) strRelease(drawingStrings(t), r.text);
    dbShowOutOfMemory();
    return 0;
  }
  EntRecord* e = r.ent;
  // An ID belongs to its drawing, so the flag has no effect on the ID when copying into another
  // one.
  bool keepId = (flags & kCopyKeepId) && same;
  if (!dbAssignEntityID(t, e, keepId ? s : nullptr) || (same && sourceErased && t->corrections != corrections)) {
    if (r.text) strRelease(drawingStrings(t), r.text);  // the source went with a correction
    return 0;
  }
  // Filling starts only after the ID check, because every step here reads the source.
  fillChains(e, s, c, r);
  fillText(e, s, c, r.text);
  fillLinks(e, s, flags, r);
  fillAttributes(e, s, flags, c.extended);
  commitCopy(t, c, r);
  sysDbSetStatus(t->id, kDbStatusModified, 1);
  if (sysDbSetUndoFlag(t, e) != 1) {
    dbReleaseEnt(t, e, true);  // a copy undo could not remove is no copy
    return 0;
  }
  // Layers are numbered from 1 and the table from 0, so layer 1 marks layers[0]. The range test
  // keeps a layer number outside the table from being used as an index.
  if (!c.extended && !(e->flags & kEntFlagVirtual) && e->layer >= 1 && e->layer <= kRkLayerCount) {
    t->layers[e->layer - 1].used = 1;
  }
  if (out) *out = e;
  return 1;
}

}  // namespace

// The null check has to stand here, because the counts are read from the source before copyEntity
// makes its own checks.
RK_API int sysDbCopyEntData(DbCtrl* sourceDb, EntRecord* source, DbCtrl* target, EntRecord** out, uint8_t flags) {
  if (!source) return 0;
  CopyCounts c{source->pointCount, source->realCount, source->intCount, source->textLength, false};
  return copyEntity(sourceDb, source, target, out, flags, c);
}

RK_API int sysDbExtCopyEntData(DbCtrl* sourceDb, EntRecord* source, uint16_t points, uint16_t reals,
                               uint16_t ints, uint16_t textLength, DbCtrl* target, EntRecord** out,
                               uint8_t flags) {
  CopyCounts c{points, reals, ints, textLength, true};
  return copyEntity(sourceDb, source, target, out, flags, c);
}

// An entity cannot be placed before itself, so that case is refused. Only list links change; the
// record stays where it is and pointers to it remain valid.
RK_API int sysDbInsEntData(DbCtrl* db, EntRecord* before, EntRecord* ent) {
  if (!db || !ent || before == ent || isProtected(db)) return 0;
  relinkDoubly(db->entities, ent, before);
  return 1;
}
