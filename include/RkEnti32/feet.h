// Exports of the geometry kernel's feet: the nearest and farthest points of
// a figure, the perpendicular foot on an ellipse, tangent points from a
// point to a circle, a tangent of an ellipse and quadrant and axis points.
#pragma once

#include <cstdint>

#include "RkEnti32/figure.h"
#include "RkExport.h"
#include "RkRecords.h"

// The foot of p on the whole ellipse of an elliptic-arc block nearest to
// ref (mode 0) or farthest from it (mode 1); the distance from p to it.
RK_API double tvsVclcPerElps(const EarcParam* earc, const Vector* p, const Vector* ref, Vector* foot,
                             uint16_t mode);
// The nearest (farthest) point of a figure's whole curve seen from p, its
// distance from p in dist; the result is the distance from ref to it (0.0
// for lines). Other kinds and unusable radii write nothing and give 0.0.
RK_API double sysVclcCalcDistNear(const FigRec* fig, const Vector* p, const Vector* ref, Vector* point,
                                  double* dist);
RK_API double sysVclcCalcDistFar(const FigRec* fig, const Vector* p, const Vector* ref, Vector* point,
                                 double* dist);
// The two tangent points from p to the circle; 0 when p lies inside or on it.
RK_API int sysVclcTouchCir(const Vector* centre, double radius, const Vector* p, Vector* points);
RK_API int sysVclcCalcContCir(Vector* points, const Vector* p, const Vector* centre, double radius);
// A second point of the tangent at p (axis frame, on the ellipse a, b).
RK_API void sysVclcTouchOval(const Vector* p, Vector* q, double a, double b);
// The four quadrant points of a circle from the given angle on.
RK_API void sysVclcCalcCircPnt(Vector* points, const Vector* centre, double radius, double angle);
// The centre and the four axis ends of an ellipse.
RK_API void sysVclcCalcOvalPnt(Vector* points, const Vector* centre, double a, double b, double angle);
