// Exports of the dimension geometry: construction points, text directions,
// standard text offsets and leader points of every dimension kind, computed
// in place on a caller-owned point array (P0 = the entity's point 1). Pure
// apart from reading the drawing's settings through its id; no allocation.
#pragma once

#include <cstdint>

#include "RkDimnAttr.h"
#include "RkExport.h"
#include "RkRecords.h"
#include "RkTypes.h"

struct EntRecord;

// ---------------------------------------------------------------- shared helpers
// Moves point onto the 45-degree diagonal through base of the quadrant that holds it.
RK_API void sysFgclcGetDimnIndex(const Vector* base, Vector* point);
// Ends the segment p1-p2 2.0 units outside the box c1 (minimum) - c2 (maximum);
// a segment that misses the box keeps both ends. Always 1.
RK_API int sysFgclcCrossBoxLn(const Vector* c1, const Vector* c2, Vector* p1, Vector* p2);
// Reading direction of a dimension text from p1 to p2 (not normalised);
// 0 and out untouched when the points coincide within 1e-6.
RK_API int sysFgclcDimnTextAngle(DrawingId id, uint8_t valueKind, const Vector* p1, const Vector* p2, Vector* out);
// The same with the placement standard (SSTD) given instead of read from the
// drawing (RUN is still the drawing's); leaves the settings alone.
RK_API int fgclcDimnTextAngleSstd(DrawingId id, uint8_t valueKind, uint8_t sstd, const Vector* p1, const Vector* p2,
                                  Vector* out);

// ---------------------------------------------------------------- linear dimensions (value kinds 0 to 6)
// P2, P3: the feet of P0, P1 on the base line through base with direction dir.
RK_API void sysFgclcDimlBasePoint(Vector* points, const Vector* dir, const Vector* base);
// P4, P5 (value kind 5: P4 only): the base points moved off by span (paper units), signed by the side point.
RK_API void sysFgclcDimlSpanPoint(DrawingId id, uint8_t valueKind, Vector* points, const Vector* side, double span);
// Reduces the span of a stacked dimension by one interval (ent null: the
// drawing's last entity at the given level); the span stays whenever
// something cannot be found.
RK_API void sysFgclcDstdSpan(DrawingId id, EntRecord* ent, double* span, uint8_t level);
// P6 to P12 (value kind 5: P5, P6, P8).
RK_API void sysFgclcDimlPoint(DrawingId id, uint8_t valueKind, Vector* points, const DimnPointAttr* pointAttr,
                              uint8_t leaderMode);
// Turns P2, P4, P6, P8 about P0 and P3, P5, P7, P9 about P1 by angle; P10 = middle of P4 and P5.
RK_API void sysFgclcSsltPoint(Vector* points, double angle);
// 1 when the terminal marks and the text fit between the extension lines, else 0.
RK_API int sysFgclcDimlDirection(DrawingId id, uint8_t valueKind, const Vector* points, const DimnTermAttr* term,
                                 double a, double b);
// Unit vector from the dimension line towards the side of the text.
RK_API Vector sysFgclcDimlTextDirection(DrawingId id, uint8_t valueKind, const Vector* points, double textWidth);
// Standard text offset (paper units) into hOffset/vOffset; the reference position.
RK_API uint8_t sysFgclcDimlTextStandard(DrawingId id, uint8_t valueKind, double* hOffset, double* vOffset,
                                        const Vector* points, const DimnTermAttr* term, int suppress,
                                        const StrAttr* text, double textWidth);

// ---------------------------------------------------------------- angular and arc-length dimensions
// P3, P4: the points of both legs at the pick's distance from the vertex P0.
RK_API void sysFgclcDimaBasePoint(Vector* points, const Vector* pick);
// P5 to P10 of an angular dimension.
RK_API void sysFgclcDimaPoint(DrawingId id, Vector* points, const DimnPointAttr* pointAttr, uint8_t leaderMode);
// P3, P4 of an arc-length dimension (mode: the arc-length auxiliary flag);
// 0 when a construction line misses the circle.
RK_API int sysFgclcDimkBasePoint(uint8_t mode, Vector* points, const Vector* pick);
// P5 to P10 of an arc-length dimension.
RK_API void sysFgclcDimkPoint(DrawingId id, Vector* points, const DimnPointAttr* pointAttr, uint8_t leaderMode);
// 1 when a text of width w and height h fits between the legs, else 0.
RK_API int sysFgclcDimaDirection(DrawingId id, const Vector* points, double w, double h);
RK_API int sysFgclcDimkDirection(DrawingId id, uint8_t mode, const Vector* points, double w, double h);
// Radius family: 1 terminal mark inside, 0 outside.
RK_API int sysFgclcDimrDirection(DrawingId id, uint8_t valueKind, const Vector* points);
// Standard text offset (paper units) and reference position of an angular or arc-length dimension.
RK_API uint8_t sysFgclcDimaTextStandard(DrawingId id, uint8_t valueKind, double* hOffset, double* vOffset,
                                        const Vector* points, uint8_t leaderMode, uint8_t direction);
// Standard text offset (paper units) and reference position of the radius family.
RK_API uint8_t sysFgclcDimrTextStandard(DrawingId id, uint8_t valueKind, double* hOffset, double* vOffset,
                                        const Vector* points, uint8_t leaderMode);

// ---------------------------------------------------------------- mould dimensions (value kind 7)
// P3 to P6 and P8; unless keepText, the text offsets and reference position
// of text. 0 when no extension direction can be found.
RK_API int sysFgclcDimoPoint(DrawingId id, Vector* points, const DimnTextAttr* format,
                             const DimnPointAttr* pointAttr, StrAttr* text, uint8_t keepText);
// P8 (the text point) and the text offsets (paper units) for the extension direction u; the reference position.
RK_API uint8_t sysFgclcDimoTextPoint(DrawingId id, Vector* points, double* hOffset, double* vOffset,
                                     const StrAttr* text, const DimnTextAttr* format, const DimnPointAttr* pointAttr,
                                     const Vector* u, uint8_t keepText);

// ---------------------------------------------------------------- leader points
// The point at which the text leader attaches; may rewrite the text offsets
// and the leader mode. 0 (nothing written) for a value kind above 16.
RK_API int sysFgclcSetDimnLlin(DrawingId id, StrAttr* text, Vector* leaderPoint, uint8_t valueKind,
                               const Vector* points, const double* leaderLength, uint8_t* leaderMode);
// Foot of p on the line of segment[0]-segment[1]; endCode 5 when p is nearer
// segment[0], else 4; inside 1 when the foot lies within the segment.
RK_API Vector sysFgclcLlinParlPoint(const Vector* segment, const Vector* p, uint8_t* endCode, int16_t* inside);
