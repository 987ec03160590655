// Loops of the work drawing's lines and the cut they make: a chain of lines
// joined end to end, found by walking forward in the list, that closes on
// itself is a region; the parts of other lines inside it are removed and
// their outside parts rebuilt as copies of them.
#include <cmath>

#include "RkDB32/attributes.h"
#include "RkDB32/handles.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/render.h"
#include "RkEnti32/region.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "envelope/envelope_run.h"

namespace rkenv {

namespace {

constexpr uint16_t kCodeGroupSet = 214;
constexpr uint16_t kWordFailed = 0xFFFF;
constexpr double kBoxMargin = 1e-6;
// A search that starts again after every loop that cut something; a bound
// keeps a drawing whose cuts never settle from running forever.
constexpr int kLoopRestartLimit = 16383;

// Both ends of a live line meet the end of another entity.
bool bothEndsTouch(const Run& r, const EntRecord* e) {
  Vector s, t;
  return isLine(e) && !(e->flags & kEntFlagErased) && lineEnds(e, &s, &t) && envTouches(r, e, s, false) &&
         envTouches(r, e, t, false);
}

// A chain being grown from one line: first point, last edge P -> T.
struct Chain {
  std::vector<SubEnt> edges;
  Vector first, previous, tip;
};

// M's end q0 meets the tip: M extends the chain unless it runs back along
// the last edge or folds back over it.
bool extends(const Chain& c, const Vector& q0, const Vector& q1) {
  if (dist(q0, c.tip) >= kSameTol) return false;
  if (dist(q1, c.previous) < kSameTol) return false;
  Vector foot;
  double d = tvsVclcPerLin(&c.previous, &c.tip, &q1, &foot);
  return !(d < kSameTol && dot(sub(c.previous, q1), sub(c.tip, q1)) < kSameTol);
}

// Grows a chain from `start` over the lines after it; true when it closes.
bool closedChainFrom(const Run& r, const EntityHndl& start, Walk& after, Chain* c) {
  Vector s, t;
  lineEnds(start.ent, &s, &t);
  *c = Chain{{edge(s, t)}, s, s, t};
  EntityHndl m{};
  while (after.next(&m)) {
    if (!bothEndsTouch(r, m.ent)) continue;
    Vector q0, q1;
    lineEnds(m.ent, &q0, &q1);
    bool forward = dist(q0, c->tip) < kSameTol;
    if (forward ? !extends(*c, q0, q1) : !extends(*c, q1, q0)) continue;
    if (c->edges.size() >= kMaxEdges) return false;  // a chain stops at 100 edges, unclosed
    c->edges.push_back(forward ? edge(q0, q1) : edge(q1, q0));
    c->previous = forward ? q0 : q1;
    c->tip = forward ? q1 : q0;
    if (dist(c->tip, c->first) < kSameTol) return true;
  }
  return false;
}

// A piece of a cut line, rebuilt as a copy of it standing just before it.
bool envCopyPiece(const Run& r, const EntityHndl& line, const Vector& a, const Vector& b, EntityHndl* copy) {
  if (!tvsEnthDupHndl(&line, r.workId, copy, kCopyBeforeSource)) return false;
  uint16_t groups = tvsEnthGetWord(&line, kCodeGroupSet);
  bool ok = groups != kWordFailed && tvsEnthSetWord(copy, kCodeGroupSet, groups) != kWordFailed &&
            setLineEnds(*copy, a, b) && refreshBox(*copy);
  if (!ok) {
    tvsEnthDel(copy);
    return false;
  }
  return tvsEnthAddToDisplayList(copy) != 0;
}

enum class Cut { kUnchanged, kCut, kCopyFailed };

// Cuts one line by the loop: its crossings with the loop's edges, then the
// pieces outside kept.
Cut cutLine(const Run& r, const EntityHndl& h, const std::vector<SubEnt>& loop, const std::vector<ExtBox>& boxes) {
  uint16_t count = 0;
  Vector points[kRkPopPoints];
  SubGeom geom{};
  sysPopinGetPopData(&h, &count, points, &geom);
  if (count == 0 && h.ent->kind != kEntCirc && h.ent->kind != kEntOval) return Cut::kUnchanged;
  for (size_t i = 0; i < loop.size(); ++i) {
    if (!boxesMeet(boxes[i], ExtBox(h.ent->box), kBoxMargin)) continue;
    Vector found[4];
    uint16_t n = sysPopinGetCrossPnt(h.ent->kind, &loop[i], &geom, found);
    if (count + n > kRkPopPoints) return Cut::kUnchanged;  // too many crossings: left as it is
    for (uint16_t k = 0; k < n; ++k) points[count++] = found[k];
  }
  uint8_t flags[kRkPopPieces] = {};
  if (sysPopinPopInOut(h.ent->kind, &count, points, &geom, static_cast<uint16_t>(loop.size()), loop.data(), flags,
                       0) == 1 ||
      count <= 1) {
    return Cut::kUnchanged;
  }
  EntityHndl shown = h;
  sysDbEraseEnt(&shown);
  std::vector<EntityHndl> pieces;
  for (uint16_t i = 0; i + 1 < count; ++i) {
    if (flags[i] != 1) continue;
    EntityHndl piece{};
    if (!envCopyPiece(r, h, points[i], points[i + 1], &piece)) {
      for (const EntityHndl& p : pieces) sysEnthDelEnt(&p);  // the line stays whole
      tvsEnthDraw(&h);
      return Cut::kCopyFailed;
    }
    pieces.push_back(piece);
  }
  for (const EntityHndl& p : pieces) tvsEnthDraw(&p);
  sysEnthDelEnt(&h);
  return Cut::kCut;
}

}  // namespace

int envCutByRegion(Run& r, const std::vector<SubEnt>& loop) {
  ExtBox box{};
  sysPopinGetExBoxSE(static_cast<uint16_t>(loop.size()), loop.data(), &box);
  std::vector<ExtBox> boxes(loop.size());
  for (size_t i = 0; i < loop.size(); ++i) sysPopinGetSubFrame(&loop[i], &boxes[i]);
  int changed = 0;
  Walk w(r.workId);
  EntityHndl h{};
  for (bool ok = w.first(&h); ok; ok = w.next(&h)) {
    if (!r.pump()) break;
    if (!sysPopinChkFrameIn(&h, &box) || h.ent->symbol || (h.ent->flags & kEntFlagVirtual)) continue;
    Cut c = cutLine(r, h, loop, boxes);
    if (c == Cut::kCopyFailed) break;
    if (c == Cut::kCut) changed = 1;
  }
  return changed;
}

int envCutByLoops(Run& r) {
  int changed = 0, restarts = 0;
  Walk outer(r.workId);
  EntityHndl l{};
  bool ok = outer.first(&l);
  while (ok) {
    if (!r.pump()) return 0;
    if (bothEndsTouch(r, l.ent)) {
      Walk after = outer;
      Chain chain;
      if (closedChainFrom(r, l, after, &chain) && envCutByRegion(r, chain.edges)) {
        if (r.cancelled) return 0;
        changed = 1;
        if (++restarts < kLoopRestartLimit) {
          ok = outer.first(&l);  // the search starts again at the first line
          continue;
        }
      }
      if (r.cancelled) return 0;
    }
    ok = outer.next(&l);
  }
  markAllInWork(r);
  return changed;
}

}  // namespace rkenv
