// The document list and the records in it: initialisation and shut-down of
// the document manager, making a Document with its drawing (both linked to
// each other), discarding one, and the small exports on documents (close,
// change, the command lock, embedding, server shut-down, skip-idle handle).
// Records stay in the list until shut-down, except a work document's,
// which its close releases.
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkMsgId.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "client_objects.h"
#include "documents.h"

namespace ole {

namespace {

constexpr uint32_t kGlobalZeroed = 66;
constexpr int kClassNameSize = 80;
constexpr uint8_t kServerCreating = 2;
constexpr uint16_t kExclamation = 0x30;

struct DocumentState {
  OleServer server{};
  Document* first = nullptr;  // the list in creation order
  int titleStyle = 0;
  uint32_t skipIdle = 0;
};

DocumentState& state() {
  static DocumentState s;
  return s;
}

void oleAppendDocument(Document* document) {
  Document** at = &state().first;
  while (*at) at = &(*at)->next;
  *at = document;
}

void freeDocument(Document* document) {
  freeServerObjects(document);
  deleteClients(document->clients);
  document->path[0] = document->hostDocName[0] = document->hostAppName[0] = '\0';
  sysKrnlGlobalFreePtrEx(document);
}

// Takes a record out of the list and frees it; its drawing forgets it.
void releaseDocument(Document* document) {
  for (Document** at = &state().first; *at; at = &(*at)->next) {
    if (*at != document) continue;
    *at = document->next;
    if (document->dbCtrl) document->dbCtrl->document = nullptr;
    freeDocument(document);
    return;
  }
}

bool isWorkDocument(const Document* document) {
  return document && document->dbCtrl && (document->dbCtrl->status & kDbStatusWork);
}

void freeAllDocuments() {
  while (Document* d = state().first) {
    state().first = d->next;
    freeDocument(d);
  }
}

// Links the drawing and its record both ways and resets the record.
void linkDocument(Document* d, DbCtrl* db, bool fresh, bool clearServerObjects) {
  db->document = d;
  d->dbCtrl = db;
  if (fresh) {
    d->self = d;
    d->serverHandle = 0;
    d->kind = kDocUntitled;
    d->path[0] = d->hostDocName[0] = '\0';
  }
  d->docFlags = 0;
  if (clearServerObjects) {
    d->hostAppName[0] = '\0';
    d->serverObjects = nullptr;
  }
  deleteClients(d->clients);
  resetClientList(d->clients, d);
}

}  // namespace

OleServer& server() { return state().server; }
Document* firstDocument() { return state().first; }
int titleStyle() { return state().titleStyle; }

bool classNameLoads() {
  char name[kClassNameSize];
  return sysMsgLoadStringResource(kMsgClassName, name, sizeof name) > 0;
}

DrawingId drawingOf(const Document* document) {
  return document && document->dbCtrl ? document->dbCtrl->id : 0;
}

DrawingId sysOleNewDocument(Document* existing, bool work, bool clearServerObjects) {
  DrawingId id = work ? sysDbWorkNewCreate() : tvsDbNewCreate();
  if (!id) {
    sysMsgIdBoxGetAnswer(kMsgNoMemoryDocument, kMsgCaptionWarning, kExclamation);
    return 0;
  }
  Document* d = existing;
  if (!d) d = static_cast<Document*>(sysKrnlGlobalAllocPtrEx(kGlobalZeroed, sizeof(Document)));
  if (!d) {
    tvsDbDelete(id);
    return 0;
  }
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) {
    tvsDbDelete(id);
    if (!existing) sysKrnlGlobalFreePtrEx(d);
    return 0;
  }
  linkDocument(d, db, !existing, clearServerObjects);
  if (!existing) oleAppendDocument(d);
  return id;
}

Document* oleCreateDocument(uint16_t kind) {
  OleServer& s = server();
  s.state |= kServerCreating;
  s.methods = fillServerTables();
  DrawingId id = sysOleNewDocument(nullptr, kind == kWorkKind, true);
  if (!id) return nullptr;
  Document* d = sysDbGetCtrlPtr(id)->document;
  d->serverDocTable = serverDocTable();
  d->kind = kind == kWorkKind ? kDocUntitled : kind;
  if (!classNameLoads()) {
    oleDiscardDocument(d);
    return nullptr;
  }
  return d;
}

void oleDiscardDocument(Document* document) {
  if (!document) return;
  oleReleaseClients(document->clients);
  if (document->kind == kDocFile) revokeServerObjects(document);
}

}  // namespace ole

using namespace ole;

RK_API int sysOleInitialize(HINSTANCE) {
  DocumentState& s = state();
  s.titleStyle = sysKrnlGetProfileInt("System Generation", "MenuHelp", 0);
  s.server = OleServer{fillServerTables(), 0, 0};
  if (!classNameLoads()) return 0;
  freeAllDocuments();
  if (!initClientTables()) return 0;
  s.skipIdle = 0;
  return 1;
}

RK_API int sysOleVtablesTerminate(void) {
  freeClientTables();
  freeAllDocuments();
  return 1;
}

// A work document is reached by nobody once it is closed (no file, no title,
// no window shown): its record goes, and the caller deletes the drawing
// next. Every other record stays in the list until shut-down.
RK_API int sysOleDocumentClose(Document* document) {
  if (isWorkDocument(document)) releaseDocument(document);
  return 1;
}

RK_API int sysOleDocumentTerminate(void) {
  for (DbCtrl* db = sysDbGetCtrlPtr(0); db; db = db->next) {
    if (!sysOleDocumentClose(db->document)) return 0;
  }
  return 1;
}

RK_API void sysOleDocumentChange(Document* document) {
  if (document) oleNotifyServerObjects(document, 0);
}

RK_API int sysOleDocumentLockFromWnd(DrawWindowRecord* window, int lock) {
  DbCtrl* db = sysDbGetCtrlPtrFromWnd(viewKey(window));
  if (!db) return 0;
  if (lock) {
    db->statusCopy = 0;
  } else if (db->statusCopy & kDbStatusModified) {
    sysOleDocumentChange(db->document);
  }
  return 1;
}

RK_API int sysOleDocumentCheckEmbedding(Document* document) {
  return document && document->kind == kDocEmbedded ? 1 : 0;
}

RK_API int sysOleServerTerminate(void) {
  for (Document* d = firstDocument(); d; d = d->next) {
    if (d->serverHandle && d->kind == kDocEmbedded) return 0;
  }
  sysKrnlShowTopWindow(0);
  server().registration = 0;
  return 1;
}

namespace ole {
uint32_t skipIdleHandle() { return state().skipIdle; }
}  // namespace ole

RK_API uint32_t sysOleSetSkipIdleHdl(uint32_t handle) {
  uint32_t previous = state().skipIdle;
  state().skipIdle = handle;
  return previous;
}
