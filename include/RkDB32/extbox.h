// Exports of extent boxes: the cached box of a stored entity, the box of an
// entity in flat form, the boxes of the curve primitives, the shelf of a
// leader text, the refresh passes over a drawing and the drawing's extent.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"
#include "RkTypes.h"

// Computes the box when the cache is stale, then copies it (out may be null).
RK_API int sysDbGetEntExtBox(DbCtrl* db, ExtBox* out, EntRecord* ent);
RK_API int sysDbGetStructExtBox(DbCtrl* db, ExtBox* out, const EntParam* param);
RK_API void sysDbGetLineExtBox(ExtBox* out, const Vector* p1, const Vector* p2);
RK_API void sysDbGetCircExtBox(ExtBox* out, const Vector* centre, double radius);
RK_API void sysDbGetArcExtBox(ExtBox* out, const Vector* centre, const Vector* p1, const Vector* p2,
                              double radius, uint8_t direction);
RK_API void sysDbGetOvalExtBox(ExtBox* out, const Vector* centre, double a, double b, double angle);
RK_API void sysDbGetEarcExtBox(ExtBox* out, const Vector* centre, const Vector* p1, const Vector* p2, double a,
                               double b, double angle, uint8_t direction);

// Places point 3 of a leader text whose shelf has no length.
RK_API void sysDbSetLtexRefPoint(DrawingId id, EntRecord* ltex);

// Kind flags of sysDbCulcExtBoxCEDimnPont.
constexpr uint32_t kRkRefreshDimensions = 0x01;  // 12 to 20
constexpr uint32_t kRkRefreshTexts = 0x02;       // 10, 11
constexpr uint32_t kRkRefreshLeaderLines = 0x04;
constexpr uint32_t kRkRefreshLeaderTexts = 0x08;
constexpr uint32_t kRkRefreshBalloons = 0x10;
constexpr uint32_t kRkRefreshMarkers = 0x20;
constexpr uint32_t kRkRefreshCurves = 0x40;      // 3 to 6 and parts lists
// Places every leader text's shelf and recomputes the boxes of the kinds
// selected; 0 for a null drawing or when a box cannot be computed.
RK_API int sysDbCulcExtBoxCEDimnPont(DbCtrl* db, uint32_t flags);
// Regenerates every dimension of the drawing; 0 only for a null drawing.
RK_API int sysDbResetDimnData(DbCtrl* db);

// Options of sysDbGetAreaMinMaxFromEntity.
constexpr uint32_t kRkExtentNoSheets = 0x01;
constexpr uint32_t kRkExtentNoSymbols = 0x02;
// The extent of the drawing's entities; 1 when it is more than one point.
RK_API int tvsDbGetAreaMinMax(DrawingId id, uint8_t includeVirtual, uint8_t useLayers, uint8_t useBlank,
                              Vector* min, Vector* max);
RK_API int sysDbGetAreaMinMaxFromEntity(DrawingId id, uint8_t includeVirtual, uint8_t useLayers, uint8_t useBlank,
                                        uint32_t options, Vector* min, Vector* max);
// Both extents of one walk: over every layer (the answer, as useLayers 0
// gives it) and over the shown layers only (as useLayers 1 gives it).
RK_API int sysDbGetAreaMinMaxShown(DrawingId id, uint8_t includeVirtual, uint8_t useBlank, Vector* min, Vector* max,
                                   int* shownFound, Vector* shownMin, Vector* shownMax);
