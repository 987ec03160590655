// What the document manager uses of the embedded client objects: the
// client and stream tables set up at initialisation, resetting a
// document's list, releasing its objects when the document is discarded and
// freeing them at shut-down; and the object library's calls, the statuses
// they answer and the waits those ask for.
#pragma once

#include "RkDocument.h"
#include "RkWin.h"

namespace ole {

// The client method table and the stream table; false when memory is out.
bool initClientTables();
void freeClientTables();
// Empties a document's list: owner, no objects, no pending releases, the
// stream table without a file.
void resetClientList(ClientList& list, Document* owner);
// Asks the object library to release every object and waits for the
// releases; the objects stay in the list. Without a library nothing is
// asked and nothing is awaited.
void oleReleaseClients(ClientList& list);
// Deletes every object of the list (their atoms with them).
void deleteClients(ClientList& list);
// Unlinks and frees one object of the list; 1, 0 when it is not there.
int oleDeleteClient(ClientList& list, ClntObj* object);
// The one slot of the client method table: the object library's
// notification of an object (0 changed, 1 saved, 2 closed, 3 path
// changed, 4 query paint, 5 released).
int oleClientCallback(ClntObj* object, int code, void* libraryObject);

// ---------------------------------------------------------------- the object library
// The calls of an object-linking library that the client objects make,
// each answering the library's status. None is attached in this system
// (tests attach their own), so no status ever comes.
struct ObjectLibrary {
  int (*release)(ClntObj* object);
};
// Attaches the library's calls (null: none); the calls attached before.
const ObjectLibrary* attachObjectLibrary(const ObjectLibrary* library);

// The library's statuses the client objects act on.
constexpr int kStatusWaitForRelease = 1;
constexpr int kStatusBusy = 2;
// What oleWaitMessages waits for.
constexpr int kWaitObjectReleased = 0;  // until the object is released
constexpr int kWaitNonePending = 1;     // until no release is pending

// Acts on a status of the library for the object: a release to wait for is
// awaited at once with `wait`, else counted as pending (result 0); a busy
// object is said with message 10206, unless it is a link or static object
// of option -2. Any other status is returned as it is.
int oleCheckStatus(int status, ClientList& list, ClntObj* object, int wait);
// Takes the thread's messages until the wait is over; true when it had to
// wait for a message at least once.
bool oleWaitMessages(int mode, ClientList& list, ClntObj* object);
// One message taken during a wait: the kernel's first, else translated and
// dispatched.
void oleDispatchMessage(MSG* message);

}  // namespace ole
