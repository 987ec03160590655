// Printers opened by name, their level-2 record and their settings block:
// DocumentPropertiesA makes the block from the printer's section of
// win.ini, takes a caller's changes, answers a prompt as a user saying OK
// and writes an update back to the section.
#include <cstring>
#include <set>

#include "print_internal.h"

namespace rk::print {

namespace {

constexpr WORD kFormatVersion = 0x0401;
constexpr WORD kDriverVersion = 0x0100;
// The fields a block declares as meaningful. Scale, copies and colour are filled in by fillDevMode
// but not declared here.
constexpr DWORD kFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PRINTQUALITY |
                          DM_YRESOLUTION | DM_TTOPTION;

// What a printer HANDLE points to. It keeps only the name, so settings are read afresh from
// win.ini at each call.
struct OpenPrinter {
  std::string name;
};

// The set of live handles, which owns them: OpenPrinterA adds one, ClosePrinter removes and
// deletes it.
std::set<OpenPrinter*>& openPrinters() {
  static std::set<OpenPrinter*> open;
  return open;
}

// Looks the pointer up without following it, so null, a closed handle or an arbitrary value gives
// null instead of a bad read.
OpenPrinter* handleOf(HANDLE h) {
  auto* p = static_cast<OpenPrinter*>(h);
  return openPrinters().count(p) ? p : nullptr;
}

// Lays `text` into the packed area that grows down from `end`; null when
// it does not fit above `floor`.
char* packText(const std::string& text, BYTE* floor, BYTE** end) {
  // One byte more than the text, for the terminator. GetPrinterA counts the same byte per string,
  // so its three strings end exactly at floor.
  size_t n = text.size() + 1;
  if (static_cast<size_t>(*end - floor) < n) return nullptr;
  *end -= n;
  std::memcpy(*end, text.c_str(), n);
  return reinterpret_cast<char*>(*end);
}

}  // namespace

// The target needs kDevModeBytes, not just sizeof(DEVMODEA), because the driver's part is written
// right behind the public one.
void fillDevMode(DEVMODEA* out, const std::string& name, const PrinterSettings& s) {
  std::memset(out, 0, kDevModeBytes);
  // At most CCHDEVICENAME - 1 bytes are copied; the cleared block supplies the terminator for a
  // longer name.
  std::strncpy(reinterpret_cast<char*>(out->dmDeviceName), name.c_str(), CCHDEVICENAME - 1);
  out->dmFormatVersion = kFormatVersion;
  out->dmDriverVersion = kDriverVersion;
  out->dmSize = sizeof(DEVMODEA);
  out->dmDriverExtra = kDriverExtra;
  out->dmFields = kFields;
  out->dmOrientation = s.orientation;
  out->dmPaperSize = s.paperCode;
  out->dmPaperWidth = static_cast<short>(s.widthTenths);
  out->dmPaperLength = static_cast<short>(s.lengthTenths);
  out->dmScale = 100;
  out->dmCopies = 1;
  out->dmPrintQuality = static_cast<short>(s.dpi);
  out->dmYResolution = static_cast<short>(s.dpi);
  out->dmTTOption = s.trueType ? DMTT_DOWNLOAD : DMTT_BITMAP;
  out->dmColor = 2;
  DriverPart part{s.marginTenths, s.trueType ? 1 : 0};
  // Copied as bytes, so the position behind the public part needs no particular alignment.
  std::memcpy(reinterpret_cast<BYTE*>(out) + sizeof(DEVMODEA), &part, sizeof part);
}

std::optional<PrinterSettings> settingsFromDevMode(const DEVMODEA* block) {
  // Both sizes must match before anything else is read, since the driver's part is found by its
  // offset behind a public part of exactly this size.
  if (!block || block->dmSize != sizeof(DEVMODEA) || block->dmDriverExtra != kDriverExtra) return std::nullopt;
  PrinterSettings s;
  s.orientation = block->dmOrientation;
  s.paperCode = block->dmPaperSize;
  s.widthTenths = block->dmPaperWidth;
  s.lengthTenths = block->dmPaperLength;
  // A listed code overrides the block's own measures: A4 gives 2100 by 2970 whatever width and
  // length say.
  if (const Paper* p = paperByCode(s.paperCode)) {
    s.widthTenths = p->widthTenths;
    s.lengthTenths = p->lengthTenths;
  } else if (s.widthTenths > s.lengthTenths) {
    // A user size of 2970 by 2100 becomes 2100 by 2970; whether the page lies on its side is told
    // by the orientation alone.
    std::swap(s.widthTenths, s.lengthTenths);  // a user size stands upright; a block may hold it turned
  }
  // Only the vertical resolution is read; dmPrintQuality and dmFields are not consulted, so a
  // caller must change dmYResolution to change the dpi.
  s.dpi = block->dmYResolution;
  DriverPart part{};
  std::memcpy(&part, reinterpret_cast<const BYTE*>(block) + sizeof(DEVMODEA), sizeof part);
  s.marginTenths = part.marginTenths;
  s.trueType = part.trueType != 0;
  if (!validSettings(s)) return std::nullopt;
  return s;
}

}  // namespace rk::print

using namespace rk::print;

RK_PLAT_API BOOL OpenPrinterA(const char* name, HANDLE* printer, PRINTER_DEFAULTSA*) {
  if (!printer) return FALSE;
  *printer = nullptr;
  std::optional<PrinterEntry> entry = findPrinter(name);
  if (!entry) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Keeps the name as listed in win.ini, not as the caller spelled it. The handle stays valid
  // until ClosePrinter.
  auto* p = new OpenPrinter{entry->name};
  openPrinters().insert(p);
  *printer = p;
  return TRUE;
}

RK_PLAT_API BOOL ClosePrinter(HANDLE printer) {
  OpenPrinter* p = handleOf(printer);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Removed from the set before deletion, so a second close of the same handle finds nothing and
  // fails with ERROR_INVALID_HANDLE.
  openPrinters().erase(p);
  delete p;
  return TRUE;
}

// Made to be called twice: first with no buffer to learn the size, then with one. The buffer holds
// the record, then the settings block if there is one, then the strings packed against the end.
RK_PLAT_API BOOL GetPrinterA(HANDLE printer, DWORD level, BYTE* buffer, DWORD size, DWORD* needed) {
  OpenPrinter* p = handleOf(printer);
  if (!p || level != 2 || !needed) {
    SetLastError(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Looked up again because win.ini may have changed since the printer was opened; a printer gone
  // from it makes the handle invalid.
  std::optional<PrinterEntry> entry = findPrinter(p->name.c_str());
  if (!entry) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::optional<PrinterSettings> settings = readSettings(entry->name);
  char device[400] = "";
  GetProfileStringA("windows", "device", "", device, sizeof device);
  // The comma is part of the comparison, so a printer "Office" is not taken for the default when
  // the default is "Office 2,pdf,out".
  std::string own = entry->name + ",";
  bool isDefault = std::strncmp(device, own.c_str(), own.size()) == 0;
  // Unusable settings do not fail the call; the record then comes without a block and pDevMode
  // stays null from the zero fill.
  size_t devMode = settings ? kDevModeBytes : 0;
  size_t total = sizeof(PRINTER_INFO_2A) + devMode + entry->name.size() + entry->port.size() + entry->driver.size() + 3;
  *needed = static_cast<DWORD>(total);
  if (!buffer || size < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(buffer, 0, total);
  auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer);
  // The strings may grow down only to here, which keeps them clear of the settings block.
  BYTE* floor = buffer + sizeof(PRINTER_INFO_2A) + devMode;
  BYTE* end = buffer + total;
  info->pPrinterName = packText(entry->name, floor, &end);
  info->pPortName = packText(entry->port, floor, &end);
  info->pDriverName = packText(entry->driver, floor, &end);
  if (settings) {
    info->pDevMode = reinterpret_cast<DEVMODEA*>(buffer + sizeof(PRINTER_INFO_2A));
    fillDevMode(info->pDevMode, entry->name, *settings);
  }
  info->Attributes = PRINTER_ATTRIBUTE_LOCAL | (isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
  info->Priority = info->DefaultPriority = 1;
  return TRUE;
}

// The steps run in a fixed order: read the section, let the input block replace it, fill the
// output, write the update. A prompt flag opens no dialog and changes nothing.
RK_PLAT_API LONG DocumentPropertiesA(HWND, HANDLE printer, const char*, DEVMODEA* out, const DEVMODEA* in,
                                     DWORD mode) {
  OpenPrinter* p = handleOf(printer);
  if (!p) return -1;
  // Mode 0 asks only for the size to allocate, driver's part included, and needs no readable
  // section.
  if (mode == 0) return static_cast<LONG>(kDevModeBytes);
  std::optional<PrinterSettings> s = readSettings(p->name);
  if (!s) return -1;
  if (mode & DM_IN_BUFFER) {
    // The block replaces the settings as a whole; nothing is merged from the section. A null or
    // unusable block ends the call before anything is written.
    s = settingsFromDevMode(in);
    if (!s) return -1;
  }
  if ((mode & DM_OUT_BUFFER) && out) fillDevMode(out, p->name, *s);
  if ((mode & DM_UPDATE) && !writeSettings(p->name, *s)) return -1;
  return IDOK;
}
