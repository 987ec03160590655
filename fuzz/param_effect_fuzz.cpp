// Fuzzes the effect searches and the moves by a parameter value with what
// native files bring: a drawing of chosen lines, circles, linear (also
// oblique), one-sided and chamfer dimensions and length parameters, effect
// items of any member and code, a parametric dimension of any kind, type
// and stored areas, then area searches and a move. The store must hold
// after every call. What an input made is released.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "RkDB32.h"
#include "RkEnti32/param.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "drawing_input.h"

namespace {

using namespace rkfuzz;

// The entity and item limits are inclusive, because a byte is taken modulo the limit plus one: a
// byte of 21 gives 21 % 11 = 10 entities. The call limit only caps a loop that also ends when the
// input runs out.
constexpr size_t kMaxEntities = 10;
constexpr size_t kMaxItems = 24;
constexpr size_t kMaxCalls = 8;

// One byte picks the kind. The results of the put calls are not checked, so a refused put just
// adds nothing and the run goes on.
void putEntity(DrawingId id, Reader& in) {
  Attr a = plainAttr();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  switch (in.byte() % 6) {
    case 0: {
      LineParam p{in.point(), in.point()};
      sysDbPutLine(id, &p, &a, &db, &e);
      break;
    }
    case 1: {
      CircParam p{in.point(), in.value()};
      sysDbPutCirc(id, &p, &a, &db, &e);
      break;
    }
    case 2: {
      DimlParam p{};
      for (Vector& v : p.points) v = in.point();
      p.valueKind = in.byte() % 7;
      p.figureDistance = 2;
      p.dimInterval = 10;
      p.overshoot = 2;
      p.obliqueAngle = in.value() * 0.02;
      p.text = valueText();
      sysDbPutDiml(id, &p, &a, &db, &e);
      // The record pointer starts as null, so a handle is made only when the put handed back a
      // record.
      if (e) {
        EntityHndl h = enthMakeHandle(db, e);
        tvsEnthSetByte(&h, 124, in.byte() % 4);
      }
      break;
    }
    case 3: {
      DimsParam p{};
      for (Vector& v : p.points) v = in.point();
      p.valueKind = 5;
      p.figureDistance = 2;
      p.dimInterval = 10;
      p.overshoot = 2;
      p.text = valueText();
      sysDbPutDims(id, &p, &a, &db, &e);
      break;
    }
    case 4: {
      DimcParam p{};
      for (Vector& v : p.points) v = in.point();
      p.valueKind = 14;
      p.text = valueText();
      sysDbPutDimc(id, &p, &a, &db, &e);
      break;
    }
    default: {
      ParamlParam p{};
      for (Vector& v : p.points) v = in.point();
      p.key = in.byte() % 4;
      p.paramWord = in.byte() % 6;
      std::vector<Vector> area(in.byte() % 8);
      for (Vector& v : area) v = in.point();
      // The group points into the area vector and the parameter block points at the group, so both
      // must stay alive until the put call below. An empty area leaves the group count at zero.
      ParamPointGroup g{static_cast<uint16_t>(area.size()), area.data()};
      if (!area.empty()) p.groupCount = 1, p.groups = &g;
      p.text = valueText();
      sysDbPutParaml(id, &p, &a, &db, &e);
      break;
    }
  }
}

// The list is fetched anew for each pick, since earlier calls may have changed which entities are
// live. The empty test also keeps the modulo from dividing by zero.
EntRecord* pick(DbCtrl* db, Reader& in) {
  std::vector<EntRecord*> all = liveEntities(db);
  return all.empty() ? nullptr : all[in.byte() % all.size()];
}

// Area points and target are read before the action is chosen, so they use up input even for
// actions that ignore them.
void call(DrawingId id, DbCtrl* db, EntRecord* param, Reader& in) {
  EntityHndl p = enthMakeHandle(db, param);
  std::vector<Vector> area(in.byte() % 12);
  for (Vector& v : area) v = in.point();
  EntRecord* target = pick(db, in);
  switch (in.byte() % 5) {
    case 0:
      if (target) {
        EntityHndl t = enthMakeHandle(db, target);
        sysParamAreaSearch(&t, &p, area.data(), static_cast<uint16_t>(area.size()), in.byte() & 1, in.byte() & 1);
      }
      break;
    case 1:
      sysParamAreaSearchAll(id, &p, area.data(), static_cast<uint16_t>(area.size()), in.byte() & 1, in.byte() & 1);
      break;
    case 2: sysParamAreaSearchParam(id); break;
    case 3: sysDbUndoStart(id); break;
    default:
      // The same parameter record serves all calls of an input, so its erased flag is tested
      // before each move.
      if (!(param->flags & kEntFlagErased)) sysParamMovePntAll(id, param, in.value(), in.byte() & 1 ? 1 : -1, in.byte() & 1);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rkSinkSetEcho(0);
  // The drawing is made on the first input and reused by later ones, so whatever an input adds
  // must be released before returning.
  static const DrawingId id = sysDbWorkNewCreate();
  if (!id) std::abort();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  Reader in{data, size};
  size_t count = in.byte() % (kMaxEntities + 1);
  for (size_t i = 0; i < count && in.more(); ++i) putEntity(id, in);
  Attr a = plainAttr();
  DbCtrl* pdb = nullptr;
  EntRecord* param = nullptr;
  if (in.byte() & 1) {
    ParamrParam p{};
    for (Vector& v : p.points) v = in.point();
    p.paramWord = in.byte() % 6;
    p.text = valueText();
    sysDbPutParamr(id, &p, &a, &pdb, &param);
  } else {
    ParamlParam p{};
    for (Vector& v : p.points) v = in.point();
    p.paramWord = in.byte() % 6;
    p.key = in.byte() % 4;
    p.text = valueText();
    sysDbPutParaml(id, &p, &a, &pdb, &param);
  }
  // If the put gave no parametric dimension, items and calls are skipped, but the release below
  // still runs.
  if (param) {
    size_t items = in.byte() % (kMaxItems + 1);
    for (size_t i = 0; i < items && in.more(); ++i) {
      EntRecord* e = pick(db, in);
      int16_t member = static_cast<int16_t>(in.byte() % 4);
      // The code lies between 500 and 855: an offset of 10 with an odd second byte gives 500 + 10
      // + 100 = 610. Nothing stops the same entity, member and code from being added twice.
      int16_t code = static_cast<int16_t>(500 + in.byte() + (in.byte() & 1) * 100);
      if (e) sysDbAddParamDist(db, e, member, code, static_cast<int32_t>(param->id));
    }
    // Checking before the first call separates damage done while building from damage done by a
    // search or move.
    requireStore(id);
    for (size_t i = 0; i < kMaxCalls && in.more(); ++i) {
      call(id, db, param, in);
      requireStore(id);
    }
  }
  releaseAll(db);
  rk::clearShownBoxes();
  return 0;
}
