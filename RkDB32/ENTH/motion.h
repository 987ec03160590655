// One motion of a stored entity (a mirror about a line, about a horizontal
// or vertical line, or a free move) and what it does to points, vectors,
// angles and text directions; the per-kind dispatch that applies it to an
// entity's chains. Mirror and free move share this one kind table.
#pragma once

#include <cstdint>

#include "RkHandles.h"
#include "RkRecords.h"
#include "RkStore.h"

namespace rkdb {

enum class MotionKind : uint8_t {
  kMirrorLine,  // about the line through a1 and a2
  kMirrorHorz,  // about the horizontal line through a1
  kMirrorVert,  // about the vertical line through a1
  kMove,        // base a1 to target a2, scaled and turned
};

struct Motion {
  MotionKind kind;
  Vector a1;             // axis point, mirror base, or move base
  Vector a2;             // second axis point, or move target
  double axisAngle = 0;  // the general mirror's axis direction
  double scale = 1;      // the free move's scale
  double angle = 0;      // the free move's angle
  bool changed = false;  // a node of the entity was written
};

inline bool isMirror(const Motion& m) { return m.kind != MotionKind::kMove; }

// ---------------------------------------------------------------- elementary maps
Vector movePoint(const Motion& m, const Vector& p);
// A free vector (offset): mirrored in the axis direction or turned.
Vector moveVector(const Motion& m, const Vector& v);
// A text direction after the plain or the readable rule.
Vector plainDirection(const Motion& m, const Vector& dir);
Vector readableDirection(const Motion& m, const Vector& dir);
// The axis angle of an ellipse, a hole or a symbol after the motion.
double movedAxisAngle(const Motion& m, double theta);
// v turned by a quarter turn counter-clockwise.
inline Vector quarterTurn(const Vector& v) { return {-v.y, v.x}; }

// ---------------------------------------------------------------- chain steps (false: a node is missing)
// Moves points first .. count - 1 of a chain of `count`.
bool movePoints(Motion& m, PointNode* chain, uint16_t count, uint16_t first);
bool moveTextDirection(Motion& m, EntRecord* e, bool readable);
bool scaleReal(Motion& m, EntRecord* e, uint16_t k);
bool setReal(Motion& m, EntRecord* e, uint16_t k, double value);
bool setPoint(Motion& m, EntRecord* e, uint16_t k, const Vector& p);
bool readPoint(EntRecord* e, uint16_t k, Vector* out);

// The unit-distance flag of a dimension (int 3 d1 bit 0); false without int 3.
constexpr uint16_t kUnitFlagInt = 3;
constexpr int kUnitFlagByte = 1;
constexpr uint8_t kUnitFlagBit = 0x01;
bool unitFlag(EntRecord* e, bool* flag);

// Runs the motion's handler of the entity's kind; 1 done, 0 failed.
int moveEntity(Motion& m, const EntityHndl* h);
// Validates the handle, runs the handler and clears the box-valid bit when
// the entity was changed; the result of the exports.
int runMotion(Motion& m, const EntityHndl* h);

// The dimension steps (kinds 12 to 20), regeneration included.
int moveDimension(Motion& m, const EntityHndl* h);

// An angle brought within [-bound, bound] by whole turns.
double wrapAngle(double value, double bound);
// A direction angle reduced into (-pi/2, pi/2] so that a text reads.
double readableAngle(double b);

}  // namespace rkdb
