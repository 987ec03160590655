// The records of the macro language shared by its compiler and its stack
// machine: symbol kinds (each is also the token the scanner returns for a
// name of that kind), value tags, the 16-byte value slot, the symbol record
// with the blocks behind it, and the member descriptor of a member path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkHandles.h"

namespace mac {

// ---------------------------------------------------------------- symbol kinds
enum Kind : int32_t {
  kKindNone = 0,
  kKindLocal = 258,
  kKindGlobal = 259,
  kKindExtern = 260,
  kKindTypeReal = 261,  // the type words 261..274, in this order
  kKindTypeInt,
  kKindTypeString,
  kKindTypeVector,
  kKindTypeEntity,
  kKindTypeStrAttr,
  kKindTypeAttr,
  kKindTypePropData,
  kKindTypeSubEntity,
  kKindTypeEntHndl,
  kKindTypeMemHndl,
  kKindTypeFileHndl,
  kKindTypeFindHndl,
  kKindTypeDlgCtrl,
  kKindReal = 275,
  kKindInt = 276,
  kKindString = 277,
  kKindVector = 278,
  kKindStrAttr = 279,
  kKindAttr = 280,
  kKindRealArray = 281,
  kKindIntArray = 282,
  kKindVectorArray = 283,
  kKindPropDataArray = 284,
  kKindSubEntityArray = 285,
  kKindDlgCtrlArray = 286,
  kKindPropData = 287,
  kKindEntity = 288,
  kKindDlgCtrl = 289,
  kKindSubEntity = 290,
  kKindEntHndl = 291,
  kKindMemHndl = 292,
  kKindFileHndl = 293,
  kKindFindHndl = 294,
  kKindRealConst = 295,
  kKindIntConst = 296,
  kKindTextConst = 297,
  kKindIntParam = 298,
  kKindRealParam = 299,
  kKindGoto = 300,
  kKindLabel = 301,
  kKindIf = 302,
  kKindElse = 303,
  kKindWhile = 304,
  kKindBreak = 305,
  kKindContinue = 306,
  kKindFor = 307,
  kKindMember = 308,
  kKindName = 309,
  kKindEnd = 310,
  kKindPrint = 311,
  kKindLprint = 312,
  kKindPrintLine = 313,
  kKindBuiltin = 314,          // a built-in function whose argument count is tested
  kKindBuiltinNoEffect = 315,  // a built-in function without effect
  kKindCommand = 316,
  kKindRoutine = 317,
  kKindReturn = 318,
  kKindPrintPrompt = 319,
  kKindPrintStatLine = 320,
};

// ---------------------------------------------------------------- value tags
enum Tag : uint16_t {
  kTagNone = 0,
  kTagReal = 295,          // the double
  kTagInt = 296,           // the integer
  kTagText = 297,          // pointer to the characters; aux = buffer bytes (0: read-only)
  kTagIntRef = 298,        // pointer to a 32-bit integer
  kTagRealRef = 299,       // pointer to a double
  kTagDlgCtrlArray = 1001, // pointer to a whole dlgCtrl array; aux = elements
  kTagVectorRef = 1002,    // pointer to a vector (aux = elements of a whole array)
  kTagMemHndlRef = 1003,   // pointer to a memHndl
  kTagFrame = 1004,        // routine return frame: the return address
  kTagVector = 1005,       // vector value (16 bytes); also a whole subEntity array
  kTagSubEntityRef = 1006,
  kTagEntityRef = 1007,
  kTagAttrRef = 1009,
  kTagStrAttrRef = 1010,
  kTagPropDataRef = 1011,
  kTagEntHndlRef = 1012,
  kTagMemHndl = 1013,      // the handle
  kTagFileHndl = 1014,     // the handle (integer-like)
  kTagFindHndlRef = 1015,
  kTagDlgCtrlRef = 1016,
  kTagChar = 1017,         // a character of a text (integer-like)
  // Slots of the machine itself, never seen outside it.
  kTagSymbol = 0x7F01,     // push-symbol: the symbol
  kTagMember = 0x7F02,     // push-symbol: a member descriptor
};

// Flags of MacroValueSlot::flags (the slot's spare word).
constexpr uint32_t kSlotOwned = 1;     // value.ptr is a block of the macro allocator this slot owns
constexpr uint32_t kSlotConstant = 2;  // value.ptr is a literal's own value: read, never written

struct MacroSymbol;
struct MemberDesc;

// One value-stack entry; also the result cell and an argument slot.
struct MacroValueSlot {
  uint16_t tag;    // Tag
  uint16_t aux;    // capacity of a text, element count of a whole array
  uint32_t flags;  // kSlotOwned
  union {
    double real;
    int32_t integer;
    uint64_t bits;
    void* ptr;
    MacroSymbol* symbol;
    const MemberDesc* member;
  } value;
};
static_assert(sizeof(MacroValueSlot) == 16, "a value slot is 16 bytes");

// Flags of MacroSymbol::flags.
constexpr uint8_t kSymbolParam = 1;  // a routine parameter: value.ptr is its ParamBlock

// One name or literal; allocated with its name copy.
struct MacroSymbol {
  int32_t kind;        // Kind
  char* name;          // allocated copy; null for a literal
  uint16_t count;      // array elements, string capacity + 1, routine parameters
  uint8_t flags;       // kSymbolParam
  union {
    double real;
    int32_t integer;
    uint64_t bits;
    void* ptr;         // value block, routine block, parameter block, command handle
  } value;
  MacroSymbol* next;   // next symbol of the same list
};

// A routine's block: entry address and its parameters (last first).
struct RoutineBlock {
  uint32_t entry;
  MacroSymbol* params;
};

// A routine parameter: the argument it holds during and after a call.
// Numbers given as values live in `own` so the parameter can be read and
// assigned like a variable; structured values that the argument owned are
// copied into `block`, which the parameter keeps (grown, never moved while
// referenced: an outgrown block waits in the run's release list).
struct ParamBlock {
  MacroValueSlot arg;   // what the parameter refers to (never owned)
  union {
    double real;
    int32_t integer;
    uint64_t bits;
  } own;
  void* block;          // storage for an adopted value, or null
  size_t blockSize;
};

// ---------------------------------------------------------------- value blocks
// Sizes of the value blocks of the structured kinds.
constexpr size_t kVectorBlock = 16;
constexpr size_t kStrAttrBlock = 344;
constexpr size_t kAttrBlock = 28;
constexpr size_t kEntityBlock = 720;
constexpr size_t kSubEntityBlock = 88;
constexpr size_t kStrAttrText = 256;   // bytes of a strAttr's str field (255 characters)
constexpr size_t kSymbolText = 260;    // bytes of a symbol entity's fName field
constexpr size_t kPropNameText = 17;   // bytes of a propData name (16 characters)
constexpr size_t kPropValueText = 65;  // bytes of a propData value (64 characters)

// A propData pair: its two texts (allocated with the pair's owner).
struct PropPair {
  char* name;   // 17 bytes
  char* value;  // 65 bytes
};

// A dlgCtrl block; str is a copy the block owns (null: empty).
struct DlgCtrlBlock {
  char* str;
  int32_t id, type, style, x, y, cx, cy;
};

// Positions inside the strAttr block.
constexpr size_t kStrAttrDir = 8;
constexpr size_t kStrAttrStr = 88;

// ---------------------------------------------------------------- member descriptors
// How a text member is stored.
enum TextForm : uint8_t {
  kTextInline = 0,   // characters inside the block
  kTextPointer = 1,  // a pointer to a text of fixed size (propData)
  kTextOwned = 2,    // a copy the block owns (dlgCtrl str)
};

// What a member path names: the kind of the last member and its position
// in the variable's block.
struct MemberDesc {
  int32_t kind;       // 275 real, 276 int, 277 text, 278 vector, 279 strAttr, 280 attr,
                      // 287 propData, 288 entity, 289 dlgCtrl, 290 sub-entity
  uint32_t position;  // bytes from the start of the block
  uint16_t capacity;  // a text's bytes (inline or fixed pointer form)
  uint8_t textForm;   // TextForm of a text member
  uint8_t wholeVariable;  // 1 for the whole-variable descriptors
  int32_t owner;      // the kind whose reader made it (vector 278, entity 288, sub-entity 290, ...)
  MemberDesc* next;   // the script's chain of descriptors
};

}  // namespace mac
