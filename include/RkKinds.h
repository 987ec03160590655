// Entity kind codes (the kind byte of entity records, flat records and the
// native file's entity records), the kind groups of find and pick filters,
// and the classes of attribute codes with the ranges that define them.
// Pure constants and one range table; no library owns state here.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- entity kinds
// One byte. Sub-entities (outline segments) use the codes of line, circle,
// arc, oval and elliptic arc.
enum EntityKind : uint8_t {
  kEntLine = 1,     // line
  kEntPont = 2,     // point
  kEntCirc = 3,     // circle
  kEntArc = 4,      // arc
  kEntOval = 5,     // oval (ellipse)
  kEntEarc = 6,     // elliptic arc
  kEntHole = 7,     // hole
  kEntSpln = 9,     // spline
  kEntAtex = 10,    // text
  kEntSytx = 11,    // symbol text
  kEntDiml = 12,    // linear dimension
  kEntDima = 13,    // angular dimension
  kEntDimo = 14,    // mould dimension
  kEntDimr = 15,    // radius dimension
  kEntDimb = 16,    // radius dimension with a jogged line
  kEntDimd = 17,    // diameter dimension
  kEntDimc = 18,    // chamfer dimension
  kEntDimk = 19,    // arc-length dimension
  kEntDims = 20,    // one-sided dimension
  kEntLlin = 21,    // leader line
  kEntLtex = 22,    // leader text
  kEntBaln = 23,    // balloon
  kEntMakr = 24,    // marker
  kEntFill = 25,    // fill (hatching)
  kEntPaint = 26,   // paint
  kEntSymb = 27,    // symbol
  kEntRsym = 28,    // referenced symbol
  kEntRpict = 29,   // referenced picture
  kEntShet = 30,    // sheet frame
  kEntParaml = 44,  // length parameter (parametric dimension)
  kEntParamr = 45,  // radius parameter (parametric dimension)
  kEntPlst = 46,    // parts list
  kEntWinObj = 48,  // embedded object
};

constexpr uint8_t kEntFirstDimension = kEntDiml;  // dimension kinds run 12..20
constexpr uint8_t kEntLastDimension = kEntDims;

// Record kinds that only the native drawing file uses. The reader turns them
// back into the kinds above; codes from kEntFileLaterGeneration on belong to
// later file generations and are skipped by their length.
constexpr uint8_t kEntFileFill = 49;            // a fill (current pattern layout), read as 25
constexpr uint8_t kEntFileParamrFillet = 53;    // a radius parameter of parameter word 5, read as 45
constexpr uint8_t kEntFileSytx = 54;            // a symbol text, read as 11
constexpr uint8_t kEntFileLaterGeneration = 55;

// Kind groups of the find and pick filters: each accepts several kinds. Any
// other filter value accepts exactly its own kind.
constexpr uint8_t kEntGroupCircArc = 34;          // 3, 4
constexpr uint8_t kEntGroupOvalEarc = 35;         // 5, 6
constexpr uint8_t kEntGroupCurve = 36;            // 1, 3, 4, 5, 6
constexpr uint8_t kEntGroupLineCircArc = 37;      // 1, 3, 4
constexpr uint8_t kEntGroupCircArcOvalEarc = 38;  // 3, 4, 5, 6
constexpr uint8_t kEntGroupLineArcEarc = 39;      // 1, 4, 6
constexpr uint8_t kEntGroupLineArc = 40;          // 1, 4
constexpr uint8_t kEntGroupDimension = 41;        // 12 to 20
constexpr uint8_t kEntGroupPointer = 42;          // 21, 22, 23, 24
constexpr uint8_t kEntGroupText = 43;             // 10, 11
constexpr uint8_t kEntGroupParam = 47;            // 44, 45 and 47

// ---------------------------------------------------------------- attribute codes
// A 16-bit attribute code names one attribute of an entity; its range gives
// the class of its value. The text class is 5 and the real class 4 although
// the text codes lie below the real codes.
enum AttrCodeClass : uint16_t {
  kAttrClassNone = 0,      // not an attribute code
  kAttrClassByte = 1,      // u8
  kAttrClassWord = 2,      // u16
  kAttrClassDword = 3,     // u32
  kAttrClassReal = 4,      // double
  kAttrClassText = 5,      // zero-terminated text
  kAttrClassPoint = 6,     // Vector (two doubles)
  kAttrClassUserProp = 7,  // user property (PropDataRec)
  kAttrClassUnserved = 8,  // a reserved range no attribute serves
};

struct AttrCodeRange {
  uint16_t first;       // first code of the class
  uint16_t last;        // last code of the class (inclusive)
  AttrCodeClass klass;  // the class of every code in [first, last]
};

// The classes by range; numbers outside every range are class 0.
constexpr AttrCodeRange kAttrCodeRanges[] = {
    {101, 161, kAttrClassByte},   {201, 214, kAttrClassWord},
    {301, 303, kAttrClassDword},  {401, 422, kAttrClassText},
    {501, 562, kAttrClassReal},   {601, 820, kAttrClassPoint},
    {1201, 1298, kAttrClassUnserved}, {1301, 1998, kAttrClassUserProp},
};

// User property n (0-based) of an entity is code kAttrUserPropFirst + n;
// kAttrUserPropList names the property list as a whole.
constexpr uint16_t kAttrUserPropList = 1301;
constexpr uint16_t kAttrUserPropFirst = 1302;

// The class of an attribute code.
constexpr AttrCodeClass rkAttrCodeClass(uint16_t code) {
  for (const AttrCodeRange& r : kAttrCodeRanges) {
    if (code >= r.first && code <= r.last) return r.klass;
  }
  return kAttrClassNone;
}

static_assert(rkAttrCodeClass(100) == kAttrClassNone && rkAttrCodeClass(161) == kAttrClassByte);
static_assert(rkAttrCodeClass(162) == kAttrClassNone && rkAttrCodeClass(214) == kAttrClassWord);
static_assert(rkAttrCodeClass(422) == kAttrClassText && rkAttrCodeClass(501) == kAttrClassReal);
static_assert(rkAttrCodeClass(820) == kAttrClassPoint && rkAttrCodeClass(821) == kAttrClassNone);
static_assert(rkAttrCodeClass(1298) == kAttrClassUnserved && rkAttrCodeClass(1299) == kAttrClassNone);
static_assert(rkAttrCodeClass(1300) == kAttrClassNone && rkAttrCodeClass(1998) == kAttrClassUserProp);
static_assert(rkAttrCodeClass(1999) == kAttrClassNone);
