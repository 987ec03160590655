// Exports of the kernel's own commands: the point extractions registered
// before any command library, and the macro commands made from the macro
// files of the macro folder with their header lines and icons.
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
// Registers the four as the kernel's own command table (before any command
// library); 1, or 0.
RK_API int sysCmdRegisterKernelTable(void);

// ---------------------------------------------------------------- macro commands
// The frame's first showing registers the direct macro, then the macro
// files' commands (1, or 0 when the direct macro cannot be registered); the
// autoexec macro runs after the showing; every command of the kernel and the
// macro files is unregistered when the frame is destroyed.
RK_API int sysCmdRegisterDirectMacro(void);
RK_API int sysKrnlRegisterMacroCommands(void);
RK_API void sysKrnlRunAutoExecMacro(void);
RK_API void sysCmdUnregisterKernelCommands(void);
// Reads the header lines of a macro file ("#Name", "#Short", "#Title",
// "#Explain", "#Icon") into info, with the defaults filled in; 1, or 0 when
// the file cannot be read or names no command.
RK_API int tvsCmdReadMacroRegInfo(const char* path, MacroRegInfo* info);
// The procedure of every macro command: the messages a script handles go
// to the macro library with the command's script (1 without one).
RK_API uint32_t tvsCmdMacroCmdProc(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                   LPARAM lParam);
// Installs a compiled script in the direct-macro command (the previous
// one is destroyed); that command, or 0 for a negative script or without
// the command, the script then destroyed.
RK_API CommandRecord* sysKrnlSetDirectMacro(ScriptHandle script);
// A bitmap from a BMP file (more than two colours only with colourAllowed),
// or 0 when the file cannot be read or breaks the format's rules.
RK_API HBITMAP sysKrnlLoadDibFile(const char* path, int colourAllowed);
