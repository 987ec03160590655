// The database's process-wide drag and part-switch values, read in place by
// the drawers (each entity draw asks for them).
#pragma once

#include "RkStore.h"

namespace rkdb {

const DragCurData& dragCurData();
const PartSwitch& partSwitch(int which);  // set 0 or set 1

}  // namespace rkdb
