// The shown extent of a drawing and the one a caller hands on for a save
// of the unchanged drawing: the walk visits every entity record, so a
// conversion that already has the box saves the preview a second walk.
#include "shown_extent.h"

#include "RkDB32/extbox.h"

namespace nf {

namespace {

const ShownExtent* known = nullptr;

}  // namespace

ShownExtent walkShownExtent(DrawingId id) {
  ShownExtent e{id, 0, {kRkBoxInfinity, kRkBoxInfinity}, {-kRkBoxInfinity, -kRkBoxInfinity}};
  e.found = tvsDbGetAreaMinMax(id, 0, 1, 1, &e.min, &e.max);
  return e;
}

KnownShownExtent::KnownShownExtent(const ShownExtent& extent) : extent_(extent) { known = &extent_; }

KnownShownExtent::~KnownShownExtent() {
  if (known == &extent_) known = nullptr;
}

ShownExtent shownExtent(DrawingId id) {
  return known && known->id == id ? *known : walkShownExtent(id);
}

void forgetShownExtent(DrawingId id) {
  if (known && known->id == id) known = nullptr;
}

}  // namespace nf
