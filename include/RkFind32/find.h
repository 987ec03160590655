// Exports of the find iteration of RkFind32: walks over one drawing's
// entities that hand out, one at a time, those passing a filter of
// attributes, kind or kind group, point, box, symbol name and erased state.
// A walk follows the named window's display list when that list covers the
// searched box, else the drawing's entity list. Every call returns 1 when an
// entity was found (the handle written: flags 0, drawing, selection, entity;
// its node field left alone) and 0 otherwise.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkRecords.h"
#include "RkTypes.h"

struct DrawWindowRecord;

// Whole-drawing walk with the attribute filter (null: none) and the kind or
// kind group (0: any).
RK_API int tvsFindEntFirst(FindHndl* find, EntityHndl* out, DrawingId id, const Attr* attr, uint32_t kind);
// Entities whose box lies inside the box of the two corners.
RK_API int tvsFindEntAreaIncludeFirst(FindHndl* find, EntityHndl* out, DrawingId id, const Attr* attr,
                                      uint32_t kind, Vector corner1, Vector corner2, DrawWindowRecord* window,
                                      int useDisplayList);
// Entities whose box meets the box; with symbolMark symbols are tested by
// their hook in the window, with deletedOnly only erased entities are found.
RK_API int tvsFindEntAreaMixFirst(FindHndl* find, EntityHndl* out, DrawingId id, const Attr* attr, uint32_t kind,
                                  Vector corner1, Vector corner2, DrawWindowRecord* window, int useDisplayList,
                                  int symbolMark, int deletedOnly);
// Entities whose box holds the point; kind 27 looks 10 pixels about the point
// for symbol hooks.
RK_API int tvsFindEntPointFirst(FindHndl* find, EntityHndl* out, DrawingId id, const Attr* attr, uint32_t kind,
                                Vector point, DrawWindowRecord* window, int useDisplayList);
RK_API int tvsFindEntNext(FindHndl* find, EntityHndl* out);
// Symbols of that name (empty or null: any), with their insertion point.
RK_API int tvsFindSymbFirst(FindHndl* find, EntityHndl* out, DrawingId id, const char* name, Vector* insertion);
RK_API int tvsFindSymbNext(FindHndl* find, EntityHndl* out, Vector* insertion);
