// Shared steps of the dimension rebuilds: style values by their sources,
// the dimension's attributes and pens, terminal kinds, the paper scale,
// the plane helpers and the frame around every creation call.
#include "dim_common.h"

#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkDB32/settings.h"
#include "RkSys32.h"
#include "../import_internal.h"

namespace rk::dxfimport {

// Null means that no style applies, whether the dimension is missing or names none, so callers
// test the result and fall back to a default.
const DxfDimStyle* styleOf(const DxfDimension* dim) {
  return dim && dim->styleName[0] ? dxfFindDimStyle(dim->styleName) : nullptr;
}

// Resolves most values by rank: the dimension's own override, then in places its named style, then
// the drawing's defaults. An override counts as unset at a marker such as 255, 10 or a negative
// number, depending on the field. On failure *v is left untouched.
bool dimStyleValues(DrawingId id, const DxfDimension* dim, bool angular, DimStyleValues* v) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !dim || !v) return false;
  const DefDimension& def = db->defaults.dimension;
  const DefDimnText& text = db->defaults.dimnText;
  const DxfDimStyle* s = styleOf(dim);
  *v = DimStyleValues{};
  v->ext1 = dim->ext1Shown != 255 ? dim->ext1Shown : s ? s->ext1Shown : 1;
  v->ext2 = dim->ext2Shown != 255 ? dim->ext2Shown : s ? s->ext2Shown : 1;
  uint8_t k1 = 1, k2 = 1;
  if (s) {
    // With arrowFlag set the two ends take entries 1 and 2; otherwise entry 0 serves both.
    k1 = s->arrowFlag ? s->arrow[1] : s->arrow[0];
    k2 = s->arrowFlag ? s->arrow[2] : s->arrow[0];
  }
  // The order matters: termKind sets both ends first, so that a kind given for a single end can
  // still replace it.
  if (dim->termKind != 255) k1 = k2 = dim->termKind;
  if (dim->termKind1 != 255) k1 = dim->termKind1;
  if (dim->termKind2 != 255) k2 = dim->termKind2;
  v->term1 = k1;
  v->term2 = k2;
  if (angular) {
    // Here 10 marks an unset count, and a style counts only when above 0, so a style holding 0
    // yields to the drawing default. The result is kept within 0 to 6: an override of 8 becomes 6.
    // An angUnit of 1 gives 6 whatever the counts say.
    int d = dim->angDecimals != 10 ? dim->angDecimals : s && s->angDecimals > 0 ? s->angDecimals : def.decimals;
    v->decimals = static_cast<uint8_t>(dim->angUnit == 1 ? 6 : d > 6 ? 6 : d < 0 ? 0 : d);
    v->zeroSuppress = dim->angZeroSuppress != 255 ? dim->angZeroSuppress
                      : s                         ? s->angZeroSuppress
                                                  : def.zeroOmit;
  } else {
    v->decimals = dim->decimals < 7 ? dim->decimals
                  : s && s->decimals > 0 ? static_cast<uint8_t>(s->decimals > 6 ? 6 : s->decimals)
                                         : def.decimals;
    v->zeroSuppress = dim->zeroSuppress != 255 ? dim->zeroSuppress : def.zeroOmit;
  }
  v->grouping = dim->digitGrouping != 255 ? dim->digitGrouping : def.prod;
  // Zero counts as a given height. The other sizes follow from it: height 3 gives width 1.89 and
  // both spacings 0.3213.
  if (dim->textHeight >= 0) {
    v->height = dim->textHeight;
    v->width = 0.63 * v->height;
    v->lineSpacing = v->charSpacing = 0.17 * v->width;
  } else {
    v->height = text.height;
    v->width = text.width;
    v->lineSpacing = text.lineSpacing;
    v->charSpacing = text.charSpacing;
  }
  v->font = text.font;
  v->bold = text.bold;
  v->italic = text.italic;
  v->clip = text.clip ? text.clip : 1;
  v->overshoot = dim->overshoot >= 0 ? dim->overshoot : def.offset;
  v->extOffset = dim->extOffset >= 0 ? dim->extOffset : def.shift;
  v->spacing = dim->increment >= 0 ? dim->increment : def.span;
  // One arrow size drives four lengths: 2.5 gives terminal and leader lengths of 2.5 and overruns
  // of 5.
  if (dim->arrowSize >= 0) {
    v->termLength = v->leaderTermLength = dim->arrowSize;
    v->overrun = v->overrun2 = 2 * dim->arrowSize;
  } else {
    v->termLength = def.termLength;
    v->leaderTermLength = def.leaderLength;
    v->overrun = v->overrun2 = def.overLine;
  }
  v->leaderType = def.leaderType;
  return true;
}

// The result is above zero even when the setting can't be read, which lets callers divide by it.
double paperScale(DrawingId id) {
  EnvPScale s{};
  if (!tvsDbGetEnvPScale(id, &s) || !(s.factor > 0)) return 1.0;
  return s.factor;
}

StrAttr dimTextAttr(const DimStyleValues& v, uint8_t refPosition) {
  StrAttr a{};
  a.font = v.font;
  a.direction = {1, 0};
  a.height = v.height;
  a.width = v.width;
  a.lineSpacing = v.lineSpacing;
  a.charSpacing = v.charSpacing;
  a.slant = 90;
  a.refPosition = refPosition;
  a.bold = v.bold ? v.bold : 1;
  a.italic = v.italic ? v.italic : 1;
  a.clip = v.clip;
  return a;
}

// Both kinds stay as they were unless the switch is 2 and the type indexes the table; type 1, for
// instance, sets both ends to 3.
void forcedTerminals(const DxfCvPrm* prm, uint8_t* k1, uint8_t* k2) {
  static const uint8_t kTable[4] = {1, 3, 2, 0};
  if (prm && prm->inDimStyleSwitch == 2 && prm->inAcadTermType < 4) *k1 = *k2 = kTable[prm->inAcadTermType];
}

// A valid inAnalyzeTermType overrides the kind found in the block. Otherwise that kind selects
// which setting is mapped through the table, except that kind 2 with a block name is resolved from
// the name. Any other kind passes through unchanged.
void analysedTerminal(const DxfCvPrm* prm, uint8_t* kind, const char* block, double* length, double s) {
  static const uint8_t kTable[4] = {1, 3, 2, 0};
  auto pick = [](uint16_t v) -> uint8_t { return v < 4 ? kTable[v] : 1; };
  uint8_t k = *kind;
  if (prm && prm->inAnalyzeTermType < 4) k = kTable[prm->inAnalyzeTermType];
  else if (k == 1) k = pick(prm ? prm->inVcharTermType : 0);
  else if (k == 3) k = pick(prm ? prm->inDotTermType : 0);
  else if (k == 2) k = block && block[0] ? static_cast<uint8_t>(dxfArrowKind(block, prm)) : pick(prm ? prm->inComplexTermType : 0);
  *kind = k;
  // Scaling takes the final kind, so it has to follow the selection above.
  dxfScaleArrowValue(length, k, s);
}

// Turns a direction so that text along it reads left to right, or upwards when vertical: {-3, 4}
// becomes {0.6, -0.8}. A vector without length gives the x axis.
Vector readableUnit(Vector v) {
  double len = std::hypot(v.x, v.y);
  if (!(len > 0)) return {1, 0};
  Vector u{v.x / len, v.y / len};
  // Without this tolerance, rounding noise in the sign of x could turn nearly vertical text upside
  // down.
  if (std::fabs(u.x) < 1e-6) {
    if (u.y < 0) u.y = -u.y;
    u.x = 0;
  } else if (u.x < 0) {
    u = {-u.x, -u.y};
  }
  return u;
}

// Solves for the distance s along the first line. From (0, 0) at angle 0 and (4, 3) at a right
// angle, det is 1 and s is 4, giving (4, 0).
bool crossLines(Vector p, double a, Vector q, double b, Vector* out) {
  double ux = std::cos(a), uy = std::sin(a), vx = std::cos(b), vy = std::sin(b);
  double det = ux * vy - uy * vx;
  // det is the sine of the angle between the lines, so parallel ones are refused; the negated test
  // also catches NaN.
  if (!(std::fabs(det) > 1e-12)) return false;
  double s = ((q.x - p.x) * vy - (q.y - p.y) * vx) / det;
  *out = {p.x + s * ux, p.y + s * uy};
  return std::isfinite(out->x) && std::isfinite(out->y);
}

bool finitePoints(const Vector* p, int n) {
  for (int i = 0; i < n; i++)
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y) || std::fabs(p[i].x) > kDxfCoordinateMax ||
        std::fabs(p[i].y) > kDxfCoordinateMax)
      return false;
  return true;
}

bool valueText(DrawingId id, StrAttr* text, uint8_t* decimals, uint8_t* grouping, DxfDimTextItem* items, int count,
               const DxfDimension* dim, const DxfCvPrm* prm, Vector textPoint, Attr* attr, double value) {
  // These starting values mean "nothing found", in which case the caller's decimals and grouping
  // survive.
  uint8_t found = 0xFF, group = 0;
  if (!dxfBuildDimensionText(id, text, &found, &group, items, count, dim, prm, textPoint, attr, value)) return false;
  if (found != 0xFF) *decimals = found;
  if (group) *grouping = group;
  return true;
}

// 0xFFFF is passed on from the creation call and also reports a failed follow-up step; any other
// result except 1 becomes 0.
int createdResult(DrawingId id, int put) {
  if (put == 1) return dxfAfterPut(id) ? 1 : 0xFFFF;
  return put == 0xFFFF ? 0xFFFF : 0;
}

uint8_t textMoveSetting(const DxfDimension* dim) {
  if (dim->textMove != 255) return dim->textMove;
  const DxfDimStyle* s = styleOf(dim);
  return s ? s->textMove : 255;
}

double offsetDivisor() {
  double g = dxfContext()->scaleDivisor;
  return g > 0 ? g : 1;
}

void measureText(DrawingId id, const StrAttr& text, double value, uint8_t valueKind, uint8_t decimals,
                 uint8_t zeroOmit, uint8_t grouping, double scale, double* width, double* height) {
  uint8_t format[5] = {decimals, zeroOmit, grouping, 3, 1};
  EnvPScale saved{};
  // The scale is replaced only if the old one was read, since that copy is needed to restore it
  // after measuring. A scale of 0 measures under the current setting.
  bool swap = scale > 0 && tvsDbGetEnvPScale(id, &saved) == 1;
  if (swap) {
    EnvPScale s = saved;
    s.factor = scale;
    tvsDbSetEnvPScale(id, &s);
  }
  *width = *height = 0;
  dxfMeasureValueText(id, width, height, nullptr, &text, value, valueKind, format);
  if (swap) tvsDbSetEnvPScale(id, &saved);
}

// Changes the reference position while keeping the text in place: the offset becomes a drawing
// point, is moved by the text's size, and is divided by s again. With base.x 10, s 2 and hOffset 3
// the point starts at x 16; moved to 20, it gives an offset of 5.
void moveToStandard(DrawingId id, StrAttr* text, Vector base, double s, uint8_t standard, double value,
                    uint8_t valueKind, uint8_t decimals, uint8_t zeroOmit, uint8_t grouping) {
  if (standard == text->refPosition || standard < 1 || standard > 9 || !(s > 0)) return;
  double w = 0, h = 0;
  measureText(id, *text, value, valueKind, decimals, zeroOmit, grouping, 0, &w, &h);
  Vector at{base.x + s * text->hOffset, base.y + s * text->vOffset}, moved = at;
  double dir[2] = {text->direction.x, text->direction.y};
  if (!dxfMoveTextOrigin(at, &moved, h, w, dir, text->refPosition, standard, 0)) moved = at;
  double hOff = (moved.x - base.x) / s, vOff = (moved.y - base.y) / s;
  if (std::isfinite(hOff) && std::isfinite(vOff)) {
    text->hOffset = hOff;
    text->vOffset = vOff;
  }
  text->refPosition = standard;
}

// Clearing the pointer makes a second call harmless.
void releaseText(StrAttr* text) {
  if (text->text) sysKrnlGlobalFreePtr(text->text);
  text->text = nullptr;
  text->textLength = 0;
}

}  // namespace rk::dxfimport

RK_API void dxfDimensionAttr(Attr* out, const DxfDimension* dim, const DxfEntAttr* attr, const DxfCvPrm* prm) {
  using namespace rk::dxfimport;
  if (!out || !dim || !attr) return;
  *out = Attr{};
  const DxfDimStyle* s = styleOf(dim);
  uint8_t c1 = static_cast<uint8_t>(attr->color);
  // Later assignments win: entity colour, then a nonzero style colour, then the dimension's own.
  // The text colour skips the style.
  if (s && s->dimension.color != 0) c1 = s->dimension.color;
  if (dim->lineColor >= 0) c1 = static_cast<uint8_t>(dim->lineColor);
  uint8_t c2 = static_cast<uint8_t>(attr->color);
  if (dim->textColor >= 0) c2 = static_cast<uint8_t>(dim->textColor);
  out->color1 = c1;
  out->color2 = c2;
  out->virtualColor = 18;
  out->layer = attr->layer ? attr->layer : 1;
  out->lineType = 1;
  out->realVirtual = 1;
  // Colour 1 maps to pen 7, colours 2 to 7 to pens 1 to 6, and the rest to pen 8.
  auto penOf = [](uint8_t c) -> uint8_t { return c == 1 ? 7 : c >= 2 && c <= 7 ? static_cast<uint8_t>(c - 1) : 8; };
  if (prm && prm->inPenMode == 1) {
    out->pen1 = prm->inColorToPen[dxfReverseColor(c1) & 0xFF];
    out->pen2 = prm->inColorToPen[dxfReverseColor(c2) & 0xFF];
  } else if (prm && prm->inPenMode == 2) {
    // Only the first pen follows the dimension's or style's weight; the second uses the entity's.
    int32_t lineWeight = dim->lineWeight != 255 ? dim->lineWeight : s ? s->lineWeight : -3;
    out->pen1 = prm->inLineWidthToPen[dxfWeightIndex(lineWeight)];
    out->pen2 = prm->inLineWidthToPen[dxfWeightIndex(attr->lineWeight)];
  } else {
    out->pen1 = penOf(c1);
    out->pen2 = penOf(c2);
  }
}
