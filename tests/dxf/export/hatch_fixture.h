// Shared by the tests of fills, paints and parts lists in an export: fill
// and paint entities over boundaries of lines, arcs and circles, and the
// paper scale of the drawing.
#pragma once

#include <deque>
#include <vector>

#include "RkDB32/environment.h"
#include "entity_reader.h"
#include "export_fixture.h"

namespace dxfexporttest {

// A boundary of lines, arcs and circles; the geometry lives in the object.
struct Outline {
  std::deque<LineParam> lines;
  std::deque<ArcParam> arcs;
  std::deque<CircParam> circles;
  std::vector<BoundaryElement> items;
  void line(Vector a, Vector b) {
    lines.push_back({a, b});
    items.push_back({kEntLine, &lines.back()});
  }
  void arc(Vector c, Vector s, Vector e, double r, uint8_t direction = 1) {
    arcs.push_back({c, s, e, r, direction});
    items.push_back({kEntArc, &arcs.back()});
  }
  void circle(Vector c, double r) {
    circles.push_back({c, r});
    items.push_back({kEntCirc, &circles.back()});
  }
  void polygon(const std::vector<Vector>& p) {
    for (size_t i = 0; i < p.size(); i++) line(p[i], p[(i + 1) % p.size()]);
  }
  static Outline square(double x0, double y0, double x1, double y1) {
    Outline o;
    o.polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return o;
  }
};

class HatchExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    paperScale(1.0);
  }
  void paperScale(double factor) {
    EnvPScale s{};
    s.factor = factor;
    ASSERT_EQ(tvsDbSetEnvPScale(id, &s), 1);
  }
  EntRecord* fill(uint8_t kind, Vector base, std::vector<double> values, Outline& o) {
    FillParam p{};
    p.base = base;
    p.patternKind = kind;
    p.patternValues = values.empty() ? nullptr : values.data();
    p.boundaryCount = static_cast<uint16_t>(o.items.size());
    p.boundary = o.items.data();
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutFill(id, &p, &attr, db, e); });
  }
  EntRecord* paint(Outline& o) {
    PaintParam p{static_cast<uint16_t>(o.items.size()), o.items.data()};
    return put([&](DbCtrl** db, EntRecord** e) { return sysDbPutPaint(id, &p, &attr, db, e); });
  }
  std::vector<DxfEntity> exported(uint16_t version = 1) { return readEntities(memory(version)); }
};

}  // namespace dxfexporttest
