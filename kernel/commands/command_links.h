// What the command machinery asks of the kernel's other parts: the macro
// commands (the direct macro, the macro files' commands, the autoexec
// macro, the macro dialog), the kernel's own point-extraction commands, the
// menu texts of menu items and the point input of drawing windows and the
// command line.
#pragma once

#include <cstdint>

#include "RkSys32/commands.h"

// The frame's first showing and its destruction: the direct macro, then
// the macro files' commands; the autoexec macro after the showing; every
// command of the kernel and the macro files unregistered at the end.
bool sysCmdRegisterDirectMacro();
bool sysKrnlRegisterMacroCommands();
void sysKrnlRunAutoExecMacro();
void sysCmdUnregisterKernelCommands();
// The kernel's own command table (the point extractions).
bool sysCmdRegisterKernelTable();
// Runs the command's macro dialog; its result, 0 when closed without one.
int sysKrnlRunMacroDialog(CommandRecord* command);
// A menu text with its mnemonic bytes as a menu item shows it.
void sysKrnlFormatMenuText(const char* text, uint8_t byte1, uint8_t byte2, char* out, int size);

// Point input: a left click at a pixel of a drawing window (keys 8:
// Control held), and a text entered for the running command as if typed
// (parse 0: the stored value); 1 when a message was delivered.
uint32_t sysCmdClickPoint(DrawWindowRecord* window, int x, int y, uint32_t keys);
// The orthogonal constraint of Control: the point level with the last
// point when it lies nearer the horizontal, else plumb with it.
void sysCmdOrthogonalPoint(Vector* point, const Vector& last);
int sysCmdEnterText(const char* text, int parse);
// Enter in the command line (force 1) or a click while a value is asked
// for (force 0: nothing once the user has typed).
int sysCmdEnterCommandLine(int force);
// A given point (the coordinate dialog's), the right click (back, or the
// newest command again), and the value state of the running command.
int sysCmdInputPoint(const Vector* point);
void sysCmdBackOrRepeat(int allowRepeat);
void sysCmdResetValues();
void sysCmdShowValue();
void sysCmdRefreshRealValue();
void sysCmdClearFreePoint();
int sysCmdWantsPoint();
// Whether the drawing window may give the running command input now.
int sysCmdIsInputWindow(DrawWindowRecord* window);
// 1 while the running command takes repeated points (answer bit 26).
int sysCmdRepeatsPoint();
// 1 when a press (which 1) marks the drag zone, or a release (which 2)
// delivers a point with no drag zone marked.
int sysCmdPointOnButton(int which);
// The drag zone of a left-button press: marked, or cleared.
void sysCmdMarkDragZone();
RK_API void tvsCmdResetDragZone(void);
