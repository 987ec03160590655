// Entity IDs inside the database: giving a new entity its ID (renumbering
// the drawing when the counter has run out) and the renumbering itself.
#pragma once

#include "RkStore.h"

// 1 done (nothing while the ID table is off), 0 when refused or cancelled.
int dbAssignEntityID(DbCtrl* db, EntRecord* fresh, const EntRecord* source);
int dbRenumberEntities(DbCtrl* db);
