// Export of the macro library: the command procedure of every macro
// command. The kernel forwards a macro command's messages with the
// command's script number; the answer is the command's result flags.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkSys32/windows.h"
#include "RkTypes.h"
#include "RkWin.h"

RK_API uint32_t macroCommand(ScriptHandle script, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                             LPARAM lParam);
