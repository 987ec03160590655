// The attributes a new entity of a given kind takes from its drawing's
// default styles: colours, pens and line type by kind for the Attr, and the
// text style by kind for the StrAttr. The layer is the ribbon's, or the
// drawing's current layer when no ribbon answers (batch work has none).
#include "RkDB32/default_styles.h"
#include "RkDB32/drawings.h"
#include "RkEnti32.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "settings_access.h"

namespace {

constexpr uint8_t kDimensionRefPosition = 4;  // dimension and leader texts: fixed reference point
constexpr uint8_t kDefaultRefPosition = 5;
constexpr uint8_t kEntKind8 = 8;  // a figure kind without a name of its own, styled like the lines

// Colour 1, colour 2, pen 1, pen 2 and line type of one kind.
struct KindLook {
  uint8_t color1, color2, pen1, pen2, lineType;
};

// False for a kind whose look stays as the caller set it.
bool lookOfKind(const DbDefaults& d, uint8_t kind, KindLook* look) {
  const DefAttr& a = d.attr;
  switch (kind) {
    case kEntLine: case kEntCirc: case kEntArc: case kEntOval: case kEntEarc: case kEntKind8: case kEntSpln:
      *look = {a.color, 0, a.pen, 0, a.lineType};
      return true;
    case kEntPont: *look = {a.color, 0, 0, 0, 1}; return true;
    case kEntHole: *look = {a.color, d.hole.color, a.pen, d.hole.pen, a.lineType}; return true;
    case kEntAtex: case kEntSytx: case kEntFill: case kEntPaint: case kEntPlst: case kEntWinObj:
      *look = {a.color, 0, a.pen, 0, 1};
      return true;
    case kEntSymb: *look = {a.color, 0, 0, 0, 0}; return true;
    case kEntRsym: case kEntRpict: *look = {a.color, 0, 0, 0, 1}; return true;
    case kEntParaml: case kEntParamr: *look = {2, 0, 1, 0, 1}; return true;
    default: break;
  }
  if (kind >= kEntFirstDimension && kind <= kEntLastDimension) {
    *look = {d.dimension.color, d.dimnText.color, d.dimension.pen, d.dimnText.pen, 1};
    return true;
  }
  if (kind >= kEntLlin && kind <= kEntMakr) {
    *look = {d.pointer.color, d.pointer.textColor, d.pointer.pen, d.pointer.textPen, 1};
    return true;
  }
  return false;
}

uint16_t layerForNewEntity(DrawingId id) {
  int layer = sysKrnlGetRibbonLayerNumber();
  if (layer < 1) layer = tvsDbGetCurrentLayer(id);
  return static_cast<uint16_t>(layer);
}

Vector directionOf(double angle) {
  const Vector x{1.0, 0.0};
  return tvsVclcRotVec(angle, &x);
}

// The fields every text style fills alike.
void fillText(StrAttr* s, uint8_t font, Vector direction, double height, double width, double lineSpacing,
              double charSpacing, double slant, uint8_t ref, uint8_t bold, uint8_t italic, uint8_t clip) {
  s->font = font;
  s->direction = direction;
  s->height = height;
  s->width = width;
  s->lineSpacing = lineSpacing;
  s->charSpacing = charSpacing;
  s->slant = slant;
  s->vOffset = 0.0;
  s->hOffset = 0.0;
  s->refPosition = ref;
  s->bold = bold;
  s->italic = italic;
  s->clip = clip;
  s->textLength = 0;
}

uint8_t refOrDefault(uint8_t r) { return r >= 1 && r <= 9 ? r : kDefaultRefPosition; }

}  // namespace

RK_API int tvsDbGetDefEntAttr(DrawingId id, uint8_t kind, Attr* out) {
  const DbDefaults* d = rkset::defaultsOf(id);
  if (!d || !out) return 0;
  KindLook look{};
  if (lookOfKind(*d, kind, &look)) {
    out->color1 = look.color1;
    out->color2 = look.color2;
    out->pen1 = look.pen1;
    out->pen2 = look.pen2;
    out->lineType = look.lineType;
  }
  out->realVirtual = d->attr.realVirtual;
  out->virtualColor = d->cline.color;
  out->groupSet = 0;
  out->layer = layerForNewEntity(id);
  out->propCount = 0;
  out->props = nullptr;
  return 1;
}

RK_API int tvsDbGetDefStrAttr(DrawingId id, uint8_t kind, StrAttr* out) {
  const DbDefaults* d = rkset::defaultsOf(id);
  if (!d || !out) return 0;
  const Vector x{1.0, 0.0};
  if (kind == kEntAtex) {
    const DefText& t = d->text;
    fillText(out, t.font, directionOf(t.direction), t.height, t.width, t.lineSpacing, t.charSpacing, t.slant,
             refOrDefault(t.refPosition), t.bold, t.italic, t.clip);
  } else if (kind == kEntSytx) {
    const DefSymbText& t = d->symbText;
    fillText(out, 0, directionOf(t.direction), t.height, t.width, 0.0, 0.0, t.slant, refOrDefault(t.refPosition), 0,
             0, t.clip);
  } else if (kind >= kEntFirstDimension && kind <= kEntLastDimension) {
    const DefDimnText& t = d->dimnText;
    fillText(out, t.font, x, t.height, t.width, t.lineSpacing, t.charSpacing, t.slant, kDimensionRefPosition, t.bold,
             t.italic, t.clip);
  } else if (kind >= kEntLtex && kind <= kEntMakr) {
    const DefPointer& t = d->pointer;
    fillText(out, t.font, x, t.height, t.width, t.lineSpacing, t.charSpacing, t.slant, kDimensionRefPosition, t.bold,
             t.italic, 1);
  } else {
    return 0;
  }
  return 1;
}
