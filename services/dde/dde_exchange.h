// What the files of the worksheet exchange share: the entity kinds written
// with their attribute lists and captions, the cell values of attribute
// codes, the cells of a worksheet line, the row reader, and the write,
// read and compare of one drawing on one conversation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkFind32.h"
#include "RkRecords.h"
#include "dde_dialogs.h"
#include "dde_state.h"

namespace dde {

// Row markers, the first cell of a row.
constexpr int kMarkHeader = 1;
constexpr int kMarkEnd = 2;
constexpr int kMarkEntity = 3;
constexpr int kMarkPart = 4;

constexpr int kParameterWidth = 4;    // the columns of a block poke and a rewritten value row
constexpr int kHeaderRequestWidth = 10;
constexpr int kLastWriteRow = 10000;  // the write stops after the block that passes it
constexpr uint16_t kPartCode = 4;     // the sub-entity number, read as a word

// ---------------------------------------------------------------- kinds and values

// One value of an entity's block: its attribute code and its caption.
struct BlockValue {
  uint16_t code;
  std::string caption;
};

// Whether the entity has a block: its kind is one of those written and it
// is not partly selected.
bool writtenEntity(const EntityHndl& h);
// The kind's name (empty for a kind not written).
std::string kindName(uint8_t kind);
// The caption of a row marker.
std::string markerCaption(int marker);
// The values of the entity's block by the content flags, in order.
std::vector<BlockValue> blockValues(const EntityHndl& h, uint16_t content);

// An attribute value as cells give it or the entity has it.
struct CellValue {
  uint16_t klass = 0;  // AttrCodeClass (the part number counts as a word)
  int32_t number = 0;  // byte, word, 32-bit
  double reals[2] = {0, 0};  // a real in [0], a point in both
  std::string text;    // a text
  PropDataRec prop{};  // a user property
};

uint16_t valueClass(uint16_t code);
// The entity's value of the code on the part (0 the entity itself); false
// when it gives none.
bool entityValue(const EntityHndl& h, uint16_t part, uint16_t code, CellValue* out);
// The cells of a value, tab-separated, without an end of line.
std::string valueCells(const CellValue& v);
// The value of the code read from cells; false when cells are missing.
bool parseValue(uint16_t code, const std::vector<std::string>& cells, CellValue* out);
// Whether two values of one code agree (reals within 0.0001).
bool sameValue(const CellValue& a, const CellValue& b);
// Sets the value on the entity; false when refused.
bool setValue(const EntityHndl& h, uint16_t part, uint16_t code, const CellValue& v);

// ---------------------------------------------------------------- worksheet lines

// The cells of a line: each ends at the next control character; the next
// cell follows only a tab. `separators` says, for each cell, whether a tab
// followed it.
struct LineCells {
  std::vector<std::string> cells;
  std::vector<bool> tabAfter;
};
LineCells splitLine(const std::string& line, size_t maxCells = 4096);
// No character of code 32 or more before the line feed.
bool emptyLine(const std::string& line);

// Reads a worksheet one row at a time (1 row x the column count) from a
// start row; one line can be taken back.
class RowReader {
 public:
  RowReader(DdeConversation* c, int row, int column, int columns);
  // The next line and its row; false when the request failed.
  bool next(std::string* line, int* row);
  void takeBack();
  // The row after the last one handed out.
  int nextRow() const { return row_; }

 private:
  DdeConversation* c_;
  int row_;
  int column_;
  int columns_;
  bool back_ = false;
  std::string last_;
  int lastRow_ = 0;
};

// ---------------------------------------------------------------- the exchange runs

// The entity's cell of a property-form field: its user property, or its
// system property for a name beginning with "_"; empty when missing.
std::string fieldValue(const EntityHndl& h, const DdeFormField& field);
// The entity's row of the property-form format: "3", its ID, then each
// field's cell, each followed by a tab.
std::string formRowText(const EntityHndl& h, const std::vector<DdeFormField>& fields);
// The number a cell starts with as atoi reads it, held to the range of a
// 32-bit number.
int32_t cellNumber(const std::string& cell);

// The status line text of a catalogue format with a number.
void showCount(uint16_t textId, int number);

// The write from (row, column): rows written, 0 on failure.
int ddePokeDrawing(DdeConversation* c, DrawingId drawing, int row, int column);
// The read into and the compare with the bound drawing: entities changed
// or rewritten.
int ddeReadDrawing(DdeConversation* c, int row, int column);
int ddeEvalDrawing(DdeConversation* c, int row, int column);

}  // namespace dde
