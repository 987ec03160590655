// Figures on one pixel of a memory bitmap. A figure's box here bounds every
// point its drawer hands the device: the stored points, and a centre plus
// at most the radius (or the sum of the half axes) times a sine or cosine,
// which never exceed one. The drawers ask with the geometry they read.
#include "render/pixel_cull.h"

#include <algorithm>
#include <cmath>

#include "RkDB32/vgdi.h"
#include "render/clip_rect.h"
#include "render/entity_draw.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

// A box two pixels wide or high reaches two device columns or rows at
// least: most figures that are no one pixel are told so without a
// conversion. It only ever says no, and a figure it turns away is drawn in
// full, which sets what passing it by would (nothing, on one pixel).
bool clearlyWider(const ExtBox& box, const Mapping& m) {
  return box.maxX - box.minX >= 2.0 * m.sx || box.maxY - box.minY >= 2.0 * m.sy;
}

}  // namespace

bool boxOnOnePixel(const ExtBox& box) {
  const Context& c = vgdi();
  if (!c.open || c.kind != kVgdiBitmap || !(c.map.sx > 0.0) || !(c.map.sy > 0.0)) return false;
  if (clearlyWider(box, c.map)) return false;
  // Axis by axis: most figures that are no one pixel already differ in x.
  // The view is asked last: the test is all of its parts, in any order.
  LONG a, b;
  if (!ownDeviceX(c.map, box.minX, &a) || !ownDeviceX(c.map, box.maxX, &b) || a != b) return false;
  if (!ownDeviceY(c.map, box.minY, &a) || !ownDeviceY(c.map, box.maxY, &b) || a != b) return false;
  Vector low{box.minX, box.minY}, high{box.maxX, box.maxY};
  return outcode(low, c.view) == 0 && outcode(high, c.view) == 0;  // clipping could add points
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

}  // namespace

bool dbLineOnOnePixel(const Vector& a, const Vector& b) {
  if (dbDragOn()) return false;
  ExtBox box{a.x, a.y, a.x, a.y};
  unite(box, a);
  unite(box, b);
  return rkvgdi::boxOnOnePixel(box);
}

bool dbCurveOnOnePixel(const Vector& centre, double reach, const Vector* start, const Vector* end) {
  if (dbDragOn()) return false;
  ExtBox box{centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach};
  if (start) unite(box, *start);
  if (end) unite(box, *end);
  return rkvgdi::boxOnOnePixel(box);
}
