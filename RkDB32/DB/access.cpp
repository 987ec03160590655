// Element accessors: the n-th node of each chain of an entity or of a
// sub-entity, every walk bounded by the chain's count, never by the end of
// the pool list (all entities' nodes of one kind share that list).
#include "DB/store.h"
#include "RkDB32/access.h"

using rkdb::chainAt;

RK_API PointNode* sysDbGetEntVect(EntRecord* e, uint16_t n) { return e ? chainAt(e->points, e->pointCount, n) : nullptr; }
RK_API RealNode* sysDbGetEntReal(EntRecord* e, uint16_t n) { return e ? chainAt(e->reals, e->realCount, n) : nullptr; }
RK_API IntNode* sysDbGetEntInt(EntRecord* e, uint16_t n) { return e ? chainAt(e->ints, e->intCount, n) : nullptr; }
RK_API PropertyNode* sysDbGetEntProp(EntRecord* e, uint16_t n) {
  return e ? chainAt(e->props, e->propCount, n) : nullptr;
}
RK_API ParamDistNode* sysDbGetEntParamDist(EntRecord* e, uint16_t n) {
  return e ? chainAt(e->paramDists, e->paramDistCount, n) : nullptr;
}
RK_API SubEntNode* sysDbGetEntSubEnt(EntRecord* e, uint16_t n) { return e ? chainAt(e->subs, e->subCount, n) : nullptr; }
RK_API PointNode* sysDbGetSubEntVect(SubEntNode* s, uint16_t n) {
  return s ? chainAt(s->points, s->pointCount, n) : nullptr;
}
RK_API RealNode* sysDbGetSubEntReal(SubEntNode* s, uint16_t n) { return s ? chainAt(s->reals, s->realCount, n) : nullptr; }
RK_API IntNode* sysDbGetSubEntInt(SubEntNode* s, uint16_t n) { return s ? chainAt(s->ints, s->intCount, n) : nullptr; }
RK_API StrRecord* sysDbGetEntStr(EntRecord* e) { return e && e->textLength ? e->text : nullptr; }
