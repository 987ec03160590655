// Exports of a drawing's settings that the database itself uses: the
// setters through which a new drawing gets its built-in defaults,
// environment and blank filter, the getters read back, the two settings
// files and the blank test of one entity.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkSettings.h"
#include "RkTypes.h"

// ---------------------------------------------------------------- default styles
RK_API int tvsDbSetDefCline(DrawingId id, const DefCline* in);
RK_API int tvsDbSetDefDimension(DrawingId id, const DefDimension* in);
RK_API int tvsDbSetDefDimnText(DrawingId id, const DefDimnText* in);
RK_API int tvsDbSetDefEntryText(DrawingId id, const char texts[kRkEntryTextCount][kRkEntryTextSize]);
RK_API int tvsDbSetDefCdiff(DrawingId id, const double values[3]);
RK_API int tvsDbSetDefText(DrawingId id, const DefText* in);
// Hatch patterns; type 0 or 1 chooses the slot of single and cross hatches.
RK_API int tvsDbSetDefFillSingle(DrawingId id, uint8_t type, const double* values);
RK_API int tvsDbSetDefFillCross(DrawingId id, uint8_t type, const double* values);
RK_API int tvsDbSetDefFillDouble(DrawingId id, uint8_t type, const double* values);
RK_API int tvsDbSetDefFillEarth(DrawingId id, uint8_t type, const double* values);
RK_API int tvsDbSetDefFillCylinder(DrawingId id, uint8_t type, const double* values);
RK_API int tvsDbSetDefFillStkBrick(DrawingId id, uint8_t type, const double* values);
RK_API int tvsDbSetDefFillRunBrick(DrawingId id, uint8_t type, const double* values);
RK_API int tvsDbSetDefTechnicalIllustration(DrawingId id, const double angles[2]);
RK_API int tvsDbSetDefHole(DrawingId id, const DefHole* in);
RK_API int tvsDbSetDefSymbText(DrawingId id, const DefSymbText* in);
RK_API int tvsDbSetDefPointer(DrawingId id, const DefPointer* in);
RK_API int tvsDbSetDefPoint(DrawingId id, uint8_t shape);
RK_API int tvsDbSetDefAttr(DrawingId id, const DefAttr* in);
RK_API int tvsDbSetDefPartsList(DrawingId id, const DefPartsList* in);
RK_API int tvsDbSetDefWinObj(DrawingId id, const uint8_t* in);
RK_API int tvsDbGetDefAttr(DrawingId id, DefAttr* out);

// ---------------------------------------------------------------- environment
RK_API int tvsDbSetEnvPenNum(DrawingId id, const EnvPenNum* in);
RK_API int tvsDbSetEnvPScale(DrawingId id, const EnvPScale* in);
RK_API int tvsDbSetEnvClineType(DrawingId id, uint8_t lineType);
RK_API int tvsDbSetEnvGrid(DrawingId id, const EnvGrid* in);
RK_API int tvsDbSetEnvDimensionMode(DrawingId id, const EnvDimensionMode* in);
RK_API int tvsDbSetEnvUnit(DrawingId id, const EnvUnit* in);
RK_API int tvsDbSetEnvArcDivide(DrawingId id, const EnvArcDivide* in);
RK_API int tvsDbSetEnvDisplay(DrawingId id, const EnvDisplay* in);
RK_API int tvsDbSetEnvTextRatio(DrawingId id, const uint8_t ratios[3]);
RK_API int tvsDbSetEnvIndex(DrawingId id, const double angles[2]);  // start, step
RK_API int tvsDbSetEnvCursorType(DrawingId id, const EnvCursorType* in);
RK_API int tvsDbSetEnvPaning(DrawingId id, const double values[2]);  // move, zoom
RK_API int tvsDbSetEnvTextBoxMode(DrawingId id, uint8_t mode);
RK_API int tvsDbSetEnvParamExecFlag(DrawingId id, uint8_t flag);
RK_API int tvsDbSetEnvPenWidth(DrawingId id, const EnvPenWidth* in);
RK_API int tvsDbSetEnvPenDispWidth(DrawingId id, const EnvPenDispWidth* in);
RK_API int tvsDbSetEnvAnnotate(DrawingId id, const EnvAnnotate* in);
RK_API int tvsDbSetEnvSystemProp(DrawingId id, uint8_t flag);
RK_API int tvsDbSetEnvAntDosCv(DrawingId id, uint8_t flag);
RK_API int tvsDbGetEnvDisplay(DrawingId id, EnvDisplay* out);
RK_API int tvsDbGetEnvUnit(DrawingId id, EnvUnit* out);
RK_API int tvsDbGetEnvAnnotate(DrawingId id, EnvAnnotate* out);

// ---------------------------------------------------------------- blank filter
// The 16 kind-group switches, then a u16 (low byte the point switch, high
// byte the spare byte), then the window-object switch.
RK_API int tvsDbSetBlankEntity(DrawingId id, const uint8_t* switches);
RK_API int tvsDbSetBlankPenNum(DrawingId id, const uint8_t* switches);    // 8
RK_API int tvsDbSetBlankColor(DrawingId id, const uint8_t* switches);     // 16
RK_API int tvsDbSetBlankLineType(DrawingId id, const uint8_t* switches);  // 16
RK_API int tvsDbSetBlankConst(DrawingId id, uint8_t shown);
RK_API int tvsDbGetBlank(DrawingId id, BlankFilter* out);
// 1 when the handle's entity is shown under the filter.
RK_API int tvsDbCheckBlank(const EntityHndl* h, const BlankFilter* filter);

// ---------------------------------------------------------------- settings files
RK_API int tvsDbReadDefFile(DrawingId id, const char* path);
RK_API int tvsDbReadEnvFile(DrawingId id, const char* path);
