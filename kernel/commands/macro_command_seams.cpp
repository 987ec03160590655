// The macro commands as the frame and the command stack see them until
// they are built: nothing to register, run or show; a macro command's
// procedure answers as the default procedure. Unregistering the kernel's
// own commands needs only the registry.
#include "command_seams.h"

// Registers nothing until the macro commands are built.
bool sysCmdRegisterDirectMacro() { return true; }
bool sysKrnlRegisterMacroCommands() { return true; }
// Runs no macro until the macro commands are built.
void sysKrnlRunAutoExecMacro() {}
// There is no direct-macro command to take a script until macro commands are built.
RK_API CommandRecord* sysKrnlSetDirectMacro(ScriptHandle) { return nullptr; }
// Answers as the default procedure until the macro library runs scripts.
RK_API uint32_t tvsCmdMacroCmdProc(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                   LPARAM lParam) {
  return tvsCmdDefCmdProc(command, message, window, wParam, lParam);
}

void sysCmdUnregisterKernelCommands() { sysCmdUnregisterLibrary(nullptr); }
