// Exports of the defaults file and the environment file (Windows profile
// files): the whole-file readers and writers of a drawing and the
// defaults file's per-section readers and writers, which fill or write one
// block of a default-style record. Readers store values without range
// checks; every call answers 1, or 0 at the first key that stops a reader
// or the first write that fails.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkSettings.h"
#include "RkTypes.h"

// ---------------------------------------------------------------- whole files
RK_API int tvsDbReadDefFile(DrawingId id, const char* path);
RK_API int tvsDbWriteDefFile(DrawingId id, const char* path);
RK_API int tvsDbReadEnvFile(DrawingId id, const char* path);
RK_API int tvsDbWriteEnvFile(DrawingId id, const char* path);

// ---------------------------------------------------------------- defaults file, per section
RK_API int tvsDbReadDefStyleDimn(const char* path, DefDimension* block);
RK_API int tvsDbWriteDefStyleDimn(const char* path, const DefDimension* block);
RK_API int tvsDbReadDefStyleDimnText(const char* path, DefDimnText* block);
RK_API int tvsDbWriteDefStyleDimnText(const char* path, const DefDimnText* block);
RK_API int tvsDbReadDefStyleText(const char* path, DefText* block);
RK_API int tvsDbWriteDefStyleText(const char* path, const DefText* block);
RK_API int tvsDbReadDefStyleHole(const char* path, DefHole* block);
RK_API int tvsDbWriteDefStyleHole(const char* path, const DefHole* block);
// All seven hatch patterns, stopping at the first that fails.
RK_API int tvsDbReadDefStyleFill(const char* path, DefFill* block);
RK_API int tvsDbWriteDefStyleFill(const char* path, const DefFill* block);
// One pattern each: single and cross hatches with both type slots
// (the older sections first, then the current ones, which win).
RK_API int tvsDbReadDefStyleFillSingle(const char* path, double single[2][2]);
RK_API int tvsDbWriteDefStyleFillSingle(const char* path, const double single[2][2]);
RK_API int tvsDbReadDefStyleFillCross(const char* path, double cross[2][4]);
RK_API int tvsDbWriteDefStyleFillCross(const char* path, const double cross[2][4]);
RK_API int tvsDbReadDefStyleFillDouble(const char* path, double values[3]);
RK_API int tvsDbWriteDefStyleFillDouble(const char* path, const double values[3]);
RK_API int tvsDbReadDefStyleFillEarth(const char* path, double values[2]);
RK_API int tvsDbWriteDefStyleFillEarth(const char* path, const double values[2]);
RK_API int tvsDbReadDefStyleFillCylinder(const char* path, double values[3]);
RK_API int tvsDbWriteDefStyleFillCylinder(const char* path, const double values[3]);
RK_API int tvsDbReadDefStyleFillStkBrick(const char* path, double values[5]);
RK_API int tvsDbWriteDefStyleFillStkBrick(const char* path, const double values[5]);
RK_API int tvsDbReadDefStyleFillRunBrick(const char* path, double values[5]);
RK_API int tvsDbWriteDefStyleFillRunBrick(const char* path, const double values[5]);
RK_API int tvsDbReadDefStyleIllustration(const char* path, double angles[2]);
RK_API int tvsDbWriteDefStyleIllustration(const char* path, const double angles[2]);
RK_API int tvsDbReadDefStyleCline(const char* path, DefCline* block);
RK_API int tvsDbWriteDefStyleCline(const char* path, const DefCline* block);
RK_API int tvsDbReadDefStyleSymbText(const char* path, DefSymbText* block);
RK_API int tvsDbWriteDefStyleSymbText(const char* path, const DefSymbText* block);
RK_API int tvsDbReadDefStylePoint(const char* path, uint8_t* shape);
RK_API int tvsDbWriteDefStylePoint(const char* path, uint8_t shape);
RK_API int tvsDbReadDefStylePointer(const char* path, DefPointer* block);
RK_API int tvsDbWriteDefStylePointer(const char* path, const DefPointer* block);
// The third argument is not used.
RK_API int tvsDbReadDefStylePlst(const char* path, DefPartsList* block, int unused);
RK_API int tvsDbWriteDefStylePlst(const char* path, const DefPartsList* block);
RK_API int tvsDbReadDefStyleWinObj(const char* path, uint8_t* winObj);
RK_API int tvsDbWriteDefStyleWinObj(const char* path, uint8_t winObj);
// Entry texts and tolerance texts keep their values for absent keys: 1 always
// (an entry text longer than 8 bytes is refused with a message and kept).
RK_API int tvsDbReadDefStyleEntryText(const char* path, char texts[kRkEntryTextCount][kRkEntryTextSize]);
RK_API int tvsDbWriteDefStyleEntryText(const char* path, const char texts[kRkEntryTextCount][kRkEntryTextSize]);
RK_API int tvsDbReadDefStyleCdiff(const char* path, double values[3]);
RK_API int tvsDbWriteDefStyleCdiff(const char* path, const double values[3]);
