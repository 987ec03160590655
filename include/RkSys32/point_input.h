// Exports of the command line's entry and the point input of drawing
// windows: a typed text, Enter, a click, a given point and the right click
// handed to the running command, its values reset or shown again, and the
// questions the drawing windows ask about the point it wants.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"

struct DrawWindowRecord;

// A left click at a pixel of a drawing window (keys 8: Control held); the
// executor's answer, 0 when nothing was delivered.
RK_API uint32_t sysCmdClickPoint(DrawWindowRecord* window, int x, int y, uint32_t keys);
// A text entered for the running command as if typed (parse 0: the stored
// value); 1 when a message was delivered.
RK_API int sysCmdEnterText(const char* text, int parse);
// Enter in the command line (force 1) or a click while a value is asked
// for (force 0: nothing once the user has typed).
RK_API int sysCmdEnterCommandLine(int force);
// A given point (the coordinate dialog's), the right click (back, or the
// newest command again), and the value state of the running command.
RK_API int sysCmdInputPoint(const Vector* point);
RK_API void sysCmdBackOrRepeat(int allowRepeat);
RK_API void sysCmdResetValues(void);
RK_API void sysCmdShowValue(void);
RK_API void sysCmdRefreshRealValue(void);
RK_API void sysCmdClearFreePoint(void);
RK_API int sysCmdWantsPoint(void);
// Whether the drawing window may give the running command input now.
RK_API int sysCmdIsInputWindow(DrawWindowRecord* window);
// 1 while the running command takes repeated points (answer bit 26).
RK_API int sysCmdRepeatsPoint(void);
// 1 when a press (which 1) marks the drag zone, or a release (which 2)
// delivers a point with no drag zone marked.
RK_API int sysCmdPointOnButton(int which);
// Clears the drag zone of a left-button press.
RK_API void tvsCmdResetDragZone(void);
