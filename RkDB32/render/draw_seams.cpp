// The neighbours of entity drawing that are not built yet, each answering
// as the drawing expects until it is: referenced files that cannot be loaded.
#include "RkDB32/entity_draw.h"
#include "RkFile32/reference_load.h"
#include "render/entity_draw.h"
#include "render/output_link.h"


int dbOutUserAbort() { return rkvgdi::outUserAbort(); }

// Referenced files: until the reference readers are built every load goes
// to the loader set here (tests set one of their own) and fails without one.
namespace {
RkReferenceLoader g_referenceLoader = nullptr;
}  // namespace

RK_API int rkDbSetReferenceLoader(RkReferenceLoader loader) {
  g_referenceLoader = loader;
  return 1;
}
RK_API int tvsFileLoadReference(DrawingId id, const char* path, HWND window, DocIoInfo* info) {
  return g_referenceLoader ? g_referenceLoader(id, path, window, info, 0) : 0;
}
RK_API int sysFileLoadRefSymbol(DrawingId id, const char* path, HWND window, DocIoInfo* info) {
  return g_referenceLoader ? g_referenceLoader(id, path, window, info, 1) : 0;
}
RK_API int sysFileGetRefSymbExt(DrawingId, const char*, DocIoInfo*, Vector*, Vector*) { return 0; }
