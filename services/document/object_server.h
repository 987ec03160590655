// What the document manager asks of the object server, and the object
// server's own steps shared by its files: the method tables (filled, never
// registered with an object library), the server objects of a document,
// their item text and view, their containers' clients and notifications.
#pragma once

#include <cstdint>

#include "RkDocument.h"
#include "RkSrvc32/object_server.h"
#include "RkWin.h"

struct DrawWindowRecord;

namespace ole {

// The load flags of a drawing file read into an open document.
constexpr uint16_t kLoadIntoDocument = 6;

// The process's server record, handed to every creation.
struct OleServer {
  const void* methods;    // the server method table
  uint32_t registration;  // handle with an object library; 0 when not registered
  uint8_t state;
};

// Fills the server, document and object method tables; the server's table.
const void* fillServerTables();
const OleServerDocTable* serverDocTable();
const OleObjectMethods* objectTable();
// One server object for a hidden (embedding) open; null when memory is short.
OleServerObject* oleNewServerObject(Document* document);
// Appends the object to the document's list, with the window's view in it.
void attachServerObject(Document* document, OleServerObject* object, HWND window);
// Notifications (0 changed, 3 path changed) to the document's server objects.
void oleNotifyServerObjects(Document* document, int code);
// Revokes the objects with the object library; none is attached.
void revokeServerObjects(Document* document);
// Frees every server object of the document (their item texts cleared).
void freeServerObjects(Document* document);

// ---------------------------------------------------------------- one object
// Unlinks the object from its document (when it has one) and frees it.
void oleFreeServerObject(OleServerObject* object);
// The window's view rectangle and pixel size into the header; false when
// either cannot be read.
bool oleStoreViewRect(DrawWindowRecord* window, OleServerObject* object);
// The item text from the header's rectangle and size.
void oleWriteNativeText(OleServerObject* object);
// The rectangle and size the item text names; false when it is empty or
// a part is missing.
bool oleParseNativeText(const char* text, double rect[4], int32_t* width, int32_t* height);
// 1 when the client is in a slot already or was put in the first empty one.
bool oleAddClientSlot(OleServerObject* object, OleServerClient* client);
// Sizes the window for the pixel size and shows the rectangle in it:
// -1 a call failed, 1 the view changed, 0 it did not.
int oleFitWindowToRect(DrawWindowRecord* window, const double rect[4], int32_t width, int32_t height);
// Destroys the drawing's windows, deletes it and forgets it.
void oleDiscardDrawing(Document* document);
// The drawing of a document, re-opened when a server close discarded it;
// `reopened` tells the caller to discard it again. False when it has none.
bool documentWithDrawing(Document* document, bool* reopened);
// The kernel is idle for the server's callbacks.
bool serverIdle();

}  // namespace ole
