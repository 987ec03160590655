// The process-wide state of the output services that their start and end
// share: whether the devices were set up in this process.
#pragma once

namespace out {

// Set by the initialisation of the output devices; the end writes the
// user's output flags back only after one, so that a process that never
// read them cannot overwrite them with the device's defaults.
bool& devicesInitialised();

}  // namespace out
