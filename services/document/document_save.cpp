// Saving a document: the drawing is written to the path by the drawing-file
// library and, once written, the document is bound to that path (kind 1,
// the drawing's file name, fresh titles). A failed save changes nothing.
#include <cstring>

#include "RkDB32/drawings.h"
#include "RkFile32/picture_files.h"
#include "RkSrvc32/client_objects.h"
#include "RkSrvc32/document.h"
#include "documents.h"

namespace {

constexpr int kPathChanged = 3;  // server notification: the document has a new path

}  // namespace

RK_API int sysOleDocumentSave(Document* document, const char* path, FilebFileInfo* fileInfo, DocIoInfo* info) {
  DrawingId id = ole::drawingOf(document);
  if (!id || !path || std::strlen(path) >= sizeof document->path) return 0;
  bool changed = std::strcmp(document->path, path) != 0;
  if (!sysFileSavePicture(id, path, fileInfo, info)) return 0;
  if (changed) {
    std::strcpy(document->path, path);
    ole::oleNotifyServerObjects(document, kPathChanged);
    uint8_t status = 0;
    if (sysDbGetStatus(id, &status) && !(status & kDbStatusModified)) sysOleDocumentSetWindowTitle(document);
    tvsDbRegistName(id, path);
  }
  sysOleSaveClientDoc(document->dbCtrl, changed, path);
  document->kind = kDocFile;
  sysDbSetStatus(id, kDbStatusModified, 0);
  return 1;
}
