// The drawers of the figure kinds (line, point, circle, arc, oval,
// elliptic arc, hole, spline), the sheet frame, the embedded object and
// the reserved kinds. Each applies the visibility rule, the drag transform
// and the pen pass before it emits a primitive of the open drawing call; a
// figure on one pixel of a memory bitmap is passed by once read.
#include <cmath>
#include <vector>

#include "RkDB32/colours.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSrvc32/client_objects.h"
#include "render/entity_draw.h"
#include "render/pixel_cull.h"
#include "render/vgdi_caller_options.h"

namespace {

constexpr double kHoleLineReach = 1.1;  // centre lines reach past the circle by a tenth of the radius
constexpr uint8_t kHoleLineType = 4;
constexpr uint16_t kFirstPart = 1;
constexpr uint16_t kSecondPart = 2;
constexpr int kWinObjPaint = 1;
constexpr int kWinObjFrame = 2;

void drag(Vector* p) {
  if (dbDragOn()) dbTransformPoint(p);
}
// Points dragged alike, the drag asked once.
void dragPoints(Vector* p, int count) {
  if (!dbDragOn()) return;
  for (int i = 0; i < count; ++i) dbTransformPoint(&p[i]);
}
void dragLength(double* r) {
  if (dbDragOn()) dbScaleDragLength(r);
}
void dragAngle(double* a) {
  if (dbDragOn()) dbAddDragAngle(a);
}

// The ends of an arc in the order the device draws it.
void orderEnds(const Vector& a, const Vector& b, uint8_t direction, Vector* from, Vector* to) {
  *from = direction ? a : b;
  *to = direction ? b : a;
}

}  // namespace

int dbEmitArc(const Vector& centre, const Vector& a, const Vector& b, double radius, uint8_t direction) {
  if (sysVclcCheckEquPnt(&a, &b)) return sysVgdiDrawCirc(&centre, radius);
  Vector from, to;
  orderEnds(a, b, direction, &from, &to);
  return sysVgdiDrawArc(&centre, &from, &to, radius);
}

int dbEmitEarc(const Vector& centre, const Vector& a, const Vector& b, double r1, double r2, double rotation,
               uint8_t direction) {
  if (sysVclcCheckEquPnt(&a, &b)) return sysVgdiDrawOval(&centre, r1, r2, rotation);
  Vector from, to;
  orderEnds(a, b, direction, &from, &to);
  return sysVgdiDrawEarc(&centre, &from, &to, r1, r2, rotation);
}

int dbDrawNothing(HWND, DbCtrl*, EntRecord*) { return 1; }

int dbDrawLine(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  Vector p[2];
  if (!dbReadPoints(ent, 2, p)) return 0;
  if (dbLineOnOnePixel(p[0], p[1])) return 1;
  dragPoints(p, 2);
  if (dbInPenPass(ent, kFirstPart)) sysVgdiDrawLine(&p[0], &p[1]);
  return 1;
}

// Shape codes 1 to 3 are the device's marks 0 to 2; code 4 and codes the
// system does not know draw nothing, so one stray byte cannot stop a redraw.
int dbDrawPont(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  if (dbOnOutputDevice()) return 1;
  Vector p;
  IntNode* shape = dbIntAt(ent, 0);
  if (!dbReadPoint(ent, 0, &p) || !shape) return 0;
  uint8_t code = rkIntByte(shape, 0);
  if (code < 1 || code > 3) return 1;
  drag(&p);
  if (dbInPenPass(ent, kFirstPart)) sysVgdiDrawPoint(&p, static_cast<uint8_t>(code - 1));
  return 1;
}

int dbDrawCirc(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  Vector c;
  double r;
  if (!dbReadPoint(ent, 0, &c) || !dbReadReal(ent, 0, &r)) return 0;
  if (dbCurveOnOnePixel(c, std::fabs(r), nullptr, nullptr)) return 1;
  drag(&c);
  dragLength(&r);
  if (dbInPenPass(ent, kFirstPart)) sysVgdiDrawCirc(&c, r);
  return 1;
}

int dbDrawArc(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  Vector p[3];  // centre, start, end
  double r;
  IntNode* dir = dbIntAt(ent, 0);
  if (!dbReadPoints(ent, 3, p) || !dbReadReal(ent, 0, &r) || !dir) return 0;
  if (dbCurveOnOnePixel(p[0], std::fabs(r), &p[1], &p[2])) return 1;
  dragPoints(p, 3);
  dragLength(&r);
  if (dbInPenPass(ent, kFirstPart)) dbEmitArc(p[0], p[1], p[2], r, rkIntByte(dir, 0));
  return 1;
}

int dbDrawOval(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  Vector c;
  double r1, r2, rot;
  if (!dbReadPoint(ent, 0, &c) || !dbReadReal(ent, 0, &r1) || !dbReadReal(ent, 1, &r2) || !dbReadReal(ent, 2, &rot)) {
    return 0;
  }
  if (dbCurveOnOnePixel(c, std::fabs(r1) + std::fabs(r2), nullptr, nullptr)) return 1;
  drag(&c);
  dragLength(&r1);
  dragLength(&r2);
  dragAngle(&rot);
  if (dbInPenPass(ent, kFirstPart)) sysVgdiDrawOval(&c, r1, r2, rot);
  return 1;
}

int dbDrawEarc(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  Vector c, a, b;
  double r1, r2, rot;
  IntNode* dir = dbIntAt(ent, 0);
  if (!dbReadPoint(ent, 0, &c) || !dbReadPoint(ent, 1, &a) || !dbReadPoint(ent, 2, &b) || !dbReadReal(ent, 0, &r1) ||
      !dbReadReal(ent, 1, &r2) || !dbReadReal(ent, 2, &rot) || !dir) {
    return 0;
  }
  if (dbCurveOnOnePixel(c, std::fabs(r1) + std::fabs(r2), &a, &b)) return 1;
  drag(&c);
  drag(&a);
  drag(&b);
  dragLength(&r1);
  dragLength(&r2);
  dragAngle(&rot);
  if (dbInPenPass(ent, kFirstPart)) dbEmitEarc(c, a, b, r1, r2, rot, rkIntByte(dir, 0));
  return 1;
}

// The circle is the first part, the two centre lines the second; each part
// shows when its half of the blank filter passes.
int dbDrawHole(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 1)) return 1;
  Vector c;
  double r, a;
  if (!dbReadPoint(ent, 0, &c) || !dbReadReal(ent, 0, &r) || !dbReadReal(ent, 1, &a)) return 0;
  drag(&c);
  dragLength(&r);
  dragAngle(&a);
  bool circle = sysDbCheckBlnk(ent, &db->blank, 1) != 0;
  bool lines = sysDbCheckBlnk(ent, &db->blank, 2) != 0;
  if (!circle && !lines) circle = lines = true;  // shown only by selection: both parts
  if (circle && dbInPenPass(ent, kFirstPart)) sysVgdiDrawCirc(&c, r);
  if (lines) {
    uint8_t saved = ent->lineType;
    ent->lineType = kHoleLineType;
    dbSetEntPen(db, ent, 2);
    if (dbInPenPass(ent, kSecondPart)) {
      double ca = kHoleLineReach * r * std::cos(a), sa = kHoleLineReach * r * std::sin(a);
      Vector along1{c.x + ca, c.y + sa}, along2{c.x - ca, c.y - sa};
      Vector across1{c.x - sa, c.y + ca}, across2{c.x + sa, c.y - ca};
      sysVgdiDrawLine(&along1, &along2);
      sysVgdiDrawLine(&across1, &across2);
    }
    ent->lineType = saved;
  }
  return 1;
}

// A count beyond the point chain is refused; fewer than two points draw nothing.
int dbDrawSpln(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  IntNode* head = dbIntAt(ent, 0);
  if (!head) return 0;
  int count = rkIntLow(head);
  if (count > ent->pointCount) return 0;
  if (count < 2) return 1;
  try {
    std::vector<Vector> points(static_cast<size_t>(count));
    PointNode* n = ent->points;
    for (int i = 0; i < count; ++i, n = n->next) {
      if (!n) return 0;
      points[i] = {n->x, n->y};
      drag(&points[i]);
    }
    if (dbInPenPass(ent, kFirstPart)) sysVgdiDrawSpln(points.data(), count, rkIntByte(head, 2));
  } catch (...) {
    return 0;
  }
  return 1;
}

int dbDrawShet(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbPartShown(db, ent)) return 1;
  Vector corners[5];
  for (int i = 0; i < 4; ++i) {
    if (!dbReadPoint(ent, i, &corners[i])) return 0;
    drag(&corners[i]);
  }
  corners[4] = corners[0];
  for (int i = 0; i < 4; ++i) sysVgdiDrawLine(&corners[i], &corners[i + 1]);
  return 1;
}

// The object's area is blanked first (the null pen on output devices,
// the background on views), then the object is painted over it.
int dbDrawWinObj(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  Vector origin;
  double width, height;
  if (!dbReadPoint(ent, 0, &origin) || !dbReadReal(ent, 0, &width) || !dbReadReal(ent, 1, &height) ||
      !dbIntAt(ent, 0)) {
    return 0;
  }
  bool erased = (ent->flags & kEntFlagErased) != 0;
  if (!dbDragOn() || erased) {
    Vector area[] = {origin, {origin.x + width, origin.y}, {origin.x + width, origin.y + height},
                     {origin.x, origin.y + height}, origin};
    int count = 5;
    int colour = sysVgdiGetPenColor(), lineType = sysVgdiGetPenLineType();
    bool output = dbOnOutputDevice();
    uint32_t mono = output ? sysVgdiSetMonoPrintFlag(0) : 0;
    sysVgdiSetPen(output ? kColorNullPen : kColorBackground, 1);
    sysVgdiDrawPolygon(area, &count, 1);
    if (output) sysVgdiSetMonoPrintFlag(mono);
    sysVgdiSetPen(static_cast<BYTE>(colour), static_cast<BYTE>(lineType));
  }
  if (erased) return 1;
  bool selected = (ent->flags & kEntFlagSelected) && !dbDrawnForOutput(db);
  int flags = (dbDragOn() ? 0 : kWinObjPaint) | ((ent->flags & kEntFlagVirtual) || selected ? kWinObjFrame : 0);
  sysVgdiDrawWinObj(sysOleGetClientObjectFromEnt(ent), &origin, &width, &height, flags);
  return 1;
}
