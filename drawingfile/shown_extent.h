// The shown extent of a drawing, the box a save's preview pictures: its
// live entities without virtual ones, hidden layers and what the blank
// filter hides. A conversion that has just walked it for the view fit hands
// it on to the one save that follows, so the preview need not walk again.
#pragma once

#include "RkStore.h"
#include "RkTypes.h"

namespace nf {

struct ShownExtent {
  DrawingId id = 0;
  int found = 0;  // what the walk answered: 1 for an extent of some size
  Vector min{}, max{};
};

// The walk itself; an unknown drawing answers 0 with an inverted box.
ShownExtent walkShownExtent(DrawingId id);

// The extent counts as the drawing's own for as long as the scope lasts
// (one at a time); the holder guarantees the drawing does not change
// meanwhile.
class KnownShownExtent {
 public:
  explicit KnownShownExtent(const ShownExtent& extent);
  ~KnownShownExtent();
  KnownShownExtent(const KnownShownExtent&) = delete;
  KnownShownExtent& operator=(const KnownShownExtent&) = delete;

 private:
  ShownExtent extent_;
};

// The extent handed on for the drawing, else a fresh walk.
ShownExtent shownExtent(DrawingId id);
// The drawing's boxes change: an extent handed on for it holds no more.
void forgetShownExtent(DrawingId id);

}  // namespace nf
