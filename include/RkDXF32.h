// Exports of RkDXF32, the DXF import and export, one header per area.
#pragma once

#include "RkDXF32/export.h"
#include "RkDXF32/font_index.h"
#include "RkDXF32/import.h"
