// The application's printer device names: a movable global block laid out
// as the device-names record (the offsets of the driver, device and output
// texts and a default flag, four 16-bit words little-endian, then the
// texts), and the change of its printer.
#pragma once

#include <string>

#include "RkWin.h"

namespace shell {

// Names `printer` on `port` in the block: rewritten in place when the two
// new texts are together as long as the old device and output texts (the
// port then follows the printer and the output offset moves to it), else
// rebuilt at the new size with the driver text kept at its offset and the
// default flag 0. False, the block as it was, when the block is no
// device-names record or cannot be reallocated.
bool renameDevice(HGLOBAL names, const std::string& printer, const std::string& port);

}  // namespace shell
