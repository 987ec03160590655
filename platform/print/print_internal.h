// What the files of platform/print share: the printers of win.ini and their
// settings, the paper list, the settings block as our driver fills it, the
// state a printer DC carries (its document, its abort procedure) and the PDF
// file a document becomes. One thread uses it, as the engine does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RkWinPrint.h"

namespace rk::gdi {
class Raster;
}

namespace rk::print {

constexpr const char* kWinIni = "win.ini";
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 1200;

// One entry of the paper list: its code, its name (at most 63 bytes) and its
// portrait size in tenths of a millimetre.
struct Paper {
  short code;
  const char* name;
  int widthTenths;
  int lengthTenths;
};
const std::vector<Paper>& paperList();
const Paper* paperByCode(short code);

// A printer's settings, as its section of win.ini holds them.
struct PrinterSettings {
  short paperCode = DMPAPER_A4;  // DMPAPER_USER: the user size below
  int widthTenths = 2100;        // portrait paper, tenths of a millimetre
  int lengthTenths = 2970;
  short orientation = DMORIENT_PORTRAIT;
  int dpi = 300;
  int marginTenths = 0;          // the printable area's inset on every side
  bool trueType = true;
};

// A printer of the "devices" section: its name as listed, driver and port
// (the value's first and second fields, split at "," or blank).
struct PrinterEntry {
  std::string name;
  std::string driver;
  std::string port;
};
std::optional<PrinterEntry> findPrinter(const char* name);
// The printer's section read; nothing when a field there cannot be used
// (an unknown paper, a dpi outside 72 to 1200, a margin that leaves no
// printable area, an orientation or truetype value not understood).
std::optional<PrinterSettings> readSettings(const std::string& name);
bool writeSettings(const std::string& name, const PrinterSettings& settings);
// Settings that make a usable page.
bool validSettings(const PrinterSettings& s);

// The driver's own part of the settings block, behind the public part.
struct DriverPart {
  int32_t marginTenths;
  int32_t trueType;  // 1 or 0
};
constexpr WORD kDriverExtra = sizeof(DriverPart);
constexpr size_t kDevModeBytes = sizeof(DEVMODEA) + kDriverExtra;
void fillDevMode(DEVMODEA* out, const std::string& name, const PrinterSettings& s);
// The settings a block names; nothing when it is not one of ours or is unusable.
std::optional<PrinterSettings> settingsFromDevMode(const DEVMODEA* block);

// The page of a printer DC, in pixels: the printable area and where it lies
// on the whole paper.
struct PageGeometry {
  int paperWidth, paperHeight;    // the whole paper
  int offsetX, offsetY;           // the printable area's inset
  int width, height;              // the printable area
  int widthMm, heightMm;          // the printable area, whole millimetres
  double paperWidthMm, paperHeightMm;
};
std::optional<PageGeometry> pageGeometry(const PrinterSettings& s);

// A PDF file being written: pages go in one by one; finish puts the file in
// place under its name (the next free "name (n)" when that is taken, never
// over a file). Dropped unfinished, it leaves nothing behind.
class PdfFile {
 public:
  virtual ~PdfFile() = default;
  // The raster as one image on a page of the paper's size (millimetres),
  // its top-left corner at the offset, at the resolution.
  virtual bool addPage(const rk::gdi::Raster& raster, double paperWidthMm, double paperHeightMm, double offsetXMm,
                       double offsetYMm, int dpi) = 0;
  virtual bool finish() = 0;
};
// Made in the target's folder; null when it cannot be made there.
std::unique_ptr<PdfFile> createPdfFile(const std::string& nativeTarget);

// A test printer's shared surface and counts (RkWinTest.h).
struct TestPrinter;

// What a printer DC carries beside its drawing state.
struct PrinterDevice {
  ~PrinterDevice();  // a test printer's document still open counts as aborted
  std::string name;
  std::string port;
  std::string output;  // CreateDCA's output: the port, or a print-to-file path
  PrinterSettings settings;
  PageGeometry page{};
  ABORTPROC abortProc = nullptr;
  std::shared_ptr<TestPrinter> test;  // a test printer's DC: no file
  std::unique_ptr<PdfFile> document;  // the running document
  bool inDocument = false;
  bool inPage = false;
  bool abortAsked = false;  // the abort procedure said stop
};
std::shared_ptr<PrinterDevice> printerOf(HDC dc);

// The DC's surface for one page, and dropping it again (the page's raster
// goes to the caller, or nothing for a test printer).
bool beginPageSurface(HDC dc);
std::shared_ptr<rk::gdi::Raster> endPageSurface(HDC dc);

// Test printers: the one of a device name, counting a document's steps.
std::shared_ptr<TestPrinter> testPrinter(const std::string& device);
void countTestDocument(TestPrinter& t, int started, int ended, int aborted, int pages);
HDC makeTestPrinterDc(const std::shared_ptr<TestPrinter>& t);

}  // namespace rk::print
