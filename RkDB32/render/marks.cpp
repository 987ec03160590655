// The marks of a drawing window: the cross mark of points, the XOR
// last-point mark, the snap points of entities, the tags of the technical
// illustration views and the parameter point marks. Marks are screen aids,
// drawn in the inverse-background colour and erased in the background's.
#include <cmath>
#include <cstring>

#include "DB/store.h"
#include "RkDB32/attributes.h"
#include "RkDB32/colours.h"
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkDB32/marks.h"
#include "RkDB32/redraw.h"
#include "RkDB32/text_draw.h"
#include "RkEnti32/feet.h"
#include "RkEnti32/snap.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"
#include "render/entity_draw.h"
#include "render/marks.h"
#include "render/view_calls.h"

namespace {

using rkviews::ViewCall;

// Draws small marks over the views of a drawing and takes them away again. Each drawing path opens
// a ViewCall on the window, sets a pen and then draws lines whose size comes from dbPixelSize, so
// marks keep their pixel size at any zoom. Snap points and illustration tags are erased by
// repeating the same drawing in the erase colour, whereas the last-point mark is an XOR toggle
// whose state is held in a status bit of the drawing. The snap-point walk also passes two options
// through the shared DrawSwitches.
constexpr uint8_t kMarkColour = 254;
constexpr uint8_t kEraseColour = 255;
constexpr uint8_t kStatusMarkShown = 0x08;
constexpr int kRopXor = 7, kRopNotXor = 10, kRopCopy = 13;
constexpr int kCrossPixels = 7;
constexpr uint16_t kMostPoints = 100;

DrawingId drawingOf(DrawWindowRecord* window) {
  return window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : 0;
}

// ---------------------------------------------------------------- snap points
int pointsOf(const EntityHndl& h, Vector* pts) {
  EntParam p{};
  switch (h.ent->kind) {
    case kEntCirc:
      if (!tvsEnthGetParam(&h, &p)) return -1;
      pts[0] = p.circ.centre;
      sysVclcCalcCircPnt(pts + 1, &p.circ.centre, p.circ.radius, 0);
      return 5;
    case kEntHole:
      if (!tvsEnthGetParam(&h, &p)) return -1;
      pts[0] = p.hole.centre;
      sysVclcCalcCircPnt(pts + 1, &p.hole.centre, p.hole.radius, p.hole.angle);
      return 5;
    case kEntOval:
      if (!tvsEnthGetParam(&h, &p)) return -1;
      sysVclcCalcOvalPnt(pts, &p.oval.centre, p.oval.longRadius, p.oval.shortRadius, p.oval.axisAngle);
      return 5;
    case kEntPlst: return sysVclcCalcPlstPnt(&h, pts) ? 4 : -1;
    default:
      if (h.ent->kind >= kEntFirstDimension && h.ent->kind <= kEntLastDimension) {
        return tvsEnthGetDimnEnumExPoints(&h, pts, kMostPoints, dbDrawSwitches().dmep);
      }
      return tvsEnthGetEnumPoints(&h, pts, kMostPoints);
  }
}

// Stops at the first cross that fails; an empty list counts as success.
bool crossAll(HWND window, const Vector* pts, int n) {
  for (int i = 0; i < n; ++i) {
    if (!dbDrawCrossMark(window, &pts[i])) return false;
  }
  return true;
}

int drawExPoints(DrawWindowRecord* window, const EnvDisplay* switches, uint8_t colour) {
  DrawingId id = drawingOf(window);
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !switches) return 0;
  ViewCall call(reinterpret_cast<HWND>(window));
  if (!call.ok()) return 0;
  dbSetPlainPen(0, colour, 1);
  DrawSwitches& s = dbDrawSwitches();
  // dbDrawEntExPoints and pointsOf read these shared switches, so they are set before the walk and
  // cleared after it to keep them from affecting later calls.
  s.dmep = switches->dmep;
  s.params = switches->params;
  FindHndl find{};
  EntityHndl h{};
  for (int more = tvsEnthGetFirst(id, &find, &h); more; more = tvsEnthGetNext(&find, &h)) {
    // The result is ignored on purpose of the walk: an entity that is switched off returns 0, and
    // the remaining ones must still be visited.
    dbDrawEntExPoints(reinterpret_cast<HWND>(window), db, h.ent);
  }
  s.dmep = s.params = 0;
  return 1;
}

// ---------------------------------------------------------------- illustration tags
int drawTags(DrawWindowRecord* window, uint8_t colour) {
  DrawingId id = drawingOf(window);
  TecIllInfo info{};
  if (!id || !sysDbGetTecIllInf(id, &info)) return 0;
  double ux = 0, uy = 0;
  if (!dbPixelSize(reinterpret_cast<HWND>(window), &ux, &uy)) return 0;
  ViewCall call(reinterpret_cast<HWND>(window));
  if (!call.ok()) return 0;
  dbSetPlainPen(0, colour, 1);
  static const char* const kLabels[4] = {"FV", "SV", "TV", "IV"};
  // Five horizontal dialog units in pixels: a base width of 8 gives 10. The leader then runs 10
  // pixels along both axes and 5 more sideways to the label.
  double d = 5.0 * (GetDialogBaseUnits() & 0xFFFF) / 4.0;
  for (int v = 0; v < 4; ++v) {
    // Bit v of the switches turns on view v, in the order of kLabels.
    if (!(info.switches & (1u << v))) continue;
    Vector at{};
    std::memcpy(&at, &info.views[v], sizeof at);
    Vector corner{at.x + d * ux, at.y + d * uy}, label{corner.x + d / 2 * ux, corner.y};
    sysVgdiDrawLine(&at, &corner);
    sysVgdiDrawLine(&corner, &label);
    dbDrawTagText(reinterpret_cast<HWND>(window), &label, kLabels[v]);
  }
  return 1;
}

}  // namespace

// Gives the logical size of one pixel: 200 units across 800 pixels make 0.25. Empty views are
// refused before the division, and the outputs are written only on success.
bool dbPixelSize(HWND window, double* ux, double* uy) {
  int32_t w = 0, h = 0;
  double v[4];
  DrawWindowRecord* view = dbViewOf(window);
  if (!tvsWndGetViewDevSize(view, &w, &h) || w <= 0 || h <= 0) return false;
  if (!tvsWndGetViewLogSize(view, &v[0], &v[1], &v[2], &v[3])) return false;
  *ux = (v[2] - v[0]) / w;
  *uy = (v[3] - v[1]) / h;
  return true;
}

int dbDrawCrossMark(HWND window, const Vector* point) {
  double ux = 0, uy = 0;
  if (!point || !dbPixelSize(window, &ux, &uy)) return 0;
  double dx = kCrossPixels * ux, dy = kCrossPixels * uy;
  Vector a{point->x - dx, point->y - dy}, b{point->x + dx, point->y + dy};
  Vector c{point->x + dx, point->y - dy}, d{point->x - dx, point->y + dy};
  sysVgdiDrawLine(&a, &b);
  sysVgdiDrawLine(&c, &d);
  return 1;
}

int dbDrawEntExPoints(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  EntityHndl h{kHndlOne, db, sysDbGetSelCtrlPtr(db->id), ent, nullptr};
  if (!sysEnthSwitchJudge(&h)) return 0;
  if (ent->kind == kEntParaml || ent->kind == kEntParamr) {
    IntNode* second = dbIntAt(ent, 1);
    // Nothing to draw is a success here, unlike the 0 returned for an entity that the switch test
    // rejects.
    if (!dbDrawSwitches().params || !second || second->value == 0) return 1;
  }
  Vector pts[kMostPoints];
  int n = pointsOf(h, pts);
  if (n < 0) return 0;
  if (!crossAll(window, pts, n)) return 0;
  // Fills and paints also hold points in their sub-entities; pts is reused, as the crosses of the
  // previous batch are already drawn.
  if (ent->kind == kEntFill || ent->kind == kEntPaint) {
    for (uint16_t i = 0; i < ent->subCount; ++i) {
      uint16_t m = tvsEnthGetSubEntEnumPoints(&h, i, pts, kMostPoints);
      if (!crossAll(window, pts, m)) return 0;
    }
  }
  return 1;
}

// Paints directly instead of toggling, so erasing covers the cross with the erase colour and does
// not bring back what was beneath it.
RK_API int sysDbDispMark(DrawWindowRecord* window, const Vector* point, int erase) {
  if (!drawingOf(window)) return 0;
  ViewCall call(reinterpret_cast<HWND>(window));
  if (!call.ok()) return 0;
  dbSetPlainPen(0, erase ? kEraseColour : 2, 1);
  return dbDrawCrossMark(reinterpret_cast<HWND>(window), point);
}

RK_API int sysDbDrawMark(DrawWindowRecord* window, uint16_t deviceType, const Vector* point) {
  ViewCall call(reinterpret_cast<HWND>(window), deviceType);
  if (!call.ok()) return 0;
  dbSetPlainPen(0, 1, 1);
  // Both operations undo themselves, so a second call at the same point and zoom removes the mark.
  sysVgdiSetRasterOp(sysGdiGetSysFirstColor() ? kRopNotXor : kRopXor);
  int r = dbDrawCrossMark(reinterpret_cast<HWND>(window), point);
  // The copy mode is restored even when the cross failed, so that later drawing does not go on
  // combining with the screen.
  sysVgdiSetRasterOp(kRopCopy);
  return r;
}

// Toggles the mark in the views but always records it as shown; a caller that uses it to hide the
// mark must clear the status bit afterwards.
RK_API int sysDbDrawMarkLastPnt(DrawingId id) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) return 0;
  if (rkviews::hasViews(db)) {
    Vector p{};
    if (!sysDbGetLastPoint(id, &p)) return 0;
    bool ok = rkviews::eachView(db, [&p](HWND w) {
      return sysDbDrawMark(reinterpret_cast<DrawWindowRecord*>(w), kVgdiView, &p) != 0;
    });
    if (!ok) return 0;
  }
  return sysDbSetStatus(id, kStatusMarkShown, 1);
}

RK_API int sysDbDrawLastPnt(int mode) {
  for (DrawingId id = sysDbGetFirstID(); id;) {
    DbCtrl* db = sysDbGetCtrlPtr(id);
    if (!db) return 0;
    uint8_t status = 0;
    if (rkviews::hasViews(db)) {
      if (!sysDbGetStatus(id, &status)) return 0;
      bool shown = (status & kStatusMarkShown) != 0;
      // Draws only where the wanted and recorded states differ, since another toggle would flip a
      // mark that is already right. Any mode other than 1 means hide.
      if ((mode == 1) != shown) {
        if (!sysDbDrawMarkLastPnt(id)) return 0;
        // Has to follow the toggle, which has just set the bit to 1; when hiding, this clears it.
        if (!sysDbSetStatus(id, kStatusMarkShown, mode == 1 ? 1 : 0)) return 0;
      }
    }
    id = db->next ? db->next->id : 0;
  }
  return 1;
}

RK_API int sysDbDrawExPoints(DrawWindowRecord* window, const EnvDisplay* switches) {
  if (switches && !switches->snapPoints) return 1;
  return drawExPoints(window, switches, kMarkColour);
}

// Does not look at snapPoints, so marks can still be erased once that switch is off. It needs the
// dmep and params values used for drawing, or it covers a different set of points.
RK_API int sysDbUndrawExPoints(DrawWindowRecord* window, const EnvDisplay* switches) {
  return drawExPoints(window, switches, kEraseColour);
}

RK_API int sysDbDrawTillustPoints(DrawWindowRecord* window) { return drawTags(window, 1); }
// The positions are read afresh from the drawing, so erase before the illustration info changes,
// or the old tags remain.
RK_API int sysDbUndrawTillustPoints(DrawWindowRecord* window) { return drawTags(window, kEraseColour); }

RK_API int sysDbDrawParamPntMark(DrawingId id, EntRecord* ent, const Vector* point, int mode) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !ent || !point) return 0;
  // Each view gets its own ViewCall, and the pen is set inside it, once the call is open.
  return rkviews::eachView(db, [&](HWND w) {
           ViewCall call(w);
           if (!call.ok()) return false;
           dbSetParamPen(ent, mode);
           return dbDrawCrossMark(w, point) != 0;
         })
             ? 1
             : 0;
}

RK_API int sysDbDrawParamPntAllMark(DrawingId id, void*, int mode) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !rkviews::hasViews(db)) return 0;
  return rkviews::eachView(db, [&](HWND w) {
           ViewCall call(w);
           if (!call.ok()) return false;
           return rkdb::walkInUse(db, [&](EntRecord* e) {
             // Only mode 1 passes over erased entities; other modes visit them as well, so their
             // marks can still be redrawn in that mode's pen.
             if (mode == 1 && (e->flags & kEntFlagErased)) return true;
             dbSetParamPen(e, mode);
             // An entity without parameter distances counts as done, which lets the walk carry on
             // to the next one.
             return e->paramDistCount == 0 || dbDrawParamMarks(w, db, e) != 0;
           });
         })
             ? 1
             : 0;
}
