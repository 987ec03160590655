// Exports of the embedded client objects of RkSrvc32: reading and writing an
// object's record in a native drawing file, painting, pasting, the link
// queries and the way from an embedded-object entity to its object.
#pragma once

#include <cstdint>

#include "RkDocument.h"
#include "RkExport.h"
#include "RkStore.h"
#include "RkWin.h"

// Reads one object record from the file's position into the drawing's
// document; the object, or null (short read, no memory, an embedded object).
RK_API ClntObj* sysOleLoadClientObject(DbCtrl* db, int32_t file);
// The bytes an embedded-object entity's object takes in a drawing file:
// the record size when the entity's object node names an object, else 0.
RK_API uint32_t sysOleGetClientObjectSize(DbCtrl* db, EntRecord* entity);
// Writes the object's record at the file's position; the bytes written, 0
// on failure.
RK_API uint32_t sysOleSaveClientObject(DbCtrl* db, ClntObj* object, int32_t file);
// Nothing is drawn; 0 for a null object, origin, size or extent, else 1.
RK_API int sysOlePaintObject(HDC dc, ClntObj* object, const int32_t* origin, const int32_t* size,
                             const int32_t* extent, int clip, const int32_t* clipOrigin, const int32_t* clipSize,
                             const int32_t* clipExtent);
// A pasted object is discarded (when the window shows a drawing); 0.
RK_API int sysOlePasteObject(ClntObj* object, HWND window, void* pasteData);
RK_API int sysOleCheckLink(ClntObj* object);             // 1 for a link
RK_API int sysOleCheckLinkObjectExist(DbCtrl* db);       // 1 when the drawing holds a live link
RK_API Document* sysOleGetOwnerDocFromClntObj(ClntObj* object);
// A double click at the drawing point runs the object's verb: always 1.
RK_API int sysOleCheckVerbFromDblClick(DbCtrl* db, const Vector* point);
RK_API int sysOleSaveClientDoc(DbCtrl* db, int pathChanged, const char* path);
// The object an embedded-object entity's first integer node names, null
// when it names none; and the key an entity keeps for an object (0 for null).
RK_API ClntObj* sysOleGetClientObjectFromEnt(EntRecord* entity);
RK_API uint32_t sysOleGetClientObjectKey(const ClntObj* object);
