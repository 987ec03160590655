// The one call our stand-in for the outside data mixer adds to RkDataVok:
// it takes the conversion's DXF parameters for the exports to DXF that
// follow, since RkDataVok's own arguments carry none. The real mixer has no
// such export; callers look it up by name and go on without it.
#pragma once

#include "RkDxfCvPrm.h"
#include "RkExport.h"

// The export's name, as callers look it up in the loaded library.
constexpr const char* kMixerParamsExport = "RkDataVokDxfCvPrm";

// Copies the record for the following RkDataVok calls; null forgets it, and
// the export then writes with the built-in parameters.
RK_API void RkDataVokDxfCvPrm(const DxfCvPrm* prm);
using RkDataVokDxfCvPrmCall = void (*)(const DxfCvPrm* prm);
