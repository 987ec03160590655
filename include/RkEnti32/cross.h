// Exports of the geometry kernel's crossings: lines, circles, arcs and
// ellipses pairwise, the bounded variants for segments and arc ranges, and
// the automatic crossing of two figures of any kinds. Counts are 16-bit;
// callers provide room for 2 points (4 for the ellipse crossings).
#pragma once

#include <cstdint>

#include "RkEnti32/figure.h"
#include "RkExport.h"
#include "RkRecords.h"

// ---------------------------------------------------------------- circles and arcs
// Crossings of two full circles: 0, 1 (touching) or 2.
RK_API uint16_t sysVclcCross2Cir(const Vector* c1, double r1, const Vector* c2, double r2, Vector* out);
// 1 and near replaced by the crossing of the two circles nearest to it.
RK_API int sysVclcCalcCCPnt(const Vector* c1, double r1, const Vector* c2, double r2, Vector* near);
// Crossings lying on both arcs; 1 when count >= 1.
RK_API int tvsVclcCross2A(const ArcParam* arc1, const ArcParam* arc2, uint16_t* count, Vector* out);

// ---------------------------------------------------------------- lines with circles
// Infinite line and full circle: 0 or 2 points (a tangent point twice).
RK_API uint16_t sysVclcCrossLnCr(const Vector* centre, double r, const LineParam* line, Vector* out);
// 1 and near replaced by the crossing of the infinite line and the full circle nearest to it.
RK_API int sysVclcCrossLC1Pnt(const LineParam* line, const ArcParam* arc, Vector* near);
// Crossings on the segment and on the arc; 1 when count >= 1.
RK_API int tvsVclcCrossLA(const LineParam* line, const ArcParam* arc, uint16_t* count, Vector* out);

// ---------------------------------------------------------------- lines
// The crossing of the infinite lines; parallel lines meet only at a shared end.
RK_API int sysVclcCross2Lin(const LineParam* line1, const LineParam* line2, Vector* point);
// 1 when the crossing lies on both segments (the point is written whenever found).
RK_API int tvsVclcCross2L(const LineParam* line1, const LineParam* line2, Vector* point);
// The crossing of the infinite lines p1 p2 and q1 q2; 0 when parallel.
RK_API int sysVclcCrossLinLinPnt(Vector* point, const Vector* p1, const Vector* p2, const Vector* q1,
                                 const Vector* q2);

// ---------------------------------------------------------------- lines with ellipses
// Infinite line and full ellipse: 0, 1 (tangent) or 2 points.
RK_API uint16_t sysVclcCrossLnOv(const LineParam* line, const Vector* centre, double a, double b, double angle,
                                 Vector* out);
// Crossings on the segment and on the elliptic arc; 1 when count >= 1.
RK_API int tvsVclcCrossLE(const LineParam* line, const EarcParam* earc, uint16_t* count, Vector* out);

// ---------------------------------------------------------------- ellipses
// Crossings of two elliptic arcs, and of an arc and an elliptic arc: at most
// 4 distinct points on both curves and in both ranges; 1 when count >= 1.
RK_API int tvsVclcCross2E(const EarcParam* earc1, const EarcParam* earc2, uint16_t* count, Vector* out);
RK_API int tvsVclcCrossAE(const ArcParam* arc, const EarcParam* earc, uint16_t* count, Vector* out);

// ---------------------------------------------------------------- automatic crossing
// All crossings on both figures as drawn (room for 4 points).
RK_API int tvsVclcCrossEnt(const FigRec* fig1, const FigRec* fig2, uint16_t* count, Vector* points);
// Crossings of lines, circles and arcs as drawn, a tangent point once.
RK_API int sysVclcCrossAutoLA(const FigRec* fig1, const FigRec* fig2, uint16_t* count, Vector* points);
// 1 and near replaced by the crossing on both figures as drawn nearest to it.
RK_API int sysVclcCrossAutoApp(const FigRec* fig1, const FigRec* fig2, Vector* near);
// 1 and near replaced by the crossing of the extended figures nearest to it.
RK_API int sysVclcCrossAuto(const FigRec* fig1, const FigRec* fig2, Vector* near);
