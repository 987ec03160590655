// A text's box and frame: the outline drawn instead of glyphs, the frame's
// corners on the drawing, and the masking of the frame before the text is
// drawn (blanked on the surface, or handed to the printing's masking list).
// Relies on the measurement for the block and on text masking's lists.
#include <cmath>

#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkDB32/masking.h"
#include "RkDB32/text_draw.h"
#include "RkDB32/vgdi.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkSettings.h"
#include "render/entity_draw.h"
#include "render/polylines.h"
#include "render/text_masking.h"
#include "render/text_settings.h"

namespace {

constexpr uint8_t kStyleOn = 2;
constexpr int kWidenPixels = 2;
constexpr uint8_t kBlankColour = 255;
constexpr uint8_t kSolidLine = 1;

// Falls back to 1.0 when the scale cannot be read; the sign of the factor is dropped so that sizes
// stay positive.
double paperScaleOf(DrawingId id) {
  EnvPScale ps{};
  return tvsDbGetEnvPScale(id, &ps) ? std::fabs(ps.factor) : 1.0;
}

// Coincident points give the zero vector, so a side of no length adds no movement and nothing is
// divided by zero.
Vector unitFrom(const Vector& a, const Vector& b) {
  double dx = b.x - a.x, dy = b.y - a.y, n = std::hypot(dx, dy);
  return n > 0.0 ? Vector{dx / n, dy / n} : Vector{0.0, 0.0};
}

// Each corner moves outwards by d along both sides that meet in it.
void widenFrame(Vector c[4], double d) {
  // The new corners are kept apart until the loop ends, because each one is worked out from its
  // neighbours' old places.
  Vector moved[4];
  for (int i = 0; i < 4; ++i) {
    Vector toPrev = unitFrom(c[i], c[(i + 3) % 4]), toNext = unitFrom(c[i], c[(i + 1) % 4]);
    // With d = 2, a corner at (0, 0) between (0, 10) and (10, 0) moves to (-2, -2).
    moved[i] = {c[i].x - d * (toPrev.x + toNext.x), c[i].y - d * (toPrev.y + toNext.y)};
  }
  for (int i = 0; i < 4; ++i) c[i] = moved[i];
}

// The text will be drawn as glyphs, not as its box.
bool drawnAsGlyphs(DbCtrl* db, const StrAttr& attr) {
  uint8_t boxMode = 0;
  if (!tvsDbGetEnvTextBoxMode(db->id, &boxMode)) boxMode = 0;
  int32_t pixels = sysVgdiConvDevLength(paperScaleOf(db->id) * attr.height, LOGPIXELSY);
  // A negative pixel height counts as glyphs, matching drawnAsBox, which wants at least 0 for a
  // box.
  return boxMode != rktext::kTextBoxAlways && (pixels < 0 || pixels >= rktext::kSmallestGlyphPixels);
}

int blankFrame(DbCtrl* db, EntRecord* ent, const StrAttr& attr, const Vector* position, int flag) {
  Vector corners[4];
  // Without a frame nothing is blanked, but 1 still lets the caller draw the text.
  if (!dbCalcTextFrame(db, &attr, position, flag, corners)) return 1;
  dbWidenMaskFrame(db, attr, corners);
  dbSetPlainPen(0, kBlankColour, kSolidLine);
  const int counts[] = {4};
  sysVgdiDrawPolygon(corners, counts, 1);
  // The blanking replaced the pen, so the entity's own is set again before its text is drawn.
  dbSetEntPen(db, ent, ent->kind == kEntAtex || ent->kind == kEntSytx ? 1 : 2);
  return 1;
}

}  // namespace

void dbWidenMaskFrame(DbCtrl* db, const StrAttr& attr, Vector corners[4]) {
  if (drawnAsGlyphs(db, attr)) widenFrame(corners, sysVgdiConvLogLength(kWidenPixels, LOGPIXELSX));
}

RK_API void dbDrawTextBoxOutline(const Vector* position, double blockHeight, double blockWidth, double angle,
                                 uint8_t reference, double attrHeight, double slant, double scale) {
  // Written as a negation so that a NaN width is turned away too.
  if (!position || !(blockWidth > 0.0)) return;
  Vector c[4];
  sysCalcTextBox(c, blockHeight, blockWidth, angle, reference);
  double shift = sysCalcTextShiftLength(attrHeight, slant, reference, scale, 0);
  for (Vector& v : c) v = {v.x + shift + position->x, v.y + position->y};
  rkvgdi::closedOutline(c, 4);
}

RK_API int dbCalcTextFrame(DbCtrl* db, const StrAttr* attr, const Vector* position, int flag, Vector corners[4]) {
  if (!db || !attr || !position || !corners) return 0;
  double height = 0.0, width = 0.0;
  sysCalcTextVolume(db->id, &height, &width, nullptr, attr, static_cast<uint8_t>(flag), 1, 0);
  double scale = paperScaleOf(db->id);
  Vector box[4];
  // The box is taken at angle 0 so that the slant shift runs along the text's baseline; the loop
  // below then turns both together.
  sysCalcTextBox(box, height, width, 0.0, attr->refPosition);
  double shift = sysCalcTextShiftLength(attr->height, attr->slant, attr->refPosition, scale, 0);
  double angle = sysVclcCalcAtan(&attr->direction), s = std::sin(angle), c = std::cos(angle);
  Vector at{position->x + scale * attr->hOffset, position->y + scale * attr->vOffset};
  for (int i = 0; i < 4; ++i) {
    double x = box[i].x + shift, y = box[i].y;
    // Turned by 90 degrees about (10, 10), a box point (3, 0) lands on (10, 13).
    corners[i] = {at.x + x * c - y * s, at.y + x * s + y * c};
  }
  return 1;
}

// Returns 1 when the caller should go on and draw the text, 0 when it must not; drawTextEntity
// stops on 0.
RK_API int dbDrawFramedText(DbCtrl* db, EntRecord* ent, StrAttr* attr, const Vector* position, int flag) {
  bool masked = attr && attr->clip == kStyleOn;
  // A query pass touches no surface: it leaves the answer in the flag, which dbDrawTextString
  // clears once its text is done.
  if (dbClipTextPlotQuery()) {
    sysDbSetClipTextEntFlag(masked ? 1 : 0);
    return 1;
  }
  if (!db || !ent || !attr || !position) return 0;
  if (!masked || rktext::textBytes(*attr) == 0) return 1;
  // The result is inverted: a recorded text is drawn later, so the caller skips it, while one that
  // could not be recorded is drawn now without blanking.
  if (sysDbCheckClipTextFlag()) return dbClipTextRecord(db, ent, attr, position, flag) ? 0 : 1;
  return blankFrame(db, ent, *attr, position, flag);
}
