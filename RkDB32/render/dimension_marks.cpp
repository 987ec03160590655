// Where the parts of a dimension or leader go, and the end marks they
// carry: each part is drawn into the open call, or united into the box of
// an extent-box computation, by the same code. Relies on the primitives of
// the drawing call and on the box rules of the database.
#include <cmath>

#include "DB/extbox.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "render/dimension_lines.h"
#include "render/term_angles.h"

namespace rkannot {

namespace {

constexpr double kRoundMarkRatio = 0.16666666666666666;  // the radius of a round mark per its length

bool markDrawn(const Vector& tip, const Vector& toward, double length, uint8_t kind) {
  if (!(std::fabs(length) >= kTol) || kind == kRkMarkNone) return false;
  double d = 0.0;
  return tvsVclcDist(&tip, &toward, &d) != 0;
}

}  // namespace

void Emitter::line(const Vector& a, const Vector& b) {
  if (box_) {
    rkdb::unitePoint(*box_, a);
    rkdb::unitePoint(*box_, b);
    return;
  }
  if (!sysVgdiDrawLine(&a, &b)) ok_ = false;
}

void Emitter::polyline(const Vector* points, int n) {
  if (box_) {
    for (int i = 0; i < n; ++i) rkdb::unitePoint(*box_, points[i]);
    return;
  }
  if (n >= 2 && !sysVgdiDrawPolyline(points, n)) ok_ = false;
}

void Emitter::arc(const Vector& centre, const Vector& from, const Vector& to, double radius) {
  if (box_) {
    rkdb::uniteBox(*box_, rkdb::arcBox(centre, from, to, radius, 1));
    return;
  }
  if (!sysVgdiDrawArc(&centre, &from, &to, radius)) ok_ = false;
}

void Emitter::circle(const Vector& centre, double radius) {
  if (box_) {
    rkdb::uniteBox(*box_, rkdb::circBox(centre, radius));
    return;
  }
  if (!sysVgdiDrawCirc(&centre, radius)) ok_ = false;
}

void Emitter::disc(const Vector& centre, double radius) {
  if (box_) {
    rkdb::uniteBox(*box_, rkdb::circBox(centre, radius));
    return;
  }
  if (!sysVgdiDrawFillCirc(&centre, radius)) ok_ = false;
}

void Emitter::point(const Vector& p) {
  if (box_) rkdb::unitePoint(*box_, p);
}

void Emitter::mark(const Vector& tip, const Vector& toward, double length, uint8_t kind) {
  if (!markDrawn(tip, toward, length, kind)) return;
  switch (kind) {
    case kRkMarkArrow:
    case kRkMarkSlash: {
      const Vector segment[2] = {tip, toward};
      Vector wings[2];
      dbCalcTermAngles(wings, segment, length, kind);
      line(wings[0], tip);
      line(tip, wings[1]);
      return;
    }
    case kRkMarkCircle: circle(tip, length * kRoundMarkRatio); return;
    case kRkMarkDisc: disc(tip, length * kRoundMarkRatio); return;
    default: return;  // no such mark
  }
}

}  // namespace rkannot

RK_API int dbDrawDimnTerminator(const Vector* segment, double length, uint8_t kind) {
  if (!segment) return 0;
  rkannot::Emitter out;
  out.mark(segment[0], segment[1], length, kind);
  return out.result();
}
