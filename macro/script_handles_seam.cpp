// Compiling macro scripts until the macro compiler is built: nothing
// compiles, so no script handle is ever made and there is nothing to free.
#include "RkMac32/script_handles.h"

// Compiles nothing until the macro compiler exists.
RK_API ScriptHandle tvsMacroCreateScriptHandle(const char*) { return 0; }
RK_API ScriptHandle sysMacroCreateScriptString(const char*) { return 0; }
// There is no script to free until the macro compiler exists.
RK_API void tvsMacroDestroyScriptHandle(ScriptHandle) {}
RK_API void sysDelMacroArgumentList(ScriptHandle) {}
