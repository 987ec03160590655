// Exports of the document manager of RkSrvc32 that the drawing database
// calls: refreshing the window titles of a drawing's document.
#pragma once

#include "RkExport.h"
#include "RkStore.h"

// Re-sets the titles of all windows of the document; nothing for null.
RK_API void sysOleDocumentSetWindowTitle(Document* document);
