// Answers 0 (no paper known) until printers exist on this platform.
#include "TVornDB.h"

VOK_API int _kGetPrintPaperSize(HGLOBAL, tagDVT2D*, CKDReg2D*) { return 0; }
