// Opening documents until the document manager is built: nothing is opened
// and the answer is 0, as for a file that cannot be opened.
#include "RkSrvc32/document.h"

// Opens nothing until the document manager exists.
RK_API int sysOleDocumentCreate(int, const char*, DocIoInfo*) { return 0; }
