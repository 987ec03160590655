// The command registry, the command stack and the command libraries as the
// rest of the kernel sees them until they are built: the tables are made
// and released without holding anything, no command is registered or
// running, and messages to commands answer 0.
#include "command_seams.h"

// Makes an empty registry and stack until the registry is built.
bool sysCmdInitCommandRegistry() { return true; }
void sysCmdTermCommandRegistry() {}
// Makes an empty library table until the command libraries are built.
bool sysKrnlInitLibraryFileTable() { return true; }
void sysKrnlTermLibraryFileTable() {}
// Loads no library until the command libraries are built.
bool sysKrnlLoadCommandLibraries() { return true; }
// Finds no command until the registry is built.
CommandRecord* sysCmdGetRunningCommand(int) { return nullptr; }
CommandRecord* sysCmdFindCommandById(uint32_t) { return nullptr; }
int tvsCmdGetCommandName(CommandRecord*, char*, int) { return 0; }
// Reaches no command until the command stack is built.
uint32_t sysKrnlSendMessage(CommandRecord*, uint32_t, DrawWindowRecord*, WPARAM, LPARAM) { return 0; }
uint32_t sysKrnlDispatchCommand(CommandRecord*, uint32_t, DrawWindowRecord*, WPARAM, LPARAM) { return 0; }
// There is no idle command until the command stack is built.
void sysCmdStartIdleCommand() {}
