// The write of a drawing's selected entities into worksheet rows: a header
// with the drawing's file name and the format, a title row for a property
// form, one block per entity (its ID, kind and values, or its properties
// by the form's fields) and an end row.
#include <cstdio>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "dde_exchange.h"

namespace dde {

namespace {

constexpr uint8_t kAskBeforeRenumbering = 0x40;
constexpr uint16_t kTextWriting = 2010;
constexpr uint16_t kTextWritten = 2011;

int pokeRange(DdeConversation* c, int row, int column, int rows, int columns, const std::string& text) {
  char range[64];
  ddeRangeName(c->cellStyle, row, column, rows, columns, range, sizeof range);
  return poke(c, range, text.c_str());
}

// One line of four cells. readHeader takes the format from the third and, from the fourth, the
// form's name or the content flags, so their places must not move.
std::string headerText(const DbCtrl* db, const DdeFormat& format) {
  std::string name = db && db->fileName[0] ? db->fileName : rkSjis("新規");
  std::string text = "1\t" + name + "\t" + std::to_string(format.kind) + "\t";
  text += format.kind == kFormatPropertyForm ? std::string(format.formName) : std::to_string(format.content);
  return text + "\r\n";
}

// The block of an entity in the parameter format and its number of rows.
std::string parameterBlock(const EntityHndl& h, uint16_t content, int* rows) {
  bool names = content & kContentNames;
  std::string text = "3\t";
  if (names) text += markerCaption(kMarkEntity) + "\t";
  text += std::to_string(tvsEnthGetID(&h)) + "\t" + kindName(h.ent->kind) + "\r\n";
  *rows = 1;
  for (const BlockValue& item : blockValues(h, content)) {
    CellValue v;
    // A value that cannot be read gets neither a line nor a count. The caller uses the count as
    // the height of the range and to find the next block's row, so it must match the lines
    // exactly.
    if (!entityValue(h, 0, item.code, &v)) continue;
    text += std::to_string(item.code) + "\t";
    if (names) text += item.caption + "\t";
    text += valueCells(v) + "\r\n";
    ++*rows;
  }
  return text;
}

}  // namespace

// Marker, ID, then one cell per field in the form's order, the order in which readFormRow takes
// them back. The compare also uses this to rewrite a whole row.
std::string formRowText(const EntityHndl& h, const std::vector<DdeFormField>& fields) {
  std::string text = "3\t" + std::to_string(tvsEnthGetID(&h)) + "\t";
  for (const DdeFormField& f : fields) text += fieldValue(h, f) + "\t";
  return text + "\r\n";
}

int ddePokeDrawing(DdeConversation* c, DrawingId drawing, int row, int column) {
  const int startRow = row;
  sysDbSetStatus(drawing, kAskBeforeRenumbering, 1);
  const DdeFormat& format = c->format;
  std::vector<DdeFormField> fields;
  bool form = format.kind == kFormatPropertyForm;
  if (form) {
    if (!ddeLoadFormFields(format.formName, &fields)) return 0;
    c->columnCount = static_cast<uint16_t>(fields.size() + 2);
  } else {
    c->columnCount = (format.content & kContentNames) ? 5 : 4;
  }
  // The range is two rows high for one line of text, so entities start at row + 2, or row + 3
  // below a form's titles, just where readHeader looks for them.
  if (!pokeRange(c, row, column, 2, 4, headerText(sysDbGetCtrlPtr(drawing), format))) return 0;
  row += 2;
  int width = static_cast<int>(fields.size()) + 2;
  if (form) {
    // Two empty cells keep the titles clear of the marker and ID columns.
    std::string titles = "\t\t";
    for (const DdeFormField& f : fields) titles += std::string(f.title) + "\t";
    if (!pokeRange(c, row, column, 1, width, titles + "\r\n")) return 0;
    row += 1;
  }
  int written = 0;
  FindHndl cursor{};
  EntityHndl h{};
  for (int more = tvsSlistGetFirst(drawing, &cursor, &h); more; more = tvsSlistGetNext(&cursor, &h)) {
    if (!writtenEntity(h)) continue;
    showCount(kTextWriting, written + 1);
    int rows = 1;
    std::string block = form ? formRowText(h, fields) : parameterBlock(h, format.content, &rows);
    // A refused block ends the loop but not the write: the end row is still tried, at the row
    // where this block would have begun.
    if (!pokeRange(c, row, column, rows, form ? width : kParameterWidth, block)) break;
    row += rows;
    ++written;
    // Tested after the block, so one that starts within the limit is written whole even if it runs
    // past it.
    if (row > kLastWriteRow) break;
  }
  showCount(kTextWritten, written);
  // A blank row and then the end row, counted only if the worksheet took them.
  if (pokeRange(c, row, column, 2, 2, "\r\n2\t...\r\n")) row += 2;
  int rowsWritten = row - startRow;
  c->rowsWritten = static_cast<uint16_t>(rowsWritten);
  char item[64];
  // Names everything written, from the header down, as the conversation's item.
  ddeRangeName(c->cellStyle, startRow, column, rowsWritten, c->columnCount, item, sizeof item);
  setItem(c, item);
  return rowsWritten;
}

}  // namespace dde
