// The DXF import's blocks and the entities built from several parts: the
// BLOCKS index, INSERT expansion through transform records and the native
// symbols it makes (also used by the dimension rebuild), the LEADER reader,
// and the MLINEs collected during ENTITIES and built with their styles at
// OBJECTS. Exported for the other readers, the tests and the fuzz targets.
#pragma once

#include <cstdint>

#include "RkDXF32/import_steps.h"

// ---------------------------------------------------------------- limits
constexpr int kDxfInsertDepthMax = 64;                  // nested INSERT levels expanded
constexpr uint64_t kDxfExpansionWorkMax = 1ull << 24;   // block entities read and created per read
constexpr uint16_t kDxfLeaderLineMax = 5;               // vertices of one native leader line
constexpr uint16_t kDxfOutlineEdges = 600;              // edges of a traced MLINE fill outline

// ---------------------------------------------------------------- records
// One BLOCK of the BLOCKS section.
struct DxfBlockEntry {
  char name[kDxfValueMax + 1];  // the block's whole group 2
  Vector base;                  // base point (groups 10 and 20; 0 when absent)
  uint32_t position;            // read position of the block's first entity
  DxfBlockEntry* next;          // following block in file order
};

// One MLINE entity, kept until OBJECTS. Its vertices have gone through the
// transform chain it was read under; a block's values are those of that
// moment.
struct DxfMline {
  char styleName[kDxfValueMax + 1];  // group 2
  uint8_t justification;             // group 70 (kept, not used)
  uint8_t closed;                    // 1 when group 71 is exactly 3
  uint16_t vertexCount;              // vertices held (at most group 72's count)
  uint16_t elementCount;             // group 73 (kept, not used)
  char layerName[kDxfValueMax + 1];  // group 8
  double scale;                      // group 40, scaled by the chain
  int8_t side;                       // +1 a positive offset runs left of the travel, -1 right
  uint16_t paperSpace;               // group 67 at top level (kept, not used)
  uint16_t insertLayer;              // the context's insert layer row when read
  uint8_t blockColor;                // the context's block colour when read
  uint16_t blockLineType;            // the context's block line type when read
  Vector* vertices;                  // vertexCount points (allocated), or null
  DxfMline* next;
};

// One element of an MLINESTYLE.
struct DxfMlineElement {
  double offset;      // group 49
  uint16_t color;     // group 62 through the colour map, low byte
  uint16_t lineType;  // group 6 (dxfLineTypeNumber)
};

// Style flags of an MLINESTYLE (group 70).
constexpr uint16_t kDxfMlineFill = 1;
constexpr uint16_t kDxfMlineJoints = 2;
constexpr uint16_t kDxfMlineStartSquare = 16;
constexpr uint16_t kDxfMlineStartInner = 32;
constexpr uint16_t kDxfMlineStartRound = 64;
constexpr uint16_t kDxfMlineEndSquare = 256;
constexpr uint16_t kDxfMlineEndInner = 512;
constexpr uint16_t kDxfMlineEndRound = 1024;

// One MLINESTYLE object of the OBJECTS section.
struct DxfMlineStyle {
  char name[kDxfValueMax + 1];  // group 2
  uint16_t flags;               // group 70 (kDxfMline...)
  uint16_t fillColor;           // the object's first group 62, as written
  double startAngle, endAngle;  // groups 51 and 52, degrees
  uint16_t elementCount;        // elements held (at most group 71's count)
  DxfMlineElement* elements;    // elementCount elements (allocated), or null
  DxfMlineStyle* next;
};

// ---------------------------------------------------------------- layers and styles
// The layer of an entity named `layerName` (layer "0" inside a block: the
// INSERT's row): its number, colour and line type into `attr`.
RK_API void dxfResolveLayer(DxfEntAttr* attr, const char* layerName);
// The entity's own line type and colour over its layer's (0 BYBLOCK, 255
// BYLAYER, only the colour's low byte counts) and its line weight.
RK_API void dxfApplyStyle(DxfEntAttr* attr, uint16_t lineType, uint16_t color, int32_t lineWeight);

// ---------------------------------------------------------------- blocks and INSERT
// Indexes the BLOCKS section (its header read); the count, -1 on failure.
RK_API int32_t dxfIndexBlocks(DbCtrl* db, int32_t file, DxfCvPrm* prm);
// The block of exactly that name, or null.
RK_API DxfBlockEntry* dxfFindBlockEntry(const char* name);
RK_API void dxfFreeBlockIndex(void);
// The INSERT entity whose pair is `current`; 1, 0 on failure.
RK_API int dxfReadInsert(int32_t file, DrawingId id, DxfGroup* current, DxfXform* parent, DxfCvPrm* prm);
// The ATTRIBs from `current` to "SEQEND" (left current) as texts; 1 or 0.
RK_API int dxfReadAttribs(int32_t file, DrawingId id, DxfGroup* current, DxfXform* parent, const DxfEntAttr* insert,
                          DxfCvPrm* prm);
// A resolved INSERT: its symbol at top level, then its block through `t`.
RK_API int dxfExpandInsert(int32_t file, DrawingId id, const DxfEntAttr* attr, DxfXform* t, DxfCvPrm* prm,
                           const DxfBlockEntry* entry);
// The block's entities through `t`, every one taken by the space filter;
// the read position returns to t's return position. 1, 0 on failure.
RK_API int dxfExpandBlock(int32_t file, DrawingId id, DxfXform* t, DxfCvPrm* prm, const DxfBlockEntry* entry);
// A native symbol at (x, y) named after the block; 1, 0 on failure.
RK_API int dxfPutSymbol(DrawingId id, const DxfEntAttr* attr, double x, double y, double rotation, double scale,
                        const char* blockName);
// The budget of block work of one read (0: the default); a read that
// spends it fails as when the store is full.
RK_API void dxfSetExpansionLimit(uint64_t units);
// Spends units of the read's budget; 0 once it is spent.
RK_API int dxfSpendExpansion(uint64_t units);

// ---------------------------------------------------------------- LEADER
RK_API int dxfReadLeader(int32_t file, DrawingId id, DxfGroup* current, DxfXform* chain, DxfCvPrm* prm);
// One leader line per array cell of the chain; 1, 0 on failure.
RK_API int dxfPutLeaderLine(DrawingId id, const DxfEntAttr* attr, const DxfXform* chain, DxfCvPrm* prm,
                            const Vector* vertices, uint16_t count, uint8_t kind, double size);
// The arrowhead at segment[0] pointing along the segment; 1, 0 on failure.
RK_API int dxfPutLeaderArrow(DrawingId id, const DxfEntAttr* attr, const DxfXform* chain, DxfCvPrm* prm,
                             const Vector* segment, uint8_t kind, double size);

// ---------------------------------------------------------------- MLINE
// Collects the MLINE whose pair is `current`; 1, 0 on failure.
RK_API int dxfReadMline(int32_t file, DrawingId id, DxfGroup* current, DxfXform* chain, DxfCvPrm* prm);
// The MLINESTYLE objects of the OBJECTS section's list; 1, 0 out of memory.
RK_API int dxfReadMlineStyles(DbCtrl* db, DxfGroup* objects, DxfCvPrm* prm);
// Every collected MLINE as a symbol named SMLN0001, ...; 1, 0 on failure.
RK_API int dxfBuildMlines(DrawingId id, const DxfMline* mlines, const DxfMlineStyle* styles, DxfCvPrm* prm);
RK_API void dxfFreeMlines(void);
RK_API void dxfFreeMlineStyles(void);
