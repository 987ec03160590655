// The method tables of the object server: the server's (open, create,
// edit, exit, release), the server document's (save, close, host names,
// dimensions, objects, release) and the server object's (protocol, show,
// verbs, data in and out, bounds, formats). They are filled at start-up
// and for every new document; no object library is given them. Every
// callback first asks the kernel whether it is idle and answers busy when
// it is not.
#include <cstdlib>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/render.h"
#include "RkDocIo.h"
#include "RkFile32/native_file.h"
#include "RkFile32/picture_files.h"
#include "RkFileInfo.h"
#include "RkRtl32.h"
#include "RkSrvc32/clipboard.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/object_server.h"
#include "RkSys32.h"
#include "RkSys32/frame.h"
#include "RkSys32/ribbon.h"
#include "RkSys32/utilities.h"
#include "RkSys32/windows.h"
#include "RkWinUser.h"
#include "documents.h"
#include "object_server.h"

namespace ole {

namespace {

// Implements the callbacks and gathers them in three constant tables, whose addresses the
// functions at the end return. A document comes from serverOpen or one of the creation callbacks;
// docGetObject then finds or makes an object in it and puts the client in a slot, and the object
// callbacks get back to the document by searching the object lists. docRelease can discard a
// drawing while the document and its objects live on, so docGetObject and objectDocument load it
// again on demand and report that through a reopened flag.
constexpr uint32_t kLockMode = OF_SHARE_DENY_WRITE;
constexpr uint8_t kServerAlive = 0x01;
constexpr uint8_t kServerEmbeddingStart = 0x02;
constexpr int kShowFrame = 5;

DocIoInfo documentLoad() {
  DocIoInfo info{};
  info.scale = 1.0;
  info.loadFlags = kLoadIntoDocument;
  info.lockHandle = -1;
  return info;
}

DrawWindowRecord* firstWindowOf(Document* d) { return viewWindow(tvsDbGetFirstWindow(drawingOf(d))); }

// The handle is stored as OpenFile32 returns it; oleSaveToOwnPath refuses to save when it finds 0
// or HFILE_ERROR there.
void takeLock(Document* d) {
  if (d->dbCtrl) d->dbCtrl->lockHandle = static_cast<uint32_t>(OpenFile32(d->path, kLockMode));
}

// ---------------------------------------------------------------- server
int serverOpen(void*, uint32_t, const char* path, Document** out) {
  if (!serverIdle()) return kOleBusy;
  if (!path || !out) return kOleOpenFailure;
  // A file already open as a drawing is not loaded a second time and its lock is not taken again:
  // the caller gets the existing document, or a failure when the drawing has none.
  if (DrawingId id = tvsDbGetIdFromFileName(path)) {
    *out = sysDbGetCtrlPtr(id)->document;
    return *out ? kOleOk : kOleOpenFailure;
  }
  DocIoInfo info = documentLoad();
  Document* d = sysOleOpenDocument(path, &info, true, true);
  if (!d) return kOleOpenFailure;
  takeLock(d);
  *out = d;
  return kOleOk;
}

// A new embedded document with one hidden window.
Document* oleCreateForServer() {
  Document* d = oleCreateDocument(kDocUntitled);
  if (!d) return nullptr;
  d->kind = kDocEmbedded;
  // The document must start out unmodified with its window made; if either step fails, the
  // half-made document is discarded and the caller sees only null.
  if (!oleCreateDocWindow(d, false, nullptr, true) || !clearModified(d)) {
    oleDiscardDocument(d);
    return nullptr;
  }
  sysKrnlSetRibbonAttrDB(drawingOf(d));
  return d;
}

int serverCreate(void*, uint32_t, const char*, const char*, Document** out) {
  if (!serverIdle()) return kOleBusy;
  // Without a place to return the document none is created, as nobody could reach it to close it.
  Document* d = out ? oleCreateForServer() : nullptr;
  if (!d) return kOleNewFailure;
  *out = d;
  return kOleOk;
}

int serverEdit(void*, uint32_t, const char*, const char*, Document** out) {
  if (!serverIdle()) return kOleBusy;
  Document* d = out ? oleCreateForServer() : nullptr;
  if (!d) return kOleEditFailure;
  *out = d;
  return kOleOk;
}

// A new embedded document loaded from the template, shown as a hidden open is.
Document* oleLoadFromTemplate(const char* templatePath) {
  Document* d = oleCreateDocument(kDocUntitled);
  if (!d) return nullptr;
  d->kind = kDocEmbedded;
  DocIoInfo info = documentLoad();
  ViewRecords none;
  OleServerObject* object = nullptr;
  bool ok = buildWindows(d, templatePath, &info, true, none);
  if (ok) {
    // While this flag is set oleNotifyServerObjects returns at once, so the load sends no
    // notifications. It is cleared after a failed load too.
    d->docFlags |= kDocFlagLoading;
    ok = sysFileLoadPicture(drawingOf(d), templatePath, nullptr, nullptr, &info) != 0;
    d->docFlags &= static_cast<uint8_t>(~kDocFlagLoading);
  }
  // The object stays null when the windows, the load or the allocation failed, so the one test
  // below covers all three.
  if (ok && (object = oleNewServerObject(d))) showFirstWindow(d, false);
  if (!object || !clearModified(d)) {
    // The object is not in the document's list yet, so it is freed on its own before the document
    // goes.
    oleFreeServerObject(object);
    oleDiscardDocument(d);
    return nullptr;
  }
  // Attached only now because this reads the view of the first window, which must exist and hold
  // the loaded drawing.
  attachServerObject(d, object, tvsDbGetFirstWindow(drawingOf(d)));
  sysKrnlSetRibbonAttrDB(drawingOf(d));
  return d;
}

int serverCreateFromTemplate(void*, uint32_t, const char*, const char*, const char* templatePath, Document** out) {
  if (!serverIdle()) return kOleBusy;
  Document* d = out && templatePath ? oleLoadFromTemplate(templatePath) : nullptr;
  if (!d) return kOleTemplateFailure;
  *out = d;
  return kOleOk;
}

int serverExit(void*) {
  if (!serverIdle()) return kOleBusy;
  // With the registration cleared, a later serverRelease takes its first branch and destroys the
  // frame.
  if (server().registration) {
    sysKrnlShowTopWindow(0);
    server().registration = 0;
  }
  return kOleOk;
}

int serverRelease(void*) {
  if (!serverIdle()) return kOleBusy;
  OleServer& s = server();
  HWND frame = sysKrnlGetTopWindow();
  // Without a registration the frame is destroyed whether or not it is visible. With one, it goes
  // only when the process was started for embedding, the embedding option is on and the frame is
  // hidden, so a window in use stays open.
  if (!s.registration) {
    s.state &= static_cast<uint8_t>(~kServerAlive);
    if (frame) DestroyWindow(frame);
  } else if ((s.state & kServerEmbeddingStart) && sysKrnlIsOptionEmbedding() && frame && !IsWindowVisible(frame)) {
    DestroyWindow(frame);
  }
  return kOleOk;
}

int serverExecute(void*, HGLOBAL) { return serverIdle() ? kOleCommandNotSupported : kOleBusy; }

// The entries are matched to the members by position, so their order must follow OleServerMethods;
// note that creating from a template comes before editing.
const OleServerMethods kServerMethods = {serverOpen, serverCreate,  serverCreateFromTemplate, serverEdit,
                                         serverExit, serverRelease, serverExecute};

// ---------------------------------------------------------------- server document
// Saves to the document's own path, its lock given up for the save.
bool oleSaveToOwnPath(Document* d) {
  DbCtrl* db = d->dbCtrl;
  if (!db) return false;
  auto lock = static_cast<int32_t>(db->lockHandle);
  FilebFileInfo fileInfo{};
  FileReference reference{};
  // The file information and the reference are read through the lock handle, so this has to come
  // before it is closed. A failure here returns with the lock still held.
  if (lock == HFILE_ERROR || lock == 0 || !sysReadFileInfo(lock, &fileInfo) || sysReadReference(lock, &reference) != 1) {
    return false;
  }
  // The lock denies writing to every other open of the file, so it must be closed before the save.
  // The field is set to HFILE_ERROR at once so that the closed handle cannot be taken for a live
  // one.
  closeFile(lock);
  db->lockHandle = static_cast<uint32_t>(HFILE_ERROR);
  // The base point and limits just read from the file are passed on to the save.
  DocIoInfo info{};
  info.scale = 1.0;
  info.baseX = reference.baseX;
  info.baseY = reference.baseY;
  info.minX = reference.minX;
  info.minY = reference.minY;
  info.maxX = reference.maxX;
  info.maxY = reference.maxY;
  info.lockHandle = -1;
  char path[kRkPathSize];
  // The save gets a copy, so a change to the document's path on the way cannot alter its argument.
  lstrcpynA(path, d->path, sizeof path);
  bool saved = sysOleDocumentSave(d, path, &fileInfo, &info) != 0;
  // The lock is taken again whether or not the save succeeded; only the returned value tells the
  // two apart.
  takeLock(d);
  return saved;
}

int docSave(Document* d) {
  if (!serverIdle()) return kOleBusy;
  // An embedded document is refused here; its content is fetched through objectGetData instead.
  if (!d || d->kind != kDocFile) return kOleGeneralFailure;
  return oleSaveToOwnPath(d) ? kOleOk : kOleGeneralFailure;
}

int docClose(Document* d) {
  if (!serverIdle()) return kOleBusy;
  oleDiscardDocument(d);
  return kOleOk;
}

int docSetHostNames(Document* d, const char* application, const char* documentName) {
  if (!serverIdle()) return kOleBusy;
  if (!d) return kOleNotRegistered;
  // The names are stored before the drawing is checked, so they are kept even when the answer is
  // kOleNotRegistered. A null name is stored as an empty one.
  lstrcpynA(d->hostDocName, documentName ? documentName : "", sizeof d->hostDocName);
  lstrcpynA(d->hostAppName, application ? application : "", sizeof d->hostAppName);
  if (!d->dbCtrl) return kOleNotRegistered;
  sysOleDocumentSetWindowTitle(d);
  return kOleOk;
}

// Sizes the first window for the rectangle in hundredths of millimetres.
int setDimensions(Document* d, const RECT* rect) {
  // For other kinds of document the request is ignored, not refused, so the caller still gets
  // kOleOk.
  if (!d || d->kind != kDocEmbedded) return kOleOk;
  if (!d->dbCtrl) return kOleNotRegistered;
  DrawWindowRecord* window = firstWindowOf(d);
  HWND system = window ? sysWndConvTvsToWin(window) : nullptr;
  if (!system || !rect) return kOleOk;
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom}, pa{}, pb{};
  if (!sysClipbConvHiMetricToText(system, &a, &pa) || !sysClipbConvHiMetricToText(system, &b, &pb)) return kOleOk;
  int32_t cx = 0, cy = 0;
  // Both corners are converted and then subtracted. The corners may come in either order, so the
  // absolute value is used: converted y values of 0 and -96 give a height of 96.
  if (tvsWndCalcWindowSize(std::abs(pb.x - pa.x), std::abs(pb.y - pa.y), &cx, &cy)) {
    tvsWndSetWindowSize(window, cx, cy);
  }
  return kOleOk;
}

int docSetDocDimensions(Document* d, const RECT* rect) {
  if (!serverIdle()) return kOleBusy;
  return setDimensions(d, rect);
}

// The object the item names, or a new one for it.
int objectForItem(Document* d, const char* item, OleServerObject** out, bool* made) {
  // The match is by exact text, not by value: "0 0 100 50 640 480" does not find an object whose
  // text has the same numbers written with six decimals.
  for (OleServerObject* o = d->serverObjects; o; o = o->next) {
    if (std::strcmp(o->nativeText, item) == 0) {
      *out = o;
      return kOleOk;
    }
  }
  OleServerObject* o = oleNewServerObject(d);
  if (!o) return kOleOutOfMemory;
  *made = true;
  // Appending leaves the first object in place, the one objectWithoutItem hands out. The new
  // object's next pointer is already null from its zeroed memory.
  OleServerObject** at = &d->serverObjects;
  while (*at) at = &(*at)->next;
  *at = o;
  lstrcpynA(o->nativeText, item, sizeof o->nativeText);
  double rect[4];
  int32_t width = 0, height = 0;
  // An item that does not parse still gets an object: its text is kept, the header's view stays
  // zero and the window is not fitted.
  if (oleParseNativeText(item, rect, &width, &height)) {
    std::memcpy(o->header.viewRect, rect, sizeof rect);
    o->header.viewWidth = static_cast<uint32_t>(width);
    o->header.viewHeight = static_cast<uint32_t>(height);
    if (DrawWindowRecord* window = firstWindowOf(d)) oleFitWindowToRect(window, rect, width, height);
  }
  sysDbSetStatus(drawingOf(d), kDbStatusModified, 0);
  *out = o;
  return kOleOk;
}

int objectWithoutItem(Document* d, OleServerObject** out, bool* made) {
  // Without an item the first object serves, whatever view its own text names.
  if (d->serverObjects) {
    *out = d->serverObjects;
    return kOleOk;
  }
  OleServerObject* o = oleNewServerObject(d);
  if (!o) return kOleBadName;
  *made = true;
  // The header has to be filled before the text, which is written from it. With no window both
  // stay empty.
  if (DrawWindowRecord* window = firstWindowOf(d)) {
    oleStoreViewRect(window, o);
    oleWriteNativeText(o);
  }
  // The list is empty at this point, so the object simply becomes its head.
  d->serverObjects = o;
  *out = o;
  return kOleOk;
}

int docGetObject(Document* d, const char* item, OleServerObject** out, OleServerClient* client) {
  if (!serverIdle()) return kOleBusy;
  if (!d || !out) return kOleNotRegistered;
  bool reopened = false;
  if (!documentWithDrawing(d, &reopened)) return kOleNotRegistered;
  if (reopened && !d->path[0]) {
    oleDiscardDrawing(d);
    return kOleNotRegistered;
  }
  OleServerObject* object = nullptr;
  bool made = false;
  int status = item && *item ? objectForItem(d, item, &object, &made) : objectWithoutItem(d, &object, &made);
  // This must be done before the drawing is discarded below, because oleFreeServerObject finds the
  // owning document through the open drawings.
  if (status == kOleOk && !oleAddClientSlot(object, client)) {
    if (made) oleFreeServerObject(object);
    status = kOleOutOfMemory;
  }
  if (status == kOleOk) *out = object;
  // A drawing loaded only for this call goes again, while the object stays in the document's list;
  // objectDocument loads the drawing once more when a later call needs it.
  if (reopened) oleDiscardDrawing(d);
  return status;
}

int docRelease(Document* d) {
  if (!serverIdle()) return kOleBusy;
  if (!d || !d->dbCtrl) return kOleNotRegistered;
  // The handle and the flag are both cleared before the drawing is discarded. A second release
  // then finds no drawing and answers kOleNotRegistered.
  if (d->serverHandle || (d->docFlags & kDocFlagRegistered)) {
    d->serverHandle = 0;
    d->docFlags &= static_cast<uint8_t>(~kDocFlagRegistered);
    oleDiscardDrawing(d);
  }
  return kOleOk;
}

int docSetColorScheme(Document*, const void*) { return serverIdle() ? kOleOk : kOleBusy; }
int docExecute(Document*, HGLOBAL) { return serverIdle() ? kOleCommandNotSupported : kOleBusy; }

const OleServerDocTable kDocMethods = {docSave,      docClose,   docSetHostNames,   docSetDocDimensions,
                                       docGetObject, docRelease, docSetColorScheme, docExecute};

// ---------------------------------------------------------------- server object
void* objectQueryProtocol(OleServerObject* o, const char* protocol) {
  if (!serverIdle()) return nullptr;
  // The object is its own answer for the one protocol known. Null stands for an unknown protocol
  // as well as for busy, so the caller cannot tell these apart.
  return o && protocol && std::strcmp(protocol, "StdFileEditing") == 0 ? o : nullptr;
}

int objectRelease(OleServerObject* o) {
  if (!serverIdle()) return kOleBusy;
  if (!sysOleGetOwnerDocFromSrvrObj(o)) return kOleNoObject;
  // Clearing all slots at once keeps the rule that no client follows an empty slot. The object
  // itself stays in the document's list.
  std::memset(o->clientSlots, 0, sizeof o->clientSlots);
  return kOleOk;
}

// The document of the object, its drawing re-opened when it was discarded.
Document* objectDocument(OleServerObject* o, bool* reopened) {
  *reopened = false;
  Document* d = sysOleGetOwnerDocFromSrvrObj(o);
  if (!d) {
    // A document whose drawing a server close discarded is not among the drawings.
    for (Document* each = firstDocument(); each && !d; each = each->next) {
      for (OleServerObject* x = each->serverObjects; x; x = x->next) {
        if (x == o) d = each;
      }
    }
  }
  return d && documentWithDrawing(d, reopened) ? d : nullptr;
}

// A drawing loaded again here is kept open, unlike in docGetObject and objectGetData, since its
// window is about to be shown.
int show(OleServerObject* o, int takeFocus) {
  bool reopened = false;
  Document* d = objectDocument(o, &reopened);
  if (!d) return kOleNoObject;
  DrawWindowRecord* window = firstWindowOf(d);
  if (window) {
    DrawWindowRecord* active = tvsWndGetActiveWindow();
    if (active && tvsWndGetWindowState(active) == 2) tvsWndSetWindowState(active, 0);
    double rect[4];
    int32_t width = 0, height = 0;
    // The item text is preferred. When it is empty or malformed, the header replaces whatever the
    // failed parse left in the three values, and the text is rebuilt from the header.
    if (!oleParseNativeText(o->nativeText, rect, &width, &height)) {
      std::memcpy(rect, o->header.viewRect, sizeof rect);
      width = static_cast<int32_t>(o->header.viewWidth);
      height = static_cast<int32_t>(o->header.viewHeight);
      oleWriteNativeText(o);
    }
    // A negative result skips the showing steps; 0 and 1 both go on, and only 1, a changed view,
    // asks for a redraw.
    int fitted = oleFitWindowToRect(window, rect, width, height);
    if (fitted >= 0) {
      if (sysKrnlGetTopWindowState() == 1) sysKrnlSetTopWindowState(0);
      sysKrnlShowTopWindow(kShowFrame);
      sysWndShowWindow(window, 1);
      oleSetViewTitle(window, drawingOf(d));
      if (fitted == 1) tvsWndRedrawWindow(window);
      if (takeFocus) tvsWndSetActiveWindow(window);
    }
  }
  sysKrnlSetRibbonAttrDB(drawingOf(d));
  return kOleOk;
}

int objectShow(OleServerObject* o, int takeFocus) {
  if (!serverIdle()) return kOleBusy;
  return show(o, takeFocus);
}

int objectDoVerb(OleServerObject* o, int verb, int showIt, int takeFocus) {
  if (!serverIdle()) return kOleBusy;
  // Verb 0 is the only one accepted; without the request to show, it succeeds and does nothing.
  if (verb != 0) return kOleVerbNotSupported;
  if (!showIt) return kOleOk;
  return show(o, takeFocus);
}

// The offered flag separates two kinds of null: a format not handled here, which objectGetData
// reports as kOleFormatNotOffered, and a handled one whose data could not be made, reported as
// kOleOutOfMemory.
HANDLE dataOf(Document* d, OleServerObject* o, uint16_t format, bool* offered) {
  *offered = true;
  DrawingId id = drawingOf(d);
  const NativeDataHeader& h = o->header;
  // The pictures are asked for with the rectangle and pixel size in the object's header, not with
  // what the window shows at the moment.
  Vector c1{h.viewRect[0], h.viewRect[1]}, c2{h.viewRect[2], h.viewRect[3]};
  const int32_t size[2] = {static_cast<int32_t>(h.viewWidth), static_cast<int32_t>(h.viewHeight)};
  // The test for a nonzero format keeps a request for 0 from matching should sysClipbGetFormat
  // itself return 0.
  if (format && format == sysClipbGetFormat(0)) {
    HGLOBAL native = sysOleGetNativeFormat(o);
    // The modified status is reset only when the native data was made, so a failed request leaves
    // the changes marked.
    if (native) sysDbSetStatus(id, kDbStatusModified, 0);
    return native;
  }
  if (format == CF_METAFILEPICT) return sysClipbGetMetafilePict(id, firstWindowOf(d), &c1, &c2, size);
  if (format == CF_BITMAP) return sysClipbGetBitmap(id, firstWindowOf(d), &c1, &c2, size);
  if (format == CF_TEXT) return sysOleGetTextFormat(o);
  if (format && (format == sysClipbGetFormat(1) || format == sysClipbGetFormat(2))) return sysOleGetLinkFormat(o);
  *offered = false;
  return nullptr;
}

int objectGetData(OleServerObject* o, uint16_t format, HANDLE* out) {
  if (!serverIdle()) return kOleBusy;
  bool reopened = false;
  Document* d = objectDocument(o, &reopened);
  if (!d || !out) return kOleNoObject;
  bool offered = false;
  HANDLE data = dataOf(d, o, format, &offered);
  // The data is made from the drawing, so the drawing may go only after dataOf has returned.
  if (reopened) oleDiscardDrawing(d);
  if (!offered) return kOleFormatNotOffered;
  if (!data) return kOleOutOfMemory;
  *out = data;
  return kOleOk;
}

int objectSetData(OleServerObject* o, uint16_t format, HANDLE data) {
  if (!serverIdle()) return kOleBusy;
  if (!sysOleGetOwnerDocFromSrvrObj(o)) return kOleNoObject;
  if (!format || format != sysClipbGetFormat(0)) return kOleFormatNotOffered;
  int loaded = sysOleSetNativeFormat(o, static_cast<HGLOBAL>(data));
  // The handle is freed whether or not the load succeeded, so the caller must not use it after
  // this point.
  if (data) GlobalFree(data);
  return loaded ? kOleOk : kOleOutOfMemory;
}

int objectSetTargetDevice(OleServerObject*, HGLOBAL device) {
  if (!serverIdle()) return kOleBusy;
  if (device) GlobalFree(device);
  return kOleOk;
}

int objectSetBounds(OleServerObject* o, const RECT* rect) {
  if (!serverIdle()) return kOleBusy;
  Document* d = sysOleGetOwnerDocFromSrvrObj(o);
  if (!d || d->kind != kDocEmbedded) return kOleNoObject;
  return setDimensions(d, rect);
}

uint16_t objectEnumFormats(OleServerObject*, uint16_t format) {
  // The result is a format and not a status code, so busy is answered with 0.
  if (!serverIdle()) return 0;
  return static_cast<uint16_t>(sysClipbGetNextFormat(format));
}

int objectSetColorScheme(OleServerObject*, const void*) { return serverIdle() ? kOleOk : kOleBusy; }

// Matched by position as well: a callback added or moved here needs the same place in
// OleObjectMethods.
const OleObjectMethods kObjectMethods = {objectQueryProtocol, objectRelease,        objectShow,
                                         objectDoVerb,        objectGetData,        objectSetData,
                                         objectSetTargetDevice, objectSetBounds,    objectEnumFormats,
                                         objectSetColorScheme};

}  // namespace

// The tables are constants, so nothing is filled at run time and repeated calls return the same
// address.
const void* fillServerTables() { return &kServerMethods; }
const OleServerDocTable* serverDocTable() { return &kDocMethods; }
const OleObjectMethods* objectTable() { return &kObjectMethods; }

}  // namespace ole

RK_API const OleServerMethods* sysOleGetServerMethods(void) {
  // The cast restores the type that fillServerTables drops, so it must stay in step with the type
  // of kServerMethods.
  return static_cast<const OleServerMethods*>(ole::fillServerTables());
}
