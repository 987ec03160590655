// The DXF conversion-parameter record that steers a DXF import, export or
// batch conversion: a common part (where it came from, a comment), an import
// part and an export part. Its caller owns it for the duration of the call;
// it holds no pointer and never goes to a file as it stands.
#pragma once

#include <cstddef>
#include <cstdint>

// Sizes of the record's texts and tables (the used length is one less than
// the size, or as stated).
constexpr size_t kDxfPrmPathSize = 260;           // prmFilePath
constexpr size_t kDxfPrmCommentSize = 44;         // comment field
constexpr size_t kDxfPrmCommentMax = 40;          // bytes of it used
constexpr size_t kDxfLineTypeCount = 16;          // native line types 1..16
constexpr size_t kDxfLineTypeNameSize = 60;       // one line-type name (list), at most 59 used
constexpr size_t kDxfValueSeparatorSize = 41;     // inDimValueSeparator, at most 40 used
constexpr size_t kDxfBlockNamesSize = 260;        // one block-name list
constexpr size_t kDxfBlockNamesMax = 255;         // bytes of it used
constexpr size_t kDxfColourCount = 256;           // DXF colour numbers 0..255
constexpr size_t kDxfLineWidthCount = 25;         // DXF line-width indexes 0..24
constexpr size_t kDxfOutColourCount = 16;         // native colours 1..16
constexpr size_t kDxfOutPenCount = 8;             // native pens 1..8

struct DxfCvPrm {
  // ---------------------------------------------------------------- common part
  char prmFilePath[kDxfPrmPathSize];  // the parameter file last read or bound
  char comment[kDxfPrmCommentSize];   // the file's comment ("|PA", "|ET" markers)

  // ---------------------------------------------------------------- import part
  uint16_t inVersion;            // source format: 0 "EX2/GX3", 1 "GX5/R12J"
  uint16_t inStrWidthSwitch;     // text width: 0 adjusted per character, 1 not
  uint16_t inSplineFrameSwitch;  // free-curve frames: 0 skipped, 1 converted
  uint16_t inLineKindSwitch;     // 0 built-in line-type lists, 1 inLineTypeNames
  char inLineTypeNames[kDxfLineTypeCount][kDxfLineTypeNameSize];  // DXF names per native type
  uint16_t inAnnotPropSwitch;    // 0 standard, 1 the four sources decide
  uint16_t inScaleSource;        // 0 DXF file, 1 fixed value, 2 inScale
  uint16_t inArrowSizeSource;    // likewise for inArrowSize
  uint16_t inDimOffsetSource;    // likewise for inDimOffset
  uint16_t inOvershootSource;    // likewise for inOvershoot
  double inScale;                // virtual scale, 0.0001..999999990
  double inArrowSize;            // terminal-symbol length, 0..9.9999999e14
  double inDimOffset;            // dimension distance, 0..9.9999999e14
  double inOvershoot;            // extension overshoot, 0..9.9999999e14
  uint16_t inOvershootMode;      // 0 DIMDLE, 1 DIMEXE
  uint16_t inDimStyleSwitch;     // 0 symbols, 1 AutoCAD rules, 2 per kind
  uint16_t inDimTextMode;        // 0 note texts, 1 in the dimension line
  uint16_t inCommonDiffMode;     // tolerances: 0 old JIS, 1 new JIS
  uint16_t inDimValueMode;       // 0 dimension text string, 1 automatic value
  char inDimValueSeparator[kDxfValueSeparatorSize];  // words after which a value is text
  uint16_t inHvaConvert;         // horizontal/vertical/rotated: method 1
  uint16_t inHeikouConvert;      // aligned: method 1
  uint16_t in2PointAngleLogic;   // angle by two lines: ACAD, OTHER, ANA, SYMB
  uint16_t in3PointAngleConvert; // angle by three points: method 2
  uint16_t inRadiusConvert;      // radius: method 3
  uint16_t inDiameterConvert;    // diameter: method 2
  uint16_t inKijyunConvert;      // mold (ordinate): method 3
  uint16_t inNotDefConvert;      // undefined: method 1 or 5 (skipped)
  uint16_t inAnalyzeTermType;    // terminals by figure analysis: 0..3, 4 user-defined
  uint16_t inAcadTermType;       // terminals by the AutoCAD rules: 0..3
  char inArrowBlockNames[kDxfBlockNamesSize];  // blocks standing for an arrow
  char inDotBlockNames[kDxfBlockNamesSize];    // ... a dot
  char inSlashBlockNames[kDxfBlockNamesSize];  // ... a slash
  char inNoneBlockNames[kDxfBlockNamesSize];   // ... no terminal
  uint16_t inComplexTermType;    // any other terminal block: 0..3
  uint16_t inVcharTermType;      // a V-shaped arrow of lines: 0..3
  uint16_t inDotTermType;        // a terminal made of a circle: 0..3
  uint16_t inUserTextMode;       // user-entered dimension strings: 0 handled, 1 ignored
  uint16_t inDeleteFromText;     // 1 values holding a separator word become text
  uint32_t inPenMode;            // 0 default, 1 by colour, 2 by line width
  uint8_t inColorToPen[kDxfColourCount];         // native pen per DXF colour
  uint8_t inLineWidthToPen[kDxfLineWidthCount];  // native pen per DXF line-width index

  // ---------------------------------------------------------------- export part
  uint16_t outVersion;           // 0 "GX3", 1 "GX5", 2 "R13J", 3 "AC2K"
  uint16_t outStrWidthSwitch;    // 0 text length, 1 text width converted
  uint16_t outSplineSegments;    // free-curve precision 0..9
  uint16_t outLineKindSwitch;    // 0 built-in names, 1 outLineTypeNames
  char outLineTypeNames[kDxfLineTypeCount][kDxfLineTypeNameSize];  // DXF name per native type
  uint16_t outTextDimSwitch;     // 0 automatic values and typed texts told apart, 1 not
  uint16_t outFontNameSwitch;    // 0 BigFont, 1 ExtFont, 2 "EXT2"
  uint16_t outHiddenPictSwitch;  // hidden figures: 0 not shown, 1 shown, 2 dotted
  uint16_t outAnnotPropSwitch;   // 0 standard, 1 the sources decide
  uint16_t outBlockSwitch;       // 0 exploded, 1 blocks, 2 both, 3 per kind
  uint16_t outScaleSource;       // 0 the drawing's value, 1 outScale
  uint16_t outTextSizeSource;    // 0 drawing, 1 system value, 2 outDimTextSize
  uint16_t outArrowSizeSource;   // likewise for outArrowSize
  uint16_t outDimOffsetSource;   // likewise for outDimOffset
  uint16_t outOvershootSource;   // likewise for outOvershoot
  double outScale;               // 1 / DXF dimension scale
  double outDimTextSize;         // dimension text height
  double outArrowSize;           // terminal length
  double outDimOffset;           // dimension distance
  double outOvershoot;           // overshoot
  uint16_t outOvershootMode;     // 0 DIMDLE, 1 DIMEXE
  uint16_t outStdDimMode;        // dimension modes: 0 DXF dimension, 1 compound, 2 exploded
  uint16_t outCrunDimMode;
  uint16_t outDhafDimMode;
  uint16_t outOrddDimMode;
  uint16_t outRadDimMode;
  uint16_t outSsltDimMode;
  uint16_t outRad3DimMode;
  uint16_t outDiamDimMode;
  uint16_t outCutDimMode;        // figure mode: 0 compound, 1 exploded
  uint16_t outAngDimMode;        // dimension mode
  uint16_t outAlenDimMode;       // figure mode
  uint16_t outSymbolMode;        // figure modes
  uint16_t outPointerMode;
  uint16_t outFillMode;
  uint16_t outFillPictSwitch;    // fill figures of exploded elements: 0 kept, 1 exploded
  uint32_t outColorMode;         // 0 default colours, 1 default pen colours, 2 user, 3 user pens
  int32_t outColorNumbers[kDxfOutColourCount];  // DXF colour (1..255) per native colour
  int32_t outPenColorNumbers[kDxfOutPenCount];  // DXF colour (1..255) per native pen
};

// The field list laid out with the platform's natural alignment (the reals
// on 8 bytes): the size every library that shares the record agrees on.
static_assert(sizeof(DxfCvPrm) == 3896, "DxfCvPrm layout changed");
static_assert(offsetof(DxfCvPrm, inScale) == 1288 && offsetof(DxfCvPrm, inPenMode) == 2444 &&
                  offsetof(DxfCvPrm, outVersion) == 2730 && offsetof(DxfCvPrm, outScale) == 3720 &&
                  offsetof(DxfCvPrm, outColorMode) == 3792,
              "DxfCvPrm field order changed");
