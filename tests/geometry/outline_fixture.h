// Shared by the outline tests: a drawing with one hidden view window of a
// known view (100 x 100 units about the origin), creators of the traced
// kinds, and one trace call with fresh arrays.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../RkDB32/render/render_fixture.h"
#include "RkDB32.h"
#include "RkEnti32/outline.h"
#include "RkKinds.h"
#include "RkPlatform.h"

namespace outlinetest {

constexpr double kPi = 3.141592653589793;

inline Attr attr(uint8_t realVirtual = 1) {
  Attr a{};
  a.color1 = 3;
  a.color2 = 4;
  a.virtualColor = 18;
  a.layer = 2;
  a.lineType = 2;
  a.pen1 = 3;
  a.pen2 = 5;
  a.realVirtual = realVirtual;
  return a;
}

inline Vector polar(Vector c, double r, double angle) {
  return Vector{c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

// The result of one trace call.
struct Traced {
  int result = 0;
  uint16_t count = 0;
  uint8_t stepped = 0;
  int16_t sense = 1;
  uint16_t mark = 0;
  Vector point{};
  std::vector<SubEnt> el;
  std::vector<EntRecord*> ents;
};

inline Vector startOf(const SubEnt& e) { return e.kind == kEntLine ? e.line.start : e.arc.start; }
inline Vector endOf(const SubEnt& e) { return e.kind == kEntLine ? e.line.end : e.arc.end; }
inline double gap(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }

class OutlineTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    window = drawingWindow(200, 200, &id);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(tvsWndSetViewRatio(window, 0.5), 1);  // 100 x 100 units
    ASSERT_EQ(tvsWndSetViewLogCenter(window, 0, 0), 1);
    sysOtlinSetConstMode(kOtlinConstAll);
  }
  void TearDown() override {
    sysOtlinSetConstMode(kOtlinConstAll);
    if (line({-40, -40}, {-39, -40})) sysOtlinClrOutZone(id);  // the zone switch is process-wide
    RenderTest::TearDown();
  }

 public:  // the tests' tables build their drawings through these
  double viewMaxX() const {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    EXPECT_EQ(tvsWndGetViewLogSize(window, &minX, &minY, &maxX, &maxY), 1);
    return maxX;
  }
  template <class Param>
  EntRecord* put(int (*fn)(DrawingId, const Param*, const Attr*, DbCtrl**, EntRecord**), const Param& p,
                 uint8_t realVirtual = 1) {
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    Attr a = attr(realVirtual);
    return fn(id, &p, &a, &db, &e) == 1 ? e : nullptr;
  }
  EntRecord* line(Vector a, Vector b, uint8_t realVirtual = 1) {
    return put(sysDbPutLine, LineParam{a, b}, realVirtual);
  }
  // The counter-clockwise arc from angle a0 to a1.
  EntRecord* arc(Vector c, double r, double a0, double a1) {
    return put(sysDbPutArc, ArcParam{c, polar(c, r, a0), polar(c, r, a1), r, 1});
  }
  EntRecord* circle(Vector c, double r) { return put(sysDbPutCirc, CircParam{c, r}); }
  EntRecord* earc(Vector c, double a, double b, double a0, double a1) {
    Vector s{c.x + a * std::cos(a0), c.y + b * std::sin(a0)}, e{c.x + a * std::cos(a1), c.y + b * std::sin(a1)};
    return put(sysDbPutEarc, EarcParam{c, s, e, a, b, 0.0, 1});
  }
  EntRecord* rectangle(Vector lo, Vector hi) {
    line(lo, {hi.x, lo.y});
    line({hi.x, lo.y}, hi);
    line(hi, {lo.x, hi.y});
    return line({lo.x, hi.y}, lo);
  }
  Traced trace(Vector seed, uint16_t limit = 100, uint8_t elliptic = 0, size_t room = 600) {
    Traced t;
    t.el.assign(room, SubEnt{});
    t.ents.assign(room, nullptr);
    t.point = seed;
    t.stepped = 0;
    t.result = sysOtlinOutLineAuto(window, &t.point, t.el.data(), &t.count, t.ents.data(), elliptic, &t.stepped,
                                   &t.sense, &t.mark, limit);
    return t;
  }
  // Continues an outline in the same arrays (a further pick).
  void pickAgain(Traced& t, Vector seed, uint16_t limit = 100) {
    t.point = seed;
    t.result = sysOtlinOutLineAuto(window, &t.point, t.el.data(), &t.count, t.ents.data(), 0, &t.stepped,
                                   &t.sense, &t.mark, limit);
  }
  // Every element starts where the one before it ends, the last closing on the first.
  static void expectClosed(const Traced& t, double tol = 1e-6) {
    ASSERT_GT(t.count, 0);
    for (uint16_t i = 0; i < t.count; ++i) {
      const SubEnt& a = t.el[i];
      const SubEnt& b = t.el[(i + 1) % t.count];
      EXPECT_LT(gap(endOf(a), startOf(b)), tol) << "element " << i;
    }
  }
  DrawWindowRecord* window = nullptr;
  DrawingId id = 0;
};

}  // namespace outlinetest
