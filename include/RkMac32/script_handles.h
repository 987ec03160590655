// Exports of the macro library that compile and release the scripts of
// macro commands and of typed command-line macros.
#pragma once

#include "RkExport.h"
#include "RkTypes.h"

// The compiled macro file, 0 when it cannot be read or compiled.
RK_API ScriptHandle tvsMacroCreateScriptHandle(const char* path);
// The compiled script text, 0 or less on failure.
RK_API ScriptHandle sysMacroCreateScriptString(const char* text);
RK_API void tvsMacroDestroyScriptHandle(ScriptHandle script);
// Frees the argument list kept for a macro command's script.
RK_API void sysDelMacroArgumentList(ScriptHandle script);
