// The straight dimension writers: linear (kind 12), one-sided (kind 20)
// and mould (kind 14, a DXF ordinate dimension).
#include <cstring>

#include "RkDXF32/import_dims.h"
#include "RkEnti32/dimension_geometry.h"
#include "dimension_writers.h"

namespace rk::dxfexport {

namespace {

// True for a direction that is parallel to neither axis.
bool quadrant(int cls) { return cls >= 1 && cls <= 4; }

// Mode and block name of a linear dimension.
int dxfLinearDimensionMode(const DimlParam& d, const DxfCvPrm* prm, const char** name) {
  uint8_t vk = d.valueKind;
  *name = vk == 1 ? "CSTD" : vk == 2 ? "DSTD" : (vk == 3 || vk == 4) ? "CRUN" : vk == 6 ? "SSLT" : "SSTD";
  switch (prm->outBlockSwitch) {
    case 0: return 2;
    case 1: return 1;
    // With outVersion 0, value kind 6 is written as a named block where the others get a DIMENSION
    // entity; the same exception applies below when the kind's own switch asks for mode 0.
    case 2: return prm->outVersion == 0 && vk == 6 ? 1 : 0;
    default: {
      uint16_t k = (vk == 3 || vk == 4) ? prm->outCrunDimMode : vk == 6 ? prm->outSsltDimMode : prm->outStdDimMode;
      if (vk == 6 && k == 0 && prm->outVersion == 0) return 1;
      return k <= 2 ? k : 2;
    }
  }
}

// Group 50, group 52 and the type of a linear dimension.
void dxfLinearDimensionAngles(const DimlParam& d, double* g50, double* g52, int* type) {
  const Vector* q = d.points;
  // The angles come from the transformed points, so this runs after the dispatcher's transform. L
  // classes the direction of the dimension line and E, further down, that of the extension lines.
  double lineDir = vangle(q[4], q[5]);
  int L = dxfAngleClass(lineDir);
  // A slanted line gives type 1, aligned, and one along an axis type 0, rotated. The oblique angle
  // is stored relative to the normal, so 30 degrees becomes 120 in group 52.
  if (d.valueKind == 6) {
    *type = quadrant(L) ? 1 : 0;
    *g50 = (L == 10 || L == 30) ? 0 : 90;
    *g52 = d.obliqueAngle * kRadToDeg + 90;
    return;
  }
  *type = 0;
  *g52 = 0;
  // Gives the angle when the line's axis settles it. The -1 means undecided, which works because a
  // settled angle is 0 or 90.
  auto rule = [&]() -> double {
    if (L == 30) return 0;
    if (L == 20 || L == 40) return 90;
    return -1;  // by E below
  };
  bool equal = vnear(q[0], q[2]) && vnear(q[1], q[3]);
  double dDir;
  // The direction of the second extension line is used; if that line has no length the first one
  // serves, and if neither has any, the normal of the dimension line.
  if (vnear(q[1], q[9])) {
    dDir = vnear(q[0], q[8]) ? lineDir + kPi / 2 : vangle(q[0], q[8]);
  } else {
    dDir = vangle(q[1], q[9]);
  }
  int E = dxfAngleClass(dDir);
  // Adding two turns before fmod brings negative angles into 0 to 360: -90 becomes 630 and then
  // 270.
  double dDeg = std::fmod(dDir * kRadToDeg + 720.0, 360.0);
  double lDeg = std::fmod(lineDir * kRadToDeg + 720.0, 360.0);
  auto byE = [&]() {
    double r = rule();
    if (r >= 0) return r;
    if (E == 1 || E == 3 || E == 4) return lDeg;
    if (E == 2) return lDeg - 180;
    return 90.0;
  };
  if (equal) {
    *g50 = L == 10 ? 0 : byE();
    return;
  }
  // The rotation is a quarter turn back from the extension line: 120 degrees gives 30. In the
  // fourth quadrant 270 is taken off instead, so 300 also gives 30 rather than 210, which would be
  // the same line read the other way.
  if (E >= 1 && E <= 3) *g50 = dDeg - 90;
  else if (E == 4) *g50 = dDeg - 270;
  else if (E == 20 || E == 40) *g50 = 0;
  else *g50 = quadrant(L) ? byE() : (L == 10 || L == 30) ? 0 : 90;
}

// Placement of the linear value text: origin and reference position.
uint8_t dxfPlaceDimlText(const DimContext& c, StrAttr* t, Vector* origin) {
  const DimlParam& d = c.p->diml;
  const Vector* q = d.points;
  DimensionState& ds = dimensionState();
  // Cleared here because the branches below set at most one of the two flags, and
  // dxfWriteDimensionLeader draws according to them.
  ds.pulled = ds.extended = false;
  *origin = q[10];
  uint8_t mode = d.leaderMode;
  if (d.valueKind == 3 || d.valueKind == 4) {
    int cls = dxfAngleClass(dxfRemoveRotation(vangle(q[7], q[9])));
    return (cls == 2 || cls == 3 || cls == 30 || cls == 40) ? 8 : 2;
  }
  if (mode == 0 || mode == 1) return 4;
  bool readable = dxfIsReadableAngle(vangle(q[4], q[5]));
  if (mode == 2 || mode == 3) {
    ds.pulled = true;
    ds.pullOut = q[10];
    // The reference position decides the side to which the text runs. A 7 also makes dxfWriteDiml
    // exchange the baseline ends, so that the leader meets the near end of the text.
    return (readable && mode == 2) || (!readable && mode == 3) ? 1 : 7;
  }
  Vector dir = vsub(q[5], q[4]);
  double len = vlen(dir);
  // The text follows the dimension line beyond one of its ends: point 5 in mode 4, otherwise point
  // 4. A line of no length has no direction and x is taken, which avoids a division by zero.
  t->direction = len > 0 ? vmul(dir, 1 / len) : Vector{1, 0};
  ds.extended = true;
  ds.pullOut = *origin = mode == 4 ? q[5] : q[4];
  return (readable && mode == 4) || (!readable && mode == 5) ? 1 : 7;
}

double dxfWriteDimlText(const DimContext& c, uint8_t target) {
  DimlParam& d = c.p->diml;
  StrAttr& t = d.text;
  Vector origin;
  uint8_t ref = dxfPlaceDimlText(c, &t, &origin);
  uint8_t format[5] = {d.decimals, d.zeroOmit, d.digitGrouping, 0, d.valueChanged};
  DimnBreakAttr broken{d.brokenValue, d.broken};
  // The rebuild must come before the reanchoring, which measures the text: its size depends on the
  // final characters and not on the template. An empty or unstored text returns 0, which the
  // writer does not take for a failure.
  if (dxfRebuildValueText(c.db, d.valueKind, c.measured, format, &broken, &t) < 2) return 0;
  if (ref != t.refPosition) dxfReanchorText(c, &t, origin, t.refPosition, ref);
  ValueTextGeometry g;
  g.first = d.points[0];
  return dxfWriteValueText(c, origin, t, d.leaderMode, d.valueKind, g, target);
}

// The value text of the half dimension at the marked end, moved off the
// dimension line as the first direction point lies from the second; its
// width (0 for an empty text), negative on failure.
double dxfWriteDimsText(const DimContext& c, uint8_t target) {
  DimsParam& d = c.p->dims;
  const Vector* q = d.points;
  StrAttr& text = d.text;
  uint8_t ref = d.leaderMode <= 1 ? 4 : 1;
  Vector textPoint = vadd(q[4], vsub(q[2], q[3]));
  uint8_t format[5] = {d.decimals, d.zeroOmit, d.digitGrouping, 0, d.valueChanged};
  DimnBreakAttr broken{d.brokenValue, d.broken};
  if (dxfRebuildValueText(c.db, d.valueKind, c.measured, format, &broken, &text) < 2) return 0;
  // As in dxfReanchorText, but with two base points: the stored offsets count from point 8 and the
  // new ones from the text point. A failed move gives offsets of 0, which puts the text on the
  // text point itself.
  if (ref != text.refPosition) {
    double h = 0, w = 0;
    dxfMeasureText(c, text, &h, &w);
    Vector start = vadd(q[8], vmul({text.hOffset, text.vOffset}, c.scale)), moved = textPoint;
    if (!dxfMoveTextOrigin(start, &moved, h, w, &text.direction.x, text.refPosition, ref, 0)) moved = textPoint;
    if (c.scale != 0) text.hOffset = (moved.x - textPoint.x) / c.scale, text.vOffset = (moved.y - textPoint.y) / c.scale;
    text.refPosition = ref;
  }
  ValueTextGeometry g;
  g.first = q[0];
  return dxfWriteValueText(c, textPoint, text, d.leaderMode, d.valueKind, g, target);
}

// The ordinate's leader points and text point computed from the record
// (the text's format and the spacing), in the drawing's own coordinates.
void dxfDimoGeometry(DrawingId id, DimoParam& d, const DimnTextAttr* format) {
  DimnPointAttr spacing{d.figureDistance, d.dimInterval, d.overshoot, 0.0, d.shiftLineLength, d.shiftLineHeight,
                        d.level, 0};
  sysFgclcDimoPoint(id, d.points, format, &spacing, &d.text, 1);
}

// The ordinate's value text at the text point, readable along the leader's
// last segment; its width (0 for an empty text), negative on failure.
double dxfWriteDimoText(const DimContext& c, const DimnTextAttr& format, uint8_t target) {
  DimoParam& d = c.p->dimo;
  const Vector* q = d.points;
  StrAttr& text = d.text;
  // The reference position follows the direction of the last leader segment: 2 when it is
  // readable, 8 when it is not. Here it is set directly, without converting the offsets.
  text.refPosition = dxfIsReadableAngle(vangle(q[6], q[8])) ? 2 : 8;
  DimnBreakAttr broken{d.brokenValue, d.broken};
  if (dxfRebuildValueText(c.db, d.valueKind, c.measured, format.format, &broken, &text) < 2) return 0;
  ValueTextGeometry g;
  g.first = q[0];
  return dxfWriteValueText(c, q[8], text, d.leaderMode, d.valueKind, g, target);
}

}  // namespace

int dxfWriteDiml(const DimContext& c) {
  DimlParam& d = c.p->diml;
  Vector* q = d.points;
  std::string override;
  // Taken before dxfWriteDimlText, which overwrites the record's text with the rebuilt value;
  // afterwards the user's own text could no longer be compared.
  bool hasText = dxfDimensionTextOverride(c.prm, &override, dxfFormatReal(c.measured, d.decimals), d.text.text,
                                          d.text.textLength);
  const char* name = nullptr;
  int mode = dxfLinearDimensionMode(d, c.prm, &name);
  bool primitive = mode != 0;
  DimFrame f;
  if (!dxfBeginDimensionBlock(c, q[0], name, mode, &f)) return 0;
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  if (d.extLine1 && !dxfWriteDimLine(q[6], q[8], s, t)) return 0;
  if (d.extLine2 && !dxfWriteDimLine(q[7], q[9], s, t)) return 0;
  // When the marks sit inside, the dimension line ends at points 4 and 5. Otherwise it is drawn
  // longer by the shafts: from (0, 0) to (10, 0) with both shafts 5 and scale 1 it runs from (-5,
  // 0) to (15, 0).
  bool inside = d.dimDirection || d.valueKind == 3 || d.valueKind == 4;
  Vector e1 = q[4], e2 = q[5];
  if (!inside) {
    e1 = dxfPointBeyondEnd(q[5], q[4], d.shaftLength1 * c.scale);
    e2 = dxfPointBeyondEnd(q[4], q[5], d.shaftLength2 * c.scale);
  }
  if (!dxfWriteDimLine(e1, e2, s, t)) return 0;
  // Outside arrows are turned by half a turn so that their wings lie on the shafts. Mark 1 alone
  // is turned, as the stroke and the circle look the same after half a turn.
  double flip = !inside ? kPi : 0;
  double a1 = vangle(q[4], q[5]), a2 = vangle(q[5], q[4]);
  double len = d.termLength1 * c.scale;
  if (!dxfWriteArrowhead(d.termMark1, c.prm, s, q[4], a1 + (d.termMark1 == 1 ? flip : 0), len, primitive, t) ||
      !dxfWriteArrowhead(d.termMark2, c.prm, s, q[5], a2 + (d.termMark2 == 1 ? flip : 0), len, primitive, t)) {
    return 0;
  }
  // The text goes before the leader because it sets the pull-out state and the baseline the leader
  // runs to. A width of 0 is an empty text and no error.
  if (dxfWriteDimlText(c, t) < 0) return 0;
  bool exchange = d.text.refPosition == 7;
  if (!dxfWriteDimensionLeader(c, d.leaderTermMark, d.leaderTermLength, mode == 2, t, exchange)) return 0;
  double g50 = 0, g52 = 0;
  int type = 0;
  dxfLinearDimensionAngles(d, &g50, &g52, &type);
  Vector mid = dxfDimensionTextMidpoint(q[4], q[5], d.text.height, c.scale);
  Vector m1 = d.valueKind == 4 ? q[11] : q[0];
  if (!dxfWriteDefPoint(m1, s.colour, t) || !dxfWriteDefPoint(q[1], s.colour, t) || !dxfWriteDefPoint(q[5], s.colour, t))
    return 0;
  if (!dxfEndDimensionBlock(c, f)) return 0;
  // In modes 1 and 2 the drawing is complete with the parts and the insert. Mode 0 goes on to the
  // DIMENSION entity, which names the block just closed.
  if (f.inside || mode != 0) return 1;
  DimEntity de;
  de.mask = 0xFF;
  // Binary 1010 asks for groups 50 and 52, which value kind 6 needs for its slanted extension
  // lines; 2 asks for group 50 alone.
  de.reals = d.valueKind == 6 ? 10 : 2;
  de.type = type + fixedFlag(c.prm);
  de.pts[0] = q[5], de.pts[1] = mid, de.pts[2] = m1, de.pts[3] = q[1];
  de.values[1] = g50, de.values[3] = g52;
  // The pointer leads into the local string, which lives until the entity has been written. Null
  // leaves the text group out.
  de.text = hasText ? override.c_str() : nullptr;
  // Text height and arrow size go out in paper units, unlike the parts of the block, because the
  // style override carries the scale separately.
  de.textHeight = d.text.height, de.arrowSize = d.termLength1;
  de.mark1 = d.termMark1, de.mark2 = d.termMark2;
  return dxfWriteDimensionEntity(de, c.prm, s, c.b, c.scale);
}

int dxfWriteDims(const DimContext& c) {
  DimsParam& d = c.p->dims;
  Vector* q = d.points;
  std::string override;
  bool hasText = dxfDimensionTextOverride(c.prm, &override, dxfFormatReal(c.measured, d.decimals), d.text.text,
                                          d.text.textLength);
  int mode = dxfDimensionMode(c.prm->outBlockSwitch, c.prm->outDhafDimMode);
  DimFrame f;
  if (!dxfBeginDimensionBlock(c, q[1], "DHAF", mode, &f)) return 0;
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  if (d.extLine && !dxfWriteDimLine(q[5], q[6], s, t)) return 0;
  if (!dxfWriteDimLine(q[8], q[4], s, t)) return 0;
  // With the mark outside, the line is carried on past the marked end by the shaft, and the arrow
  // below is turned by half a turn to lie on it.
  if (!d.dimDirection && !dxfWriteDimLine(q[4], dxfPointBeyondEnd(q[8], q[4], d.shaftLength * c.scale), s, t)) return 0;
  double angle = vangle(q[3], q[2]) + (!d.dimDirection && d.termMark == 1 ? kPi : 0);
  if (!dxfWriteArrowhead(d.termMark, c.prm, s, q[4], angle, d.termLength * c.scale, mode == 2, t)) return 0;
  if (dxfWriteDimsText(c, t) < 0) return 0;
  // The entity needs two measured points while the record has one side, so the other is set at
  // twice the vector from point 3 to point 2: with these at (0, 0) and (25, 0) and point 1 at (0,
  // -10) it is (50, -10).
  Vector mirror = vadd(q[1], vmul(vsub(q[2], q[3]), 2));
  if (!dxfWriteDefPoint(q[4], s.colour, t) || !dxfWriteDefPoint(mirror, s.colour, t) ||
      !dxfWriteDefPoint(q[1], s.colour, t)) {
    return 0;
  }
  if (!dxfEndDimensionBlock(c, f)) return 0;
  if (f.inside || mode != 0) return 1;
  int cls = dxfAngleClass(vangle(q[3], q[2]));
  DimEntity de;
  de.mask = 0xFF;
  de.reals = 2;
  de.type = (quadrant(cls) ? 1 : 0) + fixedFlag(c.prm);
  de.pts[0] = q[4], de.pts[1] = q[8], de.pts[2] = mirror, de.pts[3] = q[1];
  de.values[1] = (cls == 10 || cls == 30) ? 0 : 90;
  de.text = hasText ? override.c_str() : nullptr;
  de.textHeight = d.text.height, de.arrowSize = d.termLength;
  de.mark1 = d.termMark, de.mark2 = 0;
  return dxfWriteDimensionEntity(de, c.prm, s, c.b, c.scale);
}

int dxfWriteDimo(const DimContext& c) {
  DimoParam& d = c.p->dimo;
  Vector* q = d.points;
  // The mould geometry first, in the drawing's own coordinates.
  DimnTextAttr format{{d.decimals, d.zeroOmit, d.digitGrouping, d.mouldDigits, d.valueChanged}};
  dxfDimoGeometry(c.db->id, d, &format);
  // Follows the geometry call, which works on untransformed points and lengths. The lengths are
  // scaled in the same step, since the spacing below is compared with the transformed points.
  for (int i = 0; i < 9; i++) q[i] = dxfTransformPoint(q[i]);
  d.dimInterval = dxfScaleLength(d.dimInterval);
  d.overshoot = dxfScaleLength(d.overshoot);
  d.shiftLineLength = dxfScaleLength(d.shiftLineLength);
  d.shiftLineHeight = dxfScaleLength(d.shiftLineHeight);
  std::string override;
  bool hasText = dxfDimensionTextOverride(c.prm, &override, dxfFormatReal(c.measured, d.decimals), d.text.text,
                                          d.text.textLength);
  // Leader spacing with the paper-scale factor.
  Vector moved = dxfPointBeyondEnd(q[3], q[4], 0);
  // The leader's distance from point 3 is the level times the interval: level 2 with interval 8
  // and scale 1 gives 16. If points 3 and 4 nearly coincide there is no direction to move along,
  // and point 4 stays.
  double dist = d.level * d.dimInterval * c.scale;
  double now = vlen(vsub(q[4], q[3]));
  if (now >= 1e-4) moved = dxfPointBeyondEnd(q[3], q[4], dist - now);
  Vector shift = vsub(moved, q[4]);
  q[4] = moved;
  // Point 6 moves along with point 4, so the segment between them keeps its length and direction.
  q[6] = vadd(q[6], shift);
  double dir;
  // Without a leader segment from 2 to 3, the direction is taken across the line from point 1 to
  // point 4; if that has no length either, it is 0.
  if (vnear(q[2], q[3])) {
    Vector v = vsub(q[4], q[1]);
    dir = std::atan2(-v.x, v.y);  // turned by -90 degrees
    if (vlen(v) < 1e-12) dir = 0;
  } else {
    dir = vangle(q[2], q[3]);
  }
  int cls = dxfAngleClass(dir);
  int mode = dxfDimensionMode(c.prm->outBlockSwitch, c.prm->outOrddDimMode);
  if (mode != 2 && c.prm->outVersion == 0) mode = 1;
  // A slanted ordinate is not written as a DIMENSION entity. It becomes a named block based at the
  // origin, and because mode itself stays 0, the flag is tested again after the block is closed.
  bool oblique = quadrant(cls) && mode == 0;
  DimFrame f;
  if (oblique) {
    if (!dxfBeginDimensionBlock(c, {0, 0}, "ORDD", 1, &f)) return 0;
  } else if (!dxfBeginDimensionBlock(c, q[1], "ORDD", mode, &f)) {
    return 0;
  }
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  // Leader segments of no length are left out; the last one, under the text, is drawn regardless.
  if (!vnear(q[4], q[5]) && !dxfWriteDimLine(q[4], q[5], s, t)) return 0;
  if (!vnear(q[4], q[6]) && !dxfWriteDimLine(q[4], q[6], s, t)) return 0;
  if (!dxfWriteDimLine(q[6], q[8], s, t)) return 0;
  if (dxfWriteDimoText(c, format, t) < 0) return 0;
  if (!dxfWriteDefPoint(q[0], s.colour, t) || !dxfWriteDefPoint(q[8], s.colour, t) ||
      !dxfWriteDefPoint(q[1], s.colour, t)) {
    return 0;
  }
  if (!dxfEndDimensionBlock(c, f)) return 0;
  if (f.inside || mode != 0 || oblique) return 1;
  Vector along = vsub(q[8], q[6]);
  double len = vlen(along);
  // For a very short last segment the text's own direction replaces the quotient, which would be
  // unreliable or a division by zero.
  Vector u = len >= 1e-6 ? vmul(along, 1 / len) : d.text.direction;
  DimEntity de;
  de.mask = 0xFF;
  de.reals = 2;
  bool vertical = cls == 20 || cls == 40;
  // Type 6 is the DXF ordinate; 70 is 6 + 64, where the bit 64 marks an ordinate measured along x.
  de.type = (vertical ? 6 : 70) + fixedFlag(c.prm);
  de.pts[0] = q[0], de.pts[1] = vadd(q[8], vmul(u, c.scale)), de.pts[2] = q[1], de.pts[3] = q[8];
  de.values[1] = vertical ? 0 : 90;
  de.text = hasText ? override.c_str() : nullptr;
  de.textHeight = d.text.height;
  return dxfWriteDimensionEntity(de, c.prm, s, c.b, c.scale);
}

}  // namespace rk::dxfexport
