// Whether an entity is drawn: the blank filter kept in the drawing (kind
// groups, grouped and symbol members, colours, pens, line types, virtual
// and real entities), the layer table, pop-in members and parametric
// labels; selection and the forced-visible bit override the filter only.
#include "RkDB32/entity_draw.h"
#include "RkKinds.h"
#include "render/entity_draw.h"
#include "settings/blank_groups.h"

namespace {

using rkblank::kGroupGrouped;
using rkblank::kGroupSymbol;


bool colourTested(uint8_t kind) { return kind != kEntSymb && kind != kEntWinObj; }
bool penTested(uint8_t kind) {
  return kind != kEntPont && !(kind >= kEntSymb && kind <= kEntRpict) && kind != kEntWinObj;
}
// The part matters for kEntPlst alone, whose line type is tested only in part 1.
bool lineTypeTested(uint8_t kind, int part) {
  if (kind == kEntLine || (kind >= kEntCirc && kind <= kEntSpln) || kind == kEntShet) return true;
  if (kind >= 31 && kind <= 43) return true;
  if (kind == kEntPlst) return part == 1;
  return kind == 47 || kind > kEntWinObj;
}

// Values count from 1 and a zero byte hides: pen 3 is hidden when bytes[2] is 0. A value of 0 or
// above the count hides nothing and reads no byte.
bool byteHides(const uint8_t* bytes, uint8_t value, int count) {
  return value >= 1 && value <= count && bytes[value - 1] == 0;
}

bool forcedOrSelected(const EntRecord* ent) { return (ent->flags & (kEntFlagSelected | kEntFlagForceDraw)) != 0; }

}  // namespace

// Answers 1 when the kind is hidden. A kind that belongs to no group is never hidden here.
int dbFiltEntKind(const DbBlank* f, uint8_t kind) {
  if (kind == kEntPont) return f->point == 0 ? 1 : 0;
  if (kind == kEntWinObj) return f->winObj == 0 ? 1 : 0;
  int g = rkblank::kindGroup(kind);
  return g != rkblank::kNoGroup && f->kinds[g] == 0 ? 1 : 0;
}
int dbFiltPenNo(const DbBlank* f, uint8_t pen) { return byteHides(f->pens, pen, 8) ? 1 : 0; }
int dbFiltColor(const DbBlank* f, uint8_t colour) { return byteHides(f->colors, colour, 16) ? 1 : 0; }
int dbFiltLineType(const DbBlank* f, uint8_t lineType) { return byteHides(f->lineTypes, lineType, 16) ? 1 : 0; }

namespace {

// The filter and layer tests, for the library's own callers without the
// exported entry's indirection: every entity drawn asks them.
int checkBlank(const EntRecord* ent, const DbBlank* f, int part) {
  // Without an entity or a filter there is nothing to hide by, so the answer is drawn.
  if (!ent || !f) return 1;
  uint8_t kind = ent->kind;
  if (f->kinds[kGroupSymbol] == 0 && ent->symbol == 1) return 0;
  if (f->kinds[kGroupGrouped] == 0 && ent->groupSet != 0) return 0;
  if (dbFiltEntKind(f, kind)) return 0;
  bool isVirtual = (ent->flags & kEntFlagVirtual) != 0;
  // Virtual entities skip the colour, pen and line type tests; the group and kind tests above
  // still apply to them.
  if (!isVirtual) {
    // Part 1 uses the first colour and pen, any other part the second; both share one line type.
    bool first = part == 1;
    if (colourTested(kind) && dbFiltColor(f, first ? ent->color1 : ent->color2)) return 0;
    if (penTested(kind) && dbFiltPenNo(f, first ? ent->pen1 : ent->pen2)) return 0;
    if (lineTypeTested(kind, part) && dbFiltLineType(f, ent->lineType)) return 0;
  }
  // The two switches have opposite senses: with both at 0, virtual entities are hidden and real
  // ones drawn.
  if (f->virtualShown == 0 && isVirtual) return 0;
  if (f->realHidden != 0 && !isVirtual) return 0;
  return 1;
}

int checkLayer(const EntRecord* ent, const LayerInfo* layers) {
  if (!ent || !layers) return 1;
  if (ent->layer < 1 || ent->layer > kRkLayerCount) return 1;  // a layer outside the table hides nothing
  return layers[ent->layer - 1].hidden == 0 ? 1 : 0;
}

}  // namespace

RK_API int sysDbCheckBlnk(const EntRecord* ent, const DbBlank* f, int part) { return checkBlank(ent, f, part); }

RK_API int sysDbCheckLayr(const EntRecord* ent, const LayerInfo* layers) { return checkLayer(ent, layers); }

// The low byte of the second integer node holds the pass number plus one, so pass 0 draws the
// objects that store 1.
RK_API int sysDbCheckWinObjDraw(const EntRecord* ent, int pass) {
  if (!ent || ent->kind != kEntWinObj) return 0;
  IntNode* second = dbIntAt(ent, 1);
  if (!second) return 0;
  auto byte = static_cast<int8_t>(rkIntByte(second, 0));
  return static_cast<uint8_t>(byte) == static_cast<uint8_t>(pass + 1) ? 1 : 0;
}

// With both set, one part passing the filter is enough; otherwise part 1 alone decides. The entity
// must not be null, as its flags are read directly.
int dbIsEntityVisible(DbCtrl* db, EntRecord* ent, int both) {
  bool filtered = both ? !checkBlank(ent, &db->blank, 1) && !checkBlank(ent, &db->blank, 2)
                       : !checkBlank(ent, &db->blank, 1);
  if (filtered && !forcedOrSelected(ent)) return 0;
  // Selection does not override this test: a selected real entity on a hidden layer stays hidden.
  // Virtual entities ignore layers.
  if (!(ent->flags & kEntFlagVirtual) && !checkLayer(ent, db->layers)) return 0;
  // Symbol members are settled here, so the parametric label switch below never reaches them.
  if (ent->symbol != 0) {
    if ((ent->flags & kEntFlagPoppedIn) && !db->environment.display.popin) return forcedOrSelected(ent) ? 1 : 0;
    return 1;
  }
  if (ent->kind == kEntParaml || ent->kind == kEntParamr) {
    return db->environment.display.params || forcedOrSelected(ent) ? 1 : 0;
  }
  return 1;
}

// Unlike dbIsEntityVisible, this ignores selection and the forced bit, so an entity visible there
// can still have a part refused here.
bool dbPartShown(DbCtrl* db, EntRecord* ent) {
  if (!checkBlank(ent, &db->blank, 1)) return false;
  return (ent->flags & kEntFlagVirtual) || checkLayer(ent, db->layers);
}
