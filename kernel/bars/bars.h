// What the frame window asks of its bars and tool windows: their window
// classes, creating them, laying them out (each move answers the room the
// bar takes), showing them with the frame, enabling them around modal
// dialogs and the refreshes of the idle update.
#pragma once

#include "RkExport.h"
#include "RkRecords.h"
#include "RkSys32/bars.h"
#include "RkSys32/command_bar.h"
#include "RkSys32/status_bar.h"
#include "RkWin.h"

struct DrawWindowRecord;

struct CommandRecord;

namespace krnl {

struct MenuPopupNode;

// The images of a tool button: its picture and its mask (none for a
// bitmap button), also the creation data of the button.
struct ToolIconPair {
  HBITMAP image;
  HBITMAP mask;
};

// Style bits of a tool button (in its window style) and its notification codes.
constexpr uint32_t kToolHighlight = 0x0800;  // pressed look with the highlight frame
constexpr uint32_t kToolBitmap = 0x1000;     // draws its icon pair, else its text
constexpr uint32_t kToolNotify = 0x2000;     // tells its parent of presses and releases
constexpr uint32_t kToolCommand = 0x4000;    // the control id is a command id
constexpr uint32_t kToolShowsHelp = 0x8000;
constexpr int kToolClicked = 1;
constexpr int kToolPressed = 2;
constexpr int kToolReleased = 3;
// Private messages of the tool windows: a button's icon pair (out, or new
// with a repaint flag) and the tool-help questions every tool window answers.
constexpr UINT kToolGetPair = 0x1402;
constexpr UINT kToolSetPair = 0x1403;
constexpr UINT kToolHelpHit = 0x1404;      // lParam a screen point: on something with a tip
constexpr UINT kToolHelpText = 0x1405;     // wParam size, lParam buffer
constexpr UINT kToolHelpCommand = 0x1406;  // the command id for help on the tip, 0
LRESULT ToolButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Control ids of the bars in the frame.
constexpr int kCommandBarId = 1100;
constexpr int kRibbonBarId = 1110;
constexpr int kStatusBarId = 1120;
constexpr int kCommandLineId = 0xD001;

// Ribbon bar.
bool registerRibbonBarClass();
HWND createRibbonBar(HWND frame);
int moveRibbonBar(const RECT& area, bool repaint);  // the bar's height
void closeRibbonPopups();
void setRibbonCommandTexts();
void updateRibbonState();
// The shared paper-scale list changed: the ribbon's box shows it again.
void ribbonPaperScaleChanged();
// The pointer's drawing point (null: none) for the coordinate box, and the
// coordinate mode the box selects.
void ribbonShowPointer(const Vector* point);
void ribbonSelectCoordMode(int mode);

// Status bar.
bool registerStatusBarClass();
HWND createStatusBar(HWND frame);
int moveStatusBar(const RECT& area, bool repaint);  // the bar's height
// Menu help for a pointed item; flags 0xFFFF or -1 with no menu: closed.
void statusMenuHelp(int source, HMENU menu, UINT item, HMENU submenu, UINT flags);
// The command of the item or button pointed at last (null when none or
// when the menu closed): help on F1 is about it.
CommandRecord* statusPointedCommand();
void updateStatusBarState();
// The pointer over a drawing window (a drawing point) or elsewhere (null).
void sysKrnlStatusPointer(DrawWindowRecord* window, const Vector* point);
// The status bar's message text (at most 240 characters).
int sysKrnlGetStatusMessageText(char* buffer, int size);
void sysKrnlSetStatusMessageText(const char* text);
// The ribbon's selected length unit (0), angle unit (1) or paper scale (2)
// in the status bar's fields 1-3; texts of 17 characters or more are not shown.
void statusShowRibbonField(int which, const char* text);

// Icon bar and icon menu.
bool registerIconBarClasses();
void setIconBarButtonMetrics(int barType, int buttonWidth, int buttonHeight, int marginX, int marginY);
int iconBarMode();  // 0 floating, 1 docked left, 2 docked right
// The bar window of the stored bar type, made once after the icon menu.
bool createIconBarAtFirstShow();

// Tool boxes, tool buttons and tool help.
constexpr UINT kToolBoxSysItem = 0xE000;  // + n: the system-menu item of tool box n
constexpr int kMaxToolBoxes = 20;
bool registerToolBoxClasses();
bool registerToolHelpClass();
HWND sysKrnlCreateToolBoxWindow(int n);  // the box's window (made when it has none), null
const char* toolBoxExplanation(int n);

// Zoom window and credit window.
bool registerCreditClass();
bool registerZoomClasses();
bool createZoomWindow(HWND frame);
void showZoomWindowWithFrame(int show);
void enableZoomButtons(int enable);
void updateZoomWindow();
void closeCreditWindow();
// The ribbon's zoom-window button shows the zoom window's shown flag.
void ribbonCheckZoomButton(int on);

// The tool help's tip names the command help on F1 is about (0: none).
void statusSetPointedCommand(uint32_t id);

}  // namespace krnl

// The tool windows as the definition menus and the mouse hook use them
// beside their exports: the popup node of tool box `index` (null past the
// last); a mouse move over the zoom image moves its crosshair (true: the
// move is its own, nothing else follows it).
krnl::MenuPopupNode* sysKrnlGetToolBoxNode(int index);
bool sysKrnlZoomWindowMouseMove(POINT screen);

// The system menu of a tool window (the icon bar 29, a tool box 30, the
// zoom window 51): the menus trim it and add the command's own items.
RK_API void sysKrnlSetToolSysMenu(HWND window, uint32_t commandId);
