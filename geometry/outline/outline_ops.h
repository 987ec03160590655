// Inner operations of the outline trace shared by its files: the trace's
// settings, element geometry (ends, reversing, the counter-clockwise form of
// an arc), the angle tests and the step search.
#pragma once

#include <cmath>
#include <cstdint>

#include "RkEnti32/figure.h"
#include "RkEnti32/outline.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "RkRecords.h"
#include "RkStore.h"

namespace rkoutline {

constexpr double kTol = 1e-6;     // geometric tolerance of the rules
constexpr double kNear = 0.0001;  // end points that meet
constexpr double kPi = kRkPi;
constexpr double kTwoPi = kRkTwoPi;
constexpr double kNoRadius = 1e200;  // the radius a line counts as

// ---------------------------------------------------------------- settings
uint8_t constMode();
bool outZoneOn();
// The ConstMode and out-zone filters over one entity's flag word.
bool passesConstMode(const EntRecord* e);
bool passesFilters(const EntRecord* e);

// ---------------------------------------------------------------- vectors
inline Vector sub(const Vector& a, const Vector& b) { return Vector{a.x - b.x, a.y - b.y}; }
inline Vector add(const Vector& a, const Vector& b) { return Vector{a.x + b.x, a.y + b.y}; }
inline double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y; }
inline double dist(const Vector& a, const Vector& b) { return std::hypot(a.x - b.x, a.y - b.y); }
// v turned a quarter counter-clockwise (+1) or clockwise (-1).
inline Vector quarter(const Vector& v, double turn) { return turn > 0 ? Vector{-v.y, v.x} : Vector{v.y, -v.x}; }
inline bool same(const Vector& a, const Vector& b) { return sysVclcCheckEquPnt(&a, &b) != 0; }
inline bool within(const Vector& a, const Vector& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}
// The counter-clockwise angle at the vertex from p1 to p2, in (0, 2pi].
inline double angle3(const Vector& vertex, const Vector& p1, const Vector& p2) {
  return tvsVclcAngle3P(&vertex, &p1, &p2);
}
// Within the tolerance of 0 or of a full turn.
inline bool nearZeroTurn(double a) { return std::fabs(a) < kTol || std::fabs(a - kTwoPi) < kTol; }
// A full turn counted as 0.
inline double turnAsZero(double a, double tol = kTol) { return std::fabs(a - kTwoPi) < tol ? 0.0 : a; }
inline bool isTraceKind(uint8_t k) {
  return k == kEntLine || k == kEntCirc || k == kEntArc || k == kEntOval || k == kEntEarc;
}

// ---------------------------------------------------------------- elements
inline bool isArcLike(uint8_t k) { return k == kEntArc || k == kEntEarc; }
// Start and end of a line, arc or elliptic arc; false for other kinds.
bool OtlinElementEnds(const SubEnt& e, Vector* start, Vector* end);
void setStart(SubEnt& e, const Vector& p);
void setEnd(SubEnt& e, const Vector& p);
inline double bendOf(const SubEnt& e) { return isArcLike(e.kind) ? e.arc.direction : 0.0; }
// Start and end exchanged, an arc's bend negated.
void OtlinReverseElement(SubEnt& e);
// The counter-clockwise form of an arc element: its first and second point.
void ccwForm(const SubEnt& e, Vector* first, Vector* second);
// The figure of an entity's flat record (the two records share their layout).
FigRec figureOf(const EntParam& p);

// ---------------------------------------------------------------- step search
// One step from the last element (count - 1), ending at P: -1 successor
// stored at index count, 0 nothing to add, 1 one entity to push whole, 2 or
// more conflicting findings.
int OtlinTraceCore(DrawWindowRecord* w, Vector* p, EntRecord** found, uint16_t count, EntRecord** entities,
                   SubEnt* elements, int16_t sense, Vector r, uint8_t elliptic);

}  // namespace rkoutline
