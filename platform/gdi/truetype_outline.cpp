// Native glyph outlines (GGO_NATIVE): FreeType's contours written as polygon
// headers and records of lines and quadratic splines in 16.16 pixels.
// Cubic segments (CFF faces) are split at their middle until one quadratic
// spline stays within kCubicTolerance of each piece.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "truetype.h"

namespace rk::gdi {

namespace {

constexpr double kCubicTolerance = 2.0;  // 26.6 units: 1/32 pixel
// Halving a cubic divides its error bound by eight: a bound of 100 units falls to 12.5, then to
// 1.56, and is done after two halvings. The cap ends the recursion whatever the coordinates are.
constexpr int kCubicDepth = 12;          // halvings of one cubic at most
constexpr size_t kHeaderBytes = 16;
constexpr size_t kPointBytes = 8;

struct P {
  double x, y;  // 26.6
};
P mid(P a, P b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The outline being written: bytes of the finished polygons, the current
// polygon's start and its records.
struct Writer {
  // Positions in this buffer are kept as offsets, because each resize may move the bytes and would
  // leave pointers dangling.
  std::vector<uint8_t> bytes;
  size_t polygon = 0;  // offset of the current header
  size_t record = 0;   // offset of the current record
  // Zero means that no record is open, so the next line or spline has to start one of its own.
  WORD recordType = 0;
  bool open = false;
  P last{0, 0};
  // Meaningful only while recordType is TT_PRIM_QSPLINE; addConic checks the type before it
  // compares this point.
  P lastControl{0, 0};
};

void putWord(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void putDword(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t getWord(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// A 26.6 coordinate as FIXED 16.16 (value in the high word), kept in the
// 16-bit range.
uint32_t fixed(double v26) {
  double v = std::clamp(v26 * 1024.0, -2147483648.0, 2147483647.0);
  return static_cast<uint32_t>(static_cast<int32_t>(std::lround(v)));
}

// Each coordinate is stored fraction word first, then whole pixels, both low byte first: 1.5 is
// written as the words 0x8000 and 0x0001.
void putPoint(std::vector<uint8_t>& b, size_t at, P p) {
  uint32_t x = fixed(p.x), y = fixed(p.y);
  putWord(b, at, static_cast<uint16_t>(x));
  putWord(b, at + 2, static_cast<uint16_t>(x >> 16));
  putWord(b, at + 4, static_cast<uint16_t>(y));
  putWord(b, at + 6, static_cast<uint16_t>(y >> 16));
}

// The polygon's byte count, header included, is known only here, so it is filled in afterwards.
// Clearing the record type keeps the next contour from adding points to this one's last record. A
// second call does nothing.
void closePolygon(Writer& w) {
  if (!w.open) return;
  putDword(w.bytes, w.polygon, static_cast<uint32_t>(w.bytes.size() - w.polygon));
  w.open = false;
  w.recordType = 0;
}

// The header is the size (zero until closePolygon), the type and the start point. The start point
// belongs to no record, so the records that follow hold only the points after it.
void startPolygon(Writer& w, P start) {
  closePolygon(w);
  w.polygon = w.bytes.size();
  w.bytes.resize(w.polygon + kHeaderBytes, 0);
  putDword(w.bytes, w.polygon + 4, TT_POLYGON_TYPE);
  putPoint(w.bytes, w.polygon + 8, start);
  w.open = true;
  w.last = start;
}

void startRecord(Writer& w, WORD type) {
  w.record = w.bytes.size();
  w.bytes.resize(w.record + 4, 0);
  putWord(w.bytes, w.record, type);
  w.recordType = type;
}

// Needs an open record: the count two bytes into it is raised with each point, which keeps the
// record valid without a closing step.
void addPoint(Writer& w, P p) {
  size_t at = w.bytes.size();
  w.bytes.resize(at + kPointBytes);
  putPoint(w.bytes, at, p);
  putWord(w.bytes, w.record + 2, static_cast<uint16_t>(getWord(w.bytes, w.record + 2) + 1));
  w.last = p;
}

void addLine(Writer& w, P to) {
  if (w.recordType != TT_PRIM_LINE) startRecord(w, TT_PRIM_LINE);
  addPoint(w, to);
}

// A quadratic piece joins the previous spline record when the previous end
// is the middle of the two controls, as in the face's own contours.
void addConic(Writer& w, P control, P to) {
  // Doubling the end instead of halving the sum keeps the test exact for whole 26.6 coordinates.
  // With controls (0,64) and (64,64), an end at (32,64) joins; one at (33,64) starts a new record.
  bool joins = w.recordType == TT_PRIM_QSPLINE && w.last.x * 2 == w.lastControl.x + control.x &&
               w.last.y * 2 == w.lastControl.y + control.y;
  if (joins) {
    // the previous end point becomes implied: overwrite it with this control
    w.bytes.resize(w.bytes.size() - kPointBytes);
    // One point is taken back and two follow, so a joined piece adds one to the count: control,
    // end becomes control, control, end.
    putWord(w.bytes, w.record + 2, static_cast<uint16_t>(getWord(w.bytes, w.record + 2) - 1));
  } else {
    startRecord(w, TT_PRIM_QSPLINE);
  }
  addPoint(w, control);
  addPoint(w, to);
  w.lastControl = control;
}

// One cubic as quadratic pieces: the quadratic whose control is
// (3 (c1 + c2) - (p0 + p3)) / 4 is at most sqrt(3)/36 |p3 - 3 c2 + 3 c1 - p0|
// away from the cubic.
void addCubic(Writer& w, P p0, P c1, P c2, P p3, int depth) {
  // For (0,0), (0,96), (96,96), (96,0) the vector is (-192,0) and the bound 9.24 units, so the
  // curve is split; each half has a bound of 1.15 and is written as one piece.
  double ex = p3.x - 3 * c2.x + 3 * c1.x - p0.x, ey = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
  double error = std::sqrt(3.0) / 36.0 * std::hypot(ex, ey);
  if (error <= kCubicTolerance || depth >= kCubicDepth) {
    P q{(3 * (c1.x + c2.x) - (p0.x + p3.x)) / 4, (3 * (c1.y + c2.y) - (p0.y + p3.y)) / 4};
    w.recordType = 0;  // split pieces never join: their ends are no middles
    addConic(w, q, p3);
    return;
  }
  // Repeated midpoints give m, the cubic's own point at half its parameter, which both halves
  // share. The first half is written before the second because records follow the path.
  P a = mid(p0, c1), b = mid(c1, c2), c = mid(c2, p3);
  P ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
  addCubic(w, p0, a, ab, m, depth + 1);
  addCubic(w, m, bc, c, p3, depth + 1);
}

P toP(const FT_Vector* v) { return {static_cast<double>(v->x), static_cast<double>(v->y)}; }
Writer& writerOf(void* user) { return *static_cast<Writer*>(user); }

// FreeType calls this at the start of each contour, which also closes the contour before it. A
// nonzero return from these callbacks would stop the decomposition.
int moveTo(const FT_Vector* to, void* user) {
  startPolygon(writerOf(user), toP(to));
  return 0;
}
int lineTo(const FT_Vector* to, void* user) {
  addLine(writerOf(user), toP(to));
  return 0;
}
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  addConic(writerOf(user), toP(control), toP(to));
  return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Writer& w = writerOf(user);
  // FreeType passes no start point, so the segment begins at the end last written.
  addCubic(w, w.last, toP(c1), toP(c2), toP(to), 0);
  return 0;
}

}  // namespace

// The escapement is left out, but obliquing and emboldening still apply. useFont comes before
// loadGlyph because FreeType applies the transform while loading.
std::vector<uint8_t> nativeOutline(const TrueTypeFont& font, FT_UInt glyph) {
  useFont(font, false, FT_Vector{0, 0});
  if (!loadGlyph(font, glyph)) return {};
  static const FT_Outline_Funcs kFuncs = {moveTo, lineTo, conicTo, cubicTo, 0, 0};
  Writer w;
  if (FT_Outline_Decompose(&font.face->glyph->outline, &kFuncs, &w) != 0) return {};
  // No further move follows the last contour, so its size is filled in here.
  closePolygon(w);
  return w.bytes;
}

}  // namespace rk::gdi

using namespace rk::gdi;

namespace {

void glyphMetrics(const TrueTypeFont& font, FT_UInt glyph, GLYPHMETRICS* out) {
  *out = GLYPHMETRICS{};
  useFont(font, false, FT_Vector{0, 0});
  if (!loadGlyph(font, glyph)) return;
  FT_BBox box;
  FT_Outline_Get_CBox(&font.face->glyph->outline, &box);
  // The box grows outwards to whole pixels: xMin -10 and xMax 70 give left -1 and right 2, a width
  // of 3. A blank glyph still reports a box of 1 by 1.
  long left = box.xMin >> 6, bottom = box.yMin >> 6, right = (box.xMax + 63) >> 6, top = (box.yMax + 63) >> 6;
  out->gmBlackBoxX = static_cast<UINT>(std::max(1L, right - left));
  out->gmBlackBoxY = static_cast<UINT>(std::max(1L, top - bottom));
  out->gmptGlyphOrigin = {static_cast<LONG>(left), static_cast<LONG>(top)};
  // advanceOf clears the transform and may reload the slot, so the box has to be measured first,
  // and nativeOutline sets the font up again.
  out->gmCellIncX = static_cast<SHORT>(advanceOf(font, glyph));
  out->gmCellIncY = 0;
}

}  // namespace

RK_PLAT_API DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                                   const MAT2*) {
  std::shared_ptr<Dc> d = dcOf(dc);
  if (!d || !metrics || (format != GGO_NATIVE && format != GGO_METRICS)) return GDI_ERROR;
  std::shared_ptr<const TrueTypeFont> font = fontTrueType(static_cast<HFONT>(d->state.font));
  if (!font) return GDI_ERROR;
  FT_UInt glyph = glyphOf(*font, ch);
  if (glyph == 0) return GDI_ERROR;
  // The metrics are filled in before the buffer is looked at, so a size query and a buffer that is
  // too small receive them too.
  glyphMetrics(*font, glyph, metrics);
  if (format == GGO_METRICS) return 0;
  std::vector<uint8_t> outline = nativeOutline(*font, glyph);
  // Fonts share the cached face, so the transform is not left on it.
  FT_Set_Transform(font->face, nullptr, nullptr);
  if (!buffer || size == 0) return static_cast<DWORD>(outline.size());
  if (size < outline.size()) return GDI_ERROR;
  std::memcpy(buffer, outline.data(), outline.size());
  return static_cast<DWORD>(outline.size());
}

// ---------------------------------------------------------------- the font's own curves, for tests
namespace {

using rk::wintest::CurvePoint;

struct Sampler {
  std::vector<std::vector<CurvePoint>> contours;
  int steps = 1;
  P last{0, 0};
};
Sampler& samplerOf(void* user) { return *static_cast<Sampler*>(user); }

// Takes order + 1 points. Sampling starts at i = 1 because the segment's start is already in the
// contour; four steps give t = 0.25, 0.5, 0.75 and 1. The samples are in pixels, while last stays
// in 26.6 for the next segment.
void sampleBezier(Sampler& s, const P* p, int order) {
  for (int i = 1; i <= s.steps; ++i) {
    double t = static_cast<double>(i) / s.steps, u = 1 - t;
    P q = order == 1   ? P{u * p[0].x + t * p[1].x, u * p[0].y + t * p[1].y}
          : order == 2 ? P{u * u * p[0].x + 2 * u * t * p[1].x + t * t * p[2].x,
                           u * u * p[0].y + 2 * u * t * p[1].y + t * t * p[2].y}
                       : P{u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
                           u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
    s.contours.back().push_back({q.x / 64, q.y / 64});
  }
  s.last = p[order];
}
int sampleMove(const FT_Vector* to, void* user) {
  Sampler& s = samplerOf(user);
  s.last = toP(to);
  s.contours.push_back({{s.last.x / 64, s.last.y / 64}});
  return 0;
}
int sampleLine(const FT_Vector* to, void* user) {
  Sampler& s = samplerOf(user);
  P p[] = {s.last, toP(to)};
  sampleBezier(s, p, 1);
  return 0;
}
int sampleConic(const FT_Vector* c, const FT_Vector* to, void* user) {
  Sampler& s = samplerOf(user);
  P p[] = {s.last, toP(c), toP(to)};
  sampleBezier(s, p, 2);
  return 0;
}
int sampleCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Sampler& s = samplerOf(user);
  P p[] = {s.last, toP(c1), toP(c2), toP(to)};
  sampleBezier(s, p, 3);
  return 0;
}

}  // namespace

namespace rk::wintest {

// Each contour holds its start plus perSegment points for every segment, lines included: a square
// sampled twice per side gives nine points, the last repeating the first. The result is empty
// without a TrueType font or a glyph.
RK_PLAT_API_CPP std::vector<std::vector<CurvePoint>> glyphContourSamples(HDC dc, UINT ch, int perSegment) {
  std::shared_ptr<Dc> d = dcOf(dc);
  std::shared_ptr<const TrueTypeFont> font = d ? fontTrueType(static_cast<HFONT>(d->state.font)) : nullptr;
  FT_UInt glyph = font ? glyphOf(*font, ch) : 0;
  if (!glyph) return {};
  useFont(*font, false, FT_Vector{0, 0});
  Sampler s;
  s.steps = std::max(1, perSegment);
  static const FT_Outline_Funcs kFuncs = {sampleMove, sampleLine, sampleConic, sampleCubic, 0, 0};
  if (loadGlyph(*font, glyph)) FT_Outline_Decompose(&font->face->glyph->outline, &kFuncs, &s);
  FT_Set_Transform(font->face, nullptr, nullptr);
  return s.contours;
}

}  // namespace rk::wintest
