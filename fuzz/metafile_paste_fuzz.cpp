// Fuzzes the metafile paste: the input's first byte chooses the picture's
// mapping mode, the rest are metafile records behind a standard header;
// the picture is put on the clipboard and pasted into a drawing shown in a
// window, record by record. Each input's entities are released again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "RkDB32.h"
#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "RkWinGdi.h"
#include "RkWinUser.h"
#include "document_input.h"

namespace {

DrawingId g_drawing = 0;
DrawWindowRecord* g_window = nullptr;
constexpr LONG kModes[] = {MM_ANISOTROPIC, MM_TEXT, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH,
                           MM_TWIPS,       MM_ISOTROPIC};

std::vector<uint8_t> metafileOf(const uint8_t* records, size_t size) {
  std::vector<uint8_t> out(18, 0);
  const uint16_t header[] = {1, 9, 0x300};
  std::memcpy(out.data(), header, sizeof header);
  auto words = static_cast<uint32_t>((18 + size) / 2);
  std::memcpy(out.data() + 6, &words, 4);
  out.insert(out.end(), records, records + size);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_drawing = rkfuzz::startWithDocument();
  g_window = reinterpret_cast<DrawWindowRecord*>(tvsDbGetFirstWindow(g_drawing));
  if (!g_window) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  rkSinkSetEcho(0);
  std::vector<uint8_t> bytes = metafileOf(data + 1, size - 1);
  HMETAFILE metafile = SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
  if (!metafile) std::abort();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* picture = static_cast<METAFILEPICT*>(GlobalLock(block));
  *picture = METAFILEPICT{kModes[data[0] % std::size(kModes)], 2540 + data[0], 1270, metafile};
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) std::abort();
  EmptyClipboard();
  if (!SetClipboardData(CF_METAFILEPICT, block)) std::abort();
  CloseClipboard();
  Vector at{10.0, 20.0};
  int r = sysClipbPasteEntity(g_window, &at, kClipbPasteMetafile);
  if (r != 0 && r != 1) std::abort();
  rkfuzz::releaseAllEntities(g_drawing);
  rk::clearShownBoxes();
  return 0;
}
