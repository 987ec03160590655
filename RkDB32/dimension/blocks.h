// The record-level transfers between a dimension entity's stored values and
// its attribute blocks, by kind, shared by the block exports, the attribute
// handlers and the rebuilds. Each is false when the entity is no dimension
// or a node the kind maps is missing (fields before it may be transferred).
#pragma once

#include "RkDimnAttr.h"
#include "RkStore.h"

namespace rkdimn {

bool isDimension(const EntRecord* e);

bool readPointBlock(EntRecord* e, DimnPointAttr* out);
bool writePointBlock(EntRecord* e, const DimnPointAttr* in);
bool readTermBlock(EntRecord* e, DimnTermAttr* out);
bool writeTermBlock(EntRecord* e, const DimnTermAttr* in);
bool readLlinBlock(EntRecord* e, DimnLlinAttr* out);
bool writeLlinBlock(EntRecord* e, const DimnLlinAttr* in);
// Kinds without a broken dimension leave `out` alone and answer true.
bool readBreakBlock(EntRecord* e, DimnBreakAttr* out);
bool writeBreakBlock(EntRecord* e, const DimnBreakAttr* in);
bool readFormBlock(EntRecord* e, DimnFormAttr* out);
bool writeFormBlock(EntRecord* e, const DimnFormAttr* in);
bool readTextBlock(EntRecord* e, DimnTextAttr* out);
bool writeTextBlock(EntRecord* e, const DimnTextAttr* in);

}  // namespace rkdimn
