// The object server until it is built: its method tables are empty plain
// records, a hidden open gets no server object (so it fails at that step)
// and a document has no server objects to notify, revoke or free.
#include "object_server.h"

struct OleServerDocTable {
  int unused;  // no methods until the object server exists
};

namespace ole {

namespace {

const OleServerDocTable kDocumentTable{};
const int kServerTable = 0;

}  // namespace

// Each answers "no object server" until it is built.
const void* fillServerTables() { return &kServerTable; }
const OleServerDocTable* serverDocTable() { return &kDocumentTable; }
OleServerObject* createServerObject(Document*) { return nullptr; }
void attachServerObject(Document*, OleServerObject*, HWND) {}
void notifyServerObjects(Document*, int) {}
void revokeServerObjects(Document*) {}
void freeServerObjects(Document*) {}

}  // namespace ole
