// What the document manager uses of the embedded client objects: the
// client and stream tables set up at initialisation, resetting a
// document's list, releasing its objects when the document is discarded and
// freeing them at shut-down.
#pragma once

#include "RkDocument.h"

namespace ole {

// The client method table and the stream table; false when memory is out.
bool initClientTables();
void freeClientTables();
// Empties a document's list: owner, no objects, no pending releases, the
// stream table without a file.
void resetClientList(ClientList& list, Document* owner);
// Asks the (absent) object library to release every object and waits for
// the releases; the objects stay in the list.
void oleReleaseClients(ClientList& list);
// Deletes every object of the list (their atoms with them).
void deleteClients(ClientList& list);
// Unlinks and frees one object of the list; 1, 0 when it is not there.
int oleDeleteClient(ClientList& list, ClntObj* object);
// The one slot of the client method table: the object library's
// notification of an object (0 changed, 1 saved, 2 closed, 3 path
// changed, 4 query paint, 5 released).
int oleClientCallback(ClntObj* object, int code, void* libraryObject);

}  // namespace ole
