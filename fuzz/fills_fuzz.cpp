// Fuzzes hatching and parts lists with the values native files, DXF and
// settings bring: a fill of a chosen pattern kind with chosen reals (NaN,
// zero and huge spacings) over a boundary of chosen lines, circles, arcs
// and ellipses through dbHatchFill, and a parts list of chosen rows,
// columns and cell text (stray TABs and CRs) through its drawer, both on a
// recording metafile. Every fill and table must end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkKinds.h"
#include "RkSys32.h"

namespace {

constexpr int kInputsPerDrawing = 200;

DrawingId gDrawing = 0;
int gUses = 0;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  double real() {
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= static_cast<uint64_t>(byte()) << (8 * k);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // Mostly plain values, sometimes any bit pattern.
  double value() {
    uint8_t how = byte();
    if (how < 220) return (static_cast<int>(byte()) - 128) * 0.25;
    return real();
  }
};

DrawingId drawing() {
  if (gDrawing && ++gUses > kInputsPerDrawing) {
    tvsDbDelete(gDrawing);
    gDrawing = 0;
  }
  if (!gDrawing) {
    gDrawing = sysDbWorkNewCreate();
    gUses = 0;
    if (!gDrawing) std::abort();
  }
  return gDrawing;
}

struct Geometry {
  LineParam line;
  CircParam circ;
  ArcParam arc;
  OvalParam oval;
  EarcParam earc;
};

void openRecording() {
  double rect[] = {-100, -100, 100, 100};
  int32_t size[] = {200, 200};
  if (sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, size, nullptr) != kVgdiOpened) std::abort();
}

void closeRecording() { sysVgdiDeleteMetaFile(reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall())); }

void fill(Reader& in, DrawingId id) {
  size_t n = 1 + in.byte() % 24;
  std::vector<Geometry> g(n);
  std::vector<BoundaryElement> boundary(n);
  for (size_t i = 0; i < n; ++i) {
    static constexpr uint8_t kKinds[] = {kEntLine, kEntCirc, kEntArc, kEntOval, kEntEarc};
    uint8_t kind = kKinds[in.byte() % 5];
    Vector a{in.value(), in.value()}, b{in.value(), in.value()}, c{in.value(), in.value()};
    double r1 = in.value(), r2 = in.value(), t = in.value();
    uint8_t dir = in.byte() & 1;
    g[i] = {{a, b}, {a, r1}, {a, b, c, r1, dir}, {a, r1, r2, t}, {a, b, c, r1, r2, t, dir}};
    void* values = kind == kEntLine   ? static_cast<void*>(&g[i].line)
                   : kind == kEntCirc ? static_cast<void*>(&g[i].circ)
                   : kind == kEntArc  ? static_cast<void*>(&g[i].arc)
                   : kind == kEntOval ? static_cast<void*>(&g[i].oval)
                                      : static_cast<void*>(&g[i].earc);
    boundary[i] = {kind, values};
  }
  double reals[5];
  for (double& v : reals) v = in.value();
  uint8_t kind = in.byte() % 16;
  FillParam p{{in.value(), in.value()}, kind, reals, static_cast<uint16_t>(n), boundary.data()};
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  if (sysDbPutFill(id, &p, nullptr, &db, &e) != 1 || !e) return;
  // The pattern as stored (its chain may hold fewer reals than the kind needs).
  double stored[5] = {};
  for (uint16_t k = 0; k < e->realCount && k < 5; ++k) stored[k] = sysDbGetEntReal(e, k)->value;
  openRecording();
  dbHatchFill(id, kind, &p.base, e->subs, e->subCount, stored);
  sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
  closeRecording();
  sysDbGarbageEnt(db, e);
}

void partsList(Reader& in, DrawingId id) {
  uint16_t rows = in.byte() % 12, columns = in.byte() % 8;
  std::vector<PlstColInfo> cols(columns);
  for (PlstColInfo& c : cols) c = {in.value(), in.byte(), in.byte()};
  std::string text;
  size_t length = in.byte();
  static constexpr char kBytes[] = {'\t', '\r', '\n', 'A', '\x82', '\xA0', ' '};
  for (size_t k = 0; k < length; ++k) text += kBytes[in.byte() % sizeof kBytes];
  PlstParam p{};
  p.tableWord = rows;
  p.columnCount = columns;
  for (uint8_t& b : p.lineFormats) b = in.byte();
  p.base = {in.value(), in.value()};
  StrAttr s{};
  s.direction = {1, 0};
  s.height = in.value();
  s.width = in.value();
  s.slant = 1.5707963267948966;
  s.refPosition = 1;
  s.bold = s.italic = s.clip = 1;
  p.firstStyle = p.secondStyle = s;
  p.firstStyle.text = text.data();
  p.firstStyle.textLength = static_cast<uint16_t>(text.size() + 1);
  p.tableValue1 = in.value();
  p.tableValue2 = in.value();
  p.columns = cols.data();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  if (sysDbPutPlst(id, &p, nullptr, &db, &e) != 1 || !e) return;
  openRecording();
  sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
  closeRecording();
  sysDbGarbageEnt(db, e);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sysKrnlInitSystemLibrary(nullptr);
  if (!sysDbInitial() || !sysGdiGraphicInitialize(nullptr)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  DrawingId id = drawing();
  if (in.byte() & 1) fill(in, id);
  else partsList(in, id);
  return 0;
}
