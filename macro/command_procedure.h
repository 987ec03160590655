// The run context of the macro command in progress (empty when none
// runs), for the library's own inspection of a waiting run.
#pragma once

#include "machine.h"

namespace mac {

const RunContext& commandRun();

}  // namespace mac
