// The application's printer: its settings block and its device names, two
// movable global blocks made together on first use from the Windows default
// printer ("windows"/"device" of win.ini as "name,driver,port") and kept
// until the application goes. Without a usable default printer there are
// none, and the next request tries again.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RkWinPrint.h"
#include "TVornCmd.h"

namespace {

constexpr size_t kNamesHeaderBytes = 8;  // four 16-bit words: three offsets and the default flag
constexpr uint16_t kIsDefaultPrinter = 1;

struct DefaultPrinter {
  std::string device, driver, port;
};

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

bool defaultPrinter(DefaultPrinter* out) {
  char value[400] = "";
  GetProfileStringA("windows", "device", "", value, sizeof value);
  std::string text = value;
  size_t first = text.find(',');
  size_t second = first == std::string::npos ? first : text.find(',', first + 1);
  if (second == std::string::npos) return false;
  *out = {trimmed(text.substr(0, first)), trimmed(text.substr(first + 1, second - first - 1)),
          trimmed(text.substr(second + 1))};
  return !out->device.empty() && !out->driver.empty() && !out->port.empty();
}

// A movable block holding `bytes`; null when it cannot be made.
HGLOBAL movableBlock(const std::vector<uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// The printer's own settings block; empty when the printer gives none.
std::vector<uint8_t> settingsOf(const DefaultPrinter& printer) {
  HANDLE handle = nullptr;
  if (!OpenPrinterA(printer.device.c_str(), &handle, nullptr)) return {};
  std::unique_ptr<void, BOOL (*)(HANDLE)> opened(handle, ClosePrinter);
  LONG size = DocumentPropertiesA(nullptr, handle, printer.device.c_str(), nullptr, nullptr, 0);
  if (size < static_cast<LONG>(sizeof(DEVMODEA))) return {};
  std::vector<DEVMODEA> aligned(static_cast<size_t>(size) / sizeof(DEVMODEA) + 1);
  if (DocumentPropertiesA(nullptr, handle, printer.device.c_str(), aligned.data(), nullptr,
                          DM_OUT_BUFFER) < 0)
    return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(aligned.data());
  return std::vector<uint8_t>(bytes, bytes + size);
}

void putWord(std::vector<uint8_t>* b, size_t at, size_t value) {
  (*b)[at] = static_cast<uint8_t>(value);
  (*b)[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The device-names record: the driver, device and output texts behind the header.
std::vector<uint8_t> namesOf(const DefaultPrinter& printer) {
  std::vector<uint8_t> b(kNamesHeaderBytes);
  size_t offsets[3];
  const std::string* texts[3] = {&printer.driver, &printer.device, &printer.port};
  for (int i = 0; i < 3; ++i) {
    offsets[i] = b.size();
    b.insert(b.end(), texts[i]->begin(), texts[i]->end());
    b.push_back(0);
  }
  if (b.size() > UINT16_MAX) return {};
  for (int i = 0; i < 3; ++i) putWord(&b, 2 * static_cast<size_t>(i), offsets[i]);
  putWord(&b, 6, kIsDefaultPrinter);
  return b;
}

}  // namespace

bool CVokApp::makePrinterBlocks() {
  if (devMode_ && devNames_) return true;
  DefaultPrinter printer;
  if (!defaultPrinter(&printer)) return false;
  std::vector<uint8_t> settings = settingsOf(printer);
  std::vector<uint8_t> names = namesOf(printer);
  if (settings.empty() || names.empty()) return false;
  HGLOBAL mode = movableBlock(settings);
  HGLOBAL named = mode ? movableBlock(names) : nullptr;
  if (!named) {
    if (mode) GlobalFree(mode);
    return false;
  }
  devMode_ = mode;
  devNames_ = named;
  return true;
}

void CVokApp::freePrinterBlocks() {
  if (devMode_) GlobalFree(devMode_);
  if (devNames_) GlobalFree(devNames_);
  devMode_ = devNames_ = nullptr;
}

HGLOBAL CVokApp::ckGetDevMode() { return makePrinterBlocks() ? devMode_ : nullptr; }
HGLOBAL CVokApp::ckGetDevName() { return makePrinterBlocks() ? devNames_ : nullptr; }
