// Exports of the outline trace: the closed outline around a point traced
// from entity to entity into the caller's arrays of elements (SubEnt) and
// their entities, its two filters (ConstMode and the out zone), multi-pick
// outlines joined at their crossings, the tidying of a collected outline
// (clip, close check, arc joining), and the manual picks along one entity
// with the rubber-band cursor of a manual trace.
//
// Elements as the trace fills them, slot by slot (two doubles each):
//   line          start, end                          tags 1, 1
//   circle        centre, the four quadrant points
//   arc           centre, start, end, (bend, radius)  tags 1, 1, 1, 3
//   oval          centre, axis end, axis end, (0, -), (r1, r2), (angle, 0)
//   elliptic arc  centre, start, end, (bend, 0), (r1, r2), (angle, 0)
// The bend is +1.0 when the arc runs counter-clockwise from start to end,
// -1.0 when it runs clockwise. The sixth tag (flag6) is the open mark.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"

struct DrawWindowRecord;
struct EntityHndl;

constexpr uint8_t kOtlinConstAll = 0;      // every entity takes part
constexpr uint8_t kOtlinConstReal = 1;     // only entities that are not virtual
constexpr uint8_t kOtlinConstVirtual = 2;  // only virtual entities

// Entity flag bit of the out zone, set and cleared only by the trace.
constexpr uint16_t kEntFlagOutZone = 0x1000;

// The answer of sysOtlinGetTraceData mode 3 when the next point gives no advance.
constexpr int kOtlinNoAdvance = 65535;

// ---------------------------------------------------------------- settings
// Stores the filter of later traces; returns the mode.
RK_API int sysOtlinSetConstMode(uint8_t mode);
// Marks the drawing's lines, circles and arcs (and ovals and elliptic arcs
// when elliptic is 0) whose box lies inside the box of the two corners, and
// restricts later trace steps to marked entities; 1, or 0 when the drawing
// has no entity.
RK_API int sysOtlinSetOutZone(DrawingId id, const Vector* corner1, const Vector* corner2, uint8_t elliptic);
// Clears every mark and lifts the restriction; 1, or 0 when the drawing has
// no entity (the restriction then stays as it was).
RK_API int sysOtlinClrOutZone(DrawingId id);

// ---------------------------------------------------------------- trace
// Appends the entity (line, circle, arc, oval or elliptic arc) as element
// *count; 1, or 0 for any other kind, with nothing written.
RK_API int sysOtlinPushSubEnt(SubEnt* elements, uint16_t* count, EntRecord** entities, EntRecord** entity,
                              const EntParam* param);
// Traces from `point` in `window`, never writing at or past index `limit`;
// 1 when the trace ended normally (closed, dead end or limit reached), 0 on
// failure. `stepped`, `sense` and `mark` are the caller's, kept from pick to
// pick of one outline.
RK_API int sysOtlinOutLineAuto(DrawWindowRecord* window, Vector* point, SubEnt* elements, uint16_t* count,
                               EntRecord** entities, uint8_t elliptic, uint8_t* stepped, int16_t* sense,
                               uint16_t* mark, uint16_t limit);
// Joins the last element to the first element of the stretch at `mark` at
// their crossing; the join's 1 or 0, and 0 when nothing was to be done.
RK_API int sysOtlinAutoFinJob(Vector point, SubEnt* elements, uint16_t* count, EntRecord** entities,
                              uint8_t elliptic, uint16_t mark);

// ---------------------------------------------------------------- tidying
// Makes consecutive elements meet: line ends moved, arcs oriented.
RK_API void sysOtlinClipAll(uint16_t count, SubEnt* elements);
// Orients the elements into chains and sets the open mark where one stays open.
RK_API void sysOtlinCloseCheck(SubEnt* elements, uint16_t count);
// Merges consecutive arcs of one circle, lowering the count.
RK_API int sysOtlinConnectArc(SubEnt* elements, uint16_t* count);

// ---------------------------------------------------------------- manual picks
// Mode 2 snaps the first point onto the entity, mode 3 the second; 1 done, 0 refused.
RK_API int sysOtlinGetPartPnt(uint16_t mode, const EntityHndl* h, Vector* first, Vector* second);
// Writes the part of the entity between the points into the element.
RK_API int sysOtlinSetPartPnt(const EntityHndl* h, SubEnt* element, const Vector* first, const Vector* second);
// Mode 2 starts a manual trace at *current (the sense chosen toward
// `direction`), mode 3 advances it toward `next`, rewriting *param as the
// traced piece; mode 3 answers kOtlinNoAdvance when nothing was traced.
RK_API int sysOtlinGetTraceData(uint16_t mode, const EntityHndl* h, EntParam* param, uint8_t onEntity,
                                double* sense, Vector* current, const Vector* next, const Vector* direction);
// Loads the running command's cursor parameters for the traced entity.
RK_API int sysOtlinSetCursor(const EntParam* param, const Vector* current, double value);
