// Shared pieces of the effect-item searches and the moves by a parameter
// value: the parametric dimension read once into a plain view, the point
// tests against a search area, and the fillet state that the fillet
// preparation leaves for the next move. Internal to the library.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "RkHandles.h"
#include "RkRecords.h"

namespace rkparam {

constexpr double kEps = 1e-6;            // two points are equal, a length is zero
constexpr uint16_t kAreaMaxPoints = 100;  // points of one stored search area at most
constexpr uint16_t kTypeFillet = 5;       // the fillet type of a radius parameter
constexpr uint16_t kCodeValueKind = 112;
constexpr uint16_t kCodeChain = 124;
constexpr uint16_t kCodeNumber = 302;
constexpr uint16_t kCodeType = 206;
constexpr uint16_t kCollapsed = 0x0100;  // a moved dimension whose line came to zero length

inline bool samePoint(const Vector& a, const Vector& b) {
  return std::fabs(a.x - b.x) < kEps && std::fabs(a.y - b.y) < kEps;
}
inline Vector sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector add(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector mul(double s, const Vector& a) { return {s * a.x, s * a.y}; }
inline double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y; }
inline double cross(const Vector& a, const Vector& b) { return a.x * b.y - a.y * b.x; }
inline double length(const Vector& a) { return std::hypot(a.x, a.y); }

inline bool isParamKind(uint8_t kind) { return kind == 44 || kind == 45; }

// A parametric dimension as the searches and moves read it.
struct ParamDim {
  EntityHndl h{};
  uint8_t kind = 0;    // 44 or 45
  uint16_t type = 0;   // attribute 206
  int32_t id = 0;      // its entity ID, the key of its items
  uint32_t number = 0; // attribute 302
  Vector p[9]{};       // its points 0..8 as stored (0: label direction)
  uint16_t points = 0; // points it holds
  bool fillet() const { return kind == 45 && type == kTypeFillet; }
  // Kind 44: 603 = p[1], 607..611 = p[2..6]; kind 45: 607..609 = p[1..3].
  Vector at(uint16_t code) const;
};

// False when the handle holds no parametric dimension or lacks its nodes.
bool readParamDim(const EntityHndl& h, ParamDim* out);
// The stored search areas of a parametric dimension, area after area; false
// when a node is missing, an area holds more than kAreaMaxPoints points or
// the counts run past the point chain.
bool readAreas(const EntityHndl& h, std::vector<std::vector<Vector>>* out);

// Whether p lies in the area (borders included); in corner mode only at the
// area's first and third points, and never when it has not five points.
bool pointInArea(const Vector& p, const Vector* area, uint16_t n, bool corner);

// The new fillet circle and the tangent displacements of its two lines,
// made by the fillet preparation and read by the fillet rule.
struct FilletState {
  bool ready = false;
  EntRecord* line1 = nullptr;
  EntRecord* line2 = nullptr;
  Vector t1{}, t2{};          // present tangent points
  Vector centre{};            // the new centre
  Vector shift1{}, shift2{};  // each line's tangent displacement
  Vector oldCentre{};
  double radius = 0;          // the new radius
};
FilletState& filletState();

// The two fillet lines of the drawing (lines holding exactly one item of
// the fillet, 609/610 first, 611/612 second), the new circle of `radius`
// tangent to both and the displacements; false without both lines or when
// no such circle can be made.
bool prepareFillet(const ParamDim& pd, double radius);

// Erases every mark of the parametric dimension (display number set to it,
// all marks drawn erased, the number set back).
void eraseAllMarks(const ParamDim& pd);

// Adds a new copy to the display lists; a drawing shown in no view has no
// lists to join, which is no failure.
bool addToLists(const EntityHndl& h);

// Whether the entity already carries a mark of the drawing's present undo step.
bool stepHolds(const DbCtrl* db, const EntRecord* e);
// Takes an entity out of the drawing within the present step: one made in
// this step leaves the store (an erase would come back on undo beside the
// entity it replaced), any other is erased with an undo mark.
void dropEntity(DbCtrl* db, EntRecord* e);

// The drawing walk: in-use entities in list order, erased ones included.
EntRecord* firstEntity(DbCtrl* db);
EntRecord* nextEntity(DbCtrl* db, EntRecord* e);

}  // namespace rkparam
