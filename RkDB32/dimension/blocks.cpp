// The attribute blocks of the nine dimension kinds: one table names, per
// kind, the stored slot (a real, an integer byte or a flag bit) behind each
// block field; reads and writes are field-for-slot copies over it. A block
// is transferred only when every node it maps exists.
#include "dimension/blocks.h"

#include <initializer_list>

#include "RkDB32/access.h"
#include "RkKinds.h"

namespace rkdimn {
namespace {

constexpr int kFlagsInt = 0;   // int 0 byte 3 holds the flag bits
constexpr int kFlagsByte = 3;
constexpr uint8_t kFlagOn = 1;  // a flag byte that sets its bit; any other value clears it

enum class At : uint8_t { kNone, kReal, kByte, kFlag };
struct Slot {
  At at = At::kNone;
  uint8_t n = 0;  // real or integer index
  uint8_t b = 0;  // byte of the integer, or the flag bit
};
constexpr Slot R(uint8_t n) { return {At::kReal, n, 0}; }
constexpr Slot B(uint8_t n, uint8_t b) { return {At::kByte, n, b}; }
constexpr Slot F(uint8_t bit) { return {At::kFlag, kFlagsInt, bit}; }

// Where each block field of one kind is stored; a field without a slot is
// not stored by the kind. A second terminal length, terminal mark or shaft
// length without a slot reads as the first.
struct KindSlots {
  Slot figure, interval, overshoot, oblique, shiftLength, shiftHeight, level, arcAux;
  Slot term1, term2, mark1, mark2;
  Slot llinLength, llinMark;
  Slot broken;
  Slot shaft1, shaft2, ext1, ext2, ext2Read, direction;
  Slot mold;
};

constexpr Slot kLevel = B(1, 2);
constexpr Slot kMark1 = B(2, 0);
constexpr Slot kMark2 = B(2, 1);
constexpr Slot kLlinMark = B(2, 2);
constexpr Slot kDirection = F(3);

// The spacing values of the kinds that have them.
constexpr KindSlots withSpacing() {
  KindSlots k{};
  k.figure = R(7);
  k.interval = R(8);
  k.overshoot = R(9);
  return k;
}

// Linear, angular and arc-length dimensions: two terminals, a leader
// terminal, two shaft lengths and both extension lines.
constexpr KindSlots withTwoTerminals(uint8_t firstShaft) {
  KindSlots k = withSpacing();
  k.term1 = R(10);
  k.term2 = R(11);
  k.mark1 = kMark1;
  k.mark2 = kMark2;
  k.llinLength = R(12);
  k.llinMark = kLlinMark;
  k.shaft1 = R(firstShaft);
  k.shaft2 = R(static_cast<uint8_t>(firstShaft + 1));
  k.ext1 = F(1);
  k.ext2 = k.ext2Read = F(2);
  k.direction = kDirection;
  return k;
}

constexpr KindSlots dimlSlots() {
  KindSlots k = withTwoTerminals(15);
  k.oblique = R(13);
  k.level = kLevel;
  k.broken = R(14);
  return k;
}

constexpr KindSlots dimaSlots() {
  KindSlots k = withTwoTerminals(13);
  k.level = kLevel;
  return k;
}

constexpr KindSlots dimkSlots() {
  KindSlots k = withTwoTerminals(13);
  k.arcAux = F(4);
  return k;
}

constexpr KindSlots dimoSlots() {
  KindSlots k = withSpacing();
  k.shiftLength = R(10);
  k.shiftHeight = R(11);
  k.level = kLevel;
  k.broken = R(12);
  k.mold = kMark1;
  return k;
}

// Real 11 is the broken value, so the terminal block has one length and
// one mark; the one extension line reads into both fields.
constexpr KindSlots dimsSlots() {
  KindSlots k = withSpacing();
  k.level = kLevel;
  k.term1 = R(10);
  k.mark1 = kMark1;
  k.broken = R(11);
  k.shaft1 = R(12);
  k.ext1 = k.ext2Read = F(1);
  k.ext2 = F(2);
  k.direction = kDirection;
  return k;
}

// The radius family: one terminal length and mark, one shaft length (none
// for the chamfer) and the direction flag.
constexpr KindSlots radiusSlots(bool shaft) {
  KindSlots k{};
  k.term1 = R(7);
  k.mark1 = kMark1;
  if (shaft) k.shaft1 = R(8);
  k.direction = kDirection;
  return k;
}

// Indexed by kind - kEntDiml.
constexpr KindSlots kSlots[] = {
    dimlSlots(),        dimaSlots(),        dimoSlots(),         radiusSlots(true), radiusSlots(true),
    radiusSlots(true),  radiusSlots(false), dimkSlots(),         dimsSlots(),
};
static_assert(sizeof kSlots / sizeof kSlots[0] == kEntLastDimension - kEntFirstDimension + 1);

const KindSlots* slotsOf(const EntRecord* e) { return isDimension(e) ? &kSlots[e->kind - kEntFirstDimension] : nullptr; }

bool present(EntRecord* e, Slot s) {
  switch (s.at) {
    case At::kNone: return true;
    case At::kReal: return sysDbGetEntReal(e, s.n) != nullptr;
    case At::kByte:
    case At::kFlag: return sysDbGetEntInt(e, s.n) != nullptr;
  }
  return false;
}

// The kind's slots and the integers the block always needs exist.
bool ready(EntRecord* e, std::initializer_list<uint8_t> ints, std::initializer_list<Slot> slots) {
  for (uint8_t n : ints) {
    if (!sysDbGetEntInt(e, n)) return false;
  }
  for (Slot s : slots) {
    if (!present(e, s)) return false;
  }
  return true;
}

bool has(Slot s) { return s.at != At::kNone; }

void read(EntRecord* e, Slot s, double* v) {
  if (s.at == At::kReal) *v = sysDbGetEntReal(e, s.n)->value;
}

void read(EntRecord* e, Slot s, uint8_t* v) {
  if (s.at == At::kByte) *v = rkIntByte(sysDbGetEntInt(e, s.n), s.b);
  if (s.at == At::kFlag) *v = static_cast<uint8_t>((rkIntByte(sysDbGetEntInt(e, s.n), kFlagsByte) >> s.b) & 1u);
}

void write(EntRecord* e, Slot s, double v) {
  if (s.at == At::kReal) sysDbGetEntReal(e, s.n)->value = v;
}

// A flag is set by the byte kFlagOn, or by any nonzero byte when `anyOn`.
void write(EntRecord* e, Slot s, uint8_t v, bool anyOn = false) {
  if (s.at == At::kByte) rkSetIntByte(sysDbGetEntInt(e, s.n), s.b, v);
  if (s.at != At::kFlag) return;
  IntNode* flags = sysDbGetEntInt(e, s.n);
  uint8_t bits = rkIntByte(flags, kFlagsByte);
  uint8_t bit = static_cast<uint8_t>(1u << s.b);
  bool on = anyOn ? v != 0 : v == kFlagOn;
  rkSetIntByte(flags, kFlagsByte, static_cast<uint8_t>(on ? bits | bit : bits & ~bit));
}

// The second of a pair reads as the first when the kind stores only one.
template <class T>
void readPair(EntRecord* e, Slot first, Slot second, T* a, T* b) {
  read(e, first, a);
  if (has(second)) {
    read(e, second, b);
  } else if (has(first)) {
    *b = *a;
  }
}

}  // namespace

bool isDimension(const EntRecord* e) { return e && e->kind >= kEntFirstDimension && e->kind <= kEntLastDimension; }

// ---------------------------------------------------------------- spacing
bool readPointBlock(EntRecord* e, DimnPointAttr* out) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {0, 1}, {k->figure, k->interval, k->overshoot, k->oblique, k->shiftLength, k->shiftHeight}))
    return false;
  *out = DimnPointAttr{};
  out->arcAuxiliary = 1;
  read(e, k->figure, &out->figureDistance);
  read(e, k->interval, &out->interval);
  read(e, k->overshoot, &out->overshoot);
  read(e, k->oblique, &out->obliqueAngle);
  read(e, k->shiftLength, &out->shiftLength);
  read(e, k->shiftHeight, &out->shiftHeight);
  read(e, k->level, &out->level);
  read(e, k->arcAux, &out->arcAuxiliary);
  return true;
}

bool writePointBlock(EntRecord* e, const DimnPointAttr* in) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {0, 1}, {k->figure, k->interval, k->overshoot, k->oblique, k->shiftLength, k->shiftHeight}))
    return false;
  write(e, k->figure, in->figureDistance);
  write(e, k->interval, in->interval);
  write(e, k->overshoot, in->overshoot);
  write(e, k->oblique, in->obliqueAngle);
  write(e, k->shiftLength, in->shiftLength);
  write(e, k->shiftHeight, in->shiftHeight);
  write(e, k->level, in->level);
  write(e, k->arcAux, in->arcAuxiliary);
  return true;
}

// ---------------------------------------------------------------- terminal
bool readTermBlock(EntRecord* e, DimnTermAttr* out) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {2}, {k->term1, k->term2})) return false;
  *out = DimnTermAttr{};
  readPair(e, k->term1, k->term2, &out->length1, &out->length2);
  readPair(e, k->mark1, k->mark2, &out->mark1, &out->mark2);
  return true;
}

bool writeTermBlock(EntRecord* e, const DimnTermAttr* in) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {2}, {k->term1, k->term2})) return false;
  write(e, k->term1, in->length1);
  write(e, k->term2, in->length2);
  write(e, k->mark1, in->mark1);
  write(e, k->mark2, in->mark2);
  return true;
}

// ---------------------------------------------------------------- leader
bool readLlinBlock(EntRecord* e, DimnLlinAttr* out) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {1}, {k->llinLength, k->llinMark})) return false;
  *out = DimnLlinAttr{};
  read(e, B(1, 3), &out->mode);
  read(e, k->llinLength, &out->termLength);
  read(e, k->llinMark, &out->termMark);
  return true;
}

bool writeLlinBlock(EntRecord* e, const DimnLlinAttr* in) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {1}, {k->llinLength, k->llinMark})) return false;
  write(e, B(1, 3), in->mode);
  write(e, k->llinLength, in->termLength);
  write(e, k->llinMark, in->termMark);
  return true;
}

// ---------------------------------------------------------------- broken dimension
bool readBreakBlock(EntRecord* e, DimnBreakAttr* out) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {0}, {k->broken})) return false;
  if (!has(k->broken)) return true;
  read(e, k->broken, &out->value);
  read(e, F(5), &out->on);
  return true;
}

bool writeBreakBlock(EntRecord* e, const DimnBreakAttr* in) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {0}, {k->broken})) return false;
  if (!has(k->broken)) return true;
  write(e, k->broken, in->value);
  write(e, F(5), in->on, true);
  return true;
}

// ---------------------------------------------------------------- form
bool readFormBlock(EntRecord* e, DimnFormAttr* out) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {0}, {k->shaft1, k->shaft2})) return false;
  *out = DimnFormAttr{};
  out->direction = 1;
  readPair(e, k->shaft1, k->shaft2, &out->shaftLength1, &out->shaftLength2);
  read(e, k->ext1, &out->extLine1);
  read(e, k->ext2Read, &out->extLine2);
  read(e, k->direction, &out->direction);
  return true;
}

bool writeFormBlock(EntRecord* e, const DimnFormAttr* in) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {0}, {k->shaft1, k->shaft2})) return false;
  write(e, k->shaft1, in->shaftLength1);
  write(e, k->shaft2, in->shaftLength2);
  write(e, k->ext1, in->extLine1);
  write(e, k->ext2, in->extLine2);
  write(e, k->direction, in->direction);
  return true;
}

// ---------------------------------------------------------------- text format
bool readTextBlock(EntRecord* e, DimnTextAttr* out) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {0, 1, 2, 3}, {})) return false;
  *out = DimnTextAttr{};
  read(e, B(1, 1), &out->format[kRkFormatDecimals]);
  read(e, F(0), &out->format[kRkFormatZeroOmit]);
  read(e, B(3, 0), &out->format[kRkFormatGrouping]);
  read(e, k->mold, &out->format[kRkFormatMoldDigits]);
  read(e, F(6), &out->format[kRkFormatValueChanged]);
  return true;
}

bool writeTextBlock(EntRecord* e, const DimnTextAttr* in) {
  const KindSlots* k = slotsOf(e);
  if (!k || !ready(e, {0, 1, 2, 3}, {})) return false;
  write(e, B(1, 1), in->format[kRkFormatDecimals]);
  write(e, F(0), in->format[kRkFormatZeroOmit]);
  write(e, B(3, 0), in->format[kRkFormatGrouping]);
  write(e, k->mold, in->format[kRkFormatMoldDigits]);
  write(e, F(6), in->format[kRkFormatValueChanged]);
  return true;
}

}  // namespace rkdimn
