// Copying values between chains of nodes: points, reals, integers and
// whole sub-entities with their own runs, and points between a chain and
// an array. Every walk is bounded by the count it is given.
#include "DB/store.h"

namespace rkdb {

void copyPoints(PointNode* to, const PointNode* from, uint32_t n) {
  // Both chains advance together and the walk ends at n or at the end of the shorter one. Only the
  // coordinates are written; the target keeps its own links.
  for (uint32_t i = 0; i < n && to && from; ++i, to = to->next, from = from->next) {
    to->x = from->x;
    to->y = from->y;
  }
}

void copyReals(RealNode* to, const RealNode* from, uint32_t n) {
  for (uint32_t i = 0; i < n && to && from; ++i, to = to->next, from = from->next) to->value = from->value;
}

void copyInts(IntNode* to, const IntNode* from, uint32_t n) {
  for (uint32_t i = 0; i < n && to && from; ++i, to = to->next, from = from->next) to->value = from->value;
}

SubCounts countSubEnts(const SubEntNode* first, uint16_t n) {
  // Adds up the counts held in the nodes without walking their runs. The sums are the numbers of
  // nodes copySubEnts takes from its three target chains for the same input.
  SubCounts c;
  const SubEntNode* s = first;
  for (uint16_t i = 0; i < n && s; ++i, s = s->next) {
    c.points += s->pointCount;
    c.reals += s->realCount;
    c.ints += s->intCount;
  }
  return c;
}

void copySubEnts(SubEntNode* to, const SubEntNode* from, uint16_t n, PointNode** points, RealNode** reals,
                 IntNode** ints) {
  // The three double pointers are cursors into the target nodes, moved past each run as it is
  // filled. With runs of 2 and 3 points, the second run starts at the third node and the cursor
  // ends on the sixth.
  for (uint16_t i = 0; i < n && to && from; ++i, to = to->next, from = from->next) {
    to->kind = from->kind;
    to->pointCount = from->pointCount;
    to->realCount = from->realCount;
    to->intCount = from->intCount;
    // An empty run gets null, since the cursor already points at nodes meant for a later
    // sub-entity.
    to->points = from->pointCount ? *points : nullptr;
    to->reals = from->realCount ? *reals : nullptr;
    to->ints = from->intCount ? *ints : nullptr;
    copyPoints(to->points, from->points, from->pointCount);
    copyReals(to->reals, from->reals, from->realCount);
    copyInts(to->ints, from->ints, from->intCount);
    *points = chainSkip(*points, from->pointCount);
    *reals = chainSkip(*reals, from->realCount);
    *ints = chainSkip(*ints, from->intCount);
  }
}

}  // namespace rkdb

uint16_t enthChainToPoints(PointNode* first, Vector* out, uint16_t n) {
  PointNode* p = first;
  for (uint16_t i = 0; i < n && p; ++i, p = p->next) out[i] = {p->x, p->y};
  // The answer is the n asked for, not a tally: with n 5 and a chain of 3 nodes, out[3] and out[4]
  // stay as they were.
  return n;
}

uint16_t enthPointsToChain(PointNode* first, const Vector* in, uint16_t n) {
  PointNode* p = first;
  for (uint16_t i = 0; i < n && p; ++i, p = p->next) {
    p->x = in[i].x;
    p->y = in[i].y;
  }
  return n;
}
