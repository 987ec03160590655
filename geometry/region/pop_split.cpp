// The in/out split of a cut entity: its crossing points ordered along it,
// closed curves completed, and one visibility flag per piece by mode (0, 1,
// 2 and the frame mode), or the division alone. Point lists hold 200
// points and flag lists 199 pieces; longer lists are cut to that room.
#include <cmath>
#include <cstring>
#include <utility>

#include "RkEnti32/vector.h"
#include "piece_ops.h"

namespace {

using namespace rkregion;

bool closedKind(uint16_t kind) { return kind == kEntCirc || kind == kEntOval; }

// Removes points closer than tol (per coordinate) to an earlier point.
uint16_t dropDuplicates(Vector* p, uint16_t n, double tol) {
  uint16_t kept = 0;
  for (uint16_t i = 0; i < n; ++i) {
    bool dup = false;
    for (uint16_t j = 0; j < kept && !dup; ++j) {
      dup = std::fabs(p[i].x - p[j].x) < tol && std::fabs(p[i].y - p[j].y) < tol;
    }
    if (!dup) p[kept++] = p[i];
  }
  return kept;
}

// Orders the points after the first by distance (lines) or by angle about
// the centre from the first point (curves), nearest first.
void orderAlong(uint16_t kind, Vector* p, uint16_t n, const SubGeom& g) {
  if (n < 3) return;
  double key[kRkPopPoints];
  for (uint16_t i = 1; i < n; ++i) {
    key[i] = kind == kEntLine ? std::hypot(p[i].x - p[0].x, p[i].y - p[0].y)
                              : tvsVclcAngle3P(&g.arc.centre, &p[0], &p[i]);
  }
  for (uint16_t i = 1; i < n; ++i) {
    for (uint16_t j = i + 1; j < n; ++j) {
      if (key[i] > key[j]) {
        std::swap(key[i], key[j]);
        std::swap(p[i], p[j]);
      }
    }
  }
}

// Duplicates removed and points ordered when the list is long enough for it.
void sortPoints(uint16_t kind, uint16_t* count, Vector* p, const SubGeom& g, bool ellipsesByArc) {
  uint16_t least = closedKind(kind) ? 1 : 2;
  if (*count <= least) return;
  double tol = kOnTol;
  if (!ellipsesByArc && (kind == kEntOval || kind == kEntEarc)) tol = kEllipseDupTol;
  *count = dropDuplicates(p, *count, tol);
  orderAlong(kind, p, *count, g);
}

// Cuts the list to its room; a closed curve keeps one place for the copy
// of its first point that closes it.
void boundCount(uint16_t kind, uint16_t* count) {
  uint16_t room = closedKind(kind) ? kRkPopPoints - 1 : kRkPopPoints;
  if (*count > room) *count = room;
}

// Closes a closed curve's list: its first point again at the end, or the
// reference point twice when nothing crossed it.
void closeCurve(uint16_t* count, Vector* p, const SubGeom& g) {
  if (*count > 0) {
    p[*count] = p[0];
  } else {
    p[0] = p[1] = g.arc.start;
  }
  ++*count;
}

uint16_t pieceKind(uint16_t kind) {
  if (kind == kEntCirc) return kEntArc;
  return kind == kEntOval ? uint16_t{kEntEarc} : kind;
}

int allVisible(const uint8_t* flags, uint16_t pieces) {
  for (uint16_t i = 0; i < pieces; ++i) {
    if (flags[i] != 1) return 0;
  }
  return 1;
}

bool kindSplits(uint16_t kind) { return kind >= kEntLine && kind <= kEntEarc && kind != kEntPont; }

}  // namespace

RK_API int sysPopinPopInOut(uint16_t kind, uint16_t* count, Vector* points, const SubGeom* g, uint16_t m,
                            const SubEnt* outline, uint8_t* flags, uint8_t mode) {
  if (count == nullptr || points == nullptr || g == nullptr || flags == nullptr || !kindSplits(kind)) return 1;
  bool frame = mode == kRkPopModeFrame;
  if (frame) mode = 0;
  boundCount(kind, count);
  sortPoints(kind, count, points, *g, false);
  std::memset(flags, 0, kRkPopPieces);
  if (closedKind(kind)) closeCurve(count, points, *g);
  if (closedKind(kind) ? *count <= 2 : *count == 2 && kind == kEntLine) {
    if (sysPopinChkOnLine(kind, points, outline, m, g)) {
      flags[0] = mode == 0 ? 1 : 0;
      return flags[0];
    }
    bool hidden = mode != 2 && popinPieceInside(kind, points, *g, m, outline, frame);
    flags[0] = hidden ? 0 : 1;
    return flags[0];
  }
  if (*count < 2) return 1;
  uint16_t k = pieceKind(kind), pieces = static_cast<uint16_t>(*count - 1);
  for (uint16_t i = 0; i < pieces; ++i) {
    const Vector* piece = &points[i];
    if (sysPopinChkOnLine(kind, piece, outline, m, g)) {
      flags[i] = mode != 0 ? 0 : (frame && popinPieceInside(k, piece, *g, m, outline, true)) ? 0 : 1;
    } else if (mode == 2) {
      flags[i] = 1;
    } else if (popinPieceInside(k, piece, *g, m, outline, frame)) {
      flags[i] = (!frame && sysPopinChkOnEdge(k, piece, outline, m, g)) ? 1 : 0;
    } else {
      flags[i] = 1;
    }
  }
  return allVisible(flags, pieces);
}

RK_API int sysPopinDividEnt(uint16_t kind, uint16_t* count, Vector* points, const SubGeom* g, uint16_t m,
                            const SubEnt* outline, uint8_t* flags) {
  if (count == nullptr || points == nullptr || g == nullptr || flags == nullptr || !kindSplits(kind)) return 1;
  boundCount(kind, count);
  sortPoints(kind, count, points, *g, true);
  if (*count >= 2) std::memset(flags, 0, *count - 1u);
  if (closedKind(kind)) closeCurve(count, points, *g);
  if (closedKind(kind) ? *count <= 2 : *count == 2 && kind == kEntLine) {
    flags[0] = sysPopinChkOnLine(kind, points, outline, m, g) ? 0 : 1;
    return flags[0];
  }
  if (*count < 2) return 1;
  uint16_t k = kind == kEntCirc ? uint16_t{kEntArc} : kind, pieces = static_cast<uint16_t>(*count - 1);
  for (uint16_t i = 0; i < pieces; ++i) {
    flags[i] = sysPopinChkOnLine(k, &points[i], outline, m, g) ? 0 : 1;
  }
  return allVisible(flags, pieces);
}
