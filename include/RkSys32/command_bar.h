// Exports of the command bar that command procedures call: the prompt, the
// command line's length limit and the sub-command controls of the running
// command's level.
#pragma once

#include <cstdint>

#include "RkExport.h"

// The prompt (at most 40 characters); its length.
RK_API int tvsCmdGetPromptText(char* buffer, int size);
RK_API int tvsCmdSetPromptText(const char* text);
// The command line's maximum length; the previous one.
RK_API uint32_t sysCmdSetCommandLineLimitText(uint32_t limit);
// Removes the sub-command controls of the current level.
RK_API void tvsCmdResetSubCommand(void);
// The selected item of a sub-command list, -1 for none.
RK_API int tvsCmdGetSubCommandMenuCurrSel(int slot);
