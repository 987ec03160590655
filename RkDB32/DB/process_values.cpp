// The database's process-wide values: module start and end, the drag
// cursor's data, the two part-switch sets and the parameter display number
// with the three bytes the renderer uses while it draws parameter values.
#include <cstdint>

#include "DB/drawing_list.h"
#include "DB/process_values.h"
#include "RkDB32/drawings.h"
#include "render/view_lists.h"

namespace {

DragCurData g_drag = {0, {0, 0, 0, 0, 0, 1.0}};
PartSwitch g_partSwitches[2] = {};  // set 0 and set 1
uint32_t g_paramDispNo = 0;
uint8_t g_paramDrawBytes[3] = {};

PartSwitch& partSet(int which) { return g_partSwitches[which != 0 ? 1 : 0]; }

}  // namespace

const DragCurData& rkdb::dragCurData() { return g_drag; }
const PartSwitch& rkdb::partSwitch(int which) { return partSet(which); }

RK_API int sysDbInitial(void) {
  if (rkdb::firstDrawing() || rkdb::firstSelection()) return 0;
  sysDbSetDefDragCurData();
  g_paramDispNo = 0;
  for (uint8_t& b : g_paramDrawBytes) b = 0;
  sysDbSetDefPartSw(0);
  sysDbSetDefPartSw(1);
  dbLoadDisplayListSw();
  return 1;
}

// Drawings are deleted one by one before; nothing is left to end.
RK_API int sysDbTerm(void) { return 1; }

RK_API int sysDbSetDefDragCurData(void) {
  g_drag = DragCurData{};
  g_drag.values[5] = 1.0;
  return 1;
}

RK_API int sysDbGetDragCurData(DragCurData* out) {
  if (!out) return 0;
  *out = g_drag;
  return 1;
}

RK_API int sysDbSetDragCurData(const DragCurData* in) {
  if (!in) return 0;
  g_drag = *in;
  return 1;
}

RK_API int sysDbSetDefPartSw(int which) {
  partSet(which) = PartSwitch{};
  return 1;
}

RK_API int sysDbGetPartSw(PartSwitch* out, int which) {
  if (!out) return 0;
  *out = partSet(which);
  return 1;
}

RK_API int sysDbSetPartSw(const PartSwitch* in, int which) {
  if (!in) return 0;
  partSet(which) = *in;
  return 1;
}

RK_API uint32_t sysDbGetParamDispNo(void) { return g_paramDispNo; }

RK_API uint32_t sysDbSetParamDispNo(uint32_t number) {
  g_paramDispNo = number;
  return number;
}
