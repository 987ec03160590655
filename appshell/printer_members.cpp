// The application object's printer members: the paper size and orientation
// written into the application's settings block, and a printer chosen by
// name whose own name and port become the application's device names.
#include <memory>
#include <vector>

#include "RkWinPrint.h"
#include "device_names.h"
#include "printer_members.h"
#include "tvornwin.h"

namespace shell {
namespace {

// Writes one field of the application's settings block and marks it set;
// false without a block or with one too short for the public part.
template <typename Write>
bool changeSettings(DWORD field, Write write) {
  CVokApp* app = CVokApp::ckGetApp();
  HGLOBAL block = app ? app->ckGetDevMode() : nullptr;
  if (!block || GlobalSize(block) < sizeof(DEVMODEA)) return false;
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
  if (!mode) return false;
  write(mode);
  mode->dmFields |= field;
  GlobalUnlock(block);
  return true;
}

}  // namespace

bool setPrintPaperSize(int16_t size) {
  return changeSettings(DM_PAPERSIZE, [size](DEVMODEA* m) { m->dmPaperSize = size; });
}

bool setPrintPaperOrient(int16_t orientation) {
  return changeSettings(DM_ORIENTATION, [orientation](DEVMODEA* m) { m->dmOrientation = orientation; });
}

bool printerNameAndPort(const char* printer, std::string* name, std::string* port) {
  HANDLE handle = nullptr;
  if (!OpenPrinterA(printer, &handle, nullptr)) return false;
  std::unique_ptr<void, BOOL (*)(HANDLE)> opened(handle, ClosePrinter);
  DWORD needed = 0;
  GetPrinterA(handle, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2A)) return false;
  std::vector<PRINTER_INFO_2A> buffer(needed / sizeof(PRINTER_INFO_2A) + 1);
  auto* bytes = reinterpret_cast<BYTE*>(buffer.data());
  if (!GetPrinterA(handle, 2, bytes, needed, &needed)) return false;
  const PRINTER_INFO_2A& info = buffer.front();
  if (!info.pPrinterName || !info.pPortName) return false;
  *name = info.pPrinterName;
  *port = info.pPortName;
  return true;
}

bool setPrintDeviceName(const char* printer) {
  std::string name, port;
  CVokApp* app = CVokApp::ckGetApp();
  if (!printer || !app || !printerNameAndPort(printer, &name, &port)) return false;
  return renameDevice(app->ckGetDevName(), name, port);
}

}  // namespace shell
