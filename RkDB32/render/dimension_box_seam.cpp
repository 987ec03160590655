// The extent of a dimension until the renderer's dimension geometry (its
// readers, value texts and per-kind helpers) is built: a stored dimension
// measures the box of its stored positions (every point but point 0, the
// text direction), so that dimensions keep a box through loads and copies
// instead of being taken for degenerate; the flat form has no box yet.
#include <cmath>

#include "render/dimension_box_seam.h"

int dbGetDimnExtBox(DbCtrl*, EntRecord* ent, const EntParam*, ExtBox* out) {
  if (!ent || !out) return 0;
  ExtBox box = kRkEmptyExtBox;
  bool any = false;
  const PointNode* p = ent->points;
  for (uint16_t i = 0; i < ent->pointCount && p; ++i, p = p->next) {
    if (i == 0 || !std::isfinite(p->x) || !std::isfinite(p->y)) continue;
    box.minX = std::fmin(box.minX, p->x), box.minY = std::fmin(box.minY, p->y);
    box.maxX = std::fmax(box.maxX, p->x), box.maxY = std::fmax(box.maxY, p->y);
    any = true;
  }
  if (!any) return 0;
  *out = box;
  return 1;
}
