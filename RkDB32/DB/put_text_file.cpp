// A text file put into a drawing: one text entity per non-blank line, the
// lines stacked upwards from the reference point one pitch apart, so that
// the last line stands on it.
#include <cmath>
#include <new>
#include <string>

#include "RkDB32/calc.h"
#include "RkDB32/default_styles.h"
#include "RkDB32/environment.h"
#include "RkDB32/put.h"
#include "RkEnti32/vector.h"
#include "RkLimits.h"
#include "calc/text_lines.h"

namespace {

constexpr uint8_t kLeftBottom = 1;
constexpr double kMaxLines = 65535.0;

// The number of lines the measured height holds at the given pitch.
int lineCount(double height, double pitch, double lineSpacing) {
  double n = pitch != 0.0 ? std::trunc(height / pitch) : 0.0;
  if (!std::isfinite(n) || n < 0) n = 0;
  if (n > kMaxLines) n = kMaxLines;
  return static_cast<int>(n) + (std::fabs(lineSpacing) > kRkGeomTol ? 1 : 0);
}

int putLines(DrawingId id, const char* text, const AtexParam& p, const Attr* a) {
  EnvPScale scale{};
  DefText def{};
  double height = 0.0, width = 0.0;
  if (!tvsDbGetEnvPScale(id, &scale) || !tvsDbGetDefText(id, &def)) return 0;
  if (sysCalcFileVolume(id, text, &height, &width) < 0) return 0;
  double pitch = (p.text.height + p.text.lineSpacing) * scale.factor;
  int n = lineCount(height, pitch, p.text.lineSpacing);
  double up = sysVclcCalcAtan(&p.text.direction) + kRkHalfPi;
  rkcalc::TextLines lines(text, def.tab, def.length, rkcalc::EofMark::kEndsLine);
  std::string line;
  int k = 0;
  while (lines.next(line)) {
    if (rkcalc::isBlankLine(line)) continue;
    ++k;
    AtexParam q = p;
    q.text.refPosition = kLeftBottom;
    q.text.text = line.data();
    q.text.textLength = static_cast<uint16_t>(line.size() + 1);
    Vector along{(n - k) * pitch, 0.0};
    Vector shift = tvsVclcRotVec(up, &along);
    q.refPoint = tvsVclcAddVec(&p.refPoint, &shift);
    int r = tvsDbPutAtex(id, &q, a);
    if (r != id) return r;  // refused, not drawn or out of memory
  }
  return id;
}

}  // namespace

RK_API int tvsDbPutTextFile(DrawingId id, const char* text, const AtexParam* p, const Attr* a) {
  if (!text || !p) return 0;
  try {
    return putLines(id, text, *p, a);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
