// The DXF import's steps and records: the run state of one load, group
// pairs and the tokenizer, the section, header and table readers, the
// entity readers with their transform chain, and the text conversion.
// Exported for the tests, the fuzz targets and the benchmark; no other
// library calls them. One load at a time: the context is process-wide.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkDxfCvPrm.h"
#include "RkExport.h"
#include "RkRecords.h"
#include "RkSettings.h"
#include "RkStore.h"
#include "RkTypes.h"

// ---------------------------------------------------------------- limits
constexpr size_t kDxfValueMax = 260;              // characters kept of a value line
constexpr uint32_t kDxfPairWindow = 276;          // window of a one-pair read (historical)
constexpr uint32_t kDxfListWindow = 32760;        // most bytes one pair may span
constexpr size_t kDxfLayerRows = 255;             // rows of the import's layer table
constexpr size_t kDxfLayerNameMax = 40;           // bytes of a layer name
constexpr size_t kDxfVersionSize = 12;
constexpr size_t kDxfStyleNameSize = 64;
constexpr size_t kDxfDimStyleNameSize = 60;
constexpr size_t kDxfFontFileSize = 128;
constexpr size_t kDxfTextMax = 254;               // bytes of a DXF text kept
constexpr size_t kDxfMtextResultMax = 258;        // bytes of a converted MTEXT text
// The largest coordinate or length a created entity may have after the
// transform: the bound of the empty extent box, so that every extent,
// width and margin drawn from such numbers stays finite and no entity lies
// beyond the box every extent starts from.
constexpr double kDxfCoordinateMax = kRkBoxInfinity;

// ---------------------------------------------------------------- records
struct DxfBlockEntry;   // one BLOCK of the index (import_blocks.h)
struct DxfMline;        // one collected MLINE (import_blocks.h)
struct DxfMlineStyle;   // one MLINESTYLE object (import_blocks.h)

struct DxfGroup {
  uint16_t code;               // group code (a negative code in two's complement)
  char value[kDxfValueMax + 1];
  DxfGroup* next;              // following pair of a list, null at the end
};

struct DxfLayerRow {
  uint16_t color;                     // native colour (bit 15 removed)
  uint16_t lineType;                  // native line type 1..16
  char name[kDxfLayerNameMax + 2];
};

struct DxfDimStyle {
  char name[64];
  DefDimension dimension;
  DefDimnText dimnText;
  uint8_t extColor;
  uint8_t arrow[3];
  uint8_t ext1Shown, ext2Shown;
  double lengthFactor;
  uint8_t arrowFlag;
  uint8_t angZeroSuppress;
  uint8_t textMove;
  uint8_t textInsideHoriz, textOutsideHoriz, forceLineInside, userText, arrowTextFit;
  double textGap;
  int32_t lineWeight;
  int32_t angDecimals;
  int32_t angUnit;
  int32_t decimals;
  DxfDimStyle* next;
};

struct DxfTextStyle {
  char name[kDxfDimStyleNameSize];
  uint8_t vertical;
  double height, widthFactor, oblique, lastHeight;
  char fontFile[kDxfFontFileSize];
  char bigFontFile[kDxfFontFileSize];
  DxfTextStyle* next;
};

struct DxfXform {
  char blockName[kDxfValueMax + 1];  // the INSERT's whole group 2
  Vector insert;       // insertion point (plus the parent's translation)
  Vector translation;  // insertion point minus the block's base point
  uint16_t columns, rows;
  double scaleX, scaleY;
  double columnSpacing, rowSpacing;
  double rotation;     // radians
  uint16_t kind;       // 0 root, 1 scale and offset, 2 dimension block, 3 INSERT
  uint32_t returnPosition;
  DxfXform* parent;
  DxfXform* child;
};

struct DxfEntAttr {
  char name[10];
  uint8_t layer;
  uint16_t color;
  uint16_t lineType;
  int32_t lineWeight;
  uint16_t paperSpace;
};

struct DxfTextPlace {
  Vector first;
  Vector align;
  uint16_t vertical;
  uint16_t hJustify;
  uint16_t vJustify;
  double widthFactor;
  double rotation;
  char styleName[kDxfDimStyleNameSize];
};

struct DxfImportContext {
  DxfCvPrm* prm;
  uint8_t abort;
  int32_t paperSwitch;  // -1 not evaluated, 1 "|PA" in the comment, 0 not
  int32_t textSwitch;   // -1 not evaluated
  uint32_t readPos;
  int32_t modelCount, paperCount;
  uint8_t filterBypass;
  char version[kDxfVersionSize];
  double scaleDivisor;
  char textStyle[kDxfStyleNameSize];
  char dimTextStyle[kDxfDimStyleNameSize];
  uint8_t extColor;
  int16_t textInside;
  uint8_t blockColor;
  uint16_t blockLineType;
  uint8_t inBlock;
  uint16_t insertLayer;
  uint8_t pointShape;
  uint16_t layerCount;
  DxfLayerRow layers[kDxfLayerRows];
  uint8_t layerFresh[kDxfLayerRows];  // 1 for rows this load wrote
  char lineTypeNames[kDxfLineTypeCount][kDxfLineTypeNameSize];
  DxfDimStyle* dimStyles;
  DxfTextStyle* textStyles;
  DxfBlockEntry* blockIndex;    // the BLOCKS index, in file order
  DxfMline* mlines;             // MLINEs collected for the OBJECTS section
  DxfMlineStyle* mlineStyles;   // MLINESTYLE objects while OBJECTS is read
  // header values kept for the pens
  int32_t headerClrD, headerClrT, headerLwd, headerCelWeight;
  // entities not created this read: a coordinate or length beyond the bound
  uint32_t refusedCount;
  // entities not created this read: a SOLID of fewer than three distinct
  // corners, a POLYLINE or SPLINE without usable points
  uint32_t degenerateCount;
  // entities whose extrusion is neither (0,0,1) nor (0,0,-1), read as (0,0,1)
  uint32_t tiltedCount;
  uint16_t leaderCount;         // leaders drawn as symbols in this read
  uint32_t refusedInserts;      // INSERTs of a block on their own chain or too deep
  uint64_t expansionWork;       // block entities read and created in this read
  uint32_t lostDimensions;      // DIMENSIONs without a block that could not be rebuilt
};
RK_API DxfImportContext* dxfContext(void);

// ---------------------------------------------------------------- tokenizer
// Starts reading `file` at offset 0 (drops the read-ahead buffer).
RK_API void dxfBeginRead(int32_t file);
// Moves the read position (and the read-ahead buffer); 1, 0 when refused.
RK_API int dxfSeekTo(int32_t file, uint32_t position);
// The BLOCKS section's bytes [first, last) of `file` are kept apart from
// the read-ahead buffer for the seeks of block expansion; last <= first
// drops them.
RK_API void dxfKeepBlockBytes(int32_t file, uint32_t first, uint32_t last);
// The file position as the readers see it (the read position after each call).
RK_API uint32_t dxfFilePosition(int32_t file);
RK_API int dxfSplitGroupLines(DxfGroup* out, const char* window, uint32_t count);
RK_API int dxfReadGroup(int32_t file, DxfGroup* out);
RK_API DxfGroup* dxfReadGroupsUntil(int32_t file, uint16_t code, const char* wanted);
RK_API int dxfSkipUntil(int32_t file, uint16_t code, const char* wanted, DxfGroup* current);
RK_API int dxfGroupIs(const DxfGroup* g, uint16_t code, const char* wanted);
RK_API int dxfReadSectionName(int32_t file);
RK_API DxfGroup* dxfNewGroup(void);
RK_API void dxfFreeGroups(DxfGroup* list);
RK_API size_t dxfLiveGroups(void);  // nodes handed out and not freed (tests)

// ---------------------------------------------------------------- entry and set-up
RK_API int dxfReadFile(DrawingId id, int32_t file, DxfCvPrm* prm);
RK_API int dxfSkipToEof(int32_t file);
RK_API int dxfSpaceFilter(DxfCvPrm* prm, DxfEntAttr* attr);
RK_API int dxfCommentHasEt(DxfCvPrm* prm);
RK_API int dxfPaperSwitch(DxfCvPrm* prm);
RK_API int dxfSetUpImport(DbCtrl* db, DxfCvPrm* prm);
RK_API int dxfDecimalsOf(double v);
// The paper-scale text of a scale s (factor 1/s): "1/100" for 0.01, "2/1" for 2.
RK_API void dxfScaleText(double s, char* out, size_t size);
RK_API int dxfFitViewToExtents(void);
RK_API int dxfDeleteWorkFile(void);
RK_API int dxfWorkFilePath(char* out, size_t size);
// The runner's deadline (settings: section "DxfImport", key "RunnerTimeoutMs").
RK_API int64_t dxfRunnerTimeoutMs(void);

// ---------------------------------------------------------------- sections and header
// 1 read, 2 read with the end-of-file group already taken, 0 failure.
RK_API int dxfReadSections(DbCtrl* db, int32_t file, DxfCvPrm* prm);
RK_API int dxfReadEntities(DbCtrl* db, int32_t file, DxfCvPrm* prm);
RK_API int dxfReadHeader(DbCtrl* db, DxfGroup* list, DxfCvPrm* prm);
RK_API int dxfFindHeaderVar(const DxfGroup* pair);
RK_API void dxfHeaderPaperScale(DbCtrl* db, double v);

// ---------------------------------------------------------------- tables and name maps
RK_API int dxfReadTables(DbCtrl* db, DxfGroup* list, DxfCvPrm* prm);
RK_API int dxfTableKind(const DxfGroup* pair);
RK_API uint16_t dxfColorMap(const DxfGroup* pair);
RK_API uint16_t dxfColorMapNumber(long n);
RK_API int dxfReverseColor(int native);
RK_API uint16_t dxfLineTypeNumber(const char* name);
RK_API void dxfStripXrefPrefix(const char* name, char* out, size_t size);
RK_API int dxfArrowKind(const char* name, const DxfCvPrm* prm);
RK_API int dxfFindLayer(const char* name);
RK_API DxfDimStyle* dxfFindDimStyle(const char* name);
RK_API DxfTextStyle* dxfFindTextStyle(const char* name);
RK_API void dxfScaleArrowValue(double* value, int kind, double divisor);
RK_API void dxfFreeDimStyles(void);
RK_API void dxfFreeTextStyles(void);
RK_API int dxfWeightIndex(int32_t weight);  // 0..23, 24 for none
// The font index of a STYLE font file (TrueType faces mapped), 255 when none.
RK_API int dxfFontIndexOfFile(const char* fontFile);

// ---------------------------------------------------------------- entities
RK_API int dxfReadEntity(int32_t file, DrawingId id, DxfGroup* current, DxfXform* xf, DxfCvPrm* prm, DxfBlockEntry* blocks);
RK_API void dxfApplyXform(const DxfXform* t, int n, Vector* points, int dimSwitch);
RK_API double dxfScaleLength(const DxfXform* t, double length, int axisY);
RK_API int dxfMakeAttr(const DxfEntAttr* e, Attr* out, const DxfCvPrm* prm);
RK_API int dxfAfterPut(DrawingId id);
RK_API DxfXform* dxfNewRootXform(void);
RK_API void dxfFreeXformChain(DxfXform* root);

// ---------------------------------------------------------------- text conversion
RK_API int dxfSetTextString(StrAttr* attr, const char* text);
RK_API uint16_t dxfFilterText(char* text, DxfCvPrm* prm);
RK_API double dxfObliqueToSlant(double obliqueDegrees);
RK_API void dxfSymbolNameFromBlock(char* name);
RK_API void dxfConvertPercentCodes(char* text, uint16_t* singleCount, uint16_t* doubleCount);
RK_API int dxfPercentNumberCode(const char* p, char* out);
RK_API int dxfPercentCodeLength(const char* p);
RK_API int dxfTextWidthClass(const char* p);
RK_API int dxfMtextWidthClass(const char* p);
RK_API int dxfByteWidthClass(uint8_t byte);
RK_API double dxfEstimateTextWidth(const char* text, double unit);
RK_API double dxfEstimateMtextWidth(const char* text, double unit);
RK_API int dxfReferenceFromJustify(const DxfTextPlace* place);
RK_API int dxfLayoutText(StrAttr* attr, DxfTextPlace* place, const DxfXform* chain, DxfCvPrm* prm);
RK_API int dxfLayoutMtext(StrAttr* attr, DxfTextPlace* place, const DxfXform* chain, DxfCvPrm* prm, double divisor);
RK_API void dxfConvertMtextCodes(char** text, uint16_t* singleCount, uint16_t* doubleCount);
