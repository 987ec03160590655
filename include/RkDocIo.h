// The load and save information record every load and save of a drawing
// carries: placement of what is loaded, the area and flags of a save, and
// the open file kept as the drawing's lock. It belongs to the caller for
// the duration of one call; callees fill the fields their loads name.
#pragma once

#include <cstdint>

struct DocIoInfo {
  double scale;        // applied to a loaded drawing (1.0: none)
  double angle;        // rotation in radians applied to a loaded drawing
  double baseX;        // base point: where the file's base point goes (load) or is recorded (save)
  double baseY;
  double minX;         // area: the extent recorded by a save, or the area it keeps
  double minY;
  double maxX;
  double maxY;
  uint16_t loadFlags;  // bits steering a load; 0 for a save
  uint16_t saveFlags;  // save flags, or the load mode of the DXF import (100, 101)
  int32_t lockHandle;  // the open file kept as the lock; -1 for none
};

static_assert(sizeof(DocIoInfo) == 72, "DocIoInfo is 72 bytes");
