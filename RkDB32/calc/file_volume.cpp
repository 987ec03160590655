// The size of a plain text of several lines (such as a text file) in the
// drawing's default text style: each non-blank line measured as a placed
// text, widths by their maximum, heights added with the line spacing.
#include <cmath>
#include <new>
#include <string>

#include "RkDB32/calc.h"
#include "RkDB32/default_styles.h"
#include "RkDB32/environment.h"
#include "RkKinds.h"
#include "calc/text_lines.h"

namespace {

constexpr double kFailed = -1.0;

struct Measured {
  double height = 0.0;
  double width = 0.0;
  double lines = 0.0;
};

Measured measureLines(DrawingId id, const char* text, const DefText& def, StrAttr style, double factor) {
  Measured out;
  double pitch = style.lineSpacing * factor;
  double total = 0.0;
  rkcalc::TextLines lines(text, def.tab, def.length, rkcalc::EofMark::kSkipped);
  std::string line;
  while (lines.next(line)) {
    if (rkcalc::isBlankLine(line)) continue;
    style.text = line.data();
    style.textLength = static_cast<uint16_t>(line.size() + 1);
    double h = 0.0, w = 0.0;
    sysCalcTextVolume(id, &h, &w, nullptr, &style, 0, 1, 1);
    out.width = std::fmax(out.width, w);
    total += h + pitch;
    out.lines += 1.0;
  }
  out.height = out.lines > 0 ? total - pitch : 0.0;
  return out;
}

}  // namespace

RK_API double sysCalcFileVolume(DrawingId id, const char* text, double* height, double* width) {
  EnvPScale scale{};
  DefText def{};
  StrAttr style{};
  if (!tvsDbGetEnvPScale(id, &scale) || !tvsDbGetDefText(id, &def) || !tvsDbGetDefStrAttr(id, kEntAtex, &style)) {
    return kFailed;
  }
  try {
    Measured m = measureLines(id, text, def, style, scale.factor);
    if (height) *height = m.height;
    if (width) *width = m.width;
    return m.lines;
  } catch (const std::bad_alloc&) {
    return kFailed;
  }
}
