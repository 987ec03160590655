// The extent box of a dimension, stored or in flat form: the points of its
// geometry record and text anchor that the box rules name, every line,
// arc and mark its kind's lines routine draws (run into the box instead of
// the drawing call, so the box holds what is drawn), and the boxes of its
// value text at its anchor and where the text is drawn.
#include <cmath>

#include "DB/extbox.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "render/dimension_box.h"
#include "render/dimension_lines.h"

namespace rkannot {

namespace {

constexpr uint8_t kHorizontalFrom = 2;  // standards from 2 on write the text horizontally

bool leaderShoulder(uint8_t mode) { return mode == 2 || mode == 3; }
Vector middle(const Vector& a, const Vector& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

Vector arcMiddle(const Vector* p) {
  double half = tvsVclcAngle3P(&p[0], &p[3], &p[4]) / 2;
  Vector v{p[3].x - p[0].x, p[3].y - p[0].y};
  Vector t = tvsVclcRotVec(half, &v);
  return {p[0].x + t.x, p[0].y + t.y};
}

void unitePoints(ExtBox& b, const Vector* p, int first, int last, int skipped = -1) {
  for (int k = first; k <= last; ++k) {
    if (k != skipped) rkdb::unitePoint(b, p[k - 1]);
  }
}

// The record points the box rules name and, for a text on a leader, the
// anchor they put the text at (else the text position).
Vector recordParts(ExtBox& b, const Dimension& d) {
  const Vector* p = d.p;
  bool shoulder = leaderShoulder(d.attr.llin.mode);
  Vector anchor = p[textSlot(d.kind)];
  switch (d.kind) {
    case kEntDiml:
      unitePoints(b, p, 1, 11, shoulder ? 11 : -1);
      if (shoulder) anchor = middle(p[4], p[5]);
      break;
    case kEntDima:
    case kEntDimk:
      unitePoints(b, p, 1, 11, shoulder ? 10 : -1);
      if (shoulder) anchor = arcMiddle(p);
      break;
    case kEntDimo:
    case kEntDims: unitePoints(b, p, 1, 7); break;
    case kEntDimb: unitePoints(b, p, 1, 5); break;
    default: break;
  }
  if (shoulder && (d.kind == kEntDiml || d.kind == kEntDima || d.kind == kEntDimk)) rkdb::unitePoint(b, anchor);
  return anchor;
}

// The mode the box rules read: the run mode for value kinds 3 and 4, the standard otherwise.
uint8_t boxMode(const Frame& frame, uint8_t valueKind) {
  return valueKind == 3 || valueKind == 4 ? frame.mode.run : frame.mode.sstd;
}

// The text box at a reference point moved by the text's offsets (times the paper scale).
void uniteText(ExtBox& b, DbCtrl* db, const StrAttr& text, const Vector& at, double factor) {
  Vector ref{at.x + factor * text.hOffset, at.y + factor * text.vOffset};
  rkdb::uniteTextBox(b, db, text, ref, true);
}

}  // namespace

}  // namespace rkannot

int dbGetDimnExtBox(DbCtrl* db, EntRecord* ent, const EntParam* param, ExtBox* out) {
  using namespace rkannot;
  if (!out || (!ent && !param)) return 0;
  Dimension d;
  if (!(ent ? readStored(db, ent, &d) : readFlat(db, param, &d))) return 0;
  ExtBox b = kRkEmptyExtBox;
  Emitter box(&b);
  Frame frame = boxFrame(db ? db->id : 0, &box);
  rkdb::unitePoint(b, d.p[textSlot(d.kind)]);
  Vector anchor = recordParts(b, d);
  StrAttr ruled = d.text;
  if (boxMode(frame, d.valueKind) >= kHorizontalFrom) ruled.direction = {1.0, 0.0};
  uniteText(b, db, ruled, anchor, frame.f);
  linesOf(frame, d);
  uniteText(b, db, d.text, d.p[textSlot(d.kind)], std::fabs(frame.f));
  if (!(b.minX <= b.maxX && b.minY <= b.maxY)) return 0;
  *out = b;
  return 1;
}
