// The fixture of the effect-item tests: a drawing per test with lines,
// points, circles and parametric dimensions put into it, their items read
// and added, the live entities of the drawing and one undo step.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "../RkDB32/dimension_fixture.h"
#include "RkEnti32.h"
#include "RkEnti32/param.h"

namespace paramtest {

using dimtest::pointOf;

// Both checks are non-fatal, so a miss in x still reports y and the test goes on with its later
// points.
inline void expectPoint(const Vector& got, Vector want, const std::string& name) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << name;
  EXPECT_NEAR(got.y, want.y, 1e-9) << name;
}

// The outline is closed by repeating its first corner, so size() counts five vertices: rect({0,
// 0}, {2, 1}) gives (0,0), (2,0), (2,1), (0,1), (0,0).
inline std::vector<Vector> rect(Vector lo, Vector hi) { return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, lo}; }

class ParamEffect : public dimtest::DimensionTest {
 protected:
  EntRecord* line(Vector a, Vector b) {
    LineParam p{a, b};
    return put(sysDbPutLine, p);
  }
  EntRecord* point(Vector a) {
    PontParam p{a, 1};
    return put(sysDbPutPont, p);
  }
  EntRecord* circle(Vector c, double r) {
    CircParam p{c, r};
    return put(sysDbPutCirc, p);
  }
  // A length parameter measuring (x0, 0) to (x0 + len, 0); its reference
  // point at `ref`; one search area.
  EntRecord* paraml(double x0, double len, uint16_t type = 0, uint32_t number = 1, Vector ref = {0, 0},
                    std::vector<Vector> area = {}) {
    ParamlParam p{};
    p.points[0] = ref;
    p.points[1] = {x0, 5};
    p.points[2] = {x0 + len, 5};
    p.points[3] = {x0, 0};
    p.points[4] = {x0 + len, 0};
    p.points[5] = {x0 + len, 5};
    p.key = number;
    p.paramWord = type;
    ParamPointGroup g{static_cast<uint16_t>(area.size()), area.data()};
    // The group points into the by-value `area` and the parameter points at the local `g`, so both
    // must live until put returns. Without an area the zero-initialised count and pointer stay.
    if (!area.empty()) p.groupCount = 1, p.groups = &g;
    p.text = dimtest::valueText("1");
    return put(sysDbPutParaml, p);
  }
  EntRecord* paramr(Vector c, Vector r, uint16_t type = 0) {
    ParamrParam p{};
    p.points[0] = c;
    p.points[1] = r;
    p.points[2] = r;
    p.paramWord = type;
    p.key = 1;
    p.text = dimtest::valueText("1");
    return put(sysDbPutParamr, p);
  }
  std::vector<ParamDistItem> items(EntRecord* e) {
    EntityHndl h = handle(e);
    // One slot more than the recorded count keeps the buffer non-empty for an entity without
    // items; the returned number then trims the vector to what was read.
    std::vector<ParamDistItem> v(e->paramDistCount + 1);
    v.resize(tvsEnthGetEnumParamInfs(&h, v.data(), static_cast<uint16_t>(v.size())));
    return v;
  }
  // Mode 1 records the items found inside the area and mode 0 removes them again.
  int search(EntRecord* e, EntRecord* param, const std::vector<Vector>& area, uint8_t mode = 1, uint8_t admit = 0) {
    EntityHndl h = handle(e), p = handle(param);
    return sysParamAreaSearch(&h, &p, area.data(), static_cast<uint16_t>(area.size()), mode, admit);
  }
  // A failed ASSERT leaves only this helper, so the calling test continues without the item.
  void add(EntRecord* e, EntRecord* param, int16_t code, int16_t member = 0) {
    ASSERT_EQ(sysDbAddParamDist(db, e, member, code, static_cast<int32_t>(param->id)), 1);
  }
  std::vector<EntRecord*> live() const {
    std::vector<EntRecord*> out;
    // Erased entities are still listed as in use, so the flag has to be tested; otherwise a
    // deleted dimension would count as present.
    for (EntRecord* e : dbtest::entitiesInUse(id))
      if (!(e->flags & kEntFlagErased)) out.push_back(e);
    return out;
  }
  EntRecord* liveOfKind(uint8_t kind, int nth = 0) const {
    // The counter drops only on a matching kind, because && skips the decrement otherwise: nth = 1
    // passes over the first match and returns the second.
    for (EntRecord* e : live())
      if (e->kind == kind && nth-- == 0) return e;
    return nullptr;
  }
  // Takes back the step the test opened with sysDbUndoStart before its change. The redo step is
  // started first, then the undo is run.
  void undoOnce() {
    ASSERT_EQ(sysDbRedoStart(id), 1);
    ASSERT_EQ(sysDbUndoExecute(id), 1);
  }
};

}  // namespace paramtest
