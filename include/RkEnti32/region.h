// Exports of the region engine: edge tables of closed outlines scanned line
// by line into crossings, point-in-region tests, the crossing of an entity
// with an outline and its split into pieces inside, outside and on the
// outline. Tables, lists and outlines are caller-owned arrays.
#pragma once

#include <cstdint>

#include "RkEnti32/figure.h"
#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"

// One outline element in the turned frame of a scan.
struct SubYdat {
  uint8_t kind;   // 1 line, 3 circle, 4 arc, 5 ellipse, 6 elliptic arc
  Vector p1;      // start (arcs: of the counter-clockwise run)
  Vector p2;      // end
  Vector centre;  // centre of a curve, (0, 0) for a line
  double r1;      // radius, or the semi-axis along the axis angle
  double r2;      // radius, or the other semi-axis
  double angle;   // axis angle of an ellipse in drawing coordinates
  double yMax;    // highest y in the frame
  double yMin;    // lowest y in the frame
};

// An edge table: the caller's array of records.
using TeTable = SubYdat*;

// One crossing of a scan line: x in the frame and the scan line's y.
struct Xdat {
  double x;
  double y;
};

// The geometry of an entity being cut: a line as start and end, a circle or
// arc as centre, run start, run end, direction 1.0 and radius, an ellipse or
// elliptic arc as centre, run start, run end, direction 1.0, a, b and angle.
struct SubGeom {
  union {
    double values[12];
    SubEntLine line;
    SubEntArc arc;
    SubEntEllipse ellipse;
  };
};

// One item of sysPopinSetTeTable: a kind and the geometry block that
// follows the kind in a figure record.
struct TeItem {
  uint8_t kind;
  const void* geometry;
};

constexpr uint16_t kRkPopPoints = 200;  // room of a pop point list
constexpr uint16_t kRkPopPieces = 199;  // room of a piece flag list
constexpr uint8_t kRkPopModeFrame = 3;  // the frame mode of sysPopinPopInOut
constexpr uint8_t kRkSubEntEnd = 31;    // the kind that ends an outline list

// ---------------------------------------------------------------- edge tables
RK_API void sysPopinEntToTeTable(const FigRec* fig, uint16_t* count, const Vector* origin, double scanAngle,
                                 TeTable table);
RK_API void sysPopinSetTeTable(const TeItem* items, uint16_t n, const Vector* origin, double scanAngle,
                               TeTable table);
RK_API uint16_t sysPopinSetSubData(const SubEnt* subs, TeTable table, const Vector* origin, uint16_t* count,
                                   double scanAngle, double sinA, double cosA);
RK_API void sysPopinGetSubYDat(SubYdat* rec, double scanAngle);
RK_API void sysPopinSwapSubData(SubYdat* a, SubYdat* b);
RK_API void sysPopinSortSubYdat(uint16_t n, TeTable table);
RK_API void sysPopinIncEdge(uint16_t n, uint16_t* end, double y, TeTable table);
RK_API int sysPopinCheckInTeTable(double y, const SubYdat* table, int16_t n);

// ---------------------------------------------------------------- scan lines
// The crossing calls append at most 2 crossings per active record
// (end - start); the caller gives that much room.
RK_API uint16_t sysPopinGetSubCross(uint16_t* start, uint16_t end, TeTable table, double y, double scanAngle,
                                    Xdat* list);
RK_API uint16_t sysPopinGetSubCrossIndex(uint16_t* start, uint16_t end, TeTable table, double y, double scanAngle,
                                         double* xs, uint16_t* indices);
RK_API uint16_t sysPopinJoinArc(const SubYdat* rec, double y, Vector* points);  // room for 2
RK_API uint16_t sysPopinJoinEarc(const SubYdat* rec, double y, double scanAngle, Vector* points,
                                 uint16_t kind);  // room for 2
RK_API void sysPopinSortXdat(uint16_t n, Xdat* list);
RK_API int sysPopinCheckAreaIn(TeTable table, uint16_t n);

// ---------------------------------------------------------------- cut and split
RK_API int sysPopinGetPopData(const EntityHndl* h, uint16_t* count, Vector* points, SubGeom* geom);
RK_API int sysPopinChkFrameIn(const EntityHndl* h, const ExtBox* box);
RK_API void sysPopinGetSubFrame(const SubEnt* e, ExtBox* box);
RK_API void sysPopinGetExBoxSE(uint16_t m, const SubEnt* outline, ExtBox* box);
RK_API uint16_t sysPopinGetCrossPnt(uint16_t kindB, const SubEnt* a, const SubGeom* b, Vector* points);  // room 4
RK_API void sysPopinArcMiddle(const Vector* centre, const Vector* start, const Vector* end, Vector* middle);
RK_API int sysPopinEarcMiddle(const SubGeom* g, const Vector* start, const Vector* end, Vector* middle);
RK_API int sysPopinChkOnLine(uint16_t kind, const Vector* piece, const SubEnt* outline, uint16_t m,
                             const SubGeom* g);
RK_API int sysPopinChkOnEdge(uint16_t kind, const Vector* piece, const SubEnt* outline, uint16_t m,
                             const SubGeom* g);
// points holds kRkPopPoints, flags kRkPopPieces.
RK_API int sysPopinPopInOut(uint16_t kind, uint16_t* count, Vector* points, const SubGeom* g, uint16_t m,
                            const SubEnt* outline, uint8_t* flags, uint8_t mode);
RK_API int sysPopinDividEnt(uint16_t kind, uint16_t* count, Vector* points, const SubGeom* g, uint16_t m,
                            const SubEnt* outline, uint8_t* flags);
RK_API void sysPopinSetSubEnt(SubEnt* array, uint16_t* count, const FigRec* fig);
