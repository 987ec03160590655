// Exports of the kernel's definition files and menus: the reader of the
// text definition files (menus, accelerators, macro headers), the menu
// item texts, the menus loaded and freed with the frame, the file history,
// the accelerators and the kernel keys.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkWin.h"

struct CommandRecord;
struct DefinitionFile;
struct AccelEntry;

// ---------------------------------------------------------------- definition files
// Reads the whole file (at most 32767 bytes) for lines of at most
// `maxTokens` tokens of at most `maxTokenBytes` bytes; null when the file
// or the reader's memory is missing.
RK_API DefinitionFile* sysKrnlOpenDefFile(const char* path, int maxTokens, int maxTokenBytes);
// The next line's tokens (valid until the next call): their count, 0 for an
// empty or comment line, -1 at the end. With `hashOnly` only lines that
// begin with "#" are returned.
RK_API int sysKrnlReadDefLine(DefinitionFile* reader, char*** tokens, int hashOnly);
RK_API void sysKrnlCloseDefFile(DefinitionFile* reader);

// ---------------------------------------------------------------- menus
// Reads menu definition file `kind` (0 main menu, 1 drag menus, 2 icon
// menu, 3 tool boxes) into the root popup node, tokens of at most 60 bytes.
RK_API int sysKrnlLoadMenuFile(HANDLE heap, void* root, int kind, int maxTokens);
// The same grammar over an open reader: the next top-level entry, 0 at the end.
RK_API void* sysKrnlParseMenuFile(HANDLE heap, DefinitionFile* reader, int kind);
RK_API HMENU sysKrnlBuildMenuBar(void* root);
RK_API HMENU sysKrnlBuildPopupMenu(void* popup);
// text, a tab, "Shift+", "Ctrl+", the key name; 0 (buffer untouched) when it does not fit.
RK_API int sysKrnlAddShortcutText(const char* text, const char* keyName, int shift, int ctrl, char* buffer, int size);
RK_API HMENU sysKrnlFindMenuPopup(HMENU menu, UINT stringId);
RK_API void sysKrnlUpdateMenuState(HMENU popup);
RK_API int sysKrnlIsMenuEnabled(HMENU popup);
// The command's menu text (after message 23 when it gives its own), without a trailing "..."; its length.
RK_API int sysKrnlGetCommandMenuText(uint32_t id, char* buffer, int size);
// The popup node a menu was built from (searched from the main menu), or 0.
RK_API void* sysKrnlFindPopupNode(HMENU menu);
// The explanation of that node; its length, 0 for none.
RK_API int sysKrnlGetPopupExplain(HMENU menu, char* buffer, int size);
// The edit popup's last entry becomes the object submenu (the selected
// object's verbs, then the commands that resize and move objects).
RK_API void sysKrnlUpdateObjectMenu(HMENU popup);
// The status-bar help of the object submenu; its length, 0 for another popup.
RK_API int sysKrnlGetObjectMenuHelpText(HMENU popup, char* buffer, int size);
// The system menu of a floating tool window (29 the icon bar, 30 a tool
// box, others the zoom window): no restore, minimise, maximise or task
// list, no sizing for the bars, their own command, and for a tool box one
// item per tool box (ids 0xE000 + index).
RK_API void sysKrnlSetToolSysMenu(HWND window, uint32_t commandId);

// ---------------------------------------------------------------- loading and freeing
// The first showing of the frame loads the history, the tool boxes, the
// accelerators, the main menu, the drag menus and the icon menu in that
// order (1, or 0 after freeing what the earlier steps made); the frame's
// destruction frees them again and writes the history back.
RK_API int sysKrnlLoadDefMenus(void);
RK_API void sysKrnlFreeDefMenus(void);
// The main menu bar read from its file and set as the MDI client's menu;
// 1, or 0. The menu bar itself lives with the frame, which destroys it.
RK_API int sysKrnlInitMainMenu(void);
RK_API void sysKrnlTermMainMenu(void);
// The drag menus and the popups shown at the mouse: direction 0 the command
// bar's popup, 1 DOWN, 2 LEFT, 3 RIGHT.
RK_API int sysKrnlInitDragMenu(void);
RK_API void sysKrnlFreeDragMenu(void);
RK_API void sysKrnlTrackCommandPopup(int direction, int x, int y);

// ---------------------------------------------------------------- file history
RK_API void sysKrnlPushHistoryFileName(const char* path);
// Entry i (0..4, 0 the newest); its length, 0 when empty or out of range.
RK_API int sysKrnlGetHistoryFileName(int index, char* buffer, int size);
RK_API void sysKrnlUpdateHistoryMenu(void);

// ---------------------------------------------------------------- accelerators
// The accelerator file's entries and table (1, or 0), and both freed.
RK_API int sysKrnlLoadAccelFile(void);
RK_API void sysKrnlFreeAccelFile(void);
// The message offered to the kernel's table, then to the file's, for the
// frame; 1 when one of them translated it, 0 without a frame.
RK_API int sysKrnlTranslateAccel(MSG* message);
// The kernel keys (frame command ids 0xE400..0xE5FF); always 0.
RK_API int sysKrnlSystemKeyCommand(UINT id);
// The first accelerator-file entry of the command, or 0.
RK_API AccelEntry* sysKrnlFindAccelEntry(CommandRecord* command);
// The entry's key name and modifiers; 1, or 0.
RK_API int sysKrnlGetAccelKeyInfo(AccelEntry* entry, char* buffer, int size, int* shift, int* ctrl);
