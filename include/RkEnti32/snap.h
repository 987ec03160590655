// Exports of the geometry kernel's point modes and the small utilities
// beside them: the point a command receives for a point the user indicated
// (grid, existing points, points on and crossings of elements, offsets,
// polar points), division points of lines and arcs, a box test, a rubber
// band point, the middle of an arc, the corners of a parts list and the
// transform of sub-entities.
#pragma once

#include <cstdint>

#include "RkEnti32/figure.h"
#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"

struct DrawWindowRecord;

// Point modes: 0 the ribbon's mode; 1 free point, 2 grid point, 3 existing
// point, 4 middle point, 5 automatic, 6 virtual line, 7 point on element,
// 8 element crossing; 9 offset, 10 the point, 11 polar, 12 last point, 13 to
// 21 points on and crossings of lines, circles and ellipses.
constexpr uint16_t kRkPointModeRibbon = 0;
constexpr uint16_t kRkPointModeFree = 1;
constexpr uint16_t kRkPointModeLast = 21;

// The point of the mode for the point picked in the window; 1 with result
// written, 0 when the mode found nothing or the point lies outside the
// cursor's aperture box. base is the reference of the offset and polar modes.
RK_API int tvsVclcPointMode(uint16_t mode, DrawWindowRecord* window, const Vector* picked, Vector* result,
                            const Vector* base);

// The n - 1 points dividing a line, circle or arc into n equal parts from p1
// to p2 (both about (0, 0): the figure's own ends; for a circle points[0]
// holds the start on entry). 0 when n < 2 or for other kinds.
RK_API int tvsVclcMDPt(const FigRec* fig, const Vector* p1, const Vector* p2, uint16_t n, uint16_t* count,
                       Vector* points);

// 1 when p lies in the box, edges included.
RK_API int sysVclcCheckAreaPnt(const Vector* p, const Vector* boxMin, const Vector* boxMax);
// The point at dist from base away from the cursor, turned by angle about
// base; 0 when cursor and base lie closer than 1e-6.
RK_API int sysVclcRubberPnt(const Vector* cursor, const Vector* base, const double* dist, const double* angle,
                            Vector* result);
// The middle of the counter-clockwise arc from start to end about centre;
// 0 when the half sweep is below 1e-6.
RK_API int sysVclcArcDivide(const Vector* centre, const Vector* start, const Vector* end, Vector* mid);
// The four corner points of a parts list's table; 0 when they cannot be made.
RK_API int sysVclcCalcPlstPnt(const EntityHndl* plst, Vector* points);
// Moves, scales and turns the points of n sub-entities in place; always 0.
RK_API int sysVclcSubEntTransVec(SubEnt* subs, uint16_t n, const Vector* base, const Vector* newBase, double scale,
                                 double angle);
