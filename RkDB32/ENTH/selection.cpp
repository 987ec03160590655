// A drawing's selection list: the in-use part of its selection record's
// node pool. Each node keeps copies of the selected entity's chains (or of
// one part's geometry) in the selection record's own pools; selected
// parametric dimensions stand at the front, ordered by parameter key.
#include <cstring>

#include "DB/store.h"
#include "RkDB32/handles.h"
#include "RkKinds.h"

using namespace rkdb;

namespace {

bool isParamDimension(const EntRecord* e) { return e && isParamDimensionKind(e->kind); }

// An entity without a second int node gets key 0, so it sorts ahead of every larger key.
uint32_t paramKey(const EntRecord* e) {
  const IntNode* i1 = chainAt(e->ints, e->intCount, 1);
  return i1 ? i1->value : 0;
}

// Places a newly appended node: parametric dimensions into the ordered
// front part, any other node becomes the cursor when there is none.
void placeNode(SelCtrl* sel, SelNode* node) {
  // The cursor marks the first node behind the ordered front part, so it is set here only when
  // empty; later nodes of this sort stay where they were appended.
  if (!isParamDimension(node->entity)) {
    if (!sel->cursor) sel->cursor = node;
    return;
  }
  SelNode* first = sel->nodes.first;
  SelNode* end = sel->cursor;
  // Without a cursor the front part has no known end. If the list opens with a node that is no
  // parametric dimension, that node becomes the cursor and the front part is empty.
  if (!end && !isParamDimension(first->entity)) sel->cursor = end = first;
  uint32_t key = paramKey(node->entity);
  // Stops at the first larger key, so equal keys keep their order of selection: with 10, 20, 30 in
  // front, a second 20 goes before 30. The test against the node itself ends the walk when no
  // cursor bounds it.
  for (SelNode* p = first; p && p != end && p != node; p = p->next) {
    if (!isParamDimension(p->entity) || paramKey(p->entity) > key) {
      relinkDoubly(sel->nodes, node, p);
      return;
    }
  }
  // No larger key was found, so the node closes the front part just before the cursor. Without a
  // cursor it is already last and stays there.
  if (sel->cursor) relinkDoubly(sel->nodes, node, sel->cursor);
}

// The runs of one selection node, taken from the selection pools.
struct SelRuns {
  SelNode* node = nullptr;
  TakenRuns runs;
  StrRecord* text = nullptr;
  // Lengths of the whole runs: the entity's own nodes plus those of all its sub-entities.
  uint32_t points = 0, reals = 0, ints = 0;
};

// Stops at the first pool that cannot deliver. A count of zero takes nothing and leaves that run
// null.
bool takeSelRuns(SelCtrl* sel, uint32_t points, uint32_t reals, uint32_t ints, uint16_t subs, uint16_t textLength,
                 SelRuns* r) {
  PoolHome home = selHome(sel);
  r->points = points;
  r->reals = reals;
  r->ints = ints;
  if (!(r->node = takeNodes(home, sel->nodes, 1))) return false;
  if (points && !(r->runs.points = takeNodes(home, sel->points, points))) return false;
  if (reals && !(r->runs.reals = takeNodes(home, sel->reals, reals))) return false;
  if (ints && !(r->runs.ints = takeNodes(home, sel->ints, ints))) return false;
  if (subs && !(r->runs.subs = takeNodes(home, sel->subs, subs))) return false;
  if (textLength && !(r->text = strReserve(selStrings(sel), textLength))) return false;
  return true;
}

// The node's subCount must be set before this call, because the sub-entity run is committed by it
// and not by a count in r.
void commitSelRuns(SelCtrl* sel, SelRuns& r) {
  commitRun(sel->points, r.runs.points, r.points);
  commitRun(sel->reals, r.runs.reals, r.reals);
  commitRun(sel->ints, r.runs.ints, r.ints);
  commitRun(sel->subs, r.runs.subs, r.node->subCount);
  if (r.text) strSetOwner(r.text, r.node);
  sel->nodes.lastUsed = r.node;
}

// The result 0xFFFF is nonzero, so callers of the two put exports must compare with 1 to recognise
// success.
int outOfMemory(SelCtrl* sel, SelRuns& r) {
  if (r.text) strRelease(selStrings(sel), r.text);
  dbShowOutOfMemory();
  return 0xFFFF;
}

// Copies the entity's chains into the node's runs.
void copyEntityChains(SelNode* node, const EntRecord* e, SelRuns& r) {
  node->pointCount = e->pointCount;
  // The run may be non-empty although the entity has no points of its own, since sub-entities
  // share it; the node then must not point at their nodes.
  node->points = e->pointCount ? r.runs.points : nullptr;
  node->realCount = e->realCount;
  node->reals = e->realCount ? r.runs.reals : nullptr;
  node->intCount = e->intCount;
  node->ints = e->intCount ? r.runs.ints : nullptr;
  copyPoints(node->points, e->points, e->pointCount);
  copyReals(node->reals, e->reals, e->realCount);
  copyInts(node->ints, e->ints, e->intCount);
  // The sub-entities' nodes follow the entity's own in the same run. With 2 own points and
  // sub-entities of 2 and 3, the run holds 7 and the sub-entities start at the third.
  PointNode* sp = chainSkip(r.runs.points, e->pointCount);
  RealNode* sr = chainSkip(r.runs.reals, e->realCount);
  IntNode* si = chainSkip(r.runs.ints, e->intCount);
  node->subCount = e->subCount;
  node->subs = r.runs.subs;
  copySubEnts(node->subs, e->subs, e->subCount, &sp, &sr, &si);
  node->textLength = r.text ? e->textLength : 0;
  node->text = r.text;
  if (r.text) std::memcpy(rkStrText(r.text), rkStrText(e->text), e->textLength);
}

struct PartCounts {
  uint8_t points, reals, ints;
};

// These counts size the runs that writePart fills without null checks, so the two must change
// together.
bool partCounts(uint8_t kind, PartCounts* c) {
  switch (kind) {
    case kEntLine: *c = {2, 0, 0}; return true;
    case kEntCirc: *c = {1, 1, 0}; return true;
    case kEntArc: *c = {3, 1, 1}; return true;
    case kEntOval: *c = {1, 3, 0}; return true;
    case kEntEarc: *c = {3, 3, 1}; return true;
    default: return false;
  }
}

// Writes a part's geometry into the node's runs.
void writePart(SelNode* node, const SubEnt& part, SelRuns& r) {
  PointNode* p = r.runs.points;
  RealNode* rl = r.runs.reals;
  auto point = [&p](const Vector& v) {
    p->x = v.x;
    p->y = v.y;
    p = p->next;
  };
  auto real = [&rl](double v) {
    rl->value = v;
    rl = rl->next;
  };
  switch (part.kind) {
    case kEntLine: point(part.line.start); point(part.line.end); break;
    // The radius is the x distance from the centre to the first quadrant point: 10 and 15 give 5.
    // This relies on that point lying level with the centre, on its right.
    case kEntCirc: point(part.circle.centre); real(part.circle.quadrant[0].x - part.circle.centre.x); break;
    case kEntArc:
      point(part.arc.centre);
      point(part.arc.start);
      point(part.arc.end);
      real(part.arc.radius);
      r.runs.ints->value = part.arc.direction != 0.0 ? 1 : 0;
      break;
    // Only the ellipse kinds arrive here, because partCounts has already refused any other.
    default:
      point(part.ellipse.centre);
      if (part.kind == kEntEarc) {
        point(part.ellipse.start);
        point(part.ellipse.end);
      }
      real(part.ellipse.longRadius);
      real(part.ellipse.shortRadius);
      real(part.ellipse.axisAngle);
      if (part.kind == kEntEarc) r.runs.ints->value = part.ellipse.direction != 0.0 ? 1 : 0;
      break;
  }
  node->pointCount = static_cast<uint16_t>(r.points);
  node->points = r.runs.points;
  node->realCount = static_cast<uint16_t>(r.reals);
  node->reals = r.reals ? r.runs.reals : nullptr;
  node->intCount = static_cast<uint16_t>(r.ints);
  node->ints = r.ints ? r.runs.ints : nullptr;
}

// The sub-entities' chains go first, while the nodes holding their pointers and counts are still
// in use.
void releaseSelChains(SelCtrl* sel, SelNode* n) {
  SubEntNode* s = n->subs;
  for (uint16_t i = 0; i < n->subCount && s; ++i, s = s->next) {
    releaseNow(sel->points, s->points, s->pointCount);
    releaseNow(sel->reals, s->reals, s->realCount);
    releaseNow(sel->ints, s->ints, s->intCount);
  }
  releaseNow(sel->subs, n->subs, n->subCount);
  releaseNow(sel->points, n->points, n->pointCount);
  releaseNow(sel->reals, n->reals, n->realCount);
  releaseNow(sel->ints, n->ints, n->intCount);
  if (n->text) strRelease(selStrings(sel), n->text);
}

}  // namespace

RK_API int sysDbPutSelEnt(SelCtrl* sel, EntRecord* ent) {
  if (!sel || !sel->nodes.first || !ent) return 0;
  SubCounts sub = countSubEnts(ent->subs, ent->subCount);
  uint16_t textLength = ent->text ? ent->textLength : 0;
  SelRuns r;
  if (!takeSelRuns(sel, ent->pointCount + sub.points, ent->realCount + sub.reals, ent->intCount + sub.ints,
                   ent->subCount, textLength, &r)) {
    return outOfMemory(sel, r);
  }
  SelNode* node = r.node;
  // The node refers to the entity but does not own it; releasing the node leaves the record alone.
  node->entity = ent;
  node->kind = ent->kind;
  node->selKind = kSelKindWhole;
  copyEntityChains(node, ent, r);
  commitSelRuns(sel, r);
  // Placing comes after the commit, so the node is already the last one in use when it is
  // relinked.
  placeNode(sel, node);
  return 1;
}

RK_API int sysDbPutPartSelEnt(SelCtrl* sel, void* data, const SubEnt* part) {
  PartCounts c{};
  if (!sel || !sel->nodes.first || !part || !partCounts(part->kind, &c)) return 0;
  SelRuns r;
  if (!takeSelRuns(sel, c.points, c.reals, c.ints, 0, 0, &r)) return outOfMemory(sel, r);
  SelNode* node = r.node;
  node->entity = static_cast<EntRecord*>(data);
  node->kind = part->kind;
  node->selKind = kSelKindPart;
  writePart(node, *part, r);
  commitSelRuns(sel, r);
  if (!sel->cursor) sel->cursor = node;
  return 1;
}

RK_API int sysDbTakeSelEnt(SelCtrl* sel, SelNode* node) {
  if (!sel || !node || !node->entity) return 0;
  // The cursor must step on before the node is moved, while its successor and the last-used mark
  // still describe the old order.
  if (sel->cursor == node) sel->cursor = node == sel->nodes.lastUsed ? nullptr : node->next;
  releaseSelChains(sel, node);
  moveToEnd(sel->nodes, node);
  resetSelNode(node);
  return 1;
}

// Empties the pools by resetting their in-use ends, without visiting nodes, so node pointers kept
// from before no longer denote selected entities.
RK_API int sysDbClearSel(SelCtrl* sel) {
  if (!sel) return 0;
  sel->nodes.lastUsed = nullptr;
  sel->subs.lastUsed = nullptr;
  sel->points.lastUsed = nullptr;
  sel->reals.lastUsed = nullptr;
  sel->ints.lastUsed = nullptr;
  sel->cursor = nullptr;
  strClearChunks(sel->strings);
  return 1;
}
