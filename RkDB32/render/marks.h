// The renderer's own calls of the marks: the size of one device pixel of a
// view in drawing units, and the tag text of the illustration views.
#pragma once

#include "RkRecords.h"
#include "RkWin.h"

// Drawing units of one pixel along x and y; false when the window's sizes cannot be read.
bool dbPixelSize(HWND window, double* ux, double* uy);
// A tag label in the default stroke font, 12 pixels high, upright.
int dbDrawTagText(HWND window, const Vector* at, const char* text);
