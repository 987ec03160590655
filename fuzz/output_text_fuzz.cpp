// Fuzzes text printing: the input is written as a text file and printed
// through tvsOutPrintFile on a raster test printer whose page holds a few
// lines, so that long lines, stray CRs and LFs, lead bytes at a line's or
// a piece's end and page feeds all come up. The first byte picks the page
// height. Every print must end its document, and no job may stay running.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "RkWinTest.h"
#include "fuzz_input.h"

namespace {

constexpr size_t kMaxInput = 70000;  // past the 65,534 bytes a text file may hold
const int kHeights[] = {40, 90, 300};

std::string g_file;
HDC g_reader = nullptr;

void installPrinter(int height) {
  if (g_reader) DeleteDC(g_reader);
  rk::wintest::DeviceSetup setup;
  setup.width = 120;
  setup.height = height;
  setup.dpiX = setup.dpiY = 72;
  g_reader = rk::wintest::installTestPrinter("T", setup);
  if (!g_reader || sysOutInitialize() != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rk::setBoxResponder([](const rk::ShownBox&) { return IDOK; });
  rkSinkSetEcho(0);
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  HWND frame = sysKrnlCreateFrameWindow(0);
  if (!frame || sysKrnlInitLibraryTable() != 1) std::abort();
  if (sysGdiGraphicInitialize(frame) != 1) std::abort();
  FILE* ini = std::fopen(rk::nativePath(rkfuzz::confFile("win.ini")).c_str(), "wb");
  if (!ini) std::abort();
  std::fputs("[windows]\r\ndevice=T,test,T:\r\n[devices]\r\nT=test,T:\r\n", ini);
  std::fclose(ini);
  const char* tmp = std::getenv("TMPDIR");
  g_file = std::string(tmp && *tmp ? tmp : "/tmp") + "/output_text_fuzz.txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  installPrinter(kHeights[data[0] % std::size(kHeights)]);
  if (!rkfuzz::writeInput(g_file, data + 1, size - 1)) return 0;
  int printed = tvsOutPrintFile(g_file.c_str());
  if (printed != 0 && printed != 1) std::abort();
  rk::wintest::TestPrinterDocs docs = rk::wintest::testPrinterDocs("T");
  if (docs.started != docs.ended + docs.aborted) std::abort();
  if (printed && docs.ended != 1) std::abort();
  HDC next = tvsOutPrintStart();  // refused while a job were left running
  if (!next || tvsOutPrintEnd(next) != 1) std::abort();
  sysOutTerminate();
  return 0;
}
