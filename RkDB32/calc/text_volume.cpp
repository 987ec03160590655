// The extent of a placed text in a stroke font, by arithmetic over its
// characters and control pairs (superscript, subscript, small characters,
// line breaks, decimal parts); Windows fonts are measured on the device.
// Sizes come from the text's attributes and the drawing's paper scale and
// text ratios.
#include <cctype>
#include <cmath>
#include <cstring>

#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkDB32/font_type.h"
#include "RkLimits.h"
#include "RkWin.h"
#include "calc/slant.h"
#include "calc/stroke_volume.h"
#include "render/font_table.h"

namespace {

constexpr uint8_t kControl = 0x1C;
constexpr uint8_t kRawLineFeed = 0x0A;
constexpr uint8_t kWindowsFont = 1;
constexpr uint8_t kDefaultRatio = 50;  // percent, when the drawing's ratios cannot be read
constexpr uint8_t kFullRatio = 100;

enum class Mode { kNormal, kSuper, kSub, kSmall };
enum class Last { kOther, kJoiner, kDot };  // what the trailing spacing depends on

bool isJoiner(uint8_t b1, uint8_t b2) { return b1 == 0x85 && b2 == 0x63; }
bool isSquare(uint8_t b1, uint8_t b2) { return b1 == 0x81 && b2 == 0xA0; }

struct Settings {
  double H, W, S, L;  // normal height, width, character spacing, line spacing
  double k1, k2;      // superscript/subscript and small/decimal ratios
  bool decimals;
};

// The running measurement of one text.
class TextMeter {
 public:
  explicit TextMeter(const Settings& s) : s_(s), normalW_(s.W), h_(s.H), w_(s.W), sp_(s.S) {}

  void measure(const uint8_t* t, size_t n) {
    for (size_t i = 0; i < n;) {
      uint8_t b = t[i];
      if (plain(b) && !s_.decimals) {
        i = plainRun(t, i, n);
      } else if (b == kControl) {
        if (i + 1 < n) control(t[i + 1]);
        i += 2;
      } else if (b == kRawLineFeed) {
        rawLineFeed();
        ++i;
      } else if (b >= 0x80 && IsDBCSLeadByte(b) && i + 1 < n) {  // no lead byte lies below 0x80
        bool nextJoiner = i + 3 < n && isJoiner(t[i + 2], t[i + 3]);
        doubleByte(b, t[i + 1], nextJoiner);
        i += 2;
      } else {
        singleByte(b);
        ++i;
      }
    }
  }

  // Ends the text; the largest count of character gaps on one line.
  double finish(double* height, double* width, double* headroom) {
    trailing();
    double wd = std::fmax(x_, m_);
    if (wd < 0) wd = 0;
    M_ = std::fmax(M_, v_ - q_);
    if (height) *height = headroom_ - y_ + s_.H;
    if (width) *width = wd;
    if (headroom) *headroom = headroom_;
    return M_;
  }

 private:
  static bool plain(uint8_t b) { return b < 0x80 && b != kControl && b != kRawLineFeed; }

  // A run of plain single-byte characters outside decimals: each advances
  // by the same halved width and spacing, as one by one. Returns the end.
  size_t plainRun(const uint8_t* t, size_t i, size_t n) {
    halve();
    double dx = sp_ + w_;
    for (; i < n && plain(t[i]); ++i) {
      x_ += dx;
      v_ += q_;
    }
    last_ = Last::kOther;
    return i;
  }

  void setSizes(double k) {
    h_ = k * s_.H;
    w_ = k * normalW_;
    sp_ = k * s_.S;
  }
  void normalSizes() { setSizes(1.0); }

  // A single-byte character makes the widths half as wide until a
  // double-byte character doubles them again.
  void halve() {
    if (halved_) return;
    w_ /= 2;
    normalW_ /= 2;
    halved_ = true;
  }
  void unhalve() {
    if (!halved_) return;
    w_ *= 2;
    normalW_ *= 2;
    halved_ = false;
  }

  void trailing() {
    if (last_ == Last::kJoiner || (s_.decimals && last_ == Last::kDot)) return;
    x_ -= sp_;
  }

  void advance(double dx, Last last) {
    x_ += dx;
    v_ += q_;
    last_ = last;
  }

  void startDecimal() {
    decimalOpen_ = true;
    decimalInGroup_ = mode_ != Mode::kNormal;
    if (!decimalInGroup_) {
      setSizes(s_.k2);
      advance(normalW_ / 2, Last::kDot);
    } else {
      groupHeight_ = h_;
      h_ = s_.k1 * s_.H;
      advance(w_, Last::kDot);
    }
  }

  void endDecimal() {
    decimalOpen_ = false;
    if (decimalInGroup_) {
      h_ = groupHeight_;  // the group's sizes stay
    } else {
      normalSizes();
    }
  }

  void singleByte(uint8_t c) {
    if (!s_.decimals) {
      halve();
      advance(sp_ + w_, Last::kOther);
      return;
    }
    if (decimalOpen_ && (decimalInGroup_ || !std::isdigit(c))) endDecimal();
    if (c == '.') {
      if (decimalOpen_) endDecimal();
      startDecimal();
      return;
    }
    if (!decimalOpen_) halve();
    advance(sp_ + w_, Last::kOther);
  }

  void doubleByte(uint8_t b1, uint8_t b2, bool nextJoiner) {
    if (decimalOpen_) endDecimal();
    unhalve();
    if (isJoiner(b1, b2)) {
      advance(nextJoiner ? w_ : w_ + sp_, Last::kJoiner);
    } else if (isSquare(b1, b2)) {
      advance(sp_ + h_, Last::kOther);
    } else if (s_.decimals && b2 == 0x44) {
      double inGroup = normalW_ / 2 - (mode_ == Mode::kSmall ? s_.k2 * s_.S : 0.0);
      advance(mode_ != Mode::kNormal ? inGroup : w_, Last::kOther);
    } else {
      advance(sp_ + w_, Last::kOther);
    }
  }

  void lineBreak() {
    trailing();
    m_ = std::fmax(m_, x_);
    M_ = std::fmax(M_, v_ - q_);
    normalSizes();  // the count step of an open group is kept
    mode_ = Mode::kNormal;
    y_ -= s_.L + s_.H;
    x_ = 0;
    v_ = 0;
    raised_ = false;
    decimalOpen_ = false;
    last_ = Last::kOther;
  }

  // A raw line feed ends the line for the width only.
  void rawLineFeed() {
    trailing();
    m_ = std::fmax(m_, x_);
    M_ = std::fmax(M_, v_ - q_);
    x_ = 0;
    v_ -= q_;
    mode_ = Mode::kNormal;
    raised_ = true;
    last_ = Last::kOther;
  }

  void superscript() {
    if (!raised_ && headroom_ == 0.0) headroom_ = std::fmax(0.0, (2 * s_.H + s_.L) * s_.k1 - s_.H);
    startX_ = x_;
    startV_ = v_;
    if (mode_ == Mode::kSuper) return;
    if (mode_ == Mode::kNormal || mode_ == Mode::kSmall) {
      setSizes(s_.k1);
      q_ = s_.k1;
    }
    raised_ = true;
    mode_ = Mode::kSuper;
  }

  void subscript() {
    startX_ = x_;
    if (mode_ == Mode::kSuper) raised_ = false;
    setSizes(s_.k1);
    q_ = s_.k1;
    mode_ = Mode::kSub;
  }

  // Back to where the superscript began, continuing as subscript.
  void stacked() {
    trailing();
    upperEnd_ = x_;
    hasUpperEnd_ = true;
    m_ = std::fmax(m_, x_);
    M_ = std::fmax(M_, v_);
    raised_ = false;
    x_ = startX_;
    v_ = startV_;
    if (mode_ == Mode::kSuper) mode_ = Mode::kSub;
  }

  void small() {
    if (mode_ != Mode::kNormal) return;
    setSizes(s_.k2);
    q_ = s_.k2;
    mode_ = Mode::kSmall;
  }

  void closeGroup() {
    if (mode_ != Mode::kNormal) {
      if (x_ > m_) {
        m_ = x_;
        x_ += s_.S - sp_;
      } else {
        if (hasUpperEnd_) x_ = upperEnd_;
        hasUpperEnd_ = false;
        if (x_ != 0) x_ += s_.S;
      }
      v_ -= q_;
    }
    if (decimalOpen_) {
      x_ += s_.S - sp_;
      decimalOpen_ = false;
    }
    normalSizes();
    q_ = 1.0;
    raised_ = false;
    v_ += 1;
    mode_ = Mode::kNormal;
    last_ = Last::kOther;
  }

  void control(uint8_t letter) {
    switch (letter) {
      case 'u': superscript(); break;
      case 'd': subscript(); break;
      case 'l': stacked(); break;
      case 'c': closeGroup(); break;
      case 's': small(); break;
      case 't':
        if (mode_ == Mode::kSmall) closeGroup();
        break;
      case 'n': lineBreak(); break;
      default: break;  // any other pair is skipped
    }
  }

  Settings s_;
  double normalW_;
  bool halved_ = false;
  double h_, w_, sp_, q_ = 1.0;
  Mode mode_ = Mode::kNormal;
  double x_ = 0, v_ = 0, m_ = 0, M_ = 0, y_ = 0, headroom_ = 0;
  bool raised_ = false;
  double startX_ = 0, startV_ = 0;
  bool hasUpperEnd_ = false;
  double upperEnd_ = 0;
  bool decimalOpen_ = false, decimalInGroup_ = false;
  double groupHeight_ = 0;
  Last last_ = Last::kOther;
};

Settings settingsOf(DrawingId id, const StrAttr& t, bool useEnvironment, bool decimals) {
  double scale = 1.0;
  uint8_t ratios[3] = {kFullRatio, kFullRatio, kFullRatio};
  if (useEnvironment) {
    EnvPScale ps{};
    if (tvsDbGetEnvPScale(id, &ps)) scale = std::fabs(ps.factor);
    if (!tvsDbGetEnvTextRatio(id, ratios)) ratios[0] = ratios[1] = kDefaultRatio;
  }
  return {scale * t.height, scale * t.width, scale * t.charSpacing, scale * t.lineSpacing,
          ratios[1] / 100.0,  ratios[0] / 100.0, decimals};
}

}  // namespace

double rkcalc::strokeTextVolume(DrawingId id, double* height, double* width, double* headroom, const StrAttr& t,
                                uint8_t decimals, uint8_t useEnvironment, uint8_t slant) {
  Settings s = settingsOf(id, t, useEnvironment != 0, decimals != 0);
  TextMeter meter(s);
  size_t n = t.text && t.textLength ? strnlen(t.text, t.textLength) : 0;
  meter.measure(reinterpret_cast<const uint8_t*>(t.text), n);
  double w = 0.0;
  double result = meter.finish(height, &w, headroom);
  if (slant == 1 && !rkcalc::slantShiftsNothing(t.slant) && std::fabs(std::cos(t.slant)) > kRkGeomTol &&
      std::fabs(std::tan(t.slant)) > kRkGeomTol) {
    w += s.H / std::fabs(std::tan(t.slant));
  }
  if (width) *width = w;
  return result;
}

RK_API double sysCalcTextVolume(DrawingId id, double* height, double* width, double* headroom,
                                const StrAttr* text, uint8_t decimals, uint8_t useEnvironment, uint8_t slant) {
  if (!text) return 0.0;
  StrAttr t = *text;
  uint8_t type = 0;
  if (rkfont::fontTypeOf(t.font, &type) != 0 && type == kWindowsFont) {
    char name[kRkPathSize] = "";
    sysFontGetType(t.font, name, &type);
    return calcTrueTypeTextVolume(id, height, width, headroom, &t, name, useEnvironment);
  }
  return rkcalc::strokeTextVolume(id, height, width, headroom, t, decimals, useEnvironment, slant);
}
