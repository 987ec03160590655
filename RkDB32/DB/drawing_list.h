// Lookups of the drawing list inside the database library: a drawing and
// its selection record by id (0 names none), and the process-wide lists.
#pragma once

#include "RkStore.h"
#include "RkTypes.h"

namespace rkdb {

// The drawing with that id; null for id 0 or an unknown id.
DbCtrl* findDrawing(DrawingId id);
SelCtrl* findSelection(DrawingId id);
// The heads of the two lists.
DbCtrl* firstDrawing();
SelCtrl* firstSelection();

inline bool isProtected(const DbCtrl* db) { return (db->status & kDbStatusProtected) != 0; }

}  // namespace rkdb
