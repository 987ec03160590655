// The analysis of a dimension's block: its lines, polylines, solids and
// faces become a graph of straight segments in which the two terminal
// marks (triangular arrowheads, inserted arrow blocks or circles), the
// dimension line, the extension lines and the points where the extension
// lines start on the measured object are recognised. Three shapes: a
// straight dimension line, an arc dimension line and a diameter line.
// Any doubt ends the analysis with a failure; the caller then keeps the
// dimension as its block.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "RkDXF32/import_dims.h"
#include "RkSys32.h"
#include "dim_common.h"
#include "../import_internal.h"

namespace {

using namespace rk::dxfimport;

// Compared with plain coordinates and lengths this is a distance, but lineDist2 returns a squared
// distance, so there the same 0.0001 stands for 0.01 units.
constexpr double kTol = 0.0001;
// In degrees, as are the angles of Seg and of the arcs.
constexpr double kAngleTol = 0.01;
constexpr size_t kMaxPrimitives = 4096;
constexpr size_t kMaxVertices = 16384;

// end is 0 where the point is the segment's a and 1 where it is its b.
struct Ref {
  int seg;
  uint8_t end;
};

// Points refer to segments and segments to points by index, so neither vector is ever shrunk: what
// falls away is marked gone and the remaining indices stay valid.
struct Pt {
  Vector v;
  std::vector<Ref> refs;
  bool gone = false;
};

// a is the lower end (the left one when level) and b the other. angle is in degrees, folded to
// below 180; intercept is the y at x = 0, or for a vertical line the x at y = 0. Together they
// tell whether two segments lie on one line.
struct Seg {
  int a, b;
  double angle, intercept;
  uint8_t state = 0;  // 0 free, 1 arrowhead side, 2 dimension line, 3 extension line, 4 other arrowhead part
  bool gone = false;
};

// A possible arrowhead: two sides of equal length leaving the point tip. side[k] is a segment
// index and far[k] the point at that side's other end, so both arrays must change together.
struct Cand {
  int tip, far[2], side[2];
  uint8_t state = 0;  // 0 candidate, 1 kept, 2 duplicate
};

struct Graph {
  std::vector<Pt> pts;
  std::vector<Seg> segs;
};

double degreesOf(Vector from, Vector to) { return std::atan2(to.y - from.y, to.x - from.x) * 180 / kPi; }

// Direction in [0, 180) and intercept of the line through p and q (ordered
// lower y first, else lower x first).
void lineKey(Vector p, Vector q, double* angle, double* intercept) {
  double a = dxfNormalizeDegrees(degreesOf(p, q));
  // Opposite directions are folded together, since a line has the same key whichever way it is
  // drawn: 270 becomes 90.
  if (a >= 180) a -= 180;
  *angle = a;
  // The branch avoids dividing by a spread near zero. For (0,1) and (2,3) the middle form gives
  // (1*2 - 0*3) / 2 = 1, the y at x = 0; for (5,0) and (5,10) the last gives (5*10 - 0*5) / 10 =
  // 5, the x at y = 0.
  if (std::fabs(p.x - q.x) <= 1e-5 && std::fabs(p.y - q.y) <= 1e-5) *intercept = 0;
  else if (std::fabs(p.x - q.x) > kTol) *intercept = (p.y * q.x - p.x * q.y) / (q.x - p.x);
  else *intercept = (p.x * q.y - p.y * q.x) / (q.y - p.y);
}

// A y difference within the tolerance counts as level, and then x decides. mergeCollinear depends
// on this order: it takes b as the end further along the line.
void orderEnds(Vector& p, Vector& q) {
  bool swap = std::fabs(p.y - q.y) > kTol ? p.y > q.y : p.x > q.x;
  if (swap) std::swap(p, q);
}

// Gives the segment two points of its own, even where it touches another; mergePoints joins them
// later. A segment with no extent beyond the tolerance is dropped, which also removes the fourth
// edge of a solid whose last two corners coincide.
void addSegment(Graph& g, Vector p, Vector q) {
  if (std::fabs(p.x - q.x) <= kTol && std::fabs(p.y - q.y) <= kTol) return;
  orderEnds(p, q);
  int s = static_cast<int>(g.segs.size());
  Seg seg{};
  seg.a = static_cast<int>(g.pts.size());
  seg.b = seg.a + 1;
  lineKey(p, q, &seg.angle, &seg.intercept);
  g.segs.push_back(seg);
  g.pts.push_back(Pt{p, {{s, 0}}});
  g.pts.push_back(Pt{q, {{s, 1}}});
}

Vector shifted(Vector p, Vector by) { return {p.x + by.x, p.y + by.y}; }

double len2(Vector a, Vector b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Squared distance from p to the line through a and b (to a when a and b meet).
double lineDist2(Vector p, Vector a, Vector b) {
  // The cross product squared over the length squared, which saves a root. For p (1,2) and the
  // line (0,0)-(4,0), w is 8 and 64 / 16 = 4, the square of the distance 2.
  double l2 = len2(a, b);
  if (l2 < 1e-6) return len2(p, a);
  double w = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  return w * w / l2;
}

// Crossing of the two unbounded lines, not of the pieces between the points: s may lie outside 0
// to 1. Parallel lines give false, and the negated comparison also turns away a determinant that
// is not a number.
bool crossing(Vector a, Vector b, Vector c, Vector d, Vector* x) {
  double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
  double det = ux * vy - uy * vx;
  if (!(std::fabs(det) > 1e-12)) return false;
  double s = ((c.x - a.x) * vy - (c.y - a.y) * vx) / det;
  *x = {a.x + s * ux, a.y + s * uy};
  return std::isfinite(x->x) && std::isfinite(x->y);
}

bool finite(Vector p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kDxfCoordinateMax &&
         std::fabs(p.y) <= kDxfCoordinateMax;
}

// Both slots are tested in full, whatever the shape. The size of an inserted block is not set by
// the analysis, so there the value the caller brought in is what gets tested.
bool resultFinite(const DxfDimAnalysis* out) {
  for (int k = 0; k < 2; k++)
    if (!finite(out->origin[k]) || !finite(out->termPoint[k]) || !std::isfinite(out->termSize[k])) return false;
  return true;
}

// Working state of one analysis. prims, vertices, dim and out belong to the caller and must
// outlive it; g, order and cands hold indices into each other and are built in the sequence laid
// down by analyse.
struct Analysis {
  const DxfDimPrimitive* prims;
  int count;
  const Vector* vertices;
  uint32_t vertexCount;
  const DxfDimension* dim;
  uint8_t shape;
  double overshoot, offset;
  DxfDimAnalysis* out;
  Graph g;
  std::vector<int> order;  // live segments in their order
  std::vector<Cand> cands;
  // Added to the coordinates of the block to bring them to where the dimension places it; zero
  // when the dimension has no such point.
  Vector shift{};
};

bool buildSegments(Analysis& an) {
  for (int i = 0; i < an.count; i++) {
    const DxfDimPrimitive& p = an.prims[i];
    switch (p.kind) {
      case kDxfPrimLine: addSegment(an.g, shifted(p.p[0], an.shift), shifted(p.p[1], an.shift)); break;
      case kDxfPrimPolyline: {
        // Written as a subtraction so that the sum cannot wrap round. With 12 vertices, a polyline
        // starting at 10 with 5 of them fails because 5 > 2.
        if (p.firstVertex > an.vertexCount || p.vertexCount > an.vertexCount - p.firstVertex) return false;
        const Vector* v = an.vertices + p.firstVertex;
        for (uint32_t k = 1; k < p.vertexCount; k++) addSegment(an.g, shifted(v[k - 1], an.shift), shifted(v[k], an.shift));
        // Bit 1 of the flags marks a closed polyline, which needs the edge from its last vertex
        // back to its first.
        if ((p.flags & 1) && p.vertexCount > 1)
          addSegment(an.g, shifted(v[p.vertexCount - 1], an.shift), shifted(v[0], an.shift));
        break;
      }
      // The four edges run 0-1, 1-2, 2-3 and 3-0. In a face, bit k of the flags hides edge k, so
      // that edge is left out; a solid takes all four.
      case kDxfPrimSolid: case kDxfPrimFace:
        for (int k = 0; k < 4; k++)
          if (p.kind == kDxfPrimSolid || !(p.flags & (1 << k)))
            addSegment(an.g, shifted(p.p[k], an.shift), shifted(p.p[(k + 1) % 4], an.shift));
        break;
      default: break;
    }
    // Tested after each primitive, because one long polyline alone can add thousands of segments.
    // The limit is 4 * 4096 = 16384.
    if (an.g.segs.size() > 4 * kMaxPrimitives) return false;
  }
  // Nothing later checks the points again before using them, so a coordinate that is not finite or
  // is out of range ends the analysis here.
  for (const Pt& p : an.g.pts)
    if (!finite(p.v)) return false;
  return true;
}

void sortSegments(Analysis& an) {
  an.order.clear();
  for (int i = 0; i < static_cast<int>(an.g.segs.size()); i++)
    if (!an.g.segs[i].gone) an.order.push_back(i);
  const Graph& g = an.g;
  // Sorted by angle, then intercept, then start, so that segments of one line stand next to each
  // other with the lowest start first. mergeCollinear needs exactly that.
  std::stable_sort(an.order.begin(), an.order.end(), [&g](int i, int j) {
    const Seg &s = g.segs[i], &t = g.segs[j];
    if (std::fabs(s.angle - t.angle) > kTol) return s.angle < t.angle;
    if (std::fabs(s.intercept - t.intercept) > 0.001) return s.intercept < t.intercept;
    Vector p = g.pts[s.a].v, q = g.pts[t.a].v;
    // Along a horizontal line y hardly changes, so x gives the position there and y everywhere
    // else.
    double kp = std::fabs(s.angle) <= kTol ? p.x : p.y, kq = std::fabs(s.angle) <= kTol ? q.x : q.y;
    return std::fabs(kp - kq) > kTol && kp < kq;
  });
}

void dropRef(Pt& p, int seg) {
  p.refs.erase(std::remove_if(p.refs.begin(), p.refs.end(), [seg](const Ref& r) { return r.seg == seg; }),
               p.refs.end());
}

// Runs of segments on one line become their first segment, reaching to the
// run's farthest end.
void mergeCollinear(Analysis& an) {
  // Gaps between the pieces do not matter, so a line broken around the text becomes one again. On
  // y = 0 the spans 0-2, 3-5 and 4-9 become 0-9.
  Graph& g = an.g;
  size_t n = an.order.size();
  for (size_t r = 0; r < n;) {
    size_t e = r + 1;
    // Members are compared with the first of the run and not with their neighbour, so small
    // differences cannot add up along the run.
    const Seg& first = g.segs[an.order[r]];
    while (e < n && std::fabs(g.segs[an.order[e]].angle - first.angle) <= kAngleTol &&
           std::fabs(g.segs[an.order[e]].intercept - first.intercept) <= kTol)
      e++;
    if (e - r > 1) {
      int head = an.order[r];
      bool alongX = std::fabs(g.segs[head].angle) <= kAngleTol;
      int farthest = g.segs[head].b;
      for (size_t k = r + 1; k < e; k++) {
        // The sort has already put the lowest start first, so the head keeps its a and just the
        // upper end has to be searched for.
        int pb = g.segs[an.order[k]].b;
        Vector c = g.pts[pb].v, f = g.pts[farthest].v;
        if (alongX ? c.x > f.x : c.y > f.y) farthest = pb;
      }
      for (size_t k = r + 1; k < e; k++) {
        Seg& s = g.segs[an.order[k]];
        // Absorbed segments also leave the reference lists of their points. A point left without
        // references is what mergePoints marks as gone.
        s.gone = true;
        dropRef(g.pts[s.a], an.order[k]);
        dropRef(g.pts[s.b], an.order[k]);
      }
      // The old end must lose its reference before the head is re-pointed; otherwise that point
      // would still list a segment that no longer ends there.
      if (farthest != g.segs[head].b) {
        dropRef(g.pts[g.segs[head].b], head);
        g.segs[head].b = farthest;
        g.pts[farthest].refs.push_back({head, 1});
      }
    }
    r = e;
  }
  sortSegments(an);
}

std::vector<int> livePoints(const Graph& g) {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(g.pts.size()); i++)
    if (!g.pts[i].gone) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&g](int i, int j) {
    Vector p = g.pts[i].v, q = g.pts[j].v;
    if (std::fabs(p.x - q.x) > kTol) return p.x < q.x;
    return std::fabs(p.y - q.y) > kTol && p.y < q.y;
  });
  return order;
}

// Makes segments that touch share one point, which is what lets findCandidates see sides meeting
// at a tip. Runs after mergeCollinear, so that points of absorbed segments are out of the way.
bool mergePoints(Analysis& an, std::vector<int>* order) {
  Graph& g = an.g;
  for (Pt& p : g.pts)
    if (p.refs.empty()) p.gone = true;
  std::vector<int> o = livePoints(g);
  int keep = -1;
  for (int i : o) {
    // The sort puts coinciding points next to each other; they are measured against the point
    // kept, not against the previous one.
    if (keep >= 0 && std::fabs(g.pts[i].v.x - g.pts[keep].v.x) <= kTol &&
        std::fabs(g.pts[i].v.y - g.pts[keep].v.y) <= kTol) {
      // The references move to the kept point and the segments are re-pointed to it. A reference
      // whose segment does not end at this point means the graph is inconsistent, and the analysis
      // fails.
      for (const Ref& r : g.pts[i].refs) {
        Seg& s = g.segs[r.seg];
        if (s.a == i) s.a = keep;
        else if (s.b == i) s.b = keep;
        else return false;
        g.pts[keep].refs.push_back(r);
      }
      g.pts[i].refs.clear();
      g.pts[i].gone = true;
    } else {
      keep = i;
    }
  }
  *order = livePoints(g);
  return true;
}

// p must be one of the two ends; for another point the result is simply a.
int otherEnd(const Seg& s, int p) { return s.a == p ? s.b : s.a; }

// Looks at each point for pairs of equally long segments. Lengths 3, 3 and 10 give one candidate
// from the first two, while the 10, perhaps a dimension line ending at the tip, stays free.
bool findCandidates(Analysis& an, const std::vector<int>& points) {
  Graph& g = an.g;
  for (int p : points) {
    if (g.pts[p].refs.size() < 2) continue;
    struct Side {
      int seg;
      double length;
    };
    std::vector<Side> sides;
    for (const Ref& r : g.pts[p].refs) {
      const Seg& s = g.segs[r.seg];
      if (s.gone || s.a == s.b) continue;
      sides.push_back({r.seg, std::sqrt(len2(g.pts[s.a].v, g.pts[s.b].v))});
    }
    std::stable_sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.length < b.length; });
    for (size_t i = 0; i < sides.size();) {
      size_t e = i + 1;
      while (e < sides.size() && std::fabs(sides[e].length - sides[i].length) <= kTol) e++;
      // Three equally long sides at one point leave it open which two form the arrowhead, so the
      // analysis gives up.
      if (e - i >= 3) return false;
      if (e - i == 2) {
        Cand c{};
        c.tip = p;
        for (int k = 0; k < 2; k++) {
          c.side[k] = sides[i + k].seg;
          c.far[k] = otherEnd(g.segs[c.side[k]], p);
          // Takes the sides out of the search for the dimension and extension lines, which accept
          // state 0 alone.
          g.segs[c.side[k]].state = 1;
        }
        an.cands.push_back(c);
      }
      i = e;
    }
  }
  return true;
}

double opening(const Graph& g, const Cand& c) {
  Vector t = g.pts[c.tip].v;
  return dxfNormalizeDegrees(degreesOf(t, g.pts[c.far[1]].v) - degreesOf(t, g.pts[c.far[0]].v));
}

// The sides come in no fixed turning sense, so a 60 degree corner can also measure 300.
bool sixty(double a) { return std::fabs(a - 60) <= kAngleTol || (a > 90 && std::fabs(a - 300) <= kAngleTol); }

Vector centroid(const Graph& g, const Cand& c) {
  Vector a = g.pts[c.tip].v, b = g.pts[c.far[0]].v, d = g.pts[c.far[1]].v;
  return {(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3};
}

bool joins(const Seg& s, int p, int q) { return (s.a == p && s.b == q) || (s.a == q && s.b == p); }

// The arrowheads among the candidates, in candidate order.
std::vector<int> classifyArrowheads(Analysis& an) {
  // An equilateral triangle has equal sides at all three corners and so yields three candidates.
  // The first is kept and the others become duplicates, so that one triangle counts as one
  // terminal; placeTips may still pick one of them as the true tip.
  Graph& g = an.g;
  std::vector<int> heads;
  for (size_t i = 0; i < an.cands.size(); i++) {
    Cand& c = an.cands[i];
    if (c.state != 0) continue;
    heads.push_back(static_cast<int>(i));
    c.state = 1;
    if (!sixty(opening(g, c))) {
      // Here the tip is certain, and the edge closing the triangle is marked so that it is not
      // taken for an extension line.
      for (Seg& s : g.segs)
        if (!s.gone && joins(s, c.far[0], c.far[1])) s.state = 4;
      continue;
    }
    Vector tip = g.pts[c.tip].v, mid = centroid(g, c);
    for (size_t j = i + 1; j < an.cands.size(); j++) {
      Cand& d = an.cands[j];
      if (d.state != 0 || !sixty(opening(g, d))) continue;
      // A shared corner is not enough, since two arrowheads can meet at a point; the centroids
      // must coincide too before the candidate counts as the same triangle.
      bool corner = near(tip, g.pts[d.far[0]].v, kTol + 1e-12) || near(tip, g.pts[d.far[1]].v, kTol + 1e-12);
      if (!corner || !near(mid, centroid(g, d), kTol + 1e-12)) continue;
      d.state = 2;
      for (int k = 0; k < 2; k++) {
        Seg& s = g.segs[d.side[k]];
        // Of a duplicate's two sides, the one that does not touch the kept tip is the base of the
        // triangle.
        if (s.a != c.tip && s.b != c.tip) s.state = 4;
      }
    }
  }
  return heads;
}

// Inserts and circles take the terminal slots from 0 in block order; the arrowheads follow behind
// them. Runs before the graph is built, because an arc dimension needs its centre and radius for
// placing the tips.
bool otherTerminals(Analysis& an, int* terminals, int* arcs, int* arcCount) {
  DxfDimAnalysis* out = an.out;
  *terminals = 0;
  *arcCount = 0;
  *arcs = -1;
  for (int i = 0; i < an.count; i++) {
    const DxfDimPrimitive& p = an.prims[i];
    if (p.kind == kDxfPrimInsert || p.kind == kDxfPrimCircle) {
      if (*terminals >= 2) return false;
      int k = (*terminals)++;
      out->termPoint[k] = shifted(p.p[0], an.shift);
      if (!finite(out->termPoint[k])) return false;
      if (p.kind == kDxfPrimInsert) {
        out->termKind[k] = 2;
        copyCut(out->termBlock[k], sizeof out->termBlock[k], p.name);
      } else {
        out->termKind[k] = 3;
        out->termSize[k] = 2 * p.radius;
        if (!std::isfinite(out->termSize[k])) return false;
      }
    } else if (p.kind == kDxfPrimArc) {
      if (!finite(p.p[0]) || !std::isfinite(p.radius) || !std::isfinite(p.start) || !std::isfinite(p.end))
        return false;
      if (*arcs < 0) {
        *arcs = i;
        *arcCount = 1;
      } else {
        // Counts the arcs that differ in centre or radius from the first, plus one. A dimension
        // arc split in two around the text counts once; with a further arc of another radius the
        // count is 2.
        const DxfDimPrimitive& ref = an.prims[*arcs];
        if (!(std::fabs(p.p[0].x - ref.p[0].x) < kTol && std::fabs(p.p[0].y - ref.p[0].y) < kTol &&
              std::fabs(p.radius - ref.radius) < kTol))
          ++*arcCount;
      }
    }
  }
  return true;
}

// The true tip of each arrowhead: the corner nearest the dimension line.
bool placeTips(Analysis& an, const std::vector<int>& heads, int terminals, const Vector refs[2], Vector centre,
               double radius) {
  Graph& g = an.g;
  for (size_t h = 0; h < heads.size(); h++) {
    Cand& c = an.cands[heads[h]];
    int corners[3] = {c.tip, c.far[0], c.far[1]};
    int best = corners[0];
    double bestD = 0;
    for (int k = 0; k < 3; k++) {
      Vector v = g.pts[corners[k]].v;
      // One measure is a distance and the other a squared distance, which does no harm because
      // corners are compared within a single shape. On a tie the earlier corner wins, so the
      // present tip stays.
      double d = an.shape == kDxfShapeAngular ? std::fabs(std::sqrt(len2(v, centre)) - radius)
                                              : lineDist2(v, refs[0], refs[1]);
      if (k == 0 || d < bestD) best = corners[k], bestD = d;
    }
    // Another corner can be the tip just where the sides are equal there too, that is, where a
    // duplicate exists for it; without one the arrowhead does not fit the dimension line.
    if (best != c.tip) {
      Cand* dup = nullptr;
      for (Cand& d : an.cands)
        if (d.state == 2 && d.tip == best) {
          dup = &d;
          break;
        }
      if (!dup) return false;
      // The order matters because the two candidates share a side. With tip T and corners A and B,
      // moving to A first sets TA and TB to 4, then AT and AB to 1, which leaves TB as the base.
      for (int k = 0; k < 2; k++) g.segs[c.side[k]].state = 4;
      std::swap(c.tip, dup->tip);
      std::swap(c.far, dup->far);
      std::swap(c.side, dup->side);
      for (int k = 0; k < 2; k++) g.segs[c.side[k]].state = 1;
    }
    // Slots below terminals are already taken by inserts and circles.
    int place = terminals + static_cast<int>(h);
    Vector tip = g.pts[c.tip].v;
    an.out->termPoint[place] = tip;
    // The height of the triangle from its tip to the base, that is, the length of the arrowhead.
    an.out->termSize[place] = std::sqrt(lineDist2(tip, g.pts[c.far[0]].v, g.pts[c.far[1]].v));
  }
  return true;
}

bool markDimensionLine(Analysis& an, Vector r0, Vector r1) {
  // Two terminals in one place give no direction to search along.
  if (near(r0, r1, kTol)) return false;
  orderEnds(r0, r1);
  double angle = dxfNormalizeDegrees(degreesOf(r0, r1));
  if (angle >= 180) angle -= 180;
  double intercept;
  // Must follow the same convention as lineKey, as the value is compared with the intercepts
  // stored in the segments.
  if (std::fabs(angle - 90) <= kAngleTol) intercept = (r0.x * r1.y - r0.y * r1.x) / (r1.y - r0.y);
  else intercept = (r0.y * r1.x - r0.x * r1.y) / (r1.x - r0.x);
  // No match is accepted, since a dimension may lack the line; two matches are taken as doubt and
  // fail. Pieces of one line were normally merged before, so they count once.
  int marked = 0;
  for (Seg& s : an.g.segs) {
    if (s.gone || s.state != 0) continue;
    if (std::fabs(s.intercept - intercept) <= kTol && std::fabs(s.angle - angle) <= kAngleTol) {
      s.state = 2;
      if (++marked >= 2) return false;
    }
  }
  return true;
}

// seg is -1 where no line was found. tie is -1 unless both ends lie equally far from the dimension
// line, and then holds that distance. dir points from the terminal to the origin.
struct ExtLines {
  int seg[2] = {-1, -1};
  double tie[2] = {-1, -1};
  Vector dir[2] = {};
};

bool findExtensionLines(Analysis& an, ExtLines& x) {
  DxfDimAnalysis* out = an.out;
  for (int i = 0; i < 2; i++) {
    // Without an extension line the origin stays at the terminal itself.
    out->origin[i] = out->termPoint[i];
    out->extFound[i] = 0;
  }
  for (int i = 0; i < 2; i++) {
    int found = 0;
    for (int k = 0; k < static_cast<int>(an.g.segs.size()); k++) {
      Seg& s = an.g.segs[k];
      if (s.gone || s.state != 0) continue;
      Vector a = an.g.pts[s.a].v, b = an.g.pts[s.b].v;
      // A line through both terminals is the dimension line or lies on it, hence the second test.
      // The distance is to the unbounded line, so the segment itself need not reach the terminal.
      if (lineDist2(out->termPoint[i], a, b) <= kTol && !(lineDist2(out->termPoint[1 - i], a, b) <= kTol)) {
        s.state = 3;
        // A second line through the same terminal is tolerated and replaces the first; a third
        // ends the analysis.
        x.seg[i] = k;
        if (++found >= 3) return false;
      }
    }
  }
  return true;
}

// Decides which end of each extension line is at the measured object and which one merely runs
// past the dimension line.
bool extensionOrigins(Analysis& an, ExtLines& x) {
  DxfDimAnalysis* out = an.out;
  for (int i = 0; i < 2; i++) {
    if (x.seg[i] < 0) continue;
    const Seg& s = an.g.segs[x.seg[i]];
    Vector a = an.g.pts[s.a].v, b = an.g.pts[s.b].v, t = out->termPoint[i];
    double segLen = std::sqrt(len2(a, b));
    if (segLen < kTol) return false;
    Vector cross{};
    double unit;
    if (an.shape == kDxfShapeAngular) {
      // An arc has no straight dimension line to cross, so a line through the terminal at right
      // angles to the segment is used; the crossing is then the terminal's foot on the segment.
      Vector perp{t.x - (b.y - a.y), t.y + (b.x - a.x)};
      if (!crossing(a, b, t, perp, &cross)) return false;
      unit = segLen;
    } else {
      unit = std::sqrt(len2(out->termPoint[0], out->termPoint[1]));
      if (unit < kTol || !crossing(a, b, out->termPoint[0], out->termPoint[1], &cross)) return false;
    }
    double tA = std::sqrt(len2(a, cross)) / unit, tB = std::sqrt(len2(b, cross)) / unit;
    bool sameSide = (a.x - cross.x) * (b.x - cross.x) + (a.y - cross.y) * (b.y - cross.y) > 0;
    // Finds an end further from the crossing than one unit. With both ends on one side, unit 10
    // and distances 2 and 15, h is 1 - 1.5 = -0.5 and b is the origin; with distances 15 and 2, h
    // is 1.5 and a is.
    double h = sameSide && tA <= tB ? 1 - tB : tA;
    if (h > 1) out->origin[i] = a;
    else if (h < 0) out->origin[i] = b;
    else {
      // The end whose distance is closer to the overshoot is the one running past the line, so the
      // other is the origin. With an overshoot of 1.25 and distances of 1.25 and 20, the
      // differences are 0 and 18.75, giving b. If these are equal the longer side wins, and if
      // that is equal too the tie is left to finishExtensionLines.
      double dA = std::sqrt(len2(cross, a)), dB = std::sqrt(len2(b, cross)), e = an.overshoot;
      double fa = std::fabs(dA - e), fb = std::fabs(dB - e);
      if (fa > fb) out->origin[i] = a;
      else if (fa < fb) out->origin[i] = b;
      else if (dB < dA) out->origin[i] = a;
      else if (dB > dA) out->origin[i] = b;
      else x.tie[i] = dA;
    }
    out->extFound[i] = 1;
  }
  return true;
}

// A zero vector means there is no direction; finishExtensionLines tests for it.
Vector unitOr0(Vector v, double minLength) {
  double l = std::hypot(v.x, v.y);
  return l < minLength ? Vector{0, 0} : Vector{v.x / l, v.y / l};
}

// Fills in what extensionOrigins left open, borrowing from the other side, and then applies the
// offset.
void finishExtensionLines(Analysis& an, ExtLines& x) {
  DxfDimAnalysis* out = an.out;
  for (int i = 0; i < 2; i++) {
    if (!out->extFound[i] || x.tie[i] >= 0) continue;
    Vector d{out->origin[i].x - out->termPoint[i].x, out->origin[i].y - out->termPoint[i].y};
    x.dir[i] = unitOr0(d, kTol);
    // An origin on top of its terminal gives no direction, so that extension line counts as not
    // found.
    if (x.dir[i].x == 0 && x.dir[i].y == 0) out->extFound[i] = 0;
  }
  bool tie0 = x.tie[0] >= 0, tie1 = x.tie[1] >= 0;
  // k is the side to be completed from the other, 1 - k; it has a meaning just when oneSided
  // holds.
  int k = out->extFound[0] && !tie0 ? 1 : 0;
  bool oneSided = (out->extFound[0] + out->extFound[1] == 1) || (tie0 != tie1);
  auto along = [](Vector p, Vector d, double l) { return Vector{p.x + d.x * l, p.y + d.y * l}; };
  if (an.shape != kDxfShapeAngular) {
    if (oneSided) {
      // In a straight dimension both extension lines are parallel, so the missing or tied side
      // takes the direction of the other. Clearing extFound also keeps the offset off it below.
      x.dir[k] = x.dir[1 - k];
      out->origin[k] = along(out->termPoint[k], x.dir[k], x.tie[k] >= 0 ? x.tie[k] : 0);
      out->extFound[k] = 0;
    } else if (tie0 && tie1) {
      // Neither side tells the direction, so that of the first line's lower end serves for both,
      // which keeps the two parallel.
      Vector first = an.g.pts[an.g.segs[x.seg[0]].a].v;
      Vector d{first.x - out->termPoint[0].x, first.y - out->termPoint[0].y};
      if (std::hypot(d.x, d.y) > 0.01) d = unitOr0(d, 0);
      for (int i = 0; i < 2; i++) {
        x.dir[i] = d;
        out->origin[i] = along(out->termPoint[i], d, x.tie[i]);
      }
    }
    // An extension line starts a gap away from the object, so the origin lies further out by that
    // offset: a line starting 20 from the dimension line with an offset of 0.625 gives 20.625.
    for (int i = 0; i < 2; i++)
      if (out->extFound[i]) out->origin[i] = along(out->origin[i], x.dir[i], an.offset);
    return;
  }
  if (oneSided) {
    out->extFound[k] = 1;
    out->origin[k] = out->termPoint[k];
    x.dir[k] = {0, 0};
    out->origin[1 - k] = along(out->origin[1 - k], x.dir[1 - k], an.offset);
  } else if (tie0 && tie1) {
    for (int i = 0; i < 2; i++) {
      Vector p = out->termPoint[i];
      // Towards the centre of the arc. Dividing by the radius gives a unit vector as the terminal
      // lies on the arc; analyse has made sure that the radius is above zero.
      Vector d{(out->vertex.x - p.x) / out->radius, (out->vertex.y - p.y) / out->radius};
      out->origin[i] = along(p, d, x.tie[i]);
    }
  }
}

// What belongs to a terminal has to move as one; a new field kept per terminal must be added here.
void swapTerminals(DxfDimAnalysis* out) {
  std::swap(out->termPoint[0], out->termPoint[1]);
  dxfSwapReal(&out->termSize[0], &out->termSize[1]);
  dxfSwapByte(&out->termKind[0], &out->termKind[1]);
  dxfSwapByte(&out->extFound[0], &out->extFound[1]);
  std::swap(out->origin[0], out->origin[1]);
  char name[sizeof out->termBlock[0]];
  std::memcpy(name, out->termBlock[0], sizeof name);
  std::memcpy(out->termBlock[0], out->termBlock[1], sizeof name);
  std::memcpy(out->termBlock[1], name, sizeof name);
}

// The terminals in counter-clockwise order along the dimension arc.
bool orderAlongArc(Analysis& an) {
  // Arcs and terminals are sorted round the centre, and the widest empty stretch shows where the
  // dimension arc is not. The first terminal after it is the start. With an arc from 10 to 80 and
  // terminals at both ends, the gap from 80 round to 10 is 290, so the one at 10 comes first.
  struct ArcRec {
    double start, end;
    int terminal;  // -1 for an arc
  };
  std::vector<ArcRec> recs;
  for (int i = 0; i < an.count; i++) {
    const DxfDimPrimitive& p = an.prims[i];
    if (p.kind != kDxfPrimArc) continue;
    double s = dxfNormalizeDegrees(p.start), e = dxfNormalizeDegrees(p.end);
    // Keeps the end above the start for an arc across zero: 350 to 20 becomes 350 to 380, whose
    // middle, 365, is sorted as 5.
    if (e < s) e += 360;
    recs.push_back({s, e, -1});
  }
  for (int t = 0; t < 2; t++) {
    double a = dxfNormalizeDegrees(degreesOf(an.out->vertex, an.out->termPoint[t]));
    recs.push_back({a, a, t});
  }
  std::stable_sort(recs.begin(), recs.end(), [](const ArcRec& a, const ArcRec& b) {
    double ma = dxfNormalizeDegrees((a.start + a.end) / 2), mb = dxfNormalizeDegrees((b.start + b.end) / 2);
    return std::fabs(ma - mb) > kAngleTol && ma < mb;
  });
  size_t n = recs.size();
  int best = -1;
  double bestGap = 0;
  for (size_t i = 0; i < n; i++) {
    const ArcRec& prev = recs[(i + n - 1) % n];
    double gap = dxfNormalizeDegrees(recs[i].start - prev.end);
    // Ends that meet can come out as almost a whole turn through rounding, and would then win as
    // the widest gap.
    if (std::fabs(gap) <= kAngleTol || std::fabs(gap - 360) <= kAngleTol || std::fabs(gap + 360) <= kAngleTol) gap = 0;
    if (gap > bestGap) bestGap = gap, best = static_cast<int>(i);
  }
  // With no gap at all, as when the arcs close the circle, there is no start to choose.
  if (best < 0) return false;
  int first = -1, seen = 0;
  for (size_t k = 0; k < n; k++) {
    const ArcRec& r = recs[(best + k) % n];
    if (r.terminal < 0) continue;
    if (seen++ == 0) first = r.terminal;
  }
  if (seen != 2) return false;
  if (first == 1) swapTerminals(an.out);
  return true;
}

bool angularType(const DxfDimension* dim) {
  // Bit 32 is masked out first: 34 becomes 2 and 162 becomes 130. Without a dimension the type is
  // 0, which is not angular.
  int t = dim ? dim->type & ~32 : 0;
  return t == 2 || t == 5 || t == 130 || t == 133;
}

// The steps build on each other: terminals and arc, segments, merged lines, shared points,
// candidates, arrowheads, tips, dimension line, extension lines. The segment states set by one
// step keep the later ones from taking the same segment twice.
bool analyse(Analysis& an) {
  DxfDimAnalysis* out = an.out;
  for (int k = 0; k < 2; k++) {
    out->termKind[k] = 3;
    out->termBlock[k][0] = 0;
    out->extFound[k] = 0;
  }
  int terminals = 0, arcs = -1, arcCount = 0;
  if (!otherTerminals(an, &terminals, &arcs, &arcCount)) return false;
  if (an.shape == kDxfShapeAngular) {
    if (arcCount < 1 || arcCount > 2) return false;
    const DxfDimPrimitive& arc = an.prims[arcs];
    out->vertex = shifted(arc.p[0], an.shift);
    out->radius = arc.radius;
    if (!(out->radius > 0)) return false;
  } else if (arcCount > 0) {
    return false;
  }
  if (!buildSegments(an)) return false;
  sortSegments(an);
  if (!angularType(an.dim)) mergeCollinear(an);
  std::vector<int> points;
  if (!mergePoints(an, &points)) return false;
  if (!findCandidates(an, points)) return false;
  std::vector<int> heads = classifyArrowheads(an);
  // Inserts, circles and arrowheads together must make exactly two, since the result has two
  // slots.
  if (terminals + heads.size() != 2) return false;
  for (size_t h = 0; h < heads.size(); h++) out->termKind[terminals + h] = 1;
  if (!heads.empty()) {
    Vector refs[2];
    // The true tips are not known yet, so the middle of an arrowhead stands in for it when the
    // line through both terminals is laid.
    for (int k = 0; k < 2; k++)
      refs[k] = k < terminals ? out->termPoint[k] : centroid(an.g, an.cands[heads[k - terminals]]);
    if (!placeTips(an, heads, terminals, refs, out->vertex, out->radius)) return false;
    if (an.shape != kDxfShapeAngular && !markDimensionLine(an, refs[0], refs[1])) return false;
  }
  // A diameter has no extension lines, but what it found must be as sound as
  // any other shape's answer.
  if (an.shape == kDxfShapeDiameter) return resultFinite(out);
  ExtLines x;
  if (!findExtensionLines(an, x) || !extensionOrigins(an, x)) return false;
  finishExtensionLines(an, x);
  if (an.shape == kDxfShapeAngular && !orderAlongArc(an)) return false;
  return resultFinite(out);
}

// ---------------------------------------------------------------- collecting the block
struct Collected {
  // Polylines refer to their vertices by index and count, not by pointer, because the vector moves
  // its contents as it grows.
  std::vector<DxfDimPrimitive> prims;
  std::vector<Vector> vertices;
};

// On entry current is the group naming the entity, on success the one naming the next. The type
// must be settled before reading on, as name points into current.
bool readPrimitive(int32_t file, DxfGroup* current, Collected& c) {
  DxfDimPrimitive p{};
  const char* name = current->value;
  if (!std::strcmp(name, "LINE") || !std::strcmp(name, "3DLINE")) p.kind = kDxfPrimLine;
  else if (!std::strcmp(name, "POLYLINE")) p.kind = kDxfPrimPolyline;
  else if (!std::strcmp(name, "POINT")) p.kind = kDxfPrimPoint;
  else if (!std::strcmp(name, "SOLID")) p.kind = kDxfPrimSolid;
  else if (!std::strcmp(name, "3DFACE")) p.kind = kDxfPrimFace;
  else if (!std::strcmp(name, "INSERT")) p.kind = kDxfPrimInsert;
  else if (!std::strcmp(name, "CIRCLE")) p.kind = kDxfPrimCircle;
  else if (!std::strcmp(name, "ARC")) p.kind = kDxfPrimArc;
  else return dxfSkipUntil(file, 0, "", current) == 1;
  bool attribs = false;
  p.xScale = 1;
  // The last digit of the code picks the point and the tens pick the axis: 21 sets the y of p[1].
  auto coordinate = [&p](const DxfGroup* g) {
    int k = g->code % 10;
    if (k > 3) return;
    (g->code >= 20 ? p.p[k].y : p.p[k].x) = valueReal(g);
  };
  if (!readEntityGroups(file, current, [&](const DxfGroup* g) {
        if ((g->code >= 10 && g->code <= 13) || (g->code >= 20 && g->code <= 23)) coordinate(g);
        else if (g->code == 70) p.flags = static_cast<uint8_t>(valueInt(g));
        else if (g->code == 2 && p.kind == kDxfPrimInsert) copyCut(p.name, sizeof p.name, g->value);
        else if (g->code == 41) p.xScale = valueReal(g);
        else if (g->code == 40) p.radius = valueReal(g);
        else if (g->code == 50) p.start = valueReal(g);
        else if (g->code == 51) p.end = valueReal(g);
        else if (g->code == 66) attribs = valueInt(g) != 0;
      }))
    return false;
  if (p.kind == kDxfPrimPolyline) {
    p.firstVertex = static_cast<uint32_t>(c.vertices.size());
    while (dxfGroupIs(current, 0, "VERTEX")) {
      Vector v{};
      if (!readEntityGroups(file, current, [&v](const DxfGroup* g) {
            if (g->code == 10) v.x = valueReal(g);
            else if (g->code == 20) v.y = valueReal(g);
          }))
        return false;
      if (c.vertices.size() >= kMaxVertices) return false;
      c.vertices.push_back(v);
    }
    p.vertexCount = static_cast<uint32_t>(c.vertices.size()) - p.firstVertex;
  }
  // The attributes of an INSERT, or what is left of a polyline, are passed over up to SEQEND and
  // then SEQEND itself. Meeting the end of the block or section first is a failure, so reading
  // does not run into the next block.
  if (p.kind == kDxfPrimPolyline || (p.kind == kDxfPrimInsert && attribs)) {
    while (current->code == 0 && !dxfGroupIs(current, 0, "SEQEND")) {
      if (dxfGroupIs(current, 0, "ENDBLK") || dxfGroupIs(current, 0, "ENDSEC") || dxfGroupIs(current, 0, "EOF"))
        return false;
      if (dxfSkipUntil(file, 0, "", current) != 1) return false;
    }
    if (dxfSkipUntil(file, 0, "", current) != 1) return false;
  }
  if (c.prims.size() >= kMaxPrimitives) return false;
  c.prims.push_back(p);
  return true;
}

bool collect(int32_t file, const DxfBlockEntry* entry, Collected& c) {
  if (!dxfSeekTo(file, entry->position)) return false;
  DxfGroup current{};
  if (dxfReadGroup(file, &current) != 1) return false;
  while (!dxfGroupIs(&current, 0, "ENDBLK")) {
    if (current.code != 0 || dxfGroupIs(&current, 0, "ENDSEC") || dxfGroupIs(&current, 0, "EOF")) return false;
    if (!readPrimitive(file, &current, c)) return false;
  }
  // A block that yields no primitives has nothing to analyse.
  return !c.prims.empty();
}

}  // namespace

// Returns 1 on success and 0 otherwise. result is filled as the analysis goes along, so after a 0
// it may be half written and must not be used.
RK_API int dxfAnalyseDimPrimitives(const DxfDimPrimitive* prims, int count, const Vector* vertices,
                                   uint32_t vertexCount, const DxfDimension* dim, uint8_t shape, double overshoot,
                                   double offset, DxfDimAnalysis* result) {
  if (!prims || count <= 0 || !result || shape > kDxfShapeDiameter || static_cast<size_t>(count) > kMaxPrimitives)
    return 0;
  if (vertexCount > 0 && !vertices) return 0;
  return unlessOutOfMemory([&] {
    Analysis an{prims, count, vertices, vertexCount, dim, shape, overshoot, offset, result, {}, {}, {}, {}};
    // One of the two coordinate bits is enough for the point to count as given.
    if (dim && (dim->present2 & (kDxfDim12 | kDxfDim22))) an.shift = dim->points[2];
    if (!finite(an.shift)) return 0;
    return analyse(an) ? 1 : 0;
  });
}

RK_API int dxfAnalyseDimBlock(int32_t file, const DxfBlockEntry* entry, uint32_t returnPosition,
                              const DxfDimension* dim, uint8_t shape, double overshoot, double offset,
                              DxfDimAnalysis* result) {
  if (!entry || !result) return 0;
  int ok = unlessOutOfMemory([&] {
    Collected c;
    if (!collect(file, entry, c)) return 0;
    return dxfAnalyseDimPrimitives(c.prims.data(), static_cast<int>(c.prims.size()), c.vertices.data(),
                                   static_cast<uint32_t>(c.vertices.size()), dim, shape, overshoot, offset, result);
  });
  // The read position is restored after a failed analysis too, because the caller goes on reading
  // from there; if that fails, a good result is reported as a failure.
  if (!dxfSeekTo(file, returnPosition)) ok = 0;
  return ok;
}
