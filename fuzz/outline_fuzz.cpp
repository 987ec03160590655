// Fuzzes the outline trace: a drawing of lines, arcs, circles and ellipses
// with any numbers (NaN, zero lengths and radii, repeated points, many
// touching entities) and a seed from the input bytes, traced in a view
// window with a small limit, then clipped, close-checked and arc-joined.
// The trace must never write at or past its limit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkEnti32/outline.h"
#include "RkKinds.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // Mostly small coordinates on a grid (so that entities meet), sometimes any double.
  double value() {
    uint8_t how = byte();
    if (how < 230) return (static_cast<int>(byte()) - 128) * 0.25;
    double v = 0;
    if (at + sizeof v <= size) {
      std::memcpy(&v, data + at, sizeof v);
      at += sizeof v;
    }
    return v;
  }
  Vector point() { return Vector{value(), value()}; }
};

DrawingId gId = 0;
DrawWindowRecord* gWindow = nullptr;

void clearDrawing() {
  DbCtrl* db = sysDbGetCtrlPtr(gId);
  std::vector<EntRecord*> all;
  FindHndl f{};
  EntityHndl h{};
  for (int ok = tvsEnthGetFirst(gId, &f, &h); ok; ok = tvsEnthGetNext(&f, &h)) all.push_back(h.ent);
  for (EntRecord* e : all) sysDbGarbageEnt(db, e);
}

void putEntity(Reader& r) {
  Attr a{};
  a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1;
  a.realVirtual = static_cast<uint8_t>(1 + (r.byte() & 1));
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  switch (r.byte() % 5) {
    case 0: {
      LineParam p{r.point(), r.point()};
      sysDbPutLine(gId, &p, &a, &db, &e);
      break;
    }
    case 1: {
      ArcParam p{r.point(), r.point(), r.point(), r.value(), static_cast<uint8_t>(r.byte() & 1)};
      sysDbPutArc(gId, &p, &a, &db, &e);
      break;
    }
    case 2: {
      CircParam p{r.point(), r.value()};
      sysDbPutCirc(gId, &p, &a, &db, &e);
      break;
    }
    case 3: {
      OvalParam p{r.point(), r.value(), r.value(), r.value()};
      sysDbPutOval(gId, &p, &a, &db, &e);
      break;
    }
    default: {
      EarcParam p{r.point(), r.point(), r.point(), r.value(), r.value(), r.value(),
                  static_cast<uint8_t>(r.byte() & 1)};
      sysDbPutEarc(gId, &p, &a, &db, &e);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sysKrnlInitSystemLibrary(nullptr);
  HWND frame = sysKrnlCreateFrameWindow(0);
  if (!frame || !sysKrnlInitLibraryTable() || !sysGdiGraphicInitialize(frame)) std::abort();
  gId = sysDbWorkNewCreate();
  WndCreateParam placement{0, 0, 200, 200, 0, 1};
  gWindow = tvsWndCreateWindow(gId, "view", &placement);
  if (!gId || !gWindow || !tvsDbRegistWindow(gId, reinterpret_cast<HWND>(gWindow))) std::abort();
  tvsWndSetViewRatio(gWindow, 0.5);
  tvsWndSetViewLogCenter(gWindow, 0, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  clearDrawing();
  uint8_t flags = r.byte();
  int entities = r.byte() % 64;
  for (int i = 0; i < entities && r.at < r.size; ++i) putEntity(r);
  sysOtlinSetConstMode(static_cast<uint8_t>(flags % 3));
  if (flags & 0x10) {
    Vector a = r.point(), b = r.point();
    sysOtlinSetOutZone(gId, &a, &b, static_cast<uint8_t>((flags >> 5) & 1));
  }
  // Room for two more elements than the limit: neither may be touched.
  const uint16_t limit = static_cast<uint16_t>(1 + r.byte() % 12);
  std::vector<SubEnt> el(limit + 2);
  std::vector<EntRecord*> ents(limit + 2, nullptr);
  std::memset(el.data(), 0xA5, el.size() * sizeof(SubEnt));
  SubEnt guard;
  std::memset(&guard, 0xA5, sizeof guard);
  uint16_t count = 0, mark = 0;
  uint8_t stepped = 0;
  int16_t sense = 1;
  uint8_t elliptic = (flags >> 6) & 1;
  for (int pick = 0; pick < 1 + (flags >> 7); ++pick) {
    Vector seed = r.point();
    sysOtlinOutLineAuto(gWindow, &seed, el.data(), &count, ents.data(), elliptic, &stepped, &sense, &mark, limit);
    if (count > limit) std::abort();
  }
  for (size_t i = limit; i < el.size(); ++i)
    if (std::memcmp(&el[i], &guard, sizeof guard) != 0 || ents[i] != nullptr) std::abort();
  Vector last = r.point();
  sysOtlinAutoFinJob(last, el.data(), &count, ents.data(), elliptic, mark);
  sysOtlinClipAll(count, el.data());
  sysOtlinCloseCheck(el.data(), count);
  uint16_t joined = count;
  sysOtlinConnectArc(el.data(), &joined);
  if (joined > count) std::abort();
  if (flags & 0x10) sysOtlinClrOutZone(gId);
  sysOtlinSetConstMode(0);
  rk::clearShownBoxes();
  return 0;
}
