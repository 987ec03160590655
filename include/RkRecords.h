// The plain records every library of the engine exchanges: points, extent
// boxes, user properties, entity attributes, text attributes, outline
// segments, the flat entity record with its per-kind bodies and the
// paper-scale list. Fields keep their natural alignment; records with
// pointers are sized for 8-byte pointers. Layout checks stand at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkLimits.h"
#include "RkTypes.h"

// ---------------------------------------------------------------- Vector, ExtBox
// A point or free vector of the plane, in drawing units.
struct Vector {
  double x;  // x coordinate
  double y;  // y coordinate
};

// An axis-aligned extent box.
struct ExtBox {
  double minX;  // minimum x
  double minY;  // minimum y
  double maxX;  // maximum x
  double maxY;  // maximum y
};

// The box every union starts from; any point or box widens it.
constexpr ExtBox kRkEmptyExtBox = {kRkBoxInfinity, kRkBoxInfinity, -kRkBoxInfinity, -kRkBoxInfinity};

// ---------------------------------------------------------------- PropDataRec
// One user property: the unit of entity properties, of the drawing file's
// property section, of property data files and of find filters.
struct PropDataRec {
  char name[kRkPropNameSize];    // at most 16 bytes and a zero
  char value[kRkPropValueSize];  // at most 64 bytes and a zero
};

// ---------------------------------------------------------------- Attr
// The attributes handed to every entity creation. Zero fields take the
// ribbon's value or the previous creation's value (see the database).
struct Attr {
  uint8_t color1;        // colour 1, 1..16 (0: the ribbon's line colour)
  uint8_t color2;        // colour 2, 1..16 (0: keep the previous value)
  uint8_t virtualColor;  // virtual-line colour, 17..24 (0: keep the previous value)
  uint16_t layer;        // layer, 1..255 (0: the ribbon's layer)
  uint8_t lineType;      // line type, 1..16 (0: the ribbon's line type)
  uint8_t pen1;          // pen 1, 1..8 (0: the ribbon's pen)
  uint8_t pen2;          // pen 2 (0: keep the previous value)
  uint16_t groupSet;     // groups 1..10 in bits 0..9, used unchanged
  uint8_t realVirtual;   // 1 real, 2 virtual (0: the ribbon's mode + 1)
  uint16_t propCount;    // number of user properties in props
  PropDataRec* props;    // user properties for the new entity (borrowed)
};

// ---------------------------------------------------------------- StrAttr
// Text attributes of a text-bearing entity. The receiver of a filled record
// owns `text` and frees it through the database's release calls.
struct StrAttr {
  uint8_t font;          // font table index
  Vector direction;      // unit vector of the baseline direction
  double height;         // character height
  double width;          // character width
  double lineSpacing;    // line spacing
  double charSpacing;    // character spacing
  double slant;          // slant, radians
  double vOffset;        // vertical offset
  double hOffset;        // horizontal offset
  uint8_t refPosition;   // reference (justification) position 1..9
  uint8_t bold;          // 2 on, 1 off
  uint8_t italic;        // 2 on, 1 off
  uint8_t clip;          // clipped (masking) text: 2 on, 1 off
  uint16_t textLength;   // bytes of text including the terminating zero
  char* text;            // allocated copy of the text, or null
};

// ---------------------------------------------------------------- SubEnt
// Geometry of a line segment.
struct SubEntLine {
  Vector start;  // start point
  Vector end;    // end point
};
// Geometry of a circle: the radius is quadrant[0].x - centre.x.
struct SubEntCircle {
  Vector centre;       // centre
  Vector quadrant[4];  // (cx+r, cy), (cx, cy+r), (cx-r, cy), (cx, cy-r)
};
// Geometry of an arc.
struct SubEntArc {
  Vector centre;     // centre
  Vector start;      // start point
  Vector end;        // end point
  double direction;  // 1.0 counter-clockwise from start to end, else 0.0
  double radius;     // radius
};
// Geometry of an ellipse or an elliptic arc (for an ellipse start and end
// are both the end of the long axis and direction is 0.0).
struct SubEntEllipse {
  Vector centre;       // centre
  Vector start;        // start point
  Vector end;          // end point
  double direction;    // 1.0 counter-clockwise from start to end, else 0.0
  double unused;       // not set for an ellipse, 0.0 for an elliptic arc
  double longRadius;   // a
  double shortRadius;  // b
  double axisAngle;    // angle of the long axis, radians
  double zero;         // always 0.0
};

// One outline segment: the currency of clipping, edge tables, outlines and
// the length, area and moment calculations.
struct SubEnt {
  uint8_t kind;  // kEntLine, kEntCirc, kEntArc, kEntOval, kEntEarc; others carry only the kind
  union {
    double values[12];       // the geometry area, read per kind
    SubEntLine line;         // kind 1
    SubEntCircle circle;     // kind 3
    SubEntArc arc;           // kind 4
    SubEntEllipse ellipse;   // kinds 5 and 6
  };
  uint8_t flag1;  // 1 for a line, else 0 unless the builder sets it
  uint8_t flag2;  // as flag1
  // Tags of the third to sixth two-double slots, set by the outline trace
  // (the last doubles as its open mark); 0 unless a builder sets them. They
  // sit in what was the record's padding: its size does not change.
  uint8_t flag3;
  uint8_t flag4;
  uint8_t flag5;
  uint8_t flag6;
};

// ---------------------------------------------------------------- EntParam bodies
// The body of each kind in the flat entity record; also the parameter record
// of the kind's creation call. Point fields are the entity's stored points,
// "real n" and "int n dk" name the stored values they come from.

struct LineParam {
  Vector start;  // point 0
  Vector end;    // point 1
};

struct PontParam {
  Vector point;   // point 0
  uint8_t shape;  // point shape (int 0 d0)
};

struct CircParam {
  Vector centre;  // point 0
  double radius;  // real 0
};

struct ArcParam {
  Vector centre;      // point 0
  Vector start;       // point 1
  Vector end;         // point 2
  double radius;      // real 0
  uint8_t direction;  // 1 counter-clockwise from start to end (int 0 d0)
};

struct OvalParam {
  Vector centre;       // point 0
  double longRadius;   // real 0
  double shortRadius;  // real 1
  double axisAngle;    // real 2, radians
};

struct EarcParam {
  Vector centre;       // point 0
  Vector start;        // point 1
  Vector end;          // point 2
  double longRadius;   // real 0
  double shortRadius;  // real 1
  double axisAngle;    // real 2, radians
  uint8_t direction;   // turning direction (int 0 d0)
};

struct HoleParam {
  Vector centre;  // point 0
  double radius;  // real 0
  double angle;   // real 1
};

struct SplnParam {
  uint8_t closed;   // closed flag (int 0 d2)
  uint16_t count;   // point count n (int 0 low word)
  Vector* points;   // the n points, read by creation; the flattener leaves it
};

// Text and symbol text (kinds 10, 11).
struct AtexParam {
  Vector refPoint;  // point 1
  StrAttr text;     // text block
};

struct LlinParam {
  uint16_t count;     // point count n (int 0 low word)
  Vector* points;     // the n points, read by creation; the flattener leaves it
  uint8_t mark;       // terminal mark (int 0 d2)
  double markLength;  // terminal-mark length (real 0)
};

struct LtexParam {
  Vector textPoint;   // point 1
  Vector leader1;     // point 2
  Vector leader2;     // point 3
  uint8_t mark;       // terminal mark (int 1 d0)
  double markLength;  // terminal-mark length (real 7)
  StrAttr text;       // text block
};

struct BalnParam {
  Vector point1;      // point 1
  Vector point2;      // point 2
  double markerSize;  // real 7
  uint8_t mark;       // terminal mark (int 1 d0)
  double markLength;  // terminal-mark length (real 8)
  StrAttr text;       // text block
};

struct MakrParam {
  Vector point;       // point 1
  double markerSize;  // real 7
  StrAttr text;       // text block
};

// One element of a boundary or of a symbol's geometry, as handed to
// creation: `values` points to the body of the element's kind (LineParam,
// CircParam, ArcParam, OvalParam or EarcParam).
struct BoundaryElement {
  uint8_t kind;  // kEntLine, kEntCirc, kEntArc, kEntOval or kEntEarc
  void* values;  // the element's body (borrowed)
};

struct FillParam {
  Vector base;                  // point 0
  uint8_t patternKind;          // int 0 d0
  double* patternValues;        // allocated pattern reals (2, 3, 4 or 5 by kind), or null
  uint16_t boundaryCount;       // number of boundary sub-entities
  BoundaryElement* boundary;    // read by creation; the flattener leaves it
};

struct PaintParam {
  uint16_t boundaryCount;     // number of boundary sub-entities
  BoundaryElement* boundary;  // read by creation; the flattener leaves it
};

struct SymbParam {
  uint16_t nameLength;        // int 0 low word
  char* name;                 // allocated copy of the symbol name (nameLength bytes)
  Vector refPoint;            // point 0
  double angle;               // real 0
  double scale;               // real 1
  uint16_t memberCount;       // the entity's sub-entity count
  BoundaryElement* members;   // the symbol's elements, read by creation
};

// Referenced symbol and referenced picture (kinds 28, 29).
struct RsymParam {
  uint16_t nameLength;  // int 0 low word
  char* fileName;       // allocated copy of the referenced file name
  Vector refPoint;      // point 0
  Vector frame[4];      // frame corners, points 1 to 4
  double angle;         // real 0
  double scale;         // real 1
};

struct ShetParam {
  uint8_t frameKind;  // int 0 d0
  Vector corners[4];  // points 0 to 3
  double angle;       // real 0, radians
  double scale;       // real 1
};

// Linear dimension (kind 12); the bracketed numbers are attribute codes.
struct DimlParam {
  Vector points[13];        // points 1 to 13
  uint8_t valueKind;        // int 1 d0 [112]
  double figureDistance;    // real 7 [520]
  double dimInterval;       // real 8 [521]
  uint8_t decimals;         // int 1 d1 [113]
  uint8_t zeroOmit;         // int 0 d3 bit 0 [114]
  uint8_t digitGrouping;    // int 3 d0 [129]
  uint8_t leaderMode;       // int 1 d3 [115]
  uint8_t level;            // int 1 d2 [116]
  double overshoot;         // real 9 [522]
  double termLength1;       // real 10 [523]
  double termLength2;       // real 11 [524]
  double leaderTermLength;  // real 12 [525]
  uint8_t extLine1;         // int 0 d3 bit 1 [117]
  uint8_t extLine2;         // int 0 d3 bit 2 [118]
  uint8_t dimDirection;     // int 0 d3 bit 3 [119]
  uint8_t termMark1;        // int 2 d0 [120]
  uint8_t termMark2;        // int 2 d1 [121]
  uint8_t leaderTermMark;   // int 2 d2 [122]
  double obliqueAngle;      // real 13 [526], radians
  uint8_t broken;           // int 0 d3 bit 5 [123]
  double brokenValue;       // real 14 [527]
  uint8_t chainCode;        // int 2 d3 [124]
  double shaftLength1;      // real 15 [528]
  double shaftLength2;      // real 16 [529]
  uint8_t valueChanged;     // int 0 d3 bit 6 [130]
  StrAttr text;             // text block
};

// Angular and arc-length dimensions (kinds 13, 19).
struct DimaParam {
  Vector points[11];        // points 1 to 11
  uint8_t valueKind;        // int 1 d0
  double figureDistance;    // real 7
  double dimInterval;       // real 8
  uint8_t decimals;         // int 1 d1
  uint8_t zeroOmit;         // int 0 d3 bit 0
  uint8_t digitGrouping;    // int 3 d0
  uint8_t leaderMode;       // int 1 d3
  uint8_t level;            // int 1 d2; for kind 19 the arc-length auxiliary (int 0 d3 bit 4)
  double overshoot;         // real 9
  double termLength1;       // real 10
  double termLength2;       // real 11
  double leaderTermLength;  // real 12
  uint8_t extLine1;         // int 0 d3 bit 1
  uint8_t extLine2;         // int 0 d3 bit 2
  uint8_t dimDirection;     // int 0 d3 bit 3
  uint8_t termMark1;        // int 2 d0
  uint8_t termMark2;        // int 2 d1
  uint8_t leaderTermMark;   // int 2 d2
  double shaftLength1;      // real 13
  double shaftLength2;      // real 14
  uint8_t valueChanged;     // int 0 d3 bit 6
  StrAttr text;             // text block
};

// Mould dimension (kind 14).
struct DimoParam {
  Vector points[9];         // points 1 to 9
  uint8_t valueKind;        // int 1 d0
  double figureDistance;    // real 7
  double dimInterval;       // real 8
  uint8_t decimals;         // int 1 d1
  uint8_t zeroOmit;         // int 0 d3 bit 0
  uint8_t digitGrouping;    // int 3 d0
  uint8_t leaderMode;       // int 1 d3
  uint8_t level;            // int 1 d2
  double overshoot;         // real 9
  double shiftLineLength;   // real 10
  double shiftLineHeight;   // real 11
  uint8_t mouldDigits;      // int 2 d0
  uint8_t broken;           // int 0 d3 bit 5
  double brokenValue;       // real 12
  uint8_t chainCode;        // int 2 d3
  uint8_t valueChanged;     // int 0 d3 bit 6
  StrAttr text;             // text block
};

// One-sided dimension (kind 20).
struct DimsParam {
  Vector points[9];         // points 1 to 9
  uint8_t valueKind;        // int 1 d0
  double figureDistance;    // real 7
  double dimInterval;       // real 8
  uint8_t decimals;         // int 1 d1
  uint8_t zeroOmit;         // int 0 d3 bit 0
  uint8_t digitGrouping;    // int 3 d0
  uint8_t leaderMode;       // int 1 d3
  uint8_t level;            // int 1 d2
  double overshoot;         // real 9
  double termLength;        // real 10
  uint8_t extLine;          // int 0 d3 bit 1
  uint8_t dimDirection;     // int 0 d3 bit 3
  uint8_t termMark;         // int 2 d0
  uint8_t broken;           // int 0 d3 bit 5
  double brokenValue;       // real 11
  double shaftLength;       // real 12
  uint8_t chainCode;        // int 2 d3
  uint8_t valueChanged;     // int 0 d3 bit 6
  StrAttr text;             // text block
};

// Radius dimension with a jogged line (kind 16).
struct DimbParam {
  Vector points[5];         // points 1 to 5
  uint8_t valueKind;        // int 1 d0
  uint8_t decimals;         // int 1 d1
  uint8_t zeroOmit;         // int 0 d3 bit 0
  uint8_t digitGrouping;    // int 3 d0
  uint8_t leaderMode;       // int 1 d3
  uint8_t dimDirection;     // int 0 d3 bit 3
  uint8_t termMark;         // int 2 d0
  double termLength;        // real 7
  double shaftLength;       // real 8
  uint8_t valueChanged;     // int 0 d3 bit 6
  StrAttr text;             // text block
};

// Radius and diameter dimensions (kinds 15, 17).
struct DimrParam {
  Vector points[4];         // points 1 to 4
  uint8_t valueKind;        // int 1 d0
  uint8_t decimals;         // int 1 d1
  uint8_t zeroOmit;         // int 0 d3 bit 0
  uint8_t digitGrouping;    // int 3 d0
  uint8_t leaderMode;       // int 1 d3
  uint8_t dimDirection;     // int 0 d3 bit 3
  uint8_t termMark;         // int 2 d0
  double termLength;        // real 7
  double shaftLength;       // real 8
  uint8_t valueChanged;     // int 0 d3 bit 6
  StrAttr text;             // text block
};

// Chamfer dimension (kind 18).
struct DimcParam {
  Vector points[5];         // points 1 to 5
  uint8_t valueKind;        // int 1 d0
  uint8_t decimals;         // int 1 d1
  uint8_t zeroOmit;         // int 0 d3 bit 0
  uint8_t digitGrouping;    // int 3 d0
  uint8_t leaderMode;       // int 1 d3
  uint8_t dimDirection;     // int 0 d3 bit 3
  uint8_t termMark;         // int 2 d0
  double termLength;        // real 7
  uint8_t valueChanged;     // int 0 d3 bit 6
  StrAttr text;             // text block
};

// One column of a parts list.
struct PlstColInfo {
  double width;   // column width (real 16 + i)
  uint8_t type;   // column type (int 6 + i d0)
  uint8_t flags;  // column flags (int 6 + i d1)
};

// Parts list (kind 46). The text styles carry no text.
struct PlstParam {
  uint16_t tableWord;       // int 0 low word [211]
  uint16_t columnCount;     // int 0 high word [212]
  uint8_t lineFormats[12];  // int 2 d0..d2, int 4 d0, int 5 d0, int 3 d0, int 4 d1,
                            // int 5 d1, int 3 d1, int 3 d2, int 4 d2, int 5 d2 [141..152]
  Vector base;              // point 1 [607]
  StrAttr firstStyle;       // font int 1 d0, reals 0..6, bold/italic int 1 d1 bits 0, 1
  StrAttr secondStyle;      // font int 1 d2, reals 7..13, bold/italic int 1 d3 bits 0, 1
  double tableValue1;       // real 14
  double tableValue2;       // real 15
  PlstColInfo* columns;     // column table read by creation; the flattener leaves it null
};

// ---------------------------------------------------------------- EntParam
constexpr size_t kRkEntParamBodySize = 432;  // bytes of the per-kind body

// The flat record of one entity: its kind, then the body of that kind in one
// storage. The body of a kind without a flat form stays raw.
struct EntParam {
  uint32_t kind;  // low byte the EntityKind, upper three bytes always zero
  union {
    alignas(8) unsigned char raw[kRkEntParamBodySize];  // the body as bytes
    LineParam line;      // 1
    PontParam pont;      // 2
    CircParam circ;      // 3
    ArcParam arc;        // 4
    OvalParam oval;      // 5
    EarcParam earc;      // 6
    HoleParam hole;      // 7
    SplnParam spln;      // 9
    AtexParam atex;      // 10, 11
    DimlParam diml;      // 12
    DimaParam dima;      // 13, 19
    DimoParam dimo;      // 14
    DimrParam dimr;      // 15, 17
    DimbParam dimb;      // 16
    DimcParam dimc;      // 18
    DimsParam dims;      // 20
    LlinParam llin;      // 21
    LtexParam ltex;      // 22
    BalnParam baln;      // 23
    MakrParam makr;      // 24
    FillParam fill;      // 25
    PaintParam paint;    // 26
    SymbParam symb;      // 27
    RsymParam rsym;      // 28, 29
    ShetParam shet;      // 30
    PlstParam plst;      // 46
  };
};

// ---------------------------------------------------------------- PaperScaleList
// One row of the paper-scale list.
struct PaperScaleRow {
  char text[kRkPaperScaleTextSize];  // scale text, at most 12 characters and a zero
  double value;                      // the text's number or the scale factor (by producer)
};

// The exchange record of the paper-scale list; the rows are allocated with
// the kernel's allocator (room for count + 1) and released through it.
struct PaperScaleList {
  uint16_t count;       // number of rows
  PaperScaleRow* rows;  // the rows, or null
};

// ---------------------------------------------------------------- layout checks
static_assert(sizeof(void*) == 8, "records are laid out for 8-byte pointers");
static_assert(sizeof(Vector) == 16);
static_assert(sizeof(ExtBox) == 32);
static_assert(sizeof(PropDataRec) == 82 && offsetof(PropDataRec, value) == 17);
static_assert(offsetof(Attr, layer) == 4 && offsetof(Attr, groupSet) == 10);
static_assert(offsetof(Attr, propCount) == 14 && offsetof(Attr, props) == 16);
static_assert(sizeof(Attr) == 24);  // 20 with 4-byte pointers
static_assert(offsetof(StrAttr, direction) == 8 && offsetof(StrAttr, hOffset) == 72);
static_assert(offsetof(StrAttr, refPosition) == 80 && offsetof(StrAttr, textLength) == 84);
static_assert(offsetof(StrAttr, text) == 88 && sizeof(StrAttr) == 96);
static_assert(offsetof(SubEnt, values) == 8 && offsetof(SubEnt, flag1) == 104);
static_assert(sizeof(SubEnt) == 112);
static_assert(sizeof(SubEntEllipse) == sizeof(double) * 12);
static_assert(offsetof(EntParam, raw) == 8 && sizeof(EntParam) == 440);
// The linear dimension's body fills the whole body storage.
static_assert(offsetof(DimlParam, text) == 336 && sizeof(DimlParam) == kRkEntParamBodySize);
static_assert(offsetof(DimlParam, obliqueAngle) == 280 && offsetof(DimlParam, valueChanged) == 328);
// A sheet's corners follow one 8-byte field.
static_assert(offsetof(ShetParam, corners) == 8);
static_assert(sizeof(PlstColInfo) == 16);
static_assert(sizeof(PaperScaleRow) == 24 && offsetof(PaperScaleRow, value) == 16);
static_assert(sizeof(PaperScaleList) == 16);  // 8 with 4-byte pointers
