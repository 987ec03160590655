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

// One saved view of a drawing file (a drawing window's place, size, state,
// view centre and ratio) as the file reader hands its views back, in a
// block the caller frees with sysKrnlGlobalFreePtr. In the file it takes
// 38 bytes, read field by field.
struct SavedViewRecord {
  int16_t x;         // window position
  int16_t y;
  int32_t height;    // window size, height first as in the file
  int32_t width;
  int16_t state;     // 0 normal, 1 minimised, 2 maximised
  double centreX;    // the middle of the viewed rectangle
  double centreY;
  double ratio;      // drawing units per pixel
};

// The reference data of a drawing file: its base point and its area.
struct FileReference {
  double baseX;
  double baseY;
  double minX;
  double minY;
  double maxX;
  double maxY;
};

static_assert(sizeof(FileReference) == 48, "the reference data is six reals");
