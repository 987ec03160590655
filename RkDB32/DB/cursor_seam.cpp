// The cursor shape while the database works, until the kernel's cursor
// calls are reachable from here: the batch engine has no cursor to change,
// so the shape stays and the previous shape is reported as 0.
#include "DB/cursor_seam.h"

// Answers 0 (no cursor) until the kernel's cursor call is wired in.
int dbChangeCursor(int) { return 0; }
