// The exported ellipse crossings: the two geometry blocks copied into
// figure records and handed to the ellipse crossing solver.
#include "RkEnti32/cross.h"
#include "figure/figure_ops.h"
#include "solver/ellipse_solver.h"

RK_API int tvsVclcCross2E(const EarcParam* earc1, const EarcParam* earc2, uint16_t* count, Vector* out) {
  if (!earc1 || !earc2 || !count || !out) return 0;
  FigRec f1{}, f2{};
  f1.kind = f2.kind = kEntEarc;
  f1.earc = *earc1;
  f2.earc = *earc2;
  return rkgeo::CrossEllipseQuartic(f1, f2, count, out);
}

RK_API int tvsVclcCrossAE(const ArcParam* arc, const EarcParam* earc, uint16_t* count, Vector* out) {
  if (!arc || !earc || !count || !out) return 0;
  FigRec f1{}, f2{};
  f1.kind = kEntArc;
  f2.kind = kEntEarc;
  f1.arc = *arc;
  f2.earc = *earc;
  return rkgeo::CrossEllipseQuartic(f1, f2, count, out);
}
