// The per-kind rules that move dimensions and parametric dimensions whose
// points are effect points: the measured points follow their items, the
// dimension line and extension ends follow the foot of the parametric
// dimension's point, and the dimension is re-placed so that its dependent
// construction and text are rebuilt.
#include <cmath>
#include <vector>

#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkKinds.h"
#include "move.h"

namespace rkparam {

namespace {

constexpr uint16_t kCodeTextAway = 161;
constexpr uint16_t kCodeOblique = 526;
constexpr uint8_t kValueOblique = 6;

struct Dim {
  std::vector<Vector> p;    // P1.. as p[0]..
  std::vector<Vector> old;  // the points before the move
  std::vector<bool> flag;   // an item of the moving parametric dimension names the point
  int items = 0;
  Vector& P(int n) { return p[n - 1]; }
  const Vector& P(int n) const { return p[n - 1]; }
  const Vector& O(int n) const { return old[n - 1]; }
  bool F(int n) const { return n >= 1 && n <= static_cast<int>(flag.size()) && flag[n - 1]; }
};

bool readDim(const Move& m, const EntityHndl& h, uint16_t need, Dim* d) {
  d->p.assign(std::max<size_t>(need, h.ent->pointCount), Vector{0, 0});
  uint16_t n = tvsEnthGetEnumPoints(&h, d->p.data(), static_cast<uint16_t>(d->p.size()));
  if (n < need) return false;
  d->p.resize(n);
  d->old = d->p;
  d->flag.assign(n, false);
  for (const ParamDistItem& it : m.items) {
    if (it.first != 0 || it.second < 607) continue;
    size_t k = static_cast<size_t>(it.second - 607);
    if (k < n) d->flag[k] = true, ++d->items;
  }
  if (m.pd.fillet() && n >= 4) {
    if (samePoint(d->P(1), d->P(3))) d->flag[2] = false;
    if (samePoint(d->P(2), d->P(4))) d->flag[3] = false;
  }
  return true;
}

// The displacement that `driver` gets, applied to `point`.
Vector byDriver(const Move& m, const Vector& driver, const Vector& point) {
  if (m.pd.kind == kEntParamr && !m.pd.fillet()) return mul(m.ratio, sub(driver, m.pd.at(607)));
  if (m.pd.fillet()) return displacement(m, driver);
  return displacement(m, point);
}

Vector unitOf(const Vector& v) {
  double l = length(v);
  return l < 1e-300 ? Vector{0, 0} : mul(1 / l, v);
}
Vector turn(const Vector& v) { return {-v.y, v.x}; }
Vector footOn(const Vector& a, const Vector& b, const Vector& p) {
  Vector f;
  tvsVclcPerLin(&a, &b, &p, &f);
  return f;
}

bool alongReference(const Move& m, const Dim& d, const Vector& reference) {
  Vector M = unitOf(moveDirection(m, d.O(3), d.O(4)));
  return std::fabs(cross(M, unitOf(reference))) < kEps;
}

bool lineTurned(const Dim& d) {
  Vector D = sub(d.O(4), d.O(3));
  Vector nowLine = sub(d.P(4), d.P(3));
  return std::fabs(cross(unitOf(nowLine), unitOf(D))) >= kEps;
}

// Keeps the dimension line in its old direction: the end that did not
// follow is shifted across onto the foot of the other (with `also`).
void keepDirection(Dim& d, bool moveFar, std::initializer_list<int> far, std::initializer_list<int> nearSide) {
  Vector D = sub(d.O(4), d.O(3));
  if (!lineTurned(d)) return;
  if (moveFar) {
    Vector target = footOn(d.P(3), add(d.P(3), D), d.P(4));
    Vector shift = sub(target, d.P(4));
    for (int n : far) d.P(n) = add(d.P(n), shift);
  } else {
    Vector target = footOn(d.P(4), add(d.P(4), D), d.P(3));
    Vector shift = sub(target, d.P(3));
    for (int n : nearSide) d.P(n) = add(d.P(n), shift);
  }
}

// Extension lines of one length and direction: P3 - P1 equals P4 - P2.
bool equalExtensions(const Dim& d) { return samePoint(sub(d.O(3), d.O(1)), sub(d.O(4), d.O(2))); }

// The angle by which the measured line P1 P2 turned in the move.
double measuredTurn(const Dim& d) {
  Vector was = sub(d.O(2), d.O(1)), now = sub(d.P(2), d.P(1));
  if (length(was) < kEps || length(now) < kEps) return 0;
  return std::atan2(cross(was, now), dot(was, now));
}

// Carries old points along with the measured points: each point of a side
// turned by the measured line's turn about its side's measured point and
// put at that point's new place; the points of neither side likewise about
// the middle of the measured points.
void carryAlong(Dim& d, std::initializer_list<int> first, std::initializer_list<int> second,
                std::initializer_list<int> middle) {
  double angle = measuredTurn(d);
  int size = static_cast<int>(d.p.size());
  auto carry = [&](int n, Vector from, Vector to) {
    if (n <= size) d.P(n) = tvsVclcTransVec(&d.O(n), &from, &to, 1.0, angle);
  };
  for (int n : first) carry(n, d.O(1), d.P(1));
  for (int n : second) carry(n, d.O(2), d.P(2));
  Vector was = mul(0.5, add(d.O(1), d.O(2))), now = mul(0.5, add(d.P(1), d.P(2)));
  for (int n : middle) carry(n, was, now);
}

int reset(const EntityHndl& h, const Dim& d) { return sysEnthResetEntPnt(&h, d.p.data()) ? kRuleDone : kRuleFailed; }

void setCollapsed(const EntityHndl& h, bool on) {
  if (on) h.ent->flags |= kCollapsed;
  else h.ent->flags &= static_cast<uint16_t>(~kCollapsed);
}

// ---------------------------------------------------------------- one-sided and mould dimensions
// The scheme of the one-sided dimension on P1 to P9: along the reference
// the dimension is offset, otherwise stretched; a dimension line that
// turned in the stretch keeps its old direction, or with equal extensions
// is carried along with the measured points.
void tellingScheme(const Move& m, Dim& d, const Vector& reference) {
  Vector F = footOn(d.O(3), d.O(4), m.pd.at(607));
  Vector fShift = byDriver(m, F, F);
  if (alongReference(m, d, reference)) {
    bool follow8 = false;
    if (d.F(2) || d.F(6)) d.P(2) = moved(m, d.O(2));
    if (d.F(3) || d.F(4) || d.F(5) || d.F(7)) {
      for (int n : {3, 4, 5}) d.P(n) = add(d.O(n), fShift);
      follow8 = true;
    }
    if (d.F(1)) d.P(1) = moved(m, d.O(1));
    if (follow8) d.P(8) = add(d.O(8), fShift);
    if (m.pd.kind == kEntParamr) {
      Vector a = d.P(3), b = d.P(4);
      d.P(3) = footOn(a, b, d.O(1));
      d.P(4) = footOn(a, b, d.O(2));
    }
    return;
  }
  bool first = d.F(1) || d.F(3);
  bool second = d.F(2) || d.F(4) || d.F(5) || d.F(6) || d.F(7);
  if (first) {
    d.P(1) = moved(m, d.O(1));
    d.P(3) = add(d.O(3), byDriver(m, F, d.O(3)));
  }
  if (second) {
    d.P(2) = moved(m, d.O(2));
    for (int n : {4, 5, 6, 7}) d.P(n) = add(d.O(n), byDriver(m, F, d.O(n)));
  }
  if (!lineTurned(d)) return;
  if (equalExtensions(d)) carryAlong(d, {3}, {4, 5, 6, 7}, {8, 9});
  else keepDirection(d, d.F(3) || d.F(1), {4, 5, 8}, {3, 8});
}

int oneSided(const Move& m, const EntityHndl& h) {
  Dim d;
  if (!readDim(m, h, 9, &d)) return kRuleFailed;
  bool mould = h.ent->kind == kEntDimo;
  Vector reference;
  if (!mould) {
    reference = turn(sub(d.O(4), d.O(3)));
  } else {
    reference = sub(d.O(3), d.O(1));
    if (length(reference) < kEps) reference = sub(d.O(4), d.O(2));
    if (length(reference) < kEps) tvsEnthGetVector(&h, 601, &reference);
  }
  tellingScheme(m, d, reference);
  if (!mould) setCollapsed(h, length(sub(d.P(4), d.P(3))) < kEps);
  return reset(h, d);
}

// ---------------------------------------------------------------- linear dimensions
// An oblique dimension is moved as the upright one it slants: its points
// are turned back by the oblique angle first.
struct Oblique {
  bool on = false;
  double angle = 0;
  Vector slant{};  // the extension lines' direction in the drawing
  double side = 1; // +1: the extension lines leave P1 P2 to its left
};

Oblique unslant(const EntityHndl& h, uint8_t vk, Dim& d) {
  Oblique o;
  if (vk != kValueOblique) return o;
  if (!tvsEnthGetReal(&h, kCodeOblique, &o.angle)) o.angle = 0;
  o.on = true;
  // Which side of the measured line the extension lines run to, from the slanted figure.
  o.side = dot(turn(sub(d.O(2), d.O(1))), sub(d.O(9), d.O(1))) >= 1e-200 ? 1 : -1;
  sysFgclcSsltPoint(d.p.data(), -o.angle);
  d.old = d.p;
  Vector upright = sub(d.O(3), d.O(1));
  if (length(upright) < kEps) upright = sub(d.O(4), d.O(2));
  if (length(upright) < kEps) upright = mul(o.side, turn(sub(d.O(4), d.O(3))));
  o.slant = tvsVclcRotVec(o.angle, &(upright = unitOf(upright)));
  return o;
}

// The oblique angle of the moved figure: its extension lines keep their
// direction in the drawing, measured from the new upright extension
// direction on the same side as before.
double reslant(const Oblique& o, const Dim& d) {
  Vector up = unitOf(turn(sub(d.P(4), d.P(3))));
  if (length(up) < 0.5) return o.angle;
  if (dot(up, turn(sub(d.P(2), d.P(1)))) * o.side < 0) up = mul(-1, up);
  return std::atan2(cross(up, o.slant), dot(up, o.slant));
}

int linear(const Move& m, const EntityHndl& h) {
  Dim d;
  if (!readDim(m, h, 13, &d)) return kRuleFailed;
  uint8_t vk = tvsEnthGetByte(&h, kCodeValueKind);
  Oblique oblique = unslant(h, vk, d);
  bool longEnd = vk == 3 || vk == 4;
  Vector line = longEnd ? sub(d.O(12), d.O(4)) : sub(d.O(4), d.O(3));
  if (length(line) < kEps) line = sub(d.O(4), d.O(2));
  Vector F = footOn(d.O(3), d.O(4), m.pd.at(607));
  Vector fShift = byDriver(m, F, F);
  if (alongReference(m, d, turn(line))) {
    if (d.F(1) || d.F(7)) d.P(1) = moved(m, d.O(1));
    if (d.F(2) || d.F(8)) d.P(2) = moved(m, d.O(2));
    if (d.F(3) || d.F(4) || d.F(5) || d.F(6) || d.F(9) || d.F(10) || d.F(12)) {
      for (int n : {3, 4, 5, 6}) d.P(n) = add(d.O(n), fShift);
      if (vk == 2 || longEnd) d.P(12) = add(d.O(12), fShift);
    }
    if (m.pd.kind == kEntParamr) {
      Vector a = d.P(3), b = d.P(4);
      d.P(3) = footOn(a, b, d.P(1));
      d.P(4) = footOn(a, b, d.P(2));
    }
  } else {
    bool sideA = d.F(1) || d.F(3) || d.F(5) || d.F(7) || d.F(9) || (longEnd && d.F(12) && samePoint(d.O(12), d.O(3)));
    bool sideB = d.F(2) || d.F(4) || d.F(6) || d.F(8) || d.F(10);
    if (sideA) {
      d.P(1) = moved(m, d.O(1));
      for (int n : {3, 5, 7, 9}) d.P(n) = add(d.O(n), byDriver(m, F, d.O(n)));
      if (longEnd && samePoint(d.O(12), d.O(3))) d.P(12) = d.P(3);
    }
    if (sideB) {
      d.P(2) = moved(m, d.O(2));
      for (int n : {4, 6, 8, 10}) d.P(n) = add(d.O(n), byDriver(m, F, d.O(n)));
    }
    if (vk == 2 && (sideA || sideB)) d.P(12) = add(d.O(12), byDriver(m, F, d.O(12)));
    if (m.pd.kind == kEntParamr) {
      Vector a = d.P(3), b = d.P(4);
      d.P(3) = footOn(a, b, d.P(1));
      d.P(4) = footOn(a, b, d.P(2));
    }
    if (lineTurned(d) && equalExtensions(d)) {
      if (longEnd) carryAlong(d, {3, 5, 7, 9}, {4, 6, 8, 10, 12}, {11, 13});
      else carryAlong(d, {3, 5, 7, 9}, {4, 6, 8, 10}, {11, 12, 13});
    } else if (longEnd) {
      keepDirection(d, sideA, {4, 6, 12}, {3, 5});
    } else {
      keepDirection(d, sideA, {4, 6}, {3, 5});
    }
  }
  if (longEnd) {
    setCollapsed(h, length(sub(d.P(12), d.P(4))) < kEps);
  } else if (length(sub(d.P(4), d.P(3))) < kEps) {
    if (vk == 0) return kRuleDegenerate;
    setCollapsed(h, true);
  } else {
    setCollapsed(h, false);
  }
  if (oblique.on) {
    // The re-placing slants the upright points by the stored angle.
    double angle = reslant(oblique, d);
    if (!tvsEnthSetReal(&h, kCodeOblique, &angle)) return kRuleFailed;
  }
  return reset(h, d);
}

// ---------------------------------------------------------------- the centre-based kinds
// Points from P2 on (as many as the entity holds items, less one) scaled
// about the fillet's new centre; P1 becomes the centre.
void filletScale(const Move& m, Dim& d) {
  const FilletState& f = filletState();
  double present = length(sub(d.O(2), d.O(1)));
  double s = present < kEps ? 1 : m.value / present;
  int count = std::max(0, d.items - 1);
  for (int n = 2; n < 2 + count && n <= static_cast<int>(d.p.size()); ++n)
    d.P(n) = add(f.centre, mul(s, sub(d.O(n), d.O(1))));
  d.P(1) = f.centre;
}

// Each flagged point by its own displacement; a length parameter's is
// computed once, its side taken from `sideFrom`.
void flaggedOwn(const Move& m, Dim& d, const Vector& sideFrom) {
  Vector once = displacement(m, sideFrom);
  for (size_t i = 0; i < d.p.size(); ++i)
    if (d.flag[i]) d.p[i] = m.pd.kind == kEntParaml ? add(d.old[i], once) : moved(m, d.old[i]);
}

int angularRule(const Move& m, const EntityHndl& h) {
  Dim d;
  if (!readDim(m, h, 5, &d)) return kRuleFailed;
  if (m.pd.fillet()) {
    filletScale(m, d);
    return reset(h, d);
  }
  bool stopped = false;
  for (const ParamDistItem& it : m.items) {
    if (it.first != 0 || it.second < 607) continue;
    int n = it.second - 606;
    if (n > static_cast<int>(d.p.size())) continue;
    if (m.pd.kind == kEntParaml && (n == 4 || n == 5 || n == 8 || n == 9)) stopped = true;
    if (stopped) break;
    d.P(n) = moved(m, d.O(n));
  }
  Vector s1 = sub(d.P(1), d.O(1)), s2 = sub(d.P(2), d.O(2)), s3 = sub(d.P(3), d.O(3));
  if (samePoint(s1, s2) && samePoint(s1, s3)) {
    d.P(4) = add(d.O(4), s1);
    d.P(5) = add(d.O(5), s1);
    return reset(h, d);
  }
  double half = tvsVclcAngle3P(&d.O(1), &d.P(4), &d.P(5)) / 2;
  Vector t = add(d.O(1), tvsVclcRotVec(half, &(s1 = sub(d.P(4), d.O(1)))));
  double r = length(sub(t, d.P(1)));
  if (r < kEps || samePoint(d.P(1), d.P(2))) return kRuleDegenerate;
  if (samePoint(d.P(1), d.P(3))) return kRuleFailed;
  d.P(4) = add(d.P(1), mul(r, unitOf(sub(d.P(2), d.P(1)))));
  d.P(5) = add(d.P(1), mul(r, unitOf(sub(d.P(3), d.P(1)))));
  if (samePoint(d.P(1), d.P(4)) || samePoint(d.P(1), d.P(5))) return kRuleDegenerate;
  return reset(h, d);
}

int radiusRule(const Move& m, const EntityHndl& h) {
  uint16_t need = h.ent->kind == kEntDimb ? 5 : 4;
  Dim d;
  if (!readDim(m, h, need, &d)) return kRuleFailed;
  bool away = tvsEnthGetByte(&h, kCodeTextAway) == 1;
  if (away && d.F(3)) d.flag[3] = true, d.flag[2] = false;
  if (m.pd.fillet()) {
    uint8_t vk = tvsEnthGetByte(&h, kCodeValueKind);
    const FilletState& f = filletState();
    if (vk == 10 || vk == 11) {
      Vector z = f.centre;
      Vector p2 = add(z, mul(m.value, unitOf(sub(d.O(2), d.O(1)))));
      int textAt = away ? 4 : 3;
      Vector p3 = add(p2, sub(d.O(textAt), d.O(2)));
      if (vk == 10 && dot(sub(p3, z), sub(p2, z)) < kEps) p3 = sub(mul(2, p2), p3);
      d.P(2) = p2;
      d.P(textAt) = p3;
      d.P(1) = z;
    } else {
      filletScale(m, d);
    }
  } else {
    flaggedOwn(m, d, d.O(1));
  }
  if (samePoint(d.P(1), d.P(2))) return kRuleDegenerate;
  return reset(h, d);
}

// The chamfer's recorded points in the order of their items. Under a
// symmetric length parameter the two chamfer ends may land on the two sides
// of its centre line and move apart: the later points then keep their
// place to the chamfer line, turned and carried with its middle.
int chamferRule(const Move& m, const EntityHndl& h) {
  Dim d;
  if (!readDim(m, h, 5, &d)) return kRuleFailed;
  bool length = m.pd.kind == kEntParaml;
  bool perPoint = length && m.symmetric;
  Vector once = displacement(m, d.O(1));
  std::vector<Vector> shifts;
  for (const ParamDistItem& it : m.items) {
    if (it.first != 0 || it.second < 607 || it.second > 611) continue;
    int n = it.second - 606;
    Vector shift = perPoint ? displacement(m, d.O(n)) : length ? once : sub(moved(m, d.O(n)), d.O(n));
    d.P(n) = add(d.O(n), shift);
    shifts.push_back(shift);
  }
  if (perPoint && shifts.size() >= 2 && !samePoint(shifts[0], shifts[1])) carryAlong(d, {}, {}, {3, 4, 5});
  if (samePoint(d.P(1), d.P(2))) return kRuleDegenerate;
  return reset(h, d);
}

int arcLengthRule(const Move& m, const EntityHndl& h) {
  Dim d;
  if (!readDim(m, h, 5, &d)) return kRuleFailed;
  if (m.pd.fillet()) filletScale(m, d);
  else flaggedOwn(m, d, d.O(1));
  if (samePoint(d.P(1), d.P(2)) || samePoint(d.P(1), d.P(3))) return kRuleDegenerate;
  return reset(h, d);
}

// ---------------------------------------------------------------- parametric dimensions as targets
// A length parameter as a target is the one-sided dimension it draws:
// 607 and 608 its figure points, 609 and 610 the ends of its measured line,
// 611 its label place between them; its reference point 603 follows its
// own item.
int lengthTarget(const Move& m, const EntityHndl& h) {
  ParamDim t;
  if (!readParamDim(h, &t)) return kRuleFailed;
  Dim d;
  d.p.assign(9, t.at(611));
  for (uint16_t code = 607; code <= 611; ++code) d.p[code - 607] = t.at(code);
  d.old = d.p;
  d.flag.assign(9, false);
  bool reference = false;
  for (const ParamDistItem& it : m.items) {
    if (it.first != 0) continue;
    if (it.second == 603) reference = true;
    if (it.second >= 607 && it.second <= 611) d.flag[it.second - 607] = true, ++d.items;
  }
  tellingScheme(m, d, turn(sub(d.O(4), d.O(3))));
  if (length(sub(d.P(4), d.P(3))) < kEps) return kRuleDegenerate;
  if (reference) {
    Vector r = moved(m, t.at(603));
    if (!tvsEnthSetVector(&h, 603, &r)) return kRuleFailed;
  }
  // 611 is not written: it is the middle of 609 and 610.
  for (uint16_t code = 607; code <= 610; ++code) {
    const Vector& p = d.p[code - 607];
    if (p.x == d.old[code - 607].x && p.y == d.old[code - 607].y) continue;
    if (!tvsEnthSetVector(&h, code, &p)) return kRuleFailed;
  }
  return kRuleDone;
}

int radiusTarget(const Move& m, const EntityHndl& h) {
  ParamDim t;
  if (!readParamDim(h, &t)) return kRuleFailed;
  Vector p[3] = {t.at(607), t.at(608), t.at(609)};
  Vector was[3] = {p[0], p[1], p[2]};
  bool has[3] = {false, false, false};
  for (const ParamDistItem& it : m.items)
    if (it.first == 0 && it.second >= 607 && it.second <= 609) has[it.second - 607] = true;
  if (m.pd.fillet()) {
    const FilletState& f = filletState();
    p[1] = add(f.centre, mul(m.value, unitOf(sub(was[1], was[0]))));
    p[2] = add(p[1], sub(was[2], was[1]));
    p[0] = f.centre;
  } else {
    Vector once = displacement(m, was[0]);
    for (int i = 0; i < 3; ++i)
      if (has[i]) p[i] = m.pd.kind == kEntParaml ? add(was[i], once) : moved(m, was[i]);
  }
  if (samePoint(p[0], p[1])) return kRuleDegenerate;
  for (int i = 0; i < 3; ++i) {
    if (!has[i]) continue;
    if (!tvsEnthSetVector(&h, static_cast<uint16_t>(607 + i), &p[i])) return kRuleFailed;
  }
  return kRuleDone;
}

}  // namespace

int moveDimension(const Move& m, const EntityHndl& copy) {
  switch (copy.ent->kind) {
    case kEntDims:
    case kEntDimo: return oneSided(m, copy);
    case kEntDiml: return linear(m, copy);
    case kEntDima: return angularRule(m, copy);
    case kEntDimr:
    case kEntDimb:
    case kEntDimd: return radiusRule(m, copy);
    case kEntDimc: return chamferRule(m, copy);
    case kEntDimk: return arcLengthRule(m, copy);
    case kEntParaml: return lengthTarget(m, copy);
    case kEntParamr: return radiusTarget(m, copy);
    default: return kRuleFailed;
  }
}

}  // namespace rkparam
