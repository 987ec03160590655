// The text-style codes shared by texts, leaders with text, symbols,
// references, parametric dimensions and dimensions: font, reference
// position, bold, italic, clip, the text and its seven reals, and the
// direction. Font and size writes rebuild a dimension afterwards.
#include <cmath>

#include "ENTH/attr_code.h"
#include "RkDB32/entity.h"
#include "RkKinds.h"
#include "dimension/dimension_handlers.h"

namespace {

using namespace rkattr;

// Reads and writes one text attribute of an entity record, chosen by a numeric code. Reader and
// writer first turn away codes a symbol text lacks, then switch to a byte, flag, real or point
// helper, and answer kAttrNotHere for the rest so that a caller can try its next step. Writes of
// codes 108 and 501 to 504 are stored first and then pass through enthRebuildDimension, which
// picks the rebuild by entity kind. enthNormAngle stands apart and brings an angle into one turn.
bool isDimension(uint8_t kind) { return kind >= kEntFirstDimension && kind <= kEntLastDimension; }
bool clipApplies(uint8_t kind) { return kind >= kEntAtex && kind <= kEntLastDimension; }

// The kinds whose direction (point 0) is derived and cannot be written.
bool directionFixed(uint8_t kind) {
  return kind == kEntDiml || (kind >= kEntDimo && kind <= kEntDimc) || (kind >= kEntDims && kind <= kEntMakr) ||
         kind == kEntGroupDimension || kind == kEntGroupPointer;
}

// Codes the symbol text does not have: bold, italic, line and character spacing.
bool sytxLacks(uint8_t kind, uint16_t code) {
  return kind == kEntSytx && (code == 126 || code == 127 || code == 503 || code == 504);
}

AttrResult getText(EntRecord* e, void* out) {
  StrRecord* s = sysDbGetEntStr(e);
  if (!s) return kAttrFailed;
  // Copies exactly textLength bytes, the count code 205 reports, and appends nothing, so out must
  // have room for that many.
  std::memcpy(out, rkStrText(s), e->textLength);
  return kAttrDone;
}

// The write is evaluated as the argument stored, so it has already run when this body starts, and
// a refused write skips the rebuild. A failed rebuild answers kAttrFailed with the new value
// already in the record.
AttrResult rebuilt(DbCtrl* db, EntRecord* e, uint16_t code, const void* in, AttrResult stored) {
  if (stored != kAttrDone) return stored;
  return enthRebuildDimension(db, e, code, in) ? kAttrDone : kAttrFailed;
}

}  // namespace

AttrResult enthGetTextStyleAttr(DbCtrl*, EntRecord* e, uint16_t code, void* out) {
  if (sytxLacks(e->kind, code)) return kAttrNotHere;
  switch (code) {
    case 108: return getIntByte(e, 0, 0, out);
    case 109: return getIntByte(e, 0, 1, out);
    case 126: return getIntFlag(e, 0, 2, 0, out);
    case 127: return getIntFlag(e, 0, 2, 1, out);
    case 159: return clipApplies(e->kind) ? getIntFlag(e, 0, 2, 2, out) : kAttrNotHere;
    case 205: return putWord(out, e->textLength);
    case 401: return getText(e, out);
    case 601: return getPoint(e, 0, out);
    default: break;
  }
  // Codes 501 to 507 stand for reals 0 to 6, so 504 reads real 3.
  if (code >= 501 && code <= 507) return getReal(e, static_cast<uint16_t>(code - 501), out);
  return kAttrNotHere;
}

AttrResult enthSetTextStyleAttr(DbCtrl* db, EntRecord* e, uint16_t code, const void* in) {
  if (sytxLacks(e->kind, code)) return kAttrNotHere;
  switch (code) {
    case 108: return rebuilt(db, e, code, in, setIntByte(e, 0, 0, in, true));
    case 109: return setIntByte(e, 0, 1, in, true);
    case 126: return setIntFlag(e, 0, 2, 0, in, false);
    case 127: return setIntFlag(e, 0, 2, 1, in, false);
    case 159: return clipApplies(e->kind) ? setIntFlag(e, 0, 2, 2, in, false) : kAttrNotHere;
    case 401: return sysDbSetEntString(db, e, static_cast<const char*>(in)) ? done(e, true) : kAttrFailed;
    case 601: return directionFixed(e->kind) ? kAttrFailed : setPoint(e, 0, in, true);
    default: break;
  }
  if (code >= 501 && code <= 504) return rebuilt(db, e, code, in, setReal(e, static_cast<uint16_t>(code - 501), in, true));
  if (code >= 505 && code <= 507) return setReal(e, static_cast<uint16_t>(code - 501), in, true);
  return kAttrNotHere;
}

AttrResult enthRebuildDimension(DbCtrl* db, EntRecord* e, uint16_t code, const void* value) {
  // Kinds outside the dimension range succeed at once, which lets the setter send texts through
  // rebuilt as well.
  if (!isDimension(e->kind)) return kAttrDone;
  switch (e->kind) {
    case kEntDiml: return dimnRebuildDiml(db, e, code, value) ? kAttrDone : kAttrFailed;
    case kEntDima: return dimnRebuildDima(db, e, code, value) ? kAttrDone : kAttrFailed;
    case kEntDimo: return dimnRebuildDimo(db, e, code, value) ? kAttrDone : kAttrFailed;
    case kEntDimk: return dimnRebuildDimk(db, e, code, value) ? kAttrDone : kAttrFailed;
    case kEntDims: return dimnRebuildDims(db, e, code, value) ? kAttrDone : kAttrFailed;
    default: return kAttrDone;  // the radius family needs no rebuild
  }
}

double enthNormAngle(double a) {
  constexpr double kPi = 3.14159265358979323846;
  // Truncation goes toward zero, so a negative angle can leave r below zero and then needs one
  // more turn: 7.0 loses one turn and gives about 0.717, while -1.571 loses none and becomes about
  // 4.712.
  double r = a - 2.0 * std::trunc(a * (1.0 / (2.0 * kPi))) * kPi;
  return r < 0 ? r + 2.0 * kPi : r;
}
