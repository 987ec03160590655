// The command bar's command line until the bar is built: a plain edit in
// the bar, made with it.
#pragma once

#include "RkWin.h"

namespace krnl {

constexpr int kCommandLineId = 0xD001;
void createCommandLine(HWND bar);

}  // namespace krnl
