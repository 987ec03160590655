// The pattern every sysDbPut<Kind> follows, and the small writers the
// kinds fill their chains with: the box is computed from the parameters,
// the first step takes the nodes, the kind writes its values, then the
// entity is committed, the drawing marked modified and the entity listed.
#pragma once

#include <cstdint>

#include "DB/extbox.h"
#include "DB/put_record.h"
#include "RkRecords.h"
#include "RkStore.h"

namespace rkdb {

// The parameters a kind writer was handed.
template <class P>
const P& as(const void* v) {
  return *static_cast<const P*>(v);
}

// Writes consecutive points of a run.
struct PointCursor {
  PointNode* p;
  void put(const Vector& v) {
    p->x = v.x;
    p->y = v.y;
    p = p->next;
  }
  void put(const Vector* vs, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put(vs[i]);
  }
};

inline RealNode* realAt(EntRecord* e, uint32_t k) { return chainAt(e->reals, e->realCount, k); }
inline IntNode* intAt(EntRecord* e, uint32_t k) { return chainAt(e->ints, e->intCount, k); }
inline void setReal(EntRecord* e, uint32_t k, double v) { realAt(e, k)->value = v; }
inline void setByte(EntRecord* e, uint32_t k, int byte, uint8_t v) { rkSetIntByte(intAt(e, k), byte, v); }

// The box a creation stores with the entity.
struct BoxSource {
  BoxResult result = BoxResult::kUnavailable;
  ExtBox box = kRkEmptyExtBox;
};

// The box of a kind's parameters, measured in the drawing (texts and marks
// follow its paper scale).
BoxSource boxOfParam(DrawingId id, uint8_t kind, const void* body, size_t bodySize);
inline BoxSource boxOf(ExtBox b) { return {BoxResult::kDone, b}; }

// Options of one creation.
struct PutPlan {
  uint8_t kind;
  EntShape shape;
  BoxSource box;
  bool neverVirtual = false;
  uint8_t symbol = 0;
};

// The kind writer gets the new entity with its nodes taken.
using KindWriter = void (*)(NewEntity& n, const void* param);

int putEntity(DrawingId id, const Attr* attr, const PutPlan& plan, KindWriter write, const void* param,
              DbCtrl** outDb, EntRecord** outEnt);

// The text block of a text-bearing kind as the creation stores it: an
// absent text is the empty text; balloons and markers are horizontal with
// the reference position in the middle.
StrAttr creationText(const StrAttr& s, bool forceHorizontal);

// Sub-entity counts of boundary elements; false for an element of no
// known kind or without values.
bool countElements(const BoundaryElement* els, uint16_t n, EntShape* shape);
// Fills the taken sub-entity nodes from the elements.
void writeElements(NewEntity& n, const BoundaryElement* els, uint16_t count);

}  // namespace rkdb
