// Exports that read and change one attribute of an entity named by a
// handle: by attribute code per class, for the entity's parts, as whole
// lists (points, user properties, parameter distances, parts-list columns),
// user properties by name, system properties, a dimension's extension
// points and its attribute blocks. None marks the drawing modified, records
// undo or draws; failures answer the family's failure value.
#pragma once

#include <cstdint>

#include "RkDimnAttr.h"
#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"
#include "RkStore.h"

// Failure values of the byte, word and 32-bit families.
constexpr uint8_t kRkAttrByteFailed = 255;
constexpr uint16_t kRkAttrWordFailed = 65535;
constexpr uint32_t kRkAttrDwordFailed = 4294967295u;
constexpr uint16_t kRkEntPropMax = 600;     // user properties of one entity
constexpr uint16_t kRkDimnExPointMax = 20;  // points of tvsEnthGetDimnEnumExPoints

// The class of an attribute code (AttrCodeClass).
RK_API uint16_t tvsGetCodeType(uint16_t code);

// ---------------------------------------------------------------- by code
RK_API uint8_t tvsEnthGetByte(const EntityHndl* h, uint16_t code);
RK_API uint8_t tvsEnthSetByte(const EntityHndl* h, uint16_t code, uint8_t value);
RK_API uint16_t tvsEnthGetWord(const EntityHndl* h, uint16_t code);
RK_API uint16_t tvsEnthSetWord(const EntityHndl* h, uint16_t code, uint16_t value);
RK_API uint32_t tvsEnthGetULong(const EntityHndl* h, uint16_t code);
RK_API uint32_t tvsEnthSetULong(const EntityHndl* h, uint16_t code, uint32_t value);
RK_API int tvsEnthGetReal(const EntityHndl* h, uint16_t code, double* out);
RK_API int tvsEnthSetReal(const EntityHndl* h, uint16_t code, const double* in);
RK_API int tvsEnthGetVector(const EntityHndl* h, uint16_t code, Vector* out);
RK_API int tvsEnthSetVector(const EntityHndl* h, uint16_t code, const Vector* in);
// The stored text length (zero included), or 0. `out` must hold the whole
// stored text; tvsEnthGetStringSized refuses a buffer of `size` too small.
RK_API uint16_t tvsEnthGetString(const EntityHndl* h, uint16_t code, char* out);
RK_API uint16_t tvsEnthGetStringSized(const EntityHndl* h, uint16_t code, char* out, size_t size);
RK_API uint16_t tvsEnthSetString(const EntityHndl* h, uint16_t code, const char* in);

// ---------------------------------------------------------------- parts (0 the entity, k its sub-entity k - 1)
RK_API uint8_t tvsEnthGetSubByte(const EntityHndl* h, uint16_t part, uint16_t code);
RK_API uint8_t tvsEnthSetSubByte(const EntityHndl* h, uint16_t part, uint16_t code, uint8_t value);
RK_API uint16_t tvsEnthGetSubWord(const EntityHndl* h, uint16_t part, uint16_t code);
RK_API uint16_t tvsEnthSetSubWord(const EntityHndl* h, uint16_t part, uint16_t code, uint16_t value);
RK_API int tvsEnthGetSubReal(const EntityHndl* h, uint16_t part, uint16_t code, double* out);
RK_API int tvsEnthSetSubReal(const EntityHndl* h, uint16_t part, uint16_t code, const double* in);
RK_API int tvsEnthGetSubVector(const EntityHndl* h, uint16_t part, uint16_t code, Vector* out);
RK_API int tvsEnthSetSubVector(const EntityHndl* h, uint16_t part, uint16_t code, const Vector* in);
// Raw setters of a fill's boundary parts (part >= 1); nothing follows.
RK_API int sysEnthSetFillSubVect(const EntityHndl* h, uint16_t part, uint16_t code, const Vector* in);
RK_API int sysEnthSetFillSubReal(const EntityHndl* h, uint16_t part, uint16_t code, const double* in);

// ---------------------------------------------------------------- user properties
RK_API int tvsEnthGetPropInf(const EntityHndl* h, uint16_t code, PropDataRec* out);
RK_API int tvsEnthSetPropInf(const EntityHndl* h, uint16_t code, const PropDataRec* in);
RK_API uint16_t tvsEnthGetEnumPropInfs(const EntityHndl* h, PropDataRec* out, uint16_t max);
RK_API uint16_t tvsEnthPutEnumPropInfs(const EntityHndl* h, const PropDataRec* in, uint16_t n);
RK_API int tvsEnthGetProperty(const EntityHndl* h, const char* name, char* value);
RK_API int tvsEnthPutProperty(const EntityHndl* h, const char* name, const char* value);
RK_API int tvsEnthDelProperty(const EntityHndl* h, const char* name);
// The first property node named `name` (null: any), with that value too
// when `matchValue` is set; null when none.
RK_API PropertyNode* enthFindProperty(EntRecord* ent, const char* name, int matchValue);

// ---------------------------------------------------------------- points
RK_API uint16_t tvsEnthGetEnumPoints(const EntityHndl* h, Vector* out, uint16_t max);
RK_API uint16_t tvsEnthSetEnumPoints(const EntityHndl* h, const Vector* in, uint16_t n);
RK_API uint16_t tvsEnthGetSubEntEnumPoints(const EntityHndl* h, uint16_t part, Vector* out, uint16_t max);

// ---------------------------------------------------------------- parameter distances
struct ParamDistItem {
  int16_t first;
  int16_t second;
  int32_t entityId;
};
RK_API int tvsEnthPutParamDist(const EntityHndl* h, int16_t a, int16_t b, int32_t id);
RK_API int tvsEnthDelParamDist(const EntityHndl* h, int16_t a, int16_t b, int32_t id);
RK_API uint16_t tvsEnthGetEnumParamInfs(const EntityHndl* h, ParamDistItem* out, uint16_t max);
RK_API uint16_t tvsEnthGetEnumParamIdInfs(const EntityHndl* h, int32_t id, ParamDistItem* out, uint16_t max);
RK_API int tvsEnthDelParamEntDist(const EntityHndl* h, int32_t id);
RK_API ParamDistNode* enthFindParamDist(EntRecord* ent, int16_t a, int16_t b, int32_t id);

// ---------------------------------------------------------------- parts-list columns
RK_API uint16_t tvsEnthGetEnumPlstColInfs(const EntityHndl* h, PlstColInfo* out, uint16_t max);
RK_API uint16_t tvsEnthPutEnumPlstColInfs(const EntityHndl* h, const PlstColInfo* in, uint16_t n);

// ---------------------------------------------------------------- system properties, dimensions
// `out` must hold the printed value; tvsEnthGetSysPropertySized refuses a
// buffer of `size` too small.
RK_API int tvsEnthGetSysProperty(const EntityHndl* h, const char* name, char* out);
RK_API int tvsEnthGetSysPropertySized(const EntityHndl* h, const char* name, char* out, size_t size);
// `out` holds kRkDimnExPointMax points.
RK_API uint16_t tvsEnthGetDimnEnumExPoints(const EntityHndl* h, Vector* out, uint16_t ignored, uint8_t reduced);
RK_API int enthReadDimnTextAttr(EntRecord* ent, DimnTextAttr* out);
RK_API int enthReadDimnPointAttr(EntRecord* ent, DimnPointAttr* out);
RK_API int enthReadDimnTermAttr(EntRecord* ent, DimnTermAttr* out);
RK_API int enthReadDimnBreakAttr(EntRecord* ent, DimnBreakAttr* out);
RK_API void enthClearDimnTextAttr(DimnTextAttr* out);
RK_API void enthClearDimnPointAttr(DimnPointAttr* out);
RK_API void enthClearDimnTermAttr(DimnTermAttr* out);
