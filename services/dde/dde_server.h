// The server's "System" topic: its three items and the execute strings it
// hands to the kernel's command line.
#pragma once

#include "RkWinDde.h"

namespace dde {

constexpr int kSystemItemCount = 3;
// "Topics", "SysItems" and "Formats", in table order.
const char* systemItemName(int index);
// The answer to a request of the item (text format only), or null.
HDDEDATA systemRequest(HSZ item, UINT format);
// Runs the bracketed commands of an execute string; DDE_FACK, DDE_FBUSY
// while the kernel is busy, 0 when no byte could be read.
HDDEDATA ddeExecuteCommands(HDDEDATA data);

}  // namespace dde
