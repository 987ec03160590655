// The application object's printer settings: the paper size and
// orientation of the application's device mode and the printer named in
// its device names.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Each answers true when the setting was written.
bool setPrintPaperSize(int16_t size);
bool setPrintPaperOrient(int16_t orientation);
bool setPrintDeviceName(const char* printer);
// The printer's own name and its port, read from the printer opened by
// name; false when it cannot be opened or read.
bool printerNameAndPort(const char* printer, std::string* name, std::string* port);

}  // namespace shell
