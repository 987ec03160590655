// The parts-list drawer (kind 46): the table's frame, title separator and
// grid lines, each in its own pen, then the texts of its cells, fitted and
// aligned in their cells. The cells come from the entity's text (TAB ends a
// cell, CR a row); cells beyond the table's columns or rows are not drawn.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/calc.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/environment.h"
#include "RkDB32/font_type.h"
#include "RkDB32/parts_list.h"
#include "RkDB32/text_draw.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "render/entity_draw.h"
#include "render/parts_list.h"
#include "render/text_settings.h"

namespace {

// Bits of the third format byte, freely combined: 0x05 shows the titles and the frame.
constexpr uint8_t kShowTitles = 0x01;
constexpr uint8_t kShowValues = 0x02;
constexpr uint8_t kShowFrame = 0x04;
constexpr uint8_t kShowGrid = 0x08;
constexpr uint8_t kShowSeparator = 0x10;
// Part numbers handed to dbInPenPass, so each part of the table is asked for separately.
constexpr uint16_t kPartFrame = 1, kPartTitles = 2, kPartValues = 3, kPartGrid = 4, kPartSeparator = 5;

// The record's bytes by meaning (see PlstParam::lineFormats).
uint8_t justification(const PlstParam& p) { return p.lineFormats[0]; }
uint8_t titleAtBottom(const PlstParam& p) { return p.lineFormats[1]; }
uint8_t flags(const PlstParam& p) { return p.lineFormats[2]; }
struct Triple {
  uint8_t pen, colour, lineType;
};
Triple gridPen(const PlstParam& p) { return {p.lineFormats[3], p.lineFormats[6], p.lineFormats[10]}; }
Triple separatorPen(const PlstParam& p) { return {p.lineFormats[4], p.lineFormats[7], p.lineFormats[11]}; }
uint8_t valuePen(const PlstParam& p) { return p.lineFormats[5]; }
uint8_t valueColour(const PlstParam& p) { return p.lineFormats[8]; }
uint8_t frameLineType(const PlstParam& p) { return p.lineFormats[9]; }

// An unreadable paper scale counts as 1, which leaves the table at its stored size.
double paperScale(DrawingId id) {
  EnvPScale ps{};
  return tvsDbGetEnvPScale(id, &ps) ? ps.factor : 1.0;
}

// One filtered property is enough to hide the part.
bool hidden(const DbBlank* f, const Triple& t) {
  return dbFiltPenNo(f, t.pen) || dbFiltColor(f, t.colour) || dbFiltLineType(f, t.lineType);
}

}  // namespace

namespace rkplst {

// Keeps the pointer to the columns, so the caller's array must outlive the table. The width stays
// unscaled while W and H carry the paper scale: with s = 2, a title row of 10 and four rows in all
// with value rows of 8, H = 2 * (10 + 3 * 8) = 68.
Table::Table(DbCtrl* d, const PlstParam& p, const PlstColInfo* c) : db(d), param(p), columns(c) {
  s = paperScale(db->id);
  rows = p.tableWord;
  for (uint16_t k = 0; k < p.columnCount; ++k) width += c[k].width;
  W = s * width;
  H = s * (p.tableValue1 + (rows > 0 ? rows - 1 : 0) * p.tableValue2);
  Vector d0 = p.firstStyle.direction;
  angle = sysVclcCalcAtan(&d0);
  sysCalcTextBox(corners, H, W, 0, justification(p));
}

// Turns about the table's base point first and shifts afterwards; the other order would swing the
// base itself around the origin.
Vector Table::place(const Vector& local) const {
  Vector v = tvsVclcRotVec(angle, &local);
  return tvsVclcAddVec(&param.base, &v);
}

// A point of the table's own frame: x from the left edge, y from the bottom.
Vector Table::at(double x, double y) const {
  // Takes scaled lengths, as W and H are, and applies the drag itself, unlike dbPlstCellOrigin,
  // whose callers must do so.
  Vector local{corners[0].x + x, corners[0].y + y};
  Vector p = place(local);
  if (dbDragOn()) dbTransformPoint(&p);
  return p;
}

// Unscaled, so callers multiply by s. Widths 20, 30 and 25 give 50 for column 2; an index past the
// last column gives the full width.
double Table::columnLeft(uint16_t k) const {
  double x = 0;
  for (uint16_t i = 0; i < k && i < param.columnCount; ++i) x += columns[i].width;
  return x;
}

// The distance of a row boundary from the title's outer edge: Ht + k Hr.
double Table::fromTitleEdge(int k) const { return s * (param.tableValue1 + k * param.tableValue2); }

// The lower left corner of a cell, turned with the table but not dragged. Row 0 is the title row,
// wherever it stands.
Vector Table::dbPlstCellOrigin(uint16_t r, uint16_t k) const {
  bool top = titleAtBottom(param) == 0;
  Vector corner = top ? corners[3] : corners[0];
  double y;
  // With a title row of 10 and value rows of 8, row 2 starts 26 below the upper corner when the
  // title is on top, and 18 above the lower corner when it is at the bottom.
  if (top) y = -(param.tableValue1 + r * param.tableValue2);
  else y = r == 0 ? 0 : param.tableValue1 + (r - 1) * param.tableValue2;
  Vector local{corner.x + columnLeft(k) * s, corner.y + y * s};
  return place(local);
}

}  // namespace rkplst

namespace {

using rkplst::Table;

void line(const Table& t, double x0, double y0, double x1, double y1) {
  Vector a = t.at(x0, y0), b = t.at(x1, y1);
  sysVgdiDrawLine(&a, &b);
}

void across(const Table& t, double y) { line(t, 0, y, t.W, y); }

// The frame takes the entity's own pen and colour; only its line type comes from the table's
// record.
void drawFrame(const Table& t, EntRecord* ent) {
  Triple pen{ent->pen1, ent->color1, frameLineType(t.param)};
  if (hidden(&t.db->blank, pen) || !dbInPenPass(ent, kPartFrame)) return;
  dbSetStructPen(t.db, ent, pen.pen, pen.colour, pen.lineType);
  Vector c[5] = {t.at(0, 0), t.at(t.W, 0), t.at(t.W, t.H), t.at(0, t.H), t.at(0, 0)};
  for (int i = 0; i < 4; ++i) sysVgdiDrawLine(&c[i], &c[i + 1]);
}

// y of a row boundary k rows past the title's outer edge plus Ht.
double boundary(const Table& t, int k) {
  // For a title row of 10, value rows of 8, four rows and s = 1, H is 34: boundary 0 lies at y =
  // 24 under a title on top and at y = 10 over a title at the bottom.
  double d = t.fromTitleEdge(k);
  return titleAtBottom(t.param) == 0 ? t.H - d : d;
}

void drawSeparator(const Table& t, EntRecord* ent) {
  Triple pen = separatorPen(t.param);
  if (hidden(&t.db->blank, pen) || !dbInPenPass(ent, kPartSeparator)) return;
  dbSetStructPen(t.db, ent, pen.pen, pen.colour, pen.lineType);
  across(t, boundary(t, 0));
}

void drawGrid(const Table& t, EntRecord* ent) {
  Triple pen = gridPen(t.param);
  if (hidden(&t.db->blank, pen) || !dbInPenPass(ent, kPartGrid)) return;
  dbSetStructPen(t.db, ent, pen.pen, pen.colour, pen.lineType);
  // Only the lines between value rows: four rows give k = 1 and 2. Boundary 0 is left to the
  // separator and the outer edge to the frame, so each can be switched on its own.
  for (int k = 1; k + 2 <= t.rows; ++k) across(t, boundary(t, k));
  // Inner column edges only, running through the title row as well.
  for (uint16_t c = 1; c < t.param.columnCount; ++c) {
    double x = t.s * t.columnLeft(c);
    line(t, x, 0, x, t.H);
  }
}

// The outer frame, the title separator and the grid, as the table's flags ask.
void dbDrawPlstLines(const Table& t, EntRecord* ent) {
  uint8_t f = flags(t.param);
  if (f & kShowFrame) drawFrame(t, ent);
  if (f & kShowSeparator) drawSeparator(t, ent);
  if (f & kShowGrid) drawGrid(t, ent);
}

// One cell of the text: its row, column and bytes.
struct Cell {
  uint16_t row, column;
  std::string text;
};

// The cells of the text, row by row; an LF is skipped only right after a CR.
std::vector<Cell> cellsOf(const char* text, size_t length) {
  std::vector<Cell> cells;
  uint16_t row = 0, column = 0;
  size_t i = 0;
  while (i < length && text[i]) {
    size_t n = std::min(dbPlstCellLength(text + i, "\t\r"), length - i);
    // An empty cell is not stored, but its TAB still moves the column on: "A", TAB, TAB, "B", CR,
    // LF, "C" gives A at row 0 column 0, B at row 0 column 2 and C at row 1 column 0.
    if (n) cells.push_back({row, column, std::string(text + i, n)});
    i += n;
    if (i >= length || !text[i]) break;
    if (text[i] == '\t') {
      ++column;
      ++i;
    } else {
      ++row;
      column = 0;
      ++i;
      if (i < length && text[i] == '\n') ++i;
    }
  }
  return cells;
}

// Counts a Shift-JIS double-byte character once, so the bytes 41 82 A0 are two characters. A lead
// byte that ends the string counts alone.
int characters(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i, ++n) {
    auto b = static_cast<unsigned char>(s[i]);
    if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < s.size()) ++i;
  }
  return n;
}

}  // namespace

// Length in bytes up to the first delimiter or the terminating zero; null delimiters mean the
// whole text, and a null text has length 0.
RK_API size_t dbPlstCellLength(const char* text, const char* delimiters) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n] && !(delimiters && std::strchr(delimiters, text[n]))) ++n;
  return n;
}

RK_API void dbPlstFitText(double tw, double th, double iw, double ih, StrAttr* style) {
  if (!style) return;
  char name[260];
  uint8_t type = 0;
  sysFontGetType(style->font, name, &type);
  // These factors shrink but do not enlarge: a text 50 wide in a space of 40 gives kx = 0.8, in a
  // space of 60 it gives 1.
  double kx = tw > 0 && iw <= tw ? iw / tw : 1.0, ky = th > 0 && ih <= th ? ih / th : 1.0;
  // A Windows font is scaled by one factor in both directions, which keeps its proportions. Unlike
  // kx and ky, this factor exceeds 1 when the text is smaller than the space both ways;
  // dbPlstCellText calls only when one side is too large.
  if (type == kRkFontWindows) {
    double k = std::min(tw > 0 ? iw / tw : 1.0, th > 0 ? ih / th : 1.0);
    for (double* v : {&style->height, &style->width, &style->lineSpacing, &style->charSpacing, &style->vOffset,
                      &style->hOffset}) {
      *v *= k;
    }
    return;
  }
  // For other fonts the two directions are independent: sizes along the text follow kx, sizes
  // across it follow ky.
  style->width *= kx;
  style->charSpacing *= kx;
  style->hOffset *= kx;
  style->height *= ky;
  style->lineSpacing *= ky;
  style->vOffset *= ky;
}

int dbPlstCellInView(HWND window, const Table& t, uint16_t r, uint16_t k) {
  ExtBox view{};
  // Without the view's limits the cell counts as out of view and is not drawn.
  if (!tvsWndGetViewLogSize(dbViewOf(window), &view.minX, &view.minY, &view.maxX, &view.maxY)) return 0;
  Vector a = t.dbPlstCellOrigin(r, k);
  double cw = k < t.param.columnCount ? t.columns[k].width : 0, ch = r == 0 ? t.param.tableValue1 : t.param.tableValue2;
  Vector size{cw * t.s, ch * t.s};
  Vector turned = tvsVclcRotVec(t.angle, &size);
  if (dbDragOn()) dbTransformPoint(&a);
  Vector b = tvsVclcAddVec(&a, &turned);
  return std::min(a.x, b.x) <= view.maxX && std::max(a.x, b.x) >= view.minX && std::min(a.y, b.y) <= view.maxY &&
                 std::max(a.y, b.y) >= view.minY
             ? 1
             : 0;
}

// Fits and aligns the style in place and gives the text's position before any drag. The column
// must be below the column count, since it is used as an index unchecked; the row only selects the
// height and the origin.
void dbPlstCellText(const Table& t, uint16_t r, uint16_t k, StrAttr* style, Vector* position) {
  double cw = t.columns[k].width, ch = r == 0 ? t.param.tableValue1 : t.param.tableValue2;
  double m = 0.25 * style->height;
  // A margin is a quarter of the text height on each side, and is dropped where two of them do not
  // fit: text 4 high has margins of 1, but none across a column 1.5 wide.
  double hm = 2 * m > cw ? 0 : m, vm = 2 * m > ch ? 0 : m;
  double iw = cw - 2 * hm, ih = ch - 2 * vm;
  double th = 0, tw = 0, headroom = 0;
  sysCalcTextVolume(t.db->id, &th, &tw, &headroom, style, 0, 1, 0);
  // The measured size is brought back to unscaled units to compare with the column widths; a scale
  // of 0 must not divide.
  double s = t.s != 0 ? t.s : 1.0;
  tw /= s;
  th /= s;
  // Text may overrun its space by one margin before it is shrunk. In a column 20 wide with margins
  // of 1 the space is 18: a width of 18.5 stays, 20 is fitted.
  if (tw > iw + m || th > ih + m) dbPlstFitText(tw, th, iw, ih, style);
  // Keeps the spread in case 3 from making the character spacing smaller.
  if (tw > iw) tw = iw;
  // Each column has two alignments: type for its title, flags for its values.
  uint8_t align = r == 0 ? t.columns[k].type : t.columns[k].flags;
  double x;
  // The offset and the reference position belong together and must change as a pair: 1 centres, 2
  // sets right, 3 spreads, anything else sets left.
  switch (align) {
    case 1: x = cw / 2, style->refPosition = 5; break;
    case 2: x = cw - hm, style->refPosition = 8; break;
    case 3: {
      x = cw / 2;
      style->refPosition = 5;
      int n = characters(style->text ? style->text : "");
      // The free width is shared among the characters: 18 of space, 12 of text and 3 characters
      // add 2 to each. Empty text is skipped, as it would divide by zero.
      if (n > 0) style->charSpacing += (iw - tw) / n;
      break;
    }
    default: x = hm, style->refPosition = 2; break;
  }
  Vector corner = t.dbPlstCellOrigin(r, k);
  // Half the row height puts the reference point on the middle of the row; the offset is scaled
  // first, then turned with the table.
  Vector offset{x * t.s, ch / 2 * t.s};
  Vector turned = tvsVclcRotVec(t.angle, &offset);
  *position = tvsVclcAddVec(&corner, &turned);
}

namespace {

void dbDrawPlstCells(HWND window, const Table& t, EntRecord* ent) {
  // Titles are filtered by the entity's own properties, values by the pen and colour in the
  // table's record, so one can show without the other.
  bool titles = (flags(t.param) & kShowTitles) && sysDbCheckBlnk(ent, &t.db->blank, 2);
  bool values = (flags(t.param) & kShowValues) && !dbFiltPenNo(&t.db->blank, valuePen(t.param)) &&
                !dbFiltColor(&t.db->blank, valueColour(t.param));
  if ((!titles && !values) || !ent->text || ent->textLength == 0) return;
  // Only a view skips cells outside its limits; other devices get every cell.
  bool onView = sysVgdiGetDevType() == kVgdiView;
  for (const Cell& c : cellsOf(rkStrText(ent->text), ent->textLength)) {
    bool title = c.row == 0;
    if ((title && !titles) || (!title && !values)) continue;
    // Must come before the layout, which indexes the columns with this number.
    if (c.row >= t.rows || c.column >= t.param.columnCount) continue;
    if (onView && !dbPlstCellInView(window, t, c.row, c.column)) continue;
    // A fresh copy for every cell: fitting a long text changes the style, and the next cell must
    // start from the stored sizes.
    StrAttr style = title ? t.param.firstStyle : t.param.secondStyle;
    std::string text = c.text;
    // Points into the local string, which lives until the cell is drawn; the length counts the
    // terminating zero.
    style.text = text.data();
    style.textLength = static_cast<uint16_t>(text.size() + 1);
    Vector at{};
    dbPlstCellText(t, c.row, c.column, &style, &at);
    if (title) dbSetEntPen(t.db, ent, 2);
    else dbSetStructPen(t.db, ent, valuePen(t.param), valueColour(t.param), ent->lineType);
    // The layout works on undragged coordinates, so the drag is applied to the finished position
    // and direction.
    if (dbDragOn()) {
      dbTransformPoint(&at);
      dbRotateDragVector(&style);
    }
    if (!dbInPenPass(ent, title ? kPartTitles : kPartValues)) continue;
    dbDrawTextString(window, &style, &at, 0, 1, 0);
  }
}

// The table's own visibility: selection does not show a hidden table.
bool tableShown(DbCtrl* db, EntRecord* ent) {
  const DbBlank& f = db->blank;
  if (f.kinds[10] == 0 && ent->symbol == 1) return false;
  if (f.kinds[11] == 0 && ent->groupSet != 0) return false;
  if (dbFiltEntKind(&f, kEntPlst)) return false;
  // For a virtual entity this switch decides alone; its layer is not asked.
  if (ent->flags & kEntFlagVirtual) return f.virtualShown != 0;
  return sysDbCheckLayr(ent, db->layers) != 0;
}

}  // namespace

// A hidden table counts as drawn (1); 0 means that the table's record or its columns could not be
// read.
int dbDrawPlst(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  if (!tableShown(db, ent)) return 1;
  rktext::TextDrawingScope scope(db->id);
  EntParam p{};
  if (!sysDbGetEntParam(ent, &p)) return 0;
  const PlstParam& param = p.plst;
  // Declared before the table, which keeps a pointer into it, and not resized afterwards.
  std::vector<PlstColInfo> columns(param.columnCount);
  if (param.columnCount && !sysDbGetEntPlstColInfo(ent, columns.data())) return 0;
  Table t(db, param, columns.data());
  dbDrawPlstLines(t, ent);
  dbDrawPlstCells(window, t, ent);
  return 1;
}
