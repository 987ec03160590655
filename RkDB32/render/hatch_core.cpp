// The hatch engine's core: per line family the edge table of the boundary
// in the family's turned frame, scan lines from the top through it, and the
// three painters (solid, dashed, randomised) that cut each inside span into
// the strokes handed to the caller's painter. The random sequence is reseeded
// for every fill, so a pattern is the same at every redraw and export. Scan
// lines and dashes are bounded: a family or a span that would need more is
// skipped with one warning per fill.
#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <new>
#include <vector>

#include "RkDB32/te_table.h"
#include "RkDB32/extbox.h"
#include "RkEnti32/construct.h"
#include "RkEnti32/cross.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "render/entity_draw.h"
#include "render/hatch_core.h"
#include "render/vgdi_context.h"

namespace rkhatch {

namespace {

// Settings and spans shorter than this count as nothing, which is how the code below tells dots
// from dashes and an absent jitter or wave from a real one.
constexpr double kZero = 1e-6;
constexpr double kNear = 1e-5;
// Turns a draw of 0 to 32767 into a share from 0 to 1, so a jitter setting is the most that can be
// added to its length.
constexpr double kUnit = 1.0 / 32767.0;
constexpr double kDeg45 = 0.785398163397448279;
constexpr uint32_t kSeed = 32767;

// The run-time library's generator, reseeded for every fill.
class Random {
 public:
  // The state wraps at 32 bits by unsigned arithmetic. Each call moves the sequence on, so adding,
  // dropping or reordering a call shifts every random stroke that follows in the same fill.
  double next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<double>((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_ = kSeed;
};

double snap(double v) { return std::fabs(v) < kZero ? 0.0 : v; }

// Scales the lengths in place. Angle, growth, direction and mark mode are no lengths and stay as
// they are; the dot length has a factor of its own. Results under kZero become exactly 0.
void scale(HatchLine& h, double lengths, double dot) {
  for (double* v : {&h.phase, &h.lineOffset, &h.dash, &h.dashJitter, &h.gap, &h.gapJitter, &h.markSize, &h.wave,
                    &h.spacing, &h.spacingJitter}) {
    *v = snap(*v * lengths);
  }
  h.dotLength = snap(h.dotLength * dot);
}

enum class Painter { kSolid, kDash, kRandom };

// With dash, gap, wave and marks all absent the line is solid. A gap without a dash, as in the dot
// patterns, is not solid: its dashes have no length and come out as dots. The sign of the mark
// mode does not matter here, so the flip after each scan line never changes the painter.
Painter choose(const HatchLine& h) {
  if (h.dash + h.gap < kZero && h.gap < kZero && h.wave < kZero && h.markMode == 0) return Painter::kSolid;
  if (h.dashJitter >= kZero || h.gapJitter >= kZero || h.wave >= kZero) return Painter::kRandom;
  return Painter::kDash;
}

// The figure of an edge record in the turned frame, for the wave cut.
FigRec edgeFigure(const SubYdat& r, double familyAngle) {
  FigRec f{};
  f.kind = r.kind;
  switch (r.kind) {
    case kEntLine: f.line = {r.p1, r.p2}; break;
    case kEntCirc: f.circ = {r.centre, r.r1}; break;
    case kEntArc: f.arc = {r.centre, r.p1, r.p2, r.r1, 1}; break;
    // The points of a record are already in the turned frame but its axis angle is not, so the
    // family's angle is taken off.
    case kEntOval: f.oval = {r.centre, r.r1, r.r2, r.angle - familyAngle}; break;
    case kEntEarc: f.earc = {r.centre, r.p1, r.p2, r.r1, r.r2, r.angle - familyAngle, 1}; break;
    default: break;
  }
  return f;
}

void boxOf(const SubYdat& r, double familyAngle, ExtBox* b) {
  switch (r.kind) {
    case kEntCirc: sysDbGetCircExtBox(b, &r.centre, r.r1); break;
    case kEntArc: sysDbGetArcExtBox(b, &r.centre, &r.p1, &r.p2, r.r1, 1); break;
    case kEntOval: sysDbGetOvalExtBox(b, &r.centre, r.r1, r.r2, r.angle - familyAngle); break;
    case kEntEarc: sysDbGetEarcExtBox(b, &r.centre, &r.p1, &r.p2, r.r1, r.r2, r.angle - familyAngle, 1); break;
    default: sysDbGetLineExtBox(b, &r.p1, &r.p2); break;
  }
}

// One fill: the table and the settings of the family being scanned.
class Run {
 public:
  Run(const HatchJob& job, const HatchPainter& painter) : job_(job), painter_(painter) {}

  // Runs families 0, 1, 2 and so on until family() returns 0. Returns 0 when the edge table cannot
  // be built or a painter call fails; a fill cut short by a cancel or by the piece bound still
  // returns 1.
  int all() {
    if (job_.count == 0) return 1;
    table_.resize(job_.count);
    // Room for two crossings of a scan line with each edge, as a circle or oval can give.
    xs_.resize(2u * job_.count + 2);
    edges_.resize(2u * job_.count + 2);
    for (int number = 0; !stopped_; ++number) {
      if (cancelled()) break;
      if (!family(job_.kind, job_.base, job_.reals, number, job_.fixedTurn, job_.drag != 0, h_)) break;
      scale(h_, fixedPattern(job_.kind) ? job_.fixedScale : job_.valueScale, job_.dotScale);
      if (!build()) return 0;
      scan();
    }
    return failed_ ? 0 : 1;
  }

 private:
  // ---------------------------------------------------------------- table
  bool build() {
    sin_ = std::sin(h_.angle);
    cos_ = std::cos(h_.angle);
    SubYdat* t = table_.data();
    if (job_.first) {
      if (!sysDbSetTeTable(job_.first, job_.count, &job_.base, h_.angle, t)) return false;
    } else if (job_.items) {
      sysPopinSetTeTable(job_.items, job_.count, &job_.base, h_.angle, t);
    } else {
      return false;
    }
    // Dragging moves the edges, so it has to come before the box is taken and the table is sorted;
    // both depend on the moved positions.
    if (job_.drag) {
      for (SubYdat& r : table_) dragRecord(r);
    }
    box_ = ExtBox{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const SubYdat& r : table_) {
      ExtBox b{};
      boxOf(r, h_.angle, &b);
      box_.minX = std::fmin(box_.minX, b.minX);
      box_.minY = std::fmin(box_.minY, b.minY);
      box_.maxX = std::fmax(box_.maxX, b.maxX);
      box_.maxY = std::fmax(box_.maxY, b.maxY);
    }
    // The scan reads the region's top from the first record and walks the table in order, so it
    // needs the sorted table.
    if (job_.count > 1) sysPopinSortSubYdat(job_.count, t);
    return true;
  }

  // The drag transform works on drawing coordinates, so the point is turned back out of the
  // family's frame, moved, and turned in again.
  Vector drag(const Vector& p) const {
    Vector world, out;
    sysVclcEarcAxisOrg(&p, &world, &job_.base, sin_, cos_);
    dbTransformPoint(&world);
    sysVclcEarcAxisRot(&world, &out, &job_.base, sin_, cos_);
    return out;
  }

  // Moves one record and then renews its y range, since a drag that turns or scales makes the old
  // range wrong. Lines and circles get it from their points and radius, the other kinds from
  // sysPopinGetSubYDat; an arc has no axis angle to turn.
  void dragRecord(SubYdat& r) const {
    r.p1 = drag(r.p1);
    r.p2 = drag(r.p2);
    r.centre = drag(r.centre);
    dbScaleDragLength(&r.r1);
    dbScaleDragLength(&r.r2);
    switch (r.kind) {
      case kEntLine:
        r.yMax = std::fmax(r.p1.y, r.p2.y);
        r.yMin = std::fmin(r.p1.y, r.p2.y);
        break;
      case kEntCirc:
        r.yMax = r.centre.y + r.r1;
        r.yMin = r.centre.y - r.r1;
        break;
      default:
        if (r.kind != kEntArc) dbAddDragAngle(&r.angle);
        sysPopinGetSubYDat(&r, h_.angle);
        break;
    }
  }

  // ---------------------------------------------------------------- scan
  void scan() {
    double spacing = h_.spacing;
    // The negated comparisons also reject NaN. A growth under 1 would shrink the spacing towards
    // zero, and the scan might never get past the region.
    if (!(spacing >= kZero) || !(h_.growth >= 1.0)) return;
    // Waves and marks reach above their scan line, so the first line stays this far below the top.
    double margin = h_.wave / 2 + (h_.markMode > 0 ? h_.markSize : 0.0);
    double top = table_[0].yMax, limit = top - margin;
    // With a region 200 high and a spacing of 0.0001 this gives about 2000000 lines, over the
    // bound, and the family is skipped.
    if (!((limit - box_.minY) / spacing <= kMaxScanLines)) return tooDense();
    // Kinds 1 to 3 count their lines from height 0 of the turned frame, so these stay put when the
    // boundary changes; the other kinds count from the region's top.
    double y = snap((job_.kind >= 1 && job_.kind <= 3 ? 0.0 : top) - h_.lineOffset);
    if (!firstLine(&y, &spacing, limit)) return tooDense();
    uint16_t start = 0, end = 0, n = job_.count;
    SubYdat* t = table_.data();
    for (double lines = 0; lines <= kMaxScanLines; ++lines) {
      sysPopinIncEdge(n, &end, y, t);
      // All edges have been taken in and none reaches down to this y any more: the family is done.
      if (end == n && !sysPopinCheckInTeTable(y, t, static_cast<int16_t>(n))) return;
      if (cancelled()) return;
      uint16_t k = sysPopinGetSubCrossIndex(&start, end, t, y, h_.angle, xs_.data(), edges_.data());
      // Crossings come from right to left, so a pair's second entry is the left end of the inside
      // span. An unpaired last crossing is ignored.
      for (uint16_t i = 0; i + 1 < k && !stopped_; i += 2) {
        span(y, xs_[i + 1], xs_[i], edges_[i + 1], edges_[i]);
      }
      if (stopped_) return;
      y -= step(spacing);
      // The sign turns the marks of the next line to the opposite angle, for example 45 and -45
      // degrees for mode 1.
      h_.markMode = static_cast<int8_t>(-h_.markMode);
      spacing *= h_.growth;
    }
  }

  double step(double spacing) {
    return h_.spacingJitter >= kZero ? spacing + random_.next() * h_.spacingJitter * kUnit : spacing;
  }

  // The first scan line below the limit: by arithmetic on a plain lattice,
  // by stepping (which draws from the random sequence) otherwise.
  bool firstLine(double* y, double* spacing, double limit) {
    if (h_.spacingJitter < kZero && h_.growth == 1.0) {
      // The highest lattice line strictly below the limit. From y 0 with spacing 5, a limit of 12
      // gives k = 2 and y = 10; a limit of 10 gives k = 1 and y = 5.
      double k = std::ceil((limit - *y) / *spacing) - 1;
      if (!std::isfinite(k)) return false;
      *y += k * *spacing;
      // Rounding can leave y a step off on either side; a few steps put it right, and a y that
      // still is not below the limit is refused.
      for (int i = 0; i < 4 && *y >= limit; ++i) *y -= *spacing;
      for (int i = 0; i < 4 && *y + *spacing < limit; ++i) *y += *spacing;
      return *y < limit;
    }
    double steps = 0;
    // Climbs to the limit if the start lies below it, then comes down past it. Only the way down
    // grows the spacing, and the caller goes on with the grown value.
    while (*y < limit) {
      *y += step(*spacing);
      if (++steps > kMaxScanLines) return false;
    }
    do {
      *y -= step(*spacing);
      *spacing *= h_.growth;
      if (++steps > kMaxScanLines) return false;
    } while (*y >= limit);
    return true;
  }

  void span(double y, double x1, double x2, uint16_t e1, uint16_t e2) {
    switch (painter_kind()) {
      case Painter::kSolid: return solid(y, x1, x2);
      case Painter::kDash: return dashed(y, x1, x2);
      case Painter::kRandom: return randomised(y, x1, x2, e1, e2);
    }
  }
  Painter painter_kind() const { return choose(h_); }

  // ---------------------------------------------------------------- painters
  void solid(double y, double x1, double x2) {
    if (!(x2 - x1 >= kZero)) return;
    emit(Vector{x1, y}, Vector{x2, y});
  }

  // A family with marks and no dash length shows its marks alone; without marks, a zero dash is
  // drawn as a dot.
  bool dashesShown() const { return h_.dash >= kZero || h_.markMode == 0; }

  void dashed(double y, double x1, double x2) {
    double period = h_.dash + h_.gap;
    if (!dashesShown() || !(x2 - x1 >= kZero)) return;
    if (!(period >= kZero) || !((x2 - x1) / period <= kMaxSpanDashes)) return tooDense();
    // The dashes that can meet the span, at most; far from the region's
    // start a step of k may be lost to rounding, so the count ends the walk.
    double most = (x2 - x1) / period + 4;
    bool forward = h_.direction >= 0;
    // Dashes are counted from a side of the whole region, not from the span, so they line up from
    // one scan line to the next.
    double s = forward ? box_.minX + h_.phase : box_.maxX - h_.phase;
    // Starts one period early to allow for rounding. Forward with s = 0, period 10, dash 6 and a
    // span from 23 to 48, k0 is 1: dash 10-16 is passed over, 20-26 is cut to 23-26, 30-36 and
    // 40-46 are drawn whole, and 50 ends the walk.
    double k0 = std::floor((forward ? x1 - s : s - x2) / period) - 1;
    for (double i = 0; i < most && !stopped_; ++i) {
      double k = k0 + i;
      double d0 = forward ? s + k * period : s - k * period - h_.dash, d1 = d0 + h_.dash;
      if (forward ? d0 > x2 + kNear : d1 < x1 - kNear) break;
      if (forward ? d1 < x1 - kNear : d0 > x2 + kNear) continue;
      if (cancelled()) return;
      dash(Vector{std::fmax(d0, x1), y}, Vector{std::fmin(d1, x2), y}, x2);
    }
  }

  // The randomised painter: dash starts zigzag about the scan line by the
  // wave, dashes and gaps grow by their jitters.
  struct Zigzag {
    // A dash starts at (a, ya) and the next one at (n, yn). Dashes lie on the line between these
    // starts, so with no gap they join into one unbroken wavy line.
    double a, ya, n, yn;
    double at(double x) const { return n - a > 0 ? ya + (x - a) * (yn - ya) / (n - a) : ya; }
  };

  void randomised(double y, double x1, double x2, uint16_t e1, uint16_t e2) {
    if (!(x2 - x1 >= kZero)) return;
    double least = h_.dash + h_.gap;
    // If dash and gap are both zero, only the jitters move the walk on. Its length cannot be
    // foreseen then, and the count in the loop bounds it instead.
    if (!(h_.dash + h_.gap + h_.dashJitter + h_.gapJitter >= kZero) ||
        (least >= kZero && !((x2 - x1) / least <= kMaxSpanDashes))) {
      return tooDense();
    }
    double low = y - h_.wave / 2;
    Zigzag z{};
    z.a = x1 + random_.next() * h_.gapJitter * kUnit;
    double b = z.a + h_.dash + random_.next() * h_.dashJitter * kUnit;
    z.n = b + h_.gap + random_.next() * h_.gapJitter * kUnit;
    z.ya = low + random_.next() * h_.wave * kUnit;
    z.yn = low + random_.next() * h_.wave * kUnit;
    if (b - x1 >= kNear && x2 - z.a >= kNear) firstDash(z, b, x1, x2, e1, e2);
    for (double count = 0;; ++count) {
      z.a = z.n;
      z.ya = z.yn;
      b = z.a + h_.dash + random_.next() * h_.dashJitter * kUnit;
      z.n = b + h_.gap + random_.next() * h_.gapJitter * kUnit;
      z.yn = low + random_.next() * h_.wave * kUnit;
      // The dash that reaches the span's end leaves the loop undrawn and is clipped to x2 below.
      if (b >= x2 - kNear || stopped_) break;
      if (count > kMaxSpanDashes) return tooDense();
      if (cancelled()) return;
      Vector s{z.a, z.ya}, e{b, z.at(b)};
      if (dashesShown()) dash(s, e, x2);
      markIfInside(s, x1, x2);
      markIfInside(e, x1, x2);
    }
    if (stopped_ || !(x2 - z.a >= kNear)) return;
    Vector s{z.a, z.ya}, e{x2, z.at(x2)};
    if (h_.wave >= kZero) {
      // x2 is where the edge meets the scan line, but a slanted dash meets the edge elsewhere, so
      // its end moves to the real crossing.
      cut(&e, s, e, e2);
      if (std::hypot(e.x - s.x, e.y - s.y) < kNear) return;
    }
    if (dashesShown()) dash(s, e, x2);
    markIfInside(s, x1, x2);
  }

  void firstDash(const Zigzag& z, double b, double x1, double x2, uint16_t e1, uint16_t e2) {
    bool atEnd = x2 - b < kNear, atStart = z.a - x1 < kNear;
    double sx = atStart ? x1 : z.a, ex = atEnd ? x2 : b;
    Vector s{sx, z.at(sx)}, e{ex, z.at(ex)};
    if (h_.wave >= kZero) {
      // Both cuts use the uncut dash; otherwise the second would work on a line the first has
      // already changed.
      Vector s0 = s, e0 = e;
      if (atStart) cut(&s, s0, e0, e1);
      if (atEnd) cut(&e, s0, e0, e2);
    }
    if (dashesShown()) dash(s, e, x2);
    markIfInside(s, x1, x2);
    markIfInside(e, x1, x2);
  }

  // Moves the end *p of the dash s-e to where the dash crosses the edge.
  void cut(Vector* p, const Vector& s, const Vector& e, uint16_t edge) {
    if (edge >= table_.size()) return;
    FigRec d{};
    d.kind = kEntLine;
    d.line = {s, e};
    FigRec f = edgeFigure(table_[edge], h_.angle);
    Vector near = *p;
    if (sysVclcCrossAuto(&d, &f, &near) && std::isfinite(near.x) && std::isfinite(near.y)) *p = near;
  }

  void markIfInside(const Vector& p, double x1, double x2) {
    // A mark is left out unless its centre is more than a mark size away from both span ends.
    if (h_.markMode == 0 || !(p.x > x1 + h_.markSize && p.x < x2 - h_.markSize) || stopped_) return;
    Vector world, corners[3];
    sysVclcEarcAxisOrg(&p, &world, &job_.base, sin_, cos_);
    if (!tvsFgclcPol2(h_.markSize, 3, h_.markMode * kDeg45, &world, corners)) return;
    if (!counted()) return;
    if (painter_.mark && !painter_.mark(painter_.context, corners)) fail();
  }

  // The common dash drawing: dots take the dot length, nothing past the span
  // end, nothing below the region's lowest y.
  void dash(Vector s, Vector e, double x2) {
    if (std::fabs(e.x - s.x) < kZero) e.x += h_.dotLength;
    // A dot or dash that would pass the span's end is dropped whole, not shortened.
    if (e.x - x2 >= kNear) return;
    double low = box_.minY;
    bool sBelow = low - s.y >= kNear, eBelow = low - e.y >= kNear;
    if (sBelow && eBelow) return;
    if (sBelow) s = along(e, s, low);
    if (eBelow) e = along(s, e, low);
    if (sysVclcCheckEquPnt(&s, &e)) return;
    emit(s, e);
  }

  // The point of p-q at height y (q below it).
  static Vector along(const Vector& p, const Vector& q, double y) {
    // The caller guarantees that p is higher than q, so the divisor is not zero. For p (0, 3), q
    // (4, -1) and y 0, t is 0.75 and x is 3.
    double t = (p.y - y) / (p.y - q.y);
    return Vector{p.x + (q.x - p.x) * t, y};
  }

  // One more piece of the fill; false (the fill stops) beyond the bound.
  bool counted() {
    if (++pieces_ <= kMaxFillPieces) return true;
    if (!warnedPieces_) {
      warnedPieces_ = true;
      rkvgdi::warn("hatch pattern", "a fill needs over 500000 lines, dashes or marks; the rest is not drawn");
    }
    stopped_ = true;
    return false;
  }

  void emit(const Vector& s, const Vector& e) {
    if (!counted()) return;
    Vector a, b;
    sysVclcEarcAxisOrg(&s, &a, &job_.base, sin_, cos_);
    sysVclcEarcAxisOrg(&e, &b, &job_.base, sin_, cos_);
    if (!painter_.segment(painter_.context, &a, &b)) fail();
  }

  // ---------------------------------------------------------------- ends
  bool cancelled() {
    // Once set, the stop holds for the rest of the fill. The callback is optional.
    if (!stopped_ && painter_.cancelled && painter_.cancelled(painter_.context)) stopped_ = true;
    return stopped_;
  }
  void fail() {
    failed_ = true;
    stopped_ = true;
  }
  void tooDense() {
    // Unlike the piece bound this does not stop the fill: other spans and families are still
    // drawn.
    if (warned_) return;
    warned_ = true;
    rkvgdi::warn("hatch pattern", "a line family or span needs over 1000000 lines or dashes; not drawn");
  }

  // Held by reference, so the job and the painter must outlive the run.
  const HatchJob& job_;
  const HatchPainter& painter_;
  std::vector<SubYdat> table_;
  std::vector<double> xs_;
  std::vector<uint16_t> edges_;
  HatchLine h_{};
  double sin_ = 0, cos_ = 1;
  ExtBox box_{};
  Random random_;
  bool stopped_ = false;
  bool failed_ = false;
  bool warned_ = false;
  long pieces_ = 0;
  bool warnedPieces_ = false;
};

}  // namespace

}  // namespace rkhatch

RK_API int rkDbHatchRun(const HatchJob* job, const HatchPainter* painter) {
  if (!job || !painter || !painter->segment) return 0;
  // The tables grow with the edge count; running out of memory becomes a result of 0 instead of an
  // exception crossing the exported call.
  try {
    rkhatch::Run run(*job, *painter);
    return run.all();
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
