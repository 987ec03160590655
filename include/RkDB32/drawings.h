// Exports of the drawing list: creating, finding and deleting drawings, the
// drawing's identity, status, views, points, layers and groups, and the
// few process-wide values other libraries keep in the database.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkStore.h"
#include "RkTypes.h"

// ---------------------------------------------------------------- module
RK_API int sysDbInitial(void);
// Takes no drawing ID: like sysDbInitial it concerns the module as a whole, not one drawing.
RK_API int sysDbTerm(void);

// ---------------------------------------------------------------- creation and deletion
RK_API DrawingId sysDbCreateFirst(int flag);
// The result is a drawing ID, not a 1/0 status. Keep it, because calls such as sysDbAlloc,
// sysDbFree and sysDbDelete name their drawing by it.
RK_API DrawingId sysDbCreateNext(int flag);
RK_API int sysDbAlloc(DrawingId id);
RK_API int sysDbFree(DrawingId id);
RK_API int sysDbDelete(DrawingId id);
RK_API DrawingId tvsDbNewCreate(void);
RK_API DrawingId sysDbWorkNewCreate(void);
RK_API int tvsDbDelete(DrawingId id);
// There is no drawing argument, so the answer does not tell which drawing it concerns.
RK_API int sysDbGetErrStatus(void);
// The built-in settings of a new drawing; 1, or 0 at the first refused setter.
RK_API int sysDbBuildDefaults(DrawingId id, int flag);
RK_API int sysDbBuildEnvironment(DrawingId id, int flag);
RK_API int sysDbBuildBlankDefaults(DrawingId id);

// ---------------------------------------------------------------- lookups
RK_API DbCtrl* sysDbGetCtrlPtr(DrawingId id);  // id 0: the first drawing
RK_API SelCtrl* sysDbGetSelCtrlPtr(DrawingId id);
RK_API DrawingId sysDbGetFirstID(void);
// Goes from a window straight to the control pointer that the entity exports take, such as
// sysDbDeleteEnt; the setters below want the drawing ID instead.
RK_API DbCtrl* sysDbGetCtrlPtrFromWnd(HWND window);
RK_API SelCtrl* sysDbGetSelCtrlPtrFromWnd(HWND window);
RK_API DrawingId tvsDbGetIdFromWnd(HWND window);
// Check the ID before passing it on: sysDbGetCtrlPtr reads 0 as the first drawing, so a 0 would
// reach that drawing instead of being refused.
RK_API DrawingId tvsDbGetIdFromFileName(const char* name);

// ---------------------------------------------------------------- identity and status
RK_API int tvsDbRegistName(DrawingId id, const char* name);
RK_API int tvsDbRegistTime(DrawingId id, uint32_t time);
RK_API int tvsDbRegistRevision(DrawingId id, const char* text);
// The caller supplies the buffer and states its room in size.
RK_API int tvsDbGetRevision(DrawingId id, char* out, int size);
RK_API int sysDbGetStatus(DrawingId id, uint8_t* out);
RK_API int sysDbIsWork(DrawingId id);
// With status 0x01, bits 0x08 and mode 1 give 0x09; the same bits with mode 0 give 0x01 again.
// Bits not named in the argument keep their value.
RK_API int sysDbSetStatus(DrawingId id, uint8_t bits, int mode);  // mode 1 sets, other modes clear

// ---------------------------------------------------------------- views
RK_API int tvsDbRegistWindow(DrawingId id, HWND window);
RK_API int tvsDbUnRegistWindow(DrawingId id, HWND window);
RK_API int tvsDbGetWindowNum(DrawingId id);
RK_API HWND tvsDbGetFirstWindow(DrawingId id);
// The walk's position is the window passed in, so a loop hands back the window it got last,
// starting from tvsDbGetFirstWindow.
RK_API HWND tvsDbGetNextWindow(DrawingId id, HWND window);

// ---------------------------------------------------------------- points, layers, groups
RK_API int sysDbSetLastPoint(DrawingId id, const Vector* point);
RK_API int sysDbGetLastPoint(DrawingId id, Vector* out);
RK_API int tvsDbSetOrgPoint(DrawingId id, const Vector* point);
RK_API int tvsDbGetOrgPoint(DrawingId id, Vector* out);
RK_API int sysDbSetOrgPntFlag(DrawingId id, uint8_t flag);
RK_API int sysDbGetOrgPntFlag(DrawingId id, uint8_t* out);
RK_API int sysDbSetOrgPntBuffer(DrawingId id, const Vector* offset);
RK_API int sysDbGetOrgPntBuffer(DrawingId id, Vector* out);
RK_API int tvsDbSetGridRefPoint(DrawingId id, const Vector* point);
RK_API int tvsDbGetGridRefPoint(DrawingId id, Vector* out);
// The layer number is itself the return value, so do not read it as a 1/0 result.
RK_API int tvsDbGetCurrentLayer(DrawingId id);
RK_API int tvsDbSetCurrentLayer(DrawingId id, int layer);
// In a layer table as sysDbCheckLayr reads it, row 0 is layer 1, so layer 5 is found in row 4.
RK_API int sysDbSetLayrInf(DrawingId id, int layer, const LayerInfo* in);
RK_API int sysDbGetLayrInf(DrawingId id, int layer, LayerInfo* out);
RK_API int sysDbSetGroupInf(DrawingId id, int group, const GroupInfo* in);
RK_API int sysDbGetGroupInf(DrawingId id, int group, GroupInfo* out);
RK_API int sysDbSetTecIllInf(DrawingId id, const TecIllInfo* in);
RK_API int sysDbGetTecIllInf(DrawingId id, TecIllInfo* out);

// ---------------------------------------------------------------- process-wide values
RK_API int sysDbSetDefDragCurData(void);
RK_API int sysDbGetDragCurData(DragCurData* out);
// One value serves the whole process: a change made while working on one drawing is seen by the
// others too.
RK_API int sysDbSetDragCurData(const DragCurData* in);
RK_API int sysDbSetDefPartSw(int which);
// The output comes first and the selector second, the reverse of the usual order here, where the
// drawing ID leads.
RK_API int sysDbGetPartSw(PartSwitch* out, int which);
RK_API int sysDbSetPartSw(const PartSwitch* in, int which);
RK_API uint32_t sysDbGetParamDispNo(void);
RK_API uint32_t sysDbSetParamDispNo(uint32_t number);
