// Shared by the find and selection tests: a work drawing without a window
// and small creators of the entity kinds the tests walk, pick and select.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkFind32.h"
#include "RkKinds.h"
#include "store_check.h"

namespace findtest {

// Builds entities through the database's put functions and gives the find tests a fresh work
// drawing. The creators fill a parameter struct and hand it to put, which stores it with the
// attributes made here and returns the record or null. FindTest deletes every drawing before and
// after each test, so a record pointer is good only inside the test that made it.
inline Attr attr(uint8_t colour = 3, uint16_t layer = 2, uint8_t realVirtual = 1) {
  Attr a{};
  a.color1 = colour;
  a.color2 = 4;
  a.virtualColor = 18;
  a.layer = layer;
  a.lineType = 2;
  a.pen1 = 3;
  a.pen2 = 5;
  a.realVirtual = realVirtual;
  return a;
}

// Only a return of exactly 1 counts as success; anything else becomes null, so callers check the
// pointer. Param is deduced from both fn and p, so a mismatched pair does not compile.
template <class Param>
EntRecord* put(int (*fn)(DrawingId, const Param*, const Attr*, DbCtrl**, EntRecord**), DrawingId id,
               const Param& p, const Attr& a = attr()) {
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  return fn(id, &p, &a, &db, &e) == 1 ? e : nullptr;
}

inline EntRecord* line(DrawingId id, Vector a, Vector b, const Attr& at = attr()) {
  return put(sysDbPutLine, id, LineParam{a, b}, at);
}
inline EntRecord* circle(DrawingId id, Vector c, double r) { return put(sysDbPutCirc, id, CircParam{c, r}); }
inline EntRecord* arc(DrawingId id, Vector c, Vector s, Vector e, double r) {
  return put(sysDbPutArc, id, ArcParam{c, s, e, r, 1});
}
inline EntRecord* point(DrawingId id, Vector p) { return put(sysDbPutPont, id, PontParam{p, 1}); }
inline EntRecord* oval(DrawingId id, Vector c, double a, double b) {
  return put(sysDbPutOval, id, OvalParam{c, a, b, 0.0});
}
inline EntRecord* symbol(DrawingId id, const char* name, Vector at) {
  // The size passed on counts the terminator: "PUMP" gives 5.
  std::vector<char> copy(name, name + std::strlen(name) + 1);
  SymbParam p{static_cast<uint16_t>(copy.size()), copy.data(), at, 0, 1, 0, nullptr};
  return put(sysDbPutSymb, id, p);
}
// A fill over a closed polygon of lines.
inline EntRecord* fillPolygon(DrawingId id, const std::vector<Vector>& corners) {
  std::vector<LineParam> sides;
  // The modulo closes the ring: with four corners, side 3 runs from corner 3 back to corner 0.
  for (size_t i = 0; i < corners.size(); ++i) sides.push_back({corners[i], corners[(i + 1) % corners.size()]});
  std::vector<BoundaryElement> boundary;
  // boundary keeps addresses into sides, so sides must be complete first; a later push_back could
  // move its elements.
  for (LineParam& s : sides) boundary.push_back({kEntLine, &s});
  double values[2] = {0.0, 5.0};
  FillParam p{{0, 0}, 1, values, static_cast<uint16_t>(boundary.size()), boundary.data()};
  return put(sysDbPutFill, id, p);
}

inline EntityHndl handleOf(DrawingId id, EntRecord* e) {
  return EntityHndl{kHndlOne, sysDbGetCtrlPtr(id), sysDbGetSelCtrlPtr(id), e, nullptr};
}

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    ASSERT_NE(id, 0);
    db = sysDbGetCtrlPtr(id);
    sel = sysDbGetSelCtrlPtr(id);
  }
  void TearDown() override {
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
  }
  // The entities a walk hands out, first call and next calls.
  template <class First>
  std::vector<EntRecord*> walk(First first) {
    std::vector<EntRecord*> out;
    FindHndl f{};
    EntityHndl h{};
    // f carries the walk's state from the first call to the next ones; a first call that returns 0
    // gives an empty vector.
    for (int r = first(&f, &h); r; r = tvsFindEntNext(&f, &h)) out.push_back(h.ent);
    return out;
  }
  DrawingId id = 0;
  DbCtrl* db = nullptr;
  SelCtrl* sel = nullptr;
};

}  // namespace findtest
