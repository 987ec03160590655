// The DXF export's drawing save, answering failure (0) until the DXF
// export exists.
#include "native_writer.h"

RK_API int sysSaveDxfFile(DrawingId, const char*, FilebFileInfo*, DocIoInfo*) { return 0; }
