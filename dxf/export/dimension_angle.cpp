// The angle dimension writer (kind 13) and the arc-length (kind 19) and
// chamfer (kind 18) writers, which never become DIMENSION entities.
#include <cstring>

#include "RkDXF32/import_dims.h"
#include "RkDXF32/import_steps.h"
#include "RkEnti32/dimension_geometry.h"
#include "dimension_writers.h"

namespace rk::dxfexport {

namespace {

// "%%d" in place of the first degree sign of the text, or at its end.
bool dxfAppendDegree(StrAttr* t) {
  // The length field caps the read, so a text without a terminating zero is not overrun; a null
  // text counts as empty and ends up as "%%d" alone.
  std::string s = t->text ? std::string(t->text, strnlen(t->text, t->textLength)) : std::string();
  bool done = false;
  for (size_t i = 0; i + 1 < s.size(); i++) {
    uint8_t a = static_cast<uint8_t>(s[i]), b = static_cast<uint8_t>(s[i + 1]);
    // Two double-byte codes count as the degree sign, 81 4B and 81 8B.
    if (a == 0x81 && (b == 0x4B || b == 0x8B)) {
      s.replace(i, 2, "%%d");
      done = true;
      break;
    }
    // Steps over the second byte of a double-byte character. In 83 81 4B the 81 belongs to the
    // first character; without the skip, 81 4B would match and the text would be cut
    // mid-character.
    if (leadByte(a)) i++;
  }
  // With no sign found it goes at the end: "45" becomes "45%%d".
  if (!done) s += "%%d";
  return dxfSetTextString(t, s.c_str()) != 0;
}

// The value text of the angle and arc-length dimensions, with `degree` its
// degree sign written as DXF writes it; negative on failure.
double arcValueText(const DimContext& c, DimaParam& d, bool degree, uint8_t target) {
  DimensionState& ds = dimensionState();
  Vector* q = d.points;
  StrAttr& t = d.text;
  uint8_t mode = d.leaderMode, ref;
  if (mode <= 1) {
    ref = 4;
    ds.pulled = false;
  } else {
    ds.pulled = true;
    ds.pullOut = q[9];
    bool readable = dxfIsReadableAngle(std::atan2(t.direction.y, t.direction.x));
    // Mode 2 with a readable direction gives 1, and so does mode 3 with an unreadable one; the
    // other two pairings give 7.
    ref = readable == (mode == 2) ? 1 : 7;
  }
  uint8_t format[5] = {d.decimals, d.zeroOmit, d.digitGrouping, 0, d.valueChanged};
  DimnBreakAttr none{0, 0};
  // A result below 2 ends with width 0, which the callers accept since they test for negative
  // widths. The pulled flag is taken back because no text gets written.
  if (dxfRebuildValueText(c.db, d.valueKind, c.measured, format, &none, &t) < 2) {
    ds.pulled = false;
    return 0;
  }
  if (ref != t.refPosition) dxfReanchorText(c, &t, q[9], t.refPosition, ref);
  // A text whose valueChanged flag is set keeps its own wording, so no degree sign is put into it.
  if (degree && !d.valueChanged && !dxfAppendDegree(&t)) return -1;
  ValueTextGeometry g;
  g.first = q[0], g.arc1 = q[3], g.arc2 = q[4], g.centre = q[0];
  return dxfWriteValueText(c, q[9], t, mode, d.valueKind, g, target);
}

double dxfWriteDimaText(const DimContext& c, DimaParam& d, uint8_t target) { return arcValueText(c, d, true, target); }

double dxfWriteDimkText(const DimContext& c, DimaParam& d, uint8_t target) { return arcValueText(c, d, false, target); }

// The chamfer's value text at the text point, rebuilt first; its width (0
// for an empty text), negative on failure. `extended` tells whether the
// text runs along a leader.
double dxfWriteDimcText(const DimContext& c, DimcParam& d, uint8_t target, bool* extended) {
  Vector* q = d.points;
  StrAttr& text = d.text;
  uint8_t format[5] = {d.decimals, d.zeroOmit, d.digitGrouping, 0, d.valueChanged};
  DimnBreakAttr none{0, 0};
  if (dxfRebuildValueText(c.db, d.valueKind, c.measured, format, &none, &text) < 2) return 0;
  double a = std::atan2(text.direction.y, text.direction.x);
  // Brings the angle from atan2's -180 to 180 into 0 up to 360. Straight down, -90, becomes 270
  // and takes position 7 below; straight up, 90, still takes position 1.
  double deg = std::fmod(a * kRadToDeg + 720.0, 360.0);
  uint8_t mode = d.leaderMode;
  if (mode <= 1) {
    uint8_t ref = deg <= 90 || deg > 270 ? 1 : 7;
    double h = 0, v = 0;
    uint8_t standard = sysFgclcDimrTextStandard(c.db->id, 14, &h, &v, q, mode);
    // The text point belongs to the standard position, so the text is re-anchored from there
    // before the new position is stored.
    if (standard != ref) dxfReanchorText(c, &text, q[3], standard, ref);
    text.refPosition = ref;
  } else {
    *extended = true;
    bool readable = dxfIsReadableAngle(a);
    text.refPosition = readable == (mode == 2 || mode == 4) ? 1 : 7;
  }
  ValueTextGeometry g;
  g.first = q[0];
  return dxfWriteValueText(c, q[3], text, mode, d.valueKind, g, target);
}

bool isDegreeSignOnly(const StrAttr& t) {
  return t.text && strnlen(t.text, t.textLength) == 2 && static_cast<uint8_t>(t.text[0]) == 0x81 &&
         static_cast<uint8_t>(t.text[1]) == 0x8B;
}

// Named-block frame of the arc-length and chamfer writers: block, or exploded.
int blockOrExploded(const DxfCvPrm* prm, uint16_t kindSwitch) {
  // Gives 2 (exploded) for switch 0, or for switch 3 when the kind's own switch is 1; otherwise 1.
  // It cannot give 0, the mode in which dxfWriteDima adds a DIMENSION entity.
  return prm->outBlockSwitch == 0 || (prm->outBlockSwitch == 3 && kindSwitch == 1) ? 2 : 1;
}

}  // namespace

int dxfWriteDima(const DimContext& c) {
  DimaParam& d = c.p->dima;
  Vector* q = d.points;
  // The override is taken from the stored text before dxfWriteDimaText rebuilds d.text and puts
  // "%%d" into it. A text that is just the degree sign gives no override.
  std::string override;
  bool hasText = !isDegreeSignOnly(d.text) &&
                 dxfDimensionTextOverride(c.prm, &override, dxfFormatReal(c.measured, d.decimals), d.text.text,
                                          d.text.textLength);
  // An arc end on the centre has no direction, so the dimension is skipped and reported as
  // success.
  if (vnear(q[3], q[0]) || vnear(q[4], q[0])) return 1;
  double start = vangle(q[0], q[3]), end = vangle(q[0], q[4]);
  int mode = dxfDimensionMode(c.prm->outBlockSwitch, c.prm->outAngDimMode);
  // Output version 0 gets no DIMENSION entity here: mode 0 turns into 1, while exploded output
  // stays exploded.
  if (c.prm->outVersion == 0 && mode != 2) mode = 1;
  DimFrame f;
  if (!dxfBeginDimensionBlock(c, q[0], "P3ANG", mode, &f)) return 0;
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  if (!dxfWriteDimArc(q[0], vlen(vsub(q[4], q[0])), start, end, s, t)) return 0;
  if (d.extLine1 && !dxfWriteDimLine(q[5], q[7], s, t)) return 0;
  if (d.extLine2 && !dxfWriteDimLine(q[6], q[8], s, t)) return 0;
  bool inside = d.dimDirection != 0;
  // With the marks outside, a tail is drawn at each arc end; the opposite signs send the two tails
  // to opposite sides.
  if (!inside && (!dxfWriteDimLine(q[3], dxfPointBesideEnd(q[0], q[3], -d.shaftLength1 * c.scale), s, t) ||
                  !dxfWriteDimLine(q[4], dxfPointBesideEnd(q[0], q[4], d.shaftLength2 * c.scale), s, t))) {
    return 0;
  }
  bool primitive = mode != 0;
  double len = d.termLength1 * c.scale;
  // The marks lie along the tangent, a right angle from the radius. For an arc from 0 to 90
  // degrees they get 90 and 0, both pointing into the arc; outside, a mark of type 1 is turned by
  // half a circle to 270 and 180.
  double a1 = start + kPi / 2 + (!inside && d.termMark1 == 1 ? kPi : 0);
  double a2 = end - kPi / 2 + (!inside && d.termMark2 == 1 ? kPi : 0);
  if (!dxfWriteArrowhead(d.termMark1, c.prm, s, q[3], a1, len, primitive, t) ||
      !dxfWriteArrowhead(d.termMark2, c.prm, s, q[4], a2, len, primitive, t)) {
    return 0;
  }
  if (dxfWriteDimaText(c, d, t) < 0) return 0;
  // Comes after the text, whose writer may re-anchor d.text; the last argument reads the position
  // it leaves.
  if (!dxfWriteDimensionLeader(c, d.leaderTermMark, d.leaderTermLength, mode == 2, t, d.text.refPosition == 7)) return 0;
  for (int i : {1, 2, 0, 9})
    if (!dxfWriteDefPoint(q[i], s.colour, t)) return 0;
  if (!dxfEndDimensionBlock(c, f)) return 0;
  // The parts alone are enough inside an open block or in any mode but 0; otherwise the DIMENSION
  // entity follows the finished block.
  if (f.inside || mode != 0) return 1;
  DimEntity de;
  de.mask = 0x3FF;
  de.type = 5 + fixedFlag(c.prm);
  // The text point fills the first two places, followed by points 1 and 2 and the centre.
  de.pts[0] = q[9], de.pts[1] = q[9], de.pts[2] = q[1], de.pts[3] = q[2], de.pts[4] = q[0];
  // Points into the local string, which has to live until the entity is written.
  de.text = hasText ? override.c_str() : nullptr;
  // Sizes go in unscaled, unlike those of the drawn parts; the scale is passed separately to the
  // entity writer.
  de.textHeight = d.text.height, de.arrowSize = d.termLength1;
  de.mark1 = d.termMark1, de.mark2 = d.termMark2;
  return dxfWriteDimensionEntity(de, c.prm, s, c.b, c.scale);
}

int dxfWriteDimk(const DimContext& c) {
  DimaParam& d = c.p->dima;
  Vector* q = d.points;
  // Either arc end on the centre leaves no arc to measure or draw.
  if (vnear(q[3], q[0]) || vnear(q[4], q[0])) return 1;
  int mode = blockOrExploded(c.prm, c.prm->outAlenDimMode);
  DimFrame f;
  if (!dxfBeginDimensionBlock(c, q[0], "DIMK", mode, &f)) return 0;
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  double start = vangle(q[0], q[3]), end = vangle(q[0], q[4]);
  if (!dxfWriteDimArc(q[0], vlen(vsub(q[3], q[0])), start, end, s, t)) return 0;
  if (d.extLine1 && !dxfWriteDimLine(q[5], q[7], s, t)) return 0;
  if (d.extLine2 && !dxfWriteDimLine(q[6], q[8], s, t)) return 0;
  // An extension line start lying on the arc end would give no direction, so the centre stands in
  // for it. Tails and marks below are both aimed from this point.
  Vector from1 = vnear(q[5], q[3]) ? q[0] : q[5];
  Vector from2 = vnear(q[6], q[4]) ? q[0] : q[6];
  bool inside = d.dimDirection != 0;
  if (!inside && (!dxfWriteDimLine(q[3], dxfPointBesideEnd(from1, q[3], -d.shaftLength1 * c.scale), s, t) ||
                  !dxfWriteDimLine(q[4], dxfPointBesideEnd(from2, q[4], d.shaftLength2 * c.scale), s, t))) {
    return 0;
  }
  double len = d.termLength1 * c.scale;
  // Measured from the arc end back to from1, so the half turn applies inside here, not outside as
  // in dxfWriteDima. With from1 at the centre and a start of 0, the base is 180 + 90 = 270, and a
  // type 1 mark inside turns to 90.
  double a1 = vangle(q[3], from1) + kPi / 2 + (inside && d.termMark1 == 1 ? kPi : 0);
  double a2 = vangle(q[4], from2) - kPi / 2 + (inside && d.termMark2 == 1 ? kPi : 0);
  if (!dxfWriteArrowhead(d.termMark1, c.prm, s, q[3], a1, len, true, t) ||
      !dxfWriteArrowhead(d.termMark2, c.prm, s, q[4], a2, len, true, t)) {
    return 0;
  }
  if (dxfWriteDimkText(c, d, t) < 0) return 0;
  if (!dxfWriteDimensionLeader(c, d.leaderTermMark, d.leaderTermLength, mode == 2, t, d.text.refPosition == 7)) return 0;
  for (int i : {1, 2, 3})
    if (!dxfWriteDefPoint(q[i], s.colour, t)) return 0;
  return dxfEndDimensionBlock(c, f);
}

int dxfWriteDimc(const DimContext& c) {
  DimcParam& d = c.p->dimc;
  Vector* q = d.points;  // points 1 and 2, mark point, text point, reset point
  int mode = blockOrExploded(c.prm, c.prm->outCutDimMode);
  DimFrame f;
  if (!dxfBeginDimensionBlock(c, q[2], "DIMC", mode, &f)) return 0;
  uint8_t t = f.parts;
  const DxfEntityStyle& s = *c.style;
  if (!dxfWriteArrowhead(d.termMark, c.prm, s, q[2], vangle(q[2], q[3]), d.termLength * c.scale, true, t)) return 0;
  bool extended = false;
  // Written before the lines because their length depends on it. An empty text gives 0 and leaves
  // extended false, so the line then stops at the text point.
  double width = dxfWriteDimcText(c, d, t, &extended);
  if (width < 0) return 0;
  if (extended) {
    Vector bs, be;
    dxfValueBaseline(&bs, &be, d.text.refPosition == 7);
    // Just the baseline's length and direction are used, moved to the text point: a baseline from
    // (2,3) to (8,3) gives an end 6 to the right of q[3]. In the other case a single line runs
    // past q[3] by the text width.
    Vector end = vadd(q[3], vsub(be, bs));
    if (!dxfWriteDimLine(q[2], q[3], s, t) || !dxfWriteDimLine(q[3], end, s, t)) return 0;
  } else if (!dxfWriteDimLine(q[2], dxfPointBeyondEnd(q[2], q[3], width), s, t)) {
    return 0;
  }
  return dxfEndDimensionBlock(c, f);
}

}  // namespace rk::dxfexport
