// The neighbours of entity drawing that are not built yet, each answering
// as the drawing expects until it is: no snap points or cross marks, no
// annotation figures, and referenced files that cannot be loaded.
#include "RkDB32/entity_draw.h"
#include "RkFile32/reference_load.h"
#include "render/entity_draw.h"
#include "render/output_link.h"

// Snap points and cross marks: nothing drawn until marks are built.
int dbDrawEntExPoints(HWND, DbCtrl*, EntRecord*) { return 1; }
int dbDrawCrossMark(HWND, const Vector*) { return 1; }
// Fills, parametric labels and parts lists: handled without a figure
// until their drawers are built.
int dbDrawAnnotation(HWND, DbCtrl*, EntRecord*) { return 1; }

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
