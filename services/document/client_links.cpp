// What the rest of the system asks of embedded client objects: whether an
// object is a link, whether a drawing holds one, which document holds an
// object, painting (nothing is drawn without an object library), pasting
// (the object is discarded) and the verb of a double click.
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkDB32/access.h"
#include "RkKinds.h"
#include "RkSrvc32/client_objects.h"
#include "client_objects.h"

namespace {

bool listHolds(const ClientList& list, const ClntObj* object) {
  for (const ClntObj* o = list.first; o; o = o->next) {
    if (o == object) return true;
  }
  return false;
}

}  // namespace

RK_API int sysOleCheckLink(ClntObj* object) { return object && object->objKind == kClntObjLink ? 1 : 0; }

// The first live embedded-object entity without an object node ends the
// search with 0, even when a later one is a link.
RK_API int sysOleCheckLinkObjectExist(DbCtrl* db) {
  if (!db) return 0;
  FindHndl walk;
  EntityHndl h;
  for (int more = tvsEnthGetFirst(db->id, &walk, &h); more; more = tvsEnthGetNext(&walk, &h)) {
    if (h.ent->kind != kEntWinObj) continue;
    if (!sysDbGetEntInt(h.ent, 0)) return 0;
    if (sysOleCheckLink(sysOleGetClientObjectFromEnt(h.ent))) return 1;
  }
  return 0;
}

RK_API Document* sysOleGetOwnerDocFromClntObj(ClntObj* object) {
  if (!object) return nullptr;
  for (DbCtrl* db = sysDbGetCtrlPtr(0); db; db = db->next) {
    if (db->document && listHolds(db->document->clients, object)) return db->document;
  }
  return nullptr;
}

RK_API int sysOlePaintObject(HDC, ClntObj* object, const int32_t* origin, const int32_t* size, const int32_t* extent,
                             int, const int32_t*, const int32_t*, const int32_t*) {
  return object && origin && size && extent ? 1 : 0;
}

// Without an object library a pasted object has no data: it is deleted.
RK_API int sysOlePasteObject(ClntObj* object, HWND window, void*) {
  if (!object || !sysDbGetCtrlPtrFromWnd(window)) return 0;
  if (Document* owner = sysOleGetOwnerDocFromClntObj(object)) ole::oleDeleteClient(owner->clients, object);
  return 0;
}

RK_API int sysOleCheckVerbFromDblClick(DbCtrl*, const Vector*) { return 1; }

RK_API int sysOleSaveClientDoc(DbCtrl* db, int, const char*) { return db && db->document ? 1 : 0; }
