// The read of worksheet rows back into a drawing and the compare of rows
// with its entities: the header gives the format, then the rows are taken
// one at a time; an entity's changed values go onto an editing copy in
// one undo step (its properties onto itself), and the compare writes the
// entity's values over the rows that no longer agree.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RkKinds.h"
#include "RkPlatform.h"
#include "dde_exchange.h"

namespace dde {

namespace {

constexpr int kLastRow = 65535;
constexpr int kBlockEmptyLines = 4;  // end an entity's block
constexpr int kRunEmptyLines = 5;    // end the read
constexpr uint8_t kEditingCopy = 3;
constexpr uint16_t kTextReading = 2012;
constexpr uint16_t kTextChanged = 2013;
constexpr uint16_t kTextComparing = 2014;
constexpr uint16_t kTextUpdated = 2015;

struct Run {
  DdeConversation* c = nullptr;
  DrawingId drawing = 0;
  bool compare = false;
  int column = 0;
  bool names = false;
  bool form = false;
  std::vector<DdeFormField> fields;
  bool undoStarted = false;
  bool aborted = false;
  bool ended = false;
  int emptyLines = 0;
};

struct ValueRow {
  int row;
  uint16_t part;
  uint16_t code;
  CellValue value;
};

int pokeRange(DdeConversation* c, int row, int column, int rows, int columns, const std::string& text) {
  char range[64];
  ddeRangeName(c->cellStyle, row, column, rows, columns, range, sizeof range);
  return poke(c, range, text.c_str());
}

int marker(const LineCells& cells) { return cellNumber(cells.cells[0]); }

// The header row: the format, the fields of a form and the first row of
// the entities; false when the worksheet has none this read can take.
bool readHeader(Run& run, int row, int* first) {
  DdeConversation* c = run.c;
  char range[64];
  ddeRangeName(c->cellStyle, row, run.column, 1, kHeaderRequestWidth, range, sizeof range);
  const char* data = request(c, range);
  if (!data) return false;
  std::string line(data, strnlen(data, c->lastSize));
  forgetData(c);
  LineCells cells = splitLine(line, kHeaderRequestWidth);
  if (cells.cells.size() < 4 || marker(cells) != kMarkHeader) return false;
  int kind = cellNumber(cells.cells[2]);
  if (kind == kFormatParameters) {
    c->format.kind = kFormatParameters;
    c->format.content = static_cast<uint16_t>(cellNumber(cells.cells[3]));
    run.names = c->format.content & kContentNames;
    c->columnCount = run.names ? 5 : 4;
    *first = row + 2;
    return true;
  }
  if (kind == kFormatPropertyForm) {
    char form[kFormNameSize] = "";
    rkSjisCopy(form, sizeof form, cells.cells[3].c_str());
    if (!ddeLoadFormFields(form, &run.fields)) return false;
    c->format.kind = kFormatPropertyForm;
    std::memcpy(c->format.formName, form, sizeof form);
    run.form = true;
    c->columnCount = static_cast<uint16_t>(run.fields.size() + 2);
    *first = row + 3;
    return true;
  }
  return false;
}

// An empty line of the run; true when it ends the run.
bool countEmpty(Run& run) {
  if (++run.emptyLines >= kRunEmptyLines) run.ended = true;
  return run.ended;
}

// The value rows of an entity's block, up to the next entity or end row
// (taken back) or the block's fourth empty line.
std::vector<ValueRow> blockRows(Run& run, RowReader& reader) {
  std::vector<ValueRow> rows;
  uint16_t part = 0;
  int empty = 0;
  std::string line;
  int row = 0;
  const size_t first = run.names ? 2 : 1;  // the first value cell
  while (reader.next(&line, &row)) {
    if (emptyLine(line)) {
      if (countEmpty(run) || ++empty >= kBlockEmptyLines) break;
      continue;
    }
    LineCells cells = splitLine(line);
    int m = marker(cells);
    if (m == kMarkEnd || m == kMarkEntity) {
      reader.takeBack();
      break;
    }
    if (m == kMarkPart) {
      if (cells.cells.size() > first) part = static_cast<uint16_t>(cellNumber(cells.cells[first]));
      continue;
    }
    if (m <= 0 || m > 0xFFFF) continue;
    uint16_t code = static_cast<uint16_t>(m);
    std::vector<std::string> values;
    if (cells.cells.size() > first) values.assign(cells.cells.begin() + static_cast<long>(first), cells.cells.end());
    ValueRow v{row, part, code, {}};
    if (parseValue(code, values, &v.value)) rows.push_back(v);
  }
  return rows;
}

// The changed values onto an editing copy (the undo step opened before the
// run's first such change); properties alone go onto the entity.
bool applyValues(Run& run, const EntityHndl& h, const std::vector<ValueRow>& rows) {
  EntityHndl copy{};
  bool copied = false;
  bool changed = false;
  for (const ValueRow& r : rows) {
    CellValue now;
    if (!entityValue(h, r.part, r.code, &now)) break;
    if (sameValue(now, r.value)) continue;
    if (r.value.klass != kAttrClassUserProp) {
      if (!run.undoStarted) {
        if (!sysDbUndoStart(run.drawing)) {
          run.aborted = true;
          break;
        }
        run.undoStarted = true;
      }
      if (!copied) {
        if (!tvsEnthDupHndl(&h, run.drawing, &copy, kEditingCopy)) {
          sysDbUndoRestore(run.drawing);
          run.aborted = true;
          break;
        }
        copied = true;
      }
    }
    if (setValue(copied ? copy : h, r.part, r.code, r.value)) changed = true;
  }
  if (copied) {
    tvsEnthDel(&h);
    tvsEnthGeoUpdate(&copy);
    tvsEnthAddToDisplayList(&copy);
    tvsEnthDraw(&copy);
  }
  return changed;
}

// The entity's values over the rows that differ; true when a row was
// rewritten.
bool rewriteValues(Run& run, const EntityHndl& h, const std::vector<ValueRow>& rows) {
  bool updated = false;
  int valueColumn = run.column + (run.names ? 2 : 1);
  for (const ValueRow& r : rows) {
    CellValue now;
    if (!entityValue(h, r.part, r.code, &now)) break;
    if (sameValue(now, r.value)) continue;
    if (!pokeRange(run.c, r.row, valueColumn, 1, kParameterWidth, valueCells(now) + "\r\n")) break;
    updated = true;
  }
  return updated;
}

std::string cellOf(const LineCells& cells, size_t at) { return at < cells.cells.size() ? cells.cells[at] : ""; }

// The form's cells of the entity row onto its properties ("_" fields are
// system properties and are not set); true when one was set.
bool readFormRow(Run& run, const EntityHndl& h, const LineCells& cells) {
  bool changed = false;
  size_t at = 2;
  for (const DdeFormField& field : run.fields) {
    if (at >= cells.cells.size()) break;
    char cell[kRkPropValueSize] = "";
    rkSjisCopy(cell, sizeof cell, cells.cells[at++].c_str());
    if (field.name[0] == '_') continue;
    char now[kRkPropValueSize] = "";
    if (!tvsEnthGetProperty(&h, field.name, now)) now[0] = 0;
    if (std::strcmp(cell, now) != 0 && tvsEnthPutProperty(&h, field.name, cell)) changed = true;
  }
  return changed;
}

// The whole entity row again when a field's cell differs from the entity
// (a "-" field keeps its cell but is not compared).
bool rewriteFormRow(Run& run, const EntityHndl& h, const LineCells& cells, int row) {
  bool differs = false;
  for (size_t i = 0; i < run.fields.size() && !differs; ++i) {
    const DdeFormField& field = run.fields[i];
    if (field.name[0] == '-') continue;
    differs = cellOf(cells, i + 2) != fieldValue(h, field);
  }
  if (!differs) return false;
  return pokeRange(run.c, row, run.column, 1, static_cast<int>(run.fields.size()) + 2, formRowText(h, run.fields)) != 0;
}

int runRows(DdeConversation* c, int row, int column, bool compare) {
  Run run;
  run.c = c;
  run.drawing = c->drawing;
  run.compare = compare;
  run.column = column;
  int first = 0;
  if (!readHeader(run, row, &first)) return 0;
  RowReader reader(c, first, column, c->columnCount);
  if (!compare) sysSlistDelSelListAll(run.drawing);
  int found = 0;
  int counted = 0;
  std::string line;
  int lineRow = 0;
  while (!run.aborted && !run.ended && reader.next(&line, &lineRow)) {
    if (emptyLine(line)) {
      countEmpty(run);
      continue;
    }
    LineCells cells = splitLine(line);
    int m = marker(cells);
    if (m == kMarkEnd) break;
    if (m != kMarkEntity) continue;
    size_t idCell = run.names ? 2 : 1;
    if (cells.cells.size() <= idCell) continue;
    long long id = std::strtoll(cells.cells[idCell].c_str(), nullptr, 10);
    EntityHndl h{};
    if (id <= 0 || id > 0xFFFFFFFFLL || !tvsEnthGetHndl(run.drawing, static_cast<uint32_t>(id), &h)) continue;
    showCount(compare ? kTextComparing : kTextReading, ++found);
    bool did;
    if (run.form) {
      did = compare ? rewriteFormRow(run, h, cells, lineRow) : readFormRow(run, h, cells);
    } else {
      std::vector<ValueRow> rows = blockRows(run, reader);
      did = compare ? rewriteValues(run, h, rows) : applyValues(run, h, rows);
    }
    if (did) ++counted;
  }
  showCount(compare ? kTextUpdated : kTextChanged, counted);
  int rowsRead = reader.nextRow() - row;
  char item[64];
  ddeRangeName(c->cellStyle, row, column, rowsRead, c->columnCount, item, sizeof item);
  setItem(c, item);
  return counted;
}

}  // namespace

RowReader::RowReader(DdeConversation* c, int row, int column, int columns)
    : c_(c), row_(row), column_(column), columns_(columns) {}

bool RowReader::next(std::string* line, int* row) {
  if (back_) {
    back_ = false;
    *line = last_;
    *row = lastRow_;
    return true;
  }
  if (row_ > kLastRow) return false;
  char range[64];
  ddeRangeName(c_->cellStyle, row_, column_, 1, columns_, range, sizeof range);
  const char* data = request(c_, range);
  if (!data) return false;
  std::string text(data, strnlen(data, c_->lastSize));
  forgetData(c_);
  size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end + 1);
  last_ = text;
  lastRow_ = row_++;
  *line = last_;
  *row = lastRow_;
  return true;
}

void RowReader::takeBack() { back_ = true; }

int ddeReadDrawing(DdeConversation* c, int row, int column) { return runRows(c, row, column, false); }

int ddeEvalDrawing(DdeConversation* c, int row, int column) { return runRows(c, row, column, true); }

}  // namespace dde
