// Fills and paints in an export: the lines of a pattern in their "*X" block
// with one INSERT, the same pieces the shared hatch core hands the screen
// for every pattern kind over seeded random boundaries (all inside them),
// identical output from one export to the next, paints as unit lines or a
// SOLID, the block switch, hidden fills, the scan bound, and files read by
// the independent checker and by our import.
#include <algorithm>
#include <cmath>
#include <random>

#include "RkDB32/access.h"
#include "RkDB32/hatch.h"
#include "RkFile32.h"
#include "hatch_fixture.h"

namespace {

using namespace dxfexporttest;

constexpr double kPi = 3.14159265358979323846;

class HatchExport : public HatchExportTest {};

bool near(double a, double b, double tolerance = 1e-9) { return std::fabs(a - b) <= tolerance; }

TEST_F(HatchExport, SingleLinesAtPaperScaleTwoStandTenApartInTheirBlock) {
  paperScale(2.0);
  Outline o = Outline::square(0, 0, 100, 100);
  fill(1, {5, 5}, {0, 5}, o);
  for (uint16_t version = 0; version < 4; version++) {
    SCOPED_TRACE(version);
    std::vector<DxfEntity> all = exported(version);
    std::vector<LineSegment> lines = linesOf(all, "*X0");
    ASSERT_EQ(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); i++) {
      const LineSegment& l = lines[i];
      EXPECT_TRUE(near(l.a.y, l.b.y)) << "horizontal";
      EXPECT_TRUE(near(std::fmin(l.a.x, l.b.x), 0) && near(std::fmax(l.a.x, l.b.x), 100)) << "ends on the boundary";
      EXPECT_TRUE(near(l.a.y, 95 - 10.0 * i)) << l.a.y << ": from the top, through the reference point";
    }
    EXPECT_TRUE(linesOf(all, "").empty());
    std::vector<DxfEntity> inserts = entitiesOfType(all, "INSERT", "");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].value(2), "*X0");
    EXPECT_TRUE(near(inserts[0].real(10), 5) && near(inserts[0].real(20), 5)) << "at the reference point";

    std::string file = path("fill" + std::to_string(version) + ".dxf");
    ASSERT_EQ(save(file, version), 1);
    dxfexporttest::Run run = checker(file);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"*X0\": [\"LINE\", \"LINE\""), std::string::npos) << run.out;
    DrawingId back = sysDbWorkNewCreate();
    ASSERT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1);
    EXPECT_EQ(cnvtest::entityCount(back, kEntLine), 10u) << "the block's lines";
    tvsDbDelete(back);
  }
}

// ---------------------------------------------------------------- the shared core

// Keeps what the core hands a painter; a mark as its three sides.
struct Pieces {
  std::vector<LineSegment> lines;
  static int segment(void* c, const Vector* a, const Vector* b) {
    static_cast<Pieces*>(c)->lines.push_back({*a, *b});
    return 1;
  }
  static int mark(void* c, const Vector* k) {
    auto& l = static_cast<Pieces*>(c)->lines;
    l.push_back({k[0], k[1]});
    l.push_back({k[1], k[2]});
    l.push_back({k[2], k[0]});
    return 1;
  }
};

// The pieces the core gives the screen's painters for the fill, as the
// screen's fill drawer runs it (paper scale 1, no drag).
std::vector<LineSegment> screenPieces(EntRecord* e) {
  std::vector<double> reals;
  for (uint16_t i = 0; i < e->realCount; i++) reals.push_back(sysDbGetEntReal(e, i)->value);
  PointNode* base = sysDbGetEntVect(e, 0);
  HatchJob job{rkIntByte(sysDbGetEntInt(e, 0), 0), {base->x, base->y}, e->subs, nullptr, e->subCount,
               reals.empty() ? nullptr : reals.data(), 1.0, 1.0, 1.0, 0.0, 0};
  Pieces p;
  HatchPainter painter{&p, Pieces::segment, Pieces::mark, nullptr};
  EXPECT_EQ(rkDbHatchRun(&job, &painter), 1);
  return p.lines;
}

// A seeded random boundary: a polygon around the origin (convex, or a
// concave star) with arcs bulging outwards on some of its edges, and a
// circular island; and the exact even-odd test of that boundary.
struct Shape {
  struct Bulge {
    Vector p, q, centre;
    double radius;
  };
  Outline outline;
  std::vector<Vector> polygon;  // the vertices; an arc's chord joins two of them
  std::vector<bool> straight;   // edge i (from vertex i) is a line
  std::vector<Bulge> bulges;
  double island = 0;            // radius of the island about the origin

  static double segmentDistance(Vector p, Vector a, Vector b) {
    double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
  }
  static double cross(Vector a, Vector b, Vector q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); }
  // Inside by the even-odd rule: the polygon of vertices and chords, each
  // arc's circular segment beyond its chord, the island; near when within
  // rounding of a boundary edge.
  bool inside(Vector q, bool* nearEdge) const {
    bool in = false;
    double edge = 1e300;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
      const Vector &a = polygon[j], &b = polygon[i];
      if ((b.y > q.y) != (a.y > q.y) && q.x < (a.x - b.x) * (q.y - b.y) / (a.y - b.y) + b.x) in = !in;
      if (straight[j]) edge = std::min(edge, segmentDistance(q, a, b));
    }
    for (const Bulge& b : bulges) {
      double d = std::hypot(q.x - b.centre.x, q.y - b.centre.y);
      bool beyond = cross(b.p, b.q, q) < 0;
      if (d < b.radius && beyond) in = !in;
      edge = std::min({edge, beyond ? std::fabs(d - b.radius) : 1e300, std::hypot(q.x - b.p.x, q.y - b.p.y),
                       std::hypot(q.x - b.q.x, q.y - b.q.y)});
    }
    double d = std::hypot(q.x, q.y);
    if (d < island) in = !in;
    edge = std::min(edge, std::fabs(d - island));
    *nearEdge = edge < 1e-4;
    return in;
  }
};

Shape randomShape(std::mt19937& g, bool convex) {
  std::uniform_real_distribution<double> unit(0, 1);
  Shape s;
  int n = 7 + static_cast<int>(g() % 6);
  std::vector<double> angles;
  for (int i = 0; i < n; i++) {
    double a = 2 * kPi * (i + 0.8 * unit(g)) / n, r = convex ? 70 : 40 + 60 * unit(g);
    angles.push_back(a);
    s.polygon.push_back({r * std::cos(a), r * std::sin(a)});
  }
  for (int i = 0; i < n; i++) {
    Vector p = s.polygon[i], q = s.polygon[(i + 1) % n];
    bool line = i % 2 == 1 || unit(g) < 0.3;
    s.straight.push_back(line);
    if (line) {
      s.outline.line(p, q);
      continue;
    }
    // An arc through p and q of half angle phi; on the convex polygon never
    // beyond the polygon's own circle.
    double central = std::fmod(angles[(i + 1) % n] - angles[i] + 2 * kPi, 2 * kPi);
    double phi = convex ? central / 2 * (0.3 + 0.7 * unit(g)) : 0.2 + 0.4 * unit(g);
    Vector m{(p.x + q.x) / 2, (p.y + q.y) / 2}, d{q.x - p.x, q.y - p.y};
    double h = std::hypot(d.x, d.y) / 2, radius = h / std::sin(phi);
    Vector inward{-d.y / (2 * h), d.x / (2 * h)};
    Vector c{m.x + inward.x * radius * std::cos(phi), m.y + inward.y * radius * std::cos(phi)};
    s.outline.arc(c, p, q, radius, 1);
    s.bulges.push_back({p, q, c, radius});
  }
  s.island = 6 + 4 * unit(g);
  s.outline.circle({0, 0}, s.island);
  return s;
}

std::vector<double> valuesOf(uint8_t kind, std::mt19937& g) {
  std::uniform_real_distribution<double> unit(0, 1);
  double t = 2 * kPi * unit(g);
  switch (kind) {
    case 1: return {t, 1.5 + unit(g)};
    case 2: return {t, t + 1, 2 + unit(g), 3};
    case 3: return {t, 3, 1};
    case 8: return {t, 4};
    case 10: return {t, 2, 1.1};
    case 12:
    case 13: return {t, 2, 6, 1, 0.5};
    default: return {};
  }
}

// For every pattern kind over convex and concave boundaries with arcs: the
// LINEs written are the core's pieces for the screen, one for one and in
// their order, and (for the patterns without marks or waves, whose strokes
// keep to the scan lines) every one lies inside the boundary.
TEST_F(HatchExport, EveryKindWritesTheSharedCoresPiecesInsideTheBoundary) {
  prm.outBlockSwitch = 0;  // direct: every LINE of the file is a piece
  std::mt19937 g(20261217);
  for (int trial = 0; trial < 4; trial++) {
    Shape shape = randomShape(g, trial % 2 == 0);
    for (uint8_t kind = 1; kind <= 13; kind++) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << " kind " << int(kind));
      freshDocument();
      paperScale(1.0);
      std::uniform_real_distribution<double> unit(0, 1);
      EntRecord* e = fill(kind, {10 * unit(g), 10 * unit(g)}, valuesOf(kind, g), shape.outline);
      ASSERT_NE(e, nullptr);
      std::vector<LineSegment> core = screenPieces(e);
      std::string text = memory(1);
      std::vector<LineSegment> written = linesOf(readEntities(text));
      ASSERT_FALSE(core.empty());
      ASSERT_EQ(written.size(), core.size());
      for (size_t i = 0; i < core.size(); i++) {
        ASSERT_TRUE(near(written[i].a.x, core[i].a.x, 1e-9) && near(written[i].a.y, core[i].a.y, 1e-9) &&
                    near(written[i].b.x, core[i].b.x, 1e-9) && near(written[i].b.y, core[i].b.y, 1e-9))
            << i;
      }
      if (trial == 0) {
        EXPECT_EQ(memory(1), text) << "the same lines at every export";
      }
      bool onScanLines = kind != 6 && kind != 7 && kind != 9 && kind != 11;
      if (!onScanLines) continue;
      int outside = 0;
      for (const LineSegment& l : written) {
        for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
          bool nearEdge = false;
          Vector q{l.a.x + f * (l.b.x - l.a.x), l.a.y + f * (l.b.y - l.a.y)};
          if (!shape.inside(q, &nearEdge) && !nearEdge) outside++;
        }
      }
      EXPECT_EQ(outside, 0);
    }
  }
}

// Every pattern kind, a paint and a triangular paint in one drawing, in
// their blocks and directly, are read by the checker without an audit
// error and by our import in every version.
TEST_F(HatchExport, EveryKindIsReadByTheCheckerAndByOurImport) {
  std::mt19937 g(5);
  Shape shape = randomShape(g, false);
  for (uint8_t kind = 1; kind <= 13; kind++) fill(kind, {1, 2}, valuesOf(kind, g), shape.outline);
  Outline square = Outline::square(200, 0, 240, 30), triangle;
  triangle.polygon({{300, 0}, {340, 0}, {310, 30}});
  paint(square);
  paint(triangle);
  const std::pair<uint16_t, uint16_t> runs[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 1}};  // block switch, version
  for (auto [blockSwitch, version] : runs) {
    prm.outBlockSwitch = blockSwitch;
    {
      SCOPED_TRACE(testing::Message() << "block switch " << blockSwitch << " version " << version);
      std::string file = path("kinds.dxf");
      ASSERT_EQ(save(file, version), 1);
      dxfexporttest::Run run = checker(file);
      ASSERT_EQ(run.status, 0) << run.out.substr(0, 2000);
      EXPECT_EQ(countOf(run.out, "\"type\": \"INSERT\""), blockSwitch ? 14u : 0u);
      EXPECT_EQ(countOf(run.out, "\"type\": \"SOLID\""), 1u);
      DrawingId back = sysDbWorkNewCreate();
      ASSERT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1);
      EXPECT_GT(cnvtest::entityCount(back, kEntLine), 1000u);
      tvsDbDelete(back);
    }
  }
}

TEST_F(HatchExport, AFileFillIsWrittenAsAFill) {
  Outline o = Outline::square(0, 0, 30, 20);
  EntRecord* e = fill(3, {1, 1}, {0.5, 4, 1}, o);
  std::string asFill = memory(1);
  e->kind = kEntFileFill;
  EXPECT_EQ(memory(1), asFill);
}

// ---------------------------------------------------------------- paints

TEST_F(HatchExport, APaintIsUnitLinesThroughItsFirstPointAtAnyScale) {
  Outline o = Outline::square(0, 0.5, 10, 10.5);
  EntRecord* e = paint(o);
  Vector first{e->subs->points->x, e->subs->points->y};
  for (double scale : {1.0, 4.0}) {
    SCOPED_TRACE(scale);
    paperScale(scale);
    std::vector<LineSegment> lines = linesOf(exported(), "*X0");
    ASSERT_GE(lines.size(), 9u);
    ASSERT_LE(lines.size(), 11u);
    for (const LineSegment& l : lines) {
      EXPECT_TRUE(near(l.a.y, l.b.y)) << "angle 0";
      double k = l.a.y - first.y;
      EXPECT_TRUE(near(k, std::round(k))) << l.a.y << ": one unit apart through the first point";
    }
  }
}

TEST_F(HatchExport, APaintOfThreeLinesIsOneSolidClosedOnItsFirstPoint) {
  Outline o;
  o.polygon({{0, 0}, {40, 0}, {10, 30}});
  EntRecord* e = paint(o);
  const SubEntNode* s = e->subs;
  Vector p1{s->points->x, s->points->y}, p2{s->next->points->x, s->next->points->y};
  Vector p3{s->next->next->points->x, s->next->next->points->y};
  for (uint16_t version = 0; version < 4; version++) {
    SCOPED_TRACE(version);
    std::vector<DxfEntity> all = exported(version);
    std::vector<DxfEntity> solids = entitiesOfType(all, "SOLID", "");
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_TRUE(linesOf(all).size() <= 3u) << "no pattern lines (only the open arrow of R13)";
    const DxfEntity& d = solids[0];
    for (auto [code, p] : {std::pair{10, p2}, {11, p3}, {12, p1}, {13, p1}}) {
      EXPECT_TRUE(near(d.real(code), p.x) && near(d.real(code + 10), p.y)) << code;
    }
    std::string file = path("solid" + std::to_string(version) + ".dxf");
    ASSERT_EQ(save(file, version), 1);
    dxfexporttest::Run run = checker(file);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(countOf(run.out, "\"type\": \"SOLID\""), 1u) << run.out;
    DrawingId back = sysDbWorkNewCreate();
    EXPECT_EQ(sysAppendDxfFile(back, file.c_str(), 0, 0, &prm), 1);
    tvsDbDelete(back);
  }
}

// The import keeps a SOLID's edges with a length in the order 1-2, 2-4, 3-4,
// 1-3, so the lines of a triangle start twice at its first corner; the
// SOLID written back has the three corners (the fourth repeats the third).
// Lines with fewer corners are no triangle and go the hatch way.
TEST_F(HatchExport, ATrianglePaintIsASolidOfItsThreeCornersWhateverOrderItsLinesHave) {
  struct Row {
    const char* why;
    std::vector<std::pair<Vector, Vector>> lines;
    std::vector<Vector> corners;  // 10, 11, 12 (and 13); empty: no SOLID
  } rows[] = {
      {"as the import stores SOLID (0,10) (20,20) (20,0) (20,0)",
       {{{0, 10}, {20, 20}}, {{20, 20}, {20, 0}}, {{0, 10}, {20, 0}}},
       {{0, 10}, {20, 20}, {20, 0}}},
      {"as the import stores SOLID (5,5) (5,5) (0,0) (9,0)",
       {{{5, 5}, {9, 0}}, {{0, 0}, {9, 0}}, {{5, 5}, {0, 0}}},
       {{5, 5}, {9, 0}, {0, 0}}},
      {"a chain keeps its order", {{{0, 0}, {40, 0}}, {{40, 0}, {10, 30}}, {{10, 30}, {0, 0}}}, {{40, 0}, {10, 30}, {0, 0}}},
      {"two corners only", {{{0, 0}, {40, 0}}, {{40, 0}, {0, 0}}, {{0, 0}, {40, 0}}}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    freshDocument();
    paperScale(1.0);
    Outline o;
    for (const auto& [a, b] : r.lines) o.line(a, b);
    paint(o);
    std::vector<DxfEntity> solids = entitiesOfType(exported(), "SOLID", "");
    if (r.corners.empty()) {
      EXPECT_TRUE(solids.empty());
      continue;
    }
    ASSERT_EQ(solids.size(), 1u);
    const DxfEntity& d = solids[0];
    for (int i = 0; i < 4; i++) {
      Vector c = r.corners[std::min(i, 2)];
      EXPECT_TRUE(near(d.real(10 + i), c.x) && near(d.real(20 + i), c.y)) << 10 + i;
    }
  }
}

// ---------------------------------------------------------------- switches

TEST_F(HatchExport, TheBlockSwitchWritesTheLinesInABlockOrDirectly) {
  struct Row {
    const char* why;
    uint16_t blockSwitch, fillMode;
    bool block;
  } rows[] = {{"OFF", 0, 0, false},          {"ON", 1, 0, true},           {"SYMB", 2, 1, true},
              {"OTHER with CPLX", 3, 0, true}, {"OTHER with ANA", 3, 1, false}};
  Outline o = Outline::square(0, 0, 20, 20);
  fill(1, {0, 0}, {0, 4}, o);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    prm.outBlockSwitch = r.blockSwitch;
    prm.outFillMode = r.fillMode;
    std::vector<DxfEntity> all = exported();
    EXPECT_EQ(linesOf(all, "*X0").size(), r.block ? 5u : 0u);
    EXPECT_EQ(linesOf(all, "").size(), r.block ? 0u : 5u);
    EXPECT_EQ(entitiesOfType(all, "INSERT", "").size(), r.block ? 1u : 0u);
  }
}

TEST_F(HatchExport, HiddenFillsFollowTheHiddenSwitchAndStillCount) {
  struct Row {
    const char* why;
    uint16_t hidden;
    size_t lines;
    const char* lineType;
    const char* colour;
  } rows[] = {{"ON: skipped, counted", 0, 0, "", ""},
              {"OFF: as any fill", 1, 5, "CONTINUOUS", "1"},
              {"DOT: dotted in colour 6", 2, 5, "DOT", "6"}};
  Outline o = Outline::square(0, 0, 20, 20);
  EntRecord* e = fill(1, {0, 0}, {0, 4}, o);
  e->flags |= kEntFlagPoppedIn;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    prm.outHiddenPictSwitch = r.hidden;
    std::vector<DxfEntity> all = exported();
    std::vector<DxfEntity> written = entitiesOfType(all, "LINE", "*X0");
    ASSERT_EQ(written.size(), r.lines);
    for (const DxfEntity& l : written) {
      EXPECT_EQ(l.value(6), r.lineType);
      EXPECT_EQ(l.value(62), r.colour);
    }
    EXPECT_EQ(save(path("hidden.dxf")), 1) << "the only entity, counted even when skipped";
  }
}

TEST_F(HatchExport, APaintOfThreeLinesHiddenUnderOnIsSkippedAndCounted) {
  Outline o;
  o.polygon({{0, 0}, {40, 0}, {10, 30}});
  EntRecord* e = paint(o);
  e->flags |= kEntFlagPoppedIn;
  prm.outHiddenPictSwitch = 0;
  EXPECT_TRUE(entitiesOfType(exported(), "SOLID").empty());
  EXPECT_EQ(save(path("hidden.dxf")), 1);
}

// A family needing more scan lines than the core's bound is not drawn: one
// warning, the export goes on and succeeds.
TEST_F(HatchExport, AFamilyBeyondTheScanBoundIsNotWrittenWithOneWarning) {
  Outline dense = Outline::square(0, 0, 1000, 1000), plain = Outline::square(0, 0, 20, 20);
  fill(1, {0, 0}, {0, 1e-4}, dense);
  fill(1, {0, 0}, {0, 4}, plain);
  testing::internal::CaptureStderr();
  std::string text = memory(1);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(countOf(err, "warning: hatch pattern"), 1u) << err;
  std::vector<DxfEntity> all = readEntities(text);
  EXPECT_TRUE(linesOf(all, "*X0").empty());
  EXPECT_EQ(linesOf(all, "*X1").size(), 5u);
  EXPECT_EQ(entitiesOfType(all, "INSERT", "").size(), 2u);
}

// A fill of a referenced symbol written in place takes the reference's
// scale and angle once, as its boundary does: an interval of 5 referenced
// at scale 2 and 30 degrees gives lines 10 apart at 30 degrees.
TEST_F(HatchExport, AFillOfAReferenceWrittenInPlaceTakesItsScaleAndAngleOnce) {
  Outline o = Outline::square(0, 0, 40, 40);
  EntRecord* source = fill(1, {0, 0}, {0, 5}, o);
  source->flags |= kEntFlagSelected;
  std::string file = path("hatched.SYW");
  FilebFileInfo info{};
  DocIoInfo io = loadInfo();
  io.saveFlags = 0x04;  // a symbol file needs all its sections
  ASSERT_EQ(tvsFileSaveSymbol(id, file.c_str(), &info, &io), 1);
  source->flags = kEntFlagErased;  // only the reference is exported
  RsymParam r{};
  std::string name = file;
  r.nameLength = static_cast<uint16_t>(name.size() + 1);
  r.fileName = name.data();
  r.refPoint = {100, 100};
  for (int i = 0; i < 4; i++) r.frame[i] = {100.0 + (i == 1 || i == 2 ? 80 : 0), 100.0 + (i >= 2 ? 80 : 0)};
  r.angle = kPi / 6;
  r.scale = 2;
  put([&](DbCtrl** db, EntRecord** e) { return sysDbPutRsym(id, &r, &attr, db, e); });
  prm.outBlockSwitch = 0;  // in place
  std::vector<LineSegment> lines = linesOf(exported());
  ASSERT_FALSE(lines.empty()) << "the referenced symbol's fill";
  std::vector<double> offsets;
  for (const LineSegment& l : lines) {
    double angle = std::atan2(l.b.y - l.a.y, l.b.x - l.a.x);
    EXPECT_NEAR(std::sin(angle - kPi / 6), 0, 1e-9) << angle;
    offsets.push_back(-std::sin(kPi / 6) * l.a.x + std::cos(kPi / 6) * l.a.y);
  }
  std::sort(offsets.begin(), offsets.end());
  ASSERT_GE(offsets.size(), 2u);
  for (size_t i = 1; i < offsets.size(); i++) EXPECT_NEAR(offsets[i] - offsets[i - 1], 10, 1e-6);
}

}  // namespace
