// The titles of a document's drawing windows: the file (its name alone
// under title style 2, else a shortened folder and the name), the
// container's document for an embedded one, else "図面 - n"; the window's
// place among several, and the locked or modified mark. Work drawings keep
// their windows untitled.
#include <cstdio>
#include <new>
#include <string>

#include "RkDB32/drawings.h"
#include "RkPlatform.h"
#include "RkSrvc32/document.h"
#include "RkSys32.h"
#include "documents.h"

namespace ole {

namespace {

constexpr int kTitleStyleFileOnly = 2;
constexpr int kFolderCharacters = 39;
constexpr int kPartSize = 520;

// The file part of the title; the whole path when a path call fails.
std::string fileTitle(const char* path) {
  char name[kPartSize];
  if (titleStyle() == kTitleStyleFileOnly) {
    return sysKrnlRemoveFileName(path, name, sizeof name) ? std::string(name) : std::string(path);
  }
  char folder[kPartSize];
  char shortened[kPartSize];
  if (!sysKrnlRemovePathName(path, folder, sizeof folder) ||
      !sysKrnlGetCompPathName(folder, shortened, sizeof shortened, kFolderCharacters) ||
      !sysKrnlRemoveFileName(path, name, sizeof name)) {
    return path;
  }
  std::string title = shortened;
  size_t n = title.size();
  bool closed = n > 0 && (title[n - 1] == ':' || rkIsPathSeparatorAt(title.c_str(), n - 1));
  if (!closed) title += '\\';
  return title + name;
}

std::string baseTitle(const Document* document, DrawingId id) {
  if (document && document->path[0]) return fileTitle(document->path);
  if (document && document->hostDocName[0]) {
    std::string title = document->hostDocName;
    if (document->hostAppName[0]) {
      title += rkSjis(" のオブジェクト(");
      title += document->hostAppName;
      title += ")";
    }
    return title;
  }
  char untitled[64];
  std::snprintf(untitled, sizeof untitled, rkSjis("図面 - %d"), id);
  return untitled;
}

// The 1-based place of the window among the drawing's windows, and their count.
void placeOf(DrawingId id, DrawWindowRecord* window, int* position, int* count) {
  *position = 0;
  *count = 0;
  for (HWND key = tvsDbGetFirstWindow(id); key; key = tvsDbGetNextWindow(id, key)) {
    ++*count;
    if (viewWindow(key) == window) *position = *count;
  }
}

}  // namespace

void oleSetViewTitle(DrawWindowRecord* window, DrawingId id) {
  DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
  if (!db || (db->status & kDbStatusWork)) return;
  try {
    std::string title = baseTitle(db->document, id);
    int position = 0, count = 0;
    placeOf(id, window, &position, &count);
    if (count > 1) title += " : " + std::to_string(position);
    if (db->status & kDbStatusProtected) {
      title += rkSjis(" [変更禁止]");
    } else if (db->status & kDbStatusModified) {
      title += rkSjis(" [更新]");
    }
    tvsWndSetWindowTitle(window, title.c_str());
  } catch (const std::bad_alloc&) {
    // the window keeps its title
  }
}

}  // namespace ole

RK_API void sysOleDocumentSetWindowTitle(Document* document) {
  DrawingId id = ole::drawingOf(document);
  if (!id) return;
  for (HWND key = tvsDbGetFirstWindow(id); key; key = tvsDbGetNextWindow(id, key)) {
    ole::oleSetViewTitle(ole::viewWindow(key), id);
  }
}
