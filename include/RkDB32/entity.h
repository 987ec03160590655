// Exports on single entities: user properties, parameter distances and
// parameter points, entity IDs, the entity's text, erasing and releasing,
// the sanity test of entities read from files and three drawing-wide passes.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkStore.h"
#include "RkTypes.h"

// ---------------------------------------------------------------- properties and parameter links
RK_API int sysDbAddProperty(DbCtrl* db, EntRecord* ent, const char* name, const char* value);
RK_API int sysDbDelProperty(DbCtrl* db, EntRecord* ent, PropertyNode* node);
RK_API int sysDbAddParamDist(DbCtrl* db, EntRecord* ent, int16_t first, int16_t second, int32_t id);
RK_API int sysDbDelParamDist(DbCtrl* db, EntRecord* ent, ParamDistNode* node);
RK_API int sysDbDelParamDistEntAll(DbCtrl* db, EntRecord* dimension);
RK_API int sysDbChgParamEntIdAll(DbCtrl* db, uint32_t oldId, uint32_t newId);
RK_API int sysDbAddParamPnt(DbCtrl* db, EntRecord* ent, uint16_t n, const Vector* points);

// ---------------------------------------------------------------- IDs
RK_API int sysDbCreateEntID(DbCtrl* db);
RK_API int sysDbDestroyEntID(DbCtrl* db);
RK_API EntRecord* sysDbGetEntPtrFromID(DbCtrl* db, uint32_t id);

// ---------------------------------------------------------------- text, erasing, releasing
RK_API int sysDbSetEntString(DbCtrl* db, EntRecord* ent, const char* text);
RK_API int sysDbDeleteEnt(DbCtrl* db, EntRecord* ent);
RK_API int sysDbGarbageEnt(DbCtrl* db, EntRecord* ent);

// ---------------------------------------------------------------- sanity test and passes
RK_API int sysDbEntityJudge(DbCtrl* db, EntRecord* ent);  // 1 keep, 0 discard
RK_API int sysDbResetDimnOffset(DbCtrl* db, double oldOffset);
RK_API int sysDbResetLtexOffset(DbCtrl* db);
RK_API int sysDbClearSelListAllDb(void);
