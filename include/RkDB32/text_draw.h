// Exports of text drawing: the drawers of text and symbol-text entities,
// one text drawn by its font (stroke glyphs or TrueType runs), its box
// outline, its frame and the masking of the frame behind a text.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"
#include "RkWin.h"

// Text mode of dbDrawTextString and dbDrawStrokeText.
constexpr int kRkTextPlain = 0;   // texts, leader and balloon texts
constexpr int kRkTextNumber = 1;  // dimension values: the half-width decimal point rules

// Drawers of kinds 10 and 11: 1 handled, 0 failed.
RK_API int dbDrawAtex(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawSytx(HWND window, DbCtrl* db, EntRecord* ent);
// One text at a position: environment 1 sizes in drawing units under the
// drawing's paper scale, ratios and text-box mode; 0 sizes in device
// pixels. exact 1 forces ratios of 100 % and scale 1.0. 1, 0 when the text
// could not be drawn.
RK_API int dbDrawTextString(HWND window, StrAttr* attr, const Vector* position, int mode, int environment,
                            int exact);
RK_API int dbDrawStrokeText(HWND window, Vector position, StrAttr* attr, int mode, int environment, int exact);
RK_API int dbDrawTrueTypeText(HWND window, Vector position, StrAttr* attr, const char* face, int environment,
                              int exact);
// The outline of a text's box (nothing when the width is not above 0).
RK_API void dbDrawTextBoxOutline(const Vector* position, double blockHeight, double blockWidth, double angle,
                                 uint8_t reference, double attrHeight, double slant, double scale);
// The four corners of a text's frame in drawing units; 1/0.
RK_API int dbCalcTextFrame(DbCtrl* db, const StrAttr* attr, const Vector* position, int flag, Vector corners[4]);
// The masking of a text before it is drawn: 1 draw the text now, 0 do not
// draw it now (it was recorded for later, or the drawing is missing).
RK_API int dbDrawFramedText(DbCtrl* db, EntRecord* ent, StrAttr* attr, const Vector* position, int flag);
