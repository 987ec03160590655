// The fixed style of the parametric-dimension labels and their default
// sizes in a preview.
#pragma once

#include <cstdint>

#include "RkDimnAttr.h"
#include "RkRecords.h"
#include "RkStore.h"

void dbSetParamDimnStyle(uint8_t kind, DimnTermAttr* term, DimnTextAttr* format, DimnLlinAttr* leader,
                         DimnBreakAttr* broken, DimnFormAttr* form);
// Both terminal lengths and the text's height and width from the drawing's defaults.
void dbSetParamDefaultSizes(DbCtrl* db, double* lengths, StrAttr* text);
