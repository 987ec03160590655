// Fuzzes the dimension and leader entities with the values native files
// and DXF bring: an entity of a chosen kind, its chains cut short, its
// points, reals and integer bytes chosen (NaN and huge values included),
// then chosen attribute writes, block transfers and regenerations, and the
// entity drawn on a recording device and boxed, stored and flat. Nothing
// may change the nodes past a cut chain, and the text stays a value text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkKinds.h"
#include "RkSys32.h"

namespace {

// The call that creates a drawing sets the count to 0 and is not counted itself, so the count
// reaches 201 on the 202nd input, which gets a new drawing.
constexpr int kInputsPerDrawing = 200;
constexpr size_t kMaxTextBytes = 255;  // a value text and its zero

DrawingId gDrawing = 0;
int gUses = 0;

// Reading past the end gives zeros instead of failing, so even an empty input fills a whole
// entity; loops that should stop with the input have to ask more().
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  double real() {
    uint64_t bits = 0;
    // The first byte is the lowest, whatever the machine's byte order, so a saved input means the
    // same everywhere. All bit patterns can come out, NaN and the infinities among them.
    for (int k = 0; k < 8; ++k) bits |= static_cast<uint64_t>(byte()) << (8 * k);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // Mostly small values, sometimes any bit pattern.
  double value() {
    uint8_t how = byte();
    // 200 of the 256 choices give half steps from -64 to 63.5: a byte of 135 becomes 3.5. An
    // exhausted reader gives 0 for both bytes and so -64, not 0.
    if (how < 200) return (static_cast<int>(byte()) - 128) * 0.5;
    return real();
  }
};

// Gives the current drawing and replaces it after a number of inputs. Entities are not deleted one
// by one, so they gather in the drawing until it is deleted as a whole. Pointers into an old
// drawing must not be kept over this call.
DbCtrl* drawing() {
  if (gDrawing && ++gUses > kInputsPerDrawing) {
    tvsDbDelete(gDrawing);
    gDrawing = 0;
  }
  if (!gDrawing) {
    gDrawing = sysDbWorkNewCreate();
    gUses = 0;
    if (!gDrawing) std::abort();
  }
  return sysDbGetCtrlPtr(gDrawing);
}

StrAttr valueText() {
  // The result points at this buffer, so it has to outlive the function; hence static.
  static char text[] = "0";
  StrAttr s{};
  s.direction = {1, 0};
  s.height = 3.5;
  s.width = 3;
  // The length counts the closing zero: one character and the zero make 2.
  s.textLength = 2;
  s.text = text;
  return s;
}

// A dimension of the kind with every chain full.
EntRecord* putDimension(uint8_t kind) {
  EntParam p{};
  p.kind = kind;
  StrAttr text = valueText();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  int ok = 0;
  switch (kind) {
    case kEntDiml: p.diml.text = text; ok = sysDbPutDiml(gDrawing, &p.diml, nullptr, &db, &e); break;
    case kEntDima: p.dima.text = text; ok = sysDbPutDima(gDrawing, &p.dima, nullptr, &db, &e); break;
    // This kind shares the parameter struct of the kind above, and kEntDimd below shares that of
    // the default case; the put function called is what tells them apart.
    case kEntDimk: p.dima.text = text; ok = sysDbPutDimk(gDrawing, &p.dima, nullptr, &db, &e); break;
    case kEntDimo: p.dimo.text = text; ok = sysDbPutDimo(gDrawing, &p.dimo, nullptr, &db, &e); break;
    case kEntDims: p.dims.text = text; ok = sysDbPutDims(gDrawing, &p.dims, nullptr, &db, &e); break;
    case kEntDimb: p.dimb.text = text; ok = sysDbPutDimb(gDrawing, &p.dimb, nullptr, &db, &e); break;
    case kEntDimc: p.dimc.text = text; ok = sysDbPutDimc(gDrawing, &p.dimc, nullptr, &db, &e); break;
    case kEntDimd: p.dimr.text = text; ok = sysDbPutDimd(gDrawing, &p.dimr, nullptr, &db, &e); break;
    default: p.dimr.text = text; ok = sysDbPutDimr(gDrawing, &p.dimr, nullptr, &db, &e); break;
  }
  // Any result but 1 counts as failure and gives null, on which the caller aborts, since these
  // fixed parameters have to be accepted.
  return ok == 1 ? e : nullptr;
}

// A leader of the kind (21 to 24) with every chain full.
EntRecord* putLeader(uint8_t kind) {
  EntParam p{};
  StrAttr text = valueText();
  // The parameter block holds a pointer to these points, so they must stay in scope until the put
  // call has returned.
  Vector line[3] = {{0, 0}, {10, 0}, {10, 10}};
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  int ok = 0;
  switch (kind) {
    case kEntLlin: p.llin = {3, line, 1, 3}; ok = sysDbPutLlin(gDrawing, &p.llin, nullptr, &db, &e); break;
    case kEntLtex: p.ltex.text = text; ok = sysDbPutLtex(gDrawing, &p.ltex, nullptr, &db, &e); break;
    case kEntBaln: p.baln.text = text; ok = sysDbPutBaln(gDrawing, &p.baln, nullptr, &db, &e); break;
    default: p.makr.text = text; ok = sysDbPutMakr(gDrawing, &p.makr, nullptr, &db, &e); break;
  }
  return ok == 1 ? e : nullptr;
}

// Draws the entity on a recording device (a metafile), then boxes it
// stored and flat and asks where its text stands.
void drawAndBox(DbCtrl* db, EntRecord* e) {
  double rect[] = {-1000, -1000, 1000, 1000};
  int32_t size[] = {64, 64};
  // If the recording cannot be opened, drawing is skipped and the boxes are still asked for. The
  // metafile that ends the recording is deleted at once, as just the act of drawing is under test.
  if (sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, size, nullptr) == kVgdiOpened) {
    sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
    sysVgdiDeleteMetaFile(reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall()));
  }
  // The caller writes points straight into the nodes, so a box worked out earlier could be out of
  // date; the flag is cleared before the box is asked for.
  e->boxValid = 0;
  ExtBox box;
  sysDbGetEntExtBox(db, &box, e);
  EntParam flat{};
  // The second box comes from a flat copy of the entity, which has to be freed after use. Neither
  // box is compared with anything.
  if (sysDbGetEntParam(e, &flat)) {
    sysDbGetStructExtBox(db, &box, &flat);
    sysDbFreeEntParam(&flat);
  }
  StrAttr text{};
  if (sysDbGetStrAttr(e, &text)) {
    Vector at;
    dbGetDimnTextPos(db, e, &text, &at);
  }
  // This stands outside the test above so that a string handed over by a failing call is freed
  // too.
  if (text.text) sysKrnlGlobalFreePtr(text.text);
}

// The values of the nodes past a cut chain, which nothing may change.
struct Tail {
  std::vector<double> values;
  template <class Node, class F>
  void add(Node* first, uint16_t from, uint16_t to, F value) {
    Node* n = first;
    // Follows the links up to the full count, not the entity's present one, because the cut nodes
    // are still linked. With 13 nodes cut to 4, the values of nodes 4 to 12 are kept, nine in all.
    for (uint16_t k = 0; k < to && n; ++k, n = n->next) {
      if (k >= from) values.push_back(value(n));
    }
  }
};

Tail tailOf(EntRecord* e, uint16_t points, uint16_t reals, uint16_t ints) {
  Tail t;
  // Weighting y folds both coordinates into one number that still notices a swap: (1, 2) gives 7
  // and (2, 1) gives 5.
  t.add<PointNode>(e->points, e->pointCount, points, [](PointNode* n) { return n->x + 3 * n->y; });
  t.add<RealNode>(e->reals, e->realCount, reals, [](RealNode* n) { return n->value; });
  t.add<IntNode>(e->ints, e->intCount, ints, [](IntNode* n) { return static_cast<double>(n->value); });
  return t;
}

bool same(const Tail& a, const Tail& b) {
  // Each tail starts at the count the entity had when it was taken, so an operation that moves the
  // end of one chain shows up here even if no node changed.
  if (a.values.size() != b.values.size()) return false;
  for (size_t k = 0; k < a.values.size(); ++k) {
    // Compares bits, because a NaN is unequal to itself under == and an untouched tail would then
    // seem changed.
    if (std::memcmp(&a.values[k], &b.values[k], sizeof(double)) != 0) return false;
  }
  return true;
}

// Entries are picked by a byte modulo the table size, so adding or removing a code changes what
// saved inputs do. The same holds for the table of real codes.
constexpr uint16_t kByteCodes[] = {108, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122,
                                   123, 124, 125, 129, 130, 132, 161};
constexpr uint16_t kRealCodes[] = {501, 502, 503, 504, 505, 506, 507, 517, 520, 521,
                                   522, 523, 524, 525, 526, 527, 528, 529, 530, 531};

// Applies one chosen operation. Results of the setters are ignored, since a refused code or value
// is a fair answer; the caller judges by the text length and the cut nodes.
void operate(Reader& in, const EntityHndl* h) {
  uint8_t op = in.byte();
  switch (op % 8) {
    case 0: tvsEnthSetByte(h, kByteCodes[in.byte() % std::size(kByteCodes)], in.byte()); break;
    case 1: {
      double v = in.value();
      tvsEnthSetReal(h, kRealCodes[in.byte() % std::size(kRealCodes)], &v);
      break;
    }
    case 2: {
      Vector v{in.value(), in.value()};
      // The codes run from 601 to 620.
      tvsEnthSetVector(h, static_cast<uint16_t>(601 + in.byte() % 20), &v);
      break;
    }
    case 3: {
      char text[300];
      // One byte gives n from 0 to 255, so the text with its zero never exceeds kMaxTextBytes. For
      // n = 5, four characters are written and the zero goes to index 4; n = 0 and n = 1 both give
      // an empty string.
      size_t n = in.byte() % sizeof text;
      for (size_t k = 0; k + 1 < n; ++k) text[k] = static_cast<char>(in.byte() % 2 ? 0x1C : 'v');
      text[n ? n - 1 : 0] = '\0';
      tvsEnthSetString(h, 401, text);
      break;
    }
    case 4: tvsEnthResetDimnData(h); break;
    case 5: sysEnthResetDimnOffset(h, in.value()); break;
    case 6: {
      DimnAttr a{};
      // The attributes are written back just as read, and not at all if reading failed.
      if (sysEnthGetDimnAttr(h, &a)) sysEnthPutDimnAttr(h, &a);
      break;
    }
    default: {
      double v = 0;
      Vector p{};
      char text[kMaxTextBytes + 1];
      tvsEnthGetReal(h, kRealCodes[in.byte() % std::size(kRealCodes)], &v);
      tvsEnthGetVector(h, static_cast<uint16_t>(601 + in.byte() % 20), &p);
      tvsEnthGetByte(h, kByteCodes[in.byte() % std::size(kByteCodes)]);
      tvsEnthGetStringSized(h, 401, text, sizeof text);
      tvsEnthDimnAutoValue(h, &v);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sysKrnlInitSystemLibrary(nullptr);
  if (!sysDbInitial() || !sysGdiGraphicInitialize(nullptr)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  DbCtrl* db = drawing();
  // Thirteen kinds in a row can come out; those above the last dimension are the four leaders.
  uint8_t kind = static_cast<uint8_t>(kEntFirstDimension + in.byte() % 13);
  EntRecord* e = kind > kEntLastDimension ? putLeader(kind) : putDimension(kind);
  if (!e) std::abort();
  // The full counts are needed three times: to limit the cuts, to find the nodes past them and to
  // restore the entity at the end.
  const uint16_t points = e->pointCount, reals = e->realCount, ints = e->intCount;
  // All nodes get their values before any chain is cut, so the nodes past the cut hold chosen
  // values too.
  for (uint16_t k = 0; k < points; ++k) {
    PointNode* p = sysDbGetEntVect(e, k);
    p->x = in.value();
    p->y = in.value();
  }
  for (uint16_t k = 0; k < reals; ++k) sysDbGetEntReal(e, k)->value = in.value();
  for (uint16_t k = 0; k < ints; ++k) {
    IntNode* i = sysDbGetEntInt(e, k);
    for (int b = 0; b < 4; ++b) rkSetIntByte(i, b, in.byte());
  }
  // Chains cut short, as an entity record of a damaged file may be.
  uint8_t cut = in.byte();
  // Adding 1 lets the result run from an empty chain to an uncut one: with 13 points, a byte of
  // 200 gives 200 % 14 = 4.
  if (cut & 1) e->pointCount = static_cast<uint16_t>(in.byte() % (points + 1));
  if (cut & 2) e->realCount = static_cast<uint16_t>(in.byte() % (reals + 1));
  if (cut & 4) e->intCount = static_cast<uint16_t>(in.byte() % (ints + 1));
  // Must come after the cuts, as the tail begins at the shortened counts, and before the first
  // operation.
  Tail before = tailOf(e, points, reals, ints);
  EntityHndl h{kHndlOne, db, sysDbGetSelCtrlPtr(db->id), e, nullptr};
  for (int k = 0; k < 24 && in.more(); ++k) {
    operate(in, &h);
    if (kind <= kEntLastDimension && e->textLength > kMaxTextBytes) std::abort();
  }
  drawAndBox(db, e);
  // Compared after drawing and boxing, so these are held to the same rule as the operations.
  if (!same(before, tailOf(e, points, reals, ints))) std::abort();
  // The entity stays in the drawing while later inputs use it, so its counts are made to match its
  // nodes again.
  e->pointCount = points;
  e->realCount = reals;
  e->intCount = ints;
  return 0;
}
