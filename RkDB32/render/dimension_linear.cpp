// The lines of the linear dimensions: Diml (and the parametric linear
// label, value kind 44) and the one-sided Dims, with their geometry: the
// dimension line interrupted for the value text or ended by outer shafts,
// the leader's shoulder and prolonged line, and the chain extension that
// joins the extension lines of a chain's members in plots.
#include <cmath>

#include "RkDB32/access.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "render/dimension_lines.h"
#include "render/entity_draw.h"

namespace rkannot {

namespace {

constexpr uint8_t kParametricLinear = 44;  // drawn as value kind 0 under standard 0
constexpr uint8_t kChainLinked = 2;         // the value kind of a chain member
constexpr uint8_t kChainNext = 3;           // connection code: the member follows one before it
constexpr uint8_t kLeaderBeyondEnd2 = 4;
constexpr uint8_t kLeaderBeyondEnd1 = 5;
constexpr double kCos10 = 0.984807753012208;
constexpr double kCos45 = 0.7071067811865476;
constexpr double kRoundMarkRatio = 0.16666666666666666;
constexpr double kTextGapMillimetres = 3.0;  // the gap around a text of standard 1, in paper units

Vector add(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y}; }
Vector sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
Vector mul(double k, const Vector& v) { return {k * v.x, k * v.y}; }
Vector middle(const Vector& a, const Vector& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double length(const Vector& v) { return std::hypot(v.x, v.y); }
Vector unit(const Vector& v) { return tvsVclcUnitVec(&v); }
bool samePoint(const Vector& a, const Vector& b) { return std::fabs(a.x - b.x) < kTol && std::fabs(a.y - b.y) < kTol; }
bool sameY(const Vector& a, const Vector& b) { return std::fabs(a.y - b.y) < kTol; }
bool endMarkKinds(uint8_t k) { return k == 3 || k == 4; }  // value kinds whose text stands at end 2

// The point at distance d from `from` towards `to`.
Vector towards(const Vector& from, const Vector& to, double d) { return add(from, mul(d, unit(sub(to, from)))); }

// The space the mark at end 2 takes before its text.
double markSpace(const DimnTermAttr& term, double f) {
  // The mark length is in paper units and f brings it to the drawing. A length of 10 at f = 1
  // takes about 9.85 for an arrow, 7.07 for a slash and 1.67 for a circle or disc.
  double l = f * term.length2;
  switch (term.mark2) {
    case kRkMarkArrow: return l * kCos10;
    case kRkMarkSlash: return l * kCos45;
    case kRkMarkCircle:
    case kRkMarkDisc: return l * kRoundMarkRatio;
    default: return 0.0;
  }
}

// The segment A-B clipped to the text's box about M.
void clipToText(const Vector& A, const Vector& B, const Vector& M, double H, double W, Vector out[2]) {
  // The box stands upright, W wide and H high, whatever the slope of the segment.
  Vector c1{M.x - W / 2, M.y - H / 2}, c2{M.x + W / 2, M.y + H / 2};
  out[0] = A;
  out[1] = B;
  sysFgclcCrossBoxLn(&c1, &c2, &out[0], &out[1]);
}

struct LineEnds {
  Vector A, B;
  double L;
};

LineEnds endsOf(uint8_t valueKind, const Vector* p, const Vector& M) {
  LineEnds e{p[4], p[5], 0.0};
  // Dims has one real end, p[4], so the other is its mirror image about M. With M at (10, 0) and
  // p[4] at (30, 0), A is (-10, 0) and L is 40.
  if (valueKind == 5) e = {sub(mul(2, M), p[4]), p[4], 0.0};
  e.L = length(sub(e.B, e.A));
  return e;
}

// Marks inside: the two inner ends around the text by the mode.
void insideEnds(Vector* out, uint8_t valueKind, const Vector* p, const Vector& M, double H, double W, uint8_t m,
                double f, const LineEnds& e) {
  // For a line from (0, 0) to (100, 0) with W = 20 and f = 1 the gap is 23, and in mode 1 the
  // inner ends are (38.5, 0) and (61.5, 0). A line no longer than the gap gives its own ends,
  // since half a gap from M would pass them. Without text both ends meet at M and the line stays
  // whole.
  double gap = W + kTextGapMillimetres * f;
  switch (m) {
    case 1:
      if (W < kTol) {
        out[0] = out[1] = M;
      } else if (e.L <= gap) {
        out[0] = e.A;
        out[1] = e.B;
      } else {
        out[0] = towards(M, e.A, gap / 2);
        out[1] = towards(M, e.B, gap / 2);
      }
      return;
    case 2:
    case 3:
      // A level line under mode 3 is not interrupted and takes the same ends as mode 0.
      if (m == 3 && sameY(e.A, e.B)) break;
      if (W < kTol) {
        out[0] = out[1] = M;
      } else {
        clipToText(e.A, e.B, M, H, W, out);
      }
      return;
    case 0: break;
    default: return;  // nothing for other modes
  }
  out[0] = out[1] = valueKind == 5 ? p[4] : M;
}

// Marks outside: the outer ends of the shafts (for Dims the inner end by the mode).
void outsideEnds(Vector* out, uint8_t valueKind, const Vector& M, double H, double W, uint8_t m, double f,
                 double shaft, const LineEnds& e) {
  Vector u = unit(sub(e.B, e.A));
  // Ends (0, 0) and (30, 0) with a shaft of 10 give (-10, 0) and (40, 0).
  out[0] = sub(e.A, mul(shaft, u));
  out[1] = add(e.B, mul(shaft, u));
  if (valueKind != 5) return;
  double gap = W + kTextGapMillimetres * f;
  if (m == 1) {
    out[0] = W < kTol || e.L <= gap ? M : towards(M, e.A, gap / 2);
  } else if (m == 2 || m == 3) {
    Vector clipped[2];
    // Filled under the same condition that selects it below, so it is not read when there is no
    // text.
    if (W >= kTol) clipToText(e.A, e.B, M, H, W, clipped);
    out[0] = W < kTol ? M : clipped[0];
  }
}

// The mode of a linear dimension: the run mode for value kinds 3 and 4, the
// standard otherwise; one above 3 (a settings byte from a file) counts as 0.
uint8_t modeOf(const Frame& frame, uint8_t valueKind) {
  uint8_t m = endMarkKinds(valueKind) ? frame.mode.run : frame.mode.sstd;
  // insideEnds writes nothing for a mode above 3, so the limit also guarantees defined ends.
  return m > 3 ? 0 : m;
}

// Extension line 1, from where a chain's previous member ends it in a plot.
void extensionLine1(const Frame& frame, const Vector* p) {
  Vector start = p[6];
  ChainExtension& chain = chainExtension();
  if (frame.chain && chain.pending) {
    Vector foot;
    double off = tvsVclcPerLin(&p[4], &p[5], &chain.point, &foot);
    if (off > kTol) {
      // The shift is the square distance of the chain point from this dimension line. With p[4] at
      // (50, 20), p[6] at (50, 0) and the chain point at (50, 15) it is (0, -5), so the line
      // starts at (50, 15) instead of (50, 0). A shift as long as the whole extension line or
      // longer is ignored.
      Vector shift = sub(chain.point, foot);
      if (length(shift) < length(sub(p[6], p[4]))) start = add(p[4], shift);
    }
    // Cleared even when the point was not used, so that it cannot reach a later dimension.
    chain.pending = false;
  }
  frame.out->line(start, p[8]);
}

void dimlDimensionLine(const Frame& frame, uint8_t vk, const Vector* p, const DimnAttr& a, const TextSize& ts,
                       uint8_t m, const Vector& M, const Vector* R) {
  Emitter& out = *frame.out;
  uint8_t leader = a.llin.mode;
  if (endMarkKinds(vk) && m == 0) return out.line(R[0], p[5]);
  // Equal ends mean that there is no gap to leave.
  if ((endMarkKinds(vk) && m == 1) || samePoint(R[0], R[1])) return out.line(p[4], p[5]);
  if (leader > 1) out.line(p[4], p[5]);
  // Leader modes 4 and 5 leave out the piece at their own end, where dimlLeader draws the
  // prolonged line.
  if (leader != kLeaderBeyondEnd1) out.line(p[4], R[0]);
  if (leader != kLeaderBeyondEnd2) out.line(R[1], p[5]);
  // With the marks outside, R holds the shaft ends, so the pieces between the marks need a second
  // calculation with the direction set to inside. It is changed in a copy because the marks are
  // still to be placed by the original.
  if (a.form.direction == 0 && leader != kLeaderBeyondEnd1) {
    DimnFormAttr inside = a.form;
    inside.direction = 1;
    Vector inner[2] = {M, M};
    dbDimnLineAtText(inner, vk, p, &M, &inside, &a.term, ts.cw, ts.H, ts.W, m, frame.f);
    out.line(p[4], inner[0]);
    out.line(inner[1], p[5]);
  }
}

void dimlLeader(const Frame& frame, Vector* p, const DimnAttr& a, double W) {
  Emitter& out = *frame.out;
  switch (a.llin.mode) {
    case 2:
    case 3: {
      Vector q;
      // Needs p[13] exactly one unit from the bend p[12]; the shoulder then comes out as long as
      // the text.
      dbDimnOffsetPoint(&q, &p[12], W);
      out.line(p[10], p[12]);
      out.line(p[12], q);
      out.mark(p[10], p[12], frame.f * a.llin.termLength, a.llin.termMark);
      return;
    }
    case kLeaderBeyondEnd2:
    case kLeaderBeyondEnd1: {
      Vector end = a.llin.mode == kLeaderBeyondEnd2 ? p[5] : p[4];
      Vector far;
      // Reads the text position p[10], so it must come before p[10] is overwritten below.
      dbDimnExtendPoint(&far, &p[12], &p[10], &p[4], a.llin.mode, frame.f * a.term.length1, W);
      out.line(end, far);
      // The caller's array is changed on purpose: the value text is drawn afterwards at this
      // position.
      p[10] = end;
      return;
    }
    default: return;
  }
}

}  // namespace

void linesDiml(const Frame& frame, uint8_t valueKind, Vector* p, const DimnAttr& a, const StrAttr& text) {
  Emitter& out = *frame.out;
  uint8_t vk = valueKind == kParametricLinear ? 0 : valueKind;
  uint8_t m = valueKind == kParametricLinear ? 0 : modeOf(frame, vk);
  TextSize ts = measureText(frame, text);
  Vector M = middle(p[4], p[5]);
  // Seeded with M because dbDimnLineAtText may set only the first end.
  Vector R[2] = {M, M};
  dbDimnLineAtText(R, vk, p, &M, &a.form, &a.term, ts.cw, ts.H, ts.W, m, frame.f);
  bool shortLine = endMarkKinds(vk) && m == 0;  // only the piece that carries the text
  if (a.form.extLine1 && !shortLine) extensionLine1(frame, p);
  dimlDimensionLine(frame, vk, p, a, ts, m, M, R);
  if (a.form.extLine2) out.line(p[9], p[7]);
  bool level34 = sameY(p[2], p[3]);
  bool inside = a.form.direction != 0;
  if ((!inside && m == 0 && a.llin.mode < 2) || ((inside || m != 0) && m == 3 && level34)) out.line(p[4], p[5]);
  if (!endMarkKinds(vk) && a.llin.mode < 2 && (m == 1 || ((m == 2 || m == 3) && level34)) &&
      length(sub(p[3], p[2])) < ts.W) {
    out.line(p[4], p[5]);  // the text does not fit: the line is not interrupted
  }
  dimlLeader(frame, p, a, ts.W);
  bool outward = !inside && !endMarkKinds(vk);
  // A mark points by its reference. For outside marks this is M mirrored about the end: with p[4]
  // at (0, 0) and M at (50, 0) it is (-50, 0).
  Vector ref1 = outward ? sub(mul(2, p[4]), M) : M, ref2 = outward ? sub(mul(2, p[5]), M) : M;
  if (!shortLine) out.mark(p[4], ref1, frame.f * a.term.length1, a.term.mark1);
  out.mark(p[5], ref2, frame.f * a.term.length2, a.term.mark2);
}

void linesDims(const Frame& frame, Vector* p, const DimnAttr& a, const StrAttr& text) {
  Emitter& out = *frame.out;
  uint8_t m = modeOf(frame, 5);
  TextSize ts = measureText(frame, text);
  // Point p[2] carried onto the dimension line by the offset from p[3] to p[4]. The distance d
  // below is therefore also the distance from M to p[4].
  Vector M = add(p[2], sub(p[4], p[3]));
  Vector R[2] = {M, M};
  dbDimnLineAtText(R, 5, p, &M, &a.form, &a.term, ts.cw, ts.H, ts.W, m, frame.f);
  double d = length(sub(p[3], p[2]));
  double x = frame.f * (text.height + text.charSpacing) + ts.W / 2;
  // Prolongs the line past p[8] to run by the text. With p[4] at (40, 0), p[8] at (0, 0), d = 40
  // and x = 12, Z is (-12, 0). The test keeps a zero d out of the division.
  Vector Z = d >= kTol ? add(p[8], mul(x / d, sub(p[8], p[4]))) : p[8];
  if (a.form.extLine2) out.line(p[5], p[6]);
  bool level34 = sameY(p[2], p[3]);
  if (m != 0 && !(m == 3 && level34)) {
    out.line(R[0], Z);
    out.line(R[1], p[4]);
    if (a.form.direction == 0) {
      DimnFormAttr inside = a.form;
      inside.direction = 1;
      // Only inner[1] is needed, since outsideEnds already gives Dims an inner R[0] in these
      // modes.
      Vector inner[2] = {M, M};
      dbDimnLineAtText(inner, 5, p, &M, &inside, &a.term, ts.cw, ts.H, ts.W, m, frame.f);
      out.line(inner[1], p[4]);
    }
  } else {
    out.line(R[1], Z);
  }
  // The half line is shorter than the text needs, so it is drawn through without a gap.
  if ((m == 1 || ((m == 2 || m == 3) && level34)) && d < x) out.line(R[1], Z);
  Vector ref = a.form.direction ? M : sub(mul(2, p[4]), M);
  out.mark(p[4], ref, frame.f * a.term.length1, a.term.mark1);
}

}  // namespace rkannot

using namespace rkannot;

// Writes up to two ends into out; the caller should fill both beforehand, as some cases leave one
// or both alone. middle must not point into out, because it is still read after the first end is
// written.
RK_API void dbDimnLineAtText(Vector* out, uint8_t valueKind, const Vector* points, const Vector* middle,
                             const DimnFormAttr* form, const DimnTermAttr* term, double cw, double H, double W,
                             uint8_t mode, double f) {
  if (!out || !points || !middle || !form || !term) return;
  const Vector& M = *middle;
  LineEnds e = endsOf(valueKind, points, M);
  if (endMarkKinds(valueKind) && mode == 0) {
    // Only out[0] is set. From end 2 at (100, 0) towards (0, 0), with a character width of 5, a
    // mark space of 10 and W = 20, it is (65, 0).
    out[0] = towards(e.B, e.A, cw + markSpace(*term, f) + W);
    return;
  }
  if (form->direction == 0) return outsideEnds(out, valueKind, M, H, W, mode, f, f * form->shaftLength1, e);
  insideEnds(out, valueKind, points, M, H, W, mode, f, e);
}

// The pair is not normalised, so length counts in multiples of its distance: (10, 0) and (11, 0)
// with 20 give (30, 0).
RK_API void dbDimnOffsetPoint(Vector* out, const Vector* pair, double length) {
  if (!out || !pair) return;
  *out = add(pair[0], mul(length, sub(pair[1], pair[0])));
}

RK_API void dbDimnExtendPoint(Vector* out, const Vector* bend, const Vector* textPosition, const Vector* ends,
                              uint8_t leaderMode, double length1, double length2) {
  if (!out || !bend || !textPosition || !ends) return;
  const Vector& e = leaderMode == kLeaderBeyondEnd1 ? ends[0] : ends[1];
  // Counted from the bend, away from the text position. With lengths 5 and 20 the reach is 25 when
  // the bend lies on the chosen end, otherwise 20.
  double reach = length(sub(*bend, e)) < kTol ? length1 + length2 : length2;
  *out = add(*bend, mul(reach, unit(sub(*bend, *textPosition))));
}

RK_API void dbFindChainExtPoint(EntRecord* ent, const Vector*) {
  if (!ent || ent->kind != kEntDiml) return;
  IntNode* own = dbIntAt(ent, 2);
  if (!own || rkIntByte(own, 3) != kChainNext) return;
  // Walks back past erased entities and past members with another connection code. The first
  // entity that is not a chain member ends the search with nothing set.
  for (EntRecord* e = ent->prev; e; e = e->prev) {
    if (e->flags & kEntFlagErased) continue;
    IntNode* kind = dbIntAt(e, 1);
    if (e->kind != kEntDiml || !kind || rkIntByte(kind, 0) != kChainLinked) return;
    IntNode* code = dbIntAt(e, 2);
    uint8_t c = code ? rkIntByte(code, 3) : 0;
    if (c != kChainLinked && c != kChainNext) continue;
    Vector end;
    if (dbReadPoint(e, 9, &end)) chainExtension() = {true, end};
    return;
  }
}

namespace {

template <class Lines>
int drawLines(HWND window, Lines lines, bool chain = false) {
  Frame frame;
  // Without a readable drawing frame nothing is emitted and the call returns 0.
  if (!readFrame(drawingOf(window), &frame)) return 0;
  Emitter out;
  frame.out = &out;
  frame.chain = chain;
  lines(frame);
  return 1;
}

}  // namespace

RK_API int dbDrawDimlLines(HWND window, uint8_t valueKind, Vector* points, const DimnTermAttr* term,
                           const DimnLlinAttr* leader, const DimnBreakAttr* broken, const DimnFormAttr* form,
                           const DimnTextAttr* format, const StrAttr* text) {
  // Points and text are required, while a null attribute block counts as an empty one. The array
  // must be writable and reach p[13] in leader modes 2 and 3.
  if (!points || !text) return 0;
  DimnAttr a = blocksOf(term, leader, broken, form, format);
  return drawLines(window, [&](const Frame& f) { linesDiml(f, valueKind, points, a, *text); }, true);
}

RK_API int dbDrawDimsLines(HWND window, Vector* points, const DimnTermAttr* term, const DimnLlinAttr* leader,
                           const DimnBreakAttr* broken, const DimnFormAttr* form, const DimnTextAttr* format,
                           const StrAttr* text) {
  if (!points || !text) return 0;
  DimnAttr a = blocksOf(term, leader, broken, form, format);
  // Drawn without the chain flag, so a pending chain point is neither used nor cleared.
  return drawLines(window, [&](const Frame& f) { linesDims(f, points, a, *text); });
}
