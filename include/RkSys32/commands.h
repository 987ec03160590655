// Exports of the kernel's commands: the registry of commands with their
// records and the registration records of command libraries, the command
// stack that starts commands and carries their messages and answers, the
// state and locks of the running command, the command-line values and the
// command-library plug-ins with the three exports each one has.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkTypes.h"
#include "RkWin.h"

struct CommandRecord;
struct DrawWindowRecord;
struct LibraryFileRecord;

// A command procedure: the command, the message 0..41, the drawing window
// or 0, and two pointer-width arguments; the answer flags of the message.
typedef uint32_t (*CommandProc)(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                LPARAM lParam);

// One registered command; its address is the command handle.
struct CommandRecord {
  CommandRecord* prev;  // list links (a RingList element)
  CommandRecord* next;
  uint32_t id;             // 1..0xCFFE
  CommandProc procedure;
  LibraryFileRecord* owner;  // null for the kernel's own and macro commands
  ScriptHandle script;       // of a macro-type command, else 0
  char name[kRkCommandNameSize];
  char shortName[kRkShortNameSize];
  char menuText[kRkCommandNameSize];
  uint8_t menuByte1;  // mnemonic letter
  uint8_t menuByte2;  // half-width kana
  uint32_t explanationId;
  char explanation[kRkExplanationSize];
  uint32_t bitmapId1, bitmapId2;
  HBITMAP bitmap1, bitmap2;  // loaded on first request
  uint32_t type;             // 0..65; 48 macro
  uint32_t flags;            // kCmdFlag...
  uint32_t initialised;      // 1 once it had its first-use message
};

// The registration record of a command library: string and bitmap ids of
// the registering module, type, flags and procedure.
struct CommandTableEntry {
  uint32_t nameId;  // required
  uint32_t shortNameId;
  uint32_t menuTextId;
  uint32_t menuByte1;
  uint32_t menuByte2;
  uint32_t explanationId;
  uint32_t bitmapId1;
  uint32_t bitmapId2;
  uint32_t type;
  uint32_t flags;
  CommandProc procedure;
};

// One loaded command library; its address is the library's handle.
struct LibraryFileRecord {
  LibraryFileRecord* prev;  // list links of the library table
  LibraryFileRecord* next;
  HMODULE module;
  char path[kRkPathSize];
  uint32_t loaded;  // 1 when its initLibraryFile answered nonzero
};

// The registration data of a macro command.
struct MacroRegInfo {
  char name[kRkCommandNameSize];
  char shortName[kRkShortNameSize];
  char menuTitle[kRkCommandNameSize];
  uint32_t menuByte1;
  uint32_t menuByte2;
  char explanation[kRkExplanationSize];
  HBITMAP bitmap1;
  HBITMAP bitmap2;
  uint32_t flags;
};

// The registration function the kernel hands to regCommandTable.
typedef int (*CommandTableRegistrar)(LibraryFileRecord* owner, const CommandTableEntry* entries, int count);
// The exports of a command library (extern "C", by these names).
typedef uint32_t (*InitLibraryFileProc)(LibraryFileRecord* library);
typedef uint32_t (*RegCommandTableProc)(LibraryFileRecord* library, CommandTableRegistrar registrar);
typedef uint32_t (*TermLibraryFileProc)(LibraryFileRecord* library);

// Command flags.
constexpr uint32_t kCmdFlagOwnTexts = 0x0001;        // menu text (23) and status help (24) from the command
constexpr uint32_t kCmdFlagAskStart = 0x0002;        // asked with message 2 whether it may start
constexpr uint32_t kCmdFlagNeedsWindow = 0x0004;     // an active drawing window, not minimised
constexpr uint32_t kCmdFlagBesideStack = 0x0008;     // neither pushes nor ends commands
constexpr uint32_t kCmdFlagNeedsDrawing = 0x0010;    // an active drawing window with a drawing
constexpr uint32_t kCmdFlagPointExtraction = 0x0020;
constexpr uint32_t kCmdFlagNeedsSelection = 0x0040;  // a drawing with a selection
constexpr uint32_t kCmdFlagNotEventDriven = 0x0100;  // not while SelectMode is 0
constexpr uint32_t kCmdFlagEventDriven = 0x0200;     // not while SelectMode is set
constexpr uint32_t kCmdFlagCheckMark = 0x0400;       // menu check mark asked with message 37
constexpr uint32_t kCmdFlagOwnLevel = 0x1000;        // the level asked with message 41

// ---------------------------------------------------------------- registry
RK_API CommandRecord* tvsCmdRegisterCommand(LibraryFileRecord* owner, const CommandTableEntry* entry);
// 0 for a null array or a negative count; else 1 after registering each entry.
RK_API int sysCmdRegisterTable(LibraryFileRecord* owner, const CommandTableEntry* entries, int count);
RK_API CommandRecord* tvsCmdRegisterMacroCommand(const char* path, const MacroRegInfo* info);
RK_API int tvsCmdUnregisterCommand(CommandRecord* command);
RK_API void sysCmdUnregisterLibrary(LibraryFileRecord* owner);  // owner 0: every kernel and macro command
RK_API int sysCmdPrepareCommand(CommandRecord* command);        // the first-use step
RK_API CommandRecord* tvsCmdGetCommandHandle(const char* name);  // by name or short name, any case
RK_API CommandRecord* sysCmdFindCommandById(uint32_t id);
RK_API uint32_t sysCmdGetCommandId(CommandRecord* command);
RK_API uint32_t sysCmdGetCommandFlags(CommandRecord* command);
RK_API CommandProc sysCmdGetCommandProc(CommandRecord* command);
RK_API int sysCmdGetCommandType(CommandRecord* command);  // -1 for null
RK_API ScriptHandle sysCmdGetCommandMacroHandle(CommandRecord* command);
RK_API ScriptHandle sysCmdSetCommandMacroHandle(CommandRecord* command, ScriptHandle script);
RK_API int tvsCmdGetCommandName(CommandRecord* command, char* buffer, int size);
RK_API int tvsCmdGetCommandShortName(CommandRecord* command, char* buffer, int size);
RK_API int tvsCmdGetCommandMenuInfo(CommandRecord* command, char* buffer, int size, uint8_t* byte1, uint8_t* byte2);
RK_API int tvsCmdGetCommandExplain(CommandRecord* command, char* buffer, int size);
RK_API int sysCmdGetCommandBitmaps(CommandRecord* command, HBITMAP* pair);
RK_API int tvsCmdGetCommandCount(void);
// All commands but the direct macro in a new array (freed by
// sysCmdFreeCommandList); the count, -1 on failure.
RK_API int sysCmdGetCommandList(CommandRecord*** out);
// Appends a popup of the running command's group; its type, -1 for none.
RK_API int sysCmdGetGroupMenu(HMENU menu);
RK_API uint32_t tvsCmdDefCmdProc(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                 LPARAM lParam);

// ---------------------------------------------------------------- running commands
// The executor: starts commands and acts on their answers; 0 when refused.
RK_API uint32_t sysKrnlDispatchCommand(CommandRecord* command, uint32_t message, DrawWindowRecord* window,
                                       WPARAM wParam, LPARAM lParam);
// One message to a command (0: the running one); its answer, 0 when refused.
RK_API uint32_t sysKrnlSendMessage(CommandRecord* command, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                                   LPARAM lParam);
RK_API int sysKrnlCanStartCommand(uint32_t id, uint32_t message, int apply);
RK_API int sysCmdCheckStartFlags(CommandRecord* command, uint32_t message);
RK_API int sysCmdGetCommandLevel(CommandRecord* command, uint32_t message);
RK_API uint32_t sysKrnlCallCommand(CommandRecord* command, int32_t argument);
RK_API void sysKrnlResetCurCommand(void);
RK_API void sysKrnlResetAllCommand(void);
RK_API CommandRecord* sysCmdSetExecCommand(CommandRecord* command);
RK_API int sysKrnlQueryExecCommandLine(void);
RK_API int sysKrnlExecCommandLine(const char* text);
RK_API CommandRecord* sysCmdGetRunningCommand(int flag);
RK_API CommandRecord* sysCmdGetLowLevelCommand(void);
RK_API int sysKrnlGetCommandExecuted(void);
RK_API int sysCmdIsFreePointMode(void);
RK_API int sysKrnlIsSearchCursor(void);
// The point a point-extraction command produced, handed to the command
// below when it answers 0x80000 (nothing for null).
RK_API void sysCmdSetExtractedPoint(const Vector* point);
// The macro command a running macro wants started (taken by answer 0x400);
// the previous one; the direct macro is refused.
RK_API CommandRecord* sysKrnlSetMacroCommand(CommandRecord* command);

// ---------------------------------------------------------------- the running command's state
RK_API uint32_t tvsCmdGetCommandState(void);
RK_API uint32_t tvsCmdSetCommandState(uint32_t value);
RK_API uint32_t tvsCmdGetCursorType(void);
RK_API uint32_t tvsCmdSetCursorType(uint32_t type);
RK_API uint32_t tvsCmdGetWindowMask(void);
RK_API uint32_t tvsCmdSetWindowMaskEx(uint32_t mask, DrawWindowRecord* window);
RK_API uint32_t tvsCmdSetWindowMask(uint32_t mask);
RK_API int tvsCmdGetCursorIntParam(int index, int32_t* out);  // 0..99
RK_API int tvsCmdSetCursorIntParam(int index, int32_t value);
RK_API int tvsCmdGetCursorRealParam(int id, double* out);  // 10000..10099
RK_API int tvsCmdSetCursorRealParam(int id, double value);
RK_API int tvsCmdGetCursorVectParam(int id, Vector* out);  // 20000..20099
RK_API int tvsCmdSetCursorVectParam(int id, const Vector* vector);
RK_API int tvsCmdGetCursorPntrParam(int id, void** out);  // 30000..30099
RK_API int tvsCmdSetCursorPntrParam(int id, void* pointer);
// The running command's own heap (64 KB, made on first use, gone at its end).
RK_API void* tvsCmdLocalAllocPtr(uint32_t flags, size_t size);  // flag 0x40 zeroes
RK_API void* tvsCmdLocalReAllocPtr(void* pointer, size_t size, uint32_t flags);
RK_API int tvsCmdLocalFreePtr(void* pointer);

// ---------------------------------------------------------------- command-line values
RK_API int tvsCmdGetCommandLineTextValue(char* buffer, int size);
RK_API int tvsCmdSetCommandLineTextValue(const char* text, uint32_t flags);
RK_API int tvsCmdGetCommandLineIntValue(int32_t* out);
RK_API int tvsCmdSetCommandLineIntValue(int32_t value);
RK_API int tvsCmdSetCommandLineIntRange(int32_t minimum, int32_t maximum);
RK_API int tvsCmdGetCommandLineRealValue(double* out);
RK_API int tvsCmdSetCommandLineRealValue(double value, uint32_t flags);
RK_API int tvsCmdSetCommandLineRealRange(double minimum, double maximum);

// ---------------------------------------------------------------- locks
RK_API int tvsCmdGetUndoExecStatus(void);
RK_API int tvsCmdSetUndoExecStatus(int allow);
RK_API int tvsCmdGetIntrExecStatus(void);
RK_API int tvsCmdSetIntrExecStatus(int allow);
RK_API int tvsCmdGetCommandExecMask(int type);
RK_API int tvsCmdSetCommandExecMask(int type, int allow);
RK_API int tvsCmdSetAllCommandExecMask(int allow);

// ---------------------------------------------------------------- command libraries
// Registers the kernel's own commands, then loads the *.tvc files of the
// program folder in name order; 1, 0 without a library table.
RK_API int sysKrnlLoadCommandLibraries(void);
RK_API LibraryFileRecord* sysKrnlLoadLibraryFile(const char* path);
RK_API int sysKrnlFreeLibraryFile(LibraryFileRecord* library);
RK_API int sysKrnlInitLibraryFileTable(void);
RK_API void sysKrnlTermLibraryFileTable(void);
