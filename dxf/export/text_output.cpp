// The TEXT writer's output: one TEXT entity per laid-out piece, its first
// line, its width factor from the counted characters, the oblique angle
// from the slant and the fit-mode groups; and the plain text of a text
// entity (kind 10) without machining marks.
#include <cstring>

#include "RkDB32/access.h"
#include "RkLimits.h"
#include "RkPlatform.h"
#include "RkWin.h"
#include "annotations.h"
#include "text_pieces.h"

namespace rk::dxfexport {

namespace {

constexpr size_t kLineMax = 255;

// A baseline the dimension writers read after the first piece was written.
struct Baseline {
  Vector start{0, 0}, end{0, 0};
} firstBaseline;

double obliqueOf(double slant) {
  double v = 90.0 - slant * kRadToDeg;
  if (v > 180) v = -(360 - v);
  return std::fabs(v) > 45 ? 0 : v;
}

// A piece measured as no length (a Windows font's text below one pixel of
// the window it is measured on): fit alignment would give it two equal
// points and a width factor of 0.
bool unmeasured(const TextPiece& p) { return !(p.length > kRkGeomTol); }

// The native width ratio of a piece: its double-byte character's width over
// its height (the width factor of a text of the usual spacing).
double nativeRatio(const TextPiece& p) {
  return p.height > kRkGeomTol && p.fullWidth > kRkGeomTol ? p.fullWidth / p.height : 1.0;
}

// The width factor of a piece from its counted characters; a piece without
// counted characters keeps its natural width, an unmeasured one its native
// ratio.
double widthFactor(const TextPiece& p) {
  if (unmeasured(p)) return nativeRatio(p);
  double count = 1.17 * p.doubles + 0.67 * p.singles - 0.17;
  return p.doubles + p.singles > 0 && count > 0 && p.height > 0 ? p.length / count / p.height : 1.0;
}

// The groups of one TEXT entity; without `fit` it is left-aligned at its
// start. A piece of no height writes nothing: it draws nothing.
int writeTextGroups(uint8_t target, const DxfEntityStyle& style, const DxfCvPrm* prm, Vector start, Vector end,
                    double height, const std::string& line, double factor, double angle, double oblique, bool fit) {
  if (!(height > kRkGeomTol)) return 1;
  std::string keep;
  if (!put<"  0\r\nTEXT\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n 10\r\n%f\r\n 20\r\n%f\r\n 40\r\n%f\r\n"
           "  1\r\n%s\r\n 41\r\n%f\r\n 50\r\n%f\r\n 51\r\n%f\r\n">(target, style.layerName, style.lineType2,
           style.colour2, start.x, start.y, height, textValue(line.c_str(), keep), factor, angle * 180 / kPi,
           oblique)) {
    return 0;
  }
  if (!fit) return putText(target, " 7\r\nSTANDARD\r\n");
  if (prm->outVersion == 1 || prm->outVersion == 2) {
    return put<" 72\r\n   5\r\n 73\r\n   0\r\n 11\r\n%f\r\n 21\r\n%f\r\n 7\r\nSTANDARD\r\n">(target, end.x, end.y);
  }
  return put<" 72\r\n   5\r\n 11\r\n%f\r\n 21\r\n%f\r\n 7\r\nSTANDARD\r\n">(target, end.x, end.y);
}

// Fit alignment (the parameters' "ON") for a piece with a length; an
// unmeasured piece is written left-aligned.
bool fitMode(const DxfCvPrm* prm, const TextPiece& p) { return prm->outStrWidthSwitch == 0 && !unmeasured(p); }

// A leader text of ASCII blanks and full-width blanks only.
bool blanksOnly(const char* text, size_t length) {
  for (size_t i = 0; i < length && text[i]; i++) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c == ' ') continue;
    if (c == 0x81 && i + 1 < length && static_cast<uint8_t>(text[i + 1]) == 0x40) {
      i++;
      continue;
    }
    return false;
  }
  return true;
}

// A text of no height (a faulty source leaves one) takes the drawing's
// default text sizes, so that its lines stay apart and legible.
void takeDefaultSizes(const DbCtrl* db, StrAttr& a) {
  const DefText& d = db->defaults.text;
  a.height = d.height, a.width = d.width, a.charSpacing = d.charSpacing, a.lineSpacing = d.lineSpacing;
}

}  // namespace

TextPieces& textPieces() {
  static TextPieces t;
  return t;
}

void firstPieceBaseline(Vector* start, Vector* end) {
  *start = firstBaseline.start;
  *end = firstBaseline.end;
}

void dxfClearLineModes() { textPieces().underline = textPieces().overline = false; }

bool dxfTakeFirstLine(std::string& out, std::string& text) {
  if (text.size() <= kLineMax && text.find('\x1C') == std::string::npos) {  // one line, whole
    out.swap(text);
    text.clear();
    return !out.empty();
  }
  text.resize(boundaryWithin(text, kLineMax));
  size_t at = std::string::npos;
  for (size_t i = 0; i + 1 < text.size(); i++) {
    if (text[i] == 0x1C && text[i + 1] == 'n') {
      at = i;
      break;
    }
    if (leadByte(static_cast<uint8_t>(text[i]))) i++;
  }
  out.assign(text, 0, at);
  text.erase(0, at == std::string::npos ? text.size() : at + 2);
  return !out.empty();
}

int dxfWriteTextPieces(uint8_t kind, Vector origin, const StrAttr& attr, const DxfEntityStyle& style,
                    const DxfCvPrm* prm, double angle, double leaderOffset, uint8_t target, double baselineOffset) {
  TextPieces& table = textPieces();
  double oblique = obliqueOf(attr.slant);
  Vector dir{std::cos(angle), std::sin(angle)};
  for (size_t i = 0; i < table.pieces.size(); i++) {
    TextPiece& p = table.pieces[i];
    std::string& line = table.line;
    if (!dxfTakeFirstLine(line, p.text)) continue;
    double factor = widthFactor(p);
    Vector start{p.x, p.y};
    if (kind == 22) start.y -= table.pieces[0].y - origin.y - leaderOffset;
    Vector end{start.x + dir.x * p.length, start.y + dir.y * p.length};
    if (i == 0) {
      Vector move{0, 0};
      if (std::fabs(start.x - end.x) < 1e-6) {
        move = {baselineOffset, 0};
      } else if (std::fabs(start.y - end.y) < 1e-6) {
        move = {0, -baselineOffset};
      } else {
        Vector v{baselineOffset * attr.direction.x, baselineOffset * attr.direction.y};
        move = {v.y, -v.x};
        if (v.x < 0) move = {-move.x, -move.y};
      }
      firstBaseline = {{start.x + move.x, start.y + move.y}, {end.x + move.x, end.y + move.y}};
    }
    if (!writeTextGroups(target, style, prm, start, end, p.height, line, factor, angle, oblique, fitMode(prm, p))) {
      return 0;
    }
  }
  return 1;
}

int dxfWriteTextPiecesRuled(Vector origin, const StrAttr& attr, const DxfEntityStyle& style, const DxfCvPrm* prm,
                         double angle, double ruleOffset, uint8_t target) {
  TextPieces& table = textPieces();
  double oblique = obliqueOf(attr.slant);
  Vector dir{std::cos(angle), std::sin(angle)};
  bool written = false;
  for (size_t i = 0; i < table.pieces.size(); i++) {
    TextPiece& p = table.pieces[i];
    std::string& line = table.line;
    if (!dxfTakeFirstLine(line, p.text)) continue;
    double factor = widthFactor(p);
    Vector start{p.x, p.y};
    if (std::fabs(angle) < 1e-6) {
      start.y -= table.pieces[0].y - origin.y;
    } else {
      start.x -= table.pieces[0].x - origin.x;
    }
    Vector end{start.x + dir.x * p.length, start.y + dir.y * p.length};
    if (!writeTextGroups(target, style, prm, start, end, p.height, line, factor, angle, oblique, fitMode(prm, p))) {
      return 0;
    }
    if (written) {
      Vector move = std::fabs(start.x - end.x) < 1e-6 ? Vector{ruleOffset, 0} : Vector{0, -ruleOffset};
      if (!put<"  0\r\nLINE\r\n  8\r\n%s\r\n  6\r\nBYBLOCK\r\n 62\r\n%d\r\n">(target, style.layerName, style.colour) ||
          !put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n 11\r\n%.10f\r\n 21\r\n%.10f\r\n">(target, start.x + move.x,
               start.y + move.y, end.x + move.x, end.y + move.y)) {
        return 0;
      }
    }
    written = true;
  }
  return 1;
}

// The plain text of an annotation: laid out and written; the width of the
// written block, negative on failure.
double dxfWriteAnnotationText(DbCtrl* db, uint8_t kind, StrAttr* attr, const DxfEntityStyle& style, Vector origin,
                           const DxfCvPrm* prm, uint8_t* lineCounter, uint8_t a, uint8_t b) {
  double angle;
  switch (kind) {
    case 10: angle = dxfAddRotation(std::atan2(attr->direction.y, attr->direction.x)); break;
    case 22:
      angle = dxfAddRotation(std::atan2(attr->direction.y, attr->direction.x));
      if (angle > kPi) angle -= kPi;
      break;
    case 23:
    case 24: angle = 0; break;
    default: return 1;
  }
  TextPieces& table = dxfAllocTextPieces();
  double width = dxfWriteText(db->id, attr, origin, angle, true, true, lineCounter, table);
  int ok = 1;
  if (!(kind == 22 && blanksOnly(attr->text ? attr->text : "", attr->textLength))) {
    ok = dxfWriteTextPieces(kind, origin, *attr, style, prm, angle, db->environment.pScale.factor, targetOf(a, b), 0);
  }
  dxfFreeTextPieces(table);
  return ok ? width : -1;
}

// A text entity, plain or with machining marks: 1 written, 0 a write failure.
int dxfWriteTextEntity(DbCtrl* db, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  EntRecord copy = *e;
  copy.lineType = 1;
  DxfEntityStyle style;
  if (!dxfEntityStyle(&copy, prm, &style)) return 0;
  style.colour2 = style.colour;
  // The text read where the drawing stores it; a copy only when the record
  // does not end it (then released here).
  StrAttr attr{};
  bool copied = false;
  if (!dbViewStrAttr(e, &attr, &copied)) return 0;
  struct Release {
    StrAttr& a;
    bool copied;
    ~Release() {
      if (!copied) return;
      EntParam holder{};
      holder.kind = 10;
      holder.atex.text = a;
      sysDbFreeStrData(&holder);
    }
  } release{attr, copied};
  if (!(attr.height > kRkGeomTol)) takeDefaultSizes(db, attr);
  double paper = db->environment.pScale.factor;
  attr.height *= paper, attr.width *= paper, attr.lineSpacing *= paper, attr.charSpacing *= paper;
  attr.vOffset *= paper, attr.hOffset *= paper;
  if (dxfFindMark(attr.text, attr.textLength)) return dxfWriteMarkedText(db, e, 10, attr, prm, style, a, b) >= 0 ? 1 : 0;
  PointNode* p = sysDbGetEntVect(e, 1);
  if (!p) return 0;
  dxfClearLineModes();
  uint8_t lines = 1;
  return dxfWriteAnnotationText(db, 10, &attr, style, dxfTransformPoint({p->x, p->y}), prm, &lines, a, b) >= 0 ? 1 : 0;
}

}  // namespace rk::dxfexport
