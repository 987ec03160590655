// Exports of the selection of RkFind32: putting entities and symbols into a
// drawing's selection and taking them out (bits, selection list and
// redraw), bit helpers for undo, redraw and base-line marks, and the
// process-wide selection attribute filter with the three selection
// commands that apply it. Results are 1 success, 0 failure unless said.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"
#include "RkTypes.h"

// Figure classes of the attribute filter (0 point .. 18 embedded object).
constexpr size_t kRkSelFigClasses = 20;  // the last switch stays 0

// The selection attribute filter, fields in their defined order.
struct SelAttrFilter {
  uint8_t constMode;        // 0 any, 1 real, 2 virtual
  uint8_t colorSw;          // condition switches, 0 off
  uint8_t layerSw;
  uint8_t lineTypeSw;
  uint8_t penSw;
  uint8_t groupSw;
  uint8_t figSw;
  uint8_t propSw;
  uint8_t symbWithMembers;  // a selected symbol takes its members (default 1)
  uint8_t fig[kRkSelFigClasses];
  uint8_t colors[16];       // colours 1..16
  uint8_t pens[8];          // pens 1..8
  uint8_t lineTypes[16];    // line types 1..16
  PropDataRec* props;       // property conditions, owned by the filter, or null
  uint16_t layer;           // single layer (default 1)
  uint8_t group;            // group number 1..10 (default 1)
};

// ---------------------------------------------------------------- entities and symbols
// Single handles, or 0x83 (select) / 0x82 (deselect) sets.
RK_API int tvsSelOnEnti(const EntityHndl* h);
RK_API int tvsSelOffEnti(const EntityHndl* h);
RK_API int sysSelPutOnEnti(const EntityHndl* h);
RK_API int sysSelTakeOffEnti(const EntityHndl* h);
RK_API int tvsSelOnSymb(const EntityHndl* h);
RK_API int tvsSelOffSymb(const EntityHndl* h);
// Mode 0 selects, other values deselect; then the selection mark.
RK_API int sysSelSymbol(const EntityHndl* h, int mode);
// Marks as partly selected with a part node of the part's geometry.
RK_API int tvsSelPartOnEnti(const EntityHndl* h, const SubEnt* part);
RK_API int sysSelCheckSymbAll(const EntityHndl* h);

// ---------------------------------------------------------------- bits
RK_API int sysSelOnBitEnti(const EntityHndl* h);
RK_API int sysSelOffBitEnti(const EntityHndl* h);
RK_API int sysSelOnBlineBitEnti(const EntityHndl* h);
RK_API int sysSelOffBlineBitEnti(const EntityHndl* h);
RK_API int sysSelGetOnBitEnt(DrawingId id, EntityHndl* out);
// Id 0: every open drawing.
RK_API int sysSelFreeShBit(DrawingId id);
RK_API int sysSelSetUndoEnt(DrawingId id);
RK_API int sysSelSetReturnEnt(DrawingId id);

// ---------------------------------------------------------------- filter
RK_API int sysSelClearAttr(void);
// Copies the filter (sizeof(SelAttrFilter) bytes).
RK_API int sysSelGetSetAttr(SelAttrFilter* out);
RK_API int sysSelGetAttrSw(void);
RK_API int sysSelAttrSetConstMode(int mode);
RK_API int sysSelAttrSetSymb(int on);
RK_API int sysSelAttrSetGroup(int group);
RK_API int sysSelAttrSetLayer(int layer);
RK_API int sysSelAttrSetEndLayer(const uint8_t* layers32);
RK_API int sysSelAttrGetEndLayer(uint8_t* layers32);
RK_API int sysSelAttrSetLineType(int type, int on);
RK_API int sysSelAttrSetPenNo(int pen, int on);
RK_API int sysSelAttrSetColor(int colour, int on);
RK_API int sysSelAttrSetFig(int kind, int on);
RK_API int sysSelAttrSetProperty(const PropDataRec* props, int count, int on);
// 1 when the entity may be selected (mode 0) or deselected under the const mode.
RK_API int sysSelModCheck(const EntRecord* ent, int selMode);
RK_API int sysSelAttrCheck(EntRecord* ent, int selMode);

// ---------------------------------------------------------------- commands
// Mode 0 selects, other values deselect.
RK_API int sysSelAttrAll(DrawingId id, int mode);
// The points are a polygon (two points a rectangle); the caller's array is
// read only.
RK_API int sysSelAttrMpnt(DrawingId id, const Vector* points, int count, int mode);
// Zone kind 1 inside, 2 crossing, 3 outside, 4 not wholly inside.
RK_API int sysSelAttrZone(DrawingId id, Vector corner1, Vector corner2, int mode, int zoneKind);

// ---------------------------------------------------------------- targets
RK_API int sysSelSetTargetLCE(int value);
RK_API int sysSelGetTargetLCE(void);
RK_API int sysSelSetTarget(int kind);
RK_API int sysSelGetTarget(void);
