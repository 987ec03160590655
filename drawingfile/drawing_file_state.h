// Process-wide state of the drawing-file operations: the append mode with
// its target layer, and the parent drawing of a partial save.
#pragma once

#include "RkStore.h"
#include "RkTypes.h"

namespace nf {

struct FileOpsState {
  bool appendMode = false;
  int appendLayer = 0;  // 0 none
  DrawingId parent = 0;
};
FileOpsState& fileOps();

// The layer handling of an append for the entities after `last`.
void applyAppendMode(DbCtrl* db, EntRecord* last);
void resetAppendMode();

}  // namespace nf
