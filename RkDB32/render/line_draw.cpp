// Drawing device polylines in a line type: the pattern scale (from the
// frame's DC at start-up, from the call's DC or the output job's paper at
// every opening), the walk of each segment in thousandths with dashes,
// gaps and dots, the phase carried across corners, and the sample strokes
// of the line-type choosers.
#include <cmath>

#include "render/colour_table.h"
#include "render/line_patterns.h"
#include "render/output_link.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

// Turns device polylines into dashes, gaps and dots. drawTypedPolyline either hands the points to
// GDI as they are or feeds them, segment by segment, to one PatternWalk, whose phase survives the
// corners. Two process-wide scales size the pattern: setPatternScale picks the call scale and
// takes the start-up one for metafiles, so setStartupScale has to run first. sysGdiShowLineType
// uses the same path by swapping the shared line type and call scale and putting both back.
constexpr double kScreenRefWidth = 1024.0;   // start-up scale: pixels per millimetre of the reference screen
constexpr double kScreenRefHeight = 768.0;
constexpr double kCallScaleX = 0.002380952380952381;   // 1 / 420
constexpr double kCallScaleY = 0.0031746031746031746;  // 1 / 315
constexpr double kDotLength = 1e-7;                    // an element shorter than this is a dot
constexpr double kThousandths = 1000.0;
constexpr int kMaxStepsPerSegment = 4096;  // a pattern far finer than the pixels draws the rest solid

struct Scales {
  double startup = 1.0;
  double call = 1.0;
};

Scales& scales() {
  static Scales s;
  return s;
}

// The larger ratio wins: 1920 by 1080 pixels give 4.57 across and 3.43 down, so the result is
// 4.57.
double dcScale(HDC dc) {
  return std::max(GetDeviceCaps(dc, HORZRES) * kCallScaleX, GetDeviceCaps(dc, VERTRES) * kCallScaleY);
}

// The pattern's phase: the element being drawn and what is left of it
// (normalised, signed like the element).
struct Phase {
  int index = 0;
  double rest = 0.0;
};

class PatternWalk {
 public:
  PatternWalk(HDC dc, const LineSlot& slot, COLORREF dot) : dc_(dc), slot_(slot), dot_(dot) {
    phase_.rest = slot.normalised[0];
    int last = slot.count - 1;
    // When the first and last elements are both drawn or both gaps, next() merges them where the
    // pattern repeats. With 1, -1, 1 over a pitch of 3, the first dash is 0.333 and later ones are
    // 0.667.
    joined_ = slot.count > 1 && (slot.normalised[last] >= 0) == (slot.normalised[0] >= 0);
  }

  void segment(POINT a, POINT b, bool fit, bool twoPoints) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = std::sqrt(dx * dx + dy * dy);
    // A segment under one pixel draws nothing and leaves the phase alone; the test also keeps the
    // divisions by length away from zero.
    if (length < 1.0) return;
    double perPattern = scales().call * slot_.pitch;
    if (fit && twoPoints) {
      if (perPattern > length) return solid(a, b);
      // Fits a whole number of patterns: 100 pixels at 27 per pattern is 3.7, rounded to 4, so
      // each takes 25 pixels.
      if (perPattern < length) perPattern = length / std::max(1.0, roundHalfAway(length / perPattern));
    }
    if (!(perPattern > 0.0)) return solid(a, b);
    // Thousandths of the segment covered by one pattern, at least 1: 27 pixels on a segment of 270
    // give 100.
    double u = std::max(1.0, kThousandths * perPattern / length);
    walk(a, b, u);
  }

 private:
  POINT at(POINT a, POINT b, double t) const {
    return {a.x + static_cast<LONG>(std::trunc(t * (b.x - a.x) / kThousandths)),
            a.y + static_cast<LONG>(std::trunc(t * (b.y - a.y) / kThousandths))};
  }

  void solid(POINT a, POINT b) {
    POINT line[] = {a, b};
    Polyline(dc_, line, 2);
  }

  // The extent is truncated apart from the start, so equal dashes on a segment span equal pixels
  // wherever they begin.
  void dash(POINT from, POINT a, POINT b, double length) {
    POINT to{from.x + static_cast<LONG>(std::trunc(length * (b.x - a.x) / kThousandths)),
             from.y + static_cast<LONG>(std::trunc(length * (b.y - a.y) / kThousandths))};
    POINT line[] = {from, to};
    Polyline(dc_, line, 2);
  }

  void next() {
    int last = slot_.count - 1;
    phase_.index = (phase_.index + 1) % slot_.count;
    if (joined_ && phase_.index == last) {
      phase_.rest = slot_.normalised[last] + slot_.normalised[0];
      phase_.index = 0;
    } else {
      phase_.rest = slot_.normalised[phase_.index];
    }
  }

  void walk(POINT a, POINT b, double u) {
    double t = 0.0;
    for (int steps = 0; steps < kMaxStepsPerSegment; ++steps) {
      double m = phase_.rest;
      double end = t + std::fabs(m) * u;
      bool dot = end - t < kDotLength;
      // A dot has no length of its own, so it takes one thousandth; otherwise t would stand still
      // on zero elements.
      if (dot) end = t + 1.0;
      if (m < 0.0) {
        if (end > kThousandths) {
          // The remainder stays negative, to remain a gap, and is in pattern units, so the next
          // segment can apply its own u. With u at 100, a gap of 0.333 begun at 980 ends at 1013.3
          // and leaves -0.133.
          phase_.rest = (kThousandths - end) / u;
          return;
        }
      } else if (end <= kThousandths) {
        if (dot) {
          POINT p = at(a, b, end);
          SetPixel(dc_, p.x, p.y, dot_);
        } else {
          dash(at(a, b, t), a, b, std::fabs(m) * u);
        }
      } else {
        if (dot) {
          SetPixel(dc_, b.x, b.y, dot_);
          next();
        } else {
          solid(at(a, b, t), b);
          phase_.rest = (end - kThousandths) / u;
        }
        return;
      }
      t = end;
      next();
    }
    solid(at(a, b, t), b);
  }

  HDC dc_;
  const LineSlot& slot_;
  COLORREF dot_;
  Phase phase_;
  bool joined_ = false;
};

}  // namespace

void setStartupScale(HDC dc) {
  scales().startup = std::max(GetDeviceCaps(dc, HORZRES) / kScreenRefWidth, GetDeviceCaps(dc, VERTRES) / kScreenRefHeight);
}

void setPatternScale(HDC dc) {
  Scales& s = scales();
  if (isOutputKind(vgdi().kind)) {
    double paper[2];
    int32_t width = 0, height = 0;
    if (outGetPaperSize(paper) && outGetDevSize(&width, &height) && paper[1] > 0.0) {
      s.call = height / paper[1];
      return;
    }
  }
  s.call = vgdi().kind == kVgdiMetafile ? s.startup : dcScale(dc);
}

bool solidLineType() {
  int type = colours().lineType + 1;
  // A type out of range also ends here, since lineSlot answers it with an empty slot.
  return type == 1 || !lineSlot(type).registered;
}

int drawTypedPolyline(HDC dc, const POINT* points, int count, const COLORREF* dotColour, bool fit) {
  if (count < 2) return 0;
  if (solidLineType()) return Polyline(dc, points, count) ? 1 : 0;
  const LineSlot& slot = lineSlot(colours().lineType + 1);
  PatternWalk walk(dc, slot, dotColour ? *dotColour : currentDotColour());
  for (int i = 1; i < count; ++i) walk.segment(points[i - 1], points[i], fit, count == 2);
  return 1;
}

}  // namespace rkvgdi

using namespace rkvgdi;

RK_API int sysGdiShowLineType(HDC dc, const int line[4], BYTE n, COLORREF colour) {
  if (!dc || !line || n < 1 || n > kLineTypeCount) return 0;
  HPEN pen = CreatePen(PS_SOLID, 0, colour);
  if (!pen) return 0;
  ColourTable& t = colours();
  int savedType = t.lineType;
  double savedScale = scales().call;
  t.lineType = n - 1;
  scales().call = dcScale(dc);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  POINT points[] = {{line[0], line[1]}, {line[2], line[3]}};
  // The colour is passed for the dots as well, because SetPixel does not use the pen.
  drawTypedPolyline(dc, points, 2, &colour, false);
  if (oldMode) SetBkMode(dc, oldMode);
  // The old pen goes back before the delete, as GDI must not delete a pen that is still selected.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  t.lineType = savedType;
  scales().call = savedScale;
  return 1;
}
