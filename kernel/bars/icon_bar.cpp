// The icon bar and icon menu as the frame sees them until they are built:
// their classes (default procedure), the button metrics the frame sets and
// the bar type; no bar window exists, so it takes no room in the layout.
#include "RkSys32.h"
#include "bar_window.h"
#include "bars.h"

namespace krnl {

namespace {

struct IconBar {
  int barType = 0;
  int buttonWidth = 0;
  int buttonHeight = 0;
  int marginX = 0;
  int marginY = 0;
  bool shown = false;
};

IconBar& iconBar() {
  static IconBar bar;
  return bar;
}

}  // namespace

bool registerIconBarClasses() {
  HBRUSH grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  return registerBarClass("TVornIconBar", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, grey) &&
         registerBarClass("TVornIconMenu", CS_HREDRAW | CS_VREDRAW, grey);
}

void setIconBarButtonMetrics(int barType, int buttonWidth, int buttonHeight, int marginX, int marginY) {
  IconBar& bar = iconBar();
  bar.barType = barType;
  bar.buttonWidth = buttonWidth;
  bar.buttonHeight = buttonHeight;
  bar.marginX = marginX;
  bar.marginY = marginY;
}

int iconBarMode() { return iconBar().barType; }
// Takes no room until the bar window exists.
int sysKrnlLayoutIconBar(const RECT&, bool) { return 0; }
// There is no bar window to show until the icon menu is built.
void sysKrnlShowIconBarWithFrame(int) {}
// There is no bar window to enable until the icon menu is built.
void sysKrnlEnableIconBar(int) {}
// There are no buttons to refresh until the icon menu is built.
void sysKrnlUpdateIconBarState() {}
void sysKrnlRepaintIconButton(CommandRecord*) {}

}  // namespace krnl

RK_API int sysKrnlIsIconBarVisible(void) { return krnl::iconBar().shown ? 1 : 0; }
