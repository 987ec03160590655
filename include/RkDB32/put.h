// Exports that create entities, kind by kind, and copy or move whole
// entities. sysDbPut<Kind> builds the stored entity: 1 created (both outs
// set), 0 refused, 0xFFFF when memory ran out (13903 already shown).
// tvsDbPut<Kind> also draws it: the drawing id, 0 when drawing failed, or
// the refusal of sysDbPut<Kind>. The parameters are the kind's body of the
// flat record (EntParam); the three kinds without a flat form have theirs here.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"
#include "RkTypes.h"

// One search area (point group) of a parametric dimension.
struct ParamPointGroup {
  uint16_t count;   // points of the group
  Vector* points;   // the points (borrowed)
};

// Length parameter (kind 44).
struct ParamlParam {
  Vector points[6];          // points 1 to 6
  uint32_t key;              // parameter number (int 1); 0 unnumbered
  uint16_t paramWord;        // type (int 2 low word)
  uint16_t groupCount;       // number of point groups (int 2 high word)
  ParamPointGroup* groups;   // the groups (borrowed)
  StrAttr text;              // label text block
};

// Radius parameter (kind 45).
struct ParamrParam {
  Vector points[3];          // points 1 to 3
  uint32_t key;
  uint16_t paramWord;
  uint16_t groupCount;
  ParamPointGroup* groups;
  StrAttr text;
};

// Embedded object (kind 48).
struct WinObjParam {
  Vector position;    // point 0
  double values[2];   // reals 0 and 1
  uint32_t objectKey; // int 0
  uint8_t format;     // int 1 d0
};

// ---------------------------------------------------------------- creation
RK_API int sysDbPutLine(DrawingId id, const LineParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutPont(DrawingId id, const PontParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutCirc(DrawingId id, const CircParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutArc(DrawingId id, const ArcParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutOval(DrawingId id, const OvalParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutEarc(DrawingId id, const EarcParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutHole(DrawingId id, const HoleParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutSpln(DrawingId id, const SplnParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutAtex(DrawingId id, const AtexParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutSytx(DrawingId id, const AtexParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutDiml(DrawingId id, const DimlParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutDima(DrawingId id, const DimaParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutDimo(DrawingId id, const DimoParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutDimr(DrawingId id, const DimrParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutDimb(DrawingId id, const DimbParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutDimd(DrawingId id, const DimrParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutDimc(DrawingId id, const DimcParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutDimk(DrawingId id, const DimaParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutDims(DrawingId id, const DimsParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutLlin(DrawingId id, const LlinParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutLtex(DrawingId id, const LtexParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutBaln(DrawingId id, const BalnParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutMakr(DrawingId id, const MakrParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutFill(DrawingId id, const FillParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutPaint(DrawingId id, const PaintParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutSymb(DrawingId id, const SymbParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutRsym(DrawingId id, const RsymParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutRpict(DrawingId id, const RsymParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutShet(DrawingId id, const ShetParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutParaml(DrawingId id, const ParamlParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutParamr(DrawingId id, const ParamrParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutPlst(DrawingId id, const PlstParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);
RK_API int sysDbPutWinObj(DrawingId id, const WinObjParam* p, const Attr* a, DbCtrl** db, EntRecord** ent);

// ---------------------------------------------------------------- creation and drawing
RK_API int tvsDbPutLine(DrawingId id, const LineParam* p, const Attr* a);
RK_API int tvsDbPutPont(DrawingId id, const PontParam* p, const Attr* a);
RK_API int tvsDbPutCirc(DrawingId id, const CircParam* p, const Attr* a);
RK_API int tvsDbPutArc(DrawingId id, const ArcParam* p, const Attr* a);  // a circle when start = end
RK_API int tvsDbPutOval(DrawingId id, const OvalParam* p, const Attr* a);
RK_API int tvsDbPutEarc(DrawingId id, const EarcParam* p, const Attr* a);
RK_API int tvsDbPutHole(DrawingId id, const HoleParam* p, const Attr* a);
RK_API int tvsDbPutSpln(DrawingId id, const SplnParam* p, const Attr* a);
RK_API int tvsDbPutAtex(DrawingId id, const AtexParam* p, const Attr* a);
RK_API int tvsDbPutSytx(DrawingId id, const AtexParam* p, const Attr* a);
RK_API int tvsDbPutDiml(DrawingId id, const DimlParam* p, const Attr* a);
RK_API int tvsDbPutDima(DrawingId id, const DimaParam* p, const Attr* a);
RK_API int tvsDbPutDimo(DrawingId id, const DimoParam* p, const Attr* a);
RK_API int tvsDbPutDimr(DrawingId id, const DimrParam* p, const Attr* a);
RK_API int tvsDbPutDimb(DrawingId id, const DimbParam* p, const Attr* a);
RK_API int tvsDbPutDimd(DrawingId id, const DimrParam* p, const Attr* a);
RK_API int tvsDbPutDimc(DrawingId id, const DimcParam* p, const Attr* a);
RK_API int tvsDbPutDimk(DrawingId id, const DimaParam* p, const Attr* a);
RK_API int tvsDbPutDims(DrawingId id, const DimsParam* p, const Attr* a);
RK_API int tvsDbPutLlin(DrawingId id, const LlinParam* p, const Attr* a);
RK_API int tvsDbPutLtex(DrawingId id, const LtexParam* p, const Attr* a);
RK_API int tvsDbPutBaln(DrawingId id, const BalnParam* p, const Attr* a);
RK_API int tvsDbPutMakr(DrawingId id, const MakrParam* p, const Attr* a);
RK_API int tvsDbPutFill(DrawingId id, const FillParam* p, const Attr* a);
RK_API int tvsDbPutPaint(DrawingId id, const PaintParam* p, const Attr* a);
RK_API int tvsDbPutShet(DrawingId id, const ShetParam* p, const Attr* a);
RK_API int tvsDbPutParaml(DrawingId id, const ParamlParam* p, const Attr* a);
RK_API int tvsDbPutParamr(DrawingId id, const ParamrParam* p, const Attr* a);
RK_API int tvsDbPutPlst(DrawingId id, const PlstParam* p, const Attr* a);
RK_API int tvsDbPutWinObj(DrawingId id, const WinObjParam* p, const Attr* a);
// The reference kinds also take their file's properties (0 when that fails).
RK_API int tvsDbPutRsym(DrawingId id, const RsymParam* p, const Attr* a);
RK_API int tvsDbPutRpict(DrawingId id, const RsymParam* p, const Attr* a);
// Places the symbol file the parameters name (the attributes are not used)
// with their scale, angle and reference point and the load options, and
// gives it the file's properties: the drawing id, 0 on failure.
RK_API int tvsDbPutSymb(DrawingId id, const SymbParam* p, const Attr* a, uint16_t loadOptions);
// One text per non-blank line of a text (its lines at the paper-scaled pitch,
// the last on the reference point); the drawing id, 0, or the first failing
// tvsDbPutAtex result.
RK_API int tvsDbPutTextFile(DrawingId id, const char* text, const AtexParam* p, const Attr* a);

// ---------------------------------------------------------------- text blocks, copies, order
// Writes a text block into a text-bearing entity; the text only when its
// length equals the stored one. 0 when a needed node is missing.
RK_API int sysDbSetStrAttr(EntRecord* ent, const StrAttr* text);
RK_API int sysDbCopyEntData(DbCtrl* sourceDb, EntRecord* source, DbCtrl* target, EntRecord** out, uint8_t flags);
RK_API int sysDbExtCopyEntData(DbCtrl* sourceDb, EntRecord* source, uint16_t points, uint16_t reals,
                               uint16_t ints, uint16_t textLength, DbCtrl* target, EntRecord** out,
                               uint8_t flags);
// Moves the entity to stand before `before` (null: after the last in use).
RK_API int sysDbInsEntData(DbCtrl* db, EntRecord* before, EntRecord* ent);
