// Exports of a drawing's default styles beyond the setters the database
// itself uses: every getter, the whole-pattern hatch pair, the protected
// test, and the two composers that turn the styles into the Attr and
// StrAttr records with which a new entity of a given kind is created.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkSettings.h"
#include "RkTypes.h"

// 1 when the drawing is protected; 0 when not or when there is no such drawing.
RK_API int sysDbIsProtected(DrawingId id);

// Getters: 1 after copying the stored values out, 0 without such a drawing.
// The text and symbol-text getters report a reference point outside 1..9 as 5.
RK_API int tvsDbGetDefDimension(DrawingId id, DefDimension* out);
RK_API int tvsDbGetDefDimnText(DrawingId id, DefDimnText* out);
RK_API int tvsDbGetDefText(DrawingId id, DefText* out);
RK_API int tvsDbGetDefSymbText(DrawingId id, DefSymbText* out);
RK_API int tvsDbGetDefPointer(DrawingId id, DefPointer* out);
RK_API int tvsDbGetDefHole(DrawingId id, DefHole* out);
RK_API int tvsDbGetDefPoint(DrawingId id, uint8_t* shape);
RK_API int tvsDbGetDefCline(DrawingId id, DefCline* out);
RK_API int tvsDbGetDefTechnicalIllustration(DrawingId id, double angles[2]);
RK_API int tvsDbGetDefEntryText(DrawingId id, char texts[kRkEntryTextCount][kRkEntryTextSize]);
RK_API int tvsDbGetDefCdiff(DrawingId id, double values[3]);
// The value block's sixth real, which the drawing does not keep, reads 0.
RK_API int tvsDbGetDefPartsList(DrawingId id, DefPartsList* out);
RK_API int tvsDbGetDefWinObj(DrawingId id, uint8_t* out);

// Hatch patterns. Single and cross hatches take the slot of the hatch type
// (0 or 1; any other type is refused); the other five ignore the type.
RK_API int tvsDbGetDefFillSingle(DrawingId id, uint8_t type, double values[2]);
RK_API int tvsDbGetDefFillCross(DrawingId id, uint8_t type, double values[4]);
RK_API int tvsDbGetDefFillDouble(DrawingId id, uint8_t type, double values[3]);
RK_API int tvsDbGetDefFillEarth(DrawingId id, uint8_t type, double values[2]);
RK_API int tvsDbGetDefFillCylinder(DrawingId id, uint8_t type, double values[3]);
RK_API int tvsDbGetDefFillStkBrick(DrawingId id, uint8_t type, double values[5]);
RK_API int tvsDbGetDefFillRunBrick(DrawingId id, uint8_t type, double values[5]);
// All seven patterns, the single and cross hatches in the record's slot of
// the type (the other type's slots are neither read nor written); the
// setter stops at the first pattern refused. A type other than 0 or 1 is
// refused before anything is touched.
RK_API int tvsDbSetDefFill(DrawingId id, uint8_t type, const DefFill* in);
RK_API int tvsDbGetDefFill(DrawingId id, uint8_t type, DefFill* out);

// The Attr of a new entity of the kind (colours, pens and line type by
// kind; kinds without a rule keep the caller's values); 0 without such a
// drawing.
RK_API int tvsDbGetDefEntAttr(DrawingId id, uint8_t kind, Attr* out);
// The text attributes of a new text-bearing entity (text pointer untouched);
// 0 for a kind without a text style or without such a drawing.
RK_API int tvsDbGetDefStrAttr(DrawingId id, uint8_t kind, StrAttr* out);
