// The running command's cursor: the constraint its cursor type puts on a
// candidate point (along a line, on a circle, arc or ellipse, beyond a base
// point, in the window's proportions, at an angle step), and the XOR cursor
// drawn in a drawing window (a command's own cursor is drawn by the
// command, message 26).
#include "RkSys32/cursor.h"
#include "RkDB32/vgdi_options.h"
#include <cmath>

#include "RkDB32/colours.h"
#include "RkDB32/environment.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/construct.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/feet.h"
#include "RkEnti32/vector.h"
#include "RkSys32.h"
#include "RkSys32/commands.h"
#include "draw_windows.h"
#include "window_links.h"

namespace {

constexpr uint32_t kOwnCursor = 16384;
constexpr uint32_t kMsgCalcCursor = 27;
constexpr uint32_t kMsgDrawCursor = 26;
constexpr double kSame = 1e-5;
constexpr double kTiny = 1e-6;
constexpr double kTwoPi = 6.283185307179586;

struct CursorState {
  DrawWindowRecord* window = nullptr;
  Vector point{0, 0};
  bool drawn = false;
  int pickBox = 0;
};

CursorState& cursor() {
  static CursorState c;
  return c;
}

Vector vect(int id) {
  Vector v{0, 0};
  tvsCmdGetCursorVectParam(id, &v);
  return v;
}

double real(int id) {
  double r = 0;
  tvsCmdGetCursorRealParam(id, &r);
  return r;
}

int32_t integer(int id) {
  int32_t i = 0;
  tvsCmdGetCursorIntParam(id, &i);
  return i;
}

double dot(const Vector& a, const Vector& b, const Vector& c, const Vector& d) {
  return (b.x - a.x) * (d.x - c.x) + (b.y - a.y) * (d.y - c.y);
}

bool same(const Vector& a, const Vector& b) { return std::fabs(a.x - b.x) <= kSame && std::fabs(a.y - b.y) <= kSame; }

Vector foot(const Vector& a, const Vector& b, const Vector& p) {
  Vector f = p;
  tvsVclcPerLin(&a, &b, &p, &f);
  return f;
}

// The counter-clockwise angle from r to p about c; a full turn counts as 0.
double turn(const Vector& c, const Vector& r, const Vector& p) {
  double a = tvsVclcAngle3P(&c, &r, &p);
  return std::fabs(a - kTwoPi) <= kTiny ? 0.0 : a;
}

int windowProportion(DrawWindowRecord* window, Vector* p) {
  RECT r{};
  if (!window->window || !GetClientRect(window->window, &r)) return 0;
  const double w = r.right - r.left, h = r.bottom - r.top;
  if (w == 0 || h == 0) return 0;
  const Vector a = vect(20001);
  const double ratio = w / h, dx = p->x - a.x, dy = p->y - a.y;
  if (dy == 0) return 0;
  if (std::fabs(dx / dy) <= ratio)
    p->x = dx <= 0 ? a.x - std::fabs(dy) * ratio : a.x + std::fabs(dy) * ratio;
  else
    p->y = dy <= 0 ? a.y - std::fabs(dx) / ratio : a.y + std::fabs(dx) / ratio;
  return 1;
}

int angleStep(DrawWindowRecord* window, const Vector& base, Vector* p) {
  DrawingId id = sysWndGetDrawingId(window);
  double angles[2];
  if (!id || !tvsDbGetEnvIndex(id, angles)) return 0;
  sysFgclcGetIndexPoint(&base, p, angles[0], angles[1]);
  return 1;
}

int alongLine(Vector* p) {
  const Vector s = vect(20001), e = vect(20002);
  Vector f = foot(s, e, *p);
  const bool inside = f.x >= std::fmin(s.x, e.x) && f.x <= std::fmax(s.x, e.x) && f.y >= std::fmin(s.y, e.y) &&
                      f.y <= std::fmax(s.y, e.y);
  if (!inside) {
    double ds = std::hypot(p->x - s.x, p->y - s.y), de = std::hypot(p->x - e.x, p->y - e.y);
    f = ds < de ? s : e;
  }
  *p = f;
  return 1;
}

int onArc(Vector* p) {
  const Vector c = vect(20005), r = vect(20006), s = vect(20007), e = vect(20008);
  if (same(*p, c)) return 0;
  Vector f = *p;
  tvsVclcPerCir(&c, &e, p, &f);
  const double a = turn(c, r, f);
  const double direction = real(10000);
  if (direction > 0 && a > turn(c, r, e))
    f = e;
  else if (direction <= 0 && a < turn(c, r, s))
    f = s;
  *p = f;
  return 1;
}

int onEllipticArc(Vector* p) {
  EarcParam earc{};
  earc.centre = vect(20005);
  earc.start = vect(20007);
  earc.end = vect(20008);
  earc.longRadius = real(10003);
  earc.shortRadius = real(10005);
  earc.axisAngle = real(10004);
  const Vector r = vect(20006);
  if (same(*p, earc.centre)) return 0;
  Vector f = *p;
  tvsVclcPerElps(&earc, p, &r, &f, 0);
  auto angleOf = [&](const Vector& q, bool exact) {
    bool atRef = exact ? (q.x == r.x && q.y == r.y) : (std::fabs(q.x - r.x) <= kTiny && std::fabs(q.y - r.y) <= kTiny);
    return atRef ? 0.0 : turn(earc.centre, r, q);
  };
  const double a = angleOf(f, true);
  const double direction = real(10000);
  if (direction > 0 && a > angleOf(earc.end, false))
    f = earc.end;
  else if (direction <= 0 && a < angleOf(earc.start, false))
    f = earc.start;
  *p = f;
  return 1;
}

int alongFigure(Vector* p) {
  switch (integer(0)) {
    case 1: return alongLine(p);
    case 3: {
      const Vector c = vect(20005), on = vect(20006);
      return sysVclcMoveCarcPnt(p, &c, std::hypot(on.x - c.x, on.y - c.y));
    }
    case 4: return onArc(p);
    case 5: {
      const Vector c = vect(20005);
      return sysVclcMoveElpsPnt(p, &c, real(10003), real(10005), real(10004));
    }
    case 6: return onEllipticArc(p);
    default: return 1;
  }
}

int onRay(Vector* p) {
  const int mode = integer(3);
  const Vector p1 = vect(20001), p2 = vect(20002);
  if (mode == 13) return (std::fabs(p->x - p1.x) > kSame || std::fabs(p->y - p1.y) > kSame) ? 1 : 0;
  if (mode != 10 && mode != 11 && mode != 12) return 1;
  const Vector a = mode == 11 ? p2 : p1, b = mode == 11 ? p1 : p2;
  const Vector f = foot(a, b, *p);
  if (!same(f, a)) {
    if (dot(a, b, a, f) < kTiny) return 0;
  } else if (mode == 11) {
    return 0;
  }
  if (mode == 12 && (same(f, b) || std::hypot(f.x - a.x, f.y - a.y) > std::hypot(b.x - a.x, b.y - a.y))) return 0;
  *p = f;
  return 1;
}

int beyondPoint(Vector* p) {
  const int mode = integer(3);
  const Vector p1 = vect(20001), p2 = vect(20002);
  if (mode == 10 || mode == 14) {
    const Vector f = foot(p1, p2, *p);
    bool ok = mode == 10 ? dot(p2, p1, p2, f) <= kTiny : dot(p1, p2, p1, f) >= kTiny;
    if (!ok) return 0;
    *p = f;
    return 1;
  }
  if (mode == 13) {
    Vector f0 = *p;
    tvsVclcPerCir(&p1, &p2, p, &f0);
    const Vector d{2 * p1.x - f0.x, 2 * p1.y - f0.y};
    const Vector f = foot(p1, f0, *p);
    if (same(f, f0) || same(f, d)) return 0;
    if (dot(f, f0, f, d) < kTiny) return 0;
    *p = f;
    return 1;
  }
  return 1;
}

int minimumDistance(Vector* p) {
  const Vector a = vect(20001);
  Vector q = *p;
  if (integer(0)) sysFgclcGetDimnIndex(&a, &q);
  if (std::hypot(q.x - a.x, q.y - a.y) <= real(10003) / 2) return 0;
  *p = q;
  return 1;
}

int onLineAwayFromNormal(Vector* p) {
  const Vector p1 = vect(20001), p2 = vect(20002);
  // The normal through P1: P1 and P1 turned a quarter from P2.
  const Vector n{p1.x - (p2.y - p1.y), p1.y + (p2.x - p1.x)};
  const Vector g = foot(p1, n, *p);
  if (std::hypot(p->x - g.x, p->y - g.y) <= kTiny) return 0;
  *p = foot(p1, p2, *p);
  return 1;
}

constexpr uint32_t kNoPickBoxType = 82;

// The half-size in pixels of the pick box around the cursor while the
// running command picks entities: the drawing's cursor size when its
// extension flag is on, else none.
int pickBoxSize(DrawWindowRecord* window, uint32_t type) {
  if (!window || type == kNoPickBoxType || !sysKrnlIsSearchCursor()) return 0;
  DrawingId id = sysWndGetDrawingId(window);
  EnvCursorType setting{};
  if (!id || !tvsDbGetEnvCursorType(id, &setting) || !setting.extension) return 0;
  return setting.type;
}

}  // namespace

int sysCurPickBoxSize() { return cursor().drawn ? cursor().pickBox : 0; }

RK_API int tvsCurCalcCursorPoint(DrawWindowRecord* window, uint32_t type, Vector* point) {
  if (!window || !point) return 0;
  if (type >= kOwnCursor)
    return sysKrnlSendMessage(nullptr, kMsgCalcCursor, window, type, reinterpret_cast<LPARAM>(point)) ? 1 : 0;
  switch (type) {
    case 4: return windowProportion(window, point);
    case 6:
    case 90: return angleStep(window, vect(20001), point);
    case 67:
    case 91: {
      void* list = nullptr;
      tvsCmdGetCursorPntrParam(30000, &list);
      const int32_t n = integer(1);
      if (!list || n < 1) return 0;
      return angleStep(window, static_cast<const Vector*>(list)[n - 1], point);
    }
    case 28: return alongFigure(point);
    case 48: return onRay(point);
    case 50: return beyondPoint(point);
    case 54: return minimumDistance(point);
    case 61:
    case 63: return onLineAwayFromNormal(point);
    default: return 1;
  }
}

// The cursor of built-in types is not drawn by the kernel; a command's own
// cursor is drawn by the command into the open device with the XOR pen.
RK_API void sysCurDrawCursor(int flag) {
  CursorState& c = cursor();
  const uint32_t type = tvsCmdGetCursorType();
  if (type == 0) {
    c.drawn = false;
    return;
  }
  const bool draw = flag != 0;
  if (draw == c.drawn) return;
  c.drawn = draw;
  if (draw) c.pickBox = pickBoxSize(c.window, type);
  if (type < kOwnCursor || !c.window) return;
  const int opened = sysVgdiStartGdiCall(kVgdiView, c.window, nullptr, nullptr, nullptr);
  if ((opened & 0xFFFF) == kVgdiFailed) return;
  sysVgdiSetRasterOp(sysGdiGetSysFirstColor() != 0 ? R2_NOTXORPEN : R2_XORPEN);
  sysVgdiSetPenNo(0);
  sysVgdiSetPen(1, 1);
  // Curves of the cursor are drawn whole, without the drawing's arc
  // division; the drawing itself is never written for it.
  int previous = sysVgdiSetArcDivideOff(1);
  sysKrnlSendMessage(nullptr, kMsgDrawCursor, c.window, type, reinterpret_cast<LPARAM>(&c.point));
  sysVgdiSetArcDivideOff(previous);
  // The pick box is kept for the entity search; no outline is drawn for it.
  if ((opened & 0xFFFF) == kVgdiOpened) sysVgdiEndGdiCall();
}

bool sysCurIsCursorShown() { return cursor().drawn; }

RK_API void sysCurMoveCursor(DrawWindowRecord* window, const Vector* point) {
  sysCurDrawCursor(0);
  cursor().window = window;
  if (point) cursor().point = *point;
  sysCurDrawCursor(1);
}
