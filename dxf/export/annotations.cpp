// Annotations in the export: texts holding machining marks, written line
// by line as TEXT runs with the marks drawn as LINEs between them, and for
// output other than R13 leader lines (LLIN), balloons (BALN), leader texts
// (LTEX) and marks (MAKR), in a block of their own or directly.
#include "annotations.h"

#include <cstring>
#include <string>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkDB32/font_type.h"
#include "RkDB32/settings.h"
#include "RkDXF32/import_dims.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "RkWin.h"
#include "dimension_writers.h"
#include "text_pieces.h"

namespace rk::dxfexport {

namespace {

constexpr uint8_t kCtl = 0x1C;
constexpr double kTiny = 1e-6;
constexpr size_t kLineScanMax = 256;

enum Mark { kNoMark = 0, kSquare = 1, kTriangle = 2, kWave = 3 };

// The wave (KIJI) as multiples of the character width and height.
constexpr double kWavePoints[18][2] = {
    {0.026383820312, 0.0},           {0.052767640625, 0.131919101563}, {0.102235898586, 0.271067904341},
    {0.133366961679, 0.322334803987}, {0.192847163077, 0.375986210594}, {0.24199450098, 0.410164143691},
    {0.298957722809, 0.42235162371},  {0.376586671627, 0.390558197573}, {0.412751693858, 0.361281751005},
    {0.637822656387, 0.080837237955}, {0.728433920878, 0.0100968648},   {0.787914122276, 0.0},
    {0.840092308168, 0.013818653819}, {0.87687480962, 0.043594964518},  {0.911097356757, 0.090752017661},
    {0.958671315154, 0.178337078108}, {1.007818653057, 0.317433317458}, {1.028968992188, 0.474908765625}};

struct Numbers {
  uint32_t llin = 0, baln = 0, ltex = 0, makr = 0;
} numbers;

Vector add(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
Vector mul(Vector a, double k) { return {a.x * k, a.y * k}; }

bool pointOf(EntRecord* e, uint16_t n, Vector* out) {
  PointNode* p = sysDbGetEntVect(e, n);
  if (!p) return false;
  *out = {p->x, p->y};
  return true;
}
bool realOf(EntRecord* e, uint16_t n, double* out) {
  RealNode* r = sysDbGetEntReal(e, n);
  if (!r) return false;
  *out = r->value;
  return true;
}

int markCodeAt(const char* t, size_t i, size_t n) {
  if (i + 1 >= n) return kNoMark;
  uint8_t a = static_cast<uint8_t>(t[i]), b = static_cast<uint8_t>(t[i + 1]);
  if (a == 0x81 && b == 0xA0) return kSquare;
  if (a == 0x85 && b == 0x63) return kTriangle;
  if (a == 0x85 && b == 0x64) return kWave;
  return kNoMark;
}

// The text's bytes up to its terminating zero.
std::string textOf(const StrAttr& a) { return a.text ? std::string(a.text, strnlen(a.text, a.textLength)) : std::string(); }

// The sizes of a text attribute record multiplied (or divided) by k.
void dxfScaledStrAttr(StrAttr& a, double k) {
  for (double* v : {&a.height, &a.width, &a.lineSpacing, &a.charSpacing, &a.vOffset, &a.hOffset}) *v *= k;
}

// Releases the text copy of an entity's StrAttr, which is the reader's.
struct StrAttrHolder {
  StrAttr attr{};
  bool read = false;
  ~StrAttrHolder() {
    if (read) sysKrnlGlobalFreePtr(attr.text);
  }
};

int dxfCountTextLines(const std::string& t) {
  int n = 1;
  size_t end = std::min(t.size(), kLineScanMax);
  for (size_t i = 0; i + 1 < end; i++) {
    if (t[i] == kCtl && t[i + 1] == 'n') n++, i++;
  }
  return n;
}

// ---------------------------------------------------------------- marks
int markLine(uint8_t t, const DxfEntityStyle& s, Vector p, Vector q) {
  return put<"  0\r\nLINE\r\n  8\r\n%s\r\n 62\r\n%d\r\n">(t, s.layerName, s.colour2) &&
         put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 11\r\n%.10f\r\n 21\r\n%.10f\r\n">(t, p.x, p.y, q.x, q.y);
}

// Lines joining the points in order (closed: the last back to the first),
// the points in units of (w, h) turned by the angle about the pen.
int markPolyline(uint8_t t, const DxfEntityStyle& s, Vector pen, double angle, double w, double h,
                 const double (*pts)[2], size_t n, bool closed) {
  double c = std::cos(angle), sn = std::sin(angle);
  auto at = [&](size_t i) {
    double x = pts[i][0] * w, y = pts[i][1] * h;
    return Vector{pen.x + x * c - y * sn, pen.y + x * sn + y * c};
  };
  for (size_t i = 0; i + 1 < n; i++) {
    if (!markLine(t, s, at(i), at(i + 1))) return 0;
  }
  return !closed || markLine(t, s, at(n - 1), at(0));
}

// The marks at the pen, each giving its advance, negative on failure: the
// finish triangle (point down), the square and the wave.
double dxfWriteMarkSiage(Vector pen, double angle, double w, double h, const DxfEntityStyle& s, uint8_t t) {
  const double tri[3][2] = {{0, 0.8}, {1, 0.8}, {0.5, 0}};
  return markPolyline(t, s, pen, angle, w, h, tri, 3, true) ? w : -1;
}

double dxfWriteMarkSeihou(Vector pen, double angle, double h, double spacing, const DxfEntityStyle& s, uint8_t t) {
  // A square of side h: the x units are heights too.
  const double sq[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  return markPolyline(t, s, pen, angle, h, h, sq, 4, true) ? h + spacing : -1;
}

double dxfWriteMarkKiji(Vector pen, double angle, double w, double h, double spacing, const DxfEntityStyle& s,
                        uint8_t t) {
  return markPolyline(t, s, pen, angle, w, h, kWavePoints, 18, false) ? w + spacing : -1;
}

// Draws the mark at the pen; its advance, negative on failure.
double dxfDrawMark(int mark, Vector pen, double angle, double w, double h, double spacing, const DxfEntityStyle& s,
                uint8_t t) {
  switch (mark) {
    case kTriangle: return dxfWriteMarkSiage(pen, angle, w, h, s, t);
    case kSquare: return dxfWriteMarkSeihou(pen, angle, h, spacing, s, t);
    case kWave: return dxfWriteMarkKiji(pen, angle, w, h, spacing, s, t);
    default: return 0;
  }
}

// ---------------------------------------------------------------- marked lines
enum class Part { Normal, Upper, Lower };

struct MarkedText {
  DbCtrl* db;
  uint8_t kind;
  StrAttr attr;  // sizes times the paper scale factor
  const DxfCvPrm* prm;
  const DxfEntityStyle& style;
  uint8_t a, b;
  double angle;
  bool windows;
  double ratio;  // upper and lower parts

  Vector dir() const { return {std::cos(angle), std::sin(angle)}; }
  Vector across() const { return {-std::sin(angle), std::cos(angle)}; }

  // The next mark code, or (any font) the control pairs of the parts; its
  // offset, or npos.
  size_t dxfNextMarkItem(const std::string& t, int* mark, char* control) const {
    for (size_t i = 0; i + 1 < t.size(); i++) {
      int m = markCodeAt(t.data(), i, t.size());
      if (m) {
        *mark = m, *control = 0;
        return i;
      }
      if (t[i] == kCtl && std::strchr("udlc", t[i + 1]) && t[i + 1]) {
        *mark = kNoMark, *control = t[i + 1];
        return i;
      }
    }
    return std::string::npos;
  }

  // A plain run at the pen; its width, negative on failure.
  double dxfWriteMarkRun(const std::string& run, Part part, Vector pen, uint8_t* lines) const {
    std::string text;
    if (part == Part::Upper) text += {static_cast<char>(kCtl), 'u'};
    if (part == Part::Lower) text += {static_cast<char>(kCtl), 'd'};
    text += run;
    StrAttr copy = attr;
    copy.text = text.data();
    copy.textLength = static_cast<uint16_t>(std::min<size_t>(text.size() + 1, UINT16_MAX));
    copy.refPosition = 1;
    if (kind == 22) {
      double s = db->environment.pScale.factor;
      pen = std::fabs(angle) < kTiny ? Vector{pen.x, pen.y - s} : Vector{pen.x + s, pen.y};
    }
    return dxfWriteAnnotationText(db, kind, &copy, style, pen, prm, lines, a, b);
  }

  // One line from its origin; its width, negative on failure.
  double dxfWriteMarkedLine(std::string rest, Vector origin, uint8_t* lines) const {
    uint8_t t = targetOf(a, b);  // a symbol block that is open takes the pieces too
    Vector pen = origin, saved = origin;
    double raise = 0, width = 0;
    Part part = Part::Normal;
    int last = -1, beforeLast = -1;  // the items found, by mark code (controls: 0)
    const Vector d = dir(), n = across();
    while (!rest.empty()) {
      int mark = kNoMark;
      char control = 0;
      size_t at = dxfNextMarkItem(rest, &mark, &control);
      bool found = at != std::string::npos;
      std::string run = rest.substr(0, found ? at : rest.size());
      rest.erase(0, found ? at + 2 : rest.size());
      if (!run.empty()) {
        double rw = dxfWriteMarkRun(run, part, pen, lines);
        if (rw < 0) return -1;
        width += rw;
        if (!(found && control == 'l' && !windows)) {
          pen = add(pen, mul(d, rw));
          if (part == Part::Upper) {
            pen = add(pen, mul(n, ratio * attr.height));
            raise += ratio * attr.height;
          }
        }
      }
      if (!found) break;
      beforeLast = last;
      last = mark;
      if (mark) {
        double w = attr.width, h = attr.height;
        if (part != Part::Normal) w *= ratio, h *= ratio;
        double advance = dxfDrawMark(mark, pen, angle, w, h, attr.charSpacing, style, t);
        if (advance < 0) return -1;
        width += advance;
        pen = add(pen, mul(d, advance));
        if (part == Part::Upper) {
          pen = add(pen, mul(n, -ratio * attr.height));
          raise -= ratio * attr.height;
        }
        continue;
      }
      if (windows) continue;  // a Windows font has no parts: the pair only ends the run
      switch (control) {
        case 'u':
        case 'd':
          saved = add(pen, mul(n, -raise));
          part = control == 'u' ? Part::Upper : Part::Lower;
          break;
        case 'l':
          pen = saved;
          raise = 0;
          part = Part::Lower;
          break;
        default: part = Part::Normal; break;
      }
    }
    if (beforeLast == kSquare || beforeLast == kWave) width -= attr.charSpacing;
    return width;
  }

  // Every line, the first the highest and the last on the origin; the
  // widest line's width, or the first line's for a leader text whose text
  // end lies at or above its third point.
  double dxfWriteMarkedLines(Vector origin, bool firstLineWidth) const {
    dxfClearLineModes();
    std::string text = textOf(attr);
    int n = dxfCountTextLines(text);
    double widest = 0, first = 0;
    uint8_t lines = 1;
    Vector up = mul(across(), attr.height + attr.lineSpacing);
    for (int i = 0; i < n && !text.empty(); i++) {
      std::string line;
      if (!dxfTakeFirstLine(line, text)) continue;
      double w = dxfWriteMarkedLine(line, add(origin, mul(up, n - 1 - i)), &lines);
      if (w < 0) return -1;
      if (i == 0) first = w;
      widest = std::max(widest, w);
    }
    return firstLineWidth ? first : widest;
  }
};

// Moves the reference point to the bottom-left corner of a W by H box by
// the reference position.
Vector dxfMarkOrigin(Vector p, int ref, double angle, double W, double H) {
  Vector d{std::cos(angle), std::sin(angle)}, n{-std::sin(angle), std::cos(angle)};
  double back = 0, down = 0;
  switch (ref) {
    case 2: down = H / 2; break;
    case 3: down = H; break;
    case 4: back = W / 2; break;
    case 5: back = W / 2, down = H / 2; break;
    case 6: back = W / 2, down = H; break;
    case 7: back = W; break;
    case 8: back = W, down = H / 2; break;
    case 9: back = W, down = H; break;
    default: break;
  }
  return add(p, add(mul(d, -back), mul(n, -down)));
}

// The correction of balloons, leader texts and marks: back by (h - w) / 2
// for each square when the characters are narrower than high, forward by
// half a character spacing for each triangle right after another.
Vector dxfMarkWidthCorrection(Vector origin, const StrAttr& stored, double angle, double paper) {
  std::string t = textOf(stored);
  int squares = 0, pairs = 0, previous = kNoMark;
  for (size_t i = 0; i < t.size(); i++) {
    int m = markCodeAt(t.data(), i, t.size());
    if (m == kSquare) squares++;
    if (m == kTriangle && previous == kTriangle) pairs++;
    previous = m;
    if (m) i++;
  }
  Vector d{std::cos(angle), std::sin(angle)};
  double move = pairs * stored.charSpacing / 2;
  if (stored.width < stored.height) move -= squares * (stored.height - stored.width) / 2;
  return add(origin, mul(d, move * paper));
}

// The reference point of a marked text: the second point for kinds 22 and
// 23, else the first.
bool dxfMarkTextOrigin(EntRecord* e, uint8_t kind, Vector* ref) {
  return pointOf(e, kind == 22 || kind == 23 ? 2 : 1, ref);
}

// Origin (before the export transform) and angle of a marked text, and for
// a leader text whether its first line's width stands for the text's;
// false when a point of the entity is missing.
bool dxfMarkTextBox(DbCtrl* db, EntRecord* e, uint8_t kind, const StrAttr& attr, Vector* origin, double* angle,
                    bool* firstLineWidth) {
  double s = db->environment.pScale.factor;
  Vector ref;
  if (!dxfMarkTextOrigin(e, kind, &ref)) return false;
  StrAttr measured = attr;
  if (s != 0) dxfScaledStrAttr(measured, 1 / s);
  double H = 0, W = 0, head = 0;
  sysCalcTextVolume(db->id, &H, &W, &head, &measured, 0, 1, 0);
  *angle = kind == 10 || kind == 22 ? dxfAddRotation(std::atan2(attr.direction.y, attr.direction.x)) : 0;
  *firstLineWidth = false;
  if (kind == 22) {
    Vector p3, p4;
    if (!pointOf(e, 3, &p3)) return false;
    double off = (db->environment.annotate.offset - 1) * s, h = attr.height;
    bool oneLine = dxfCountTextLines(textOf(attr)) == 1;
    *origin = ref;
    if (std::fabs(p3.x - ref.x) >= kTiny) {
      origin->y += off;
      if (ref.x > p3.x) origin->x -= W;
      origin->y += oneLine ? s : -(H - h - s);
    } else {
      origin->x -= off;
      if (ref.y > p3.y) origin->y -= W;
      origin->x += oneLine ? -s : H - h - s;
    }
    *firstLineWidth = pointOf(e, 4, &p4) && p4.y >= p3.y;
    if (attr.refPosition == 7) *origin = dxfMarkWidthCorrection(*origin, measured, *angle, s);
  } else {
    *origin = dxfMarkOrigin(ref, attr.refPosition, *angle, W, H);
    if (kind == 23 || kind == 24) *origin = dxfMarkWidthCorrection(*origin, measured, *angle, s);
  }
  return true;
}

// ASCII blanks and full-width blanks only.
bool blanksOnly(const std::string& t) {
  for (size_t i = 0; i < t.size(); i++) {
    if (t[i] == ' ') continue;
    if (static_cast<uint8_t>(t[i]) == 0x81 && i + 1 < t.size() && static_cast<uint8_t>(t[i + 1]) == 0x40) {
      i++;
      continue;
    }
    return false;
  }
  return true;
}

bool windowsFont(uint8_t font) {
  uint8_t type = 0;
  char name[MAX_PATH] = {};
  sysFontGetType(font, name, &type);
  return type == kRkFontWindows;
}

double upperRatio(DrawingId id) {
  uint8_t ratios[3] = {50, 50, 0};
  if (!tvsDbGetEnvTextRatio(id, ratios)) ratios[1] = 50;
  return ratios[1] == 0 ? 0.5 : ratios[1] / 100.0;
}

// ---------------------------------------------------------------- kinds 21 to 24
int byblockCircle(uint8_t t, const DxfEntityStyle& s, Vector c, double r) {
  return put<"  0\r\nCIRCLE\r\n  8\r\n%s\r\n  6\r\nBYBLOCK\r\n 62\r\n%d\r\n">(t, s.layerName, s.colour) &&
         put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 40\r\n%.10f\r\n">(t, c.x, c.y, r);
}

// The block of one annotation, or none: opened before its pieces, closed
// with its INSERT after them.
struct AnnotationBlock {
  const char* prefix;
  uint32_t* number;
  bool own = false;
  uint8_t target = 0;

  int open(const DxfCvPrm* prm, const DxfEntityStyle& s, Vector first, uint8_t a, uint8_t b) {
    const ExportState& st = state();
    own = prm->outBlockSwitch == 1 && !st.blockOpen && !st.refSymbol;
    // Inside an open symbol block the pieces go into it (a referenced
    // symbol's block arrives as target B).
    target = own ? a : targetOf(a, b);
    return !own || dxfWriteBlockHead(prm, prefix, *number, first, s.layerName, 0, a);
  }
  int close(const DxfEntityStyle& s, Vector first, uint8_t a, uint8_t b) {
    if (!own) return 1;
    if (!dxfWriteBlockEnd(a, "0") || !dxfWriteInsert(s, prefix, *number, first, b)) return 0;
    ++*number;
    return 1;
  }
};

double arrowSizeOf(DbCtrl* db, double length) { return dxfScaleLength(length) * db->environment.pScale.factor; }

// The text of a balloon, leader text or mark: plain or marked; its width,
// negative on failure.
double writeEntityText(DbCtrl* db, EntRecord* e, uint8_t kind, StrAttr& attr, const DxfCvPrm* prm,
                       const DxfEntityStyle& s, Vector origin, uint8_t a, uint8_t b) {
  if (dxfFindMark(attr.text, attr.textLength)) return dxfWriteMarkedText(db, e, kind, attr, prm, s, a, b);
  dxfClearLineModes();
  uint8_t lines = 1;
  return dxfWriteAnnotationText(db, kind, &attr, s, origin, prm, &lines, a, b);
}

}  // namespace

void resetAnnotationNumbers() { numbers = Numbers{}; }

int dxfFindMark(const char* text, size_t length) {
  if (!text) return kNoMark;
  for (size_t i = 0; i + 1 < length && text[i]; i++) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c != 0x81 && c != 0x85) continue;  // the first byte of every mark
    int m = markCodeAt(text, i, length);
    if (m) return m;
  }
  return kNoMark;
}

double dxfWriteMarkedText(DbCtrl* db, EntRecord* e, uint8_t kind, const StrAttr& attr, const DxfCvPrm* prm,
                          const DxfEntityStyle& style, uint8_t a, uint8_t b) {
  Vector origin;
  double angle = 0;
  bool firstLineWidth = false;
  if (!dxfMarkTextBox(db, e, kind, attr, &origin, &angle, &firstLineWidth)) return -1;
  origin = dxfTransformPoint(origin);
  MarkedText m{db, kind, attr, prm, style, a, b, angle, windowsFont(attr.font), upperRatio(db->id)};
  return m.dxfWriteMarkedLines(origin, firstLineWidth);
}

int dxfWriteLeaderLine(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  IntNode* head = sysDbGetEntInt(e, 0);
  double length = 0;
  if (!head || !realOf(e, 0, &length)) return 0;
  uint16_t count = std::min<uint16_t>(rkIntLow(head), +e->pointCount);
  std::vector<Vector> pts;
  for (uint16_t i = 0; i < count; i++) {
    Vector p;
    if (!pointOf(e, i, &p)) return 0;
    pts.push_back(dxfTransformPoint(p));
  }
  if (pts.empty()) return 1;
  AnnotationBlock block{"LLIN", &numbers.llin};
  if (!block.open(prm, s, pts[0], a, b)) return 0;
  uint8_t t = block.target;
  if (pts.size() >= 2 && !dxfWriteArrowhead(rkIntByte(head, 2), prm, s, pts[0], vangle(pts[0], pts[1]),
                                            arrowSizeOf(db, length), true, t)) {
    return 0;
  }
  for (size_t i = 0; i + 1 < pts.size(); i++) {
    if (!dxfWriteDimLine(pts[i], pts[i + 1], s, t)) return 0;
  }
  return block.close(s, pts[0], a, b);
}

int dxfWriteBalloon(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  Vector tip, centre;
  double diameter = 0, length = 0;
  IntNode* i1 = sysDbGetEntInt(e, 1);
  if (!i1 || !realOf(e, 7, &diameter) || !pointOf(e, 1, &tip) || !pointOf(e, 2, &centre)) return 0;
  realOf(e, 8, &length);
  StrAttrHolder text;
  if (!sysDbGetStrAttr(e, &text.attr)) return 0;
  text.read = true;
  double paper = db->environment.pScale.factor;
  dxfScaledStrAttr(text.attr, paper);
  text.attr.refPosition = 5;
  Vector t0 = dxfTransformPoint(tip), c0 = dxfTransformPoint(centre);
  double r = dxfScaleLength(diameter * paper) / 2;
  AnnotationBlock block{"BALN", &numbers.baln};
  if (!block.open(prm, s, t0, a, b)) return 0;
  uint8_t t = block.target;
  if (std::hypot(t0.x - c0.x, t0.y - c0.y) >= r) {
    Vector edge = dxfPointBeyondEnd(t0, c0, -r);
    if (!dxfWriteArrowhead(rkIntByte(i1, 0), prm, s, t0, vangle(t0, c0), arrowSizeOf(db, length), true, t) ||
        !dxfWriteDimLine(t0, edge, s, t)) {
      return 0;
    }
  }
  if (!byblockCircle(t, s, c0, r)) return 0;
  if (writeEntityText(db, e, kEntBaln, text.attr, prm, s, c0, a, block.own ? a : b) < 0) return 0;
  return block.close(s, t0, a, b);
}

int dxfWriteMark(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  Vector at;
  double size = 0;
  if (!pointOf(e, 1, &at) || !realOf(e, 7, &size)) return 0;
  StrAttrHolder text;
  if (!sysDbGetStrAttr(e, &text.attr)) return 0;
  text.read = true;
  double paper = db->environment.pScale.factor;
  dxfScaledStrAttr(text.attr, paper);
  text.attr.refPosition = 5;
  Vector c = dxfTransformPoint(at);
  AnnotationBlock block{"MAKR", &numbers.makr};
  if (!block.open(prm, s, c, a, b)) return 0;
  if (!byblockCircle(block.target, s, c, dxfScaleLength(size * paper) / 2)) return 0;
  if (writeEntityText(db, e, kEntMakr, text.attr, prm, s, c, a, block.own ? a : b) < 0) return 0;
  return block.close(s, c, a, b);
}

int dxfWriteLeaderText(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  Vector p1, p2, p3;
  double length = 0;
  IntNode* i1 = sysDbGetEntInt(e, 1);
  if (!i1 || !pointOf(e, 1, &p1) || !pointOf(e, 2, &p2) || !pointOf(e, 3, &p3) || !realOf(e, 7, &length)) return 0;
  p1 = dxfTransformPoint(p1), p2 = dxfTransformPoint(p2), p3 = dxfTransformPoint(p3);
  StrAttrHolder text;
  if (!sysDbGetStrAttr(e, &text.attr)) return 0;
  text.read = true;
  double paper = db->environment.pScale.factor;
  dxfScaledStrAttr(text.attr, paper);
  AnnotationBlock block{"LTEX", &numbers.ltex};
  if (!block.open(prm, s, p1, a, b)) return 0;
  uint8_t t = block.target;
  if (!dxfWriteArrowhead(rkIntByte(i1, 0), prm, s, p1, vangle(p1, p2), arrowSizeOf(db, length), true, t)) return 0;
  bool horizontal = std::fabs(p2.x - p3.x) >= kTiny;
  bool backwards = horizontal ? p2.x > p3.x : p2.y > p3.y;  // the text runs left or down
  StrAttr& attr = text.attr;
  attr.direction = horizontal ? Vector{1, 0} : Vector{0, 1};
  attr.refPosition = backwards ? 7 : 1;
  Vector origin = horizontal ? Vector{p2.x, p2.y + paper} : Vector{p2.x - paper, p2.y};
  uint8_t tb = block.own ? a : b;  // the text of an own block goes into it too
  double W = 0;
  if (dxfFindMark(attr.text, attr.textLength)) {
    W = dxfWriteMarkedText(db, e, kEntLtex, attr, prm, s, a, tb);
    if (W >= 0 && p3.x < p2.x) W += attr.charSpacing;
  } else {
    dxfClearLineModes();
    TextPieces& table = dxfAllocTextPieces();
    uint8_t lines = 1;
    double angle = horizontal ? 0 : kPi / 2;
    W = dxfWriteText(db->id, &attr, origin, angle, true, true, &lines, table);
    if (!blanksOnly(textOf(attr)) && !dxfWriteTextPiecesRuled(origin, attr, s, prm, angle, paper, targetOf(a, tb))) {
      W = -1;
    }
    dxfFreeTextPieces(table);
    if (W >= 0 && !backwards) {
      std::string rest = textOf(attr), first;
      W = 0;
      if (dxfTakeFirstLine(first, rest)) {
        StrAttr one = attr;
        one.text = first.data();
        one.textLength = static_cast<uint16_t>(first.size() + 1);
        EnvPScale saved{};
        bool scaled = tvsDbGetEnvPScale(db->id, &saved) != 0;
        if (scaled) {
          EnvPScale unit = saved;
          unit.factor = 1.0;
          tvsDbSetEnvPScale(db->id, &unit);
        }
        double H = 0, head = 0;
        sysCalcTextVolume(db->id, &H, &W, &head, &one, 0, 1, 0);
        if (scaled) tvsDbSetEnvPScale(db->id, &saved);
      }
    }
  }
  if (W < 0) return 0;
  if (backwards) W = -W;
  Vector shelf = horizontal ? Vector{p2.x + W, p2.y} : Vector{p2.x, p2.y + W};
  return dxfWriteDimLine(p1, p2, s, t) && dxfWriteDimLine(p2, shelf, s, t) && block.close(s, p1, a, b);
}

}  // namespace rk::dxfexport
