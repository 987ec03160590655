// The diameter and radius rebuilds: a diameter DIMENSION as one native
// diameter dimension and a radius DIMENSION as one native radius
// dimension, from their definition points, measured and created with
// their value text.
#include <cmath>
#include <utility>

#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkDB32/value_text.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkSys32.h"
#include "dim_common.h"
#include "../import_internal.h"

namespace {

using namespace rk::dxfimport;

// Working state of one rebuild. Point 0 is the centre, point 1 the point on the circle that
// carries the terminal, point 2 the foot of the text on the line through them, and point 3 a copy
// of point 2.
struct Radial {
  DimrParam p{};
  DimStyleValues v;
  bool diameter = false;
};

// The foot of q on the line through a and b (a when they meet).
Vector footOn(Vector a, Vector b, Vector q) {
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  if (!(len2 > 0)) return a;
  // The parameter is not limited to the segment, so a text beyond the circle gets a foot beyond it
  // too. For a (0, 0), b (10, 0) and q (4, 3) it is 0.4 and the foot is (4, 0).
  double s = ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2;
  return {a.x + s * dx, a.y + s * dy};
}

void dxfDimdDefaults(Radial& r, const DxfDimension* dim) {
  DimrParam& p = r.p;
  const DxfDimStyle* s = styleOf(dim);
  // Later sources win: kind 1, then the style's arrow, then termKind, then termKind1 of the
  // DIMENSION; 255 means not given.
  uint8_t kind = 1;
  if (s) kind = s->arrowFlag ? s->arrow[1] : s->arrow[0];
  if (dim->termKind != 255) kind = dim->termKind;
  if (dim->termKind1 != 255) kind = dim->termKind1;
  p.termMark = kind;
  p.valueKind = r.diameter ? 13 : 11;
  p.leaderMode = dim->type & 0x80 ? 1 : 0;
  p.decimals = r.v.decimals;
  p.zeroOmit = r.v.zeroSuppress;
  p.digitGrouping = r.v.grouping;
  // An arrow size given on the DIMENSION also sets the shaft, to twice its length. Otherwise both
  // come from the style values, where a radius uses the leader's terminal length.
  if (dim->arrowSize >= 0) {
    p.termLength = dim->arrowSize;
    p.shaftLength = 2 * dim->arrowSize;
  } else {
    p.termLength = r.diameter ? r.v.termLength : r.v.leaderTermLength;
    p.shaftLength = r.v.overrun;
  }
  p.dimDirection = 1;
  p.valueChanged = 1;
}

// A radius takes the defaults of a diameter; its kind tells them apart.
void dxfDimrDefaults(Radial& r, const DxfDimension* dim) { dxfDimdDefaults(r, dim); }

bool textInsideFlag() { return dxfContext()->textInside != 0; }

// Points 10 and 15 are opposite ends of the diameter, so the centre lies half-way between them.
// Ends that nearly coincide give no line to put the text on.
bool dxfDiameterByDefinitionPoints(Radial& r, const DxfDimension* dim) {
  Vector a = dim->points[0], b = dim->points[5], text = dim->points[1];
  if (near(a, b, 0.0001)) return false;
  r.p.points[0] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  r.p.points[1] = a;
  r.p.points[2] = footOn(a, b, text);
  if (r.p.leaderMode != 1 && !textInsideFlag()) {
    // Point 1 becomes the end farther from the text. With ends at x = 0 and 10 and the foot at 14
    // it stays at 0; with the foot at -3 it becomes 10. A user-placed text or the text-inside
    // setting keeps the first end.
    if (distance(b, r.p.points[2]) >= distance(a, r.p.points[2])) r.p.points[1] = b;
  }
  return true;
}

// The diameter as its block draws it: the centre half-way between the two
// terminals, point 1 the terminal farther from the text.
bool dxfAnalyseDiameterBlock(Radial& r, int32_t file, const DxfBlockEntry* entry, const DxfDimension* dim,
                        const DxfXform* t, double s, DxfDimAnalysis* an) {
  if (!entry || !t) return false;
  an->termSize[0] = an->termSize[1] = s * r.p.termLength;
  if (!dxfAnalyseDimBlock(file, entry, t->returnPosition, dim, kDxfShapeDiameter, r.v.overshoot, r.v.extOffset, an))
    return false;
  Vector a = an->termPoint[0], b = an->termPoint[1];
  r.p.points[0] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  Vector foot = footOn(a, b, dim->points[1]);
  // Position, kind, size and block name of the two terminals change places together, so that index
  // 0 describes point 1 in every array. The terminal step later reads the block name at index 0.
  if (distance(b, foot) > distance(a, foot)) {
    std::swap(an->termPoint[0], an->termPoint[1]);
    dxfSwapByte(&an->termKind[0], &an->termKind[1]);
    dxfSwapReal(&an->termSize[0], &an->termSize[1]);
    std::swap(an->termBlock[0], an->termBlock[1]);
  }
  r.p.points[1] = an->termPoint[0];
  r.p.points[2] = foot;
  r.p.termMark = an->termKind[0];
  r.p.termLength = an->termSize[0];
  return true;
}

// The first point is the centre and the other lies on the circle. The value kind is 10 unless the
// text turns out to belong to the far side of the centre, which gives 11.
bool dxfRadiusByDefinitionPoints(Radial& r, const DxfDimension* dim) {
  Vector c = dim->points[0], p1 = dim->points[5], text = dim->points[1];
  if (near(c, p1, 0.0001)) return false;
  r.p.points[0] = c;
  r.p.points[1] = p1;
  r.p.points[2] = footOn(c, p1, text);
  r.p.valueKind = 10;
  Vector foot = r.p.points[2];
  if (r.p.leaderMode == 1 || textInsideFlag()) {
    double dx = p1.x - c.x, dy = p1.y - c.y, len2 = dx * dx + dy * dy;
    // Position of the foot along the radius: 0 at the centre, 1 on the circle. With the centre at
    // 0, the point at x = 5 and the foot at x = -3 it is -15 / 25 = -0.6, so the kind becomes 11.
    double t = len2 < 0.0001 * 0.0001 ? 0 : ((foot.x - c.x) * dx + (foot.y - c.y) * dy) / len2;
    if (t < 0) r.p.valueKind = 11;
  } else {
    // A negative leader length gives kind 11 when the mean of its size and the foot's distance
    // from the point exceeds the radius. Radius 5, leader -8 and distance 6 give a mean of 7,
    // hence 11.
    double rad = distance(p1, c), q = (std::fabs(dim->leaderLength) + distance(p1, foot)) / 2;
    r.p.valueKind = dim->leaderLength < 0 && rad < q ? 11 : 10;
  }
  return true;
}

void dxfMeasureDiameterDimension(Radial& r, double* value, const DxfXform* t, const DxfCvPrm* prm) {
  Vector* q = r.p.points;
  // A text foot exactly on the centre gives the diameter line no direction on that side, so it is
  // moved 0.01 past the centre, seen from point 1.
  if (r.diameter && sysVclcCheckEquPnt(&q[2], &q[0])) q[2] = dxfPointBeyondEnd(q[1], q[0], 0.01);
  q[3] = q[2];
  dxfApplyXform(t, 4, q, prm->inDimStyleSwitch);
  *value = 0;
  sysCalcDimnAutoValue(r.p.valueKind, q, value);
}

// A radius is measured as a diameter is, by its own value kind.
void dxfMeasureRadiusDimension(Radial& r, double* value, const DxfXform* t, const DxfCvPrm* prm) {
  dxfMeasureDiameterDimension(r, value, t, prm);
}

// Gives position 4 for a text beyond the circle, else 1 or 7 by the side it lies on. Straight up
// (90 degrees) counts as the right side and straight down (270 degrees) as the left.
uint8_t referencePosition(const Radial& r) {
  const Vector* q = r.p.points;
  double rad = distance(q[1], q[0]), f = distance(q[2], q[0]);
  if (f > rad) return 4;
  if (q[2].x > q[1].x) return 1;
  // A diameter is judged by the direction of the text foot, a radius by that of its point on the
  // circle.
  Vector to = r.diameter ? q[2] : q[1];
  double a = std::atan2(to.y - q[0].y, to.x - q[0].x);
  if (a < 0) a += 2 * kPi;
  return a <= kPi / 2 || a > 3 * kPi / 2 ? 1 : 7;
}

// The standard place of the value text: its reference position and
// offsets as the drawing's dimension settings put it.
void dxfPlaceDimrText(DrawingId id, DimrParam& p, double value, double s) {
  p.leaderMode = p.text.hOffset == 0 && p.text.vOffset == 0 ? 0 : 1;
  p.text.direction = readableUnit(p.text.direction);
  // The placing works with the basic kind that sysCalcDimnKindMeaning gives for the value kind,
  // while the record keeps the detailed one.
  uint8_t kind = sysCalcDimnKindMeaning(p.valueKind);
  double h = 0, v = 0;
  uint8_t standard = sysFgclcDimrTextStandard(id, kind, &h, &v, p.points, p.leaderMode);
  moveToStandard(id, &p.text, p.points[2], s, standard, value, kind, p.decimals, p.zeroOmit, p.digitGrouping);
  // Only a text without a leader takes the standard offsets; otherwise those that moveToStandard
  // measured from the text foot stay.
  if (p.leaderMode == 0 && std::isfinite(h) && std::isfinite(v)) {
    p.text.hOffset = h;
    p.text.vOffset = v;
  }
}

// The DIMENSION's own value comes before the style's; 255 means that neither gives one.
uint8_t setting(uint8_t own, const DxfDimStyle* s, uint8_t DxfDimStyle::*field) {
  if (own != 255) return own;
  return s ? s->*field : 255;
}

int dxfPutDiameterDimension(DrawingId id, Radial& r, Attr a, double value, const DxfDimension* dim, const DxfCvPrm* prm,
        DxfDimTextItem* texts, int count, double s) {
  r.p.text = dimTextAttr(r.v, referencePosition(r));
  if (!valueText(id, &r.p.text, &r.p.decimals, &r.p.digitGrouping, texts, count, dim, prm, r.p.points[2], &a, value))
    return 0;
  const Vector* q = r.p.points;
  // Not yet a unit vector; dxfPlaceDimrText makes it one and turns it to be readable.
  r.p.text.direction = {q[1].x - q[0].x, q[1].y - q[0].y};
  dxfPlaceDimrText(id, r.p, value, s);
  const DxfDimStyle* style = styleOf(dim);
  // The order must match the enum in dxfRadialTextMovement, which reads these values by index.
  uint8_t settings[6] = {setting(dim->textInsideHoriz, style, &DxfDimStyle::textInsideHoriz),
                         setting(dim->textMove, style, &DxfDimStyle::textMove),
                         setting(dim->textOutsideHoriz, style, &DxfDimStyle::textOutsideHoriz),
                         setting(dim->userText, style, &DxfDimStyle::userText),
                         setting(dim->forceInside, style, &DxfDimStyle::forceLineInside),
                         setting(dim->arrowTextFit, style, &DxfDimStyle::arrowTextFit)};
  // Runs after the standard placing because it decides by the offsets written there. It may also
  // move the points, so they are tested for finite values only afterwards; q still refers to the
  // same record.
  dxfRadialTextMovement(&r.p, r.diameter ? 1 : 0, settings, offsetDivisor());
  int result = 0;
  if (finitePoints(q, 4)) {
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    int made = r.diameter ? sysDbPutDimd(id, &r.p, &a, &db, &ent) : sysDbPutDimr(id, &r.p, &a, &db, &ent);
    result = createdResult(id, made);
  }
  releaseText(&r.p.text);
  return result;
}

// A radius is created as a diameter is, as the native radius kind.
int dxfPutRadiusDimension(DrawingId id, Radial& r, Attr a, double value, const DxfDimension* dim, const DxfCvPrm* prm,
                          DxfDimTextItem* texts, int count, double s) {
  return dxfPutDiameterDimension(id, r, a, value, dim, prm, texts, count, s);
}

// The terminal as the block analysis found it, its length in paper units.
void dxfAnalysedDimdTerminals(Radial& r, const DxfDimAnalysis& an, const DxfCvPrm* prm, double s) {
  analysedTerminal(prm, &r.p.termMark, an.termBlock[0], &r.p.termLength, s);
}

// The steps that differ between the two kinds.
struct RadialSteps {
  void (*defaults)(Radial&, const DxfDimension*);
  void (*measure)(Radial&, double*, const DxfXform*, const DxfCvPrm*);
  int (*put)(DrawingId, Radial&, Attr, double, const DxfDimension*, const DxfCvPrm*, DxfDimTextItem*, int, double);
};
constexpr RadialSteps kDiameterSteps{dxfDimdDefaults, dxfMeasureDiameterDimension, dxfPutDiameterDimension};
constexpr RadialSteps kRadiusSteps{dxfDimrDefaults, dxfMeasureRadiusDimension, dxfPutRadiusDimension};

// Common path of both kinds: attributes and style values, defaults, geometry, terminals,
// measuring, creation. The defaults come before the geometry because that reads the leader mode
// and terminal length and may replace the value kind.
int rebuild(bool diameter, int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr, DxfXform* t,
            DxfCvPrm* prm, const DxfBlockEntry* entry, DxfDimTextItem* texts, int count) {
  if (!dim || !attr || !prm || !sysDbGetCtrlPtr(id)) return 0;
  Radial r;
  r.diameter = diameter;
  Attr a{};
  dxfDimensionAttr(&a, dim, attr, prm);
  if (!dimStyleValues(id, dim, false, &r.v)) return 0;
  const RadialSteps& steps = diameter ? kDiameterSteps : kRadiusSteps;
  steps.defaults(r, dim);
  uint16_t mode = diameter ? prm->inDiameterConvert : prm->inRadiusConvert;
  double s = paperScale(id);
  DxfDimAnalysis an{};
  bool ok = false;
  if (mode == 0) ok = diameter ? dxfDiameterByDefinitionPoints(r, dim) : dxfRadiusByDefinitionPoints(r, dim);
  else if (mode == 1 && diameter) ok = dxfAnalyseDiameterBlock(r, file, entry, dim, t, s, &an);
  if (!ok) return 0;
  if (mode == 1) dxfAnalysedDimdTerminals(r, an, prm, s);
  double value = 0;
  steps.measure(r, &value, t, prm);
  return steps.put(id, r, a, value, dim, prm, texts, count, s);
}

}  // namespace

RK_API int dxfRebuildDiameterDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                       DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry,
                                       DxfDimTextItem* texts, int count) {
  return rebuild(true, file, id, dim, attr, t, prm, entry, texts, count);
}

RK_API int dxfRebuildRadiusDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                     DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry, DxfDimTextItem* texts,
                                     int count) {
  return rebuild(false, file, id, dim, attr, t, prm, entry, texts, count);
}

namespace {

// Opposite directions do not count as equal; a caller that accepts both senses has to test the
// negated vector as well.
bool sameUnit(Vector a, Vector b) { return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6; }

Vector unitOf(Vector v) {
  double l = std::hypot(v.x, v.y);
  return l > 0 ? Vector{v.x / l, v.y / l} : Vector{0, 0};
}

}  // namespace

// Adjusts value kind, leader mode, reference position, offsets and points of a placed text to the
// six text settings. A combination that matches no branch leaves the record as it came in.
RK_API void dxfRadialTextMovement(DimrParam* p, uint8_t diameter, const uint8_t* settings, double g) {
  if (!p || !settings) return;
  enum { TIH, TMOVE, TOH, UPT, TOFL, ATFIT };
  Vector* q = p->points;
  Vector c = q[0];
  double r = distance(q[1], c), f = distance(q[2], c);
  StrAttr& t = p->text;
  // The text's offset turned by -90 degrees, as a unit vector.
  double h = t.hOffset, v = t.vOffset, hv = std::hypot(h, v);
  // When this equals the radial direction, the text's offset stands square to the dimension line,
  // so the text has not been moved along it.
  Vector turned = hv > 0 ? Vector{v / hv, -h / hv} : Vector{0, 0};
  Vector radial = unitOf({q[1].x - c.x, q[1].y - c.y});
  bool offsetsZero = h == 0 && v == 0;
  bool haveD = t.direction.x != 0 || t.direction.y != 0;
  bool alongX = t.direction.x != 0;
  // Signed distance of the text foot from point 1, along x unless the text runs exactly vertical.
  // It is taken once, so later changes to the points do not alter the side.
  double d = alongX ? q[2].x - q[1].x : q[2].y - q[1].y;
  // Marks the side of the text with a leader: mode 2 and position 1 on the positive side, mode 3
  // and position 7 on the other. sideRef sets the position alone.
  auto sideMark = [&] {
    if (!haveD) return;
    p->leaderMode = d > 0 ? 2 : 3;
    t.refPosition = d > 0 ? 1 : 7;
  };
  auto sideRef = [&] {
    if (haveD) t.refPosition = d > 0 ? 1 : 7;
  };
  // Moves point 1 to the opposite side of the circle when the foot lies nearer to the centre than
  // to it. With the centre at 0, point 1 at x = 5 and the foot at -4, the distances are 4 and 9,
  // so point 1 goes to -5.
  auto mirror = [&] {
    if (f < distance(q[2], q[1])) q[1] = {2 * c.x - q[1].x, 2 * c.y - q[1].y};
  };
  // A foot inside the circle but more than a radius away from point 1 is brought to 0.9 of the
  // radius from it. With r = 5, point 1 at x = 5 and the foot at -3 it goes to 0.5.
  auto pull = [&] {
    double away = distance(q[2], q[1]);
    if (f < r && away > r) {
      Vector u{(q[2].x - q[1].x) / away, (q[2].y - q[1].y) / away};
      q[2] = {q[1].x + 0.9 * r * u.x, q[1].y + 0.9 * r * u.y};
    }
  };
  auto clear = [&] { t.hOffset = t.vOffset = 0; };
  // A radius does not use ATFIT, so a missing value there does not count as unset for it.
  int n = diameter ? 6 : 5;
  bool unset = false;
  for (int i = 0; i < n; i++) unset = unset || settings[i] == 255;
  auto is = [&](int i, int want) { return settings[i] == want; };
  auto non0 = [&](int i) { return settings[i] != 0; };
  if (diameter) {
    // A diameter stays as placed when a setting is missing, when there is no offset, or when the
    // offset is square to the dimension line.
    if (unset || offsetsZero || sameUnit(radial, turned)) return;
    // Each branch stands for one exact combination of settings. This one keeps the offsets and
    // only switches the leader off.
    if (!is(UPT, 0) && is(TIH, 0) && is(TOH, 0) && non0(TOFL) && is(TMOVE, 0) && is(ATFIT, 3)) {
      p->valueKind = 13;
      p->leaderMode = 0;
    } else if (is(TIH, 0) && is(TMOVE, 0) && is(TOH, 0) && is(UPT, 0) && non0(TOFL) && is(ATFIT, 2)) {
      p->valueKind = 13;
      // Only a text beyond the circle needs the side mark; inside it there is no leader.
      if (f > r) sideMark();
      else p->leaderMode = 0;
      clear();
    } else if (is(TIH, 0) && is(TMOVE, 0) && non0(TOH) && non0(UPT) && non0(TOFL) && is(ATFIT, 3)) {
      sideMark();
      clear();
    } else if (is(TIH, 0) && is(TMOVE, 2) && is(TOH, 0) && non0(UPT) && non0(TOFL) && is(ATFIT, 2)) {
      p->valueKind = 13;
      p->leaderMode = 1;
      // The offsets are counted from the centre from now on, so the way from centre to foot is
      // added before points 2 and 3 move there. With offset 2, foot 30, centre 10 and g = 2 the
      // new offset is 11. A divisor that is not positive counts as 1.
      double k = g > 0 ? g : 1;
      t.hOffset = (t.hOffset + q[2].x - c.x) / k;
      t.vOffset = (t.vOffset + q[2].y - c.y) / k;
      q[2] = q[3] = c;
    } else if (is(TIH, 0) && !is(TMOVE, 0) && !is(TMOVE, 2) && is(TOH, 0) && non0(UPT) && non0(TOFL) &&
               is(ATFIT, 3)) {
      p->valueKind = 13;
      p->leaderMode = 0;
      sideRef();
      clear();
    } else if (is(TIH, 0) && !is(TMOVE, 0) && !is(TMOVE, 2) && is(TOH, 0) && non0(UPT) && is(TOFL, 0) &&
               is(ATFIT, 3)) {
      p->valueKind = 22;
      // The side is marked first, then point 1 may change sides, and only then is the foot
      // measured against the new point 1.
      sideMark();
      mirror();
      pull();
      clear();
    } else if (non0(TIH) && is(TMOVE, 1) && non0(TOH) && non0(UPT) && is(TOFL, 0) && is(ATFIT, 3)) {
      p->valueKind = 16;
      sideMark();
      mirror();
      clear();
    } else if (non0(TIH) && is(TMOVE, 0) && is(TOH, 0) && non0(UPT) && non0(TOFL) && is(ATFIT, 3)) {
      p->valueKind = 16;
      sideMark();
      mirror();
      pull();
      clear();
    }
    return;
  }
  // With a setting missing, a radius still gets a reference position: 4 up to the circle, by side
  // beyond it. Value kind and leader mode stay as they are.
  if (unset) {
    if (f <= r) t.refPosition = 4;
    else sideRef();
    clear();
    return;
  }
  Vector minus{-turned.x, -turned.y};
  // An offset square to the radius, in either sense, counts as not moved. The text then goes back
  // on the line and only its place relative to the circle decides the kind.
  if (offsetsZero || sameUnit(radial, turned) || sameUnit(radial, minus)) {
    if (f <= r) {
      p->valueKind = 11;
      t.refPosition = 4;
    } else {
      Vector toCentre = unitOf({c.x - q[1].x, c.y - q[1].y}), footToCentre = unitOf({c.x - q[2].x, c.y - q[2].y});
      // The directions to the centre agree when the text lies beyond the circle on point 1's side.
      // With the centre at 0 and point 1 at x = 5, a foot at 8 gives kind 10 and one at -8 gives
      // 23.
      p->valueKind = sameUnit(toCentre, footToCentre) ? 10 : 23;
      sideRef();
    }
    clear();
    return;
  }
  // From here on the text was moved off the line; with UPT at 0 the record stays as placed.
  if (!non0(UPT)) return;
  bool move2 = is(TMOVE, 2);
  // For TMOVE 2 this is the only combination handled, and the offsets are kept because the leader
  // needs them. The branches below clear them.
  if (is(TIH, 0) && move2 && is(TOH, 0) && non0(TOFL)) {
    p->valueKind = 11;
    p->leaderMode = 1;
    t.refPosition = 4;
  } else if (is(TIH, 0) && !move2 && non0(TOH) && non0(TOFL)) {
    p->valueKind = 10;
    sideMark();
    clear();
  } else if (is(TIH, 0) && !move2 && non0(TOH) && is(TOFL, 0)) {
    p->valueKind = 19;
    sideMark();
    clear();
  } else if (is(TIH, 0) && !move2 && is(TOH, 0) && non0(TOFL)) {
    p->valueKind = 10;
    p->leaderMode = 0;
    clear();
  } else if (is(TIH, 0) && !move2 && is(TOH, 0) && is(TOFL, 0)) {
    p->valueKind = 23;
    sideMark();
    clear();
  } else if (non0(TIH) && !move2 && is(TOH, 0) && non0(TOFL)) {
    p->valueKind = 19;
    sideMark();
    // The text is laid along an axis: horizontal unless it ran exactly vertical, in which case it
    // points to the side on which the foot lies.
    if (haveD) t.direction = alongX ? Vector{1, 0} : d > 0 ? Vector{0, 1} : Vector{0, -1};
    clear();
  }
}
