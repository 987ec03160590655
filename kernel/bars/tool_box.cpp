// The tool boxes and tool help as the kernel sees them until they are
// built: their classes (default procedure; the tool button has its own,
// tool_button.cpp); there are no boxes to show, enable or refresh and no
// tip to close.
#include "RkSys32.h"
#include "bar_window.h"
#include "bars.h"
#include "kernel_state.h"

namespace krnl {

namespace {

bool registerToolButtonClass() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = ToolButtonProc;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "TVornToolButton";
  return RegisterClassA(&wc) != 0;
}

}  // namespace

bool registerToolBoxClasses() {
  return registerBarClass("TVornToolBox", CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNWINDOW,
                          static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), 8) &&
         registerToolButtonClass() &&
         registerBarClass("TVornToolHelp", CS_HREDRAW | CS_VREDRAW, nullptr);
}

// Reads no delays until the tool help is built.
void sysKrnlInitToolHelp() {}
// There are no boxes until the tool boxes are built.
void sysKrnlShowAllToolBoxes(int) {}
void sysKrnlEnableAllToolBoxes(int) {}
void sysKrnlUpdateToolBoxState() {}
void sysKrnlRepaintToolButtons(CommandRecord*) {}
// There is no tip until the tool help is built: moves over tool windows
// and the close of a tip change nothing.
void sysKrnlTrackToolHelp(HWND, int, int) {}
void sysKrnlCloseToolHelp() {}

}  // namespace krnl
