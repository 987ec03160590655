// Exports of measurement: outline segments to and from flat records, the
// length, area, centroid and second moments of a chain of segments, the
// numeric methods behind them, and the metrics of placed and plain texts.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkTypes.h"

// ---------------------------------------------------------------- segments
RK_API int sysCalcEntToSub(const EntParam* param, SubEnt* out);  // 1 for kinds 1, 3, 4, 5, 6
RK_API int sysCalcSubToEnt(const SubEnt* sub, EntParam* out);    // 1 for kinds 1, 3, 4, 5, 6
// The row of the curve-segment table: line 0, circle 1, arc 2, ellipse 3,
// elliptic arc 4, anything else 5.
RK_API int sysCalcCurveKindIndex(const EntParam* param);

// ---------------------------------------------------------------- length, area, moments
// Total length of the segments of kinds 1, 3, 4, 5, 6; how many were summed.
RK_API uint16_t tvsCalcLength(uint16_t n, const SubEnt* segments, double* out);
// A, Sx, Sy, Ixx, Iyy of the closed outline about the origin; n, or 0 for a
// segment of another kind or an area of exactly 0.
RK_API uint16_t sysCalcAreaValues(uint16_t n, const SubEnt* outline, double out[5]);
RK_API uint16_t tvsCalcArea(uint16_t n, const SubEnt* outline, double* area, Vector* centroid);
RK_API uint16_t tvsCalcMoment(uint16_t n, const SubEnt* outline, double* ix, double* iy);

// ---------------------------------------------------------------- numeric methods
// The function integrated or minimised; its segment comes through the
// process-wide state of the calling operation (not re-entrant).
typedef double (*RkCalcFunc)(double t);
RK_API int calcNewtonCotes9(double a, double b, const double samples[9], double* result);
RK_API int calcIntegrate(RkCalcFunc f, double a, double b, double minWidth, double tolerance, double* result,
                         int* evaluations);
RK_API double calcGridMinimum(RkCalcFunc f, double a, double b, int n);
RK_API double sysCalcBrentMinimum(RkCalcFunc f, double a, double b, double tolerance, int* evaluations);
RK_API double calcMinimize(RkCalcFunc f, double a, double b, double tolerance, int n, int* evaluations,
                           uint8_t periodic);

// ---------------------------------------------------------------- text metrics
// Height, width and headroom of a placed text; the largest count of
// character gaps on one line.
RK_API double sysCalcTextVolume(DrawingId id, double* height, double* width, double* headroom,
                                const StrAttr* text, uint8_t decimals, uint8_t useEnvironment, uint8_t slant);
// The Windows-font road of sysCalcTextVolume.
RK_API double calcTrueTypeTextVolume(DrawingId id, double* height, double* width, double* headroom,
                                     const StrAttr* text, const char* fontName, uint8_t useEnvironment);
// The four corners of a text box relative to its justification point.
RK_API void sysCalcTextBox(Vector corners[4], double height, double width, double angle, uint8_t justification);
RK_API double sysCalcTextShiftLength(double height, double slant, uint8_t justification, double factor,
                                     uint8_t frameKind);
// Size of a plain multi-line text in the drawing's default text style;
// -1.0 when a setting cannot be read, else not negative.
RK_API double sysCalcFileVolume(DrawingId id, const char* text, double* height, double* width);
