// Exports of the geometry kernel's figure edits: the chamfer and the fillet
// of a corner, trimming a figure to a point or to a boundary, auxiliary
// lines (across a window, horizontal or vertical, parallel at a distance,
// scaled about the middle), joining two figures into one and dividing a
// figure at a point or where another crosses it. Each edited figure is
// written whole (a copy of its input with new ends); 1 done, 0 refused.
#pragma once

#include <cstdint>

#include "RkEnti32/figure.h"
#include "RkExport.h"
#include "RkRecords.h"

struct DrawWindowRecord;

// ---------------------------------------------------------------- corners
// Cuts the corner between two lines by a chamfer at the distance from it.
RK_API int tvsFgclcCutElst(double distance, const FigRec* line1, const FigRec* line2, const Vector* pick1,
                           const Vector* pick2, FigRec* line1Out, FigRec* line2Out, FigRec* chamfer);
// Rounds the corner between two lines, circles or arcs by an arc of the
// radius (direction 1, counter-clockwise from start to end).
RK_API int tvsFgclcFiletElst(double radius, const FigRec* fig1, const FigRec* fig2, const Vector* pick1,
                             const Vector* pick2, FigRec* fig1Out, FigRec* fig2Out, FigRec* arc);

// ---------------------------------------------------------------- trims
// Moves the end of a line, arc or elliptic arc nearer ref to the point's foot on it.
RK_API int tvsFgclcTrimPoint(const FigRec* fig, const Vector* point, const Vector* ref, FigRec* out);
// Moves the end of fig nearer ref to its crossing with the boundary (the
// crossing nearest the hint for curves).
RK_API int tvsFgclcTrimElst(const FigRec* boundary, const Vector* ref, const FigRec* fig, const Vector* hint,
                            FigRec* out);

// ---------------------------------------------------------------- auxiliary lines
// The diagonal of the window's visible area and its centre.
RK_API int tvsFgclcWindowLine(DrawWindowRecord* window, double* length, Vector* centre);
// A horizontal (vertical 0) or vertical line of the length centred on centre.
RK_API int tvsFgclcHvLine(const Vector* centre, double length, uint8_t vertical, Vector* start, Vector* end);
// A line of the length parallel to p1 p2 at the distance (on the side of
// positive y), centred beside the middle of p1 p2.
RK_API int tvsFgclcBaseLine(const Vector* p1, const Vector* p2, double distance, double length, Vector* start,
                            Vector* end);
// p1 p2 scaled by the factor about its middle.
RK_API int tvsFgclcScaleLine(const Vector* p1, const Vector* p2, double factor, Vector* start, Vector* end);

// ---------------------------------------------------------------- join and division
constexpr int kRkDivFigMaxPieces = 5;  // pieces the caller of tvsFgclcDivFig gives room for

// One figure from two of one family that overlap or touch.
RK_API int tvsFgclcJoin2Fig(const FigRec* a, const FigRec* b, FigRec* joined);
// Splits a figure in two at the point (a closed figure into two halves).
RK_API int tvsFgclcDivPnt(const FigRec* fig, const Vector* point, FigRec* first, FigRec* second);
// Splits fig where the cutter crosses it into at most kRkDivFigMaxPieces
// pieces; 1 when there are two or more.
RK_API int tvsFgclcDivFig(const FigRec* fig, const FigRec* cutter, uint16_t* count, FigRec* pieces);
