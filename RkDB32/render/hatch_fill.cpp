// Hatching on the drawing device: a fill entity's pattern and a fill given
// as a structure, both through the hatch core with a painter that draws the
// strokes as lines and the marks as closed triangles in the current pen.
#include "RkDB32/environment.h"
#include "RkDB32/hatch.h"
#include "RkDB32/vgdi.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "render/entity_draw.h"

namespace {

// Reports success whatever the device call does, because a 0 here would make the engine give up
// the whole fill.
int drawSegment(void*, const Vector* a, const Vector* b) {
  sysVgdiDrawLine(a, b);
  return 1;
}

int drawMark(void*, const Vector* corners) {
  // The engine hands over three corners; repeating the first closes the outline.
  Vector closed[4] = {corners[0], corners[1], corners[2], corners[0]};
  sysVgdiDrawPolyline(closed, 4);
  return 1;
}

int cancelKey(void*) { return sysKrnlIsCancelKeyDown(); }

constexpr HatchPainter kScreen{nullptr, drawSegment, drawMark, cancelKey};

// Draws one boundary element by its kind. Missing geometry or an unknown kind gives 0, which the
// caller ignores, so the remaining elements are still drawn.
int drawBoundaryItem(const TeItem& item) {
  if (!item.geometry) return 0;
  switch (item.kind) {
    case kEntLine: {
      auto* g = static_cast<const LineParam*>(item.geometry);
      return sysVgdiDrawLine(&g->start, &g->end);
    }
    case kEntCirc: {
      auto* g = static_cast<const CircParam*>(item.geometry);
      return sysVgdiDrawCirc(&g->centre, g->radius);
    }
    case kEntArc: {
      auto* g = static_cast<const ArcParam*>(item.geometry);
      return dbEmitArc(g->centre, g->start, g->end, g->radius, g->direction);
    }
    case kEntOval: {
      auto* g = static_cast<const OvalParam*>(item.geometry);
      return sysVgdiDrawOval(&g->centre, g->longRadius, g->shortRadius, g->axisAngle);
    }
    case kEntEarc: {
      auto* g = static_cast<const EarcParam*>(item.geometry);
      return dbEmitEarc(g->centre, g->start, g->end, g->longRadius, g->shortRadius, g->axisAngle, g->direction);
    }
    default: return 0;
  }
}

}  // namespace

// Sets no pen, so the caller has to choose it first. A count without a chain is refused, while an
// empty boundary is a success with nothing drawn.
RK_API int dbHatchFill(DrawingId id, uint8_t kind, const Vector* base, const SubEntNode* first, uint16_t count,
                       const double* reals) {
  if (!base) return 0;
  EnvPScale ps{};
  // An unreadable paper scale falls back to 1.0. The same factor serves all three scales of the
  // job.
  double s = tvsDbGetEnvPScale(id, &ps) ? ps.factor : 1.0;
  HatchJob job{kind, *base, first, nullptr, count, reals, s, s, s, 0.0, static_cast<uint8_t>(dbDragOn() ? 1 : 0)};
  if (count && !first) return 0;
  return rkDbHatchRun(&job, &kScreen);
}

// Draws the boundary first and then the hatch in the same pen. The scales are all 1.0, so the
// lengths are used as given. Returns 1 even when there is nothing to draw or the hatch fails.
RK_API int sysDbDrawStructFill(void*, const StructFill* fill) {
  if (!fill || (fill->count && !fill->items)) return 1;
  dbSetPlainPen(0, 1, 1);
  for (uint16_t i = 0; i < fill->count; ++i) drawBoundaryItem(fill->items[i]);
  HatchJob job{fill->kind, fill->base, nullptr, fill->items, fill->count, fill->reals, 1.0, 1.0, 1.0, 0.0,
               static_cast<uint8_t>(dbDragOn() ? 1 : 0)};
  rkDbHatchRun(&job, &kScreen);
  return 1;
}
