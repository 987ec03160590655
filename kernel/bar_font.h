// The font of the frame's bars (start-up step 6): none when the setting
// names the system font; its face and size in points for the dialogs that
// are drawn in it.
#pragma once

#include "RkWin.h"

namespace krnl {

void createBarFont();  // never fails: without a usable font there is none
void deleteBarFont();
HFONT barFont();          // null: the system font is used
int barFontPoints();
const char* barFontFace();

}  // namespace krnl
