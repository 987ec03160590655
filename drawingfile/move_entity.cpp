// Placing a loaded entity by the load information: until the database can
// move an entity freely, only the identity placement succeeds, so that a
// load never leaves an entity where it does not belong.
#include "RkHandles.h"
#include "native_reader.h"

namespace nf {

bool moveEntity(EntityHndl*, const Vector*, const Vector*, double, double) { return false; }

}  // namespace nf
