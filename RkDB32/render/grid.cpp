// The grid of a view window: an orthogonal lattice of pixels with small
// plus marks every few steps, or an oblique lattice (points whose column
// and row indices add up to an even number). A grid too dense to read, or
// one whose interval is 0 or gives more points than the view has pixels,
// is not drawn.
#include <cmath>
#include <cstdint>

#include "RkDB32/redraw.h"
#include "RkDB32/marks.h"
#include "RkDB32/vgdi.h"
#include "RkSys32/windows.h"
#include "render/entity_draw.h"
#include "render/marks.h"
#include "render/view_calls.h"

namespace {

constexpr double kTooDense = 0.02;
constexpr double kLeastAngle = 1.7453292519943295e-8;
constexpr double kHalfPi = 1.5707963267948966;
constexpr int kPlusPixels = 3;

struct View {
  HWND window;
  double minX, minY, maxX, maxY;
  int32_t pixelsX, pixelsY;
  double ux, uy;  // drawing units of a pixel
};

bool readView(DrawWindowRecord* w, View* v) {
  v->window = reinterpret_cast<HWND>(w);
  if (!tvsWndGetViewLogSize(w, &v->minX, &v->minY, &v->maxX, &v->maxY)) return false;
  if (!tvsWndGetViewDevSize(w, &v->pixelsX, &v->pixelsY)) return false;
  return dbPixelSize(v->window, &v->ux, &v->uy);
}

bool multiple(long long i, long long step) { return step != 0 && i % step == 0; }

void point(const View& v, double x, double y, bool plus) {
  Vector p{x, y};
  if (!plus) {
    sysVgdiDrawPixel(&p);
    return;
  }
  double dx = kPlusPixels * v.ux, dy = kPlusPixels * v.uy;
  Vector a{x - dx, y}, b{x + dx, y}, c{x, y - dy}, d{x, y + dy};
  sysVgdiDrawLine(&a, &b);
  sysVgdiDrawLine(&c, &d);
}

// More lattice steps across the view than it has pixels: nothing to see.
bool finerThanPixels(double span, double step, int32_t pixels) {
  return !(step > 0) || !(span / step <= pixels);
}

void orthogonal(const View& v, const EnvGrid& g, const Vector& ref) {
  double w = v.maxX - v.minX, h = v.maxY - v.minY;
  if (g.intervalX <= kTooDense * w && g.intervalY <= kTooDense * h) return;
  if (finerThanPixels(w, g.intervalX, v.pixelsX) || finerThanPixels(h, g.intervalY, v.pixelsY)) return;
  long long c0 = std::llround((v.minX - ref.x) / g.intervalX), r0 = std::llround((v.minY - ref.y) / g.intervalY);
  // At most a point per pixel and axis, whatever rounding does far off.
  for (long long r = r0; r - r0 <= v.pixelsY + 2; ++r) {
    double y = ref.y + r * g.intervalY;
    if (!(y < v.maxY)) break;
    for (long long c = c0; c - c0 <= v.pixelsX + 2; ++c) {
      double x = ref.x + c * g.intervalX;
      if (!(x < v.maxX)) break;
      point(v, x, y, multiple(c, g.markX) && multiple(r, g.markY));
    }
  }
}

bool even(long long n) { return n % 2 == 0; }

void oblique(const View& v, const EnvGrid& g, const Vector& ref) {
  double a = g.angle, pitch = g.slantInterval;
  if (!(a > kLeastAngle && a < kHalfPi)) return;
  double w = v.maxX - v.minX, h = v.maxY - v.minY;
  if (pitch <= kTooDense * w && pitch <= kTooDense * h) return;
  double sx = pitch * std::cos(a), sy = pitch * std::sin(a);
  if (finerThanPixels(w, sx, v.pixelsX) || finerThanPixels(h, sy, v.pixelsY)) return;
  long long d0 = std::llround((v.minX - ref.x) / sx), i0 = std::llround((v.minY - ref.y) / sy);
  long long m = g.slantMark;
  for (long long i = i0; i - i0 <= v.pixelsY + 2; ++i) {
    double y = ref.y + i * sy;
    if (!(y < v.maxY)) break;
    for (long long d = even(d0 + i) ? d0 : d0 + 1; d - d0 <= 2LL * v.pixelsX + 4; d += 2) {
      double x = ref.x + d * sx;
      if (!(x < v.maxX)) break;
      bool plus = m != 0 && multiple(d, m) && multiple(i, m) && even(d / m + i / m);
      point(v, x, y, plus);
    }
  }
}

int drawGrid(DrawWindowRecord* window, const EnvGrid* grid, const Vector* reference, uint8_t colour) {
  if (!grid || !reference) return 0;
  View v{};
  if (!readView(window, &v)) return 0;
  rkviews::ViewCall call(v.window);
  if (!call.ok()) return 0;
  dbSetPlainPen(0, colour, 1);
  if (grid->type == 0) orthogonal(v, *grid, *reference);
  else if (grid->type == 1) oblique(v, *grid, *reference);
  return 1;
}

}  // namespace

RK_API int sysDbDrawGrid(DrawWindowRecord* window, const EnvGrid* grid, const Vector* reference) {
  if (grid && !grid->on) return 1;
  return drawGrid(window, grid, reference, 254);
}

RK_API int sysDbUndrawGrid(DrawWindowRecord* window, const EnvGrid* grid, const Vector* reference) {
  return drawGrid(window, grid, reference, 255);
}
