// The stroke-font text layout: walks the bytes of a text (characters and
// 0x1C control pairs), keeps the pen, the baselines and the sizes of the
// reduced parts as the measurement does, draws each glyph as polylines
// through the device as it is placed, and draws the lower and upper rules.
// Relies on the stroke fonts for the glyphs and on the device primitives.
#include "render/stroke_layout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "RkDB32/stroke_fonts.h"
#include "RkDB32/vgdi.h"
#include "RkWin.h"

namespace rktext {
namespace {

constexpr double kGrid = 236.0;          // grid units per character height
constexpr double kGridOrigin = 10.0;     // the glyph origin in the grid
constexpr double kBaselineGrid = 37.0;   // the glyph baseline above the cell's bottom
constexpr double kPointRaise = 18.5;     // the number-text point above the cell's bottom
constexpr double kSlantTolerance = 1e-6;
constexpr uint8_t kControl = 0x1C;
constexpr uint8_t kRawLineFeed = 0x0A;

enum class Part { kNormal, kUpper, kLower, kSmall };
enum class Last { kOther, kTriangle, kPoint };  // what the trailing spacing depends on
enum class Rule { kNone, kLower, kUpper };

bool isTriangle(uint8_t b1, uint8_t b2) { return b1 == 0x85 && b2 == 0x63; }
bool isSquare(uint8_t b1, uint8_t b2) { return b1 == 0x81 && b2 == 0xA0; }

// The rule switched on and not yet ended: pending until a character is drawn.
struct RuleState {
  Rule kind = Rule::kNone;
  bool running = false;
  double startX = 0.0, startY = 0.0;
};

class Layout {
 public:
  Layout(uint8_t font, const StrokeSizes& s, const StrokePlacement& p) : font_(font), s_(s), p_(p) {
    W_ = s.width;
    h_ = s.height;
    w_ = s.width;
    sp_ = s.charSpacing;
    l_ = s.lineSpacing;
    sheared_ = std::fabs(std::cos(p.slant)) > kSlantTolerance && std::fabs(std::tan(p.slant)) > kSlantTolerance;
    invTan_ = sheared_ ? 1.0 / std::tan(p.slant) : 0.0;
    int column = (p.reference >= 1 && p.reference <= 9) ? (p.reference - 1) / 3 : 0;
    int row = (p.reference >= 1 && p.reference <= 9) ? (p.reference - 1) % 3 : 0;
    refDx_ = -p.blockWidth * column / 2.0;
    refDy_ = -p.blockHeight * row / 2.0;
    cosA_ = std::cos(p.angle);
    sinA_ = std::sin(p.angle);
  }

  // Lines stack downwards from the block's top: the first baseline lies as
  // far above the block's bottom as the further lines need.
  void setFirstBaseline(double y) { lineBase_ = c_ = y; }
  int run(const uint8_t* t, size_t n) {
    for (size_t i = 0; i < n && ok_;) {
      uint8_t b = t[i];
      if (b == kControl) {
        if (i + 1 < n) control(t[i + 1]);
        i += 2;
      } else if (b == kRawLineFeed) {
        rawLineFeed();
        ++i;
      } else if (IsDBCSLeadByte(b) && i + 1 < n) {
        bool nextTriangle = i + 3 < n && isTriangle(t[i + 2], t[i + 3]);
        doubleByte(b, t[i + 1], nextTriangle);
        i += 2;
      } else if (IsDBCSLeadByte(b)) {
        ++i;  // a lead byte without its trail at the end
      } else {
        singleByte(b);
        ++i;
      }
    }
    if (ok_) finishRule(lineEnd(), false);
    return ok_ ? 1 : 0;
  }

 private:
  // ------------------------------------------------------------ placement
  Vector toDrawing(double x, double y, bool upperShift) const {
    x += refDx_ + p_.blockShift + (upperShift ? p_.upperShift : 0.0);
    y += refDy_;
    return {p_.position.x + x * cosA_ - y * sinA_, p_.position.y + x * sinA_ + y * cosA_};
  }

  double reducedOffset(double ratio) const { return (1.0 - ratio) * s_.height * kBaselineGrid / kGrid; }

  // One glyph with its grid scales, raised by `rise`, at the pen.
  void drawGlyph(uint16_t code, double sx, double sy, double rise) {
    startPendingRule();
    std::array<StrokePoint, kRkGlyphStrokes> strokes;
    strokes[0].command = kRkStrokeEnd;
    sysFontGetData(font_, code, strokes.data());
    std::array<Vector, kRkGlyphStrokes> line;
    int count = 0;
    for (const StrokePoint& sp : strokes) {
      if (sp.command == kRkStrokeEnd) break;
      if (sp.command != kRkStrokeMove && sp.command != kRkStrokeDraw) continue;
      if (sp.command == kRkStrokeMove) {
        flush(line.data(), count);
        count = 0;
      }
      double x = (sp.x - kGridOrigin) * sx, y = (sp.y - kGridOrigin) * sy + rise;
      if (sheared_) x += y * invTan_;
      line[count++] = toDrawing(x + x_, y + c_, upperShiftOn_);
    }
    flush(line.data(), count);
  }

  void flush(const Vector* points, int count) {
    if (count >= 2 && !sysVgdiDrawPolyline(points, count)) ok_ = false;
  }

  // ------------------------------------------------------------ rules
  void startPendingRule() {
    if (rule_.kind == Rule::kNone || rule_.running) return;
    rule_.running = true;
    rule_.startX = x_;
    rule_.startY = ruleHeight(rule_.kind);
  }
  double ruleHeight(Rule kind) const { return kind == Rule::kLower ? c_ - l_ / 2 : c_ + h_ + l_ / 2; }

  // Ends a running rule at endX (drawn when it has length); a pending rule
  // stays pending when `keep`, else it is dropped.
  void finishRule(double endX, bool keep) {
    if (rule_.kind == Rule::kNone) return;
    if (rule_.running) {
      double now = ruleHeight(rule_.kind);
      double y = (rule_.kind == Rule::kLower ? std::min(rule_.startY, now) : std::max(rule_.startY, now)) + e_;
      if (endX > rule_.startX) dbDrawTextRule(rule_.startX, endX, y);
    }
    rule_.running = false;
    if (!keep) rule_.kind = Rule::kNone;
  }

  void dbDrawTextRule(double x0, double x1, double y) {
    double shear = sheared_ ? (y - lineBase_) * invTan_ : 0.0;
    Vector a = toDrawing(x0 + shear, y, false), b = toDrawing(x1 + shear, y, false);
    if (!sysVgdiDrawLine(&a, &b)) ok_ = false;
  }

  void switchRule(Rule kind) {
    if (rule_.kind == kind) return;  // its own rule pending or running
    if (rule_.running) finishRule(coveredX(), false);
    rule_ = RuleState{kind, false, 0.0, 0.0};
  }

  // The pen without the trailing spacing, which a rule does not cover.
  double coveredX() const { return last_ == Last::kOther && drawnOnLine_ ? x_ - sp_ : x_; }
  double lineEnd() const { return std::max(coveredX(), hasUpperEnd_ ? upperEnd_ : coveredX()); }

  // ------------------------------------------------------------ sizes
  void setSizes(double k) {
    h_ = k * s_.height;
    w_ = k * W_;
    sp_ = k * s_.charSpacing;
    l_ = k * s_.lineSpacing;
  }
  void attributeSizes() {
    setSizes(1.0);
    e_ = 0.0;
  }
  // Single-byte characters are half as wide until a double-byte one.
  void halve() {
    if (halved_) return;
    w_ /= 2;
    W_ /= 2;
    halved_ = true;
  }
  void unhalve() {
    if (!halved_) return;
    w_ *= 2;
    W_ *= 2;
    halved_ = false;
  }
  void takeBackSpacing() {
    if (last_ == Last::kTriangle || (s_.number && last_ == Last::kPoint)) return;
    if (drawnOnLine_) x_ -= sp_;
  }
  void advance(double dx, Last last) {
    x_ += dx;
    last_ = last;
    drawnOnLine_ = true;
  }

  // ------------------------------------------------------------ characters
  void plainGlyph(uint16_t code) { drawGlyph(code, w_ / kGrid, h_ / kGrid, e_); }

  void startPoint() {
    pointOpen_ = true;
    pointInPart_ = part_ != Part::kNormal;
    if (!pointInPart_) {
      setSizes(s_.smallRatio);
      e_ = reducedOffset(s_.smallRatio);
      double k = W_ / 2 / kGrid;
      drawGlyph('.', k, k, kPointRaise * (h_ / kGrid));
      advance(W_ / 2, Last::kPoint);
    } else {
      partHeight_ = h_;
      h_ = s_.partRatio * s_.height;
      plainGlyph('.');
      advance(w_, Last::kPoint);
    }
  }
  void endPoint() {
    pointOpen_ = false;
    if (pointInPart_) {
      h_ = partHeight_;
    } else {
      attributeSizes();
    }
  }

  void singleByte(uint8_t c) {
    if (!s_.number) {
      halve();
      plainGlyph(c);
      advance(sp_ + w_, Last::kOther);
      return;
    }
    if (pointOpen_ && (pointInPart_ || !std::isdigit(c))) endPoint();
    if (c == '.') {
      if (pointOpen_) endPoint();
      startPoint();
      return;
    }
    if (!pointOpen_) halve();
    plainGlyph(c);
    advance(sp_ + w_, Last::kOther);
  }

  void doubleByte(uint8_t b1, uint8_t b2, bool nextTriangle) {
    if (pointOpen_) endPoint();
    unhalve();
    uint16_t code = static_cast<uint16_t>(b1 << 8 | b2);
    if (isTriangle(b1, b2)) {
      plainGlyph(code);
      advance(nextTriangle ? w_ : w_ + sp_, Last::kTriangle);
    } else if (isSquare(b1, b2)) {
      drawGlyph(code, h_ / kGrid, h_ / kGrid, e_);
      advance(sp_ + h_, Last::kOther);
    } else {
      plainGlyph(code);
      advance(sp_ + w_, Last::kOther);
    }
  }

  // ------------------------------------------------------------ control pairs
  void control(uint8_t letter) {
    upperShiftOn_ = false;
    switch (letter) {
      case 'u': upper(); break;
      case 'd': lower(); break;
      case 'l': backToUpperStart(); break;
      case 'c': closeParts(); break;
      case 's': small(); break;
      case 't':
        if (part_ == Part::kSmall) closeParts();
        break;
      case 'n': lineBreak(); break;
      case 'o': switchRule(Rule::kLower); break;
      case 'p': switchRule(Rule::kUpper); break;
      case 'e': finishRule(coveredX(), false); break;
      default: break;  // other letters are skipped
    }
  }

  void upper() {
    if (part_ == Part::kUpper) return;
    double r = s_.partRatio;
    savedX_ = x_;
    setSizes(r);
    c_ = r == 0.5 ? lineBase_ + (0.5 * s_.lineSpacing + s_.height) / 2 : lineBase_ + r * (s_.lineSpacing + s_.height);
    e_ = reducedOffset(r);
    part_ = Part::kUpper;
    upperShiftOn_ = true;
  }

  void lower() {
    if (part_ == Part::kLower) return;
    savedX_ = x_;
    if (part_ == Part::kUpper) c_ = lineBase_;
    setSizes(s_.partRatio);
    e_ = reducedOffset(s_.partRatio);
    part_ = Part::kLower;
  }

  void backToUpperStart() {
    takeBackSpacing();
    upperEnd_ = x_;
    hasUpperEnd_ = true;
    widest_ = std::max(widest_, x_);
    x_ = savedX_;
    c_ = lineBase_;
    if (part_ == Part::kUpper) part_ = Part::kLower;
    drawnOnLine_ = false;
  }

  void closeParts() {
    if (part_ != Part::kNormal) {
      if (x_ > widest_) {
        widest_ = x_;
        x_ += s_.charSpacing - sp_;
      } else {
        if (hasUpperEnd_) x_ = upperEnd_;
        hasUpperEnd_ = false;
        if (x_ != 0) x_ += s_.charSpacing;
      }
    }
    if (pointOpen_) {
      x_ += s_.charSpacing - sp_;
      pointOpen_ = false;
    }
    attributeSizes();
    c_ = lineBase_;
    part_ = Part::kNormal;
    last_ = Last::kOther;
  }

  void small() {
    if (part_ != Part::kNormal) return;
    setSizes(s_.smallRatio);
    e_ = reducedOffset(s_.smallRatio);
    part_ = Part::kSmall;
  }

  void lineBreak() {
    finishRule(lineEnd(), true);
    takeBackSpacing();
    attributeSizes();
    widest_ = std::max(widest_, x_);
    lineBase_ -= s_.lineSpacing + s_.height;
    c_ = lineBase_;
    x_ = 0;
    part_ = Part::kNormal;
    hasUpperEnd_ = false;
    pointOpen_ = false;
    last_ = Last::kOther;
    drawnOnLine_ = false;
  }

  // A raw line feed returns the pen only; further ones do not move down.
  void rawLineFeed() {
    takeBackSpacing();
    widest_ = std::max(widest_, x_);
    x_ = 0;
    c_ = lineBase_ - (l_ + h_);
    part_ = Part::kNormal;
    last_ = Last::kOther;
    drawnOnLine_ = false;
  }

  uint8_t font_;
  StrokeSizes s_;
  StrokePlacement p_;
  double refDx_ = 0, refDy_ = 0, cosA_ = 1, sinA_ = 0, invTan_ = 0;
  bool sheared_ = false;
  bool ok_ = true;
  double W_;                        // the attribute's width, halved for single bytes
  double h_, w_, sp_, l_;           // current sizes
  double e_ = 0.0;                  // vertical offset of reduced characters
  double x_ = 0.0;                  // pen
  double c_ = 0.0, lineBase_ = 0.0;  // baseline offset and the line's baseline
  double widest_ = 0.0;
  double savedX_ = 0.0;
  double upperEnd_ = 0.0;
  bool hasUpperEnd_ = false;
  bool halved_ = false;
  bool upperShiftOn_ = false;
  bool drawnOnLine_ = false;
  bool pointOpen_ = false, pointInPart_ = false;
  double partHeight_ = 0.0;
  Part part_ = Part::kNormal;
  Last last_ = Last::kOther;
  RuleState rule_;
};

}  // namespace

int drawStrokeLayout(const uint8_t* text, size_t length, uint8_t font, const StrokeSizes& sizes,
                     const StrokePlacement& place, double firstBaseline) {
  if (!text) return 1;
  Layout layout(font, sizes, place);
  layout.setFirstBaseline(firstBaseline);
  return layout.run(text, length);
}

}  // namespace rktext
