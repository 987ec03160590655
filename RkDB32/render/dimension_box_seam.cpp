// The extent of a drawn dimension until the renderer's dimension geometry
// (its readers, value texts and per-kind helpers) is built: there is no
// geometry to measure, so no dimension has a box yet.
#include "render/dimension_box_seam.h"

// Answers "no geometry" until dimension drawing exists.
int dbGetDimnExtBox(DbCtrl*, EntRecord*, const EntParam*, ExtBox*) { return 0; }
