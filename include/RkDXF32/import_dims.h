// The DXF import's dimensions: the DIMENSION entity's record, its block's
// texts, the rebuild of native dimensions from the definition points, the
// value text template and the small vector helpers the dimension readers
// and the DXF export share. Exported for the readers, the tests and the
// fuzz targets.
#pragma once

#include <cstdint>

#include "RkDXF32/import_blocks.h"
#include "RkDXF32/import_steps.h"

// ---------------------------------------------------------------- limits
constexpr size_t kDxfDimStyleField = 60;   // bytes of the style name field
constexpr size_t kDxfDimTextField = 254;   // bytes of the dimension text field
constexpr int kDxfDimTextsMax = 50;        // block texts collected per dimension
constexpr int kDxfDimTextItems = kDxfDimTextsMax + 2;
constexpr size_t kDxfComposedTextSize = 256;  // a composed value text and its zero

// ---------------------------------------------------------------- records
// One DIMENSION entity, zero-filled before its groups are read.
struct DxfDimension {
  char styleName[kDxfDimStyleField];  // group 3
  char text[kDxfDimTextField];        // group 1
  uint8_t type;                       // group 70 with its flag bits
  uint8_t color;                      // native colour after the attribute rules
  Vector points[7];                   // groups 10 to 16
  uint8_t present1;  // 10 bit 0, 20 bit 1, 11 bit 2, 21 bit 3, 13 bit 4, 23 bit 5, 14 bit 6, 24 bit 7
  uint8_t present2;  // 15 bit 0, 25 bit 1, 16 bit 2, 26 bit 3, 12 bit 4, 22 bit 5
  double leaderLength;        // group 40
  double rotation;            // group 50, radians
  double horizontalDirection; // group 51, degrees
  double oblique;             // group 52, degrees (90 when absent)
  DxfTextPlace place;         // filled by the block-text readers
  // style overrides of the extended data (255, -1 or -1.0 when not given)
  uint8_t ext1Shown, ext2Shown;
  uint8_t textGapNegative;
  uint8_t decimals;
  uint8_t angDecimals;
  uint8_t angUnit;
  uint8_t zeroSuppress;
  uint8_t angZeroSuppress;
  uint8_t digitGrouping;
  uint8_t termKind, termKind1, termKind2;
  uint8_t textMove, textInsideHoriz, textOutsideHoriz, forceInside, userText, arrowTextFit;
  int16_t lineColor;
  uint8_t lineWeight;
  int16_t textColor;
  double increment;
  double textHeight;
  double arrowSize;
  double overshoot;
  double extOffset;
};

// Presence bits of the definition points.
constexpr uint8_t kDxfDim10 = 0x01, kDxfDim20 = 0x02, kDxfDim11 = 0x04, kDxfDim21 = 0x08;
constexpr uint8_t kDxfDim13 = 0x10, kDxfDim23 = 0x20, kDxfDim14 = 0x40, kDxfDim24 = 0x80;
constexpr uint8_t kDxfDim15 = 0x01, kDxfDim25 = 0x02, kDxfDim16 = 0x04, kDxfDim26 = 0x08;
constexpr uint8_t kDxfDim12 = 0x10, kDxfDim22 = 0x20;

// One text of a dimension block.
struct DxfDimTextItem {
  Vector position;
  StrAttr attr;
};

// ---------------------------------------------------------------- reader and dispatch
// The DIMENSION whose pair is `current`; 1 handled, 0 on failure.
RK_API int dxfReadDimension(int32_t file, DrawingId id, DxfGroup* current, DxfXform* xf, DxfCvPrm* prm);
// The rebuild or the block of a read dimension (entry null: no block);
// 1 handled, 0 on failure.
RK_API int dxfRebuildDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr, DxfXform* t,
                               DxfCvPrm* prm, const DxfBlockEntry* entry);
// Reads one DIMENSION's groups (list up to the next pair of code 0) into
// `dim`; the block name, when group 2 is given, into blockName (261
// bytes). 1 when a name was given, 0 when not.
RK_API int dxfDimensionFromGroups(const DxfGroup* list, DxfDimension* dim, char* blockName, const DxfCvPrm* prm);
// The row of the dispatch for a type: the choice field's value that keeps
// the block, or -1 when the type is rebuilt as of any other value. The
// rebuild kind goes to *kind: 0 linear, 1 angular, 2 diameter, 3 radius,
// 4 angular 3-point, 5 ordinate, 6 other.
RK_API int dxfDimensionRow(uint8_t type, uint16_t* choice, const DxfCvPrm* prm, int* kind);
// Rebuild (1), block (0) or skip (2) for a type under the parameters.
RK_API int dxfDimensionDecision(uint8_t type, const DxfCvPrm* prm);

// ---------------------------------------------------------------- dimension blocks
// The dimension's block as plain entities (in a symbol at top level); 1 or 0.
RK_API int dxfExpandDimBlock(int32_t file, DrawingId id, const DxfDimension* dim, const DxfEntAttr* attr, DxfXform* t,
                             DxfCvPrm* prm, const DxfBlockEntry* entry);
// The block's texts into items (kDxfDimTextItems); *count -1 on failure.
RK_API void dxfCollectDimTexts(int32_t file, DrawingId id, DxfDimension* dim, DxfEntAttr* attr, DxfXform* t,
                               DxfCvPrm* prm, const DxfBlockEntry* entry, int* count, DxfDimTextItem* items);
// Frees the texts of items 0 to count (the template entry included).
RK_API void dxfFreeDimTexts(DxfDimTextItem* items, int count);

// ---------------------------------------------------------------- block analysis
// The kinds of the block entities the analysis looks at.
enum : uint8_t {
  kDxfPrimLine = 1, kDxfPrimPolyline, kDxfPrimPoint, kDxfPrimSolid, kDxfPrimFace, kDxfPrimInsert, kDxfPrimCircle,
  kDxfPrimArc
};
// One entity of a dimension's block, in file order.
struct DxfDimPrimitive {
  uint8_t kind;
  uint8_t flags;         // POLYLINE: bit 0 closed; 3DFACE: invisible edges (1, 2, 4, 8)
  Vector p[4];           // LINE ends; SOLID, 3DFACE corners; POINT, INSERT, CIRCLE, ARC position or centre
  double radius;         // CIRCLE, ARC
  double start, end;     // ARC, degrees
  double xScale;         // INSERT
  uint32_t firstVertex;  // POLYLINE: its vertices in the block's vertex array
  uint32_t vertexCount;
  char name[kDxfDimStyleField];  // INSERT: the inserted block's name
};
// The shapes of a dimension line.
enum : uint8_t { kDxfShapeStraight = 0, kDxfShapeAngular = 1, kDxfShapeDiameter = 2 };
// What the analysis found. termSize holds the initial terminal sizes on entry.
struct DxfDimAnalysis {
  uint8_t extFound[2];
  Vector origin[2];                        // extension line origins
  uint8_t termKind[2];                     // 1 triangular arrowhead, 2 inserted block, 3 circle
  Vector termPoint[2];
  double termSize[2];
  char termBlock[2][kDxfDimStyleField];    // names of inserted terminal blocks
  Vector vertex;                           // angular shape: the first arc's centre
  double radius;                           // angular shape: the first arc's radius
};
// Analyses primitives (with the vertex array of their polylines) for one
// shape; the overshoot and the extension-line offset are the dimension's.
// 1 recognised, 0 not.
RK_API int dxfAnalyseDimPrimitives(const DxfDimPrimitive* prims, int count, const Vector* vertices,
                                   uint32_t vertexCount, const DxfDimension* dim, uint8_t shape, double overshoot,
                                   double offset, DxfDimAnalysis* result);
// Collects the block's primitives from the work file and analyses them;
// the read position is returnPosition afterwards. 1 recognised, 0 not.
RK_API int dxfAnalyseDimBlock(int32_t file, const DxfBlockEntry* entry, uint32_t returnPosition,
                              const DxfDimension* dim, uint8_t shape, double overshoot, double offset,
                              DxfDimAnalysis* result);

// ---------------------------------------------------------------- rebuilds
// Each: 1 created, 0 not rebuilt (the block is then kept), 0xFFFF a failed creation.
RK_API int dxfRebuildLinearDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                     DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry,
                                     DxfDimTextItem* texts, int count);
RK_API int dxfRebuildAngularDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                      DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry,
                                      DxfDimTextItem* texts, int count);
RK_API int dxfRebuild3PointAngular(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                   DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry, DxfDimTextItem* texts,
                                   int count);
RK_API int dxfRebuildDiameterDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                       DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry,
                                       DxfDimTextItem* texts, int count);
RK_API int dxfRebuildRadiusDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                     DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry,
                                     DxfDimTextItem* texts, int count);
RK_API int dxfRebuildOrdinateDimension(int32_t file, DrawingId id, DxfDimension* dim, const DxfEntAttr* attr,
                                       DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry,
                                       DxfDimTextItem* texts, int count);
// Where the value text of a diameter (diameter 1) or radius record goes by
// the text-movement settings DIMTIH, DIMTMOVE, DIMTOH, DIMUPT, DIMTOFL and
// DIMATFIT (255 unset; the radius takes the first five): value kind,
// leader mode, reference position, offsets and the text points. g is the
// scale divisor of the offsets.
RK_API void dxfRadialTextMovement(DimrParam* p, uint8_t diameter, const uint8_t* settings, double g);
// The attributes of every rebuilt dimension.
RK_API void dxfDimensionAttr(Attr* out, const DxfDimension* dim, const DxfEntAttr* attr, const DxfCvPrm* prm);

// ---------------------------------------------------------------- value text
// The class of the character at p (1 digit, -1 point, -2 degree, -3 minute,
// -4 second, -5 radius prefix, -11 comma, -12 blank, 0 other); *extra 1
// for a double-byte character.
RK_API int dxfNumberCharClass(const char* p, uint8_t* extra);
// Replaces the value number of text (at most size - 1 bytes) by 0x1C "v";
// the decimals found (-1 when there is no number) and the grouping (0
// none, 1 comma, 2 blank) go out. 1 when a number was replaced.
RK_API int dxfMarkNumber(char* text, size_t size, int* decimals, uint8_t* grouping);
// The value text template of a dimension from its block texts and its own
// text into dimText; decimals and grouping (when found) go out. With the
// block texts kept as texts of their own, they are created with attr (its
// colour 1 the dimension's for the call). textPoint is the dimension's
// text point, value its measured value. 1, 0 on failure.
RK_API int dxfBuildDimensionText(DrawingId id, StrAttr* dimText, uint8_t* decimals, uint8_t* grouping,
                                 DxfDimTextItem* items, int count, const DxfDimension* dim, const DxfCvPrm* prm,
                                 Vector textPoint, Attr* attr, double value);
// The offsets of dimText (in the import's scale) from textPoint to the text
// of items[0] (index 1) or of the template entry items[index], moved to
// dimText's reference position.
RK_API void dxfPlaceDimensionText(DrawingId id, uint8_t dimType, uint8_t decimals, StrAttr* dimText, double value,
                                  const DxfDimTextItem* items, int index, Vector textPoint);
// The block texts as text entities of their own; dimText keeps no text.
RK_API int dxfPutSeparateTexts(DrawingId id, StrAttr* dimText, const DxfDimTextItem* items, int count,
                               const Attr* attr);
// Switches the value off for this dimension (inDimValueMode 0) when the
// text holds one of the separator words and the parameters ask for it.
RK_API void dxfCheckValueWords(const char* text, uint16_t verticalFlag, DxfCvPrm* prm);
// A block text running right to left (or downwards) turned to read left
// to right (upwards), its reference position following.
RK_API void dxfReadableDirection(StrAttr* attr);
// Width, height and headroom of a value text template formatted with value.
RK_API void dxfMeasureValueText(DrawingId id, double* width, double* height, double* x, const StrAttr* tmpl,
                                double value, uint8_t valueKind, const uint8_t* format);
// Moves a text's reference point from reference position `from` to `to` in
// its box; 1, 0 when a position is outside 1..9 or refused for vertical text.
RK_API int dxfMoveTextOrigin(Vector point, Vector* out, double height, double width, const double* direction,
                             uint8_t from, uint8_t to, uint8_t vertical);

// ---------------------------------------------------------------- vector helpers
RK_API double dxfNormalizeDegrees(double a);
RK_API Vector dxfPointBeyondEnd(Vector p1, Vector p2, double d);
RK_API Vector dxfPointBesideEnd(Vector p1, Vector p2, double d);
RK_API void dxfSwapReal(double* a, double* b);
RK_API void dxfSwapByte(uint8_t* a, uint8_t* b);
