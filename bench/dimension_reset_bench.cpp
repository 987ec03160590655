// Regenerating every dimension of a drawing, as a paper-scale or unit
// change does: a work drawing of 10 000 dimensions of every value kind, each
// pass running the regeneration over all of them. The rate is reported as
// items per second (dimensions regenerated).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "RkDB32.h"
#include "RkHandles.h"
#include "RkKinds.h"

namespace {

// Builds one drawing holding an even mix of dimension kinds, then times repeated regeneration
// through entity handles. put turns a value kind into the matching parameter struct and database
// call, with common filling the fields those structs share. The benchmark keeps a handle per
// entity, runs one untimed pass that must succeed throughout, and only then enters the timed loop.
// The handles hold raw pointers into the drawing, so it is deleted last.
constexpr int kDimensions = 10'000;
constexpr uint8_t kValueKinds[] = {0, 1, 2, 3, 4, 6, 5, 7, 8, 9, 15, 10, 11, 12, 13, 14, 16};

StrAttr valueText() {
  // Static because the struct carries only a pointer to the text, which must outlive this call.
  // The length of 2 set below counts "0" and its terminator.
  static char text[] = "0";
  StrAttr s{};
  s.direction = {1, 0};
  s.height = 3.5;
  s.width = 3;
  s.charSpacing = 0.5;
  s.refPosition = 4;
  s.bold = s.italic = s.clip = 1;
  s.textLength = 2;
  s.text = text;
  return s;
}

template <class P>
void common(P& p, uint8_t k) {
  p.valueKind = k;
  p.decimals = 1;
  p.text = valueText();
}

// One dimension of the value kind, placed at x.
EntRecord* put(DrawingId id, uint8_t k, double x) {
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  int ok = 0;
  if (k <= 4 || k == 6) {
    DimlParam p{};
    Vector pts[6] = {{x, 20}, {x + 100, 20}, {x, 0}, {x + 100, 0}, {x, -10}, {x + 100, -10}};
    for (int i = 0; i < 6; ++i) p.points[i] = pts[i];
    // On the line through points 4 and 5 (y = -10), but 10 to the right of its middle at x + 50.
    p.points[11] = {x + 60, -10};
    p.figureDistance = p.overshoot = 2;
    p.dimInterval = 10;
    p.termLength1 = p.termLength2 = 3;
    p.obliqueAngle = k == 6 ? 0.3 : 0.0;
    common(p, k);
    ok = sysDbPutDiml(id, &p, nullptr, &db, &e);
  } else if (k == 5) {
    DimsParam p{};
    p.points[1] = p.points[3] = {x + 40, 0};
    p.points[0] = p.points[2] = {x, 0};
    p.points[7] = {x, 10};
    p.figureDistance = p.overshoot = 2;
    p.dimInterval = 10;
    common(p, k);
    ok = sysDbPutDims(id, &p, nullptr, &db, &e);
  } else if (k == 7) {
    DimoParam p{};
    p.points[0] = p.points[2] = {x, 0};
    p.points[1] = {x + 30, 20};
    p.points[3] = {x + 30, 0};
    p.points[6] = {x + 30, -10};
    p.figureDistance = p.overshoot = 2;
    p.dimInterval = 10;
    p.shiftLineLength = 4;
    p.mouldDigits = 3;
    common(p, k);
    ok = sysDbPutDimo(id, &p, nullptr, &db, &e);
  } else if (k == 8 || k == 9 || k == 15) {
    DimaParam p{};
    p.points[0] = {x, 0};
    p.points[1] = {x + 50, 0};
    p.points[2] = {x, 50};
    // Lies on the bisector of the two arms, about 30 from the corner at (x, 0).
    p.points[9] = {x + 21.2, 21.2};
    p.figureDistance = p.overshoot = 2;
    p.level = 1;
    common(p, k);
    ok = (k == 15 ? sysDbPutDimk : sysDbPutDima)(id, &p, nullptr, &db, &e);
  } else {
    // Kinds 12 and 14 use all five points, the others only the first four. Kind 14 alone lifts the
    // second point to y = 10.
    Vector pts[5] = {{x, 0}, {x + 10, k == 14 ? 10.0 : 0.0}, {x + 15, 5}, {x + 15, 5}, {x + 20, 5}};
    if (k == 12 || k == 14) {
      DimbParam b{};
      DimcParam c{};
      for (int i = 0; i < 5; ++i) b.points[i] = c.points[i] = pts[i];
      common(b, k);
      common(c, k);
      ok = k == 12 ? sysDbPutDimb(id, &b, nullptr, &db, &e) : sysDbPutDimc(id, &c, nullptr, &db, &e);
    } else {
      DimrParam p{};
      for (int i = 0; i < 4; ++i) p.points[i] = pts[i];
      common(p, k);
      ok = (k == 10 || k == 11 ? sysDbPutDimr : sysDbPutDimd)(id, &p, nullptr, &db, &e);
    }
  }
  return ok == 1 ? e : nullptr;
}

void BM_RegenerateEveryDimension(benchmark::State& state) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  std::vector<EntityHndl> handles;
  for (int i = 0; i < kDimensions; ++i) {
    // The 200 step exceeds the widest figure (100), so neighbours stay apart. With 17 kinds, 10
    // 000 entities give 588 of each and one more of the first four.
    EntRecord* e = put(id, kValueKinds[i % std::size(kValueKinds)], 200.0 * i);
    if (!e) std::abort();
    handles.push_back(EntityHndl{kHndlOne, db, sysDbGetSelCtrlPtr(id), e, nullptr});
  }
  // A failure stops the program here, since the timed loop only sums the results. It also means
  // that the first timed pass meets dimensions already regenerated once.
  for (EntityHndl& h : handles) {
    if (tvsEnthResetDimnData(&h) != 1) std::abort();
  }
  for (auto _ : state) {
    int done = 0;
    for (EntityHndl& h : handles) done += tvsEnthResetDimnData(&h);
    benchmark::DoNotOptimize(done);
  }
  state.SetItemsProcessed(state.iterations() * kDimensions);
  tvsDbDelete(id);
}
// No iteration count is fixed, so the library may call the function several times while choosing
// one; each call builds and deletes its own drawing.
BENCHMARK(BM_RegenerateEveryDimension)->Unit(benchmark::kMillisecond);

}  // namespace
