// The dimension kinds for the export tests: each made through the drawing
// database's own creation calls with a value text, at a given paper scale.
#pragma once

#include <string>

#include "export_fixture.h"

namespace dxfexporttest {

// The attributes point into copy instead of owning the bytes, so that string must outlive the put
// call; the put helpers below keep it alive as their parameter. The length counts the closing
// zero.
inline StrAttr dimText(const std::string& copy, uint8_t ref = 4, Vector dir = {1, 0}) {
  StrAttr t{};
  t.font = 0;
  t.direction = dir;
  t.height = 3.5;
  t.width = 3.5;
  t.lineSpacing = 1.0;
  t.charSpacing = 0.5;
  t.slant = M_PI / 2;
  t.refPosition = ref;
  t.bold = t.italic = t.clip = 1;
  t.text = const_cast<char*>(copy.c_str());
  t.textLength = static_cast<uint16_t>(copy.size() + 1);
  return t;
}

// Builders such as diml and dima return a parameter record that a test can still change; the
// matching put helpers take it by value, add the text and store it in the drawing. A builder alone
// stores nothing.
class DimensionTest : public ExportTest {
 protected:
  // The drawing's paper-scale factor.
  void paperScale(double factor) {
    // Reads the settings first and writes them back whole, so that the other values stay. It works
    // on the drawing in id, so it has to follow freshDocument.
    EnvPScale s{};
    ASSERT_EQ(tvsDbGetEnvPScale(id, &s), 1);
    s.factor = factor;
    ASSERT_EQ(tvsDbSetEnvPScale(id, &s), 1);
  }
  // A horizontal linear dimension from (x, y) over `length`, its line `gap` above.
  DimlParam diml(Vector at, double length, double gap, uint8_t valueKind = 2) {
    // Measured points 0 and 1, base points 2 and 3 on the same spots, line ends 4 and 5, extension
    // line ends 8 and 9, text point 10. diml({0, 0}, 100, 10) gives the line (0, 10) to (100, 10),
    // extension ends at y = 12, which agrees with the overshoot of 2, and the text point (50, 10).
    DimlParam p{};
    Vector a = at, b{at.x + length, at.y};
    Vector up{0, gap};
    p.points[0] = a, p.points[1] = b;
    p.points[2] = a, p.points[3] = b;
    p.points[4] = {a.x, a.y + gap}, p.points[5] = {b.x, b.y + gap};
    p.points[6] = {a.x, a.y + 1}, p.points[7] = {b.x, b.y + 1};
    p.points[8] = {a.x, a.y + gap + 2}, p.points[9] = {b.x, b.y + gap + 2};
    p.points[10] = {a.x + length / 2, a.y + gap + up.y * 0};
    p.points[11] = a, p.points[12] = a;
    p.valueKind = valueKind;
    p.decimals = 2;
    p.dimInterval = 10;
    p.overshoot = 2;
    p.termLength1 = p.termLength2 = 3;
    p.leaderTermLength = 3;
    p.extLine1 = p.extLine2 = 1;
    p.dimDirection = 1;
    p.termMark1 = p.termMark2 = 1;
    p.shaftLength1 = p.shaftLength2 = 5;
    return p;
  }
  EntRecord* putDiml(DimlParam p, const std::string& text) {
    p.text = dimText(text);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutDiml(id, &p, &attr, db, e); });
  }
  // An angle (or arc-length) dimension at centre c of radius r from a1 to a2.
  DimaParam dima(Vector c, double r, double a1, double a2, uint8_t valueKind = 8) {
    // Angles are in radians. dima({0, 0}, 40, 0, M_PI / 3) puts the arc ends at (40, 0) and (20,
    // 34.64), points 1 and 2 halfway out at radius 20, points 7 and 8 at radius 42 and the text
    // point on the arc at 30 degrees.
    DimaParam p{};
    auto at = [&](double a, double k) { return Vector{c.x + k * std::cos(a), c.y + k * std::sin(a)}; };
    p.points[0] = c;
    p.points[1] = at(a1, r * 0.5), p.points[2] = at(a2, r * 0.5);
    p.points[3] = at(a1, r), p.points[4] = at(a2, r);
    p.points[5] = at(a1, r * 0.6), p.points[6] = at(a2, r * 0.6);
    p.points[7] = at(a1, r + 2), p.points[8] = at(a2, r + 2);
    p.points[9] = at((a1 + a2) / 2, r), p.points[10] = p.points[9];
    p.valueKind = valueKind;
    p.decimals = 1;
    p.termLength1 = p.termLength2 = 3;
    p.leaderTermLength = 3;
    p.extLine1 = p.extLine2 = 1;
    p.dimDirection = 1;
    p.termMark1 = p.termMark2 = 1;
    p.shaftLength1 = p.shaftLength2 = 4;
    return p;
  }
  EntRecord* putDima(DimaParam p, const std::string& text, Vector dir = {1, 0}) {
    p.text = dimText(text, 4, dir);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutDima(id, &p, &attr, db, e); });
  }
  EntRecord* putDimk(DimaParam p, const std::string& text) {
    p.text = dimText(text);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutDimk(id, &p, &attr, db, e); });
  }
  // A radius or diameter dimension: centre, arc point, text point.
  DimrParam dimr(Vector c, Vector arcPoint, Vector textPoint, uint8_t valueKind) {
    // One record serves putDimr and putDimd. An arc point 30 right of and 40 above the centre
    // gives the radius 50, so the tests' texts are R50.0 and 100.0.
    DimrParam p{};
    p.points[0] = c, p.points[1] = arcPoint, p.points[2] = textPoint, p.points[3] = textPoint;
    p.valueKind = valueKind;
    p.decimals = 1;
    p.termMark = 1;
    p.termLength = 3;
    p.shaftLength = 4;
    p.dimDirection = 1;
    return p;
  }
  EntRecord* putDimr(DimrParam p, const std::string& text) {
    p.text = dimText(text, 1);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutDimr(id, &p, &attr, db, e); });
  }
  EntRecord* putDimd(DimrParam p, const std::string& text) {
    p.text = dimText(text, 1);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutDimd(id, &p, &attr, db, e); });
  }
  EntRecord* putDimb(Vector c, const std::string& text) {
    // Point 1 lies 50 from the centre, which the text R50.0 states. Point 2 is on the same radius
    // at 30, and point 3 lies ten straight below it.
    DimbParam p{};
    p.points[0] = c;
    p.points[1] = {c.x + 30, c.y + 40};
    p.points[2] = {c.x + 18, c.y + 24};
    p.points[3] = {c.x + 18, c.y + 14};
    p.points[4] = {c.x + 10, c.y + 10};
    p.valueKind = 11;
    p.decimals = 1;
    p.termMark = 1;
    p.termLength = 3;
    p.text = dimText(text, 1);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutDimb(id, &p, &attr, db, e); });
  }
  EntRecord* putDimc(Vector at, const std::string& text) {
    DimcParam p{};
    p.points[0] = at;
    p.points[1] = {at.x + 5, at.y + 5};
    p.points[2] = {at.x + 2.5, at.y + 2.5};
    p.points[3] = {at.x + 12, at.y + 12};
    p.points[4] = p.points[3];
    p.valueKind = 14;
    p.decimals = 1;
    p.termMark = 1;
    p.termLength = 3;
    p.text = dimText(text, 1);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutDimc(id, &p, &attr, db, e); });
  }
  EntRecord* putDims(Vector at, const std::string& text) {
    // The record describes one half of 80: points 2 and 3 are 40 apart, and the export doubles
    // that step from the base point to reach the other side.
    DimsParam p{};
    p.points[0] = at;
    p.points[1] = at;                       // base point
    p.points[2] = {at.x + 40, at.y};        // direction points: from 2 to 1 the half dimension
    p.points[3] = at;
    p.points[4] = {at.x, at.y + 10};        // marked end
    p.points[5] = {at.x, at.y + 1};
    p.points[6] = {at.x, at.y + 12};
    p.points[7] = at;
    p.points[8] = {at.x + 40, at.y + 10};   // far end
    p.valueKind = 5;
    p.decimals = 1;
    p.termMark = 1;
    p.termLength = 3;
    p.shaftLength = 4;
    p.extLine = 1;
    p.dimDirection = 1;
    p.text = dimText(text);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutDims(id, &p, &attr, db, e); });
  }
  // A mould dimension: datum, feature, axis along +y when `vertical`, else +x.
  EntRecord* putDimo(Vector datum, Vector feature, Vector axis, const std::string& text) {
    // The value is measured along the axis: with the axis (0, 10) and a feature 30 right of and 40
    // above the datum it is 40.0. Points 4 to 8 coincide with the feature.
    DimoParam p{};
    p.points[0] = datum;
    p.points[1] = feature;
    p.points[2] = datum;
    p.points[3] = {datum.x + axis.x, datum.y + axis.y};
    p.points[4] = p.points[5] = p.points[6] = feature;
    p.points[7] = feature;
    p.points[8] = feature;
    p.valueKind = 7;
    p.decimals = 1;
    p.figureDistance = 1;
    p.dimInterval = 5;
    p.overshoot = 2;
    p.level = 1;
    p.text = dimText(text, 2);
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutDimo(id, &p, &attr, db, e); });
  }
  // One of every kind.
  void everyKind() {
    // The order sets the numbering: the linear dimension comes first and gets counter 0. The texts
    // fit the points, as with the arc length 40 x pi / 3 = 41.9. The tests' entity counts rest on
    // these nine records, so a tenth would change them.
    putDiml(diml({0, 0}, 100, 10), "100.00");
    putDima(dima({200, 0}, 40, 0, M_PI / 3), "60.0\x81\x8B");
    putDimo({0, 100}, {30, 140}, {0, 10}, "40.0");
    putDimr(dimr({300, 100}, {330, 140}, {315, 120}, 11), "R50.0");
    putDimb({400, 100}, "R50.0");
    putDimd(dimr({500, 100}, {530, 140}, {515, 120}, 13), "100.0");
    putDimc({600, 100}, "C5.0");
    putDimk(dima({700, 0}, 40, 0, M_PI / 3, 15), "41.9");
    putDims({800, 0}, "80.0");
  }
};

}  // namespace dxfexporttest
