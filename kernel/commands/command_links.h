// What the command machinery asks of the kernel's other parts beyond their
// exports (the macro and point-extraction commands in
// RkSys32/kernel_commands.h, the point input in RkSys32/point_input.h): the
// macro dialog, the menu texts of menu items, and the orthogonal constraint
// and drag zone of a click.
#pragma once

#include <cstdint>

#include "RkSys32/commands.h"
#include "RkSys32/kernel_commands.h"
#include "RkSys32/point_input.h"

// Runs the command's macro dialog; its result, 0 when closed without one.
int sysKrnlRunMacroDialog(CommandRecord* command);
// A menu text with its mnemonic bytes as a menu item shows it.
void sysKrnlFormatMenuText(const char* text, uint8_t byte1, uint8_t byte2, char* out, int size);

// The orthogonal constraint of Control: the point level with the last
// point when it lies nearer the horizontal, else plumb with it.
void sysCmdOrthogonalPoint(Vector* point, const Vector& last);
// The drag zone of a left-button press marked (RkSys32/point_input.h clears it).
void sysCmdMarkDragZone();
