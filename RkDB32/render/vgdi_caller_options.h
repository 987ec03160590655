// What the open drawing call's caller set for its own drawing only: circles
// and arcs without the drawing's arc division, and the drawing settings
// drawn as if they were set otherwise (vgdi_options.h).
#pragma once

#include "RkDB32/vgdi_options.h"
#include "RkSettings.h"

struct DbCtrl;

namespace rkvgdi {

bool& arcDivideOff();
VgdiDrawOverrides& drawOverrides();

}  // namespace rkvgdi

// The drawing is drawn as for output (status flag 0x10, or the override).
bool dbDrawnForOutput(const DbCtrl* db);
// The drawing's display switches with the overrides applied.
void dbApplyDisplayOverrides(EnvDisplay* display);
bool dbSystemPropShown(const DbCtrl* db);
// The parameter display number the drawing is drawn with.
uint32_t dbShownParamDispNo();
