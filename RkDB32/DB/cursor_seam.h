// The mouse cursor as the store's garbage correction sets it: an hour-glass
// while it works, the previous shape afterwards.
#pragma once

constexpr int kCursorHourGlass = 2;

// Sets the cursor shape and returns the previous one.
int dbChangeCursor(int shape);
