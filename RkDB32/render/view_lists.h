// The renderer's calls inside the database library that the drawing list
// and the creation calls make: display lists of registered windows, the
// display-list switch and the walk that draws one entity in its views.
#pragma once

#include "RkStore.h"

// Appends a first, zeroed display-list block to a newly registered view; 1/0.
int dbDispListAddBlock(ViewRecord* view);
// Releases every display-list block of a view record.
void dbDispListFree(ViewRecord* view);
// Reads the display-list switch of the settings.
void dbLoadDisplayListSw();
// Draws one entity in every registered view its box crosses; 1, 0 when a
// drawing routine fails.
int dbDrawViewWalk(DbCtrl* db, EntRecord* ent);
