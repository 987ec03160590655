// Exports that read a stored entity: the n-th node of each chain, the text
// attributes, the flat entity record and a parts list's columns, and the
// calls that release what a flat record holds.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"

RK_API PointNode* sysDbGetEntVect(EntRecord* ent, uint16_t n);
RK_API RealNode* sysDbGetEntReal(EntRecord* ent, uint16_t n);
RK_API IntNode* sysDbGetEntInt(EntRecord* ent, uint16_t n);
RK_API PropertyNode* sysDbGetEntProp(EntRecord* ent, uint16_t n);
RK_API ParamDistNode* sysDbGetEntParamDist(EntRecord* ent, uint16_t n);
RK_API SubEntNode* sysDbGetEntSubEnt(EntRecord* ent, uint16_t n);
RK_API PointNode* sysDbGetSubEntVect(SubEntNode* sub, uint16_t n);
RK_API RealNode* sysDbGetSubEntReal(SubEntNode* sub, uint16_t n);
RK_API IntNode* sysDbGetSubEntInt(SubEntNode* sub, uint16_t n);
RK_API StrRecord* sysDbGetEntStr(EntRecord* ent);

RK_API int sysDbGetStrAttr(EntRecord* ent, StrAttr* out);
// The text attributes with the text read where it is stored (it stays
// while the entity does and must not change); copied, and `*copied` set,
// when the record does not end the text with a zero (the copy is released
// as sysDbGetStrAttr's). 0 as sysDbGetStrAttr.
RK_API int dbViewStrAttr(EntRecord* ent, StrAttr* out, bool* copied);
RK_API int sysDbGetEntParam(EntRecord* ent, EntParam* out);
RK_API int sysDbGetEntPlstColInfo(EntRecord* ent, PlstColInfo* out);
RK_API void sysDbFreeStrData(EntParam* param);
RK_API void sysDbFreeEntParam(EntParam* param);
