// What the dimension rebuilds share: the style values of a dimension with
// their sources (overrides, the named style, the drawing's defaults), the
// attributes, terminal kinds, the paper scale, plane helpers and the
// creation frame that builds the value text and releases it.
#pragma once

#include <cmath>

#include "RkDXF32/import_dims.h"

namespace rk::dxfimport {

// The values a rebuilt dimension takes from the DIMENSION, its style and
// the drawing's default dimension settings.
struct DimStyleValues {
  uint8_t ext1 = 1, ext2 = 1;
  uint8_t term1 = 1, term2 = 1;
  uint8_t decimals = 0, zeroSuppress = 0, grouping = 0;
  double height = 3.5, width = 2.1, lineSpacing = 0.6, charSpacing = 0.6;
  double overshoot = 0, extOffset = 0, spacing = 0;
  double termLength = 0, leaderTermLength = 0, overrun = 0, overrun2 = 0;
  uint8_t leaderType = 0;
  uint8_t font = 0, bold = 1, italic = 1, clip = 1;
};

// The style values a linear and an angular dimension take alike, with the
// marks every rebuilt dimension starts from (level 1, its own direction, a
// value worked out again, no leader).
template <class Param>
void putCommonStyle(Param& p, const DimStyleValues& v) {
  p.extLine1 = v.ext1;
  p.extLine2 = v.ext2;
  p.termMark1 = v.term1;
  p.termMark2 = v.term2;
  p.decimals = v.decimals;
  p.zeroOmit = v.zeroSuppress;
  p.digitGrouping = v.grouping;
  p.overshoot = v.overshoot;
  p.figureDistance = v.extOffset;
  p.termLength1 = p.termLength2 = v.termLength;
  p.leaderTermLength = v.leaderTermLength;
  p.shaftLength1 = v.overrun;
  p.shaftLength2 = v.overrun2;
  p.level = 1;
  p.dimDirection = 1;
  p.valueChanged = 1;
  p.leaderMode = 0;
}

const DxfDimStyle* styleOf(const DxfDimension* dim);
// Fills v for a drawing; false when the drawing has no settings. `angular`
// takes the angular decimals and zero suppression.
bool dimStyleValues(DrawingId id, const DxfDimension* dim, bool angular, DimStyleValues* v);
// The paper-scale factor of the drawing (1 when it cannot be read).
double paperScale(DrawingId id);
// Text attributes of a rebuilt dimension before its value text.
StrAttr dimTextAttr(const DimStyleValues& v, uint8_t refPosition);
// The terminal kinds when the parameters pick them for every dimension.
void forcedTerminals(const DxfCvPrm* prm, uint8_t* k1, uint8_t* k2);
// The native kind of a terminal found by the block analysis (1 triangle,
// 2 inserted block named `block`, 3 circle) by the analysis parameters,
// and its length in paper units (s the paper-scale factor).
void analysedTerminal(const DxfCvPrm* prm, uint8_t* kind, const char* block, double* length, double s);
// The vector turned so that it points to positive x (to positive y when
// |x| is below 1e-6), as a unit vector; (1, 0) for a null vector.
Vector readableUnit(Vector v);
// The crossing of the line through p with direction angle a (radians)
// and the line through q with direction angle b; false when parallel.
bool crossLines(Vector p, double a, Vector q, double b, Vector* out);
inline double distance(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }
inline bool near(Vector a, Vector b, double tol) { return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol; }
bool finitePoints(const Vector* p, int n);
// The value text template into text; false when it cannot be built.
bool valueText(DrawingId id, StrAttr* text, uint8_t* decimals, uint8_t* grouping, DxfDimTextItem* items, int count,
               const DxfDimension* dim, const DxfCvPrm* prm, Vector textPoint, Attr* attr, double value);
// The result of a creation call: 1 created (and finished), 0 refused,
// 0xFFFF when the store ran out.
int createdResult(DrawingId id, int put);
// The text-movement setting (DIMTMOVE) of a dimension: its override, its
// style's, else 255 (none).
uint8_t textMoveSetting(const DxfDimension* dim);
// The import's scale divisor of text offsets (1 when not set).
double offsetDivisor();
// Width and height of a value text template measured with the drawing's
// paper-scale factor taken as `scale` for the call (0: as it stands).
void measureText(DrawingId id, const StrAttr& text, double value, uint8_t valueKind, uint8_t decimals,
                 uint8_t zeroOmit, uint8_t grouping, double scale, double* width, double* height);
// The text's reference point moved from its own reference position to
// `standard` in its box (width and height measured), as offsets from
// `base` divided by s; the reference position becomes `standard`.
void moveToStandard(DrawingId id, StrAttr* text, Vector base, double s, uint8_t standard, double value,
                    uint8_t valueKind, uint8_t decimals, uint8_t zeroOmit, uint8_t grouping);
// Releases the value text of a record.
void releaseText(StrAttr* text);
}  // namespace rk::dxfimport
