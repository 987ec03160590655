// Round trips through the built converter, DXF to native drawing to DXF
// to native drawing: small sources with a mirrored arc and circle, a spline
// given by control points, an MTEXT with an embedded object and one turned
// by its rotation come back at their place, a text with caret pairs byte
// for byte; a degenerate SOLID before a LINE loses only itself, with
// one warning; and every drawing of the shared corpus that converts comes
// back with at least its entities of the kinds the export writes as
// themselves, at the same points.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../drawingfile/convert_fixture.h"
#include "../drawingfile/native_file_fixture.h"
#include "RkDB32/access.h"
#include "shell_run.h"

namespace {

namespace fs = std::filesystem;
using namespace cnvtest;
constexpr int kSlots = 8;  // converters run at once, each with its own configuration folder

using e2etest::countOf;
using e2etest::shellQuoted;

std::string entities(const std::string& inner) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + inner +
         "0\nENDSEC\n0\nEOF\n";
}

double distance(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }

double toSegment(Vector p, Vector a, Vector b) {
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double h = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return distance(p, {a.x + h * dx, a.y + h * dy});
}

using Segments = std::vector<std::pair<Vector, Vector>>;

// The farthest any of the points lies from the segments.
double farthest(const std::vector<Vector>& points, const Segments& to) {
  double worst = 0;
  for (const Vector& p : points) {
    double best = 1e300;
    for (const auto& [a, b] : to) best = std::min(best, toSegment(p, a, b));
    worst = std::max(worst, best);
  }
  return worst;
}

// The points of an entity as the comparison sees them, an arc's counter-
// clockwise from its start, radii beside; a symbol by its point (the
// export gives its scale to the members).
std::vector<double> geometryOf(EntRecord* e) {
  EntParam p{};
  if (sysDbGetEntParam(e, &p) != 1) return {};
  std::vector<double> g;
  switch (e->kind) {
    case kEntLine: g = {p.line.start.x, p.line.start.y, p.line.end.x, p.line.end.y}; break;
    case kEntPont: g = {p.pont.point.x, p.pont.point.y}; break;
    case kEntCirc: g = {p.circ.centre.x, p.circ.centre.y, p.circ.radius}; break;
    case kEntArc: {
      Vector s = p.arc.direction ? p.arc.start : p.arc.end, t = p.arc.direction ? p.arc.end : p.arc.start;
      g = {p.arc.centre.x, p.arc.centre.y, p.arc.radius, s.x, s.y, t.x, t.y};
      break;
    }
    case kEntSymb: g = {p.symb.refPoint.x, p.symb.refPoint.y}; break;
    default: break;
  }
  sysDbFreeEntParam(&p);
  return g;
}

struct Drawing {
  std::map<int, size_t> kinds;
  std::map<int, std::vector<std::vector<double>>> geometry;  // of the compared kinds
  bool loaded = false;
};

// The kinds whose entities the round trip must keep where they were.
constexpr int kComparedKinds[] = {kEntLine, kEntPont, kEntCirc, kEntArc, kEntSymb};
// The kinds the export writes as entities of other kinds (lines, arcs,
// blocks), which come back as those: their counts are not compared.
bool writtenAsOtherKinds(int kind) {
  return kind == kEntOval || kind == kEntEarc || kind == kEntSpln ||
         (kind >= kEntFirstDimension && kind <= kEntLastDimension) || kind == kEntLlin || kind == kEntPaint;
}

// Whether the geometry of `a` matches `b` within 1e-9 relative; a line
// may come back drawn the other way.
bool matches(int kind, const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  auto near = [&](size_t i, size_t j) { return std::fabs(a[i] - b[j]) <= 1e-9 * std::max(1.0, std::fabs(a[i])); };
  bool same = true, reversed = kind == kEntLine;
  for (size_t i = 0; i < a.size(); i++) {
    same = same && near(i, i);
    reversed = reversed && near(i, (i + 2) % 4);
  }
  return same || reversed;
}

class ImportRoundTrip : public ConvertTest {
 protected:
  void SetUp() override {
    ConvertTest::SetUp();
    for (int i = 0; i < kSlots; i++) {
      fs::create_directories(conf(i));
      fs::copy_file(fs::path(RK_BIN_DIR) / "TVORNWIN.TSF", conf(i) / "TVORNWIN.TSF");
    }
  }
  fs::path conf(int slot) const { return dir_ / ("conf" + std::to_string(slot)); }
  // The shell command of one run of the converter in `slot`, its errors into `errors`.
  std::string rakfelCommand(const std::vector<std::string>& args, int slot, const std::string& errors) const {
    std::string command = "cd " + shellQuoted(dir_.string()) + " && RAKFEL_CONF_DIR=" + shellQuoted(conf(slot).string()) +
                          " " + shellQuoted((fs::path(RK_BIN_DIR) / "Rakfel").string());
    for (const std::string& a : args) command += " " + shellQuoted(a);
    return command + " 2>" + shellQuoted(path(errors));
  }
  // The three conversions of a round trip of `source` as one command,
  // their exit codes into <stem>.rc; the native drawings <stem>.a.piw and
  // <stem>.b.piw, the export <stem>.a.dxf.
  std::string roundTripCommand(const std::string& source, const std::string& stem, int slot) const {
    std::string prm = (fs::path(RK_SOURCE_DIR) / "samples" / "default.prw").string();
    std::string a = path(stem + ".a.piw"), dxf = path(stem + ".a.dxf"), b = path(stem + ".b.piw"),
                rc = shellQuoted(path(stem + ".rc"));
    return "(" + rakfelCommand({source, a, prm, "0", tmp()}, slot, stem + ".e1") + "; echo $? >" + rc + "; " +
           rakfelCommand({a, dxf}, slot, stem + ".e2") + "; echo $? >>" + rc + "; " +
           rakfelCommand({dxf, b, prm, "0", tmp()}, slot, stem + ".e3") + "; echo $? >>" + rc + ")";
  }
  // Runs the round trip of inline DXF text; the three exit codes.
  std::string roundTrip(const std::string& stem, const std::string& dxf) {
    writeText(dir_ / (stem + ".dxf"), dxf);
    EXPECT_EQ(std::system(roundTripCommand(path(stem + ".dxf"), stem, 0).c_str()), 0);
    return readText(dir_ / (stem + ".rc"));
  }
  Drawing drawingOf(const std::string& name) {
    Drawing d;
    DrawingId id = reread(name);
    if (!id) return d;
    d.loaded = true;
    for (EntRecord* e : nftest::entitiesOf(id)) {
      d.kinds[e->kind]++;
      if (std::find(std::begin(kComparedKinds), std::end(kComparedKinds), e->kind) != std::end(kComparedKinds))
        d.geometry[e->kind].push_back(geometryOf(e));
    }
    return d;
  }
  // The entities of one kind of a converted drawing, with their parameters.
  template <class F>
  void forEachOfKind(const std::string& name, int kind, F&& f) {
    DrawingId id = reread(name);
    ASSERT_NE(id, 0) << name;
    for (EntRecord* e : nftest::entitiesOf(id)) {
      if (e->kind != kind) continue;
      EntParam p{};
      ASSERT_EQ(sysDbGetEntParam(e, &p), 1);
      f(e, p);
      sysDbFreeEntParam(&p);
    }
  }
};

const char* const kBoth[] = {"t.a.piw", "t.b.piw"};

TEST_F(ImportRoundTrip, AMirroredArcAndCircleComeBackAtTheirPlace) {
  const std::string mirrored = "210\n0\n220\n0\n230\n-1\n";
  ASSERT_EQ(roundTrip("t", entities("0\nARC\n8\n0\n10\n650.05\n20\n100\n40\n10\n50\n0\n51\n90\n" + mirrored +
                                    "0\nCIRCLE\n8\n0\n10\n650.05\n20\n100\n40\n5\n" + mirrored)),
            "1\n1\n1\n");
  for (const char* name : kBoth) {
    SCOPED_TRACE(name);
    size_t arcs = 0, circles = 0;
    forEachOfKind(name, kEntArc, [&](EntRecord*, const EntParam& p) {
      arcs++;
      Vector s = p.arc.direction ? p.arc.start : p.arc.end, t = p.arc.direction ? p.arc.end : p.arc.start;
      EXPECT_NEAR(distance(p.arc.centre, {-650.05, 100}), 0, 1e-9);
      EXPECT_NEAR(distance(s, {-650.05, 110}), 0, 1e-9);
      EXPECT_NEAR(distance(t, {-660.05, 100}), 0, 1e-9);
    });
    forEachOfKind(name, kEntCirc, [&](EntRecord*, const EntParam& p) {
      circles++;
      EXPECT_NEAR(distance(p.circ.centre, {-650.05, 100}), 0, 1e-9);
      EXPECT_NEAR(p.circ.radius, 5, 1e-9);
    });
    EXPECT_EQ(arcs, 1u);
    EXPECT_EQ(circles, 1u);
  }
}

// The curve comes back as a native spline or as the lines the export
// draws it with; either way within 0.1 % of its size of the B-spline.
TEST_F(ImportRoundTrip, AControlPointSplineStaysWithinATenthOfAPercentOfItsCurve) {
  Vector c[4] = {{0, 0}, {300, 900}, {1000, -400}, {1200, 500}};
  std::string spline = "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n74\n0\n";
  for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) spline += "40\n" + std::to_string(k) + "\n";
  for (const Vector& p : c) spline += "10\n" + std::to_string(p.x) + "\n20\n" + std::to_string(p.y) + "\n30\n0\n";
  ASSERT_EQ(roundTrip("t", entities(spline)), "1\n1\n1\n");
  std::vector<Vector> curve;
  Segments curveSegments;
  for (int i = 0; i <= 1000; i++) {
    double t = i / 1000.0, s = 1 - t;
    curve.push_back({s * s * s * c[0].x + 3 * s * s * t * c[1].x + 3 * s * t * t * c[2].x + t * t * t * c[3].x,
                     s * s * s * c[0].y + 3 * s * s * t * c[1].y + 3 * s * t * t * c[2].y + t * t * t * c[3].y});
    if (i) curveSegments.push_back({curve[i - 1], curve[i]});
  }
  double lo = 1e300, hi = -1e300, bottom = 1e300, top = -1e300;
  for (const Vector& p : curve) lo = std::min(lo, p.x), hi = std::max(hi, p.x), bottom = std::min(bottom, p.y), top = std::max(top, p.y);
  double tolerance = 0.001 * std::hypot(hi - lo, top - bottom);
  for (const char* name : kBoth) {
    SCOPED_TRACE(name);
    // What came back, as segments: lines as they are, a spline as it is drawn.
    Segments back;
    std::vector<Vector> points;
    DrawingId id = reread(name);
    ASSERT_NE(id, 0);
    for (EntRecord* e : nftest::entitiesOf(id)) {
      std::vector<Vector> q;
      for (uint16_t i = 0; i < e->pointCount; i++) q.push_back({sysDbGetEntVect(e, i)->x, sysDbGetEntVect(e, i)->y});
      if (e->kind == kEntLine && q.size() == 2) {
        back.push_back({q[0], q[1]});
      } else if (e->kind == kEntSpln && q.size() >= 2) {
        auto tangent = [&](size_t i) -> Vector {
          if (i == 0 || i + 1 == q.size()) return {0, 0};
          return {(q[i + 1].x - q[i - 1].x) / 2, (q[i + 1].y - q[i - 1].y) / 2};
        };
        for (size_t i = 0; i + 1 < q.size(); i++) {
          Vector p = q[i], r = q[i + 1], tp = tangent(i), tr = tangent(i + 1), last = p;
          for (int k = 1; k <= 8; k++) {
            double u = k / 8.0, u2 = u * u, u3 = u2 * u;
            double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
            Vector v{h00 * p.x + h10 * tp.x + h01 * r.x + h11 * tr.x, h00 * p.y + h10 * tp.y + h01 * r.y + h11 * tr.y};
            back.push_back({last, v});
            last = v;
          }
        }
      } else {
        ADD_FAILURE() << "an entity of kind " << int(e->kind);
      }
    }
    ASSERT_FALSE(back.empty());
    for (const auto& [a, b] : back) points.insert(points.end(), {a, b, {(a.x + b.x) / 2, (a.y + b.y) / 2}});
    EXPECT_LE(farthest(points, curveSegments), tolerance);
    EXPECT_LE(farthest(curve, back), tolerance);
  }
}

TEST_F(ImportRoundTrip, AnMtextWithAnEmbeddedObjectComesBackAtItsPlace) {
  ASSERT_EQ(roundTrip("t", entities("0\nMTEXT\n8\n0\n10\n1657.96\n20\n2717.73\n40\n100\n41\n86.47\n71\n7\n1\nXxp\n"
                                    "101\nEmbedded Object\n70\n1\n10\n1.0\n20\n0.0\n11\n1657.96\n21\n2717.73\n40\n86.47\n"
                                    "41\n0.0\n42\n66.7\n43\n100.0\n71\n2\n72\n1\n44\n86.47\n45\n500.0\n73\n0\n74\n0\n")),
            "1\n1\n1\n");
  for (const char* name : kBoth) {
    SCOPED_TRACE(name);
    size_t texts = 0;
    forEachOfKind(name, kEntAtex, [&](EntRecord*, const EntParam& p) {
      texts++;
      // The export may place a text by another of its corners: the point
      // lies within the text's height of the MTEXT's own.
      EXPECT_LE(distance(p.atex.refPoint, {1657.96, 2717.73}), 100 + 1e-6);
      EXPECT_NEAR(p.atex.text.height, 100, 1e-6);
      EXPECT_NEAR(p.atex.text.direction.x, 1, 1e-9);
      EXPECT_NEAR(p.atex.text.direction.y, 0, 1e-9);
    });
    EXPECT_EQ(texts, 1u);
  }
}

// A DXF text holds control bytes and its own carets in caret form: 0x1A
// and a carriage return come in as bytes no text shows ("+"), the caret
// and the trail byte 0x5E of a double-byte character as themselves, and
// the export writes the caret back as "^ ", so the second drawing's text is
// the first's byte for byte.
TEST_F(ImportRoundTrip, ATextWithControlBytesAndCaretsComesBackByteForByte) {
  const std::string katakanaTa = "\x83\x5E";
  std::string source = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$DWGCODEPAGE\n3\nANSI_932\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n5\n1\nA^ZB^MC^ D" +
                       katakanaTa + "^ Z\n0\nENDSEC\n0\nEOF\n";
  ASSERT_EQ(roundTrip("t", source), "1\n1\n1\n");
  std::string dxf = readText(dir_ / "t.a.dxf");
  EXPECT_NE(dxf.find("A+B+C^ D" + katakanaTa + "^ Z\r\n"), std::string::npos) << dxf;
  for (const char* name : kBoth) {
    SCOPED_TRACE(name);
    std::vector<std::string> texts;
    forEachOfKind(name, kEntAtex, [&](EntRecord*, const EntParam& p) {
      texts.push_back(p.atex.text.text ? p.atex.text.text : "");
    });
    EXPECT_EQ(texts, std::vector<std::string>{"A+B+C^D" + katakanaTa + "^Z"});
  }
}

// An MTEXT turned only by its rotation (50, no direction) comes back turned.
TEST_F(ImportRoundTrip, AnMtextTurnedByItsRotationComesBackTurned) {
  ASSERT_EQ(roundTrip("t", entities("0\nMTEXT\n8\n0\n10\n100\n20\n50\n40\n5\n50\n90\n1\nAB\n")), "1\n1\n1\n");
  for (const char* name : kBoth) {
    SCOPED_TRACE(name);
    size_t texts = 0;
    forEachOfKind(name, kEntAtex, [&](EntRecord*, const EntParam& p) {
      texts++;
      EXPECT_NEAR(p.atex.text.direction.x, 0, 1e-9);
      EXPECT_NEAR(p.atex.text.direction.y, 1, 1e-9);
    });
    EXPECT_EQ(texts, 1u);
  }
}

TEST_F(ImportRoundTrip, ADegenerateSolidBeforeALineLosesOnlyItselfWithOneWarning) {
  // Two corners, each given twice: two edges, no area.
  std::string source = entities("0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n0\n21\n0\n12\n5\n22\n0\n13\n5\n23\n0\n"
                                "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n5\n");
  writeText(dir_ / "s.dxf", source);
  std::string prm = (fs::path(RK_SOURCE_DIR) / "samples" / "default.prw").string();
  int status = std::system(rakfelCommand({path("s.dxf"), path("s.piw"), prm, "0", tmp()}, 0, "s.e1").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << readText(dir_ / "s.e1");
  std::string said = readText(dir_ / "s.e1");
  EXPECT_EQ(countOf(said, "[RAKFEL]"), 1u) << said;
  EXPECT_EQ(countOf(said, "[RAKFEL] 形状をなさない要素1個を読み込みませんでした。"), 1u) << said;
  DrawingId back = reread("s.piw");
  ASSERT_NE(back, 0);
  EXPECT_EQ(entityCount(back, kEntLine), 1u);
  EXPECT_EQ(entityCount(back, kEntPaint), 0u);
}

TEST_F(ImportRoundTrip, CorpusDrawingsComeBackWithTheirKindsAndPoints) {
  if (!fs::exists(rktest::corpusDir())) GTEST_SKIP() << "no corpus at " << rktest::corpusDir();
  std::vector<fs::path> sources;
  for (const auto& e : fs::recursive_directory_iterator(rktest::corpusDir())) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (e.is_regular_file() && ext == ".dxf") sources.push_back(e.path());
  }
  std::sort(sources.begin(), sources.end());
  ASSERT_FALSE(sources.empty());
  std::string script;
  for (size_t i = 0; i < sources.size(); i++) {
    script += roundTripCommand(sources[i].string(), std::to_string(i), static_cast<int>(i % kSlots)) + " & ";
    if (i % kSlots == kSlots - 1) script += "wait; ";
  }
  ASSERT_EQ(std::system((script + "wait").c_str()), 0);
  size_t compared = 0;
  for (size_t i = 0; i < sources.size(); i++) {
    std::string stem = std::to_string(i);
    SCOPED_TRACE(fs::relative(sources[i], rktest::corpusDir()).string());
    std::string rc = readText(dir_ / (stem + ".rc"));
    // A source that does not convert (no entity in the space asked for)
    // has nothing to bring back.
    if (rc.rfind("1\n", 0) != 0) continue;
    ASSERT_EQ(rc, "1\n1\n1\n") << readText(dir_ / (stem + ".e2")) << readText(dir_ / (stem + ".e3"));
    Drawing a = drawingOf(stem + ".a.piw"), b = drawingOf(stem + ".b.piw");
    ASSERT_TRUE(a.loaded && b.loaded);
    compared++;
    for (const auto& [kind, n] : a.kinds) {
      if (!writtenAsOtherKinds(kind)) {
        EXPECT_GE(b.kinds[kind], n) << "kind " << kind;
      }
    }
    for (const auto& [kind, list] : a.geometry) {
      size_t unmatched = 0;
      for (const std::vector<double>& g : list) {
        const auto& others = b.geometry[kind];
        if (std::none_of(others.begin(), others.end(), [&](const std::vector<double>& o) { return matches(kind, g, o); }))
          unmatched++;
      }
      EXPECT_EQ(unmatched, 0u) << "of " << list.size() << " entities of kind " << kind;
    }
  }
  EXPECT_GT(compared, sources.size() / 2);
}

}  // namespace
