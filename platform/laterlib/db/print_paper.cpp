// The paper of a printer settings block: its width and height in
// millimetres as the block's paper and orientation give them (a paper of
// the printer's list, or the block's own size for a user paper), and the
// printable region the printer's device context reports for the block, in
// millimetres from the paper's top-left corner.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "RkWinPrint.h"
#include "TVornDB.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kTenthsPerMm = 10.0;

// A copy of the block, aligned for the settings record; empty when it is
// too short to be one.
std::vector<DEVMODEA> copyOf(HGLOBAL devMode) {
  size_t size = devMode ? GlobalSize(devMode) : 0;
  if (size < sizeof(DEVMODEA)) return {};
  const void* p = GlobalLock(devMode);
  if (!p) return {};
  std::vector<DEVMODEA> copy(size / sizeof(DEVMODEA) + 1);
  std::memcpy(copy.data(), p, size);
  GlobalUnlock(devMode);
  const DEVMODEA& m = copy.front();
  if (m.dmSize < sizeof(DEVMODEA) || size_t{m.dmSize} + m.dmDriverExtra > size) return {};
  return copy;
}

// The portrait paper in tenths of a millimetre; false for a code the printer does not list.
bool paperTenths(const DEVMODEA& m, const char* device, POINT* out) {
  if (m.dmPaperSize == DMPAPER_USER) {
    *out = {m.dmPaperWidth, m.dmPaperLength};
    return out->x > 0 && out->y > 0;
  }
  int count = DeviceCapabilitiesA(device, nullptr, DC_PAPERS, nullptr, &m);
  if (count <= 0) return false;
  std::vector<WORD> codes(static_cast<size_t>(count));
  std::vector<POINT> sizes(static_cast<size_t>(count));
  if (DeviceCapabilitiesA(device, nullptr, DC_PAPERS, reinterpret_cast<char*>(codes.data()), &m) != count ||
      DeviceCapabilitiesA(device, nullptr, DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data()), &m) != count)
    return false;
  for (int i = 0; i < count; ++i) {
    if (codes[static_cast<size_t>(i)] != static_cast<WORD>(m.dmPaperSize)) continue;
    *out = sizes[static_cast<size_t>(i)];
    return true;
  }
  return false;
}

// The printer's driver as its entry of the "devices" section names it.
std::string driverOf(const char* device) {
  char value[400] = "";
  GetProfileStringA("devices", device, "", value, sizeof value);
  std::string text = value;
  text = text.substr(0, text.find(','));
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The printable region of the printer's DC for the block; false when the printer makes none.
bool printableMm(const DEVMODEA& m, const char* device, CKDReg2D* out) {
  std::string driver = driverOf(device);
  HDC dc = driver.empty() ? nullptr : CreateDCA(driver.c_str(), device, nullptr, &m);
  if (!dc) return false;
  double dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  bool ok = dpiX > 0 && dpiY > 0;
  if (ok) {
    double x = GetDeviceCaps(dc, PHYSICALOFFSETX) * kMmPerInch / dpiX;
    double y = GetDeviceCaps(dc, PHYSICALOFFSETY) * kMmPerInch / dpiY;
    out->min = {x, y};
    out->max = {x + GetDeviceCaps(dc, HORZRES) * kMmPerInch / dpiX, y + GetDeviceCaps(dc, VERTRES) * kMmPerInch / dpiY};
  }
  DeleteDC(dc);
  return ok;
}

}  // namespace

VOK_API int _kGetPrintPaperSize(HGLOBAL devMode, tagDVT2D* size, CKDReg2D* printable) {
  if (!size || !printable) return 0;
  std::vector<DEVMODEA> copy = copyOf(devMode);
  if (copy.empty()) return 0;
  const DEVMODEA& m = copy.front();
  char device[CCHDEVICENAME + 1] = "";
  std::memcpy(device, m.dmDeviceName, CCHDEVICENAME);
  POINT tenths{};
  CKDReg2D region{};
  if (!paperTenths(m, device, &tenths) || !printableMm(m, device, &region)) return 0;
  tagDVT2D paper{tenths.x / kTenthsPerMm, tenths.y / kTenthsPerMm};
  if (m.dmOrientation == DMORIENT_LANDSCAPE) std::swap(paper.x, paper.y);
  *size = paper;
  *printable = region;
  return 1;
}
