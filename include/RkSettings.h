// The settings records one drawing carries: default styles of new entities,
// environment settings and the blank (non-display) filter, as the drawing
// keeps them and as the get and set calls exchange them. Plain records,
// copied field by field; angles in radians, colours and pens by number.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- default styles
// General attributes of new entities.
struct DefAttr {
  uint8_t color;        // 1..16
  uint8_t lineType;     // 1..16
  uint8_t pen;          // 1..8
  uint8_t realVirtual;  // 1 real, 2 virtual
};

// Dimension style.
struct DefDimension {
  uint8_t color;          // DIMNCOL, colour of the dimension lines
  uint8_t pen;            // DIMNPEN
  uint8_t prod;           // PROD, 0..2
  uint8_t dalen;          // DALEN, 0..1
  uint8_t termDirection;  // TMDIR, 0: terminal marks never turned outside
  double span;            // DSPAN, spacing between dimension lines
  double shift;           // DSIFT
  double offset;          // DOFST
  double overLine;        // OVERLN
  double shiftFigure;     // SHIFF
  double slantAngle;      // SSLTA
  uint8_t decimals;       // DPLCE
  uint8_t ordPlaces;      // ORDPL
  uint8_t zeroOmit;       // ZOMTF
  double termLength;      // TMLEN
  uint8_t termType;       // TMTYP, 0..4
  double scale;           // DSCAL
  char scaleText[12];     // SCLTEXT, at most 11 characters and a zero
  uint8_t leaderType;     // LITYPE, 0, 1, 3 or 4
  double leaderLength;    // LILENG
};

// Dimension-text style.
struct DefDimnText {
  uint8_t pen;         // TEXTPEN
  uint8_t color;       // TEXTCOL
  double height;       // HEIG
  double width;        // WIDT
  double charSpacing;  // HINT
  double lineSpacing;  // VINT
  double slant;        // SLAN
  uint8_t font;        // FONT
  uint8_t bold;        // BOLD, 1 or 2
  uint8_t italic;      // ITALIC
  uint8_t clip;        // CLIP, 1 or 2
};

// Text style.
struct DefText {
  uint8_t refPosition;  // TREFE, 1..9
  double height;        // HEIG
  double width;         // WIDT
  double charSpacing;   // HINT
  double lineSpacing;   // VINT
  double slant;         // SLAN
  double direction;     // DIR, angle of the baseline
  uint8_t tab;          // TAB, blanks per tab
  uint8_t length;       // LEN, characters per line
  uint8_t font;         // FONT
  uint8_t bold;         // BOLD, 1 or 2
  uint8_t italic;       // ITALIC, 1 or 2
  uint8_t clip;         // CLIP, 1 or 2
};

// Symbol-text style.
struct DefSymbText {
  uint8_t refPosition;  // REFE, 1..9
  double height;        // HEIG
  double width;         // WIDT
  double slant;         // SLAN
  double direction;     // DIR
  uint8_t font;         // FONT
  uint8_t clip;         // CLIP, 1 or 2
};

// Leader (pointer) style.
struct DefPointer {
  uint8_t pen;          // PNTPEN
  uint8_t color;        // PNTCOL
  uint8_t textColor;    // TEXTCOL
  uint8_t textPen;      // TEXTPEN
  double height;        // HEIG
  double width;         // WIDT
  double charSpacing;   // HINT
  double lineSpacing;   // VINT
  double slant;         // SLAN
  uint8_t font;         // FONT
  uint8_t bold;         // BOLD, 1 or 2
  uint8_t italic;       // ITARIC, 1 or 2
  double termLength;    // TMLEN
  uint8_t termType;     // TMTYP, 0..4
  double markSize;      // MSIZE
};

// Centre lines.
struct DefCline {
  uint8_t color;  // CLCOL, virtual-line colour of new entities (17..24)
  double length;  // CLLENG, extension length
};

// Hole default.
struct DefHole {
  uint8_t pen;    // 1..8
  uint8_t color;  // 1..16
};

// The seven hatch patterns; single and cross hatches have a slot per hatch
// type (index 0 for type 1, 1 for type 2).
struct DefFill {
  double single[2][2];   // angle, interval
  double cross[2][4];    // angle 1, interval 1, angle 2, interval 2
  double dbl[3];         // angle, interval, gap
  double earth[2];       // angle, interval
  double cylinder[3];    // angle, interval, gfactor
  double stackBrick[5];  // angle, height, width, width offset, height offset
  double runBrick[5];    // the same for the running bond
};

// Parts-list table style.
struct DefPartsList {
  uint8_t formats[16];     // PENFRAME .. DISPFLAGS in file order
  double titleHeight;      // TITLEHEIG
  double titleWidth;       // TITLEWIDT
  double titleCharSpacing; // TITLEHINT
  double titleLineSpacing; // TITLEVINT
  double titleSlant;       // TITLESLAN
  double titleDirection;   // TITLEDIR
  uint8_t titleFont;       // TITLEFONT
  uint8_t titleBold;       // TITLEBOLD
  uint8_t titleItalic;     // TITLEITALIC
  double valueHeight;      // VALUEHEIG
  double valueWidth;       // VALUEWIDT
  double valueCharSpacing; // VALUEHINT
  double valueLineSpacing; // VALUEVINT
  double valueSlant;       // VALUESLAN
  double valueUnused;      // exchanged but not kept by the drawing
  uint8_t valueFont;       // VALUEFONT
  uint8_t valueBold;       // VALUEBOLD
  uint8_t valueItalic;     // VALUEITALIC
};

constexpr size_t kRkEntryTextCount = 5;  // registered entry texts
constexpr size_t kRkEntryTextSize = 9;   // at most 8 bytes and a zero

// All default styles of one drawing, in the order a new drawing fills them.
struct DbDefaults {
  DefCline cline;
  DefDimension dimension;
  DefDimnText dimnText;
  char entryTexts[kRkEntryTextCount][kRkEntryTextSize];
  double cdiff[3];           // tolerance texts: TEXT, UPTX, DNTX
  DefText text;
  DefFill fill;
  double techIllAngles[2];   // left axis, right axis
  DefHole hole;
  DefSymbText symbText;
  DefPointer pointer;
  uint8_t pointShape;        // 0..4
  DefAttr attr;
  DefPartsList partsList;
  uint8_t winObj;
};

// ---------------------------------------------------------------- environment
struct EnvDimensionMode {
  uint8_t sstd;  // 0..3
  uint8_t run;   // 0..1
  uint8_t ordd;  // 0..1
  uint8_t step;  // 0..1
};

struct EnvUnit {
  uint8_t length;  // 0 mm, 1 m, 2 km, 3 inch
  uint8_t angle;   // 0 degrees, 1 degrees-minutes-seconds
};

// Display switches, each 0 or 1.
struct EnvDisplay {
  uint8_t popin;       // closed regions
  uint8_t snapPoints;  // EXPT, existing points
  uint8_t refNames;    // REFN
  uint8_t symbRefs;    // SYMBREF
  uint8_t illust;      // ILLUST
  uint8_t drag;        // DRAG
  uint8_t dmep;        // DMEP, dimension end points
  uint8_t params;      // PARM
};

struct EnvCursorType {
  uint16_t type;       // 0, 10, 15 or 25: half width of the pick aperture
  uint8_t extension;   // CUREXT
};

// Paper scale: the factor is drawing units per paper unit.
struct EnvPScale {
  uint8_t index;   // entry of the ribbon's paper-scale list
  char text[15];   // at most 11 characters and a zero
  double factor;   // 100 for "1/100"
};

struct EnvArcDivide {
  uint8_t on;    // ARCFLG
  double angle;  // ARCANG
};

struct EnvPenNum {
  uint8_t on;         // PENSW
  uint8_t colors[8];  // colours of pens 1..8
};

struct EnvGrid {
  uint8_t on;              // GSWICT
  uint8_t type;            // 0 rectangular, 1 slanted
  double intervalX;        // INTX
  double intervalY;        // INTY
  uint16_t markX;          // MRKX
  uint16_t markY;          // MRKY
  double angle;            // ANGL, slanted angle
  double slantInterval;    // IINT
  uint16_t slantMark;      // IMRK
};

struct EnvPenWidth {
  uint8_t on;         // PENWDTSW
  double widths[8];   // output widths of pens 1..8
};

struct EnvPenDispWidth {
  uint8_t on;          // PENDWDTSW
  uint16_t widths[8];  // display widths of pens 1..8
};

struct EnvAnnotate {
  uint8_t flag;    // not in the environment file
  double offset;   // OFST, offset of annotation texts
};

// All environment settings of one drawing, in the order a new drawing fills them.
struct DbEnvironment {
  EnvPenNum penNum;
  EnvPScale pScale;
  uint8_t clineType;         // centre-line line type
  EnvGrid grid;
  EnvDimensionMode dimensionMode;
  EnvUnit unit;
  EnvArcDivide arcDivide;
  EnvDisplay display;
  uint8_t textRatio[3];      // ZOMIT, CDIFF, DECUP
  double index[2];           // STANG (start angle), ADANG (step angle)
  EnvCursorType cursor;
  double paning[2];          // MOVE, ZOOM
  uint8_t textBoxMode;       // TEXTBOX
  uint8_t paramExec;         // PEXEFLAG
  EnvPenWidth penWidth;
  EnvPenDispWidth penDispWidth;
  EnvAnnotate annotate;
  uint8_t systemProp;        // SPDISP
  uint8_t antDosCv;          // ANTDOSFLAG
};

// ---------------------------------------------------------------- blank filter
constexpr size_t kRkBlankKindGroups = 16;

// The exchange record of the whole filter; every byte a switch (0 blanks).
struct BlankFilter {
  uint8_t colors[16];                  // entity colours 1..16 (colour 1)
  uint8_t pens[8];                     // pens 1..8 (pen 1)
  uint8_t lineTypes[16];               // line types 1..16
  uint8_t kinds[kRkBlankKindGroups];   // kind groups: line, circle/arc, oval/earc, spline,
                                       // hole, texts, dimensions, leaders, fill, paint, symbol,
                                       // grouped, ref picture, ref symbol, sheet, parts list
  uint8_t point;                       // kind 2
  uint8_t spare;
  uint8_t winObj;                      // kind 48
  uint8_t virtualShown;                // 1 shows virtual entities whatever else
};

// The filter as the drawing keeps it (the renderer reads it in this order):
// kind switches first, then the value switches, then the two mode bytes.
struct DbBlank {
  uint8_t kinds[kRkBlankKindGroups];
  uint8_t point;
  uint8_t spare;
  uint8_t winObj;
  uint8_t colors[16];
  uint8_t pens[8];
  uint8_t lineTypes[16];
  uint8_t virtualShown;
  uint8_t realHidden;  // nonzero hides entities that are not virtual
};

static_assert(sizeof(DefAttr) == 4);
static_assert(sizeof(EnvPScale) == 24 && offsetof(EnvPScale, factor) == 16);
static_assert(sizeof(BlankFilter) == 60 && offsetof(BlankFilter, kinds) == 40);
static_assert(sizeof(DbBlank) == 61);
static_assert(sizeof(EnvDimensionMode) == 4 && sizeof(EnvDisplay) == 8);

// ---------------------------------------------------------------- limits of the settings
constexpr uint8_t kRkPScaleMaxIndex = 101;  // highest paper-scale index a drawing accepts
constexpr size_t kRkPScaleTextMax = 11;     // characters of a drawing's paper-scale text
constexpr size_t kRkScaleTextMax = 11;      // characters of the dimension style's scale text
