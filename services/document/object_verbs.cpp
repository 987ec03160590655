// The verbs the object menu offers for the embedded object selected alone
// in the active drawing window: its class comes from the object library
// (none is attached, so there is no class and no verb), and a class's verbs
// and readable name are read below HKEY_CLASSES_ROOT.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkDocument.h"
#include "RkFind32/slist.h"
#include "RkHandles.h"
#include "RkPlatform.h"
#include "RkSrvc32/client_objects.h"
#include "RkSrvc32/document.h"
#include "RkSrvc32/object_server.h"
#include "RkStore.h"
#include "RkSys32/windows.h"
#include "RkWinReg.h"
#include "documents.h"

namespace ole {

namespace {

constexpr uint32_t kOneObjectSelected = 4;
constexpr uint16_t kKindObject = 48;
constexpr size_t kVerbBufferSize = 616;
constexpr size_t kClassNameSize = 256;

// The embedded object selected alone in the active window's drawing.
ClntObj* selectedObject() {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DrawingId id = window ? tvsDbGetIdFromWnd(viewKey(window)) : 0;
  if (!id || !tvsSlistCheckStatus(id, kOneObjectSelected)) return nullptr;
  FindHndl cursor{};
  EntityHndl h{};
  if (!tvsSlistGetFirst(id, &cursor, &h) || !h.ent || h.ent->kind != kKindObject) return nullptr;
  return sysOleGetClientObjectFromEnt(h.ent);
}

// The object's class as the object library gives it in its owner-link (or,
// for a link, object-link) data. No object library is attached: none.
bool classOf(const ClntObj*, char* out, size_t size) {
  if (size) out[0] = '\0';
  return false;
}

// The verbs of the class as consecutive zero-terminated texts; their count.
int readVerbs(const char* className, char* buffer, size_t size) {
  int count = 0;
  size_t used = 0;
  char key[kClassNameSize + 64];
  for (;; ++count) {
    std::snprintf(key, sizeof key, "%s\\protocol\\StdFileEditing\\verb\\%d", className, count);
    HKEY verb = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, key, &verb) != ERROR_SUCCESS) break;
    LONG room = static_cast<LONG>(size - used);
    LSTATUS read = room > 0 ? RegQueryValueA(verb, nullptr, buffer + used, &room) : ERROR_MORE_DATA;
    RegCloseKey(verb);
    if (read != ERROR_SUCCESS || room <= 0) break;
    used += static_cast<size_t>(room);
  }
  return count;
}

// The verbs of the selected object; their count (0 without a class).
int objectVerbs(char* buffer, size_t size) {
  char className[kClassNameSize];
  ClntObj* object = selectedObject();
  if (!object || !classOf(object, className, sizeof className) || !className[0]) return 0;
  int count = readVerbs(className, buffer, size);
  if (count == 0) {
    const char* edit = rkSjis("編集");
    std::snprintf(buffer, size, "%s", edit);
    count = 1;
  }
  return count;
}

}  // namespace

}  // namespace ole

using namespace ole;

RK_API int sysOleGetObjectMenuCount(void) {
  char verbs[kVerbBufferSize] = {};
  return objectVerbs(verbs, sizeof verbs);
}

RK_API int sysOleGetObjectMenuName(char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';  // an empty name whenever there is none
  char className[kClassNameSize];
  ClntObj* object = selectedObject();
  if (!object || !classOf(object, className, sizeof className) || !className[0]) return 0;
  char name[kVerbBufferSize] = {};
  LONG room = sizeof name;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, className, name, &room) != ERROR_SUCCESS) return 0;
  size_t length = std::min(std::strlen(name), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

RK_API int sysOleGetObjectMenuString(int index, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';  // an empty text whenever there is no such verb
  if (index < 0) return 0;
  char verbs[kVerbBufferSize] = {};
  int count = objectVerbs(verbs, sizeof verbs);
  if (index >= count) return 0;
  const char* verb = verbs;
  for (int i = 0; i < index; ++i) verb += std::strlen(verb) + 1;
  int length = static_cast<int>(std::min<size_t>(std::strlen(verb), static_cast<size_t>(size - 1)));
  std::memcpy(buffer, verb, static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}
