// The node reads and writes the attribute handlers share: a point, a real,
// a byte, a flag bit, a 16-bit half or all 32 bits of an integer node, each
// failing when the entity's chain has no such node.
#include <cstdint>

#include "ENTH/attr_code.h"

namespace rkattr {

AttrResult getPoint(EntRecord* e, uint16_t n, void* out) {
  PointNode* p = sysDbGetEntVect(e, n);
  if (!p) return kAttrFailed;
  put(out, Vector{p->x, p->y});
  return kAttrDone;
}

// The node is looked up before the input is read, so a missing node leaves the entity unchanged
// and skips done. The setters below keep the same order, and box is simply handed on to done.
AttrResult setPoint(EntRecord* e, uint16_t n, const void* in, bool box) {
  PointNode* p = sysDbGetEntVect(e, n);
  if (!p) return kAttrFailed;
  Vector v = take<Vector>(in);
  p->x = v.x;
  p->y = v.y;
  return done(e, box);
}

AttrResult getReal(EntRecord* e, uint16_t n, void* out) {
  RealNode* r = sysDbGetEntReal(e, n);
  if (!r) return kAttrFailed;
  put(out, r->value);
  return kAttrDone;
}

AttrResult setReal(EntRecord* e, uint16_t n, const void* in, bool box) {
  RealNode* r = sysDbGetEntReal(e, n);
  if (!r) return kAttrFailed;
  // The caller's buffer must hold a full double; the type given to take decides how much is read,
  // here and in the other setters.
  r->value = take<double>(in);
  return done(e, box);
}

AttrResult getIntByte(EntRecord* e, uint16_t n, int k, void* out) {
  IntNode* i = sysDbGetEntInt(e, n);
  if (!i) return kAttrFailed;
  put(out, rkIntByte(i, k));
  return kAttrDone;
}

AttrResult setIntByte(EntRecord* e, uint16_t n, int k, const void* in, bool box) {
  IntNode* i = sysDbGetEntInt(e, n);
  if (!i) return kAttrFailed;
  rkSetIntByte(i, k, take<uint8_t>(in));
  return done(e, box);
}

namespace {

// set and clear are the values reported for a 1 or 0 bit, which lets one reader serve two
// encodings. For byte 0x0A, bit 3 reports set and bit 2 reports clear.
AttrResult readBit(EntRecord* e, uint16_t n, int k, int b, void* out, uint8_t set, uint8_t clear) {
  IntNode* i = sysDbGetEntInt(e, n);
  if (!i) return kAttrFailed;
  put<uint8_t>(out, (rkIntByte(i, k) >> b) & 1 ? set : clear);
  return kAttrDone;
}

AttrResult writeBit(EntRecord* e, uint16_t n, int k, int b, bool on, bool box) {
  IntNode* i = sysDbGetEntInt(e, n);
  if (!i) return kAttrFailed;
  uint8_t byte = rkIntByte(i, k);
  // The byte is read, changed in one bit and stored back, so its other bits survive: 0x0A with bit
  // 2 on becomes 0x0E, and with bit 3 off becomes 0x02. The cast narrows the promoted result back
  // to a byte.
  byte = static_cast<uint8_t>(on ? byte | (1u << b) : byte & ~(1u << b));
  rkSetIntByte(i, k, byte);
  return done(e, box);
}

}  // namespace

// A flag is reported as 2 for on and 1 for off, so 0 is never a result.
AttrResult getIntFlag(EntRecord* e, uint16_t n, int k, int b, void* out) { return readBit(e, n, k, b, out, 2, 1); }
AttrResult setIntFlag(EntRecord* e, uint16_t n, int k, int b, const void* in, bool box) {
  // Only 2 turns the flag on; any other value, 0 included, turns it off.
  return writeBit(e, n, k, b, take<uint8_t>(in) == 2, box);
}
// A switch uses plain 1 and 0 for the same kind of bit, so flag and switch calls must not be mixed
// for one attribute.
AttrResult getIntSwitch(EntRecord* e, uint16_t n, int k, int b, void* out) { return readBit(e, n, k, b, out, 1, 0); }
AttrResult setIntSwitch(EntRecord* e, uint16_t n, int k, int b, const void* in) {
  // Any nonzero value switches on. There is no box parameter; done is told false.
  return writeBit(e, n, k, b, take<uint8_t>(in) != 0, false);
}

AttrResult getIntWord(EntRecord* e, uint16_t n, bool high, void* out) {
  IntNode* i = sysDbGetEntInt(e, n);
  if (!i) return kAttrFailed;
  put(out, high ? rkIntHigh(i) : rkIntLow(i));
  return kAttrDone;
}

// high picks which 16-bit half of the node is replaced.
AttrResult setIntWord(EntRecord* e, uint16_t n, bool high, const void* in, bool box) {
  IntNode* i = sysDbGetEntInt(e, n);
  if (!i) return kAttrFailed;
  uint16_t w = take<uint16_t>(in);
  if (high) {
    rkSetIntHigh(i, w);
  } else {
    rkSetIntLow(i, w);
  }
  return done(e, box);
}

AttrResult getInt32(EntRecord* e, uint16_t n, void* out) {
  IntNode* i = sysDbGetEntInt(e, n);
  if (!i) return kAttrFailed;
  put(out, i->value);
  return kAttrDone;
}

AttrResult setInt32(EntRecord* e, uint16_t n, const void* in, bool box) {
  IntNode* i = sysDbGetEntInt(e, n);
  if (!i) return kAttrFailed;
  // Replaces all 32 bits, including any bytes, flags or halves that other attributes keep in the
  // same node.
  i->value = take<uint32_t>(in);
  return done(e, box);
}

AttrResult putWord(void* out, uint32_t v) {
  // Keeps the low 16 bits only, so 65537 is reported as 1.
  put(out, static_cast<uint16_t>(v));
  return kAttrDone;
}

AttrResult getRest(DbCtrl* db, EntRecord* e, uint16_t code, void* out, bool textStyle) {
  if (textStyle) {
    AttrResult r = enthGetTextStyleAttr(db, e, code, out);
    // Only kAttrNotHere passes the code on to the common attributes. A failure in the text-style
    // reader is final and is returned as it is.
    if (r != kAttrNotHere) return r;
  }
  return enthGetCommonAttr(db, e, code, out);
}

AttrResult setRest(DbCtrl* db, EntRecord* e, uint16_t code, const void* in, bool textStyle) {
  if (textStyle) {
    AttrResult r = enthSetTextStyleAttr(db, e, code, in);
    // Same rule as in getRest: a text-style write that was done or failed must not be tried again
    // as a common attribute.
    if (r != kAttrNotHere) return r;
  }
  return enthSetCommonAttr(db, e, code, in);
}

}  // namespace rkattr
