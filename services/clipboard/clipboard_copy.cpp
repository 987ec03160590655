// A copy of the entities inside a box: drawn in four passes (embedded
// objects of the first pen pass, paints, everything else with text masking,
// embedded objects of the last pass) into a memory bitmap or a metafile
// picture of the virtual graphics device.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/masking.h"
#include "RkDB32/vgdi.h"
#include "RkFind32/find.h"
#include "RkHandles.h"
#include "RkSrvc32/clipboard.h"
#include "RkStore.h"
#include "RkWinGdi.h"
#include "clipboard.h"

namespace clipb {

namespace {

// The bit of both bytes of the status word that says a copy is drawing.
constexpr uint8_t kCopyDrawing = 0x10;

constexpr uint32_t kKindPaint = 26;
constexpr uint32_t kKindSymbol = 27;
constexpr uint32_t kKindReferencedSymbol = 28;
constexpr uint32_t kKindReferencedPicture = 29;
constexpr uint32_t kKindObject = 48;

// Both object passes search the same kind; what separates them is the 0 or 1 that drawInPass gives
// to sysDbCheckWinObjDraw.
enum class Pass { kObjectsFirst, kPaints, kRest, kObjectsLast };

// Draws the entity of one pass; false stops the pass.
bool drawInPass(Pass pass, HWND key, DbCtrl* db, SelCtrl* sel, EntRecord* e) {
  // An object that does not belong to the pass counts as a success, so the search moves on to the
  // next entity; only a drawing call that returns 0 ends the pass.
  switch (pass) {
    case Pass::kObjectsFirst: return !sysDbCheckWinObjDraw(e, 0) || sysDbOnlyDrawEnt(key, db, e, sel) != 0;
    case Pass::kObjectsLast: return !sysDbCheckWinObjDraw(e, 1) || sysDbOnlyDrawEnt(key, db, e, sel) != 0;
    case Pass::kPaints: return sysDbOnlyDrawEnt(key, db, e, sel) != 0;
    case Pass::kRest:
      // Paints and objects have passes of their own and could be drawn twice here, so they are
      // passed over, as are plain symbols. Referenced symbols and pictures need the reference call
      // instead of the entity call.
      switch (e->kind) {
        case kKindPaint:
        case kKindSymbol:
        case kKindObject: return true;
        case kKindReferencedSymbol:
        case kKindReferencedPicture: return sysDbOnlyDrawReference(key, db, e) != 0;
        default: return sysDbOnlyDrawEnt(key, db, e, sel) != 0;
      }
  }
  return false;
}

uint32_t passKind(Pass pass) {
  switch (pass) {
    case Pass::kObjectsFirst:
    case Pass::kObjectsLast: return kKindObject;
    case Pass::kPaints: return kKindPaint;
    case Pass::kRest: return 0;
  }
  return 0;
}

// The pass ends when the search runs out or drawInPass returns false. It reports nothing, so
// clipbDrawSelection goes on with the next pass even after one that stopped early.
void drawPass(Pass pass, DrawingId id, HWND key, DbCtrl* db, const Vector& c1, const Vector& c2) {
  FindHndl find{};
  EntityHndl h{};
  SelCtrl* sel = sysDbGetSelCtrlPtr(id);
  for (int found = tvsFindEntAreaIncludeFirst(&find, &h, id, nullptr, passKind(pass), c1, c2, nullptr, 0); found;
       found = tvsFindEntNext(&find, &h)) {
    EntRecord* e = h.ent;
    // The loop still steps to the next entity after a continue, so an empty handle or a virtual
    // entity does not end the pass.
    if (!e || (e->flags & kEntFlagVirtual)) continue;
    if (!drawInPass(pass, key, db, sel, e)) break;
  }
}

// The entities wholly inside the box, drawn into the open drawing call.
void clipbDrawSelection(DrawingId id, DrawWindowRecord* window, const Vector& c1, const Vector& c2) {
  uint8_t status = 0;
  DbCtrl* db = sysDbGetCtrlPtr(id);
  // Nothing is marked yet at this point, so leaving here needs no cleanup; the caller still has to
  // end its drawing call.
  if (!sysDbGetStatus(id, &status) || !db) return;
  db->status |= kCopyDrawing;
  db->statusCopy |= kCopyDrawing;
  HWND key = viewKey(window);
  drawPass(Pass::kObjectsFirst, id, key, db, c1, c2);
  drawPass(Pass::kPaints, id, key, db, c1, c2);
  // Text masking starts after the paints and stays on through the last object pass. The collected
  // text is drawn before the switch goes back to 0; when the switch returns 0, neither step runs.
  bool masking = sysDbSetClipTextSw(1) != 0;
  drawPass(Pass::kRest, id, key, db, c1, c2);
  drawPass(Pass::kObjectsLast, id, key, db, c1, c2);
  if (masking) {
    sysDbDrawClipText(key);
    sysDbSetClipTextSw(0);
  }
  // `status` was read before the bit was set, so a bit that was already on stays on for whoever
  // set it. Otherwise this bit alone is cleared: 0x13 becomes 0x03.
  if (!(status & kCopyDrawing)) {
    db->status &= static_cast<uint8_t>(~kCopyDrawing);
    db->statusCopy &= static_cast<uint8_t>(~kCopyDrawing);
  }
}

// Any two opposite corners give the same box, as minimum x and y, then maximum x and y: (5, 1) and
// (2, 7) give 2, 1, 5, 7.
void boxOf(const Vector& c1, const Vector& c2, double rect[4]) {
  rect[0] = std::min(c1.x, c2.x);
  rect[1] = std::min(c1.y, c2.y);
  rect[2] = std::max(c1.x, c2.x);
  rect[3] = std::max(c1.y, c2.y);
}

}  // namespace

}  // namespace clipb

using namespace clipb;

RK_API HBITMAP sysClipbGetBitmap(DrawingId id, DrawWindowRecord* window, const Vector* corner1,
                                 const Vector* corner2, const int32_t* deviceSize) {
  if (!corner1 || !corner2) return nullptr;
  double rect[4];
  boxOf(*corner1, *corner2, rect);
  HBITMAP bitmap = nullptr;
  // The start call gets the address of `bitmap`, but the handle is handed out only after the
  // drawing call has been ended.
  if (sysVgdiStartGdiCall(kVgdiBitmap, nullptr, rect, deviceSize, &bitmap) != kVgdiOpened) return nullptr;
  clipbDrawSelection(id, window, *corner1, *corner2);
  sysVgdiEndGdiCall();
  return bitmap;
}

RK_API HGLOBAL sysClipbGetMetafilePict(DrawingId id, DrawWindowRecord* window, const Vector* corner1,
                                       const Vector* corner2, const int32_t* deviceSize) {
  if (!corner1 || !corner2) return nullptr;
  double rect[4];
  boxOf(*corner1, *corner2, rect);
  if (sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, deviceSize, nullptr) != kVgdiOpened) return nullptr;
  clipbDrawSelection(id, window, *corner1, *corner2);
  POINT h1{}, h2{};
  // The outcome is only remembered here, because the drawing call must be ended either way to get
  // the metafile, which is then deleted if a corner did not convert.
  bool converted = sysClipbConvLogToHiMetric(window, corner1, &h1) && sysClipbConvLogToHiMetric(window, corner2, &h2);
  HMETAFILE metafile = reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall());
  if (!metafile) return nullptr;
  if (!converted) {
    sysVgdiDeleteMetaFile(metafile);
    return nullptr;
  }
  // Clipboard data has to be a movable global block. Until the block holds the metafile handle,
  // each failure path must delete the metafile itself.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(METAFILEPICT));
  auto* picture = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
  if (!picture) {
    if (block) GlobalFree(block);
    sysVgdiDeleteMetaFile(metafile);
    return nullptr;
  }
  // In this mode the extents count hundredths of a millimetre, which is why both corners were
  // converted to them.
  picture->mm = MM_ANISOTROPIC;
  picture->xExt = h2.x - h1.x;
  picture->yExt = h2.y - h1.y;
  picture->hMF = metafile;
  GlobalUnlock(block);
  return block;
}
