// The object library's notifications of a client object: a changed, saved
// or renamed object pastes the data it was waiting for into the drawing's
// window, a closed one brings its drawing forward and redraws its entity,
// a released one is counted off. No object library is attached, so nothing
// calls it in this system.
#include "RkDB32/drawings.h"
#include "RkDB32/access.h"
#include "RkDB32/handles.h"
#include "RkDB32/render.h"
#include "RkKinds.h"
#include "RkSrvc32/client_objects.h"
#include "RkSys32.h"
#include "client_objects.h"
#include "documents.h"

namespace ole {

namespace {

enum Notification { kChanged = 0, kSaved = 1, kClosed = 2, kPathChanged = 3, kQueryPaint = 4, kReleased = 5 };

// The drawing's window to work in: the active one when it shows the
// drawing, else its first one, made active.
HWND activateDrawingWindow(DrawingId id) {
  DrawWindowRecord* active = tvsWndGetActiveWindow();
  HWND key = active && sysDbGetCtrlPtrFromWnd(viewKey(active)) == sysDbGetCtrlPtr(id) ? viewKey(active)
                                                                                       : tvsDbGetFirstWindow(id);
  if (key) tvsWndSetActiveWindow(viewWindow(key));
  return key;
}

// The embedded-object entity whose object node names the object.
EntRecord* oleFindObjectEntity(DbCtrl* db, const ClntObj* object) {
  FindHndl walk;
  EntityHndl h;
  for (int more = tvsEnthGetFirst(db->id, &walk, &h); more; more = tvsEnthGetNext(&walk, &h)) {
    if (h.ent->kind == kEntWinObj && sysOleGetClientObjectFromEnt(h.ent) == object) return h.ent;
  }
  return nullptr;
}

void pasteWaitingData(ClntObj* object, DrawingId id) {
  if (!object->pastePending) return;
  object->pastePending = 0;
  HWND window = activateDrawingWindow(id);
  object->busy = 1;
  sysOlePasteObject(object, window, object->pasteData);  // the object is gone afterwards
}

void objectClosed(ClntObj* object, DbCtrl* db) {
  if (HWND first = tvsDbGetFirstWindow(db->id)) tvsWndSetActiveWindow(viewWindow(first));
  sysKrnlSetRibbonAttrDB(db->id);
  object->closed = 0;
}

// What follows a changed, saved, closed or renamed object: a closed one's
// entity is drawn again; the others need nothing more (a pasted object is
// gone by then).
void oleClientNotified(ClientList& list, ClntObj* object, int code) {
  if (code != kClosed) return;
  DbCtrl* db = list.owner ? list.owner->dbCtrl : nullptr;
  if (!db) return;
  if (EntRecord* entity = oleFindObjectEntity(db, object)) sysDbDrawEnt(db, entity);
}

}  // namespace

int oleClientCallback(ClntObj* object, int code, void*) {
  Document* owner = sysOleGetOwnerDocFromClntObj(object);
  if (!owner || !owner->dbCtrl || code < kChanged || code > kReleased) return 0;
  switch (code) {
    case kChanged:
    case kSaved:
    case kPathChanged:
      pasteWaitingData(object, owner->dbCtrl->id);
      oleClientNotified(owner->clients, object, code);
      return 0;
    case kClosed:
      objectClosed(object, owner->dbCtrl);
      oleClientNotified(owner->clients, object, code);
      return 0;
    case kQueryPaint: return 1;
    case kReleased:
      object->released = 1;
      if (owner->clients.pendingReleases > 0) --owner->clients.pendingReleases;
      return 0;
    default: return 0;
  }
}

}  // namespace ole
