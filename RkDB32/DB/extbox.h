// Extent boxes inside the database: the union rules, the boxes of the kinds
// computed so far and the three results a box computation can have (done,
// failed for missing data, or not available for this kind yet, in which
// case creation leaves the entity's box-valid bit clear).
#pragma once

#include "RkRecords.h"
#include "RkStore.h"

namespace rkdb {

enum class BoxResult { kDone, kFailed, kUnavailable };

inline void unitePoint(ExtBox& b, double x, double y) {
  if (x < b.minX) b.minX = x;
  if (y < b.minY) b.minY = y;
  if (x > b.maxX) b.maxX = x;
  if (y > b.maxY) b.maxY = y;
}
inline void unitePoint(ExtBox& b, const Vector& p) { unitePoint(b, p.x, p.y); }
inline void uniteBox(ExtBox& b, const ExtBox& o) {
  unitePoint(b, o.minX, o.minY);
  unitePoint(b, o.maxX, o.maxY);
}

// The box of a stored entity, computed from its chains.
BoxResult entityBox(DbCtrl* db, EntRecord* ent, ExtBox* out);
// The box of an entity in flat form.
BoxResult structBox(DbCtrl* db, const EntParam* param, ExtBox* out);
// The box of the points given (the boxes of parametric dimensions and of
// embedded objects, which have no flat form).
ExtBox pointsBox(const Vector* points, uint32_t n);

}  // namespace rkdb
