// Window titles of a document until the document manager is built: no
// drawing has a document yet, so there is no title to refresh.
#include "RkSrvc32/document.h"

// Does nothing until documents exist.
RK_API void sysOleDocumentSetWindowTitle(Document*) {}
