// Exports of dimension and leader drawing: the drawers of the nine
// dimension kinds and the four leader kinds, the geometry readers that
// bring a dimension into one record (its points from point 1, its
// attribute blocks and its refreshed value text), the end marks, the lines
// routines and geometry helpers of each kind, the drag of a dimension's
// points, and the splitting and underlining of leader texts.
//
// Point arrays hold kRkDimnPoints points; slot k holds the stored point
// k + 1 (the stored point 0, the text direction, is in the StrAttr). The
// lines routines read the dimension mode and paper scale of the window's
// drawing; a call without a view window (the preview of a save) reads
// those of the drawing whose entity is being drawn (rktext::TextDrawingScope).
// Lengths of the attribute blocks are paper units unless said otherwise.
#pragma once

#include <cstdint>

#include "RkDimnAttr.h"
#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"
#include "RkTypes.h"
#include "RkWin.h"

constexpr int kRkDimnPoints = 14;        // room of a reader's point array
constexpr size_t kRkLtexTextSize = 256;  // the split outputs of a leader text (255 bytes and a zero)

// End-mark kinds of terminal and leader marks.
constexpr uint8_t kRkMarkNone = 0;
constexpr uint8_t kRkMarkArrow = 1;
constexpr uint8_t kRkMarkSlash = 2;
constexpr uint8_t kRkMarkCircle = 3;
constexpr uint8_t kRkMarkDisc = 4;

// ---------------------------------------------------------------- drawers (1 handled, 0 failed)
RK_API int dbDrawDiml(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawDima(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawDimo(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawDimr(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawDimb(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawDimd(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawDimc(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawDimk(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawDims(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawLlin(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawLtex(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawBaln(HWND window, DbCtrl* db, EntRecord* ent);
RK_API int dbDrawMakr(HWND window, DbCtrl* db, EntRecord* ent);

// ---------------------------------------------------------------- geometry readers
// A dimension of the reader's kind read whole: its value kind (the fixed
// one of Dimo, Dimb, Dimc and Dims; `valueKind` may be null), its points,
// its text attributes with an allocated copy of the (refreshed) value text
// and the attribute blocks the kind carries (the others stay as the caller
// set them). 1 read; 0 when a chain is shorter than the kind's layout, the
// text is missing or memory is exhausted (nothing to free then). On
// success the caller frees text->text with sysKrnlGlobalFreePtr.
RK_API int dbGetDimlGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr);
RK_API int dbGetDimaGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr);  // Dima and Dimk
RK_API int dbGetDimoGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr);
RK_API int dbGetDimrGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr);  // Dimr and Dimd
RK_API int dbGetDimbGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr);
RK_API int dbGetDimcGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr);
RK_API int dbGetDimsGeom(DbCtrl* db, EntRecord* ent, uint8_t* valueKind, Vector* points, StrAttr* text,
                         DimnAttr* attr);
// Rebuilds the value text from the measured value when the value-refresh
// or the break flag is set, the stored text serving as the template (at
// most 255 bytes of it, cut between characters). A value kind that cannot
// be measured keeps the stored text. 1; 0 when the new text cannot be
// allocated (text->text is then null).
RK_API int dbMakeDimnValueText(DbCtrl* db, const DimnAttr* attr, const Vector* points, uint8_t valueKind,
                               StrAttr* text);

// ---------------------------------------------------------------- end marks
// The mark of `kind` at segment[0] whose wings lie towards segment[1]:
// nothing for kind 0, a length below 1e-6 or two points closer than 1e-6.
// 1, or 0 when a primitive failed.
RK_API int dbDrawDimnTerminator(const Vector* segment, double length, uint8_t kind);

// ---------------------------------------------------------------- lines routines (1 drawn, 0 settings unreadable)
// Linear dimension; value kind 44 (the parametric label) draws as value
// kind 0 under standard 0. Leader modes 4 and 5 move the text position
// (point 11) to the end of the dimension line.
RK_API int dbDrawDimlLines(HWND window, uint8_t valueKind, Vector* points, const DimnTermAttr* term,
                           const DimnLlinAttr* leader, const DimnBreakAttr* broken, const DimnFormAttr* form,
                           const DimnTextAttr* format, const StrAttr* text);
RK_API int dbDrawDimsLines(HWND window, Vector* points, const DimnTermAttr* term, const DimnLlinAttr* leader,
                           const DimnBreakAttr* broken, const DimnFormAttr* form, const DimnTextAttr* format,
                           const StrAttr* text);
RK_API int dbDrawDimaLines(HWND window, Vector* points, const DimnTermAttr* term, const DimnLlinAttr* leader,
                           const DimnFormAttr* form, const DimnTextAttr* format, const StrAttr* text);
// Radius dimension (the parametric radius label uses it with value kind 10).
RK_API int dbDrawDimrLines(HWND window, uint8_t valueKind, Vector* points, const DimnTermAttr* term,
                           const DimnLlinAttr* leader, const DimnBreakAttr* broken, const DimnFormAttr* form,
                           const DimnTextAttr* format, const StrAttr* text);
RK_API int dbDrawDimbLines(HWND window, Vector* points, const DimnTermAttr* term, const StrAttr* text);
// Diameter dimension of value kind 13 (two marks) and its other value kinds (one mark).
RK_API int dbDrawDimdLines(HWND window, uint8_t valueKind, Vector* points, const DimnTermAttr* term,
                           const DimnLlinAttr* leader, const DimnBreakAttr* broken, const DimnFormAttr* form,
                           const DimnTextAttr* format, const StrAttr* text);
RK_API int dbDrawDimdRadius(HWND window, uint8_t valueKind, Vector* points, const DimnTermAttr* term,
                            const DimnLlinAttr* leader, const DimnBreakAttr* broken, const DimnFormAttr* form,
                            const DimnTextAttr* format, const StrAttr* text);
RK_API int dbDrawDimcLines(HWND window, Vector* points, const DimnTermAttr* term, const DimnLlinAttr* leader,
                           const StrAttr* text);
// 0 also when the mould line has no direction.
RK_API int dbDrawDimoLines(HWND window, Vector* points, const StrAttr* text);

// ---------------------------------------------------------------- geometry helpers
// Lengths in drawing units (cw, H, W) and the paper-scale factor f; the
// blocks' lengths are paper units here.
// The inner ends of the dimension line pieces around the text (one point
// for value kinds 3 and 4 under mode 0; nothing for a mode above 3).
RK_API void dbDimnLineAtText(Vector* out, uint8_t valueKind, const Vector* points, const Vector* middle,
                             const DimnFormAttr* form, const DimnTermAttr* term, double cw, double H, double W,
                             uint8_t mode, double f);
// pair[0] + length x (pair[1] - pair[0]).
RK_API void dbDimnOffsetPoint(Vector* out, const Vector* pair, double length);
// The end of a line prolonged beyond end 1 (leader mode 5) or the point
// after it, ends[1] (other modes), away from the text position.
RK_API void dbDimnExtendPoint(Vector* out, const Vector* bend, const Vector* textPosition, const Vector* ends,
                              uint8_t leaderMode, double length1, double length2);
// Posts the extension end of the chain member before a Diml of value kind 2
// (see dbDrawDimlLines); nothing when there is none.
RK_API void dbFindChainExtPoint(EntRecord* ent, const Vector* points);
// Gap ends R[2] and mark references Q[2] of an angular dimension; a mode
// above 3 counts as 0.
RK_API void dbCalcDimaArc(Vector* R, Vector* Q, const Vector* points, const DimnFormAttr* form, double H, double W,
                          uint8_t mode, double f);
// In the next four, the lengths of the blocks are already times f.
RK_API void dbCalcDimrLine(Vector* out, uint8_t valueKind, const Vector* points, const DimnTermAttr* term,
                           const DimnFormAttr* form, const DimnLlinAttr* leader, double W);
RK_API void dbDimnPerpLine(Vector* out, const Vector* points, const DimnFormAttr* form, int opposite);
RK_API void dbCalcDimdLine(Vector* out, const Vector* points, const DimnFormAttr* form, const DimnLlinAttr* leader,
                           double W);
// 1 and out = point 4 + length x (point 5 - point 4) in leader modes 2 and 3; else 0.
RK_API int dbDimnShiftPoint(Vector* out, const StrAttr* text, const Vector* points, const DimnLlinAttr* leader,
                            double length);
// The chamfer line's points (3 in leader modes 2 and 3, else 2); their number.
RK_API int dbCalcDimcLine(Vector* out, double W, const Vector* points, const DimnLlinAttr* leader);
// The end of the mould line's last piece; 0 when it has no direction.
RK_API int dbCalcDimoLine(Vector* out, const Vector* points, const Vector* direction, double W, uint8_t alignment);

// ---------------------------------------------------------------- drag
// Moves, turns and scales a dimension's points by the figure cursor's drag
// (count: 13 or 14 for a Diml, the kind's own for the others; the last of
// 14, 12, 5 or 6 points is the leader's direction point).
RK_API void dbDragDimnPoints(uint8_t valueKind, Vector* points, int count);

// ---------------------------------------------------------------- leader texts
// Splits a text (at most 255 bytes are taken, cut between characters)
// into its first line with its break and the whole text; both outputs
// hold kRkLtexTextSize bytes. The number of line breaks.
RK_API uint16_t dbSplitLtexText(const char* text, char* firstLine, char* whole);
// Underlines the second and later lines of a leader text; points[0] the
// start point, points[1] the base point; fontType 1 for a Windows font. 1/0.
RK_API int dbDrawLtexUnderlines(DrawingId id, const StrAttr* text, double scale, const Vector* points,
                                uint8_t fontType);
