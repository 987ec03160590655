// The two output devices of the process: the device list of the Windows
// profile, each device's configured printer (kept in the settings store
// and replaced by the Windows default printer when the profile no longer
// lists it), its set-up on start and on every profile change, the names
// and capabilities asked of it, print-to-file, the document name and the
// plot mode.
#include <cstring>

#include "RkDB32/colours.h"
#include "RkDB32/vgdi.h"
#include "RkPlatform.h"
#include "RkSrvc32/messages.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "output_state.h"

namespace out {

namespace {

// Keeps two device records, one for plotting and one for printing, in one process-wide state that
// the exported calls read and change. Start-up and profile changes take the same path: the device
// list is read again, then each kind's stored choice is checked against it, a device context is
// opened and its capabilities are read into the record. The list has to be fresh before the check,
// because validity is judged only against the copy in memory. Queries answer from the records,
// while file and document names wait in the state for the next job.
constexpr const char* kOutSection = "Out";

// Both separators are below 0x40, the lowest second byte in Shift-JIS, so a byte-wise test cannot
// cut a two-byte character.
bool isSplit(char c) { return c == ',' || c == ' '; }

// Whether the list holds a name of exactly the configured name's bytes.
bool listed(const char* name, size_t length) {
  const OutputState& s = state();
  // With length zero the buffer holds only the placeholder text from reloadDeviceList, which must
  // not match as a device.
  if (s.deviceListLength == 0) return false;
  for (const char* n = s.deviceList; *n && n < s.deviceList + kDeviceListBytes; n += std::strlen(n) + 1) {
    // Equal lengths are required first, so "Plot" does not match "Plotter", and memcmp stays
    // inside the list entry.
    if (std::strlen(n) == length && std::memcmp(n, name, length) == 0) return true;
  }
  return false;
}

bool configuredIsValid(const OutDeviceRecord& r) {
  const char* c = r.configuredDevice;
  // The placeholder is also the default for the list query and could stand in the list as a name,
  // so it is rejected before the search.
  if (!*c || std::strcmp(c, notConfigured()) == 0) return false;
  const char* comma = std::strchr(c, ',');
  // Only the comma ends the name, since device names may contain blanks: "Plotter
  // A,winspool,LPT1:" gives length 9.
  size_t length = comma ? static_cast<size_t>(comma - c) : std::strlen(c);
  return listed(c, length);
}

}  // namespace

OutputState& state() {
  // Zero-initialised on first use, so the first sysOutInitialize can call freeRecord on records
  // that never held a handle or block.
  static OutputState s{};
  return s;
}

bool validKind(int kind) { return kind == kPlot || kind == kPrint; }

OutDeviceRecord* recordOf(int kind) { return validKind(kind) ? &state().devices[kind - 1] : nullptr; }

const char* configuredKey(int kind) { return kind == kPlot ? rkSjis("出図デバイス") : rkSjis("印字デバイス"); }
const char* printSection() { return rkSjis("印刷"); }
const char* notConfigured() { return rkSjis("未設定"); }
const char* defaultPrinterMarker() { return "sysKrnlGetProfileString"; }

int warn(uint32_t id, uint32_t flags) {
  return sysMsgIdBoxGetAnswer(static_cast<uint16_t>(id), 10001, static_cast<uint16_t>(flags));
}

void copyText(char* to, size_t size, const char* from) {
  if (!to || size == 0) return;
  rkSjisCopy(to, size, from ? from : "");
}

// Runs of separators count as one, so empty fields are not numbered. For "winspool,LPT1:" and n =
// 1 the first pass steps over "winspool" and the second copies "LPT1:". The size must be at least
// 1, because the terminator is written first.
void valueField(const char* value, int n, char* out, size_t size) {
  out[0] = '\0';
  const char* p = value;
  for (int i = 0; *p; ++i) {
    while (*p && isSplit(*p)) ++p;
    const char* end = p;
    while (*end && !isSplit(*end)) ++end;
    if (p == end) return;
    if (i == n) {
      size_t length = std::min(static_cast<size_t>(end - p), size - 1);
      std::memcpy(out, p, length);
      out[length] = '\0';
      return;
    }
    p = end;
  }
}

// Clearing both pointers makes a second call harmless; names, sizes and capabilities stay as they
// were.
void freeRecord(OutDeviceRecord* r) {
  if (r->printerHandle) ClosePrinter(r->printerHandle);
  r->printerHandle = nullptr;
  if (r->devMode) sysKrnlGlobalFreePtr(r->devMode);
  r->devMode = nullptr;
}

// The new block is allocated before the target is freed, so a false return leaves the target
// unchanged.
bool copyRecord(OutDeviceRecord* to, const OutDeviceRecord& from) {
  // Copying a record onto itself would otherwise free the very block and handle being copied.
  if (to == &from) return true;
  // A source without settings still yields a one-byte block, so devMode is not null after a
  // successful copy.
  size_t bytes = from.devMode && from.devModeSize > 0 ? static_cast<size_t>(from.devModeSize) : 1;
  void* block = sysKrnlGlobalAllocPtr(0, bytes);
  if (!block) return false;
  if (from.devMode && from.devModeSize > 0) std::memcpy(block, from.devMode, bytes);
  HANDLE handle = nullptr;
  if (from.printerHandle) OpenPrinterA(from.deviceName, &handle, nullptr);
  freeRecord(to);
  *to = from;
  // The assignment brought over the source's pointers; they are replaced here so that two records
  // never free the same block or handle.
  to->devMode = static_cast<DEVMODEA*>(block);
  to->printerHandle = handle;
  return true;
}

void reloadDeviceList() {
  OutputState& s = state();
  std::memset(s.deviceList, 0, sizeof s.deviceList);
  // A null key asks for the names of all entries, stored one after another with a zero after each,
  // the form listed() walks.
  DWORD n = GetProfileStringA("devices", nullptr, notConfigured(), s.deviceList, kDeviceListBytes);
  s.deviceListLength = static_cast<int32_t>(n);
  if (n == 0) copyText(s.deviceList, sizeof s.deviceList, notConfigured());
}

void sysOutSetupDevice(OutDeviceRecord* r, int kind) {
  tvsOutGetIniFile(r->configuredDevice, kind);
  // Kept in a variable because the next step overwrites the text it was judged on, and the result
  // is needed again after the device is read.
  bool valid = configuredIsValid(*r);
  if (!valid) copyText(r->configuredDevice, sizeof r->configuredDevice, defaultPrinterMarker());
  HDC dc = sysOutCreateDeviceDc(sysKrnlGetTopWindow(), r, false);
  // Leaving here keeps the stored setting untouched when no device context can be made.
  if (!dc) return;
  sysOutReadDeviceCaps(dc, r);
  sysOutReleaseDeviceDc(dc, r);
  if (!valid) tvsOutSetIniFile(r->configuredDevice, kind);
  if (kind == kPlot) sysOutResetPlotParam();
}

}  // namespace out

using namespace out;

RK_API int sysOutInitialize(void) {
  OutputState& s = state();
  s.job = OutputJobState{};
  s.printToFile = false;
  s.documentNameSet = false;
  // Both records are released first, so a repeated start does not leak the previous handles and
  // blocks.
  for (OutDeviceRecord& r : s.devices) freeRecord(&r);
  for (OutDeviceRecord& r : s.devices) {
    r.devMode = static_cast<DEVMODEA*>(sysKrnlGlobalAllocPtr(0, 1));
    if (!r.devMode) {
      for (OutDeviceRecord& f : s.devices) freeRecord(&f);
      return 0;
    }
  }
  // Ignores its argument; it loads the list and sets up both devices.
  sysOutWinIniChange("devices");
  sysVgdiSetPenColorFlag(static_cast<uint32_t>(sysKrnlGetProfileInt(kOutSection, "PENNO", 0)));
  sysVgdiSetWhiteColorFlag(static_cast<uint32_t>(sysKrnlGetProfileInt(kOutSection, "White", 0)));
  sysOutResetPrintFont();
  sysVgdiSetMonoPrintFlag(static_cast<uint32_t>(sysKrnlGetProfileInt(kOutSection, "Mono", 0)));
  sysVgdiSetTextSizeFlag(1);
  // Set last, as sysOutTerminate writes the flags back only when they were read here.
  s.initialised = true;
  return 1;
}

RK_API void sysOutWinIniChange(const char*) {
  reloadDeviceList();
  sysOutSetupDevice(recordOf(kPlot), kPlot);
  sysOutSetupDevice(recordOf(kPrint), kPrint);
}

RK_API int sysOutGetDriver(const char*) {
  reloadDeviceList();
  return 1;
}

// Meant for two calls: null returns the byte count to provide for, then a buffer receives that
// many bytes and the result is 0.
RK_API int16_t tvsOutGetDrvList(char* buffer) {
  const OutputState& s = state();
  if (!buffer) return static_cast<int16_t>(s.deviceListLength);
  std::memcpy(buffer, s.deviceList, static_cast<size_t>(s.deviceListLength));
  return 0;
}

// The profile value is "driver,port", so field 1 is the port: "Plotter A" with "winspool,LPT1:"
// becomes "Plotter A on LPT1:".
RK_API int tvsOutMakeDevName(const char* deviceName, char* out) {
  if (!deviceName || !out) return 0;
  char value[kConfiguredBytes] = "";
  char port[kPathBytes] = "";
  GetProfileStringA("devices", deviceName, "", value, sizeof value);
  valueField(value, 1, port, sizeof port);
  std::strcpy(out, deviceName);
  std::strcat(out, " on ");
  std::strcat(out, port);
  return 1;
}

RK_API int tvsOutGetDriverName(char* out, int kind) {
  OutDeviceRecord* r = recordOf(kind);
  if (!r || !out) return 0;
  std::strcpy(out, r->driverName);
  std::strcat(out, " on ");
  std::strcat(out, r->portName);
  return 1;
}

// The buffer must hold kConfiguredBytes; a missing entry yields the "未設定" text and still returns
// 1.
RK_API int tvsOutGetIniFile(char* buffer, int kind) {
  if (!buffer || !validKind(kind)) return 0;
  sysKrnlGetProfileString(printSection(), configuredKey(kind), notConfigured(), buffer,
                          static_cast<int>(kConfiguredBytes));
  return 1;
}

RK_API int tvsOutSetIniFile(const char* text, int kind) {
  if (!text || !validKind(kind)) return 0;
  sysKrnlWriteProfileString(printSection(), configuredKey(kind), text);
  return 1;
}

RK_API int sysOutGetTTCaps(int kind) {
  OutDeviceRecord* r = recordOf(kind);
  return r ? r->trueTypeCaps : 0;
}

RK_API int sysOutGetNumColor(int kind) {
  OutDeviceRecord* r = recordOf(kind);
  return r ? r->numColors : 0;
}

RK_API int sysOutGetTextCaps(int kind) {
  OutDeviceRecord* r = recordOf(kind);
  return r ? r->textCaps : 0;
}

RK_API int sysOutGetEnable(int kind) {
  OutDeviceRecord* r = recordOf(kind);
  return r ? r->enabled : 0;
}

// Null only clears the flag, after which a plot is named "新規".
RK_API int tvsOutSetFileName(const char* name) {
  OutputState& s = state();
  s.documentNameSet = name != nullptr;
  if (name) copyText(s.documentName, sizeof s.documentName, name);
  return 1;
}

// The choice lasts for one job, since sysOutStartJob clears the flag once it has taken the file
// name.
RK_API int tvsOutSetOutFileName(const char* name) {
  OutputState& s = state();
  if (!name || !*name) {
    s.printToFile = false;
    return 0;
  }
  copyText(s.outputFile, sizeof s.outputFile, name);
  s.printToFile = true;
  return 1;
}

RK_API void sysOutSetPlotMode(int32_t mode) { state().plotMode = mode; }
