// Shared by the dimension and leader drawing tests: a drawing whose texts
// are drawn as their boxes (four strokes in the text's pen), dimensions
// and leaders of every kind whose chains the tests then set slot by slot,
// and a metafile recording of one draw turned back into strokes in
// drawing units, each with the attribute set whose colour drew it.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "RkDB32/dimension_draw.h"
#include "render_fixture.h"

namespace annottest {

using namespace rendertest;
using rk::wintest::GdiOp;

constexpr uint8_t kLineColour = 3;  // the first attribute set: lines and marks
constexpr uint8_t kTextColour = 5;  // the second: the text
constexpr double kSpan = 200.0;     // the recorded square, drawing units from (-50, -50)
constexpr int kPixels = 2000;       // ten pixels per unit
constexpr double kNear = 0.15;      // what a pixel's rounding leaves of a drawn position

struct Stroke {
  std::vector<Vector> points;  // drawing units
  bool text = false;           // drawn in the second attribute set's colour
  bool filled = false;         // a polygon
  bool segment() const { return !filled && points.size() == 2; }
};

inline double dist(const Vector& a, const Vector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

class AnnotationTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    id = sysDbWorkNewCreate();
    ASSERT_NE(id, 0);
    db = sysDbGetCtrlPtr(id);
    db->environment.textBoxMode = 2;  // texts as their boxes
    db->environment.pScale.factor = 1.0;
    openCall();
    Vector a{0, 0}, b{100, 100};
    sysVgdiConvCoord(&a, &origin);
    sysVgdiConvCoord(&b, &hundred);
    sysVgdiDeleteMetaFile(reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall()));
  }
  void TearDown() override {
    sysDbSetDefDragCurData();
    RenderTest::TearDown();
  }

  static StrAttr textOf(const char* text) {
    StrAttr s = uprightText(text, 3.5, 3);
    s.lineSpacing = 1;
    s.charSpacing = 0.5;
    s.refPosition = 4;
    return s;
  }

  // A dimension or leader of the kind with its chains full and zeroed.
  EntRecord* make(uint8_t kind, const char* text = "100") {
    EntParam p{};
    StrAttr t = textOf(text);
    Attr a{kLineColour, kTextColour, 17, 1, 1, 1, 2, 0, 1, 0, nullptr};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    Vector leader[3] = {{0, 0}, {10, 0}, {10, 10}};
    int r = 0;
    switch (kind) {
      case kEntDiml: p.diml.text = t; r = sysDbPutDiml(id, &p.diml, &a, &d, &e); break;
      case kEntDima: p.dima.text = t; r = sysDbPutDima(id, &p.dima, &a, &d, &e); break;
      case kEntDimk: p.dima.text = t; r = sysDbPutDimk(id, &p.dima, &a, &d, &e); break;
      case kEntDimo: p.dimo.text = t; r = sysDbPutDimo(id, &p.dimo, &a, &d, &e); break;
      case kEntDimr: p.dimr.text = t; r = sysDbPutDimr(id, &p.dimr, &a, &d, &e); break;
      case kEntDimd: p.dimr.text = t; r = sysDbPutDimd(id, &p.dimr, &a, &d, &e); break;
      case kEntDimb: p.dimb.text = t; r = sysDbPutDimb(id, &p.dimb, &a, &d, &e); break;
      case kEntDimc: p.dimc.text = t; r = sysDbPutDimc(id, &p.dimc, &a, &d, &e); break;
      case kEntDims: p.dims.text = t; r = sysDbPutDims(id, &p.dims, &a, &d, &e); break;
      case kEntLlin: p.llin = {3, leader, 0, 0}; r = sysDbPutLlin(id, &p.llin, &a, &d, &e); break;
      case kEntLtex: p.ltex.text = t; r = sysDbPutLtex(id, &p.ltex, &a, &d, &e); break;
      case kEntBaln: p.baln.text = t; r = sysDbPutBaln(id, &p.baln, &a, &d, &e); break;
      case kEntMakr: p.makr.text = t; r = sysDbPutMakr(id, &p.makr, &a, &d, &e); break;
      default: break;
    }
    EXPECT_EQ(r, 1) << int(kind);
    return e;
  }
  static void point(EntRecord* e, int k, Vector v) {
    PointNode* p = sysDbGetEntVect(e, static_cast<uint16_t>(k));
    ASSERT_NE(p, nullptr) << k;
    p->x = v.x;
    p->y = v.y;
    e->boxValid = 0;
  }
  // Stored points 1, 2, ... in order.
  static void points(EntRecord* e, const std::vector<Vector>& pts) {
    for (size_t k = 0; k < pts.size(); ++k) point(e, static_cast<int>(k + 1), pts[k]);
  }
  static void real(EntRecord* e, int k, double v) {
    RealNode* r = sysDbGetEntReal(e, static_cast<uint16_t>(k));
    ASSERT_NE(r, nullptr) << k;
    r->value = v;
    e->boxValid = 0;
  }
  static void byte(EntRecord* e, int i, int b, uint8_t v) {
    IntNode* n = sysDbGetEntInt(e, static_cast<uint16_t>(i));
    ASSERT_NE(n, nullptr) << i;
    rkSetIntByte(n, b, v);
    e->boxValid = 0;
  }

  // Makes the view window's drawing the test's drawing and gives it a
  // recording test printer of pixels x pixels as the output devices, with a
  // sheet of 200 millimetres so that plot and print calls open on it.
  HDC outputOnWindow(DrawWindowRecord** window, int pixels, double perMm) {
    *window = drawingWindow(64, 48, &id);
    db = sysDbGetCtrlPtr(id);
    db->environment.textBoxMode = 2;
    rk::wintest::DeviceSetup setup;
    setup.width = setup.height = pixels;
    setup.recording = true;
    HDC dc = TestPrinterJob::install(setup, perMm);
    ShetParam sheet{};
    sheet.corners[1] = {200, 0};
    sheet.corners[2] = {200, 200};
    sheet.corners[3] = {0, 200};
    sheet.scale = 1.0;
    EXPECT_EQ(tvsDbPutShet(id, &sheet, nullptr), id);
    return dc;
  }

  // A metafile call over the recorded square (of the window's drawing, when one is given).
  void openCall(DrawWindowRecord* window = nullptr) {
    double rect[] = {-50, -50, -50 + kSpan, -50 + kSpan};
    int32_t size[] = {kPixels, kPixels};
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, window, rect, size, nullptr), kVgdiOpened);
  }
  Vector unitsOf(const POINT& p) const {
    return {(p.x - origin.x) * 100.0 / (hundred.x - origin.x), (p.y - origin.y) * 100.0 / (hundred.y - origin.y)};
  }
  // What the recording of the call under way holds, as strokes.
  std::vector<Stroke> closeAndRead() {
    std::vector<Stroke> out;
    COLORREF text = sysGdiGetRGB(kTextColour);
    for (const GdiOp& op : endRecording({GdiOp::Kind::kPolyline, GdiOp::Kind::kPolygon})) {
      Stroke s;
      s.filled = op.kind == GdiOp::Kind::kPolygon;
      s.text = (s.filled ? op.brush : op.pen.lopnColor) == text;
      for (const POINT& p : op.points) s.points.push_back(unitsOf(p));
      out.push_back(s);
    }
    return out;
  }
  // Draws the entity as a preview does; the strokes it left.
  std::vector<Stroke> draw(EntRecord* e, int* result = nullptr, DrawWindowRecord* window = nullptr) {
    openCall(window);
    int r = sysDbOnlyDrawEnt(nullptr, db, e, nullptr);
    if (result) *result = r;
    return closeAndRead();
  }

  static size_t count(const std::vector<Stroke>& strokes, bool text) {
    return static_cast<size_t>(std::count_if(strokes.begin(), strokes.end(), [text](const Stroke& s) { return s.text == text; }));
  }
  // The segments of the lines' pen with both ends within kNear of a and b (either way round).
  static size_t segmentsBetween(const std::vector<Stroke>& strokes, const Vector& a, const Vector& b) {
    size_t n = 0;
    for (const Stroke& s : strokes) {
      if (s.text || !s.segment()) continue;
      const Vector &p = s.points[0], &q = s.points[1];
      n += (dist(p, a) < kNear && dist(q, b) < kNear) || (dist(p, b) < kNear && dist(q, a) < kNear);
    }
    return n;
  }

  DrawingId id = 0;
  DbCtrl* db = nullptr;
  POINT origin{}, hundred{};
};

}  // namespace annottest
