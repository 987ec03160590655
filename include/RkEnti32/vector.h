// Exports of the geometry kernel's vector arithmetic: points and vectors,
// rotations, mirrors, transforms, direction angles, feet and radial moves.
// Pure functions over caller-owned Vectors; vectors come back by value.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"

// ---------------------------------------------------------------- arithmetic
RK_API Vector tvsVclcSubVec(const Vector* a, const Vector* b);  // a - b
RK_API Vector tvsVclcAddVec(const Vector* a, const Vector* b);  // a + b
RK_API Vector tvsVclcMulVec(double k, const Vector* v);         // k * v
// The point dividing p1 -> p2 in the ratio m : n; p1 when m + n is about 0.
RK_API Vector tvsVclcDivVec(const Vector* p1, const Vector* p2, double m, double n);
RK_API double sysVclcCalcInnPrd(const Vector* u, const Vector* v);  // u . v
RK_API double sysVclcCalcExtPrd(const Vector* u, const Vector* v);  // u x v (positive: v counter-clockwise of u)
RK_API double tvsVclcVecLeng(const Vector* v);                     // 0.0 for a zero vector
RK_API Vector tvsVclcUnitVec(const Vector* v);                     // (1, 0) for a zero vector
RK_API void tvsVclcSwapVec(Vector* a, Vector* b);
RK_API int16_t sysVclcCalcSign(double x);                          // 0, 1 or -1

// ---------------------------------------------------------------- points
RK_API int sysVclcCheckEquPnt(const Vector* a, const Vector* b);           // equal within 1e-5 per coordinate
RK_API int tvsVclcDist(const Vector* p1, const Vector* p2, double* dist);  // 1 when at least 1e-6 apart
RK_API int tvsVclcDXDY(const Vector* p, const Vector* offset, Vector* out);  // 1 when the offset counts
RK_API void tvsVclcPolar(const Vector* base, double angle, double dist, Vector* out);
// Index of the point nearest to p (the lowest on ties); 0 for fewer than 2.
RK_API uint16_t sysVclcCalcPntNear(const Vector* p, const Vector* pts, uint16_t count);

// ---------------------------------------------------------------- transforms
RK_API Vector tvsVclcRotVec(double angle, const Vector* v);
RK_API Vector tvsVclcMiHorzVec(const Vector* p, const Vector* base);
RK_API Vector tvsVclcMiVertVec(const Vector* p, const Vector* base);
RK_API Vector tvsVclcMirrorVec(const Vector* p, const Vector* l1, const Vector* l2);
RK_API Vector tvsVclcTransVec(const Vector* p, const Vector* base, const Vector* newBase, double scale,
                              double angle);
// p into (Rot) and out of (Org) the axis frame of an ellipse centred at origin.
RK_API void sysVclcEarcAxisRot(const Vector* p, Vector* out, const Vector* origin, double sinA, double cosA);
RK_API void sysVclcEarcAxisOrg(const Vector* p, Vector* out, const Vector* origin, double sinA, double cosA);

// ---------------------------------------------------------------- angles
RK_API double sysVclcCalcAtan(const Vector* v);                      // [0, 2pi)
RK_API double tvsVclcAngle2P(const Vector* p1, const Vector* p2);    // [0, 2pi)
RK_API double tvsVclcAngle3P(const Vector* vertex, const Vector* p1, const Vector* p2);  // (0, 2pi]
RK_API int sysVclcCheckArcRad(const Vector* p, const Vector* centre, const Vector* start, const Vector* end);

// ---------------------------------------------------------------- feet and projections
RK_API double tvsVclcPerLin(const Vector* l1, const Vector* l2, const Vector* p, Vector* foot);
RK_API double tvsVclcPerCir(const Vector* centre, const Vector* onCircle, const Vector* p, Vector* foot);
RK_API int sysVclcMoveCarcPnt(Vector* p, const Vector* centre, double radius);
RK_API int sysVclcMoveElpsPnt(Vector* p, const Vector* centre, double a, double b, double angle);
