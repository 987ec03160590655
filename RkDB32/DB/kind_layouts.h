// Where the values of the flat record of a kind stand in the stored chains:
// the chain counts a flat record needs, the fields of the nine dimension
// kinds, and the twelve line-format bytes of a parts list. Creation writes
// and the flattener reads through the same tables, so both agree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkStore.h"

namespace rkdb {

// A field of a dimension body after its points.
enum class FieldKind : uint8_t {
  kReal,  // a double from real `index`
  kByte,  // a u8 from byte `byte` of int `index`
  kBit,   // a u8 0/1 from bit `byte` of int 0 byte 3
};

struct DimField {
  FieldKind kind;
  uint16_t offset;  // offset in the kind's body record
  uint8_t index;    // real or integer index
  uint8_t byte;     // byte of the integer, or the bit of int 0 byte 3
};

struct DimLayout {
  uint8_t kind;          // the dimension kind
  uint8_t bodyPoints;    // points 1..bodyPoints at body offset 0
  const DimField* fields;
  uint8_t fieldCount;
  uint16_t textOffset;   // offset of the StrAttr in the body
};

// The layout of a dimension kind, or null for other kinds.
const DimLayout* dimLayout(uint8_t kind);

// The chain counts of a kind: points, reals, integers (-1: not tested) and
// whether a text is required. False for kinds without a flat form.
struct ChainCounts {
  int points;
  int reals;
  int ints;
  bool text;
};
bool requiredCounts(uint8_t kind, ChainCounts* out);

// Line-format byte k (0..11) of a parts list: which integer and byte holds it.
struct IntByte {
  uint8_t index;
  uint8_t byte;
};
extern const IntByte kPlstLineFormats[12];

// The number of pattern reals of a fill's pattern kind.
uint16_t patternReals(uint8_t patternKind);

constexpr uint8_t kDimFlagsByte = 3;  // int 0 byte 3 holds the dimension flag bits

}  // namespace rkdb
