// What the frame window asks of its bars and tool windows: their window
// classes, creating them, laying them out (each move answers the room the
// bar takes), showing them with the frame, enabling them around modal
// dialogs and the refreshes of the idle update.
#pragma once

#include "RkWin.h"

struct CommandRecord;

namespace krnl {

// The images of a tool button: its picture and its mask (none for a
// bitmap button), also the creation data of the button.
struct ToolIconPair {
  HBITMAP image;
  HBITMAP mask;
};

// Control ids of the bars in the frame.
constexpr int kCommandBarId = 1100;
constexpr int kRibbonBarId = 1110;
constexpr int kStatusBarId = 1120;

// Command bar.
bool sysCmdRegisterCommandBarClass();
HWND sysCmdCreateCommandBar(HWND frame);
int sysCmdMoveCommandBar(const RECT& area, bool repaint);  // the bar's height
HWND sysCmdGetCommandBarWindow();
void sysCmdSetFocusCommandLine();
void sysCmdCloseSubCommandMenus();
void sysCmdResetCommandLine(int flag);
// The command bar's texts and buttons as the command stack uses them.
void sysCmdSetCommandNameText(const char* text);
int sysCmdGetCommandNameText(char* buffer, int size);
int sysCmdGetCommandLineText(char* buffer, int size);  // the length
void sysCmdSetCommandLineText(const char* text);       // selected, not modified
bool sysCmdIsCommandLineModified();
uint32_t sysCmdGetCommandLineLimitText();
int sysCmdEnableCancelButton(int flag);  // the previous flag
int sysCmdEnableDialogButton(int flag);
bool sysCmdIsDialogButtonEnabled();
bool sysCmdChangeSubCommandLevel(int push);  // false at the fourth level or the base
int sysCmdSelectSubCommand(int slot, int item, int open);

// Ribbon bar.
bool registerRibbonBarClass();
HWND createRibbonBar(HWND frame);
int moveRibbonBar(const RECT& area, bool repaint);  // the bar's height
void closeRibbonPopups();
void setRibbonCommandTexts();
void updateRibbonState();
void sysKrnlEnableRibbonBarCtrl(int enable);
void ribbonMarkPointCommand(CommandRecord* command);  // a start by message 40
void ribbonCommandEnded();

// Status bar.
bool registerStatusBarClass();
HWND createStatusBar(HWND frame);
int moveStatusBar(const RECT& area, bool repaint);  // the bar's height
// Menu help for a pointed item; flags 0xFFFF or -1 with no menu: closed.
void statusMenuHelp(int source, HMENU menu, UINT item, HMENU submenu, UINT flags);
void updateStatusBarState();
// The status bar's message text (at most 240 characters).
int sysKrnlGetStatusMessageText(char* buffer, int size);
void sysKrnlSetStatusMessageText(const char* text);

// Icon bar and icon menu.
bool registerIconBarClasses();
void setIconBarButtonMetrics(int barType, int buttonWidth, int buttonHeight, int marginX, int marginY);
int iconBarMode();  // 0 floating, 1 docked left, 2 docked right
int sysKrnlLayoutIconBar(const RECT& area, bool repaint);  // the width taken, 0 when floating
void sysKrnlShowIconBarWithFrame(int show);
void sysKrnlEnableIconBar(int enable);
void sysKrnlUpdateIconBarState();
void sysKrnlRepaintIconButton(CommandRecord* command);  // the command's button and mark

// Tool boxes, tool buttons and tool help.
bool registerToolBoxClasses();
void sysKrnlInitToolHelp();
void sysKrnlShowAllToolBoxes(int show);
void sysKrnlEnableAllToolBoxes(int enable);
void sysKrnlUpdateToolBoxState();
void sysKrnlRepaintToolButtons(CommandRecord* command);
void sysKrnlCloseToolHelp();

// Zoom window and credit window.
bool registerCreditClass();
bool registerZoomClasses();
bool createZoomWindow(HWND frame);
void showZoomWindowWithFrame(int show);
void enableZoomButtons(int enable);
void updateZoomWindow();
void closeCreditWindow();

}  // namespace krnl
