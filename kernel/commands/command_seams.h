// What the start-up, the frame and the utilities ask of the command
// registry, the command stack, the command libraries and the macro
// commands. Until those are built the registry is empty: no command is
// found, none runs, sending and dispatching answer 0.
#pragma once

#include <cstdint>

#include "RkWin.h"

struct CommandRecord;     // a registered command; its address is the command handle
struct DrawWindowRecord;  // a drawing window

// Start-up and shut-down of the registry with its command stack, and of
// the command-library table.
bool sysCmdInitCommandRegistry();
void sysCmdTermCommandRegistry();
bool sysKrnlInitLibraryFileTable();
void sysKrnlTermLibraryFileTable();

// The frame's first showing and its destruction.
bool sysKrnlLoadCommandLibraries();
bool sysCmdRegisterDirectMacro();
bool sysKrnlRegisterMacroCommands();
void sysKrnlRunAutoExecMacro();
void sysCmdUnregisterKernelCommands();

// The running command and messages to commands.
CommandRecord* sysCmdGetRunningCommand(int flag);
CommandRecord* sysCmdFindCommandById(uint32_t id);
int tvsCmdGetCommandName(CommandRecord* command, char* buffer, int size);
uint32_t sysKrnlSendMessage(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                            LPARAM lParam);
uint32_t sysKrnlDispatchCommand(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam);
// Starts the idle command when there is one and nothing runs.
void sysCmdStartIdleCommand();
