// Exports of the geometry kernel's figure constructions: the index-angle
// snap, rectangles, regular polygons and the nine line constructions. They
// compute into caller-owned slots and keep no state; 1 done, 0 no result.
#pragma once

#include <cstdint>

#include "RkEnti32/figure.h"
#include "RkExport.h"
#include "RkRecords.h"

// Snaps point onto the ray from base at the nearest index angle start + k step.
RK_API void sysFgclcGetIndexPoint(const Vector* base, Vector* point, double start, double step);

// Rectangles: centred and turned, or axis-parallel from two corners.
RK_API int tvsFgclcBox1(double width, double height, double angle, const Vector* centre, Vector* corners);
RK_API int tvsFgclcBox2(const Vector* corner1, const Vector* corner2, Vector* corners);

// Regular n-gons: about a circle of the radius (apothem) or in it (corner radius).
RK_API int tvsFgclcPol1(double radius, uint16_t n, double angle, const Vector* centre, Vector* corners);
RK_API int tvsFgclcPol2(double radius, uint16_t n, double angle, const Vector* centre, Vector* corners);

// The line from point to where it touches fig (the pick chooses the side).
RK_API int tvsFgclcLineTpt(const Vector* point, const FigRec* fig, const Vector* pick, uint8_t onFigureAllowed,
                           Vector* start, Vector* end);
// The same tangent as a segment of the given length.
RK_API int tvsFgclcLineTptCp(const Vector* point, const FigRec* fig, const Vector* pick, double length,
                             Vector* start, Vector* end);
// The line touching both figures; picks[2] choose the sides and may be replaced.
RK_API int tvsFgclcLine2Tan(const FigRec* fig1, const FigRec* fig2, Vector* picks, Vector* start, Vector* end);
RK_API int tvsFgclcLine2TanCp(const FigRec* fig1, const FigRec* fig2, Vector* picks, double length,
                              Vector* start, Vector* end);

// Segments of the given length centred on centre.
RK_API int tvsFgclcLineParL(const Vector* p1, const Vector* p2, const Vector* centre, double length,
                            Vector* start, Vector* end);
RK_API int tvsFgclcLineParP(const Vector* p1, const Vector* p2, const Vector* centre, double length,
                            Vector* start, Vector* end);
RK_API int tvsFgclcLinePtAnCp(const Vector* centre, double angle, double length, Vector* start, Vector* end);
RK_API int tvsFgclcLinePRa(const Vector* p1, const Vector* p2, const Vector* centre, double angle, double length,
                           Vector* start, Vector* end);
// A segment of the given length at the angle, tangent to fig on the pick's side.
RK_API int tvsFgclcLineTAn(const FigRec* fig, double angle, double length, const Vector* pick, Vector* start,
                           Vector* end);
