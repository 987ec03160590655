// Dividing a figure: in two at a point (a closed figure into two halves
// from the point and the point opposite), or into pieces where another
// figure crosses it. At most four crossings are used, so at most five
// pieces are written; a closed figure is always cut at least twice, and no
// piece runs between two equal points.
#include <cmath>

#include "RkEnti32/cross.h"
#include "RkEnti32/edits.h"
#include "figure/join_ops.h"

namespace rkgeo {

namespace {

constexpr int kMaxCrossings = 4;

// ---------------------------------------------------------------- pieces
FigRec linePiece(const Vector& a, const Vector& b) {
  FigRec f{};
  f.kind = kEntLine;
  f.line = {a, b};
  return f;
}

// A piece of a curve: the closed figure's arc of direction 1, or the arc's
// own kind keeping its radius, angle and direction; the range counter-clockwise.
FigRec curvePiece(const FigRec& fig, const Vector& from, const Vector& to) {
  FigRec f{};
  switch (fig.kind) {
    case kEntCirc:
      f.kind = kEntArc;
      f.arc = {fig.circ.centre, from, to, fig.circ.radius, 1};
      return f;
    case kEntOval:
      f.kind = kEntEarc;
      f.earc = {fig.oval.centre, from, to, fig.oval.longRadius, fig.oval.shortRadius, fig.oval.axisAngle, 1};
      return f;
    default:
      f = fig;
      setCcwRange(&f, from, to);
      return f;
  }
}

Vector centreOf(const FigRec& f) {
  switch (f.kind) {
    case kEntCirc: return f.circ.centre;
    case kEntArc: return f.arc.centre;
    case kEntOval: return f.oval.centre;
    default: return f.earc.centre;
  }
}

// The counter-clockwise range of an arc or elliptic arc.
void rangeOf(const FigRec& f, Vector* s, Vector* e) {
  if (f.kind == kEntArc)
    ccwEnds(f.arc, s, e);
  else
    ccwEnds(f.earc, s, e);
}

// Writes pieces from[i] -> to[i], skipping those between equal points and
// never more than the caller's room.
class Pieces {
 public:
  Pieces(uint16_t* count, FigRec* out) : count_(count), out_(out) { *count_ = 0; }
  void add(const FigRec& fig, const Vector& a, const Vector& b) {
    if (sysVclcCheckEquPnt(&a, &b) || *count_ >= kRkDivFigMaxPieces) return;
    out_[(*count_)++] = fig.kind == kEntLine ? linePiece(a, b) : curvePiece(fig, a, b);
  }

 private:
  uint16_t* count_;
  FigRec* out_;
};

// Sorts the points by their keys, smallest first (a point moves ahead only
// when its key is strictly smaller).
template <class Key>
void sortBy(Vector* pts, int n, Key key) {
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (key(pts[j]) < key(pts[i])) tvsVclcSwapVec(&pts[i], &pts[j]);
    }
  }
}

double sweepFrom(const Vector& centre, const Vector& s, const Vector& p) {
  double a = tvsVclcAngle3P(&centre, &s, &p);
  return a == kRkTwoPi ? 0.0 : a;
}

void piecesOf(const FigRec& fig, Vector* pts, int n, Pieces& out) {
  switch (fig.kind) {
    case kEntLine: {
      const LineParam& l = fig.line;
      sortBy(pts, n, [&](const Vector& p) { return dist(l.start, p); });
      out.add(fig, l.start, pts[0]);
      for (int i = 0; i + 1 < n; ++i) out.add(fig, pts[i], pts[i + 1]);
      out.add(fig, pts[n - 1], l.end);
      return;
    }
    case kEntCirc:
    case kEntOval: {
      Vector c = centreOf(fig);
      sortBy(pts, n, [&](const Vector& p) { return tvsVclcAngle2P(&c, &p); });
      for (int i = 0; i < n; ++i) out.add(fig, pts[i], pts[(i + 1) % n]);
      return;
    }
    default: {
      Vector c = centreOf(fig), s, e;
      rangeOf(fig, &s, &e);
      sortBy(pts, n, [&](const Vector& p) { return sweepFrom(c, s, p); });
      out.add(fig, s, pts[0]);
      for (int i = 0; i + 1 < n; ++i) out.add(fig, pts[i], pts[i + 1]);
      out.add(fig, pts[n - 1], e);
      return;
    }
  }
}

// ---------------------------------------------------------------- crossings of a closed figure
double lineParameter(const LineParam& l, const Vector& p) {
  Vector d = sub(l.end, l.start);
  double dd = dot(d, d);
  return dd < kRkZeroTol ? 0.0 : dot(sub(p, l.start), d) / dd;
}

// The cutter line's crossings with the whole curve, used when one lies on
// the segment.
int lineCutsClosed(const FigRec& fig, const LineParam& cutter, Vector* pts) {
  int n = fig.kind == kEntCirc
              ? sysVclcCrossLnCr(&fig.circ.centre, fig.circ.radius, &cutter, pts)
              : sysVclcCrossLnOv(&cutter, &fig.oval.centre, fig.oval.longRadius, fig.oval.shortRadius,
                                 fig.oval.axisAngle, pts);
  for (int i = 0; i < n; ++i) {
    double t = lineParameter(cutter, pts[i]);
    if (t >= 0 && t <= 1) return n;
  }
  return 0;
}

// Keeps the crossings on the cutter's range; with exactly one kept, the
// crossing off the range nearest one of the cutter's ends is added.
int onCutterRange(const FigRec& cutter, Vector* pts, int n) {
  Vector c = centreOf(cutter), s, e;
  rangeOf(cutter, &s, &e);
  Vector kept[kMaxCrossings], off[kMaxCrossings];
  int nk = 0, no = 0;
  for (int i = 0; i < n && i < kMaxCrossings; ++i) {
    if (sysVclcCheckArcRad(&pts[i], &c, &s, &e))
      kept[nk++] = pts[i];
    else
      off[no++] = pts[i];
  }
  if (nk == 1 && no > 0) {
    double best = kRkTwoPi;
    int chosen = -1;
    for (int i = 0; i < no; ++i) {
      double d1 = tvsVclcAngle3P(&c, &e, &off[i]), d2 = tvsVclcAngle3P(&c, &off[i], &s);
      if (d1 == kRkTwoPi) d1 = 0;
      if (d2 == kRkTwoPi) d2 = 0;
      double gap = std::fmin(d1, d2);
      if (gap < best) best = gap, chosen = i;
    }
    if (chosen >= 0) kept[nk++] = off[chosen];
  }
  for (int i = 0; i < nk; ++i) pts[i] = kept[i];
  return nk;
}

// The whole cutter curve of an elliptic arc.
EarcParam wholeEllipseOf(const EarcParam& e) {
  return EllipseAsEarc({e.centre, e.longRadius, e.shortRadius, e.axisAngle});
}

// The crossings with the cutter's whole curve, of the cutter arc's range.
int curveCutsClosed(const FigRec& fig, const FigRec& cutter, Vector* pts) {
  uint16_t n = 0;
  ArcParam figArc{}, cutArc{};
  EarcParam figEarc{}, cutEarc{};
  int found = 0;
  if (fig.kind == kEntCirc && cutter.kind == kEntEarc) {
    figArc = CircleAsArc(fig.circ.centre, fig.circ.radius);
    cutEarc = wholeEllipseOf(cutter.earc);
    found = tvsVclcCrossAE(&figArc, &cutEarc, &n, pts);
  } else if (fig.kind == kEntOval && cutter.kind == kEntArc) {
    cutArc = CircleAsArc(cutter.arc.centre, cutter.arc.radius);
    figEarc = EllipseAsEarc(fig.oval);
    found = tvsVclcCrossAE(&cutArc, &figEarc, &n, pts);
  } else if (fig.kind == kEntOval && cutter.kind == kEntEarc) {
    figEarc = EllipseAsEarc(fig.oval);
    cutEarc = wholeEllipseOf(cutter.earc);
    found = tvsVclcCross2E(&figEarc, &cutEarc, &n, pts);
  } else {
    return 0;
  }
  if (!found) return 0;
  return onCutterRange(cutter, pts, n < kMaxCrossings ? n : kMaxCrossings);
}

int closedCrossings(const FigRec& fig, const FigRec& cutter, Vector* pts) {
  uint16_t n = 0;
  switch (cutter.kind) {
    case kEntLine: return lineCutsClosed(fig, cutter.line, pts);
    case kEntCirc:
    case kEntOval: return tvsVclcCrossEnt(&fig, &cutter, &n, pts) ? n : 0;
    case kEntArc:
      if (fig.kind == kEntCirc)
        return sysVclcCross2Cir(&fig.circ.centre, fig.circ.radius, &cutter.arc.centre, cutter.arc.radius, pts);
      return curveCutsClosed(fig, cutter, pts);
    case kEntEarc: return curveCutsClosed(fig, cutter, pts);
    default: return 0;
  }
}

int crossingsOf(const FigRec& fig, const FigRec& cutter, Vector* pts) {
  uint16_t n = 0;
  switch (fig.kind) {
    case kEntLine:
    case kEntArc:
    case kEntEarc: return tvsVclcCrossEnt(&fig, &cutter, &n, pts) ? n : 0;
    case kEntCirc:
    case kEntOval: {
      int k = closedCrossings(fig, cutter, pts);
      if (k > kMaxCrossings) k = kMaxCrossings;
      if (k == 1 || (k == 2 && sysVclcCheckEquPnt(&pts[0], &pts[1]))) {
        pts[1] = sub(mul(2, centreOf(fig)), pts[0]);  // a closed figure is cut twice
        k = 2;
      }
      return k;
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------- at a point
bool onRange(const FigRec& f, const Vector& p) {
  Vector s, e, c = centreOf(f);
  rangeOf(f, &s, &e);
  return sysVclcCheckArcRad(&p, &c, &s, &e) != 0;
}

bool moveOnto(const FigRec& f, Vector* q) {
  switch (f.kind) {
    case kEntCirc: return sysVclcMoveCarcPnt(q, &f.circ.centre, f.circ.radius) != 0;
    case kEntArc: return sysVclcMoveCarcPnt(q, &f.arc.centre, f.arc.radius) != 0;
    case kEntOval:
      return sysVclcMoveElpsPnt(q, &f.oval.centre, f.oval.longRadius, f.oval.shortRadius, f.oval.axisAngle) != 0;
    case kEntEarc:
      return sysVclcMoveElpsPnt(q, &f.earc.centre, f.earc.longRadius, f.earc.shortRadius, f.earc.axisAngle) != 0;
    default: return false;
  }
}

bool divideAt(const FigRec& fig, const Vector& point, FigRec* first, FigRec* second) {
  if (fig.kind == kEntLine) {
    const LineParam& l = fig.line;
    if (sysVclcCheckEquPnt(&point, &l.start) || sysVclcCheckEquPnt(&point, &l.end)) return false;
    Vector f;
    tvsVclcPerLin(&l.start, &l.end, &point, &f);
    double t = lineParameter(l, f);
    if (t <= 0 || t >= 1) return false;
    *first = linePiece(l.start, f);
    *second = linePiece(f, l.end);
    return true;
  }
  if (fig.kind < kEntCirc || fig.kind > kEntEarc) return false;
  Vector c = centreOf(fig), q = point;
  if (sysVclcCheckEquPnt(&point, &c)) return false;
  if (fig.kind == kEntCirc || fig.kind == kEntOval) {
    if (!moveOnto(fig, &q)) return false;
    Vector opposite = sub(mul(2, c), q);
    *first = curvePiece(fig, q, opposite);
    *second = curvePiece(fig, opposite, q);
    return true;
  }
  Vector s, e;
  rangeOf(fig, &s, &e);
  const Vector& stored1 = fig.kind == kEntArc ? fig.arc.start : fig.earc.start;
  const Vector& stored2 = fig.kind == kEntArc ? fig.arc.end : fig.earc.end;
  if (sysVclcCheckEquPnt(&point, &stored1) || sysVclcCheckEquPnt(&point, &stored2)) return false;
  if (!onRange(fig, q)) {
    q = sub(mul(2, c), point);  // the point behind the centre
    if (!onRange(fig, q)) return false;
  }
  if (!moveOnto(fig, &q) || sysVclcCheckEquPnt(&q, &s) || sysVclcCheckEquPnt(&q, &e)) return false;
  *first = curvePiece(fig, s, q);
  *second = curvePiece(fig, q, e);
  return true;
}

}  // namespace

}  // namespace rkgeo

RK_API int tvsFgclcDivPnt(const FigRec* fig, const Vector* point, FigRec* first, FigRec* second) {
  using namespace rkgeo;
  if (!fig || !point || !first || !second || !finiteFigure(*fig) || !usableFigure(*fig) || !finitePoint(*point))
    return 0;
  FigRec a, b;
  if (!divideAt(*fig, *point, &a, &b)) return 0;
  *first = a;
  *second = b;
  return 1;
}

RK_API int tvsFgclcDivFig(const FigRec* fig, const FigRec* cutter, uint16_t* count, FigRec* pieces) {
  using namespace rkgeo;
  if (!fig || !cutter || !count || !pieces) return 0;
  if (!finiteFigure(*fig) || !finiteFigure(*cutter) || !usableFigure(*fig) || !usableFigure(*cutter)) return 0;
  Vector pts[kMaxCrossings] = {};
  int n = crossingsOf(*fig, *cutter, pts);
  if (n <= 0) return 0;
  if (n > kMaxCrossings) n = kMaxCrossings;
  Pieces out(count, pieces);
  piecesOf(*fig, pts, n, out);
  return *count >= 2 ? 1 : 0;
}
