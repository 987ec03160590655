// Registration of the kernel's window classes (start-up step 9), in the
// order of the start-up; each class belongs to the code of its window.
#include "window_classes.h"

#include "bars/bars.h"
#include "windows/frame_window.h"
#include "windows/mdi_windows.h"

namespace krnl {

bool sysKrnlRegisterClasses() {
  // Credit, frame, MDI child and dummy, command bar, ribbon, status bar,
  // icon bar and icon menu, tool box, tool button and tool help, zoom
  // window and zoom image.
  return registerCreditClass() && registerFrameClass() && sysWndRegisterMDIChildClass() &&
         sysWndRegisterDummyClass() && sysCmdRegisterCommandBarClass() && registerRibbonBarClass() &&
         registerStatusBarClass() && registerIconBarClasses() && registerToolBoxClasses() && registerZoomClasses();
}

}  // namespace krnl
