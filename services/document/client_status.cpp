// The object library's side of the embedded client objects: the table of
// its calls, releasing a document's objects through it, acting on the
// status each call answers and the message loop a wait for a release runs.
// No library is attached in this system, so nothing is asked or awaited.
#include "RkMsgId.h"
#include "RkSrvc32/messages.h"
#include "RkSys32.h"
#include "client_objects.h"

namespace ole {

namespace {

// A link or static object of option -2 is not said to be busy.
constexpr uint32_t kQuietWhenBusy = 0xFFFFFFFE;
constexpr uint16_t kExclamation = 0x30;

const ObjectLibrary*& attached() {
  static const ObjectLibrary* library = nullptr;
  return library;
}

bool saysNothingWhenBusy(const ClntObj* object) {
  return (object->objKind == kClntObjLink || object->objKind == kClntObjStatic) && object->objOption == kQuietWhenBusy;
}

bool waitGoesOn(int mode, const ClientList& list, const ClntObj* object) {
  if (mode == kWaitObjectReleased) return object && object->released == 0;
  return list.pendingReleases != 0;
}

}  // namespace

const ObjectLibrary* attachObjectLibrary(const ObjectLibrary* library) {
  const ObjectLibrary* before = attached();
  attached() = library;
  return before;
}

void oleReleaseClients(ClientList& list) {
  list.pendingReleases = 0;
  const ObjectLibrary* library = attached();
  if (library && library->release) {
    for (ClntObj* object = list.first; object;) {
      ClntObj* next = object->next;
      oleCheckStatus(library->release(object), list, object, 0);
      object = next;
    }
  }
  oleWaitMessages(kWaitNonePending, list, nullptr);
}

int oleCheckStatus(int status, ClientList& list, ClntObj* object, int wait) {
  switch (status) {
    case kStatusWaitForRelease:
      if (!wait) {
        ++list.pendingReleases;
      } else if (object) {
        object->released = 0;
        oleWaitMessages(kWaitObjectReleased, list, object);
      }
      return 0;
    case kStatusBusy:
      if (!object || !saysNothingWhenBusy(object)) {
        sysMsgIdBoxGetAnswer(kMsgObjectInUse, kMsgCaptionWarning, kExclamation);
      }
      return kStatusBusy;
    default: return status;
  }
}

bool oleWaitMessages(int mode, ClientList& list, ClntObj* object) {
  bool waited = false;
  while (waitGoesOn(mode, list, object)) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (WaitMessage() == FALSE) break;  // no message can ever come
      waited = true;
      continue;
    }
    oleDispatchMessage(&m);
  }
  return waited;
}

void oleDispatchMessage(MSG* message) {
  if (sysKrnlTranslateMessage(message)) return;
  TranslateMessage(message);
  DispatchMessageA(message);
}

}  // namespace ole
