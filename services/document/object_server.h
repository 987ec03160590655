// What the document manager asks of the object server: its method tables,
// the server objects of a document and their notifications. No object
// library is attached: the tables are plain records that are never
// registered and a document has no server objects.
#pragma once

#include <cstdint>

#include "RkDocument.h"
#include "RkWin.h"

namespace ole {

// The process's server record, handed to every creation.
struct OleServer {
  const void* methods;    // the server method table
  uint32_t registration;  // handle with an object library; 0 when not registered
  uint8_t state;
};

// Fills the server, document and object method tables; the server's table.
const void* fillServerTables();
const OleServerDocTable* serverDocTable();
// One server object for a hidden (embedding) open; null without an object server.
OleServerObject* createServerObject(Document* document);
// Keeps the object with the document, with the window's view in it.
void attachServerObject(Document* document, OleServerObject* object, HWND window);
// Notifications (0 changed, 3 path changed) to the document's server objects.
void notifyServerObjects(Document* document, int code);
void revokeServerObjects(Document* document);
void freeServerObjects(Document* document);

}  // namespace ole
