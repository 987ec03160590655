// The attribute dispatch inside the database library: the results of the
// per-kind readers and writers, the two dispatchers, the text-style and
// common steps every kind falls through to, and the small node accessors
// the handlers share. The handlers keep no state; they change only the
// entity, its nodes and the drawing's layer and group rows.
#pragma once

#include <cstdint>
#include <cstring>

#include "RkDB32/access.h"
#include "RkStore.h"

// Result of a handler: done, refused or failed, or not this kind's code.
using AttrResult = uint16_t;
constexpr AttrResult kAttrFailed = 0;
constexpr AttrResult kAttrDone = 1;
constexpr AttrResult kAttrNotHere = 2;

// Reads or writes one attribute code of a stored entity by its kind.
AttrResult enthGetAttrByCode(DbCtrl* db, EntRecord* ent, uint16_t code, void* out);
AttrResult enthSetAttrByCode(DbCtrl* db, EntRecord* ent, uint16_t code, const void* in);
// The codes shared by the text-bearing kinds, then the codes of every kind.
AttrResult enthGetTextStyleAttr(DbCtrl* db, EntRecord* ent, uint16_t code, void* out);
AttrResult enthSetTextStyleAttr(DbCtrl* db, EntRecord* ent, uint16_t code, const void* in);
AttrResult enthGetCommonAttr(DbCtrl* db, EntRecord* ent, uint16_t code, void* out);
AttrResult enthSetCommonAttr(DbCtrl* db, EntRecord* ent, uint16_t code, const void* in);
// Rebuilds a dimension after a font or text-size write; 1 or 0.
AttrResult enthRebuildDimension(DbCtrl* db, EntRecord* ent, uint16_t code, const void* value);
// Reduces an angle into [0, 2pi).
double enthNormAngle(double a);

// The kind readers and writers.
#define RK_ATTR_HANDLERS(X)                                                                                  \
  X(Line) X(Pont) X(Circ) X(Arc) X(Oval) X(Earc) X(Hole) X(Spln) X(Atex) X(Llin) X(Ltex) X(Baln) X(Makr)    \
  X(Fill) X(Paint) X(Symb) X(Rsym) X(Shet) X(Paraml) X(Paramr) X(Plst) X(WinObj)
#define RK_ATTR_DECLARE(K)                                                         \
  AttrResult enthGetAttr##K(DbCtrl* db, EntRecord* ent, uint16_t code, void* out); \
  AttrResult enthSetAttr##K(DbCtrl* db, EntRecord* ent, uint16_t code, const void* in);
RK_ATTR_HANDLERS(RK_ATTR_DECLARE)
#undef RK_ATTR_DECLARE

namespace rkattr {

constexpr double kOneDegree = 0.017453292519943295;

template <class T>
void put(void* out, T v) {
  std::memcpy(out, &v, sizeof v);
}
template <class T>
T take(const void* in) {
  T v;
  std::memcpy(&v, in, sizeof v);
  return v;
}

inline void clearBox(EntRecord* e) { e->boxValid = static_cast<uint8_t>(e->boxValid & ~1u); }
inline AttrResult done(EntRecord* e, bool box) {
  if (box) clearBox(e);
  return kAttrDone;
}

// Node reads and writes; kAttrFailed when the node is missing.
AttrResult getPoint(EntRecord* e, uint16_t n, void* out);
AttrResult setPoint(EntRecord* e, uint16_t n, const void* in, bool box);
AttrResult getReal(EntRecord* e, uint16_t n, void* out);
AttrResult setReal(EntRecord* e, uint16_t n, const void* in, bool box);
AttrResult getIntByte(EntRecord* e, uint16_t n, int k, void* out);
AttrResult setIntByte(EntRecord* e, uint16_t n, int k, const void* in, bool box);
// Bit b of byte k read as 2 (set) or 1, written set for 2.
AttrResult getIntFlag(EntRecord* e, uint16_t n, int k, int b, void* out);
AttrResult setIntFlag(EntRecord* e, uint16_t n, int k, int b, const void* in, bool box);
// Bit b of byte k read as 1 or 0, written set for nonzero.
AttrResult getIntSwitch(EntRecord* e, uint16_t n, int k, int b, void* out);
AttrResult setIntSwitch(EntRecord* e, uint16_t n, int k, int b, const void* in);
AttrResult getIntWord(EntRecord* e, uint16_t n, bool high, void* out);
AttrResult setIntWord(EntRecord* e, uint16_t n, bool high, const void* in, bool box);
AttrResult getInt32(EntRecord* e, uint16_t n, void* out);
AttrResult setInt32(EntRecord* e, uint16_t n, const void* in, bool box);
AttrResult putWord(void* out, uint32_t v);

// Points first..first + count - 1 addressed by codes 607 on.
inline bool pointCode(uint16_t code, uint32_t count, uint16_t* index) {
  if (code < 607 || code - 607u >= count) return false;
  *index = static_cast<uint16_t>(code - 607);
  return true;
}

// The fall-through of a kind's unknown code: the text-style step for the
// kinds that carry text attributes, then the common step.
AttrResult getRest(DbCtrl* db, EntRecord* e, uint16_t code, void* out, bool textStyle);
AttrResult setRest(DbCtrl* db, EntRecord* e, uint16_t code, const void* in, bool textStyle);

}  // namespace rkattr
