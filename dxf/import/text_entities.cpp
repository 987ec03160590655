// The TEXT and MTEXT readers of the DXF import: the text, its placement and
// sizes read from the groups, filtered, laid out and created as one native
// text per array cell at the alignment point moved through the chain.
#include <cmath>
#include <cstring>
#include <utility>

#include "RkDB32/drawings.h"
#include "RkDB32/put.h"
#include "RkDXF32/import_steps.h"
#include "RkSys32.h"
#include "entity_put.h"
#include "extrusion.h"
#include "import_internal.h"

namespace {

using namespace rk::dxfimport;
constexpr double kTiny = 1e-6;
constexpr size_t kTextGroupMax = 256;

struct TextRead {
  DxfEntAttr attr{};
  char layer[kDxfLayerNameMax + 2] = {};
  uint16_t lineType = 255, color = 255;
  char text[kDxfValueMax + 1] = {};
  bool haveText = false;
  bool hasAlign = false;
  DxfTextPlace place{};
  double height = 3.5, factor = 1.0, rotation = 0, oblique = 0;
  bool hasHeight = false, hasFactor = false, invisible = false;
  long attach = 0;
  Vector direction{1, 0};
  // An MTEXT's direction (11/21) stands before its rotation (50), and a 50
  // after its column type (75) is a column's height.
  bool hasDirection = false, hasRotation = false, columns = false;
  Extrusion extrusion;
};

void textGroup(TextRead& t, const DxfGroup* g, const DxfXform* xf, bool mtext) {
  switch (g->code) {
    case 1:
    case 3:
      if (mtext) {
        if (!t.haveText) copyCut(t.text, sizeof t.text, g->value), t.haveText = true;
      } else if (g->code == 1) {
        copyCut(t.text, kTextGroupMax + 1, g->value);
        t.haveText = true;
      }
      break;
    case 6: t.lineType = dxfLineTypeNumber(g->value); break;
    case 7: copyCut(t.place.styleName, sizeof t.place.styleName, g->value); break;
    case 8: copyCut(t.layer, sizeof t.layer, g->value); break;
    case 10: t.place.first.x = valueReal(g); break;
    case 20: t.place.first.y = valueReal(g); break;
    case 11:
      if (mtext) t.direction.x = valueReal(g), t.hasDirection = true;
      else t.place.align.x = valueReal(g), t.hasAlign = true;
      break;
    case 21:
      if (mtext) t.direction.y = valueReal(g), t.hasDirection = true;
      else t.place.align.y = valueReal(g), t.hasAlign = true;
      break;
    case 40: t.height = valueReal(g); t.hasHeight = true; break;
    case 41: t.factor = valueReal(g); t.hasFactor = true; break;
    case 50:
      if (!mtext) t.rotation = valueReal(g);
      else if (!t.columns && !t.hasRotation) t.rotation = valueReal(g), t.hasRotation = true;
      break;
    case 75: t.columns = mtext; break;
    case 51: t.oblique = valueReal(g); break;
    case 62: t.color = dxfColorMap(g); break;
    case 67: if (!xf->parent) t.attr.paperSpace = static_cast<uint16_t>(valueInt(g)); break;
    case 70: if (!mtext && (valueInt(g) & 1)) t.invisible = true; break;
    case 71: t.attach = valueInt(g); break;
    // An MTEXT's 72 is its flow direction and 73 its line spacing style,
    // no justification: its place is its attachment point (71).
    case 72: if (!mtext) t.place.hJustify = static_cast<uint16_t>(valueInt(g)); break;
    case 73: if (!mtext) t.place.vJustify = static_cast<uint16_t>(valueInt(g)); break;
    case 370: t.attr.lineWeight = static_cast<int32_t>(valueInt(g)); break;
    default: t.extrusion.take(g); break;
  }
}

void resolveStyle(TextRead& t) {
  const DxfImportContext* ctx = dxfContext();
  int row = ctx->inBlock && std::strcmp(t.layer, "0") == 0 ? ctx->insertLayer : dxfFindLayer(t.layer);
  uint16_t layerColor = 1;
  if (row >= 0 && row < static_cast<int>(kDxfLayerRows)) {
    layerColor = ctx->layers[row].color;
    t.attr.layer = static_cast<uint8_t>(row + 1);
  } else {
    t.attr.layer = 1;
  }
  t.attr.lineType = 1;  // texts are always drawn solid
  uint8_t c = static_cast<uint8_t>(t.color);
  t.attr.color = c == 0 ? ctx->blockColor : c == 255 ? layerColor : c;
}

void sizes(TextRead& t, StrAttr& a, bool mtext, const DbCtrl* db) {
  double divisor = mtext ? db->environment.pScale.factor : dxfContext()->scaleDivisor;
  if (t.hasHeight && divisor != 0) {
    double h = t.height / divisor;
    if (h > kTiny) {
      a.height = h;
      a.width = 0.6 * h;
      a.charSpacing = 0.28 * a.width;
      if (mtext) a.lineSpacing = a.charSpacing;
    }
  }
  if (!mtext && t.hasFactor) {
    if (t.factor > kTiny) {
      a.width = a.height * t.factor * 0.78;
      a.charSpacing = 0.28 * a.width;
    } else {
      t.factor = 1.0;
    }
  }
}

int dxfPutText(DrawingId id, const Attr& attr, const DxfXform* xf, const DxfTextPlace& place, const StrAttr& text) {
  Vector p = place.align;
  dxfApplyXform(xf, 1, &p, dxfContext()->prm ? dxfContext()->prm->inDimStyleSwitch : 0);
  return forEachCell(id, xf, &p, 1, [&](const Vector* q) {
    AtexParam ap{q[0], text};
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    return sysDbPutAtex(id, &ap, &attr, &db, &ent) == 1 ? 1 : 0;
  }, {text.height, text.width, text.lineSpacing, text.charSpacing});
}

}  // namespace

namespace rk::dxfimport {

namespace {

// Reads the entity's groups into `t`; 0 when the list cannot be read. An
// MTEXT's embedded object (from group 101 on, to the entity's end) carries
// points and sizes of its own that are not the text's. (An ATTRIB's
// embedded object is its multi-line form, which holds the text itself.)
int readTextGroups(int32_t file, DxfGroup* cur, const DxfXform* xf, bool mtext, TextRead& t) {
  t.attr.lineWeight = -3;
  bool embedded = false;
  return streamEntityGroups(file, cur, [&](const DxfGroup* g) {
    embedded |= mtext && g->code == 101;
    if (!embedded) textGroup(t, g, xf, mtext);
  });
}

// A TEXT that a mirror turns over still reads left to right: its angle and
// slant turn the other way and its justification changes sides (an aligned
// or fitted text then runs from its second point to its first).
void mendMirroredText(TextRead& t) {
  t.rotation = -t.rotation;
  t.oblique = -t.oblique;
  switch (t.place.hJustify) {
    case 0: t.place.hJustify = 2; break;
    case 2: t.place.hJustify = 0; break;
    case 3:
    case 5: std::swap(t.place.first, t.place.align); break;
    default: break;
  }
}

// The text attributes of a read text, laid out: 1 (a) holds the text), 0
// when the layout or the memory failed. `shift` moves the text's points first.
// A TEXT laid out `inPlace` keeps its text in t's own buffer (its codes only
// shorten it there), which a) then borrows; otherwise a) holds a copy of its own.
int layOut(TextRead& t, StrAttr& a, const DxfXform* xf, DxfCvPrm* prm, bool mtext, const DbCtrl* db, Vector shift,
           bool inPlace = false) {
  static const uint8_t kAttach[10] = {0, 3, 6, 9, 2, 5, 8, 1, 4, 7};
  a = StrAttr{};
  a.font = db->defaults.text.font;
  a.bold = db->defaults.text.bold;
  a.italic = db->defaults.text.italic;
  a.clip = 1;
  a.height = 3.5;
  a.width = 2.1;
  a.lineSpacing = 1.2;
  a.charSpacing = 0.6;
  a.refPosition = 1;
  a.direction = {1, 0};
  sizes(t, a, mtext, db);
  if (!mtext && !t.hasAlign) t.place.align = t.place.first;
  if (!mtext && t.place.hJustify == 0 && t.place.vJustify == 0) t.place.align = t.place.first;
  // A TEXT lies in its own plane, whose mirror turns x over; an MTEXT has
  // its point and direction in the drawing's plane, and a mirrored plane
  // only puts its lines on the other side of its base line.
  bool planeMirror = mirroredPlane(t.extrusion);
  bool chainMirror = mirroredChain(xf, prm ? prm->inDimStyleSwitch : 0);
  if (!mtext && planeMirror) {
    t.place.first = mirroredX(t.place.first);
    t.place.align = mirroredX(t.place.align);
  }
  if (!mtext && planeMirror != chainMirror) mendMirroredText(t);
  double slantDegrees = mtext ? 90.0 : dxfObliqueToSlant(t.oblique);
  a.slant = slantDegrees * kPi / 180;
  t.place.widthFactor = mtext ? 1.0 : t.factor;
  t.place.rotation = t.rotation * kPi / 180;
  if (mtext) {
    t.place.align = t.place.first;
    if (!t.hasDirection && t.hasRotation) {  // an angle of its own plane, in degrees
      double r = t.rotation * kPi / 180;
      t.direction = {std::cos(r), std::sin(r)};
      if (planeMirror) t.direction = mirroredX(t.direction);
    }
    if (chainMirror) t.direction.y = -t.direction.y;
    double len = std::hypot(t.direction.x, t.direction.y);
    a.direction = len > 0 ? Vector{t.direction.x / len, t.direction.y / len} : Vector{1, 0};
    a.refPosition = t.attach >= 0 && t.attach <= 9 ? kAttach[t.attach] : 1;
    if (a.refPosition == 0) a.refPosition = 1;
    if (chainMirror) a.refPosition = static_cast<uint8_t>(mirroredColumn(a.refPosition));
    if (planeMirror) a.refPosition = static_cast<uint8_t>(mirroredRow(a.refPosition));
  }
  t.place.first = {t.place.first.x + shift.x, t.place.first.y + shift.y};
  t.place.align = {t.place.align.x + shift.x, t.place.align.y + shift.y};
  if (inPlace && !mtext) {
    a.text = t.text;
    a.textLength = static_cast<uint16_t>(std::strlen(t.text) + 1);
    return dxfLayoutText(&a, &t.place, xf, prm) ? 1 : 0;
  }
  if (!dxfSetTextString(&a, t.text)) return 0;
  int laid = mtext ? dxfLayoutMtext(&a, &t.place, xf, prm, db->environment.pScale.factor)
                   : dxfLayoutText(&a, &t.place, xf, prm);
  if (!laid && a.text) {
    sysKrnlGlobalFreePtr(a.text);
    a.text = nullptr;
    a.textLength = 0;
  }
  return laid ? 1 : 0;
}

}  // namespace

// With `attribOf` the text is an ATTRIB of that INSERT, whose paper-space
// flag it takes.
int readTextEntity(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm, bool mtext,
                   const DxfEntAttr* attribOf) {
  TextRead t;
  if (!readTextGroups(file, cur, xf, mtext, t)) return 0;
  if (attribOf) {
    copyCut(t.attr.name, sizeof t.attr.name, "ATTRIB");
    t.attr.paperSpace = attribOf->paperSpace;
  }
  resolveStyle(t);
  if (t.invisible) return 1;
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) return 0;
  if (!t.text[0]) return 1;
  if (!mtext && dxfFilterText(t.text, prm) == 0) return 1;
  if (!dxfSpaceFilter(prm, &t.attr)) return 1;
  StrAttr a{};
  int ok = layOut(t, a, xf, prm, mtext, db, {0, 0}, true);
  if (ok && a.text && a.text[0]) {
    Attr attr{};
    dxfMakeAttr(&t.attr, &attr, prm);
    ok = dxfPutText(id, attr, xf, t.place, a);
  }
  if (a.text && a.text != t.text) sysKrnlGlobalFreePtr(a.text);
  return ok;
}

int dxfReadDimText(int32_t file, DrawingId id, DxfGroup* cur, DxfXform* xf, DxfCvPrm* prm, bool mtext, StrAttr* out,
                 Vector* at, Vector shift, DxfEntAttr* attr) {
  TextRead t;
  *out = StrAttr{};
  if (!readTextGroups(file, cur, xf, mtext, t)) return 0;
  resolveStyle(t);
  if (attr) *attr = t.attr;
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db) return 0;
  if (t.invisible || !t.text[0]) return 1;
  if (!mtext && dxfFilterText(t.text, prm) == 0) return 1;
  if (!layOut(t, *out, xf, prm, mtext, db, shift)) return 0;
  *at = t.place.align;
  return 1;
}

}  // namespace rk::dxfimport
