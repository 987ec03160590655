// Attribute readers and writers of the texts and pointers: text and symbol
// text (with the symbol text number), leader line, leader text (whose text
// follows its leader), balloon and marker. Codes not theirs go on to the
// text-style step (except the leader line) and the common step.
#include <cmath>

#include "ENTH/attr_code.h"
#include "RkDB32/entity.h"
#include "RkDB32/extbox.h"
#include "RkDB32/motion.h"
#include "RkEnti32/char_codes.h"
#include "RkEnti32/construct.h"
#include "RkKinds.h"

using namespace rkattr;

namespace {

constexpr bool kBox = true;
constexpr double kQuarterTurn = 1.5707963267948966;

uint16_t pointsAfterDirection(const EntRecord* e) { return e->pointCount ? e->pointCount - 1u : 0u; }

// The symbol text number: the stored character's index plus one.
AttrResult getTextNumber(EntRecord* e, void* out) {
  StrRecord* s = sysDbGetEntStr(e);
  if (!s) return kAttrFailed;
  int32_t n = sysStrSyTSjisToTextNo(rkStrText(s)) + 1;
  if (n < 1 || n > static_cast<int32_t>(kRkSymbolTextMax)) return kAttrFailed;
  return putWord(out, static_cast<uint32_t>(n));
}

// Numbers without a character (0 and beyond the symbol range) are refused.
AttrResult setTextNumber(DbCtrl* db, EntRecord* e, const void* in) {
  uint16_t n = take<uint16_t>(in);
  char text[3];
  if (n == 0 || n > kRkSymbolTextMax || sysStrSyTextNoToSjis(n, text) != 3) return kAttrFailed;
  return sysDbSetEntString(db, e, text) ? done(e, kBox) : kAttrFailed;
}

// The leader text's text follows its leader: the shelf is placed again and
// the box recomputed.
AttrResult replaceLtex(DbCtrl* db, EntRecord* e, AttrResult r) {
  if (r != kAttrDone) return r;
  sysDbSetLtexRefPoint(db->id, e);
  clearBox(e);
  sysDbGetEntExtBox(db, nullptr, e);
  return kAttrDone;
}

// Point 2 carries point 3 along.
AttrResult moveLtexElbow(EntRecord* e, const void* in) {
  PointNode* p2 = sysDbGetEntVect(e, 2);
  PointNode* p3 = sysDbGetEntVect(e, 3);
  if (!p2 || !p3) return kAttrFailed;
  Vector v = take<Vector>(in);
  p3->x += v.x - p2->x;
  p3->y += v.y - p2->y;
  p2->x = v.x;
  p2->y = v.y;
  return kAttrDone;
}

// Point 3 snaps to the nearest quarter turn from point 2 and the text is
// placed on the new shelf.
AttrResult setLtexShelf(DbCtrl* db, EntRecord* e, const void* in) {
  PointNode* p2 = sysDbGetEntVect(e, 2);
  PointNode* p3 = sysDbGetEntVect(e, 3);
  if (!p2 || !p3) return kAttrFailed;
  Vector base{p2->x, p2->y};
  Vector v = take<Vector>(in);
  sysFgclcGetIndexPoint(&base, &v, 0.0, kQuarterTurn);
  p3->x = v.x;
  p3->y = v.y;
  return enthPlaceLtexText(db->id, e) ? kAttrDone : kAttrFailed;
}

}  // namespace

// ---------------------------------------------------------------- text, symbol text
AttrResult enthGetAttrAtex(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (code == 202) return putWord(out, pointsAfterDirection(e));
  if (code == 213) return getTextNumber(e, out);
  if (code == 607) return getPoint(e, 1, out);
  return getRest(db, e, code, out, true);
}

AttrResult enthSetAttrAtex(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (code == 202) return kAttrFailed;
  if (code == 213) return setTextNumber(db, e, in);
  if (code == 607) return setPoint(e, 1, in, kBox);
  return setRest(db, e, code, in, true);
}

// ---------------------------------------------------------------- leader line
AttrResult enthGetAttrLlin(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  uint16_t n;
  if (code == 120) return getIntByte(e, 0, 2, out);
  if (code == 202) return getIntWord(e, 0, false, out);
  if (code == 523) return getReal(e, 0, out);
  if (pointCode(code, e->pointCount, &n)) return getPoint(e, n, out);
  return getRest(db, e, code, out, false);
}

AttrResult enthSetAttrLlin(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  uint16_t n;
  if (code == 120) return setIntByte(e, 0, 2, in, false);
  if (code == 202) return kAttrFailed;
  if (code == 523) return setReal(e, 0, in, false);
  if (pointCode(code, e->pointCount, &n)) return setPoint(e, n, in, kBox);
  return setRest(db, e, code, in, false);
}

// ---------------------------------------------------------------- leader text
AttrResult enthGetAttrLtex(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (code == 120) return getIntByte(e, 1, 0, out);
  if (code == 202) return putWord(out, pointsAfterDirection(e));
  if (code == 523) return getReal(e, 7, out);
  if (code >= 607 && code <= 609) return getPoint(e, static_cast<uint16_t>(code - 606), out);
  return getRest(db, e, code, out, true);
}

AttrResult enthSetAttrLtex(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  switch (code) {
    case 120: return setIntByte(e, 1, 0, in, false);
    case 202: return kAttrFailed;
    case 523: return setReal(e, 7, in, false);
    case 607: return replaceLtex(db, e, setPoint(e, 1, in, kBox));
    case 608: return replaceLtex(db, e, moveLtexElbow(e, in));
    case 609: return replaceLtex(db, e, setLtexShelf(db, e, in));
    default: break;
  }
  AttrResult r = enthSetTextStyleAttr(db, e, code, in);
  if (r == kAttrNotHere) return enthSetCommonAttr(db, e, code, in);
  return replaceLtex(db, e, r);
}

// ---------------------------------------------------------------- balloon, marker
AttrResult enthGetAttrBaln(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (code == 120) return getIntByte(e, 1, 0, out);
  if (code == 523) return getReal(e, 8, out);
  if (code == 608) return getPoint(e, 2, out);
  return enthGetAttrMakr(db, e, code, out);
}

AttrResult enthSetAttrBaln(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (code == 120) return setIntByte(e, 1, 0, in, false);
  if (code == 523) return setReal(e, 8, in, false);
  if (code == 608) return setPoint(e, 2, in, kBox);
  return enthSetAttrMakr(db, e, code, in);
}

AttrResult enthGetAttrMakr(DbCtrl* db, EntRecord* e, uint16_t code, void* out) {
  if (code == 202) return putWord(out, pointsAfterDirection(e));
  if (code == 549) return getReal(e, 7, out);
  if (code == 607) return getPoint(e, 1, out);
  return getRest(db, e, code, out, true);
}

AttrResult enthSetAttrMakr(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (code == 202) return kAttrFailed;
  if (code == 549) return setReal(e, 7, in, kBox);
  if (code == 607) return setPoint(e, 1, in, kBox);
  return setRest(db, e, code, in, true);
}
