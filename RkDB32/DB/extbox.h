// Extent boxes inside the database: the union rules, the boxes of the five
// curve primitives, of terminal marks and of placed texts (measured with
// the drawing's paper scale), and per kind the box of a stored entity or of
// an entity in flat form. A box computation is done, fails for missing
// data, or is not available for the kind (creation then leaves the
// entity's box-valid bit clear).
#pragma once

#include <cstdint>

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

// ---------------------------------------------------------------- primitives
ExtBox circBox(const Vector& centre, double radius);
ExtBox arcBox(const Vector& centre, const Vector& p1, const Vector& p2, double radius, uint8_t direction);
ExtBox ovalBox(const Vector& centre, double a, double b, double angle);
ExtBox earcBox(const Vector& centre, const Vector& p1, const Vector& p2, double a, double b, double angle,
               uint8_t direction);
// The box of the points given (the boxes of parametric dimensions and of
// embedded objects, which have no flat form).
ExtBox pointsBox(const Vector* points, uint32_t n);

// ---------------------------------------------------------------- annotations
// The drawing's paper-scale factor F (1.0 when it cannot be read) and its
// annotation text offset f (1.0 likewise); a null drawing reads neither.
double paperFactor(const DbCtrl* db);
double annotationOffset(const DbCtrl* db);
// Unites the terminal mark of `type` at `tip`, pointing along the leader
// towards `toward`, with a size already multiplied by the paper factor.
void uniteTermMark(ExtBox& b, const Vector& tip, const Vector& toward, uint8_t type, double size);
// Unites the box of a text placed at `ref` with its attributes (dimension
// texts are measured with their decimal parts).
void uniteTextBox(ExtBox& b, const DbCtrl* db, const StrAttr& text, const Vector& ref, bool dimension);
// The number of line breaks (control pair 0x1C 'n') of a text.
uint16_t lineBreaksOf(const char* text, uint16_t length);

// ---------------------------------------------------------------- entities
// The box of a stored entity, computed from its chains.
BoxResult entityBox(DbCtrl* db, EntRecord* ent, ExtBox* out);
// The box of an entity in flat form.
BoxResult structBox(DbCtrl* db, const EntParam* param, ExtBox* out);

}  // namespace rkdb
