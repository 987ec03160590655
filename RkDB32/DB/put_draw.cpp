// The public creation calls: create the entity, then draw it in every view
// window it crosses. A drawing without views has nothing to draw, which is
// no failure. An arc whose ends coincide is created as its circle; the two
// reference kinds take their file's properties before they are drawn, and
// a symbol is placed from its symbol file.
#include <cmath>

#include "DB/drawing_list.h"
#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkDB32/settings.h"
#include "RkDocIo.h"
#include "RkEnti32/vector.h"
#include "RkFile32/drawing_files.h"
#include "RkFile32/file_checks.h"
#include "RkLimits.h"
#include "render/view_lists.h"

namespace {

// Draws one entity in every view it crosses; 1 also when there is no view.
int dbDrawInViews(DbCtrl* db, EntRecord* ent) {
  // Asked first, because without a window the display query below would decide the result, and a
  // successful creation could be reported as failed.
  if (tvsDbGetWindowNum(db->id) == 0) return 1;
  // The display is fetched only to learn whether the drawing has one; its contents are not used
  // for the drawing walk.
  EnvDisplay display{};
  if (!tvsDbGetEnvDisplay(db->id, &display)) return 0;
  return dbDrawViewWalk(db, ent);
}

// Creates through `put` and draws; the drawing id on success.
template <class P, class Put>
int putAndDraw(DrawingId id, const P* p, const Attr* a, Put put) {
  // The template takes the parameter type from p, so a wrapper whose put function expects another
  // type does not compile. p itself is not checked here; that is left to the put function.
  DbCtrl* db = nullptr;
  EntRecord* ent = nullptr;
  int r = put(id, p, a, &db, &ent);
  // Only 1 counts as created. Other codes go back unchanged, so they must not be confused with a
  // drawing id; dbNewEntRecord, for one, tells refusal (0) from exhausted memory (0xFFFF).
  if (r != 1) return r;
  // Success is turned from 1 into the drawing id. A 0 at this point concerns the drawing on screen
  // only: the entity has been created and stays in the drawing.
  return dbDrawInViews(db, ent) ? id : 0;
}

}  // namespace

RK_API int tvsDbPutLine(DrawingId id, const LineParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutLine); }
RK_API int tvsDbPutPont(DrawingId id, const PontParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutPont); }
RK_API int tvsDbPutCirc(DrawingId id, const CircParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutCirc); }
RK_API int tvsDbPutOval(DrawingId id, const OvalParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutOval); }
RK_API int tvsDbPutEarc(DrawingId id, const EarcParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutEarc); }
RK_API int tvsDbPutHole(DrawingId id, const HoleParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutHole); }
RK_API int tvsDbPutSpln(DrawingId id, const SplnParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutSpln); }
RK_API int tvsDbPutAtex(DrawingId id, const AtexParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutAtex); }
// Takes the same parameters as tvsDbPutAtex; only the function passed on decides which kind is
// created, so the compiler would not notice the two being swapped.
RK_API int tvsDbPutSytx(DrawingId id, const AtexParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutSytx); }
RK_API int tvsDbPutDiml(DrawingId id, const DimlParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutDiml); }
RK_API int tvsDbPutDima(DrawingId id, const DimaParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutDima); }
RK_API int tvsDbPutDimo(DrawingId id, const DimoParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutDimo); }
RK_API int tvsDbPutDimr(DrawingId id, const DimrParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutDimr); }
RK_API int tvsDbPutDimb(DrawingId id, const DimbParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutDimb); }
// Shares DimrParam with tvsDbPutDimr, so the kind rests on the function name alone.
RK_API int tvsDbPutDimd(DrawingId id, const DimrParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutDimd); }
RK_API int tvsDbPutDimc(DrawingId id, const DimcParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutDimc); }
// Shares DimaParam with tvsDbPutDima in the same way.
RK_API int tvsDbPutDimk(DrawingId id, const DimaParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutDimk); }
RK_API int tvsDbPutDims(DrawingId id, const DimsParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutDims); }
RK_API int tvsDbPutLlin(DrawingId id, const LlinParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutLlin); }
RK_API int tvsDbPutLtex(DrawingId id, const LtexParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutLtex); }
RK_API int tvsDbPutBaln(DrawingId id, const BalnParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutBaln); }
RK_API int tvsDbPutMakr(DrawingId id, const MakrParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutMakr); }
RK_API int tvsDbPutFill(DrawingId id, const FillParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutFill); }
RK_API int tvsDbPutPaint(DrawingId id, const PaintParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutPaint); }
RK_API int tvsDbPutShet(DrawingId id, const ShetParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutShet); }
RK_API int tvsDbPutParaml(DrawingId id, const ParamlParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutParaml); }
RK_API int tvsDbPutParamr(DrawingId id, const ParamrParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutParamr); }
RK_API int tvsDbPutPlst(DrawingId id, const PlstParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutPlst); }
RK_API int tvsDbPutWinObj(DrawingId id, const WinObjParam* p, const Attr* a) { return putAndDraw(id, p, a, sysDbPutWinObj); }

// Unlike the plain wrappers, this one reads the parameters itself and so needs its own null check
// before the ends are compared.
RK_API int tvsDbPutArc(DrawingId id, const ArcParam* p, const Attr* a) {
  if (!p) return 0;
  Vector d = tvsVclcSubVec(&p->end, &p->start);
  // The distance is compared with a tolerance, so ends that differ only by rounding also count as
  // one. Start (10,0) and end (10,0) give length 0 and become a full circle with the arc's centre
  // and radius; the direction is dropped, as a circle stores none.
  if (tvsVclcVecLeng(&d) < kRkGeomTol) {
    // A local is enough here, because the circle's writer copies the values into the entity's
    // nodes before the call returns.
    CircParam circle{p->centre, p->radius};
    return tvsDbPutCirc(id, &circle, a);
  }
  return putAndDraw(id, p, a, sysDbPutArc);
}

namespace {

// Creates a reference entity, puts its file's properties on it and draws it.
int putReference(DrawingId id, const RsymParam* p, const Attr* a,
                 int (*put)(DrawingId, const RsymParam*, const Attr*, DbCtrl**, EntRecord**)) {
  // The file name is read again after the creation, so a null parameter block has to be stopped
  // here.
  if (!p) return 0;
  DbCtrl* db = nullptr;
  EntRecord* ent = nullptr;
  int r = put(id, p, a, &db, &ent);
  if (r != 1) return r;
  // The call names no entity and works on the drawing's last one. It must therefore follow the
  // creation directly; another entity created in between would receive the properties.
  if (!sysFileSetPropLastEnt(id, p->fileName, 0)) return 0;
  // Drawing comes last so that the entity is shown with its properties already in place.
  return dbDrawInViews(db, ent) ? id : 0;
}

}  // namespace

// Symbol and picture references share one parameter type and one path, and differ only in the
// creation function handed over.
RK_API int tvsDbPutRsym(DrawingId id, const RsymParam* p, const Attr* a) { return putReference(id, p, a, sysDbPutRsym); }
RK_API int tvsDbPutRpict(DrawingId id, const RsymParam* p, const Attr* a) {
  return putReference(id, p, a, sysDbPutRpict);
}

// The attributes are accepted but not used, which is why the parameter has no name. No single
// entity is created or drawn by this function itself; the loader does the placing.
RK_API int tvsDbPutSymb(DrawingId id, const SymbParam* p, const Attr*, uint16_t loadOptions) {
  if (!p || !p->name) return 0;
  // Filled by position: scale, angle and reference point lead, and the load options stand ninth. A
  // field added to or moved within DocIoInfo would shift these values without an error wherever
  // the types still convert.
  DocIoInfo placement{p->scale, p->angle, p->refPoint.x, p->refPoint.y, 0, 0, 0, 0, loadOptions, 0, -1};
  if (!tvsFileLoadSymbol(id, p->name, nullptr, &placement)) return 0;
  // Properties are set only after a successful load, since they go to the last entity in the
  // drawing. Before it, that would be an entity unrelated to this symbol.
  return sysFileSetPropLastEnt(id, p->name, 1) ? id : 0;
}
