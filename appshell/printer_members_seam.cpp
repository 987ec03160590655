// Answers false for every printer setting until printers exist on this platform.
#include "printer_members.h"

namespace shell {

bool setPrintPaperSize(int16_t) { return false; }
bool setPrintPaperOrient(int16_t) { return false; }
bool setPrintDeviceName(const char*) { return false; }

}  // namespace shell
