// Printer device contexts: CreateDCA for a printer of win.ini with the
// driver "pdf" (and the test printers tests install), the capabilities its
// settings give, its escapes, and the surface of one page. A test
// printer's DCs share one surface that outlives them.
#include <strings.h>

#include "../gdi/gdi_internal.h"
#include "RkWinTest.h"
#include "print_internal.h"

namespace rk::print {

// Shared by the list of test printers and by every PrinterDevice made for it, so it lasts until
// the last of them lets go. The counts in docs therefore add up over all its DCs.
struct TestPrinter {
  rk::wintest::DeviceSetup setup;
  HDC reader = nullptr;  // the test's DC over the shared surface
  rk::wintest::TestPrinterDocs docs{};
};

namespace {

constexpr const char* kPdfDriver = "pdf";
constexpr const char* kTestDriver = "test";

// Allocated once and never destroyed, so no destructor runs on the list at program exit.
std::vector<std::pair<std::string, std::shared_ptr<TestPrinter>>>& testPrinters() {
  static auto* printers = new std::vector<std::pair<std::string, std::shared_ptr<TestPrinter>>>();
  return *printers;
}

// Width and height are the printable area, and beginPageSurface makes the page raster in exactly
// that size; the whole paper and the inset are reported separately as the physical values.
rk::gdi::DeviceCaps capsOf(const PageGeometry& g, const PrinterSettings& s) {
  rk::gdi::DeviceCaps c;
  c.width = g.width;
  c.height = g.height;
  c.dpiX = c.dpiY = s.dpi;
  c.bitsPixel = 24;
  c.numColors = 256;
  c.technology = DT_RASPRINTER;
  c.physicalWidth = g.paperWidth;
  c.physicalHeight = g.paperHeight;
  c.offsetX = g.offsetX;
  c.offsetY = g.offsetY;
  c.widthMm = g.widthMm;
  c.heightMm = g.heightMm;
  c.textCaps = s.trueType ? TC_RA_ABLE : 0;
  // One setting drives both: with trueType off, the DC reports no TC_RA_ABLE and is also marked as
  // having no BitBlt.
  c.noBitBlt = !s.trueType;
  return c;
}

HDC makePdfDc(const PrinterEntry& entry, const char* output, const DEVMODEA* devMode) {
  // A given block replaces the win.ini section entirely. If the block is unusable the DC is
  // refused; there is no falling back to the section.
  std::optional<PrinterSettings> s = devMode ? settingsFromDevMode(devMode) : readSettings(entry.name);
  if (!s) return nullptr;
  std::optional<PageGeometry> g = pageGeometry(*s);
  if (!g) return nullptr;
  // Made without a surface; one exists only from StartPage to EndPage. Settings and geometry are
  // checked first, so a refused printer creates no DC.
  HDC dc = rk::gdi::makeDc(rk::gdi::DcType::kDevice, nullptr, nullptr);
  std::shared_ptr<rk::gdi::Dc> d = rk::gdi::dcOf(dc);
  if (!d) return nullptr;
  d->caps = capsOf(*g, *s);
  auto device = std::make_shared<PrinterDevice>();
  device->name = entry.name;
  device->port = entry.port;
  // Without an output the port stands in. targetPath compares output with port and, when they
  // match, names the file after the document instead.
  device->output = output && *output ? output : entry.port;
  device->settings = *s;
  device->page = *g;
  d->printer = device;
  return dc;
}

// A point of an escape's answer.
int answerPoint(void* out, int x, int y) {
  if (!out) return 0;
  *static_cast<POINT*>(out) = {x, y};
  return 1;
}

}  // namespace

// The one way from a DC to its printer state; null for a DC that is not a printer's, which the
// document calls answer with SP_ERROR. The returned pointer shares ownership, so the state stays
// alive for the length of the call.
std::shared_ptr<PrinterDevice> printerOf(HDC dc) {
  std::shared_ptr<rk::gdi::Dc> d = rk::gdi::dcOf(dc);
  return d && d->printer ? std::static_pointer_cast<PrinterDevice>(d->printer) : nullptr;
}

// Called by StartPage, which marks the page as open only if this succeeds.
bool beginPageSurface(HDC dc) {
  std::shared_ptr<rk::gdi::Dc> d = rk::gdi::dcOf(dc);
  std::shared_ptr<PrinterDevice> p = printerOf(dc);
  if (!d || !p) return false;
  if (p->test) return true;  // the shared surface stays as the test left it
  try {
    // The raster starts white, like unprinted paper. At high resolutions it can be large, so a
    // failed allocation is caught and becomes a failed StartPage.
    d->target = std::make_shared<rk::gdi::Raster>(d->caps.width, d->caps.height, false, RGB(255, 255, 255));
  } catch (...) {
    return false;
  }
  return true;
}

std::shared_ptr<rk::gdi::Raster> endPageSurface(HDC dc) {
  std::shared_ptr<rk::gdi::Dc> d = rk::gdi::dcOf(dc);
  std::shared_ptr<PrinterDevice> p = printerOf(dc);
  if (!d || !p || p->test) return nullptr;
  // The raster moves to the caller and the DC is left without a surface. EndPage writes it to the
  // file; AbortDoc lets it drop.
  std::shared_ptr<rk::gdi::Raster> page = std::move(d->target);
  d->target = nullptr;
  return page;
}

// Names match without regard to case, as in installTestPrinter.
std::shared_ptr<TestPrinter> testPrinter(const std::string& device) {
  for (auto& [name, t] : testPrinters())
    if (strcasecmp(name.c_str(), device.c_str()) == 0) return t;
  return nullptr;
}

void countTestDocument(TestPrinter& t, int started, int ended, int aborted, int pages) {
  t.docs.started += started;
  t.docs.ended += ended;
  t.docs.aborted += aborted;
  t.docs.pages += pages;
}

// Each call makes a new DC, but all of them draw on the reader's raster and share its record, so
// the test sees their output through its own DC. Settings keep their defaults; no file is written
// from them.
HDC makeTestPrinterDc(const std::shared_ptr<TestPrinter>& t) {
  std::shared_ptr<rk::gdi::Dc> reader = rk::gdi::dcOf(t->reader);
  if (!reader) return nullptr;
  HDC dc = rk::gdi::makeDc(rk::gdi::DcType::kDevice, nullptr, reader->target);
  std::shared_ptr<rk::gdi::Dc> d = rk::gdi::dcOf(dc);
  if (!d) return nullptr;
  // The capabilities must be in place before GetDeviceCaps asks this DC for its size in
  // millimetres below.
  d->caps = reader->caps;
  d->record = reader->record;
  auto device = std::make_shared<PrinterDevice>();
  device->test = t;
  // The paper equals the printable area with no inset, so GETPRINTINGOFFSET answers 0, 0. The
  // paper's millimetres stay zero because EndPage uses them only when writing a file.
  device->page = {reader->caps.width, reader->caps.height, 0, 0, reader->caps.width, reader->caps.height,
                  GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE), 0.0, 0.0};
  d->printer = device;
  return dc;
}

// Answers 1 when an escape is handled and 0 otherwise, including for a DC without a printer. The
// count goes unused.
int printerEscape(HDC dc, int escape, int, const char* in, void* out) {
  std::shared_ptr<PrinterDevice> p = printerOf(dc);
  if (!p) return 0;
  const PageGeometry& g = p->page;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (!in) return 0;
      // For this query the input points to an int holding the escape asked about. The list must be
      // kept in step with the cases of this switch.
      int asked = *reinterpret_cast<const int*>(in);
      return asked == QUERYESCSUPPORT || asked == GETPHYSPAGESIZE || asked == GETPRINTINGOFFSET ? 1 : 0;
    }
    case GETPHYSPAGESIZE: return answerPoint(out, g.paperWidth, g.paperHeight);
    case GETPRINTINGOFFSET: return answerPoint(out, g.offsetX, g.offsetY);
    default: return 0;
  }
}

}  // namespace rk::print

namespace rk::gdi {
int printerEscape(HDC dc, int escape, int count, const char* in, void* out) {
  return rk::print::printerEscape(dc, escape, count, in, out);
}
}  // namespace rk::gdi

namespace rk::wintest {

HDC installTestPrinter(const std::string& device, const DeviceSetup& setup) {
  auto t = std::make_shared<rk::print::TestPrinter>();
  t->setup = setup;
  // Made before the list is touched, so a setup that fails leaves an earlier printer of the same
  // name installed.
  t->reader = createDeviceDc(setup);
  if (!t->reader) return nullptr;
  auto& printers = rk::print::testPrinters();
  for (auto it = printers.begin(); it != printers.end(); ++it) {
    if (strcasecmp(it->first.c_str(), device.c_str()) == 0) {
      // One entry per name is enough to remove, since each installation clears its predecessor.
      // DCs of the replaced printer keep it alive and go on counting there, not in the new one.
      printers.erase(it);
      break;
    }
  }
  printers.emplace_back(device, t);
  return t->reader;
}

// Returns a copy of the counts, all zero for a name that is not installed.
TestPrinterDocs testPrinterDocs(const std::string& device) {
  std::shared_ptr<rk::print::TestPrinter> t = rk::print::testPrinter(device);
  return t ? t->docs : TestPrinterDocs{};
}

void removeTestPrinters() { rk::print::testPrinters().clear(); }

}  // namespace rk::wintest

using namespace rk::print;

// The device must be listed in win.ini even for the test driver, where the installed test printer
// must exist as well. The test driver ignores output and devMode; any driver other than the two
// gives null.
RK_PLAT_API HDC CreateDCA(const char* driver, const char* device, const char* output, const DEVMODEA* devMode) {
  if (!driver || !device) return nullptr;
  std::optional<PrinterEntry> entry = findPrinter(device);
  if (!entry) return nullptr;
  if (strcasecmp(driver, kTestDriver) == 0) {
    std::shared_ptr<TestPrinter> t = testPrinter(device);
    return t ? makeTestPrinterDc(t) : nullptr;
  }
  if (strcasecmp(driver, kPdfDriver) != 0) return nullptr;
  return makePdfDc(*entry, output, devMode);
}
