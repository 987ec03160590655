// The circular dimension writers: radius (kind 15), radius with a jogged
// line (kind 16), and diameter (kind 17) with its half-view variant.
#include <cstring>

#include "RkDXF32/import_dims.h"
#include "RkEnti32/vector.h"
#include "dimension_writers.h"

namespace rk::dxfexport {

namespace {

// Which end a text lies beyond: 0 within the radius of both ends (or
// equally far), 1 nearer b, -1 nearer a.
int dxfRadiusTextSide(Vector a, Vector b, Vector t) {
  // Worked case: a (0,0), b (10,0). A text at (14,3) has da about 14.3 and db 5, so the side is 1.
  // One at (-3,0) has da 3 and db 13, so -1. One at (5,20) is equally far from both ends and gives
  // 0 although it is far off the line.
  double r = vlen(vsub(b, a)), da = vlen(vsub(t, a)), db = vlen(vsub(t, b));
  if ((da <= r && db <= r) || da == db) return 0;
  return db < da ? 1 : -1;
}

// True means the text runs on outward from its foot, so the callers lengthen the dimension line by
// the text width. Modes 0 and 1 take this regardless of the angle, 2 and 4 want a readable angle,
// and the remaining modes an unreadable one.
bool dxfRadiusTextAhead(double angle, uint8_t mode) {
  if (mode <= 1) return true;
  if (mode == 2 || mode == 4) return dxfIsReadableAngle(angle);
  return !dxfIsReadableAngle(angle);
}

// Position 1 results when readability and mode agree: a readable text in mode 2 or 4, or an
// unreadable one in any other mode. The opposite pairs give 7. Only the angle of the direction
// matters here, not its length.
uint8_t readableRef(const StrAttr& t, uint8_t mode) {
  bool readable = dxfIsReadableAngle(std::atan2(t.direction.y, t.direction.x));
  bool ahead = mode == 2 || mode == 4;
  return readable == ahead ? 1 : 7;
}

// The direction made to point right (a vertical one up), the offsets
// turned with it unless told otherwise.
void pointRight(StrAttr* t, bool turnOffsets = true) {
  Vector d = t->direction;
  // The tolerance keeps a nearly vertical direction from being judged by rounding noise in x; its
  // y decides instead. So (-1,0) becomes (1,0) and (0,-1) becomes (0,1), while (0,1) stays.
  // Offsets of (2,1) turn into (-2,-1), which keeps them the same relative to the turned text.
  bool turn = d.x < -1e-6 || (std::fabs(d.x) <= 1e-6 && d.y < 0);
  if (!turn) return;
  t->direction = vmul(d, -1);
  if (!turnOffsets) return;
  Vector off{t->hOffset, t->vOffset}, out{0, 0}, zero{0, 0};
  sysVclcEarcAxisOrg(&off, &out, &zero, 0.0, -1.0);  // half a turn
  t->hOffset = out.x, t->vOffset = out.y;
}

// The shared placement of the radius and diameter texts in the modes
// beyond 1; sets the extension flag for the leader modes.
uint8_t dxfPlaceDimrText(StrAttr* t, uint8_t mode, bool* extended) {
  // The reference position has to be taken from the direction as it came in, because pointRight
  // may reverse that direction afterwards. Modes 2 and 3 keep the direction untouched.
  uint8_t ref = readableRef(*t, mode);
  if (mode == 2 || mode == 3) *extended = true;
  else pointRight(t);
  return ref;
}

// The diameter's placement in the modes beyond 1: in modes 4 and 5 the
// text first runs along the line from the centre to the arc point.
uint8_t dxfPlaceDimdText(StrAttr* t, const Vector* q, uint8_t mode, bool* extended) {
  if (mode == 4 || mode == 5) {
    Vector v = vsub(q[1], q[0]);
    double len = vlen(v);
    // The direction must be replaced before dxfPlaceDimrText judges its readability. An arc point
    // that coincides with the centre would divide by zero, so the text then runs along the x axis.
    t->direction = len > 0 ? vmul(v, 1 / len) : Vector{1, 0};
  }
  return dxfPlaceDimrText(t, mode, extended);
}

// "%%c" in front of the value text; false when it cannot be set.
bool dxfPrefixDiameter(StrAttr* t) {
  // The joined string is a separate copy, so the old text is fully read before the attribute is
  // given its new one.
  std::string prefixed = std::string("%%c") + t->text;
  return dxfSetTextString(t, prefixed.c_str()) != 0;
}

// The baseline of the value text moved to start at p: its start before the
// move goes out as the midpoint of the DIMENSION.
void anchoredBaseline(Vector p, bool exchange, Vector* mid, Vector* start, Vector* end) {
  Vector s, e;
  // This reads the baseline of the value text written last, so it may be called only after a text
  // was written. A baseline from (0,0) to (6,0) with p (10,5) gives mid (3,0), start (10,5) and
  // end (16,5): mid comes from the unmoved baseline.
  dxfValueBaseline(&s, &e, exchange);
  *mid = vmid(s, e);
  *start = p;
  *end = vadd(p, vsub(e, s));
}

// The defaults describe a dimension without a text: no width and no failure. Writers therefore go
// on drawing the lines when no text results, and give up only when ok is false.
struct RadiusText {
  double width = 0;
  bool extended = false;
  bool ok = true;
};

// Value text of the radius and diameter kinds.
RadiusText circularValueText(const DimContext& c, DimrParam& d, bool diameter, uint8_t target) {
  RadiusText r;
  const Vector* q = d.points;
  StrAttr& t = d.text;
  uint8_t mode = d.leaderMode, ref = t.refPosition;
  double h = 0, w = 0;
  dxfMeasureText(c, t, &h, &w);
  if (mode <= 1) {
    double radius = vlen(vsub(q[1], q[0]));
    double toText = vlen(vsub(q[2], q[0]));
    double dir = vangle(q[0], diameter ? q[2] : q[1]);
    int cls = dxfAngleClass(dir);
    bool rightHalf = cls == 1 || cls == 4 || cls == 10 || cls == 20;
    // Position 4 is chosen when the text is too wide for its place: for a diameter, half the width
    // is held against the distance from centre to text, so width 8 at distance 3 gives 4.
    // Otherwise a text to the right of the arc point gets 1, and the angle class settles the rest.
    if (diameter) {
      ref = w / 2 > toText ? 4 : q[2].x > q[1].x ? 1 : rightHalf ? 1 : 7;
    } else if (d.valueKind == 12) {
      // Kind 12 compares the whole width with the radius, so width 8 on radius 5 gives 4. Other
      // radius kinds keep the reference position they came with.
      ref = w > radius ? 4 : q[2].x > q[1].x ? 1 : rightHalf ? 1 : 7;
    }
  } else {
    ref = diameter ? dxfPlaceDimdText(&t, q, mode, &r.extended) : dxfPlaceDimrText(&t, mode, &r.extended);
  }
  // Since t refers to the record's own text, the new anchor stays in d.text, where the writers
  // later read refPosition to choose the baseline's direction.
  if (ref != t.refPosition) dxfReanchorText(c, &t, q[2], t.refPosition, ref);
  uint8_t format[5] = {d.decimals, d.zeroOmit, d.digitGrouping, 0, d.valueChanged};
  DimnBreakAttr none{0, 0};
  // The result is the text length plus one, so anything below 2 means no text or an empty one.
  // Leaving here keeps ok true, and extended may already be set.
  if (dxfRebuildValueText(c.db, d.valueKind, c.measured, format, &none, &t) < 2) return r;
  // The prefix has to follow the rebuild, which replaces the text in place. It is added only to a
  // kind 13 value that is not marked as changed.
  if (diameter && d.valueKind == 13 && !d.valueChanged && !dxfPrefixDiameter(&t)) return r;
  ValueTextGeometry g;
  g.first = q[0], g.centre = q[0], g.arcPoint = q[1];
  r.width = dxfWriteValueText(c, q[2], t, mode, d.valueKind, g, target);
  r.ok = r.width >= 0;
  return r;
}

RadiusText dxfWriteDimrText(const DimContext& c, DimrParam& d, uint8_t target) {
  return circularValueText(c, d, false, target);
}

RadiusText dxfWriteDimdText(const DimContext& c, DimrParam& d, uint8_t target) {
  return circularValueText(c, d, true, target);
}

// The half-view diameter's text: reference position 1 or 7 by its
// readability and the text position mode, pointing right (its offsets as
// they are), the origin at the text point.
void dxfPlaceDimdHalfText(const DimContext& c, DimrParam& d) {
  StrAttr& text = d.text;
  bool readable = dxfIsReadableAngle(std::atan2(text.direction.y, text.direction.x));
  // Only mode 2 pairs readable with position 1 here, unlike readableRef, which treats mode 4 the
  // same way. A readable text in mode 4 thus gets 7. Readability is again judged before the
  // direction is turned.
  uint8_t ref = (readable == (d.leaderMode == 2)) ? 1 : 7;
  pointRight(&text, false);
  if (ref != text.refPosition) dxfReanchorText(c, &text, d.points[2], text.refPosition, ref);
}

// The half-view diameter's value text, rebuilt without a prefix; its width,
// negative on failure; `written` tells whether a text was written.
double dxfWriteDimdHalfText(const DimContext& c, DimrParam& d, uint8_t target, bool* written) {
  const Vector* q = d.points;
  dxfPlaceDimdHalfText(c, d);
  uint8_t format[5] = {d.decimals, d.zeroOmit, d.digitGrouping, 0, d.valueChanged};
  DimnBreakAttr none{0, 0};
  *written = false;
  // A width of 0 with `written` still false tells the caller that there is no baseline to draw,
  // which a width alone could not show.
  if (dxfRebuildValueText(c.db, d.valueKind, c.measured, format, &none, &d.text) < 2) return 0;
  ValueTextGeometry g;
  g.first = q[0], g.centre = q[0], g.arcPoint = q[1];
  double width = dxfWriteValueText(c, q[2], d.text, d.leaderMode, d.valueKind, g, target);
  *written = width >= 0;
  return width;
}

// The large radius's value text at jog 1, reference position 1 or 7 by the
// side jog 1 lies on; its width (0 without a radius or a text), negative
// on failure.
double dxfWriteDimbText(const DimContext& c, DimbParam& d, uint8_t target) {
  const Vector* q = d.points;
  // Written as a negated comparison so that a NaN length also ends here.
  if (!(vlen(vsub(q[1], q[0])) > 1e-6)) return 0;
  StrAttr& text = d.text;
  Vector v = vsub(q[2], q[0]);
  // The x difference decides unless it is within 1e-6, then y does. With the centre at (0,0), a
  // jog at (-4,3) gives 7 and one at (0,5) gives 1.
  uint8_t ref = (std::fabs(v.x) > 1e-6 ? v.x > 0 : v.y > 0) ? 1 : 7;
  double len = vlen(text.direction);
  text.direction = len > 0 ? vmul(text.direction, 1 / len) : Vector{1, 0};
  if (ref != text.refPosition) dxfReanchorText(c, &text, q[2], text.refPosition, ref);
  uint8_t format[5] = {d.decimals, d.zeroOmit, d.digitGrouping, 0, d.valueChanged};
  DimnBreakAttr none{0, 0};
  if (dxfRebuildValueText(c.db, d.valueKind, c.measured, format, &none, &text) < 2) return 0;
  ValueTextGeometry g;
  g.first = q[0], g.centre = q[0], g.arcPoint = q[1];
  return dxfWriteValueText(c, q[2], text, d.leaderMode, d.valueKind, g, target);
}

DimEntity circularEntity(const DimContext& c, int type, Vector p10, Vector p11, Vector p15, const StrAttr& t,
                         double arrow, int mark1, int mark2, const std::string* override) {
  DimEntity de;
  // The mask selects groups 10, 11 and 15, matching slots 0, 1 and 4 filled below. The type gains
  // 128 for user-placed texts, so a radius 4 becomes 132. The text pointer is borrowed: the
  // override string must outlive the entity's writing.
  de.mask = 0x30F;
  de.type = type + fixedFlag(c.prm);
  de.pts[0] = p10, de.pts[1] = p11, de.pts[4] = p15;
  de.text = override ? override->c_str() : nullptr;
  de.textHeight = t.height, de.arrowSize = arrow;
  de.mark1 = mark1, de.mark2 = mark2;
  return de;
}

int dxfWriteDimdHalf(const DimContext& c, const std::string* override) {
  DimrParam& d = c.p->dimr;
  Vector* q = d.points;
  // The arc point mirrored through the centre: centre (5,5) and arc point (8,9) give (2,1).
  Vector opposite = vsub(vmul(q[0], 2), q[1]);
  int mode = dxfDimensionMode(c.prm->outBlockSwitch, c.prm->outDiamDimMode);
  DimFrame f;
  if (!dxfBeginDimensionBlock(c, q[0], "DIHL", mode, &f)) return 0;
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  bool written = false;
  if (dxfWriteDimdHalfText(c, d, t, &written) < 0) return 0;
  if (!dxfWriteDefPoint(q[1], s.colour, t) || !dxfWriteDefPoint(opposite, s.colour, t)) return 0;
  Vector mid = q[2], start = q[2], end = q[2];
  // Without a written text the baseline would belong to some earlier one, so mid, start and end
  // then stay at the text point and no baseline is drawn.
  if (written) anchoredBaseline(q[2], d.text.refPosition == 7, &mid, &start, &end);
  if (!dxfWriteArrowhead(d.termMark, c.prm, s, q[1], vangle(q[1], start), d.termLength * c.scale, mode == 2, t) ||
      !dxfWriteDimLine(q[1], start, s, t) || (written && !dxfWriteDimLine(start, end, s, t))) {
    return 0;
  }
  if (!dxfEndDimensionBlock(c, f)) return 0;
  // Within a symbol block, or in modes 1 and 2, the parts already written are the whole result;
  // only mode 0 adds a DIMENSION entity.
  if (f.inside || mode != 0) return 1;
  DimEntity de = circularEntity(c, 3, q[1], mid, opposite, d.text, d.termLength, d.termMark, d.termMark, override);
  return dxfWriteDimensionEntity(de, c.prm, s, c.b, c.scale);
}

}  // namespace

int dxfWriteDimr(const DimContext& c) {
  DimrParam& d = c.p->dimr;
  Vector* q = d.points;
  std::string override;
  // The override must be formed before the value text is written, because that step rebuilds
  // d.text in place.
  bool hasText = dxfDimensionTextOverride(c.prm, &override, dxfFormatReal(c.measured, d.decimals), d.text.text,
                                          d.text.textLength);
  int mode = dxfDimensionMode(c.prm->outBlockSwitch, c.prm->outRadDimMode);
  DimFrame f;
  if (!dxfBeginDimensionBlock(c, q[0], d.valueKind == 10 ? "RAD1" : "RAD2", mode, &f)) return 0;
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  bool inside = d.dimDirection != 0;
  if (!inside && !dxfWriteDimLine(q[1], dxfPointBeyondEnd(q[0], q[1], d.shaftLength * c.scale), s, t)) return 0;
  // The mark is turned from the arc point towards the centre. Mark 1 on an outside dimension is
  // reversed; other marks keep the inward angle.
  double angle = vangle(q[1], q[0]) + (!inside && d.termMark == 1 ? kPi : 0);
  if (!dxfWriteArrowhead(d.termMark, c.prm, s, q[1], angle, d.termLength * c.scale, mode == 2, t)) return 0;
  // The text comes before the dimension line because its width and the extended flag decide how
  // that line is drawn.
  RadiusText text = dxfWriteDimrText(c, d, t);
  if (!text.ok) return 0;
  if (!dxfWriteDefPoint(q[0], s.colour, t) || !dxfWriteDefPoint(q[1], s.colour, t)) return 0;
  Vector mid;
  if (text.extended) {
    Vector start, end;
    anchoredBaseline(q[2], d.text.refPosition == 7, &mid, &start, &end);
    if (!dxfWriteDimLine(q[0], q[2], s, t) || !dxfWriteDimLine(start, end, s, t)) return 0;
  } else {
    int side = dxfRadiusTextSide(q[0], q[1], q[2]);
    Vector foot = q[2];
    if (side != 0) {
      tvsVclcPerLin(&q[0], &q[1], &q[2], &foot);
      if (dxfRadiusTextAhead(vangle(q[0], q[2]), d.leaderMode)) foot = dxfPointBeyondEnd(q[0], foot, text.width);
    }
    // The line grows only on the text's side. With centre (0,0), arc point (10,0), text (14,3),
    // width 6 and mode 0, the side is 1, the foot (14,0) moves on to (20,0), and the line runs
    // from the centre to there. On side -1 it starts at the arc point and passes through the
    // centre.
    Vector from = side == -1 ? q[1] : q[0], to = side == 0 ? q[1] : foot;
    if (!dxfWriteDimLine(from, to, s, t)) return 0;
    mid = dxfDimensionTextMidpoint(q[0], q[1], d.text.height, c.scale);
  }
  if (!dxfEndDimensionBlock(c, f)) return 0;
  if (f.inside || mode != 0) return 1;
  // A radius has a single terminal, so the first mark is 0. The arrow size goes in unscaled, while
  // the drawn arrowhead used the scaled length.
  DimEntity de = circularEntity(c, 4, q[0], mid, q[1], d.text, d.termLength, 0, d.termMark, hasText ? &override : nullptr);
  return dxfWriteDimensionEntity(de, c.prm, s, c.b, c.scale);
}

int dxfWriteDimd(const DimContext& c) {
  DimrParam& d = c.p->dimr;
  Vector* q = d.points;
  std::string override;
  bool hasText = dxfDimensionTextOverride(c.prm, &override, dxfFormatReal(c.measured, d.decimals), d.text.text,
                                          d.text.textLength);
  // The half view opens its own block, so the branch must come before dxfBeginDimensionBlock.
  if (d.valueKind == 16) return dxfWriteDimdHalf(c, hasText ? &override : nullptr);
  Vector opposite = vsub(vmul(q[0], 2), q[1]);
  int mode = dxfDimensionMode(c.prm->outBlockSwitch, c.prm->outDiamDimMode);
  DimFrame f;
  if (!dxfBeginDimensionBlock(c, q[0], d.valueKind == 13 ? "DIAM" : "DIHL", mode, &f)) return 0;
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  bool inside = d.dimDirection != 0;
  double shaft = d.shaftLength * c.scale, len = d.termLength * c.scale;
  if (!inside && (!dxfWriteDimLine(q[1], dxfPointBeyondEnd(opposite, q[1], shaft), s, t) ||
                  !dxfWriteDimLine(opposite, dxfPointBeyondEnd(q[1], opposite, shaft), s, t))) {
    return 0;
  }
  double atArc = inside ? vangle(q[1], opposite) : vangle(opposite, q[1]);
  double atOpposite = inside ? vangle(opposite, q[1]) : vangle(q[1], opposite);
  // For marks other than 1 the half turn gives both ends the same heading. Inside, with the arc
  // point at (10,0) and its opposite at (-10,0), the angles are pi and 0; adding pi makes the
  // first 2 pi.
  if (d.termMark != 1) atArc += kPi;
  if (!dxfWriteArrowhead(d.termMark, c.prm, s, q[1], atArc, len, mode == 2, t) ||
      !dxfWriteArrowhead(d.termMark, c.prm, s, opposite, atOpposite, len, mode == 2, t)) {
    return 0;
  }
  RadiusText text = dxfWriteDimdText(c, d, t);
  if (!text.ok) return 0;
  Vector mid;
  if (text.extended) {
    Vector start, end;
    anchoredBaseline(q[2], d.text.refPosition == 7, &mid, &start, &end);
    if (!dxfWriteDimLine(q[1], q[2], s, t) || !dxfWriteDimLine(start, end, s, t)) return 0;
  } else {
    // Side and foot are measured from q[3], though the text itself is written at q[2]. Here -1
    // means beyond the arc point and 1 beyond the opposite point.
    int side = dxfRadiusTextSide(q[1], opposite, q[3]);
    Vector foot = q[3];
    if (side != 0) tvsVclcPerLin(&q[1], &opposite, &q[3], &foot);
    bool ahead = dxfRadiusTextAhead(vangle(q[1], q[3]), d.leaderMode);
    if (side == -1) {
      // With arc point (10,0), opposite (-10,0) and q[3] at (14,0), the side is -1. A text of
      // width 6 running ahead moves the foot to (20,0), and the line spans from there to (-10,0).
      if (ahead) foot = dxfPointBeyondEnd(opposite, foot, text.width);
      if (!dxfWriteDimLine(foot, opposite, s, t)) return 0;
    } else if (side == 1) {
      if (ahead) foot = dxfPointBeyondEnd(q[1], foot, text.width);
      if (!dxfWriteDimLine(foot, q[1], s, t)) return 0;
    } else if (!dxfWriteDimLine(q[1], opposite, s, t)) {
      return 0;
    }
    mid = dxfDimensionTextMidpoint(q[1], opposite, d.text.height, c.scale);
  }
  if (!dxfWriteDefPoint(q[1], s.colour, t) || !dxfWriteDefPoint(opposite, s.colour, t)) return 0;
  if (!dxfEndDimensionBlock(c, f)) return 0;
  if (f.inside || mode != 0) return 1;
  DimEntity de = circularEntity(c, 3, q[1], mid, opposite, d.text, d.termLength, d.termMark, d.termMark,
                                hasText ? &override : nullptr);
  return dxfWriteDimensionEntity(de, c.prm, s, c.b, c.scale);
}

int dxfWriteDimb(const DimContext& c) {
  DimbParam& d = c.p->dimb;
  Vector* q = d.points;  // centre, arc point, jogs 1 to 3
  d.dimDirection = 1;
  std::string override;
  bool hasText = dxfDimensionTextOverride(c.prm, &override, dxfFormatReal(c.measured, d.decimals), d.text.text,
                                          d.text.textLength);
  int mode = dxfDimensionMode(c.prm->outBlockSwitch, c.prm->outRad3DimMode);
  DimFrame f;
  if (!dxfBeginDimensionBlock(c, q[0], "RAD3", mode, &f)) return 0;
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  if (!dxfWriteArrowhead(d.termMark, c.prm, s, q[1], vangle(q[1], q[0]), d.termLength * c.scale, mode == 2, t)) return 0;
  double width = dxfWriteDimbText(c, d, t);
  if (width < 0) return 0;
  if (!dxfWriteDimLine(q[1], q[2], s, t) || !dxfWriteDimLine(q[2], q[3], s, t) || !dxfWriteDimLine(q[3], q[4], s, t))
    return 0;
  for (int i : {1, 2, 3, 4})
    if (!dxfWriteDefPoint(q[i], s.colour, t)) return 0;
  // The centre is marked only in this second group, so a dimension within an open symbol block
  // gets no definition point there.
  if (!f.inside) {
    for (int i : {1, 0, 2, 3})
      if (!dxfWriteDefPoint(q[i], s.colour, t)) return 0;
  }
  if (!dxfEndDimensionBlock(c, f)) return 0;
  if (f.inside || mode != 0) return 1;
  Vector seg = vsub(q[2], q[1]);
  double segLen = vlen(seg);
  // The text midpoint slot holds the point one text width back from jog 1 towards the arc point.
  // Arc point (10,0), jog 1 (4,0) and width 2 give (6,0). A zero-length segment would divide by
  // zero and uses jog 1 itself.
  Vector p11 = segLen > 0 ? vadd(q[2], vmul(vsub(q[1], q[2]), width / segLen)) : q[2];
  double g40 = segLen - width;
  Vector toCentre = vsub(q[0], q[1]);
  // The sign tells which way the first segment leaves the arc point. In the same example with the
  // centre at (0,0), 6 - 2 = 4 becomes -4 because the segment heads towards the centre. A
  // perpendicular or zero-length segment is negated too.
  if (seg.x * toCentre.x + seg.y * toCentre.y >= 0) g40 = -g40;
  DimEntity de = circularEntity(c, 4, q[0], p11, q[1], d.text, d.termLength, d.termMark, d.termMark,
                                hasText ? &override : nullptr);
  // Bit 1 makes group 40 the only real written, taken from values[0].
  de.reals = 1;
  de.values[0] = g40;
  return dxfWriteDimensionEntity(de, c.prm, s, c.b, c.scale);
}

}  // namespace rk::dxfexport
