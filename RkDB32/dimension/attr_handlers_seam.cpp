// The dimension kinds' attribute readers and writers until dimension
// entities are built: every code goes on to the text-style and common
// steps, so a dimension's own codes are not served yet.
#include "ENTH/attr_code.h"
#include "dimension/dimension_handlers.h"

// Each answers what the text-style and common steps answer until the dimension handlers exist.
#define RK_DIMN_SEAM(K)                                                                \
  uint16_t dimnGetAttr##K(DbCtrl* db, EntRecord* ent, uint16_t code, void* out) {      \
    return rkattr::getRest(db, ent, code, out, true);                                  \
  }                                                                                    \
  uint16_t dimnSetAttr##K(DbCtrl* db, EntRecord* ent, uint16_t code, const void* in) { \
    return rkattr::setRest(db, ent, code, in, true);                                   \
  }
RK_DIMN_KINDS(RK_DIMN_SEAM)
#undef RK_DIMN_SEAM
