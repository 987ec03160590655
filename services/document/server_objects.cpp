// The server objects of a document: one drawing view handed to a
// container, with its item text (the view rectangle and size), the
// 88-byte native header and the clients of the containers that want
// notifications. Made by a hidden open and by the document's GetObject
// slot, freed with the document at shut-down.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDB32/render.h"
#include "RkRtl32.h"
#include "RkSrvc32/object_server.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "RkSys32/windows.h"
#include "documents.h"
#include "object_server.h"

namespace ole {

namespace {

// Keeps each document's linked list of server objects: making, linking, sizing and freeing them,
// and calling the clients in their slots. An object holds its view twice, as numbers in the header
// and as the item text a container names it by; oleStoreViewRect fills the header from a window
// and oleWriteNativeText then derives the text from the header, so they run in that order. The
// owner search goes through the open drawings, so it misses a document whose drawing was discarded
// until documentWithDrawing has loaded it again.
constexpr uint32_t kGlobalZeroed = 66;
constexpr char kProduct[] = "T-Vorn Larchet";
constexpr char kVersion[] = "3.10";

// Reads one number of the item text, moving past it; false when none is there.
bool readReal(const char*& at, double* out) {
  while (*at == ' ') ++at;
  if (!*at) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(at, &end);
  // A number must end at a space or at the end of the text, so "12.5x" is refused, not read as
  // 12.5.
  if (end == at || (*end && *end != ' ')) return false;
  *out = v;
  at = end;
  return true;
}

bool readInt(const char*& at, int32_t* out) {
  while (*at == ' ') ++at;
  if (!*at) return false;
  char* end = nullptr;
  long v = std::strtol(at, &end, 10);
  if (end == at || (*end && *end != ' ')) return false;
  *out = static_cast<int32_t>(v);
  at = end;
  return true;
}

}  // namespace

OleServerObject* oleNewServerObject(Document*) {
  // The zeroed memory gives a null next pointer, empty client slots and an empty item text, which
  // the list walks and oleAddClientSlot rely on.
  auto* object = static_cast<OleServerObject*>(sysKrnlGlobalAllocPtrEx(kGlobalZeroed, sizeof(OleServerObject)));
  if (!object) return nullptr;
  object->methods = objectTable();
  std::memcpy(object->header.product, kProduct, sizeof kProduct);
  std::memcpy(object->header.version, kVersion, sizeof kVersion);
  return object;
}

void attachServerObject(Document* document, OleServerObject* object, HWND window) {
  if (!document || !object) return;
  OleServerObject** at = &document->serverObjects;
  while (*at) at = &(*at)->next;
  *at = object;
  object->next = nullptr;
  // If the window's view cannot be read, the header stays as it was and the text is written from
  // those values.
  oleStoreViewRect(viewWindow(window), object);
  oleWriteNativeText(object);
}

void oleNotifyServerObjects(Document* document, int code) {
  if (!document || (document->docFlags & kDocFlagLoading)) return;
  for (OleServerObject* o = document->serverObjects; o; o = o->next) {
    for (OleServerClient* client : o->clientSlots) {
      // Slots are filled from the front and cleared all together, so the first empty one ends the
      // clients.
      if (!client) break;
      if (client->methods && client->methods->callback) client->methods->callback(client, code, o);
    }
  }
}

// No object library is attached: nothing holds the objects to revoke.
void revokeServerObjects(Document*) {}

void freeServerObjects(Document* document) {
  if (!document) return;
  while (OleServerObject* o = document->serverObjects) {
    // The head moves on before the object is freed, because its next pointer is gone afterwards.
    document->serverObjects = o->next;
    std::memset(o->nativeText, 0, sizeof o->nativeText);
    sysKrnlGlobalFreePtrEx(o);
  }
}

void oleFreeServerObject(OleServerObject* object) {
  if (!object) return;
  // An object not linked yet has no owner and is simply freed. A linked one must be freed while
  // its document's drawing is still open, or the owner is not found and the list keeps the
  // pointer.
  if (Document* owner = sysOleGetOwnerDocFromSrvrObj(object)) {
    for (OleServerObject** at = &owner->serverObjects; *at; at = &(*at)->next) {
      if (*at == object) {
        *at = object->next;
        break;
      }
    }
  }
  sysKrnlGlobalFreePtrEx(object);
}

bool oleStoreViewRect(DrawWindowRecord* window, OleServerObject* object) {
  int32_t width = 0, height = 0;
  double rect[4] = {};
  // Both readings must succeed before the header is touched, so it cannot end up with a new
  // rectangle beside an old size.
  if (!window || !object || !tvsWndGetViewDevSize(window, &width, &height) ||
      !tvsWndGetViewLogSize(window, &rect[0], &rect[1], &rect[2], &rect[3])) {
    return false;
  }
  std::memcpy(object->header.viewRect, rect, sizeof rect);
  object->header.viewWidth = static_cast<uint32_t>(width);
  object->header.viewHeight = static_cast<uint32_t>(height);
  return true;
}

void oleWriteNativeText(OleServerObject* object) {
  const NativeDataHeader& h = object->header;
  // The rectangle 0, 0, 100, 50 at 640 by 480 pixels gives "0.000000 0.000000 100.000000 50.000000
  // 640 480".
  int n = std::snprintf(object->nativeText, sizeof object->nativeText, "%.6lf %.6lf %.6lf %.6lf %d %d", h.viewRect[0],
                        h.viewRect[1], h.viewRect[2], h.viewRect[3], static_cast<int32_t>(h.viewWidth),
                        static_cast<int32_t>(h.viewHeight));
  // A text the item cannot hold is no item: the object keeps none.
  if (n < 0 || static_cast<size_t>(n) >= sizeof object->nativeText) object->nativeText[0] = '\0';
}

// On false the outputs may already hold the parts read before the bad one, so a caller must
// replace them.
bool oleParseNativeText(const char* text, double rect[4], int32_t* width, int32_t* height) {
  if (!text || !*text) return false;
  const char* at = text;
  for (int i = 0; i < 4; ++i) {
    if (!readReal(at, &rect[i])) return false;
  }
  return readInt(at, width) && readInt(at, height);
}

bool oleAddClientSlot(OleServerObject* object, OleServerClient* client) {
  for (OleServerClient*& slot : object->clientSlots) {
    // Tested before the empty slot is filled, so a client already held does not take a second one.
    if (slot == client) return true;
    if (!slot) {
      slot = client;
      return true;
    }
  }
  return false;
}

int oleFitWindowToRect(DrawWindowRecord* window, const double rect[4], int32_t width, int32_t height) {
  int32_t cx = 0, cy = 0;
  double before[4] = {};
  double ratioBefore = 0.0;
  // The width divides the ratio below, so it must be above 0. The window is resized before its
  // view is read, so -1 can leave the new size in place.
  if (!window || width <= 0 || !tvsWndCalcWindowSize(width, height, &cx, &cy) ||
      tvsWndSetWindowSize(window, cx, cy) < 0 ||
      !tvsWndGetViewLogSize(window, &before[0], &before[1], &before[2], &before[3]) ||
      !tvsWndGetViewRatio(window, &ratioBefore)) {
    return -1;
  }
  // Drawing units per pixel, taken from the width alone: a rectangle 0, 0, 100, 50 at width 200
  // gives 0.5, centred at 50, 25.
  double ratio = (rect[2] - rect[0]) / width;
  double cxMid = (rect[0] + rect[2]) / 2, cyMid = (rect[1] + rect[3]) / 2;
  if (!std::isfinite(ratio) || !std::isfinite(cxMid) || !std::isfinite(cyMid)) return -1;
  if (!tvsWndSetViewRatio(window, ratio) || !tvsWndSetViewLogCenter(window, cxMid, cyMid)) return -1;
  bool sameCentre = (before[0] + before[2]) / 2 == cxMid && (before[1] + before[3]) / 2 == cyMid;
  return ratio != ratioBefore || !sameCentre ? 1 : 0;
}

void oleDiscardDrawing(Document* document) {
  DrawingId id = drawingOf(document);
  if (!id) return;
  // The windows go before the drawing they show. The document and its server objects stay, and the
  // null dbCtrl makes documentWithDrawing load the drawing again.
  sysWndDestroyDBWindows(id);
  tvsDbDelete(id);
  document->dbCtrl = nullptr;
}

bool documentWithDrawing(Document* document, bool* reopened) {
  *reopened = false;
  if (!document) return false;
  if (document->dbCtrl) return true;
  DocIoInfo info{};
  info.scale = 1.0;
  info.loadFlags = 6;
  info.lockHandle = -1;
  if (!sysOleReloadDocument(document, &info, true, false)) return false;
  *reopened = true;
  document->dbCtrl->lockHandle = static_cast<uint32_t>(OpenFile32(document->path, OF_SHARE_DENY_WRITE));
  return true;
}

bool serverIdle() {
  return sysKrnlIsIdle(reinterpret_cast<HWND>(static_cast<uintptr_t>(skipIdleHandle()))) != 0;
}

}  // namespace ole

using namespace ole;

RK_API Document* sysOleGetOwnerDocFromSrvrObj(OleServerObject* object) {
  if (!object) return nullptr;
  // The pointer is only compared, not followed, so the search also works for an object that is in
  // no list.
  for (DbCtrl* db = sysDbGetCtrlPtr(0); db; db = db->next) {
    Document* d = db->document;
    if (!d) continue;
    for (OleServerObject* o = d->serverObjects; o; o = o->next) {
      if (o == object) return d;
    }
  }
  return nullptr;
}
