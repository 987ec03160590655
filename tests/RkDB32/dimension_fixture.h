// Shared pieces of the dimension entity tests: a drawing per test, one
// well-formed dimension of each value kind (figure points chosen, the rest
// left for the regeneration), and readers of points, reals and bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkKinds.h"
#include "db_test_util.h"

namespace dimtest {

inline StrAttr valueText(const char* text = "0") {
  StrAttr s{};
  s.direction = {1, 0};
  s.height = 3.5;
  s.width = 3;
  s.charSpacing = 0.5;
  s.refPosition = 4;
  s.bold = s.italic = s.clip = 1;
  s.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
  s.text = const_cast<char*>(text);
  return s;
}

// Linear dimension of value kind k measuring (0, 20) to (100, 20) along
// the x axis, its dimension line 10 below.
inline DimlParam linearParam(uint8_t k = 0) {
  DimlParam p{};
  p.points[0] = {0, 20};
  p.points[1] = {100, 20};
  p.points[3] = {100, 0};
  p.points[4] = {0, -10};
  p.points[5] = {100, -10};
  p.points[11] = {60, -10};  // the stacked line's place, the end of value kinds 3 and 4
  p.valueKind = k;
  p.figureDistance = 2;
  p.dimInterval = 10;
  p.overshoot = 2;
  p.termLength1 = p.termLength2 = 3;
  p.termMark1 = p.termMark2 = 1;
  p.level = 1;
  p.extLine1 = p.extLine2 = 1;
  p.decimals = 1;
  p.text = valueText();
  return p;
}

class DimensionTest : public dbtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    id = sysDbWorkNewCreate();
    ASSERT_NE(id, 0);
    db = sysDbGetCtrlPtr(id);
  }

  template <class Param, class Put>
  EntRecord* put(Put f, const Param& p) {
    DbCtrl* out = nullptr;
    EntRecord* e = nullptr;
    Attr a = dbtest::plainAttr();
    return f(id, &p, &a, &out, &e) == 1 ? e : nullptr;
  }

  EntityHndl handle(EntRecord* e) const { return dbtest::handleOf(id, e); }

  // Linear dimension of value kind k (see linearParam).
  EntRecord* diml(uint8_t k = 0, uint8_t leaderMode = 0) {
    DimlParam p = linearParam(k);
    p.leaderMode = leaderMode;
    return put(sysDbPutDiml, p);
  }

  // One-sided dimension: figure points (0, 20) and (40, 20) measured along
  // the x axis, its line at y = -10.
  EntRecord* dims() {
    DimsParam p{};
    p.points[0] = {0, 20};
    p.points[1] = {40, 20};
    p.points[3] = {40, 0};
    p.points[7] = {0, -10};
    p.valueKind = 5;
    p.figureDistance = 2;
    p.dimInterval = 10;
    p.overshoot = 2;
    p.termLength = 3;
    p.extLine = 1;
    p.text = valueText();
    return put(sysDbPutDims, p);
  }

  // Mould dimension from the origin to (30, 20), measured along x.
  EntRecord* dimo() {
    DimoParam p{};
    p.points[0] = {0, 0};
    p.points[1] = {30, 20};
    p.points[2] = {0, 0};
    p.points[3] = {30, 0};
    p.points[6] = {30, -10};  // the side point
    p.valueKind = 7;
    p.figureDistance = 2;
    p.dimInterval = 10;
    p.overshoot = 2;
    p.shiftLineLength = 4;
    p.decimals = 1;
    p.mouldDigits = 3;
    p.text = valueText();
    return put(sysDbPutDimo, p);
  }

  // Angular (8, 9) or arc-length (15) dimension about the origin from the
  // x axis to the y axis, its arc through radius 30.
  EntRecord* dima(uint8_t k = 8, uint8_t leaderMode = 0) {
    DimaParam p{};
    p.points[1] = {50, 0};
    p.points[2] = {0, 50};
    p.points[9] = {21.213203435596427, 21.213203435596427};
    p.valueKind = k;
    p.figureDistance = 2;
    p.overshoot = 2;
    p.termLength1 = p.termLength2 = 3;
    p.leaderMode = leaderMode;
    p.level = 1;  // the arc-length auxiliary of an arc-length dimension
    p.extLine1 = p.extLine2 = 1;
    p.decimals = 1;
    p.text = valueText();
    return put(k == 15 ? sysDbPutDimk : sysDbPutDima, p);
  }

  // Radius-family dimension about the origin, radius 10, its text at (15, 5).
  EntRecord* dimr(uint8_t kind, uint8_t k, uint8_t leaderMode = 0) {
    Vector pts[5] = {{0, 0}, {10, 0}, {15, 5}, {15, 5}, {20, 5}};
    if (k == 14) pts[1] = {10, 10};
    auto fill = [&](auto& p, int n) {
      for (int i = 0; i < n; ++i) p.points[i] = pts[i];
      p.valueKind = k;
      p.leaderMode = leaderMode;
      p.decimals = 1;
      p.termLength = 3;
      p.text = valueText();
    };
    if (kind == kEntDimb) {
      DimbParam p{};
      fill(p, 5);
      return put(sysDbPutDimb, p);
    }
    if (kind == kEntDimc) {
      DimcParam p{};
      fill(p, 5);
      return put(sysDbPutDimc, p);
    }
    DimrParam p{};
    fill(p, 4);
    return put(kind == kEntDimd ? sysDbPutDimd : sysDbPutDimr, p);
  }

  DrawingId id = 0;
  DbCtrl* db = nullptr;
};

inline Vector pointOf(EntRecord* e, uint16_t n) {
  PointNode* p = sysDbGetEntVect(e, n);
  return p ? Vector{p->x, p->y} : Vector{-1e300, -1e300};
}
inline double realOf(EntRecord* e, uint16_t n) { return sysDbGetEntReal(e, n)->value; }
inline uint8_t intByte(EntRecord* e, uint16_t n, int b) { return rkIntByte(sysDbGetEntInt(e, n), b); }
inline uint8_t flagBit(EntRecord* e, int bit) { return (intByte(e, 0, 3) >> bit) & 1; }
inline std::string textOf(EntRecord* e) { return rkStrText(e->text); }
inline std::vector<Vector> pointsOf(EntRecord* e) {
  std::vector<Vector> v;
  for (uint16_t k = 0; k < e->pointCount; ++k) v.push_back(pointOf(e, k));
  return v;
}

}  // namespace dimtest
