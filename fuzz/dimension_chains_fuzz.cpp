// Fuzzes the chain edits with the chains native files bring: a list of
// linear, one-sided and mould dimensions of chosen value kinds, chain
// codes (also outside 0 to 3), levels and points, then chosen appends,
// deletions and re-placements of points. The store must hold after every
// call. One drawing serves every input: what an input made is released.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "RkDB32.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "drawing_input.h"

namespace {

using namespace rkfuzz;

constexpr size_t kMaxDimensions = 12;
constexpr size_t kMaxCalls = 16;

template <class Param>
void fill(Param& p, Reader& in, int points) {
  for (int k = 0; k < points; ++k) p.points[k] = in.point();
  p.figureDistance = 2;
  p.dimInterval = in.value();
  p.overshoot = 2;
  p.text = valueText();
}

// One dimension of a chosen kind, with its chain code and level.
void putDimension(DrawingId id, Reader& in) {
  Attr a = plainAttr();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  uint8_t kind = in.byte() % 3;
  if (kind == 0) {
    DimlParam p{};
    fill(p, in, 13);
    p.valueKind = in.byte() % 7;
    p.level = in.byte();
    sysDbPutDiml(id, &p, &a, &db, &e);
  } else if (kind == 1) {
    DimsParam p{};
    fill(p, in, 9);
    p.valueKind = 5;
    sysDbPutDims(id, &p, &a, &db, &e);
  } else {
    DimoParam p{};
    fill(p, in, 9);
    p.valueKind = 7;
    sysDbPutDimo(id, &p, &a, &db, &e);
  }
  if (!e) return;
  EntityHndl h{kHndlOne, db, sysDbGetSelCtrlPtr(id), e, nullptr};
  tvsEnthSetByte(&h, 124, in.byte());
  if (in.byte() & 1) tvsEnthResetDimnData(&h);
}

void call(DrawingId id, DbCtrl* db, Reader& in) {
  std::vector<EntRecord*> live = liveEntities(db);
  if (live.empty()) return;
  EntityHndl h{kHndlOne, db, sysDbGetSelCtrlPtr(id), live[in.byte() % live.size()], nullptr};
  EntityHndl out[2]{};
  Vector at = in.point();
  switch (in.byte() % 6) {
    case 0: sysEnthAppendDimnParalel(at, &h, out, in.byte() & 1); break;
    case 1: sysEnthAppendDimnConnect(at, &h, out); break;
    case 2: sysEnthDeleteDimnParalel(&h, out); break;
    case 3: sysEnthDeleteDimnConnect(&h, out); break;
    case 4: {
      Vector points[13];
      for (Vector& p : points) p = in.point();
      sysEnthResetEntPnt(&h, points);
      break;
    }
    default: sysDbUndoStart(id); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rkSinkSetEcho(0);
  static const DrawingId id = sysDbWorkNewCreate();
  if (!id) std::abort();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  Reader in{data, size};
  size_t count = in.byte() % (kMaxDimensions + 1);
  for (size_t i = 0; i < count && in.more(); ++i) putDimension(id, in);
  requireStore(id);
  for (size_t i = 0; i < kMaxCalls && in.more(); ++i) {
    call(id, db, in);
    requireStore(id);
  }
  releaseAll(db);
  rk::clearShownBoxes();
  return 0;
}
