// Member paths of the structured kinds: the table of member names, the
// layouts of the value blocks (positions inside the strAttr, attr,
// propData, dlgCtrl, entity and sub-entity blocks) and the readers that
// turn a path such as v.line.sPoint.x into a member descriptor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macro_values.h"

namespace mac {

// The number of names in the member table (entity, the 30 kind names and
// the member names).
int memberNameCount();
// True when the name (any case) is in the member table.
bool isMemberName(const char* name);

// Builds the descriptor of the path for a variable of `kind`. False with
// the offending name in *bad when the path is wrong (error 1003).
bool readMemberPath(int32_t kind, const std::vector<std::string>& names, MemberDesc* out, std::string* bad);

// The kind a variable's member descriptors are read for (an array's
// elements are read as the element kind).
int32_t memberOwner(int32_t kind);

// The whole-variable descriptor of a structured kind (position 0), or null.
const MemberDesc* wholeDescriptor(int32_t kind);

// The position of a member of an entity kind in the 720-byte entity block
// (kind index 1..30 as the kind names are numbered), -1 when the kind has
// no such member; the record conversions use the same layout.
int entityMemberPosition(int kindIndex, const char* member);

}  // namespace mac
