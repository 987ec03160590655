// Helpers the dimension geometry shares: the drawing's settings with their
// fallbacks, the direction rules (upward, readable, quarter turn), the span
// sign rule, and stores that never let a NaN or an infinity into a point.
// Relies on the vector kernel's inline arithmetic and the database getters.
#pragma once

#include <cmath>
#include <cstdint>

#include "RkLimits.h"
#include "RkRecords.h"
#include "RkTypes.h"
#include "vector/vector_ops.h"

namespace rkdim {

constexpr double kTol = kRkGeomTol;           // lengths, offsets and coordinates below this count as zero
constexpr double kDefaultOffset = 1.0;        // OFST when the annotation setting cannot be read
constexpr double kDefaultScale = 1.0;         // paper scale factor when it cannot be read
constexpr uint8_t kDefaultTextRatio = 50;     // text ratio (percent) when it cannot be read
constexpr uint8_t kDefaultCode = 4;           // reference position of a dimension text by default
constexpr double kPercent = 100.0;

// The settings a dimension function reads through the drawing id.
struct Settings {
  uint8_t sstd;   // text placement standard 0..3
  uint8_t run;    // text at the end: run across (1) or along (0)
  uint8_t ordd;   // mould dimensions: text along the extension line
  double offset;  // OFST, paper units
  double scale;   // drawing units per paper unit
};
Settings readSettings(DrawingId id);
uint8_t textRatio(DrawingId id);
bool doubleByteDigits(DrawingId id);
// TMDIR of the default dimension style; -1 when it cannot be read.
int termDirection(DrawingId id);

using rkvec::add;
using rkvec::mul;
using rkvec::sub;

inline double len(const Vector& v) { return rkvec::length(v); }
inline Vector unit(const Vector& v) {
  double l = len(v);
  return l < kRkZeroTol ? Vector{1.0, 0.0} : Vector{v.x / l, v.y / l};
}
inline double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y; }
inline bool equal(const Vector& a, const Vector& b) { return rkvec::equalPoints(a, b); }
inline bool isFinite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Left normal: a counter-clockwise quarter turn.
inline Vector quarter(const Vector& v) { return {-v.y, v.x}; }
inline Vector rotate(double angle, const Vector& v) { return rkvec::rotate(angle, v); }
inline Vector rotateAbout(const Vector& centre, double angle, const Vector& p) {
  return add(centre, rotate(angle, sub(p, centre)));
}

// Upward rule: points up, or to the left when horizontal.
inline Vector upward(const Vector& v) {
  if (v.y < 0 || (v.x > 0 && std::fabs(v.y) < kTol)) return {-v.x, -v.y};
  return v;
}
// Readable rule: never to the left; a vertical direction points up.
inline Vector readable(const Vector& d) {
  if (std::fabs(d.x) < kTol) return {std::fabs(d.x), std::fabs(d.y)};
  return {std::fabs(d.x), d.x >= 0 ? d.y : -d.y};
}
// A direction "points right": by x, or by y when nearly vertical.
inline bool pointsRight(const Vector& d) { return std::fabs(d.x) < kTol ? d.y > 0 : d.x >= 0; }

Vector middle(const Vector& a, const Vector& b);
// The point at distance dist from a towards b (b itself when a and b coincide).
Vector towards(const Vector& a, const Vector& b, double dist);
// The point dist beyond b on the line a -> b.
Vector beyond(const Vector& a, const Vector& b, double dist);
// Foot of p on the line l1 l2; the distance to the line.
double foot(const Vector& l1, const Vector& l2, const Vector& p, Vector* out);

// A point is written only when finite: a degenerate step leaves its output.
inline void put(Vector* dst, const Vector& v) {
  if (isFinite(v)) *dst = v;
}
inline void putReal(double* dst, double v) {
  if (std::isfinite(v)) *dst = v;
}

// The base line P2 -> P3 by its orientation, and the move off it by a span.
enum class Line { kVertical, kHorizontal, kOblique };
Line classify(const Vector& p2, const Vector& p3);
// The unit normal along which a span moves a point off the line.
Vector spanNormal(Line kind, const Vector& p2, const Vector& p3);
// The span's sign from the side point. With givenSignCounts the caller's
// sign is kept on the positive side and negated on the negative one.
double signedSpan(Line kind, const Vector& p2, const Vector& p3, const Vector& side, double s, bool givenSignCounts);

// Room a terminal mark needs along the dimension line for a terminal length.
double markNeed(uint8_t mark, double length);

// The middle of a dimension arc (P3 turned about P0 by half the arc) with
// an exactly horizontal middle kept on the vertex's y.
Vector arcMiddle(const Vector& vertex, const Vector& end1, const Vector& end2);
// The text point: the middle itself, or, on a leader, moved with the middle.
void followMiddle(Vector* text, const Vector& newMiddle, const Vector& oldMiddle, uint8_t leaderMode);

}  // namespace rkdim
