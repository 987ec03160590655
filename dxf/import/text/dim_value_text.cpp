// The value text of a rebuilt dimension: the number drawn in the block's
// text (or the measured value the DIMENSION's own text asks for with "<>")
// becomes the placeholder 0x1C "v" of a native value text template, with
// the decimals and the digit grouping it was drawn with; the rest of the
// drawn text (prefix, suffix, signs) stays around it.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "RkDB32/drawings.h"
#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkDB32/put.h"
#include "RkDB32/settings.h"
#include "RkDB32/value_text.h"
#include "RkDXF32/import_dims.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "../import_internal.h"

namespace {

using namespace rk::dxfimport;
const char kPlaceholder[] = "\x1Cv";

bool isLead(const char* p) { return rkIsSjisLead(static_cast<unsigned char>(*p)) && p[1] != 0; }

// Bytes of the character at p; a control pair 0x1C and its letter counts as one.
size_t charBytes(const char* p) { return isLead(p) || (p[0] == '\x1C' && p[1] != 0) ? 2 : 1; }

// Whether the comma at p separates the decimals: it is followed by a digit
// run of another length than three and no decimal point follows in the
// number. "46,72" and "R11,4" are decimal commas; "1,234" and "1,234.5"
// group thousands.
bool decimalComma(const char* p) {
  uint8_t extra = 0;
  const char* q = p + 1;
  int digits = 0;
  while (*q && dxfNumberCharClass(q, &extra) == 1) {
    digits++;
    q += 1 + extra;
  }
  if (digits == 0 || digits == 3) return false;
  for (; *q; q += 1 + extra) {
    int c = dxfNumberCharClass(q, &extra);
    if (c == 0 || c == -5) break;
    if (c == -1) return false;
  }
  return true;
}

// A text cut to at most max bytes on a character boundary, never inside a
// control pair. Control bytes and lead bytes left without their second byte
// at the end are dropped too: a reader of the pair would take the
// terminating zero for it and read on past the end. A lead byte followed by
// a byte that cannot end a character stands alone.
std::string cutText(const std::string& s, size_t max) {
  size_t n = 0, loneRun = std::string::npos;
  while (n < s.size()) {
    const char* p = s.c_str() + n;
    size_t step = charBytes(p);
    if (step == 2 && isLead(p) && !rkIsSjisTrail(static_cast<unsigned char>(p[1]))) step = 1;
    if (n + step > max) break;
    bool lone = step == 1 && (p[0] == '\x1C' || rkIsSjisLead(static_cast<unsigned char>(p[0])));
    if (!lone) loneRun = std::string::npos;
    else if (loneRun == std::string::npos) loneRun = n;
    n += step;
  }
  return s.substr(0, loneRun == std::string::npos ? n : loneRun);
}

std::string percentConverted(std::string s) {
  char buf[kDxfMtextResultMax + 1];
  copyCut(buf, sizeof buf, s.c_str());
  uint16_t single = 0, dbl = 0;
  dxfConvertPercentCodes(buf, &single, &dbl);
  return buf;
}

// One block text while the value text is composed.
struct Piece {
  DxfDimTextItem* item;
  std::string text;
  bool joined = false;
  int role = 0;  // 0 lower part, 1 main value, 2 upper part, 3 not yet decided (the row number first)
  int code = -1;
  double height = 0, mid = 0;
  Vector pos{}, dir{};
};

struct Composer {
  const DxfDimension* dim;
  const DxfCvPrm* prm;
  std::vector<Piece> pieces;
  int decimals = -1;
  uint8_t* grouping;
};

bool valueMode(const DxfCvPrm* prm) { return !prm || prm->inDimValueMode == 1; }

// The number of the main piece replaced by the placeholder, with the
// decimals and grouping it was drawn with. Only when block texts go into
// the dimension.
void dxfMarkValueNumber(Composer& c) {
  if (c.prm && c.prm->inDimTextMode == 0) return;
  Piece* main = nullptr;
  for (Piece& p : c.pieces)
    if (!p.joined && p.role == 1) {
      main = &p;
      break;
    }
  if (!main) return;
  c.decimals = -1;
  if (main->text.empty()) {
    c.pieces[0].text.clear();
    return;
  }
  char buf[kDxfComposedTextSize + 8];
  copyCut(buf, sizeof buf, main->text.c_str());
  int found = -1;
  if (dxfMarkNumber(buf, sizeof buf, &found, c.grouping)) {
    c.decimals = found;
    main->text = buf;
  }
}

// The DIMENSION's own text applied to the main piece (or, without one,
// standing alone in the first piece); false when it is not looked at.
bool dxfApplyOverrideText(Composer& c) {
  const DxfDimension* dim = c.dim;
  if ((c.prm && c.prm->inUserTextMode == 1) || !dim->text[0]) {
    dxfMarkValueNumber(c);
    return false;
  }
  std::string own = dim->text;
  size_t at = own.find("<>");
  bool placeholder = at != std::string::npos;
  std::string prefix = percentConverted(placeholder ? own.substr(0, at) : own);
  std::string suffix = placeholder ? percentConverted(own.substr(at + 2)) : std::string();
  size_t mainAt = c.pieces.size();
  for (size_t i = 0; i < c.pieces.size(); i++)
    if (!c.pieces[i].joined && c.pieces[i].role == 1) {
      mainAt = i;
      break;
    }
  Piece* main = mainAt < c.pieces.size() ? &c.pieces[mainAt] : nullptr;
  std::string buf = main ? main->text : own;
  if (!prefix.empty()) {
    if (buf.compare(0, prefix.size(), prefix) != 0) {
      prefix.clear();
      suffix.clear();
    } else {
      buf.erase(0, prefix.size());
      if (main && !buf.empty()) main->text = buf;
    }
  }
  if (!suffix.empty()) {
    bool parts = false;
    for (size_t i = mainAt + 1; i < c.pieces.size(); i++)
      if (!c.pieces[i].joined && (c.pieces[i].role == 0 || c.pieces[i].role == 2)) parts = true;
    if (parts) {
      suffix.clear();
    } else {
      size_t s = buf.find(suffix);
      if (s != std::string::npos) {
        suffix = buf.substr(s);
        buf.erase(s);
        if (main && !buf.empty()) main->text = buf;
      }
    }
  }
  if (placeholder && main && !main->text.empty()) dxfMarkValueNumber(c);
  if (main) {
    if (placeholder) main->text = cutText(prefix + main->text + suffix, kDxfComposedTextSize - 1);
    return true;
  }
  c.pieces[0].text = placeholder ? cutText(prefix + kPlaceholder + suffix, kDxfComposedTextSize - 1) : prefix;
  for (size_t i = 1; i < c.pieces.size(); i++) {
    c.pieces[i].text.clear();
    c.pieces[i].joined = true;
  }
  return true;
}

// The text of a dimension without block texts: its own text with "<>" (or
// an empty text) standing for the measured value.
std::string ownTemplate(const DxfDimension* dim, const DxfCvPrm* prm) {
  if (!dim->text[0] || (prm && prm->inUserTextMode == 1)) return kPlaceholder;
  std::string own = dim->text;
  size_t at = own.find("<>");
  if (at == std::string::npos) return percentConverted(own);
  return cutText(percentConverted(own.substr(0, at)) + kPlaceholder + percentConverted(own.substr(at + 2)),
                 kDxfComposedTextSize - 1);
}

bool framedStyle(const DxfDimension* dim) {
  const DxfDimStyle* s = dim->styleName[0] ? dxfFindDimStyle(dim->styleName) : nullptr;
  return (s && s->textGap < 0) || dim->textGapNegative == 255;
}

double scaleDivisor() {
  double d = dxfContext()->scaleDivisor;
  return d > 0 ? d : 1;
}

// ---------------------------------------------------------------- layout of several texts
// Positions in the first piece's frame; false when the texts do not share
// a direction or have more than three heights.
bool dxfAlignTextPieces(std::vector<Piece>& ps) {
  Piece& f = ps[0];
  std::vector<double> heights{f.height};
  double a = std::atan2(f.dir.y, f.dir.x), c = std::cos(a), s = std::sin(a);
  for (size_t i = 1; i < ps.size(); i++) {
    Piece& p = ps[i];
    if (std::fabs(p.dir.x - f.dir.x) > 0.0001 && std::fabs(p.dir.y - f.dir.y) > 0.0001) return false;
    bool known = false;
    for (double h : heights) known = known || std::fabs(h - p.height) < 0.0001;
    if (!known) {
      if (heights.size() >= 3) return false;
      heights.push_back(p.height);
    }
    double dx = p.pos.x - f.pos.x, dy = p.pos.y - f.pos.y;
    p.pos = {dx * c + dy * s, -dx * s + dy * c};
    p.mid = p.height / 2 + p.pos.y;
  }
  f.mid = f.height / 2 + f.pos.y;
  for (size_t i = 1; i < ps.size(); i++) {
    ps[i].pos.x += f.pos.x;
    ps[i].pos.y += f.pos.y;
    ps[i].mid += f.pos.y;
  }
  return true;
}

void dxfSortPiecesByPosition(std::vector<Piece>& ps) {
  size_t n = ps.size();
  for (size_t round = 1; round < n; round++)
    for (size_t j = n - 1; j-- > 0;) {
      Piece &a = ps[j], &b = ps[j + 1];
      if (std::fabs(a.mid - b.mid) <= 0.0001) {
        if (b.pos.x > a.pos.x) {
          std::swap(a, b);
          if (n == 3 && std::fabs(a.height - b.height) <= 0.0001) a.mid -= a.height / 10;
        }
      } else if (b.mid < a.mid) {
        std::swap(a, b);
      }
    }
}

// A row of pieces on one middle line, as its first piece gives it.
struct Row {
  double mid, x, height;
};

// The pieces, in sorted order, grouped into rows by their middle lines;
// each piece's role holds its row number. False at a fourth row.
bool dxfGroupPieceRows(std::vector<Piece>& ps, std::vector<Row>& rows) {
  for (Piece& p : ps) {
    if (rows.empty() || std::fabs(p.mid - rows.back().mid) > 0.0001) {
      if (rows.size() >= 3) return false;
      rows.push_back({p.mid, p.pos.x, p.height});
    }
    p.role = static_cast<int>(rows.size()) - 1;
  }
  return true;
}

// One row: every piece is the main text.
void dxfOneRowRoles(std::vector<Piece>& ps) {
  for (Piece& p : ps) p.role = 1;
}

// Two rows: the lower row is the main text; the other row's role follows
// how far along it starts. False when the rows do not fit the old layout.
bool dxfTwoRowRoles(std::vector<Piece>& ps, const std::vector<Row>& rows, bool oldLayout) {
  int a = rows[0].mid <= rows[1].mid ? 0 : 1, b = 1 - a;
  double h = rows[a].height - rows[b].height, g = rows[b].x - rows[a].x;
  if (oldLayout && (h == 0 || !(g > 0))) return false;
  int upperOrLower = (oldLayout ? g > rows[a].height / 2 : g > 0) ? 2 : 0;
  for (Piece& p : ps) p.role = p.role == a ? 1 : upperOrLower;
  return true;
}

// Three rows: the row numbers stay the roles; the old layout exchanges
// those of the lowest and the middle row.
void dxfThreeRowRoles(std::vector<Piece>& ps, bool oldLayout) {
  if (!oldLayout) return;
  for (Piece& p : ps) p.role = p.role == 0 ? 1 : p.role == 1 ? 0 : p.role;
}

bool dxfLayoutTextPieces(Composer& c) {
  std::vector<Piece>& ps = c.pieces;
  if (!dxfAlignTextPieces(ps)) return false;
  dxfSortPiecesByPosition(ps);
  if (ps.size() > 3) return false;
  double divisor = scaleDivisor();
  bool apart = false;
  for (size_t i = 0; i < ps.size() && !apart; i++)
    for (size_t j = i + 1; j < ps.size() && !apart; j++) {
      double extent = (static_cast<double>(ps[i].text.size()) + 1) * ps[i].item->attr.width * divisor;
      if (ps[j].pos.x < ps[i].pos.x || ps[j].pos.x > ps[i].pos.x + extent) apart = true;
    }
  if (!apart) return false;
  std::vector<Row> rows;
  if (!dxfGroupPieceRows(ps, rows)) return false;
  bool oldLayout = c.prm && c.prm->inCommonDiffMode == 0;
  if (rows.size() == 1) dxfOneRowRoles(ps);
  else if (rows.size() == 2) return dxfTwoRowRoles(ps, rows, oldLayout);
  else dxfThreeRowRoles(ps, oldLayout);
  return true;
}

void dxfSortPiecesForJoin(std::vector<Piece>& ps, int moved) {
  size_t n = ps.size();
  for (size_t round = 1; round < n; round++)
    for (size_t j = n - 1; j-- > 0;) {
      if (ps[j].pos.x > ps[j + 1].pos.x) std::swap(ps[j], ps[j + 1]);
      if (ps[j].role == moved) std::swap(ps[j], ps[j + 1]);
    }
}

// Texts of one role that follow each other are joined into one piece.
void dxfJoinPieces(std::vector<Piece>& ps) {
  static const int kPasses[3][2] = {{2, 0}, {0, 2}, {3, 1}};
  for (const auto& pass : kPasses) {
    int moved = pass[0], joinedRole = pass[1];
    dxfSortPiecesForJoin(ps, moved);
    Piece* anchor = &ps[0];
    for (size_t k = 1; k < ps.size(); k++) {
      Piece& p = ps[k];
      if (p.role == moved) break;
      if (p.joined) continue;
      if (p.role == joinedRole) {
        if (anchor->role == joinedRole) {
          anchor->text = cutText(anchor->text + p.text, kDxfComposedTextSize - 1);
          p.text.clear();
          p.joined = true;
        } else {
          anchor = &p;
        }
      } else if (anchor->role == joinedRole) {
        anchor = &p;
      }
    }
  }
}

// Of the tolerance pieces (not joined, not the main text), each second one
// changes places with the one before it when its text is shorter.
void dxfOrderTolerancePair(std::vector<Piece>& ps) {
  std::vector<Piece*> parts;
  for (Piece& p : ps)
    if (!p.joined && p.role != 1) parts.push_back(&p);
  for (size_t i = 1; i < parts.size(); i += 2)
    if (parts[i]->text.size() < parts[i - 1]->text.size()) std::swap(*parts[i], *parts[i - 1]);
}

void dxfAssignStackCodes(std::vector<Piece>& ps) {
  dxfOrderTolerancePair(ps);
  static const int kCodes[3][3] = {{-1, 6, 7}, {3, -1, 2}, {8, 6, -1}};
  Piece* prev = nullptr;
  for (Piece& p : ps) {
    if (p.joined) continue;
    if (prev && prev->role >= 0 && prev->role <= 2 && p.role >= 0 && p.role <= 2) p.code = kCodes[prev->role][p.role];
    prev = &p;
  }
}

const char* controlPairs(int code) {
  switch (code) {
    case 2: return "\x1Cu";
    case 3: return "\x1C" "d";
    case 6: return "\x1C" "c";
    case 7: return "\x1Cl\x1Cu";
    case 8: return "\x1Cl\x1C" "d";
    default: return "";
  }
}

std::string dxfComposeDimensionText(const std::vector<Piece>& ps) {
  std::string out = ps[0].text;
  for (size_t i = 1; i < ps.size(); i++) {
    if (ps[i].joined) continue;
    if (out.size() >= kDxfComposedTextSize) break;
    out += controlPairs(ps[i].code);
    out += ps[i].text;
  }
  return cutText(out, kDxfComposedTextSize - 1);
}

// One piece per item, in item order.
void dxfNewTextPieces(Composer& c, DxfDimTextItem* items, int count) {
  for (int i = 0; i < count; i++) {
    Piece p;
    p.item = &items[i];
    p.text = items[i].attr.text ? items[i].attr.text : "";
    p.height = items[i].attr.height;
    p.pos = items[i].position;
    p.dir = items[i].attr.direction;
    c.pieces.push_back(p);
  }
}

bool storeText(StrAttr* a, const std::string& text) { return dxfSetTextString(a, text.c_str()) != 0; }

// 1 merged into the template entry, -1 left in the first item, 0 failure.
int dxfMergeDimensionTexts(Composer& c, DxfDimTextItem* items, int count) {
  if (count <= 0) return -1;
  dxfNewTextPieces(c, items, count);
  DxfDimTextItem& tmpl = items[count];
  if (count == 1 && valueMode(c.prm)) {
    c.pieces[0].role = 1;
    dxfApplyOverrideText(c);
    return storeText(&tmpl.attr, c.pieces[0].text) ? 1 : 0;
  }
  bool failed = false;
  if (count == 1) dxfJoinPieces(c.pieces);
  else if (dxfLayoutTextPieces(c)) dxfJoinPieces(c.pieces);
  else failed = true;
  dxfAssignStackCodes(c.pieces);
  bool applied = valueMode(c.prm) ? dxfApplyOverrideText(c) : true;
  if (failed) {
    if (applied) {
      const char* had = items[0].attr.text ? items[0].attr.text : "";
      if (c.pieces[0].text != had && !storeText(&items[0].attr, c.pieces[0].text)) return 0;
    } else {
      std::string all;
      for (size_t i = 0; i < c.pieces.size(); i++) {
        if (i) all += "\\P";
        all += c.pieces[i].text;
      }
      if (!storeText(&items[0].attr, cutText(all, kDxfComposedTextSize - 1))) return 0;
    }
    return -1;
  }
  if (!storeText(&tmpl.attr, dxfComposeDimensionText(c.pieces))) return 0;
  // The template stands where the first text stands (in the drawing's
  // axes, not those of the layout frame).
  tmpl.position = c.pieces[0].item->position;
  tmpl.attr.refPosition = 1;
  for (size_t i = c.pieces.size(); i-- > 0;) {
    const Piece& p = c.pieces[i];
    if (p.joined || p.role != 1) continue;
    items[0].attr.lineSpacing = p.item->attr.lineSpacing;
    items[0].attr.charSpacing = p.item->attr.charSpacing;
    items[0].attr.height = p.item->attr.height;
    items[0].attr.width = p.item->attr.width;
    break;
  }
  return 1;
}

uint8_t measureKind(uint8_t type) {
  switch (type & ~128) {
    case 2: case 3: return 13;
    case 4: return 10;
    case 5: return 8;
    case 6: case 70: return 7;
    default: return 0;
  }
}

void takeSizes(StrAttr* to, const StrAttr& from, bool font) {
  to->lineSpacing = from.lineSpacing;
  to->charSpacing = from.charSpacing;
  to->height = from.height;
  to->width = from.width;
  if (font) {
    to->font = from.font;
    to->bold = from.bold;
    to->italic = from.italic;
  }
}

}  // namespace

RK_API int dxfNumberCharClass(const char* p, uint8_t* extra) {
  uint8_t dummy = 0;
  uint8_t* x = extra ? extra : &dummy;
  *x = 0;
  if (!p || !*p) return 0;
  auto b = static_cast<unsigned char>(p[0]);
  if (isLead(p)) {
    *x = 1;
    unsigned code = b << 8 | static_cast<unsigned char>(p[1]);
    if (code >= 0x824F && code <= 0x8258) return 1;
    switch (code) {
      case 0x8144: return -1;
      case 0x814B: case 0x818B: return -2;
      case 0x8166: case 0x818C: return -3;
      case 0x8168: case 0x818D: return -4;
      case 0x8271: return -5;
      default: return 0;
    }
  }
  if (b >= '0' && b <= '9') return 1;
  switch (b) {
    case '.': return -1;
    case 0xDF: return -2;
    case '\'': return -3;
    case '"': return -4;
    case 'R': return -5;
    case ',': return -11;
    case ' ': return -12;
    default: return 0;
  }
}

RK_API int dxfMarkNumber(char* text, size_t size, int* decimals, uint8_t* grouping) {
  if (!text || size < 3) return 0;
  uint8_t extra = 0;
  char* p = text;
  while (*p && dxfNumberCharClass(p, &extra) != 1) p += 1 + extra;
  if (!*p) return 0;
  char* start = p;
  int found = -1;
  bool angleSeen = false;
  while (*p) {
    int c = dxfNumberCharClass(p, &extra);
    if (c == 0 || c == -5) break;
    if (c == -11 && decimalComma(p)) c = -1;
    if (c == -12) *grouping = 2;
    else if (c == -11) *grouping = 1;
    else if (c == 1) {
      if (found != -1 && !angleSeen) found++;
    } else if (c == -1) {
      found = 0;
    } else {
      angleSeen = true;
    }
    p += 1 + extra;
  }
  std::string before(text, start), after(p);
  size_t room = size - 1;
  if (before.size() + 2 > room) {
    before = cutText(before, room - 2);
    after.clear();
  } else {
    after = cutText(after, room - before.size() - 2);
  }
  std::string out = before + kPlaceholder + after;
  *decimals = found == -1 ? 0 : found;
  std::memcpy(text, out.c_str(), out.size() + 1);
  return 1;
}

RK_API int dxfMoveTextOrigin(Vector point, Vector* out, double height, double width, const double* direction,
                             uint8_t from, uint8_t to, uint8_t vertical) {
  if (!out || from < 1 || from > 9 || to < 1 || to > 9) return 0;
  if (vertical && (to == 3 || to == 5 || to == 6 || to == 9)) return 0;
  int colTo = (to - 1) / 3, colFrom = (from - 1) / 3;
  int rowTo = (to - 1) % 3, rowFrom = (from - 1) % 3;
  double dx = (colTo - colFrom) * width / 2, dy = (rowTo - rowFrom) * height / 2;
  double c = direction ? direction[0] : 1, s = direction ? direction[1] : 0;
  *out = {point.x + dx * c - dy * s, point.y + dx * s + dy * c};
  return 1;
}

RK_API void dxfMeasureValueText(DrawingId id, double* width, double* height, double* x, const StrAttr* tmpl,
                                double value, uint8_t valueKind, const uint8_t* format) {
  if (!sysDbGetCtrlPtr(id) || !tmpl) return;
  char buffer[kRkValueTextSize] = {};
  uint8_t fmt[5] = {0, 0, 0, 3, 1};
  if (format) std::memcpy(fmt, format, sizeof fmt);
  sysCalcValueToText(id, valueKind, tmpl->text ? tmpl->text : "", buffer, value, fmt);
  StrAttr copy = *tmpl;
  copy.text = buffer;
  copy.textLength = static_cast<uint16_t>(std::strlen(buffer) + 1);
  double h = 0, w = 0, head = 0;
  sysCalcTextVolume(id, &h, &w, &head, &copy, 1, 1, 0);
  if (width) *width = w;
  if (height) *height = h;
  if (x) *x = head;
}

RK_API void dxfPlaceDimensionText(DrawingId id, uint8_t dimType, uint8_t decimals, StrAttr* dimText, double value,
                                  const DxfDimTextItem* items, int index, Vector textPoint) {
  if (!dimText || !items) return;
  const DxfDimTextItem& item = index == 1 ? items[0] : items[index];
  if (!item.attr.text || !item.attr.text[0]) return;
  Vector at = item.position;
  if (item.attr.refPosition != dimText->refPosition) {
    uint8_t format[5] = {decimals, 0, 0, 3, 1};
    if (DbCtrl* db = sysDbGetCtrlPtr(id)) {
      format[1] = db->defaults.dimension.zeroOmit;
      format[2] = db->defaults.dimension.prod;
    }
    // The texts are measured in the import's scale.
    EnvPScale saved{};
    bool scaled = tvsDbGetEnvPScale(id, &saved) == 1;
    if (scaled) {
      EnvPScale s = saved;
      s.factor = scaleDivisor();
      tvsDbSetEnvPScale(id, &s);
    }
    double w = 0, h = 0;
    dxfMeasureValueText(id, &w, &h, nullptr, &item.attr, value, measureKind(dimType), format);
    if (scaled) tvsDbSetEnvPScale(id, &saved);
    double dir[2] = {item.attr.direction.x, item.attr.direction.y};
    if (!dxfMoveTextOrigin(item.position, &at, h, w, dir, item.attr.refPosition, dimText->refPosition, 1))
      at = textPoint;
  }
  double divisor = scaleDivisor();
  double h = (at.x - textPoint.x) / divisor, v = (at.y - textPoint.y) / divisor;
  dimText->hOffset = std::fabs(h) < 1e-6 ? 0 : h;
  dimText->vOffset = std::fabs(v) < 1e-6 ? 0 : v;
}

RK_API int dxfPutSeparateTexts(DrawingId id, StrAttr* dimText, const DxfDimTextItem* items, int count,
                               const Attr* attr) {
  if (!dimText || !attr || (count > 0 && !items)) return 0;
  for (int i = 0; i < count; i++) {
    if (!items[i].attr.text || !items[i].attr.text[0]) continue;
    AtexParam p{items[i].position, items[i].attr};
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    if (sysDbPutAtex(id, &p, attr, &db, &ent) != 1 || !dxfAfterPut(id)) return 0;
  }
  dimText->hOffset = dimText->vOffset = 0;
  if (count > 0) {
    int sel = count > 1 && items[0].attr.width > items[0].attr.height ? 1 : 0;
    takeSizes(dimText, items[sel].attr, false);
    dimText->slant = items[0].attr.slant;
  }
  return dxfSetTextString(dimText, "") != 0 ? 1 : 0;
}

RK_API void dxfReadableDirection(StrAttr* a) {
  if (!a) return;
  bool turned = false;
  if (std::fabs(a->direction.x) >= 1e-6) {
    if (a->direction.x < 0) {
      a->direction = {-a->direction.x, -a->direction.y};
      turned = true;
    }
  } else if (a->direction.y < 0) {
    a->direction.y = -a->direction.y;
    turned = true;
  }
  if (!turned) return;
  uint8_t& r = a->refPosition;
  r = r >= 1 && r <= 3 ? static_cast<uint8_t>(r + 6) : r >= 7 && r <= 9 ? 1 : r;
}

RK_API void dxfCheckValueWords(const char* text, uint16_t, DxfCvPrm* prm) {
  if (!text || !prm || !prm->inDimValueMode || !prm->inDeleteFromText) return;
  std::string converted = percentConverted(text);
  char words[kDxfValueSeparatorSize];
  copyCut(words, sizeof words, prm->inDimValueSeparator);
  std::string list = words;
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    // An empty word would be found in every text: it is passed over.
    if (end > at && converted.find(percentConverted(list.substr(at, end - at))) != std::string::npos) {
      prm->inDimValueMode = 0;
      return;
    }
    at = end + 1;
  }
}

RK_API int dxfBuildDimensionText(DrawingId id, StrAttr* dimText, uint8_t* decimals, uint8_t* grouping,
                                 DxfDimTextItem* items, int count, const DxfDimension* dim, const DxfCvPrm* prm,
                                 Vector textPoint, Attr* attr, double value) {
  if (!dimText || !decimals || !grouping || !dim) return 0;
  *grouping = 0;
  bool framed = framedStyle(dim);
  dimText->slant = dimText->slant * kPi / 180;
  if (count <= 0 || !items) {
    if (!dxfSetTextString(dimText, ownTemplate(dim, prm).c_str())) return 0;
  } else if (count > kDxfDimTextsMax) {
    return 0;
  } else {
    int merged = 0;
    bool separate = !prm || prm->inDimTextMode != 1;
    if (!separate) {
      merged = unlessOutOfMemory([&] {
        Composer c{dim, prm, {}, -1, grouping};
        int r = dxfMergeDimensionTexts(c, items, count);
        if (r != 0 && c.decimals != -1) *decimals = static_cast<uint8_t>(c.decimals > 6 ? 6 : c.decimals);
        return r;
      });
      separate = merged == 0;
    } else if (items[0].attr.text && !dxfSetTextString(&items[count].attr, items[0].attr.text)) {
      return 0;
    }
    if (!separate) {
      const DxfDimTextItem& first = items[0];
      dimText->hOffset = dimText->vOffset = 0;
      dimText->direction = first.attr.direction;
      int sel = count > 1 && first.attr.width > first.attr.height && items[1].attr.height >= first.attr.height;
      if (merged == 1) {
        if (items[count].attr.text) {
          takeSizes(dimText, items[sel].attr, true);
          dxfPlaceDimensionText(id, dim->type, *decimals, dimText, value, items, count, textPoint);
          if (!dxfSetTextString(dimText, items[count].attr.text)) return 0;
        }
      } else {
        dxfPlaceDimensionText(id, dim->type, *decimals, dimText, value, items, 1, textPoint);
        if (!dxfSetTextString(dimText, first.attr.text ? first.attr.text : "")) return 0;
        uint16_t single = 0, dbl = 0;
        convertMtextCodesAgain(&dimText->text, &single, &dbl);
        if (dimText->text) dimText->textLength = static_cast<uint16_t>(std::strlen(dimText->text) + 1);
        takeSizes(dimText, first.attr, true);
      }
      if (first.attr.text) dimText->slant = first.attr.slant;
    } else {
      Attr fallback{};
      Attr* a = attr ? attr : &fallback;
      uint8_t col = a->color1;
      a->color1 = dim->color;
      int ok = dxfPutSeparateTexts(id, dimText, items, count, a);
      a->color1 = col;
      a->pen1 = static_cast<uint8_t>(col > 7 ? 8 : col == 1 ? 7 : col - 1);
      if (!ok) {
        if (dimText->text) sysKrnlGlobalFreePtr(dimText->text);
        dimText->text = nullptr;
        dimText->textLength = 0;
        return 0;
      }
    }
  }
  std::string text = cutText(dimText->text ? dimText->text : "", kDxfComposedTextSize - 1);
  if (framed) text = cutText(std::string("\x1C" "a") + text, kDxfComposedTextSize - 3) + "\x1C" "e";
  return dxfSetTextString(dimText, text.c_str()) ? 1 : 0;
}
