// Exports of the geometry kernel's circle and ellipse constructions: the
// centre and radius of a circle through points, of a given radius touching
// one or two figures, touching three figures or touching figures through
// points, and the radii and axis angle of an ellipse whose axis ends at a
// point or on a figure. Pure computations on caller-owned records; 1 with
// the outputs written, 0 for no solution (some outputs are written before
// the test, as each line says).
#pragma once

#include "RkEnti32/figure.h"
#include "RkExport.h"
#include "RkRecords.h"

// ---------------------------------------------------------------- circles from points and values
// The circle on the diameter p1 p2 (radius written before the test).
RK_API int tvsFgclcCirc2Pts(const Vector* p1, const Vector* p2, double* radius, Vector* centre);
RK_API int tvsFgclcCirc3Pts(const Vector* p1, const Vector* p2, const Vector* p3, double* radius, Vector* centre);
RK_API int tvsFgclcCircCpP(const Vector* centre, const Vector* point, double* radius);
// The centre to the left of p1 -> p2; exchange the points for the other.
RK_API int tvsFgclcCirc2PR(const Vector* p1, const Vector* p2, double radius, Vector* centre);
// The radius about centre touching fig on the pick's side.
RK_API int tvsFgclcCircTCp(const Vector* centre, const FigRec* fig, const Vector* pick, double* radius);

// ---------------------------------------------------------------- circles touching figures
// Iterations leave the last circle computed in the outputs, also on 0.
RK_API int tvsFgclcCirc3Tan(const FigRec* fig1, const FigRec* fig2, const FigRec* fig3, const Vector* pick1,
                            const Vector* pick2, const Vector* pick3, double* radius, Vector* centre);
RK_API int tvsFgclcCirc2TR(const FigRec* fig1, const FigRec* fig2, const Vector* pick1, const Vector* pick2,
                           double radius, Vector* centre);
RK_API int tvsFgclcCirc2PT(const Vector* p1, const Vector* p2, const FigRec* fig, const Vector* pick, double* radius,
                           Vector* centre);
RK_API int tvsFgclcCircTPR(const Vector* point, const FigRec* fig, const Vector* pick, const Vector* hint,
                           double radius, Vector* centre);
RK_API int tvsFgclcCirc2TP(const Vector* point, const FigRec* fig1, const FigRec* fig2, const Vector* pick1,
                           const Vector* pick2, double* radius, Vector* centre);

// ---------------------------------------------------------------- ellipses
// value = radius * sin(angle), always written; 0 when it is negative. The
// two pointers between are not read.
RK_API int tvsFgclcOvalCr2A(double radius, double angle, const void* unused1, const void* unused2, double* value);
// The ellipse about centre whose first axis ends where it touches fig; the
// pick receives the axis vector (first radius written before the test).
RK_API int tvsFgclcOvalCrt(double secondRadius, const FigRec* fig, const Vector* centre, Vector* pick,
                           double* firstRadius, double* secondRadiusOut, double* angle);
// The ellipse about centre whose first axis ends at point, the second radius
// ratio times the first (first radius written before the test).
RK_API int tvsFgclcOvalCSPA(double ratio, const Vector* centre, const Vector* point, double* firstRadius,
                            double* secondRadius, double* angle);
