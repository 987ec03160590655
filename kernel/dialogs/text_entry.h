// The text-entry box as the edits that open it see it: the command line,
// the coordinate dialog's edits and the script dialogs' edits open it when
// typed text outgrows them.
#pragma once

#include <cstdint>

#include "RkWin.h"

namespace krnl {

// Whether a text change of the edit may open the box: the ExtentInput
// setting is on, the edit is single-line and modified, and no key waits
// for it in the queue.
bool textEntryWanted(HWND edit);

// Runs the box over the edit when its text is wider than its client area
// less `margin` pixels: -1 when the text still fits (nothing run); else the
// edit gets the typed text (1, confirmed) or is emptied (0, cancelled),
// selected and marked modified. `size` is the bytes of text handed over.
int runTextEntryOverEdit(HWND edit, int margin, int size, uint32_t limit, bool barFont);

}  // namespace krnl
