// Exports of the macro library: the typed values a command library
// exchanges with the script that called it (the arguments of the call in
// progress, read and written back, and the call's result), and the values
// of script texts run as expressions. Every call answers 1 on success and
// 0 on failure; an argument handle k names the k-th argument of the call.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"
#include "RkTypes.h"

// A sub-entity as it crosses the interface: its kind and the receiver's
// geometry record of that kind.
struct SubEntity {
  int32_t kind;
  void* geometry;
};

// ---------------------------------------------------------------- arguments, read
RK_API int tvsMacroGetArgValueText(int handle, char* buffer, int size);
RK_API int tvsMacroGetArgValueInt(int handle, int32_t* out);
RK_API int tvsMacroGetArgValueReal(int handle, double* out);
RK_API int tvsMacroGetArgValueVect(int handle, Vector* out);
RK_API int tvsMacroGetArgValueStrAttr(int handle, StrAttr* out);
RK_API int tvsMacroGetArgValueEntity(int handle, EntParam* out);
RK_API int tvsMacroGetArgValueSubEntity(int handle, SubEntity* out);
RK_API int tvsMacroGetArgValueAttr(int handle, Attr* out);
RK_API int tvsMacroGetArgValuePropData(int handle, PropDataRec* out);
RK_API int tvsMacroGetArgValueEntityHndl(int handle, EntityHndl* out);
RK_API int tvsMacroGetArgValueMemHndl(int handle, uint32_t* out);
// Copies the 32-byte file record the handle names.
RK_API int tvsMacroGetArgValueFileHndl(int handle, void* record32);
RK_API int tvsMacroGetArgValueFindHndl(int handle, FindHndl* out);

// ---------------------------------------------------------------- arguments, written back
RK_API int tvsMacroSetArgValueText(int handle, const char* text);
RK_API int tvsMacroSetArgValueInt(int handle, int32_t value);
RK_API int tvsMacroSetArgValueReal(int handle, double value);
RK_API int tvsMacroSetArgValueVect(int handle, const Vector* value);
RK_API int tvsMacroSetArgValueStrAttr(int handle, StrAttr value);
RK_API int tvsMacroSetArgValueEntity(int handle, EntParam value);
RK_API int tvsMacroSetArgValueSubEntity(int handle, int32_t kind, const void* geometry);
RK_API int tvsMacroSetArgValueAttr(int handle, Attr value);
RK_API int tvsMacroSetArgValuePropData(int handle, PropDataRec value);
RK_API int tvsMacroSetArgValueEntityHndl(int handle, EntityHndl value);
RK_API int tvsMacroSetArgValueMemHndl(int handle, uint32_t value);
// Only tests that the argument is a file handle; writes nothing.
RK_API int tvsMacroSetArgValueFileHndl(int handle, uintptr_t value);
RK_API int tvsMacroSetArgValueFindHndl(int handle, FindHndl value);

// ---------------------------------------------------------------- the call's result
RK_API int tvsMacroSetRetValueText(const char* text);
RK_API int tvsMacroSetRetValueInt(int32_t value);
RK_API int tvsMacroSetRetValueReal(double value);
RK_API int tvsMacroSetRetValueVect(const Vector* value);
RK_API int tvsMacroSetRetValueStrAttr(StrAttr value);
RK_API int tvsMacroSetRetValueEntity(EntParam value);
RK_API int tvsMacroSetRetValueSubEntity(int32_t kind, const void* geometry);
RK_API int tvsMacroSetRetValueAttr(Attr value);
RK_API int tvsMacroSetRetValuePropData(PropDataRec value);
RK_API int tvsMacroSetRetValueEntityHndl(EntityHndl value);
RK_API int tvsMacroSetRetValueMemHndl(uint32_t value);
RK_API int tvsMacroSetRetValueFileHndl(uintptr_t value);
RK_API int tvsMacroSetRetValueFindHndl(FindHndl value);
