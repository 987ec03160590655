// Parts lists (kind 46) as plain entities: one TEXT per piece of every
// shown, non-empty cell (through the TEXT writer) and one LINE per frame
// side, title separator and grid line, gathered in a "PLST" block placed
// by an INSERT at (0, 0), so that the contents stand in exported drawing
// coordinates. The cell geometry follows the screen's drawer: margins of a
// quarter of the text height, texts shrunk to their cell through the
// drawer's own fitting, aligned left, right, centred or spread.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/calc.h"
#include "RkDB32/parts_list.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkWin.h"
#include "parts_list_writer.h"
#include "text_pieces.h"

namespace rk::dxfexport {

namespace {

uint32_t g_plstNumber = 0;  // running number of the "PLST" blocks

constexpr uint8_t kShowTitles = 0x01;
constexpr uint8_t kShowValues = 0x02;
constexpr uint8_t kShowFrame = 0x04;
constexpr uint8_t kShowGrid = 0x08;
constexpr uint8_t kShowSeparator = 0x10;
constexpr uint8_t kHiddenColour = 6;
constexpr uint8_t kHiddenLineType = 3;

// The record's format bytes by meaning.
enum Format : uint8_t {
  kJustification = 0,
  kTitlePlace = 1,  // 0 the title row on top, rows running down
  kFlags = 2,
  kGridColour = 6,
  kSeparatorColour = 7,
  kValueColour = 8,
  kFrameLineType = 9,
  kGridLineType = 10,
  kSeparatorLineType = 11,
};

// One parts list being written: its record, columns and paper scale.
struct Table {
  Table(DbCtrl* d, const PlstParam& param, const std::vector<PlstColInfo>& c, double scale, double a)
      : db(d), p(param), columns(c), s(scale), angle(a), lefts(c.size() + 1, 0.0) {
    for (size_t i = 0; i < c.size(); i++) lefts[i + 1] = lefts[i] + c[i].width;
  }
  DbCtrl* db;
  const PlstParam& p;
  const std::vector<PlstColInfo>& columns;
  double s;                    // the drawing's paper scale factor
  double angle;                // the table's native angle, radians
  std::vector<double> lefts;   // the sum of the widths before each column, paper units

  uint8_t format(Format f) const { return p.lineFormats[f]; }
  bool titleOnTop() const { return format(kTitlePlace) == 0; }
  uint16_t rows() const { return p.tableWord; }
  // Ht + (R - 1) Hr and the sum of the widths, paper units.
  double height() const { return p.tableValue1 + (rows() > 0 ? rows() - 1 : 0) * p.tableValue2; }
  double widthBefore(uint16_t k) const { return lefts[std::min<size_t>(k, columns.size())]; }
  double width() const { return lefts.back(); }
  // The rectangle's corners about the justification point: BL, BR, TR, TL.
  void corners(Vector c[4]) const {
    sysCalcTextBox(c, height() * s, width() * s, 0.0, format(kJustification));
  }
  // A point of the table's frame, turned by the angle and moved to the reference point.
  Vector place(Vector local) const {
    Vector turned = tvsVclcRotVec(angle, &local);
    return tvsVclcAddVec(&p.base, &turned);
  }
};

// The corner of cell (r, k) from which its text is placed, in drawing
// coordinates (not yet through the export transform).
Vector dxfPlstCellOrigin(const Table& t, uint16_t r, uint16_t k) {
  Vector c[4];
  t.corners(c);
  Vector start = t.titleOnTop() ? c[3] : c[0];
  double y;
  if (t.titleOnTop()) y = -(t.p.tableValue1 + r * t.p.tableValue2);
  else y = r == 0 ? 0 : t.p.tableValue1 + (r - 1) * t.p.tableValue2;
  return t.place({start.x + t.widthBefore(k) * t.s, start.y + y * t.s});
}

// Characters of a run, a double-byte character counting once.
int charactersOf(const char* text, size_t n) {
  int count = 0;
  for (size_t i = 0; i < n; count++) i += leadByte(static_cast<uint8_t>(text[i])) && i + 1 < n ? 2 : 1;
  return count;
}

// Fits and aligns the text of cell (r, k) in the style and gives its
// exported origin; the style's sizes become exported lengths.
Vector dxfPlstCellText(const Table& t, uint16_t r, uint16_t k, StrAttr* style) {
  const PlstColInfo& col = t.columns[k];
  double cw = col.width, ch = r == 0 ? t.p.tableValue1 : t.p.tableValue2;
  double m = 0.25 * style->height;
  double hm = 2 * m > cw ? 0 : m, vm = 2 * m > ch ? 0 : m;
  double iw = cw - 2 * hm, ih = ch - 2 * vm;
  double th = 0, tw = 0, extra = 0;
  sysCalcTextVolume(t.db->id, &th, &tw, &extra, style, 0, 1, 1);
  double s = t.s != 0 ? t.s : 1.0;
  tw /= s;
  th /= s;
  if (tw > iw + m || th > ih + m) dbPlstFitText(tw, th, iw, ih, style);
  if (tw > iw) tw = iw;
  double x;
  switch (r == 0 ? col.type : col.flags) {
    case 1: x = cw / 2, style->refPosition = 5; break;
    case 2: x = cw - hm, style->refPosition = 8; break;
    case 3: {
      x = cw / 2, style->refPosition = 5;
      int n = charactersOf(style->text, style->textLength ? style->textLength - 1u : 0u);
      if (n > 0) style->charSpacing += (iw - tw) / n;
      break;
    }
    default: x = hm, style->refPosition = 2; break;
  }
  Vector corner = dxfPlstCellOrigin(t, r, k);
  Vector offset{x * t.s, ch / 2 * t.s};
  Vector turned = tvsVclcRotVec(t.angle, &offset);
  for (double* v : {&style->width, &style->height, &style->charSpacing, &style->lineSpacing, &style->hOffset,
                    &style->vOffset}) {
    *v = dxfScaleLength(*v * t.s);
  }
  return dxfTransformPoint(tvsVclcAddVec(&corner, &turned));
}

// One cell run: laid out and written as TEXTs; 1, or 0 on a failure.
int writeCell(const Table& t, EntRecord* e, const DxfCvPrm* prm, const DxfEntityStyle& style, uint16_t r, uint16_t k,
              std::string run, double angle, uint8_t target) {
  StrAttr attr = r == 0 ? t.p.firstStyle : t.p.secondStyle;
  attr.text = run.data();
  attr.textLength = static_cast<uint16_t>(run.size() + 1);
  Vector origin = dxfPlstCellText(t, r, k, &attr);
  DxfEntityStyle s = style;
  if (r != 0) s.colour2 = dxfColor(t.format(kValueColour), e->pen2, prm);
  dxfClearLineModes();
  TextPieces& table = dxfAllocTextPieces();
  uint8_t lines = 1;
  double width = dxfWriteText(t.db->id, &attr, origin, angle, true, true, &lines, table, false);
  int ok = width >= 0 && dxfWriteTextPieces(kEntPlst, origin, attr, s, prm, angle, t.s, target, 0.0);
  dxfFreeTextPieces(table);
  return ok;
}

// The cell texts, row by row and left to right. A cell beyond the table's
// columns or rows has no cell to stand in and is passed over.
int dxfWritePlstCells(const Table& t, EntRecord* e, const DxfCvPrm* prm, const DxfEntityStyle& style, uint8_t target) {
  uint8_t d = t.format(kFlags);
  if (!e->text || e->textLength == 0 || !(d & (kShowTitles | kShowValues))) return 1;
  double angle = dxfAddRotation(t.angle);
  const char* text = rkStrText(e->text);
  size_t length = strnlen(text, e->textLength);
  uint16_t r = 0, k = 0;
  for (size_t i = 0; i < length;) {
    if (text[i] == '\t') {
      k++, i++;
      continue;
    }
    if (text[i] == '\r') {
      r++, k = 0, i++;
      if (i < length && text[i] == '\n') i++;
      continue;
    }
    size_t n = std::min(dbPlstCellLength(text + i, "\t\r"), length - i);
    bool shown = r == 0 ? (d & kShowTitles) != 0 : (d & kShowValues) != 0;
    if (shown && r < t.rows() && k < t.columns.size() &&
        !writeCell(t, e, prm, style, r, k, std::string(text + i, n), angle, target)) {
      return 0;
    }
    i += n;
  }
  return 1;
}

// Frame, title separator and grid; 1, or 0 on the first short write.
int dxfWritePlstLines(const Table& t, EntRecord* e, const DxfCvPrm* prm, const DxfEntityStyle& style, uint8_t target) {
  Vector c[4];
  t.corners(c);
  const Vector &bl = c[0], &br = c[1], &tr = c[2], &tl = c[3];
  auto line = [&](Vector p, Vector q, const DxfEntityStyle& s) { return dxfWriteLine(t.place(p), t.place(q), s, target); };
  auto moved = [](Vector p, double dx, double dy) { return Vector{p.x + dx, p.y + dy}; };
  uint8_t d = t.format(kFlags);
  DxfEntityStyle s = style;
  if (d & kShowFrame) {
    dxfLineTypeName(s.lineType, sizeof s.lineType, t.format(kFrameLineType));
    if (!line(bl, br, s) || !line(bl, tl, s) || !line(tr, br, s) || !line(tr, tl, s)) return 0;
  }
  // A line across the table at distance from the title row's outer edge.
  auto across = [&](double distance, const DxfEntityStyle& ls) {
    return t.titleOnTop() ? line(moved(tl, 0, -distance), moved(tr, 0, -distance), ls)
                          : line(moved(bl, 0, distance), moved(br, 0, distance), ls);
  };
  if (d & kShowSeparator) {
    s = style;
    s.colour = dxfColor(t.format(kSeparatorColour), e->pen1, prm);
    dxfLineTypeName(s.lineType, sizeof s.lineType, t.format(kSeparatorLineType));
    if (!across(t.p.tableValue1 * t.s, s)) return 0;
  }
  if (d & kShowGrid) {
    s = style;
    s.colour = dxfColor(t.format(kGridColour), e->pen1, prm);
    dxfLineTypeName(s.lineType, sizeof s.lineType, t.format(kGridLineType));
    for (int i = 1; i + 2 <= t.rows(); i++) {
      if (!across((t.p.tableValue1 + i * t.p.tableValue2) * t.s, s)) return 0;
    }
    for (uint16_t j = 1; j < t.columns.size(); j++) {
      double x = t.s * t.widthBefore(j);
      if (!line(moved(bl, x, 0), moved(tl, x, 0), s)) return 0;
    }
  }
  return 1;
}

}  // namespace

void dxfResetPlstBlocks() { g_plstNumber = 0; }

int dxfWritePlst(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle style;
  EntParam param{};
  if (!dxfEntityStyle(e, prm, &style) || !sysDbGetEntParam(e, &param)) return 0;
  struct Release {
    EntParam& p;
    ~Release() { sysDbFreeStrData(&p); }
  } release{param};
  PlstParam& p = param.plst;
  if ((e->flags & kEntFlagPoppedIn) && prm->outHiddenPictSwitch == 2) {
    for (int f = kGridColour; f <= kValueColour; f++) p.lineFormats[f] = kHiddenColour;
    for (int f = kFrameLineType; f <= kSeparatorLineType; f++) p.lineFormats[f] = kHiddenLineType;
  }
  std::vector<PlstColInfo> columns(p.columnCount);
  PlstColInfo none{};
  int status = sysDbGetEntPlstColInfo(e, columns.empty() ? &none : columns.data());
  ExportState& st = state();
  uint8_t target = a;
  bool ownBlock = false;
  if (!st.blockOpen && st.refSymbol) {
    target = b;
  } else if (!st.blockOpen) {
    if (status == 1) {
      status = dxfWriteBlockHead(prm, "PLST", g_plstNumber, {0, 0}, style.layerName, 0, a) &&
               dxfWriteInsert(style, "PLST", g_plstNumber, {0, 0}, b);
      ownBlock = true;
    }
    g_plstNumber++;
  }
  Vector direction = p.firstStyle.direction;
  Table t(db, p, columns, db->environment.pScale.factor, sysVclcCalcAtan(&direction));
  if (status == 1) status = dxfWritePlstCells(t, e, prm, style, target) && dxfWritePlstLines(t, e, prm, style, target);
  if (ownBlock && status == 1) status = dxfWriteBlockEnd(a, "0");
  return status;
}

}  // namespace rk::dxfexport
