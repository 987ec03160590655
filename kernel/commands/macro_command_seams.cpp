// The macro commands as the frame and the command stack see them: nothing
// is registered or run at the first showing yet; a macro command's
// messages go to the macro library. Unregistering the kernel's own
// commands needs only the registry.
#include "command_seams.h"

#include "RkMac32.h"

// Registers nothing until the macro commands are built.
bool sysCmdRegisterDirectMacro() { return true; }
bool sysKrnlRegisterMacroCommands() { return true; }
// Runs no macro until the macro commands are built.
void sysKrnlRunAutoExecMacro() {}
// There is no direct-macro command to take a script until macro commands are built.
RK_API CommandRecord* sysKrnlSetDirectMacro(ScriptHandle) { return nullptr; }
// The messages a script handles go to the macro library with the
// command's script; a command without one has nothing to do and finishes.
RK_API uint32_t tvsCmdMacroCmdProc(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                   LPARAM lParam) {
  bool scripted = message == 3 || message == 5 || message == 8 || (message >= 10 && message <= 12) || message == 15 ||
                  (message >= 18 && message <= 22) || (message >= 32 && message <= 36);
  if (!scripted) return tvsCmdDefCmdProc(command, message, window, wParam, lParam);
  ScriptHandle script = sysCmdGetCommandMacroHandle(command);
  return script ? macroCommand(script, message, window, wParam, lParam) : 1;
}

void sysCmdUnregisterKernelCommands() { sysCmdUnregisterLibrary(nullptr); }
