// Figures on one pixel of a memory bitmap. A figure's box here bounds every
// point its drawer hands the device: the stored points, and a centre plus
// at most the radius (or the sum of the half axes) times a sine or cosine,
// which never exceed one.
#include "render/pixel_cull.h"

#include <algorithm>
#include <cmath>

#include "RkDB32/vgdi.h"
#include "RkKinds.h"
#include "render/clip_rect.h"
#include "render/entity_draw.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

bool boxOnOnePixel(const ExtBox& box) {
  const Context& c = vgdi();
  if (!c.open || c.kind != kVgdiBitmap || !(c.map.sx > 0.0) || !(c.map.sy > 0.0)) return false;
  Vector low{box.minX, box.minY}, high{box.maxX, box.maxY};
  if (outcode(low, c.view) != 0 || outcode(high, c.view) != 0) return false;  // clipping could add points
  // Axis by axis: most figures that are no one pixel already differ in x.
  LONG a, b;
  if (!ownDeviceX(c.map, low.x, &a) || !ownDeviceX(c.map, high.x, &b) || a != b) return false;
  return ownDeviceY(c.map, low.y, &a) && ownDeviceY(c.map, high.y, &b) && a == b;
}

}  // namespace rkvgdi

namespace {

// A point that is no number makes the box none (it converts to no pixel).
void unite(ExtBox& box, const Vector& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    box.minX = NAN;
    return;
  }
  box.minX = std::min(box.minX, p.x);
  box.minY = std::min(box.minY, p.y);
  box.maxX = std::max(box.maxX, p.x);
  box.maxY = std::max(box.maxY, p.y);
}

ExtBox around(const Vector& c, double reach) { return {c.x - reach, c.y - reach, c.x + reach, c.y + reach}; }

// The box of what the figure's drawer draws; false when a value its drawer
// needs is missing (the drawer then fails as it always has).
bool figureBox(const EntRecord* ent, ExtBox* out) {
  Vector c, a, b;
  double r = 0.0, r2 = 0.0, rotation = 0.0;
  switch (ent->kind) {
    case kEntLine:
      if (!dbReadPoint(ent, 0, &a) || !dbReadPoint(ent, 1, &b)) return false;
      *out = {a.x, a.y, a.x, a.y};
      unite(*out, a);
      unite(*out, b);
      return true;
    case kEntCirc:
      if (!dbReadPoint(ent, 0, &c) || !dbReadReal(ent, 0, &r)) return false;
      *out = around(c, std::fabs(r));
      return true;
    case kEntArc:
      if (!dbReadPoint(ent, 0, &c) || !dbReadPoint(ent, 1, &a) || !dbReadPoint(ent, 2, &b) ||
          !dbReadReal(ent, 0, &r) || !dbIntAt(ent, 0)) {
        return false;
      }
      *out = around(c, std::fabs(r));
      unite(*out, a);
      unite(*out, b);
      return true;
    case kEntOval:
    case kEntEarc: {
      bool arc = ent->kind == kEntEarc;
      if (!dbReadPoint(ent, 0, &c) || !dbReadReal(ent, 0, &r) || !dbReadReal(ent, 1, &r2) ||
          !dbReadReal(ent, 2, &rotation)) {
        return false;
      }
      if (arc && (!dbReadPoint(ent, 1, &a) || !dbReadPoint(ent, 2, &b) || !dbIntAt(ent, 0))) return false;
      *out = around(c, std::fabs(r) + std::fabs(r2));
      if (arc) {
        unite(*out, a);
        unite(*out, b);
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

bool dbFigureOnOnePixel(const EntRecord* ent) {
  if (dbDragOn()) return false;
  ExtBox box;
  return figureBox(ent, &box) && rkvgdi::boxOnOnePixel(box);
}
