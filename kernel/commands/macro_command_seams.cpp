// The macro commands as the frame's first showing and destruction see them
// until they are built: nothing to register, run or unregister.
#include "command_seams.h"

// Registers nothing until the macro commands are built.
bool sysCmdRegisterDirectMacro() { return true; }
bool sysKrnlRegisterMacroCommands() { return true; }
// Runs no macro until the macro commands are built.
void sysKrnlRunAutoExecMacro() {}
// There are no kernel commands to unregister until the registry is built.
void sysCmdUnregisterKernelCommands() {}
