// The neighbours of entity drawing that live elsewhere: the user-abort
// question of an output job.
#include "RkDB32/entity_draw.h"
#include "render/entity_draw.h"
#include "render/output_link.h"


int dbOutUserAbort() { return rkvgdi::outUserAbort(); }
