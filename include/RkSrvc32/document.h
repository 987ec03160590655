// Exports of the document manager of RkSrvc32 that other libraries call:
// refreshing the window titles of a drawing's document and opening a file
// as a document.
#pragma once

#include "RkDocIo.h"
#include "RkExport.h"
#include "RkStore.h"

// Re-sets the titles of all windows of the document; nothing for null.
RK_API void sysOleDocumentSetWindowTitle(Document* document);
// Opens a file as a document (an untitled one for a null or empty path);
// `hidden` is the embedding start. 0 when nothing was opened.
RK_API int sysOleDocumentCreate(int hidden, const char* path, DocIoInfo* info);
