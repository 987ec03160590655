// What the parameter reader, the defaults and the writer share: the key of
// every slot, the tables that tie the coded fields to their words, reals
// and texts, the built-in line-type lists, the value syntaxes and the two
// process-wide flags. Everything here is private to RkFlBr32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "RkFlBr32/dxfparam.h"

namespace rk::prm {

// ---------------------------------------------------------------- slots and keys
// Slot numbers the code names (the position of a key line in the file).
constexpr int kSlotComment = 0;
constexpr int kSlotDataType = 1;
constexpr int kSlotInLineKind = 10;
constexpr int kSlotInLineType1 = 11;
constexpr int kSlotOutLineKind = 27;
constexpr int kSlotOutLineType1 = 28;
constexpr int kSlotSplineSegments = 57;
constexpr int kSlot2PointAngleFixed = 64;
constexpr int kSlotAnalyze = 85;
constexpr int kSlotAnalyzeTerm = 86;
constexpr int kSlotColourMode = 108;
constexpr int kSlotOutColour1 = 109;
constexpr int kSlotOutPen1 = 125;
constexpr int kSlotUnusedFirst = 133;  // keys with no field behind them
constexpr int kSlotUnusedLast = 144;
constexpr int kSlotColourPen1 = 146;
constexpr int kSlotColourPenFill = 154;
constexpr int kSlotWidthPen1 = 155;
constexpr int kSlotWidthPenFill = 163;
// The key of a slot (0..164); the last slot's text is the line "$EOF".
const char* keyOf(int slot);

// ---------------------------------------------------------------- built-in line-type lists
// Import list A (stored while "$INLINEKINDSWITCH" is "OFF"), import list B
// (the default) and the export list, for native line types 1..16.
extern const char* const kImportListA[kDxfLineTypeCount];
extern const char* const kImportListB[kDxfLineTypeCount];
extern const char* const kExportList[kDxfLineTypeCount];

// ---------------------------------------------------------------- field tables
enum class Half : uint8_t { kImport, kExport };

struct Word {
  const char* text;
  uint16_t value;
};
struct Words {
  const Word* list;
  size_t count;
};

// A coded field and its words: the reader takes any listed word, the writer
// the first one listed for the field's value.
struct WordField {
  uint8_t slot;
  Half half;
  bool read;                    // false: written only, the reader does not look
  uint16_t DxfCvPrm::*field16;  // the field, 16-bit ...
  uint32_t DxfCvPrm::*field32;  // ... or 32-bit
  Words words;
  bool hasDefault;  // false: the defaults leave the field alone
  uint16_t defaultValue;
};

// A real field, written with `decimals` and read (when `read`) in [lo, hi].
struct RealField {
  uint8_t slot;
  Half half;
  bool read;
  double DxfCvPrm::*field;
  uint8_t decimals;
  double lo;
  double hi;
  double defaultValue;
};

// A text field of the import part: any text, or a comma list of names.
enum class TextRule : uint8_t { kAny, kNameList };
struct TextField {
  uint8_t slot;
  size_t offset;    // of the field in the record
  size_t maxBytes;  // bytes stored
  TextRule rule;
  const char* defaultText;  // ASCII
};

extern const WordField kWordFields[];
extern const size_t kWordFieldCount;
extern const RealField kRealFields[];
extern const size_t kRealFieldCount;
extern const TextField kTextFields[];
extern const size_t kTextFieldCount;
extern const Words kTerminalWords;  // "ARRW", "DOT", "SLSH", "NOT"
constexpr uint16_t kAnalyzeUserDefined = 4;  // inAnalyzeTermType when slot 85 is "OFF"
extern const int32_t kDefaultOutColours[kDxfOutColourCount];
extern const int32_t kDefaultOutPens[kDxfOutPenCount];
constexpr int32_t kOutColourMin = 1;
constexpr int32_t kOutColourMax = 255;
constexpr uint16_t kSplineSegmentsMax = 9;

uint32_t fieldValue(const WordField& f, const DxfCvPrm& record);
void setFieldValue(const WordField& f, DxfCvPrm& record, uint32_t value);
char* textField(const TextField& f, DxfCvPrm& record);
const char* textField(const TextField& f, const DxfCvPrm& record);

// ---------------------------------------------------------------- value syntaxes
// The value of a word of the list; false for any other text.
bool wordValue(const Words& words, const char* text, uint16_t& value);
// The first word for a value; null when the list has none.
const char* wordFor(const Words& words, uint32_t value);
// The decimal real at the start of text (0 when none); false when it does
// not fit a double.
bool leadingReal(const char* text, double& value);
// The decimal integer at the start of text after blanks and a sign (0 when
// none), held to the 32-bit range.
int32_t leadingInteger(const char* text);
// Names: letters and digits as the system counts them, "$", "*", "-", "_",
// and in a list ",". Empty text passes.
bool isNameText(const char* text, bool list);
// Copies at most maxBytes of text into out (maxBytes + 1 bytes) without
// splitting a double-byte character; `upper` turns ASCII letters to upper case.
void storeText(char* out, const char* text, size_t maxBytes, bool upper);
// Applies a number list to table (count entries): every entry named gets
// pen. False when an item names an entry beyond the table.
bool applyNumberList(const char* text, uint8_t* table, size_t count, uint8_t pen);

// ---------------------------------------------------------------- text, decoding, encoding
// The line and layout rules; versioned tells whether a version line began
// the text. Reads nothing beyond text + length.
bool parseText(const char* text, size_t length, DxfPrmSlots& slots, bool& versioned);
// The value rules into record itself (the caller works on a copy), with the
// last line looked for in lastSlot.
bool decodeRecord(const DxfPrmSlots& slots, int lastSlot, DxfCvPrm& record);
bool decodeImport(const DxfPrmSlots& slots, DxfCvPrm& record);
bool decodeExport(const DxfPrmSlots& slots, DxfCvPrm& record);
bool encodeImport(const DxfCvPrm& record, DxfPrmSlots& slots);
bool encodeExport(const DxfCvPrm& record, DxfPrmSlots& slots);
// The whole file text of encoded slots: version line, key lines, "$EOF".
std::string fileText(const DxfPrmSlots& slots);
// One line of the file as the writer puts it (CR LF included).
std::string keyLine(const DxfPrmSlots& slots, int slot);
extern const char kVersionLine[];  // "$PRMVER=1" and CR LF
extern const char kEofLine[];      // "$EOF" and CR LF

// ---------------------------------------------------------------- files and memory
// A file handle of OpenFile32, closed when the holder goes (or by close()).
class PrmFile {
 public:
  explicit PrmFile(int32_t handle) : handle_(handle) {}
  ~PrmFile() { close(); }
  PrmFile(const PrmFile&) = delete;
  PrmFile& operator=(const PrmFile&) = delete;
  bool valid() const { return handle_ != -1; }
  int32_t get() const { return handle_; }
  bool close();  // false when the close failed

 private:
  int32_t handle_;
};

// A zeroed block of the kernel's shared allocator, freed when the holder goes.
class KernelBlock {
 public:
  explicit KernelBlock(size_t size);
  ~KernelBlock();
  KernelBlock(const KernelBlock&) = delete;
  KernelBlock& operator=(const KernelBlock&) = delete;
  void* get() const { return block_; }

 private:
  void* block_;
};

// ---------------------------------------------------------------- process-wide records and flags
// Work copies of the parameter dialogs: the main dialog, its second level
// and the terminal-symbol dialog.
extern DxfCvPrm DxfDlgPrm;
extern DxfCvPrm DxfSubDlgPrm;
extern DxfCvPrm DxfTermDlgPrm;
// The version flag of the last text parsed; the decoding's last slot follows it.
bool versionFlag();
void setVersionFlag(bool present);
// Set while a parameter file is being read: number readers then take plain
// decimals instead of evaluating expressions.
bool readingFlag();
class ReadingScope {
 public:
  ReadingScope();
  ~ReadingScope();
  ReadingScope(const ReadingScope&) = delete;
  ReadingScope& operator=(const ReadingScope&) = delete;
};

}  // namespace rk::prm
