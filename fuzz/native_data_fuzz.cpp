// Fuzzes the native object data a container hands back: the input is the
// NativeData block set into a server object of an open document (either
// header, then the drawing file), and each input's entities are released
// again. The document and its object are made once.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "RkDB32.h"
#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "RkWinUser.h"
#include "document_input.h"

namespace {

const OleServerClientMethods kQuiet{[](OleServerClient*, int, OleServerObject*) { return 0; }};
OleServerClient g_client{&kQuiet};
OleServerObject* g_object = nullptr;
DrawingId g_drawing = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_drawing = rkfuzz::startWithDocument();
  Document* d = sysDbGetCtrlPtr(g_drawing)->document;
  if (!d || d->serverDocTable->getObject(d, nullptr, &g_object, &g_client) != kOleOk || !g_object) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rkSinkSetEcho(0);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
  if (!block) return 0;
  if (size) std::memcpy(GlobalLock(block), data, size), GlobalUnlock(block);
  int r = sysOleSetNativeFormat(g_object, block);
  if (r != 0 && r != 1) std::abort();
  if (size >= 40 && sysOleCheckNativeData(data) > 1) std::abort();
  GlobalFree(block);
  rkfuzz::releaseAllEntities(g_drawing);
  rk::clearShownBoxes();
  return 0;
}
