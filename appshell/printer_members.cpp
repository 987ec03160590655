// The application object's printer change: the printer's own name and
// port become the application's device names.
#include "device_names.h"
#include "printer_members.h"
#include "tvornwin.h"

namespace shell {

bool setPrintDeviceName(const char* printer) {
  std::string name, port;
  CVokApp* app = CVokApp::ckGetApp();
  if (!printer || !app || !printerNameAndPort(printer, &name, &port)) return false;
  return renameDevice(app->ckGetDevName(), name, port);
}

}  // namespace shell
