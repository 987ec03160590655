// The renderer's entity drawing inside the database library: the drawer
// signature and the drawers by kind, the dispatchers that wrap them with
// pens and overlays, the visibility rule, the drag transform, and the
// process-wide switches of one draw call. Drawers assume an open call.
#pragma once

#include <cstdint>

#include "RkDocIo.h"
#include "RkStore.h"

struct DrawWindowRecord;

// Every drawer: (view window, drawing, entity) -> 1 handled, 0 failed.
using EntityDrawer = int (*)(HWND window, DbCtrl* db, EntRecord* ent);

// ---------------------------------------------------------------- dispatch (draw_dispatch.cpp)
EntityDrawer dbKindDrawer(uint8_t kind);  // null for a kind without a drawer
int dbDrawEntity(HWND window, DbCtrl* db, EntRecord* ent);
int dbEraseEntity(HWND window, DbCtrl* db, EntRecord* ent);
int dbDrawBasicEnt(HWND window, DbCtrl* db, EntRecord* ent, SelNode* node);
int dbDrawParamMarks(HWND window, DbCtrl* db, EntRecord* ent);
// The partial-selection overlay: every selection node of the entity.
int dbDrawPartSelection(HWND window, DbCtrl* db, EntRecord* ent);

// ---------------------------------------------------------------- state (draw_state.cpp)
struct DrawSwitches {
  uint8_t snapPoints = 0;
  uint8_t dmep = 0;
  uint8_t params = 0;
};
DrawSwitches& dbDrawSwitches();
// Copies the three switches from the drawing's display switches; 0 when they cannot be read.
int dbTakeDrawSwitches(DbCtrl* db);
void dbResetDrawSwitches();
bool dbDragOn();
void dbTransformPoint(Vector* point);
void dbScaleDragLength(double* length);
void dbAddDragAngle(double* angle);
void dbRotateDragVector(void* strAttr);
// Pen-ordered plotting: the flag, the pen of the pass, and whether a part
// of the entity is drawn in this pass (always while no plot runs).
struct PenSortState {
  uint8_t on = 0;
  uint16_t pen = 0;
};
PenSortState& dbPenSort();
bool dbInPenPass(EntRecord* ent, uint16_t part);
// The device kind of the open call is a plot or print device.
bool dbOnOutputDevice();
// The drawing call of a view window (the registry keeps the kernel record's address).
inline DrawWindowRecord* dbViewOf(HWND window) { return reinterpret_cast<DrawWindowRecord*>(window); }

// ---------------------------------------------------------------- pens and visibility
void dbSetEntPen(DbCtrl* db, EntRecord* ent, int which);
void dbSetStructPen(DbCtrl* db, EntRecord* ent, uint8_t pen, uint8_t colour, uint8_t lineType);
void dbSetParamPen(EntRecord* ent, int mode);
void dbSetPlainPen(uint8_t pen, uint8_t colour, uint8_t lineType);
int dbIsEntityVisible(DbCtrl* db, EntRecord* ent, int both);
// 1 when the blank filter hides the kind's group, pen 1..8, colour 1..16 or
// line type 1..16; values outside those ranges are never hidden.
int dbFiltEntKind(const DbBlank* filter, uint8_t kind);
int dbFiltPenNo(const DbBlank* filter, uint8_t pen);
int dbFiltColor(const DbBlank* filter, uint8_t colour);
int dbFiltLineType(const DbBlank* filter, uint8_t lineType);
// The first attribute set passes the blank filter and the layer is shown (virtual entities ignore the layer).
bool dbPartShown(DbCtrl* db, EntRecord* ent);

// ---------------------------------------------------------------- chain readers
PointNode* dbPointAt(const EntRecord* ent, int index);
RealNode* dbRealAt(const EntRecord* ent, int index);
IntNode* dbIntAt(const EntRecord* ent, int index);
bool dbReadPoint(const EntRecord* ent, int index, Vector* out);
// The first `count` points in one walk of the chain: what reading them one
// by one gives. False when the entity has fewer.
bool dbReadPoints(const EntRecord* ent, int count, Vector* out);
bool dbReadReal(const EntRecord* ent, int index, double* out);

// ---------------------------------------------------------------- drawers
int dbDrawLine(HWND, DbCtrl*, EntRecord*);
int dbDrawPont(HWND, DbCtrl*, EntRecord*);
int dbDrawCirc(HWND, DbCtrl*, EntRecord*);
int dbDrawArc(HWND, DbCtrl*, EntRecord*);
int dbDrawOval(HWND, DbCtrl*, EntRecord*);
int dbDrawEarc(HWND, DbCtrl*, EntRecord*);
int dbDrawHole(HWND, DbCtrl*, EntRecord*);
int dbDrawSpln(HWND, DbCtrl*, EntRecord*);
int dbDrawPaint(HWND, DbCtrl*, EntRecord*);
int dbDrawSymb(HWND, DbCtrl*, EntRecord*);
int dbDrawRsym(HWND, DbCtrl*, EntRecord*);
int dbDrawRpict(HWND, DbCtrl*, EntRecord*);
int dbDrawShet(HWND, DbCtrl*, EntRecord*);
int dbDrawWinObj(HWND, DbCtrl*, EntRecord*);
int dbDrawNothing(HWND, DbCtrl*, EntRecord*);
// Fills, parametric labels and parts lists.
int dbDrawFill(HWND, DbCtrl*, EntRecord*);
int dbDrawParaml(HWND, DbCtrl*, EntRecord*);
int dbDrawParamr(HWND, DbCtrl*, EntRecord*);
int dbDrawPlst(HWND, DbCtrl*, EntRecord*);

// Arcs and elliptic arcs between two ends in the device's sense.
int dbEmitArc(const Vector& centre, const Vector& a, const Vector& b, double radius, uint8_t direction);
int dbEmitEarc(const Vector& centre, const Vector& a, const Vector& b, double r1, double r2, double rotation,
               uint8_t direction);


// ---------------------------------------------------------------- references (reference_drawers.cpp)
int dbDrawRefContents(HWND window, DbCtrl* db, EntRecord* ent);
int dbUpdateRefFrame(DbCtrl* db, EntRecord* ent, int symbol);
int dbDrawRefTag(HWND window, DbCtrl* db, EntRecord* ent, int mode);
int dbDrawSymbOutline(HWND window, DbCtrl* db, EntRecord* ent);

// ---------------------------------------------------------------- marks (marks.cpp)
int dbDrawEntExPoints(HWND window, DbCtrl* db, EntRecord* ent);
int dbDrawCrossMark(HWND window, const Vector* point);

// ---------------------------------------------------------------- reference tags (text_drawers.cpp)
// The tag text of a reference in device pixels.
int dbDrawRefTagText(HWND window, DbCtrl* db, const Vector* at, const char* text);

// ---------------------------------------------------------------- clipped plot texts (clip_plot.cpp)
int dbCollectClipText(DbCtrl* db, const Vector* area);
void dbClipPlotFree();
