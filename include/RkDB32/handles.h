// Exports on entity handles (walking, reading, erasing, duplicating,
// drawing) and on a drawing's selection list.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"
#include "RkTypes.h"

// ---------------------------------------------------------------- walking
RK_API int tvsEnthGetFirst(DrawingId id, FindHndl* find, EntityHndl* out);
// Takes no drawing ID: the walk's state is in the find handle, so tvsEnthGetFirst must have filled
// it and the same one must be passed each time.
RK_API int tvsEnthGetNext(FindHndl* find, EntityHndl* out);
// Unlike tvsEnthGetFirst, this answers with a drawing ID and needs no find handle.
RK_API DrawingId tvsEnthGetLast(DrawingId id, EntityHndl* out);
RK_API int tvsEnthGetAll(DrawingId id, EntityHndl* out);
RK_API int tvsEnthGetHndl(DrawingId id, uint32_t entityId, EntityHndl* out);
RK_API int tvsEnthDupHndl(const EntityHndl* source, DrawingId id, EntityHndl* out, uint8_t flags);
// The four sizes are 16 bits wide, so a larger number is cut before the call: 65537 points would
// arrive as 1.
RK_API int tvsEnthDeriveHndl(const EntityHndl* source, DrawingId id, EntityHndl* out, uint16_t points,
                             uint16_t reals, uint16_t ints, uint16_t textLength, uint8_t flags);

// ---------------------------------------------------------------- reading
RK_API int tvsEnthGetAttr(const EntityHndl* h, Attr* out);
// Gives the entity in the flat form whose box sysDbGetStructExtBox can compute.
RK_API int tvsEnthGetParam(const EntityHndl* h, EntParam* out);
RK_API int tvsEnthGetExtBox(const EntityHndl* h, ExtBox* out);
// The ID is the return value itself; tvsEnthGetHndl goes the other way, from a drawing and an
// entity ID to a handle.
RK_API uint32_t tvsEnthGetID(const EntityHndl* h);

// ---------------------------------------------------------------- changing and drawing
RK_API int tvsEnthDel(const EntityHndl* h);
RK_API int sysEnthDelEnt(const EntityHndl* h);
RK_API int sysEnthErase(const EntityHndl* h);
RK_API int sysEnthEraseEnt(const EntityHndl* h);
RK_API int tvsEnthDraw(const EntityHndl* h);
RK_API int tvsEnthUpdate(const EntityHndl* h);
RK_API int tvsEnthGeoUpdate(const EntityHndl* h);
RK_API int tvsEnthAddToDisplayList(const EntityHndl* h);
RK_API int sysEnthSwitchJudge(const EntityHndl* h);

// ---------------------------------------------------------------- selection list
// 1 appended, 0 without a selection pool, 0xFFFF when memory is out (13903).
RK_API int sysDbPutSelEnt(SelCtrl* sel, EntRecord* ent);
// The data pointer is untyped, so the compiler cannot catch a wrong argument here.
RK_API int sysDbPutPartSelEnt(SelCtrl* sel, void* data, const SubEnt* part);
// The entry is named by its list node, not by the entity that sysDbPutSelEnt was given.
RK_API int sysDbTakeSelEnt(SelCtrl* sel, SelNode* node);
RK_API int sysDbClearSel(SelCtrl* sel);
