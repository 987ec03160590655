// Exports of the macro library that compile and release the scripts of
// macro commands and of typed command-line macros, run short script texts
// for their value, and set the run state the kernel and the other
// libraries of the set use.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkTypes.h"

// The compiled macro file (a macro command's script), 0 when it cannot be
// read or compiled; a failed compile leaves no global behind.
RK_API ScriptHandle tvsMacroCreateScriptHandle(const char* path);
// The compiled script text, 0 on failure.
RK_API ScriptHandle sysMacroCreateScriptString(const char* text);
// 1 after freeing the script, 0 when no script has that number.
RK_API int tvsMacroDestroyScriptHandle(ScriptHandle script);
// 1 after freeing the argument list kept for the script, 0 when it has none.
RK_API int sysDelMacroArgumentList(ScriptHandle script);
// Compiles and runs the text (the low 16 bits of the flag: kernel commands
// may be named) and leaves its value in the result cell; 1, or 0 when it
// does not compile, fails while it runs or leaves no value.
RK_API int sysMacroRunScriptString(const char* text, int32_t flag);
// 1 when a global of that name (any case) exists, else 0.
RK_API int sysMacCheckReserveWord(const char* name);
// The current script number; setting it answers the number.
RK_API ScriptHandle sysMacroGetScriptNo(void);
RK_API ScriptHandle sysMacroSetScriptNo(ScriptHandle script);
// Step mode 0 off, 1 every line, 2 to a breakpoint; answers the mode now in force.
RK_API int sysMacroSetStepMode(int mode);
// Empties the loop stack of the run.
RK_API void sysMacroCallInitialize(void);
