// Answers false for the device-mode settings and for every printer asked
// by name until printers exist on this platform.
#include "printer_members.h"

namespace shell {

bool setPrintPaperSize(int16_t) { return false; }
bool setPrintPaperOrient(int16_t) { return false; }
bool printerNameAndPort(const char*, std::string*, std::string*) { return false; }

}  // namespace shell
