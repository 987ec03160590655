// A device record's printer: the device context made from its configured
// printer (the Windows default printer standing in for the marker), the
// capabilities read from it, the printer's settings block fetched through
// the printer handle, and the printer's own settings dialog.
#include <cstring>
#include <string>
#include <utility>

#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "output_state.h"

namespace out {

namespace {

constexpr UINT kNoCriticalBoxes = 1;
constexpr UINT kNoOpenFileBoxes = 0x8000;
constexpr int32_t kRasterTrueType = 0x0001;
constexpr int32_t kTextTrueType = 0x2000;
// A missing profile entry yields the fallback ",,,", which is 3 characters long and so falls below
// this minimum.
constexpr int kMinDefaultPrinter = 5;

// The Windows default printer in place of the marker; false when there is none.
bool takeDefaultPrinter(OutDeviceRecord* r) {
  char value[kConfiguredBytes] = "";
  SetErrorMode(kNoCriticalBoxes);
  GetProfileStringA("windows", "device", ",,,", value, sizeof value);
  SetErrorMode(0);
  // Returning here leaves the marker in the record. On success the printer's own entry replaces
  // it, so later calls with the same record no longer look up the default.
  if (std::strlen(value) < kMinDefaultPrinter) return false;
  copyText(r->configuredDevice, sizeof r->configuredDevice, value);
  return true;
}

// Name up to the first ","; driver and port up to "," or blank.
bool splitConfigured(OutDeviceRecord* r) {
  // The split writes a zero over the comma, so it works on a copy and configuredDevice stays
  // whole. "LaserA,winspool,LPT1:" gives the name LaserA, the driver winspool and the port LPT1:.
  char copy[kConfiguredBytes];
  copyText(copy, sizeof copy, r->configuredDevice);
  char* comma = std::strchr(copy, ',');
  // A text without a comma, or with an empty name before it, is refused before any field of the
  // record changes.
  if (!comma || comma == copy) return false;
  *comma = '\0';
  copyText(r->deviceName, sizeof r->deviceName, copy);
  valueField(comma + 1, 0, r->driverName, sizeof r->driverName);
  valueField(comma + 1, 1, r->portName, sizeof r->portName);
  return r->driverName[0] && r->portName[0];
}

// A name with ":" is taken unchanged; any other goes into the program folder.
void sysOutMakeOutputPath(const char* name, char* out, size_t size) {
  // "C:\plot.prn" is kept as it is, while "plot.prn" gets the program folder and a backslash in
  // front.
  if (std::strchr(name, ':')) {
    copyText(out, size, name);
    return;
  }
  char folder[kPathBytes] = "";
  sysKrnlGetModulePathName(folder, sizeof folder);
  std::string path = std::string(folder) + "\\" + name;
  copyText(out, size, path.c_str());
}

// An escape the driver does not support leaves both values as they were; one that is supported but
// fails sets them to 0.
void answerEscape(HDC dc, int escape, int32_t* x, int32_t* y) {
  int asked = escape;
  if (Escape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<const char*>(&asked), nullptr) <= 0) return;
  POINT p{};
  if (Escape(dc, escape, 0, nullptr, &p) > 0) {
    *x = p.x;
    *y = p.y;
  } else {
    *x = *y = 0;
  }
}

}  // namespace

// On success the caller owns the returned context, and the printer handle stays open in the
// record. Each failure returns null with enabled at 0.
HDC sysOutCreateDeviceDc(HWND parent, OutDeviceRecord* r, bool keepSettings) {
  if (std::strcmp(r->configuredDevice, defaultPrinterMarker()) == 0 && !takeDefaultPrinter(r)) {
    r->enabled = 0;
    return nullptr;
  }
  // The split must come first, because loading the settings opens the printer by the deviceName it
  // fills in. With keepSettings the record's present settings block and handle are used unchanged.
  if (!splitConfigured(r) || (!keepSettings && !sysOutLoadDevMode(parent, r))) {
    r->enabled = 0;
    return nullptr;
  }
  OutputState& s = state();
  char output[kPathBytes] = "";
  if (s.printToFile) {
    sysOutMakeOutputPath(s.outputFile, output, sizeof output);
  } else {
    copyText(output, sizeof output, r->portName);
  }
  // Without a settings block, null is passed and the driver starts from its own defaults.
  const DEVMODEA* settings = r->devMode && r->devModeSize > 0 ? r->devMode : nullptr;
  HDC dc = CreateDCA(r->driverName, r->deviceName, output, settings);
  if (!dc) {
    if (r->printerHandle) ClosePrinter(r->printerHandle);
    r->printerHandle = nullptr;
    r->enabled = 0;
    return nullptr;
  }
  r->enabled = 1;
  return dc;
}

// A null context returns 0 and leaves the record untouched.
int sysOutReadDeviceCaps(HDC dc, OutDeviceRecord* r) {
  if (!dc) return 0;
  r->paperWidthMm = GetDeviceCaps(dc, HORZSIZE);
  r->paperHeightMm = GetDeviceCaps(dc, VERTSIZE);
  r->deviceWidth = GetDeviceCaps(dc, HORZRES);
  r->deviceHeight = GetDeviceCaps(dc, VERTRES);
  r->numColors = GetDeviceCaps(dc, NUMCOLORS);
  r->textCaps = GetDeviceCaps(dc, TEXTCAPS);
  int raster = GetDeviceCaps(dc, RASTERCAPS);
  r->trueTypeCaps = (raster & kRasterTrueType) || (r->textCaps & kTextTrueType) ? 1 : 0;
  answerEscape(dc, GETPHYSPAGESIZE, &r->physPageWidth, &r->physPageHeight);
  answerEscape(dc, GETPRINTINGOFFSET, &r->physOffsetX, &r->physOffsetY);
  return 1;
}

// Only the context goes; the record's printer handle and settings block stay for later calls.
void sysOutReleaseDeviceDc(HDC dc, OutDeviceRecord*) {
  if (dc) DeleteDC(dc);
}

// Any handle from an earlier call is closed first. If a step after the opening fails, the new
// handle remains in the record and the next call closes it.
bool sysOutLoadDevMode(HWND parent, OutDeviceRecord* r) {
  if (r->printerHandle) ClosePrinter(r->printerHandle);
  r->printerHandle = nullptr;
  SetErrorMode(kNoOpenFileBoxes);
  BOOL opened = OpenPrinterA(r->deviceName, &r->printerHandle, nullptr);
  SetErrorMode(0);
  if (!opened || !r->printerHandle) return false;
  // With no buffer and mode 0 the call only reports how many bytes the driver's settings need.
  LONG size = DocumentPropertiesA(parent, r->printerHandle, r->deviceName, nullptr, nullptr, 0);
  // The signed cast matters: against an unsigned sizeof, a negative error result would turn into a
  // huge size and pass.
  if (size < static_cast<LONG>(sizeof(DEVMODEA))) return false;
  auto* temp = static_cast<DEVMODEA*>(sysKrnlGlobalAllocPtr(0, static_cast<size_t>(size)));
  if (!temp) return false;
  bool ok = DocumentPropertiesA(parent, r->printerHandle, r->deviceName, temp, nullptr, DM_OUT_BUFFER) >= 0 &&
            temp->dmSize != 0;
  if (ok) {
    // The driver's private data follows the public structure, so both lengths count: 156 and 1000
    // make 1156 bytes. The sum is checked against the allocated size before anything is copied.
    size_t bytes = static_cast<size_t>(temp->dmSize) + temp->dmDriverExtra;
    ok = bytes <= static_cast<size_t>(size);
    void* block = ok ? sysKrnlGlobalReAllocPtr(r->devMode, bytes, 0) : nullptr;
    if (!r->devMode) block = ok ? sysKrnlGlobalAllocPtr(0, bytes) : nullptr;
    // The pointer and its size change together, and only once a block exists; otherwise both
    // fields keep their old values.
    if (block) {
      r->devMode = static_cast<DEVMODEA*>(block);
      std::memcpy(r->devMode, temp, bytes);
      r->devModeSize = static_cast<int32_t>(bytes);
    }
    ok = block != nullptr;
  }
  sysKrnlGlobalFreePtr(temp);
  return ok;
}

bool sysOutDeviceSetup(HWND parent, OutDeviceRecord* r) {
  // An enabled record goes in with the settings it already holds; a disabled one has them loaded
  // from the printer first.
  if (!r->enabled && !sysOutLoadDevMode(parent, r)) return false;
  if (!r->devMode || r->devModeSize < static_cast<int32_t>(sizeof(DEVMODEA))) return false;
  size_t bytes = static_cast<size_t>(r->devMode->dmSize) + r->devMode->dmDriverExtra;
  if (bytes > static_cast<size_t>(r->devModeSize)) return false;
  // The dialog reads its starting values from this copy while it writes the user's choices into
  // the record's block.
  auto* temp = static_cast<DEVMODEA*>(sysKrnlGlobalAllocPtr(0, bytes));
  if (!temp) return false;
  std::memcpy(temp, r->devMode, bytes);
  DocumentPropertiesA(parent, r->printerHandle, r->deviceName, r->devMode, temp,
                      DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  // This second call shows no dialog; it hands the chosen settings back to the driver to store.
  DocumentPropertiesA(parent, r->printerHandle, r->deviceName, nullptr, r->devMode, DM_IN_BUFFER | DM_UPDATE);
  // The swap follows the update, so the driver receives the unswapped sides. A landscape sheet of
  // 2100 by 2970 is left in the record as width 2970 and length 2100.
  if (r->devMode->dmOrientation == DMORIENT_LANDSCAPE) std::swap(r->devMode->dmPaperWidth, r->devMode->dmPaperLength);
  sysKrnlGlobalFreePtr(temp);
  return true;
}

}  // namespace out
