// Entity creation: every kind made from its parameters has the chain
// counts of its layout and flattens back to the same values; attributes
// resolve against the previous creation and the drawing; paints keep only
// closed loops; refusals, a cancelled ID and drawing without views.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "RkSys32.h"
#include "db_test_util.h"

namespace {

using dbtest::DbTest;
using rktest::usedNodes;

// Adds no set-up of its own: each test creates the drawing it needs, so entity numbers, counters
// and remembered attributes start afresh.
class Put : public DbTest {};

// Gives the fields recognisable values, so that two swapped ones are noticed. The length counts
// the terminating zero, so "100" gets 4. The text pointer is borrowed from the caller, so the
// characters must live as long as the returned block is used.
StrAttr textBlock(const char* text, uint8_t ref = 3) {
  StrAttr s{};
  s.font = 2;
  s.direction = {0.6, 0.8};
  s.height = 5;
  s.width = 4;
  s.lineSpacing = 1.5;
  s.charSpacing = 0.5;
  s.slant = 1.2;
  s.vOffset = 0.25;
  s.hOffset = -0.25;
  s.refPosition = ref;
  s.bold = 2;
  s.italic = 1;
  s.clip = 2;
  s.textLength = static_cast<uint16_t>(std::strlen(text) + 1);
  s.text = const_cast<char*>(text);
  return s;
}

// Points 1..n of a dimension body, each distinct.
void fillPoints(Vector* points, int n, double base) {
  // With base 10 the first point is (10, 10) and the thirteenth is (22, 4). In the entity's chain
  // they stand one place later, because chain point 0 holds the text direction.
  for (int i = 0; i < n; ++i) points[i] = {base + i, base - i * 0.5};
}

using PutFn = std::function<int(DrawingId, const EntParam&, EntRecord**)>;

// Turns a typed creation function and its parameter body into one common call signature, so a
// table can hold every kind. The unnamed member pointer is not used at run time; it makes the
// compiler reject a body type that differs from the type of the EntParam member.
template <class P>
PutFn via(int (*put)(DrawingId, const P*, const Attr*, DbCtrl**, EntRecord**), P EntParam::*, const P& body) {
  // The body is captured by value because allKinds reuses one variable for case after case. The
  // pointers inside it are copied as they are and still refer to the Fixtures object. The EntParam
  // argument is ignored; the captured body is what gets created.
  return [put, body](DrawingId id, const EntParam&, EntRecord** e) {
    Attr a = dbtest::plainAttr();
    DbCtrl* db = nullptr;
    return put(id, &body, &a, &db, e);
  };
}

// One creation with what it must leave behind: the lengths of the point, real and integer chains,
// whether a string is attached, the number of sub-entities, whether a flat form exists, and
// whether the bounding box is cached at once.
struct KindCase {
  const char* why;
  EntParam param;
  PutFn put;
  int points, reals, ints;
  bool text;
  int subs;
  bool flattens;
  bool boxCached;
};

// Builds the parameters of every kind with values that tell fields apart.
struct Fixtures {
  Vector splinePoints[4] = {{0, 0}, {2, 1}, {4, 0}, {6, 3}};
  Vector leaderPoints[3] = {{1, 1}, {5, 1}, {5, 6}};
  // Each line starts where the one before it ends, and the third returns to (0, 0). The paint case
  // needs this closed loop, since a paint refuses a boundary in which nothing closes.
  LineParam l1{{0, 0}, {10, 0}}, l2{{10, 0}, {0, 10}}, l3{{0, 10}, {0, 0}};
  CircParam subCircle{{3, 3}, 1.5};
  ArcParam subArc{{0, 0}, {5, 0}, {0, 5}, 5, 1};
  // These three elements form no common loop, yet the fill case expects all three as sub-entities:
  // unlike a paint, a fill does not sort out its boundary.
  BoundaryElement fillBoundary[3] = {{kEntLine, &l1}, {kEntCirc, &subCircle}, {kEntArc, &subArc}};
  BoundaryElement triangle[3] = {{kEntLine, &l1}, {kEntLine, &l2}, {kEntLine, &l3}};
  double pattern[4] = {0.5, 2.0, -0.5, 3.0};
  char symbolName[8] = "VALVE";
  char fileName[16] = "C:\\sym\\a.syw";
  // The groups have 3, 2 and 1 points, so a group size stored in the wrong place is noticed.
  Vector groupA[3] = {{1, 1}, {2, 1}, {2, 2}}, groupB[2] = {{7, 7}, {8, 8}}, groupC[1] = {{9, 9}};
  ParamPointGroup groups[3] = {{3, groupA}, {2, groupB}, {1, groupC}};
  PlstColInfo columns[3] = {{10, 1, 0}, {20, 2, 1}, {15, 3, 4}};
};

// Fields that a case does not set stay zero, and the byte comparison after flattening then checks
// that they come back as zero too.
EntParam paramOf(uint32_t kind) {
  EntParam p{};
  p.kind = kind;
  return p;
}

// The cases keep pointers into the Fixtures object, so it must outlive the returned vector. The
// one variable p is overwritten again and again; this works because add copies it and via copies
// the body.
std::vector<KindCase> allKinds(Fixtures& f) {
  std::vector<KindCase> cases;
  auto add = [&](const char* why, EntParam p, PutFn put, int points, int reals, int ints, bool text, int subs = 0,
                 bool flattens = true, bool boxCached = true) {
    cases.push_back({why, p, put, points, reals, ints, text, subs, flattens, boxCached});
  };
  EntParam p = paramOf(kEntLine);
  p.line = {{1, 2}, {3, 4}};
  add("line", p, via(sysDbPutLine, &EntParam::line, p.line), 2, 0, 0, false);
  p = paramOf(kEntPont);
  p.pont.point = {5, 6};
  p.pont.shape = 2;
  add("point", p, via(sysDbPutPont, &EntParam::pont, p.pont), 1, 0, 1, false);
  p = paramOf(kEntCirc);
  p.circ = {{1, 1}, 7};
  add("circle", p, via(sysDbPutCirc, &EntParam::circ, p.circ), 1, 1, 0, false);
  p = paramOf(kEntArc);
  p.arc = {{0, 0}, {4, 0}, {0, 4}, 4, 1};
  add("arc", p, via(sysDbPutArc, &EntParam::arc, p.arc), 3, 1, 1, false);
  p = paramOf(kEntOval);
  p.oval = {{2, 2}, 5, 2, 0.3};
  add("oval", p, via(sysDbPutOval, &EntParam::oval, p.oval), 1, 3, 0, false);
  p = paramOf(kEntEarc);
  p.earc = {{2, 2}, {7, 2}, {2, 4}, 5, 2, 0.0, 1};
  add("elliptic arc", p, via(sysDbPutEarc, &EntParam::earc, p.earc), 3, 3, 1, false);
  p = paramOf(kEntHole);
  p.hole = {{3, 3}, 2, 0.7};
  add("hole", p, via(sysDbPutHole, &EntParam::hole, p.hole), 1, 2, 0, false);
  p = paramOf(kEntSpln);
  p.spln = {1, 4, f.splinePoints};
  add("spline", p, via(sysDbPutSpln, &EntParam::spln, p.spln), 4, 0, 1, false);
  p = paramOf(kEntAtex);
  // A text block by itself takes one point for its direction, seven reals and one integer. The
  // text's position makes two points. The counts of the later kinds add up the same way: a marker
  // has one point and one real of its own, hence 2 points and 8 reals.
  p.atex = {{9, 8}, textBlock("text")};
  add("text", p, via(sysDbPutAtex, &EntParam::atex, p.atex), 2, 7, 1, true);
  p = paramOf(kEntSytx);
  p.atex = {{9, 8}, textBlock("sym")};
  add("symbol text", p, via(sysDbPutSytx, &EntParam::atex, p.atex), 2, 7, 1, true);

  // The half values name their place in the chain of reals: overshoot 9.5 stands at index 9,
  // termLength2 11.5 at index 11 and shaftLength2 16.5 at index 16. The layout test further down
  // relies on these numbers, so change both together.
  p = paramOf(kEntDiml);
  fillPoints(p.diml.points, 13, 10);
  p.diml.valueKind = 3;
  p.diml.figureDistance = 7.5;
  p.diml.decimals = 2;
  p.diml.zeroOmit = 1;
  p.diml.digitGrouping = 4;
  p.diml.leaderMode = 2;
  p.diml.level = 5;
  p.diml.overshoot = 9.5;
  p.diml.termLength2 = 11.5;
  p.diml.dimDirection = 1;
  p.diml.termMark2 = 6;
  p.diml.obliqueAngle = 0.4;
  p.diml.broken = 1;
  p.diml.chainCode = 2;
  p.diml.shaftLength2 = 16.5;
  p.diml.valueChanged = 1;
  p.diml.text = textBlock("100");
  add("linear dimension", p, via(sysDbPutDiml, &EntParam::diml, p.diml), 14, 17, 4, true);
  p = paramOf(kEntDima);
  fillPoints(p.dima.points, 11, 20);
  p.dima.level = 3;
  p.dima.shaftLength2 = 14.5;
  p.dima.termMark1 = 2;
  p.dima.text = textBlock("45");
  add("angular dimension", p, via(sysDbPutDima, &EntParam::dima, p.dima), 12, 15, 4, true);
  // Both kinds use the same body, so a new kind and level make the next case. The angular case is
  // not affected, as it already holds its own copy.
  p.kind = kEntDimk;
  p.dima.level = 1;
  add("arc-length dimension", p, via(sysDbPutDimk, &EntParam::dima, p.dima), 12, 15, 4, true);
  p = paramOf(kEntDimo);
  fillPoints(p.dimo.points, 9, 30);
  p.dimo.mouldDigits = 7;
  p.dimo.brokenValue = 12.5;
  p.dimo.text = textBlock("M");
  add("mould dimension", p, via(sysDbPutDimo, &EntParam::dimo, p.dimo), 10, 13, 4, true);
  p = paramOf(kEntDims);
  fillPoints(p.dims.points, 9, 40);
  p.dims.extLine = 1;
  p.dims.shaftLength = 12.25;
  p.dims.text = textBlock("S");
  add("one-sided dimension", p, via(sysDbPutDims, &EntParam::dims, p.dims), 10, 13, 4, true);
  p = paramOf(kEntDimr);
  fillPoints(p.dimr.points, 4, 50);
  p.dimr.termMark = 3;
  p.dimr.shaftLength = 8.5;
  p.dimr.text = textBlock("R5");
  add("radius dimension", p, via(sysDbPutDimr, &EntParam::dimr, p.dimr), 5, 9, 4, true);
  p.kind = kEntDimd;
  add("diameter dimension", p, via(sysDbPutDimd, &EntParam::dimr, p.dimr), 5, 9, 4, true);
  p = paramOf(kEntDimb);
  fillPoints(p.dimb.points, 5, 60);
  p.dimb.termLength = 7.25;
  p.dimb.text = textBlock("R9");
  add("jogged radius dimension", p, via(sysDbPutDimb, &EntParam::dimb, p.dimb), 6, 9, 4, true);
  p = paramOf(kEntDimc);
  fillPoints(p.dimc.points, 5, 70);
  p.dimc.termLength = 7.75;
  p.dimc.dimDirection = 1;
  p.dimc.text = textBlock("C1");
  add("chamfer dimension", p, via(sysDbPutDimc, &EntParam::dimc, p.dimc), 6, 8, 4, true);

  p = paramOf(kEntLlin);
  p.llin = {3, f.leaderPoints, 2, 3.5};
  add("leader line", p, via(sysDbPutLlin, &EntParam::llin, p.llin), 3, 1, 1, false);
  p = paramOf(kEntLtex);
  p.ltex = {{1, 1}, {2, 2}, {3, 2}, 4, 2.5, textBlock("note")};
  add("leader text", p, via(sysDbPutLtex, &EntParam::ltex, p.ltex), 4, 8, 2, true);
  p = paramOf(kEntBaln);
  p.baln = {{1, 1}, {6, 6}, 10, 1, 2.5, textBlock("1", 5)};
  p.baln.text.direction = {1, 0};
  add("balloon", p, via(sysDbPutBaln, &EntParam::baln, p.baln), 3, 9, 2, true);
  p = paramOf(kEntMakr);
  p.makr = {{4, 4}, 8, textBlock("A", 5)};
  p.makr.text.direction = {1, 0};
  add("marker", p, via(sysDbPutMakr, &EntParam::makr, p.makr), 2, 8, 1, true);
  p = paramOf(kEntFill);
  // Pattern kind 2 takes four reals, which is the length of the pattern array and the whole real
  // count of this entity.
  p.fill = {{1, 1}, 2, f.pattern, 3, f.fillBoundary};
  add("fill", p, via(sysDbPutFill, &EntParam::fill, p.fill), 1, 4, 1, false, 3);
  p = paramOf(kEntPaint);
  p.paint = {3, f.triangle};
  add("paint", p, via(sysDbPutPaint, &EntParam::paint, p.paint), 0, 0, 0, false, 3);
  p = paramOf(kEntSymb);
  // The name length 6 is "VALVE" with its terminating zero. Only the first two lines of the
  // triangle are passed, so the members of a symbol need not close.
  p.symb = {6, f.symbolName, {3, 4}, 0.5, 2.0, 2, f.triangle};
  add("symbol", p, via(sysDbPutSymb, &EntParam::symb, p.symb), 1, 2, 1, true, 2);
  p = paramOf(kEntRsym);
  // 13 is the length of the file name with its terminating zero. The base point and the four
  // corners make up the five points.
  p.rsym = {13, f.fileName, {1, 1}, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 0.25, 1.5};
  add("referenced symbol", p, via(sysDbPutRsym, &EntParam::rsym, p.rsym), 5, 2, 1, true);
  p.kind = kEntRpict;
  add("referenced picture", p, via(sysDbPutRpict, &EntParam::rsym, p.rsym), 5, 2, 1, true);
  p = paramOf(kEntShet);
  p.shet = {3, {{0, 0}, {420, 0}, {420, 297}, {0, 297}}, 0.0, 1.0};
  add("sheet", p, via(sysDbPutShet, &EntParam::shet, p.shet), 4, 2, 1, false);
  p = paramOf(kEntPlst);
  p.plst.tableWord = 9;
  p.plst.columnCount = 3;
  for (int k = 0; k < 12; ++k) p.plst.lineFormats[k] = static_cast<uint8_t>(k + 1);
  p.plst.base = {100, 50};
  // The two table styles carry no string. Text, length, reference position and clip are zeroed
  // because the flat form returns them so, and the later comparison is byte by byte.
  p.plst.firstStyle = textBlock("");
  p.plst.firstStyle.text = nullptr;
  p.plst.firstStyle.textLength = 0;
  p.plst.firstStyle.refPosition = 0;
  p.plst.firstStyle.clip = 0;
  p.plst.secondStyle = p.plst.firstStyle;
  // Four fields set the second style apart from the first, so the two cannot change places
  // unnoticed.
  p.plst.secondStyle.height = 3;
  p.plst.secondStyle.font = 4;
  p.plst.secondStyle.bold = 1;
  p.plst.secondStyle.italic = 2;
  p.plst.tableValue1 = 8;
  p.plst.tableValue2 = 6;
  p.plst.columns = f.columns;
  // The one case here whose bounding box is not cached by the creation, hence the last false.
  add("parts list", p, via(sysDbPutPlst, &EntParam::plst, p.plst), 2, 19, 9, false, 0, true, false);
  return cases;
}

// The assertion leaves only this helper when the text is null, not the calling test. The strings
// are compared by content because the flat record has its own copy, which the caller must release.
void expectSameText(const StrAttr& want, StrAttr& got) {
  ASSERT_NE(got.text, nullptr);
  EXPECT_STREQ(got.text, want.text);
  EXPECT_EQ(got.textLength, std::strlen(want.text) + 1);
}

// The flat record with its allocated and borrowed pointers compared and
// then cleared, so that the rest compares byte by byte.
// Zeroes the padding of the kind's body and the bytes after it: copies of a
// record need not keep those bytes, so the byte comparison must not see them.
template <class T>
void clearBody(EntParam& p, T& body) {
#if defined(__has_builtin)
#if __has_builtin(__builtin_clear_padding)
  // Where the padding lies depends on the body's type, so this has to be called with the actual
  // member of the kind and not with the raw bytes.
  __builtin_clear_padding(&body);
#endif
#endif
  // Relies on every body starting at the first byte of raw, so what follows the body's size is the
  // unused rest.
  std::memset(p.raw + sizeof body, 0, sizeof p.raw - sizeof body);
}

// Picks the body that belongs to the kind; kinds that share a body share a case. A kind added to
// allKinds needs a case here too, or its padding and unused bytes take part in the comparison
// uncleared.
void clearPadding(EntParam& p) {
  switch (p.kind) {
    case kEntLine: clearBody(p, p.line); break;
    case kEntPont: clearBody(p, p.pont); break;
    case kEntCirc: clearBody(p, p.circ); break;
    case kEntArc: clearBody(p, p.arc); break;
    case kEntOval: clearBody(p, p.oval); break;
    case kEntEarc: clearBody(p, p.earc); break;
    case kEntHole: clearBody(p, p.hole); break;
    case kEntSpln: clearBody(p, p.spln); break;
    case kEntAtex:
    case kEntSytx: clearBody(p, p.atex); break;
    case kEntDiml: clearBody(p, p.diml); break;
    case kEntDima:
    case kEntDimk: clearBody(p, p.dima); break;
    case kEntDimo: clearBody(p, p.dimo); break;
    case kEntDimr:
    case kEntDimd: clearBody(p, p.dimr); break;
    case kEntDimb: clearBody(p, p.dimb); break;
    case kEntDimc: clearBody(p, p.dimc); break;
    case kEntDims: clearBody(p, p.dims); break;
    case kEntLlin: clearBody(p, p.llin); break;
    case kEntLtex: clearBody(p, p.ltex); break;
    case kEntBaln: clearBody(p, p.baln); break;
    case kEntMakr: clearBody(p, p.makr); break;
    case kEntFill: clearBody(p, p.fill); break;
    case kEntPaint: clearBody(p, p.paint); break;
    case kEntSymb: clearBody(p, p.symb); break;
    case kEntRsym:
    case kEntRpict: clearBody(p, p.rsym); break;
    case kEntShet: clearBody(p, p.shet); break;
    case kEntPlst: clearBody(p, p.plst); break;
    default: break;
  }
}

// Brings both records to a form that can be compared bytewise. Pointers in want lead into the
// fixtures and are only cleared; those allocated for got are compared by content, released and
// then cleared. Where only want is cleared, as for spline points, the comparison also demands that
// the flat form leaves that pointer null while the count still matches.
void normalise(EntParam& want, EntParam& got) {
  clearPadding(want);
  clearPadding(got);
  switch (want.kind) {
    case kEntSpln: want.spln.points = nullptr; break;
    case kEntLlin: want.llin.points = nullptr; break;
    case kEntFill:
      for (int k = 0; k < 4; ++k) EXPECT_EQ(got.fill.patternValues[k], want.fill.patternValues[k]);
      // The values must be compared before this call, since it releases the array they stand in.
      // The pointers are cleared afterwards so that no stale address enters the comparison.
      sysDbFreeEntParam(&got);
      want.fill.patternValues = got.fill.patternValues = nullptr;
      want.fill.boundary = nullptr;
      break;
    case kEntPaint: want.paint.boundary = nullptr; break;
    case kEntSymb:
      EXPECT_STREQ(got.symb.name, want.symb.name);
      sysKrnlGlobalFreePtr(got.symb.name);
      want.symb.name = got.symb.name = nullptr;
      want.symb.members = nullptr;
      break;
    case kEntRsym:
    case kEntRpict:
      EXPECT_STREQ(got.rsym.fileName, want.rsym.fileName);
      sysKrnlGlobalFreePtr(got.rsym.fileName);
      want.rsym.fileName = got.rsym.fileName = nullptr;
      break;
    case kEntPlst: want.plst.columns = nullptr; break;
    default: break;
  }
}

// Returns the text block inside the record, or null for kinds without one. Symbols and referenced
// files also have a string attached, but it is a name and not a text block, so normalise deals
// with it.
StrAttr* flatText(EntParam& p) {
  switch (p.kind) {
    case kEntAtex:
    case kEntSytx: return &p.atex.text;
    case kEntDiml: return &p.diml.text;
    case kEntDima:
    case kEntDimk: return &p.dima.text;
    case kEntDimo: return &p.dimo.text;
    case kEntDims: return &p.dims.text;
    case kEntDimr:
    case kEntDimd: return &p.dimr.text;
    case kEntDimb: return &p.dimb.text;
    case kEntDimc: return &p.dimc.text;
    case kEntLtex: return &p.ltex.text;
    case kEntBaln: return &p.baln.text;
    case kEntMakr: return &p.makr.text;
    default: return nullptr;
  }
}

TEST_F(Put, EveryKindHasItsChainLayoutAndFlattensBackToItsParameters) {
  DrawingId id = sysDbWorkNewCreate();
  Fixtures f;
  // The fixtures are declared before the loop because the cases point into them during every
  // creation and comparison.
  for (KindCase& c : allKinds(f)) {
    SCOPED_TRACE(c.why);
    EntRecord* e = nullptr;
    ASSERT_EQ(c.put(id, c.param, &e), 1);
    EXPECT_EQ(e->kind, c.param.kind);
    EXPECT_EQ(e->pointCount, c.points);
    EXPECT_EQ(e->realCount, c.reals);
    EXPECT_EQ(e->intCount, c.ints);
    EXPECT_EQ(e->text != nullptr, c.text);
    EXPECT_EQ(e->subCount, c.subs);
    // Only bit 0 tells whether the box is cached; other bits are left out of the check.
    EXPECT_EQ((e->boxValid & 1) != 0, c.boxCached);
    EntParam got{};
    ASSERT_EQ(sysDbGetEntParam(e, &got), c.flattens ? 1 : 0);
    // A copy, because the steps below clear its pointers while the case itself should stay as it
    // was.
    EntParam want = c.param;
    // The order matters: compare the strings, release the flat copy, then clear both pointers.
    // Otherwise the comparison would read released memory or the final one would trip over two
    // different addresses.
    if (StrAttr* t = flatText(want)) {
      expectSameText(*t, *flatText(got));
      sysDbFreeStrData(&got);
      t->text = flatText(got)->text = nullptr;
    }
    normalise(want, got);
    // Covers every field without naming it, the counts included, so a value lost or misplaced by
    // either direction fails here.
    EXPECT_EQ(std::memcmp(want.raw, got.raw, sizeof want.raw), 0);
  }
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// The round trip above would still pass if creating and flattening shared the same wrong position.
// This test therefore reads single chain nodes by index, using the values allKinds gives the
// linear dimension.
TEST_F(Put, DimensionValuesStandWhereTheLayoutPutsThem) {
  DrawingId id = sysDbWorkNewCreate();
  Fixtures f;
  std::vector<KindCase> cases = allKinds(f);
  EntRecord* diml = nullptr;
  for (KindCase& c : cases) {
    if (c.param.kind == kEntDiml) {
      ASSERT_EQ(c.put(id, c.param, &diml), 1);
    }
  }
  ASSERT_NE(diml, nullptr);
  EXPECT_EQ(sysDbGetEntReal(diml, 9)->value, 9.5);      // overshoot
  EXPECT_EQ(sysDbGetEntReal(diml, 11)->value, 11.5);    // second terminal length
  EXPECT_EQ(sysDbGetEntReal(diml, 13)->value, 0.4);     // oblique angle
  EXPECT_EQ(sysDbGetEntReal(diml, 16)->value, 16.5);    // second shaft length
  EXPECT_EQ(rkIntByte(sysDbGetEntInt(diml, 1), 0), 3);  // value kind
  EXPECT_EQ(rkIntByte(sysDbGetEntInt(diml, 1), 3), 2);  // leader mode
  EXPECT_EQ(rkIntByte(sysDbGetEntInt(diml, 2), 1), 6);  // second terminal mark
  EXPECT_EQ(rkIntByte(sysDbGetEntInt(diml, 2), 3), 2);  // chain code
  EXPECT_EQ(rkIntByte(sysDbGetEntInt(diml, 3), 0), 4);  // digit grouping
  // Four separate bits share this byte. Comparing the whole byte, 0x69, also catches a bit that is
  // set without reason.
  EXPECT_EQ(rkIntByte(sysDbGetEntInt(diml, 0), 3), 0x01 | 0x08 | 0x20 | 0x40);
  EXPECT_EQ(sysDbGetEntVect(diml, 1)->x, 10.0);
  // The thirteenth point, 10 + 12 = 22, stands at index 13 because index 0 is taken by the text
  // direction.
  EXPECT_EQ(sysDbGetEntVect(diml, 13)->x, 22.0);
  // The text block: direction, sizes, font, reference, style bits.
  EXPECT_EQ(sysDbGetEntVect(diml, 0)->y, 0.8);
  EXPECT_EQ(sysDbGetEntReal(diml, 6)->value, -0.25);
  EXPECT_EQ(rkIntByte(sysDbGetEntInt(diml, 0), 0), 2);
  EXPECT_EQ(rkIntByte(sysDbGetEntInt(diml, 0), 1), 3);
  EXPECT_EQ(rkIntByte(sysDbGetEntInt(diml, 0), 2), 0x01 | 0x04);
}

TEST_F(Put, ParametricDimensionsAndEmbeddedObjectsHaveNoFlatForm) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  Fixtures f;
  ParamlParam l{};
  fillPoints(l.points, 6, 1);
  l.key = 4;
  l.paramWord = 1;
  l.groupCount = 2;
  l.groups = f.groups;
  l.text = textBlock("P4");
  Attr virtualAttr = dbtest::plainAttr();
  // Mode 2 makes an ordinary entity virtual, so the cleared flag checked below shows that this
  // kind overrides the attribute.
  virtualAttr.realVirtual = 2;
  DbCtrl* out;
  EntRecord* e = nullptr;
  ASSERT_EQ(sysDbPutParaml(id, &l, &virtualAttr, &out, &e), 1);
  // One text direction and six own points make 7; the two groups add 3 + 2 points behind them.
  EXPECT_EQ(e->pointCount, 7 + 5);
  EXPECT_EQ(e->intCount, 4);
  EXPECT_EQ(e->flags & kEntFlagVirtual, 0) << "parametric dimensions are never virtual";
  EXPECT_EQ(sysDbGetEntInt(e, 1)->value, 4u);
  EXPECT_EQ(rkIntHigh(sysDbGetEntInt(e, 2)), 2);
  // Group sizes are packed two to an integer, the low half first: 3 and 2 share integer 3. A third
  // group opens another integer, which is why the three groups below need five integers and the
  // last size, 1, is in the low half of integer 4.
  EXPECT_EQ(rkIntLow(sysDbGetEntInt(e, 3)), 3);
  EXPECT_EQ(rkIntHigh(sysDbGetEntInt(e, 3)), 2);
  // The group points follow the entity's own: index 7 is the first point of groupA and index 11
  // the last point of groupB.
  EXPECT_EQ(sysDbGetEntVect(e, 7)->x, 1.0);
  EXPECT_EQ(sysDbGetEntVect(e, 11)->x, 8.0);
  EXPECT_EQ(e->box.minX, 2.0) << "the box of points 2 to 5";
  EXPECT_EQ(e->box.maxX, 5.0);
  EXPECT_EQ(db->paramDimCount, 1u);
  EntParam flat{};
  EXPECT_EQ(sysDbGetEntParam(e, &flat), 0);
  // The kind is filled in even though the call reports that there is no flat form.
  EXPECT_EQ(flat.kind, kEntParaml);

  ParamrParam r{};
  fillPoints(r.points, 3, 1);
  r.groupCount = 3;
  r.groups = f.groups;
  r.text = textBlock("R");
  ASSERT_EQ(sysDbPutParamr(id, &r, nullptr, &out, &e), 1);
  EXPECT_EQ(e->pointCount, 4 + 6);
  EXPECT_EQ(e->intCount, 5);
  EXPECT_EQ(rkIntLow(sysDbGetEntInt(e, 4)), 1);
  EXPECT_EQ(db->paramDimCount, 1u) << "an unnumbered parameter is not counted";

  WinObjParam w{{10, 20}, {-3, 4}, 77, 2};
  ASSERT_EQ(sysDbPutWinObj(id, &w, nullptr, &out, &e), 1);
  // Three counts in one number: 1 point, 2 reals and 2 integers give 100 + 20 + 2.
  EXPECT_EQ(e->pointCount * 100 + e->realCount * 10 + e->intCount, 122);
  EXPECT_EQ(e->box.minX, 10.0) << "corner and size without reordering";
  // The width is -3, so the far side is 10 - 3 = 7 and the box has its maximum below its minimum.
  // Code that reads the box of such an object cannot assume ordered sides.
  EXPECT_EQ(e->box.maxX, 7.0);
  EXPECT_EQ(sysDbGetEntParam(e, &flat), 0);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// A zero attribute is filled from one of two sources. The second colour, second pen and virtual
// colour repeat the previous creation in the drawing; the first colour, line type, first pen and
// layer come from the drawing's own settings. The order of the creations is therefore part of the
// test.
TEST_F(Put, AttributesResolveAgainstThePreviousCreationAndTheDrawing) {
  DrawingId id = sysDbWorkNewCreate();
  Attr a = dbtest::plainAttr();
  a.color2 = 7;
  a.pen2 = 6;
  EntRecord* first = dbtest::putLine(id, 0, 0, 1, 1, &a);
  a.color2 = 0;
  a.pen2 = 0;
  a.virtualColor = 0;
  a.color1 = 0;
  a.lineType = 0;
  a.layer = 0;
  a.pen1 = 0;
  a.realVirtual = 0;
  DefAttr own{9, 10, 4, 2};
  ASSERT_EQ(tvsDbSetDefAttr(id, &own), 1);
  ASSERT_EQ(tvsDbSetCurrentLayer(id, 12), 1);
  EntRecord* second = dbtest::putLine(id, 0, 0, 2, 2, &a);
  EXPECT_EQ(first->color2, 7);
  EXPECT_EQ(second->color2, 7) << "zero keeps the previous creation's value";
  EXPECT_EQ(second->pen2, 6);
  EXPECT_EQ(second->virtualColor, 18);
  // Without a ribbon the drawing's own attributes and current layer stand in.
  EXPECT_EQ(second->color1, 9);
  EXPECT_EQ(second->lineType, 10);
  EXPECT_EQ(second->pen1, 4);
  EXPECT_EQ(second->layer, 12);
  EXPECT_EQ(second->flags & kEntFlagVirtual, 0) << "the ribbon's mode 0 + 1 is real";
  LineParam p{{0, 0}, {3, 3}};
  DbCtrl* db;
  EntRecord* third = nullptr;
  // Passing no attributes at all resolves like a record of zeros, and no properties are attached.
  ASSERT_EQ(sysDbPutLine(id, &p, nullptr, &db, &third), 1);
  EXPECT_EQ(third->color1, 9);
  EXPECT_EQ(third->layer, 12);
  EXPECT_EQ(third->color2, 7);
  EXPECT_EQ(third->propCount, 0);
  a.realVirtual = 2;
  EXPECT_TRUE(dbtest::putLine(id, 0, 0, 4, 4, &a)->flags & kEntFlagVirtual);
}

TEST_F(Put, PropertiesComeWithTheAttributesUpToTheirLimit) {
  DrawingId id = sysDbWorkNewCreate();
  // One property more than an entity may carry, to show that the surplus is dropped and the
  // creation still succeeds.
  std::vector<PropDataRec> props(kRkAttrMaxProps + 1);
  for (size_t i = 0; i < props.size(); ++i) std::snprintf(props[i].name, sizeof props[i].name, "P%u", static_cast<unsigned>(i % 1000));
  Attr a = dbtest::plainAttr();
  a.propCount = 3;
  a.props = props.data();
  EntRecord* e = dbtest::putLine(id, 0, 0, 1, 1, &a);
  ASSERT_EQ(e->propCount, 3);
  EXPECT_STREQ(sysDbGetEntProp(e, 2)->prop.name, "P2");
  a.propCount = static_cast<uint16_t>(props.size());
  e = dbtest::putLine(id, 0, 0, 1, 1, &a);
  EXPECT_EQ(e->propCount, kRkAttrMaxProps);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// Checks which boundary elements survive and in what order. Elements are joined where their ends
// meet within a tolerance: line c starts at (0.0005, -0.0005) and still connects to line a at (0,
// 0). The stored points stay as given, neither snapped together nor reversed.
TEST_F(Put, APaintKeepsOnlyClosedLoopsInLoopOrder) {
  DrawingId id = sysDbWorkNewCreate();
  LineParam a{{0, 0}, {10, 0}}, b{{10, 0}, {5, 8}}, c{{0.0005, -0.0005}, {5, 8}}, stray{{20, 20}, {30, 30}};
  CircParam ring{{50, 50}, 3};
  ArcParam closedArc{{70, 70}, {75, 70}, {75, 70}, 5, 1};
  ArcParam openArc{{90, 90}, {95, 90}, {90, 95}, 5, 1};
  struct Case {
    const char* why;
    std::vector<BoundaryElement> given;
    // Addresses of the parameter records expected to survive, in the order in which their
    // sub-entities must stand.
    std::vector<const void*> kept;
  };
  const Case cases[] = {
      {"a triangle given out of order, a stray line dropped",
       {{kEntLine, &c}, {kEntLine, &stray}, {kEntLine, &a}, {kEntLine, &b}},
       {&a, &c, &b}},
      {"a circle and an arc with equal ends are loops by themselves",
       {{kEntArc, &openArc}, {kEntCirc, &ring}, {kEntArc, &closedArc}},
       {&ring, &closedArc}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    PaintParam p{static_cast<uint16_t>(k.given.size()), const_cast<BoundaryElement*>(k.given.data())};
    DbCtrl* db;
    EntRecord* e = nullptr;
    ASSERT_EQ(sysDbPutPaint(id, &p, nullptr, &db, &e), 1);
    ASSERT_EQ(e->subCount, k.kept.size());
    SubEntNode* s = e->subs;
    for (const void* want : k.kept) {
      // The line, circle and arc records all begin with a Vector, the start point or the centre,
      // so the first point can be read without knowing the kind.
      const Vector* first = static_cast<const Vector*>(want);
      EXPECT_EQ(s->points->x, first->x);
      EXPECT_EQ(s->points->y, first->y);
      s = s->next;
    }
  }
  // With no loop left there is nothing to paint, and the creation is refused instead of leaving an
  // empty entity.
  BoundaryElement none[2] = {{kEntLine, &stray}, {kEntArc, &openArc}};
  PaintParam nothingCloses{2, none};
  DbCtrl* db;
  EntRecord* e = nullptr;
  EXPECT_EQ(sysDbPutPaint(id, &nothingCloses, nullptr, &db, &e), 0);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// Each call has one reason to fail: a single point for a spline or a leader, missing pattern
// values, a spline as boundary, a missing name, missing parameters, an unknown drawing and a
// protected one.
TEST_F(Put, RefusalsCreateNothing) {
  DrawingId id = sysDbWorkNewCreate();
  Vector one{1, 1};
  SplnParam spline{0, 1, &one};
  LlinParam leader{1, &one, 0, 1};
  FillParam fill{{0, 0}, 2, nullptr, 0, nullptr};  // four pattern reals but no values
  BoundaryElement bad{kEntSpln, &one};
  PaintParam unknown{1, &bad};
  SymbParam unnamed{};
  DbCtrl* db;
  EntRecord* e;
  EXPECT_EQ(sysDbPutSpln(id, &spline, nullptr, &db, &e), 0);
  EXPECT_EQ(sysDbPutLlin(id, &leader, nullptr, &db, &e), 0);
  EXPECT_EQ(sysDbPutFill(id, &fill, nullptr, &db, &e), 0);
  EXPECT_EQ(sysDbPutPaint(id, &unknown, nullptr, &db, &e), 0);
  EXPECT_EQ(sysDbPutSymb(id, &unnamed, nullptr, &db, &e), 0);
  EXPECT_EQ(sysDbPutLine(id, nullptr, nullptr, &db, &e), 0);
  LineParam line{{0, 0}, {1, 1}};
  EXPECT_EQ(sysDbPutLine(99, &line, nullptr, &db, &e), 0);
  // Protection has to come last, because it would make the earlier calls fail whatever their
  // parameters were.
  sysDbSetStatus(id, kDbStatusProtected, 1);
  EXPECT_EQ(sysDbPutLine(id, &line, nullptr, &db, &e), 0);
  // The refused calls must not leave a half-built record in the drawing either.
  EXPECT_TRUE(dbtest::entitiesInUse(id).empty());
}

TEST_F(Put, FillPatternKindsDecideTheirReals) {
  DrawingId id = sysDbWorkNewCreate();
  // Five values are enough for the longest patterns, kinds 12 and 13; shorter kinds take only as
  // many as they need.
  double values[5] = {1, 2, 3, 4, 5};
  struct Case {
    uint8_t kind;
    int reals;
  };
  for (Case c : {Case{1, 2}, Case{2, 4}, Case{3, 3}, Case{5, 0}, Case{8, 2}, Case{10, 3}, Case{12, 5}, Case{13, 5}}) {
    SCOPED_TRACE(c.kind);
    FillParam fill{{0, 0}, c.kind, values, 0, nullptr};
    DbCtrl* db;
    EntRecord* e = nullptr;
    ASSERT_EQ(sysDbPutFill(id, &fill, nullptr, &db, &e), 1);
    EXPECT_EQ(e->realCount, c.reals);
    EntParam flat{};
    ASSERT_EQ(sysDbGetEntParam(e, &flat), 1);
    // Kind 5 stores no reals, so its flat form has a null pointer and not an empty array.
    EXPECT_EQ(flat.fill.patternValues != nullptr, c.reals > 0);
    sysDbFreeEntParam(&flat);
  }
}

TEST_F(Put, ACancelledRenumberingGivesBackThePropertiesAndTheText) {
  DrawingId id = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // The existing line gives the renumbering something to work on; it must end up with number 1.
  dbtest::putLine(id, 0, 0, 1, 1);
  // The highest 32-bit number is in use, so the next entity has no number left. Together with the
  // status bit this makes the creation ask before it renumbers, and the box responder supplies the
  // answer.
  db->lastEntityId = 0xFFFFFFFFu;
  db->status |= kDbStatusAskRenumber;
  PropDataRec props[2] = {};
  std::strcpy(props[0].name, "A");
  std::strcpy(props[1].name, "B");
  Attr a = dbtest::plainAttr();
  a.propCount = 2;
  a.props = props;
  AtexParam text{{0, 0}, textBlock("cancelled")};
  rk::setBoxResponder([](const rk::ShownBox&) { return IDCANCEL; });
  DbCtrl* out;
  EntRecord* e = nullptr;
  EXPECT_EQ(sysDbPutAtex(id, &text, &a, &out, &e), 0);
  EXPECT_EQ(usedNodes(db->props), 0u);
  // "cancelled" takes 9 characters and its terminating zero, so 10 bytes plus the store's overhead
  // per string must be counted as freed.
  EXPECT_EQ(db->strings->freed, 10 + kRkStrOverhead);
  EXPECT_EQ(dbtest::entitiesInUse(id).size(), 1u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
  rk::setBoxResponder([](const rk::ShownBox&) { return IDOK; });
  // The same creation succeeds once the question is accepted, so the cancelled attempt has left
  // nothing that blocks a retry.
  ASSERT_EQ(sysDbPutAtex(id, &text, &a, &out, &e), 1);
  EXPECT_EQ(e->id, 2u) << "renumbered from 1, then the next number";
  EXPECT_EQ(dbtest::entitiesInUse(id)[0]->id, 1u);
  EXPECT_EQ(dbtest::storeProblems(id), "");
}

// The public functions return the drawing's number on success and 0 on failure, unlike the
// internal ones, which return 1.
TEST_F(Put, PublicCreationReturnsTheDrawingWithOrWithoutViews) {
  DrawingId id = tvsDbNewCreate();
  LineParam line{{0, 0}, {1, 1}};
  EXPECT_EQ(tvsDbPutLine(id, &line, nullptr), id) << "no view: nothing to draw, no failure";
  // The handle is a made-up number and no real window; registering it gives the drawing a view, so
  // the next creation runs with one present.
  ASSERT_EQ(tvsDbRegistWindow(id, reinterpret_cast<HWND>(1)), 1);
  EXPECT_EQ(tvsDbPutLine(id, &line, nullptr), id);
  // The ends are only 1e-7 apart, so the public function makes a full circle of radius 3 out of
  // this arc.
  ArcParam closed{{5, 5}, {8, 5}, {8, 5 + 1e-7}, 3, 1};
  ASSERT_EQ(tvsDbPutArc(id, &closed, nullptr), id);
  EntRecord* last = dbtest::entitiesInUse(id).back();
  EXPECT_EQ(last->kind, kEntCirc);
  EXPECT_EQ(sysDbGetEntReal(last, 0)->value, 3.0);
  uint8_t status = 0;
  sysDbGetStatus(id, &status);
  EXPECT_TRUE(status & kDbStatusModified);
  SplnParam bad{0, 1, &line.start};
  EXPECT_EQ(tvsDbPutSpln(id, &bad, nullptr), 0);
}

TEST_F(Put, CopiesTakeOnlyPublicPropertiesUnlessAskedAndLinksByFlag) {
  DrawingId id = sysDbWorkNewCreate(), other = sysDbWorkNewCreate();
  DbCtrl* db = sysDbGetCtrlPtr(id);
  EntRecord* e = dbtest::putLine(id, 0, 0, 1, 1);
  // The leading underscore marks a property that is not public. It is added before NAME, so NAME
  // is the last property whether or not this one is copied.
  ASSERT_EQ(sysDbAddProperty(db, e, "_SYS", "hidden"), 1);
  ASSERT_EQ(sysDbAddProperty(db, e, "NAME", "shown"), 1);
  ASSERT_EQ(sysDbAddParamDist(db, e, 0, 607, 5), 1);
  struct Case {
    const char* why;
    DrawingId target;
    uint8_t flags;
    int props, links;
  };
  // Flag 0x01 copies the hidden property as well, but brings the link along only within the same
  // drawing. Flag 0x08 brings the link into any drawing and leaves the hidden property behind.
  const Case cases[] = {
      {"flags 0", id, 0, 1, 0},
      {"all properties and links in the same drawing", id, 0x01, 2, 1},
      {"all properties, no links in another drawing", other, 0x01, 2, 0},
      {"links by flag 8 anywhere", other, 0x08, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EntRecord* copy = nullptr;
    ASSERT_EQ(sysDbCopyEntData(db, e, sysDbGetCtrlPtr(c.target), &copy, c.flags), 1);
    EXPECT_EQ(copy->propCount, c.props);
    // Index 0 when only NAME was copied and index 1 when both were, which also shows that the
    // order is kept.
    EXPECT_STREQ(sysDbGetEntProp(copy, c.props - 1)->prop.name, "NAME");
    EXPECT_EQ(copy->paramDistCount, c.links);
    EXPECT_EQ(copy->undoCount, 1u);
    EXPECT_EQ(copy->groupSet, 0);
  }
  // Both stores are checked, since copies were made into each of them.
  EXPECT_EQ(dbtest::storeProblems(id), "");
  EXPECT_EQ(dbtest::storeProblems(other), "");
}

}  // namespace
