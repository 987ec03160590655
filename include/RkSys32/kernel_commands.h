// Exports of the kernel's own commands: the point extractions registered
// before any command library.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkSys32/commands.h"
#include "RkTypes.h"
#include "RkWin.h"

// ---------------------------------------------------------------- point extraction
// Started by the ribbon's point input (message 40); each ends with the
// constructed point (answer 0x80000) or, backed out of its first step, with
// none.
RK_API uint32_t cmdExtPntArcCpt(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam);
RK_API uint32_t cmdExtPntLinCrs(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam);
RK_API uint32_t cmdExtPntRadEnt(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam);
RK_API uint32_t cmdExtPntLinPer(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam);

