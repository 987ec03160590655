// Placing a loaded entity by the load information: the database's free
// move from the file's base point to the load's, scaled and turned.
#include "RkDB32/motion.h"
#include "RkHandles.h"
#include "native_reader.h"

namespace nf {

bool moveEntity(EntityHndl* h, const Vector* from, const Vector* to, double scale, double angle) {
  return tvsEnthMoveFree(h, from, to, scale, angle) != 0;
}

}  // namespace nf
